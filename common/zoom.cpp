/*
 * Picks the window zoom. It can be the largest whole factor that fits the screen, or a choice
 * stored in the settings. A separate fractional scale fills an area.
 */
#include "common/zoom.h"

#include <QSettings>
#include <QString>

#include <algorithm>

namespace pako {

namespace {

const QString kZoomKey = QStringLiteral("View/Zoom");

}  // namespace

int fittingZoom(const QSize& available, const QSize& window, const QSize& frame)
{
    if (window.width() <= 0 || window.height() <= 0)
        return 1;
    int zoom = 1;
    // The loop stops at the first factor where either side overflows. Example: a 640x480 window
    // with no frame on a 1920x1080 screen fits 2 (1280x960) but not 3 (1920x1440), so the result
    // is 2.
    for (int z = 2; z <= kMaxZoom; ++z) {
        if (window.width() * z + frame.width() > available.width()
            || window.height() * z + frame.height() > available.height())
            break;
        zoom = z;
    }
    return zoom;
}

int fittingRaceZoom(const QSize& available)
{
    return fittingZoom(available, QSize(kRaceClientSize.width(), kRaceClientSize.height() + kMenuBarHeight),
                       kWindowFrameAllowance);
}

double fillingScale(const QSize& area, const QSize& content)
{
    if (content.width() <= 0 || content.height() <= 0 || area.width() <= 0 || area.height() <= 0)
        return 1.0;
    // Taking the smaller ratio keeps all the content visible. 800x600 content in a 1600x900 area
    // scales by 1.5, not 2.
    return std::min(static_cast<double>(area.width()) / content.width(),
                    static_cast<double>(area.height()) / content.height());
}

int readZoomChoice(QSettings& store)
{
    bool ok = false;
    const int choice = store.value(kZoomKey).toString().trimmed().toInt(&ok);
    // A missing value, a value that is not a number, or one outside 0..kMaxZoom reads as 0.
    return ok && choice >= 0 && choice <= kMaxZoom ? choice : 0;
}

void writeZoomChoice(QSettings& store, int choice)
{
    store.setValue(kZoomKey, QString::number(std::clamp(choice, 0, kMaxZoom)));
    // sync writes the choice to storage right away.
    store.sync();
}

// Any choice outside 1..kMaxZoom means automatic: the fitted factor, never below 1.
int zoomForChoice(int choice, int fit) { return choice >= 1 && choice <= kMaxZoom ? choice : std::max(1, fit); }

}  // namespace pako
