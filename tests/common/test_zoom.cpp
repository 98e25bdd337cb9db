#include "common/zoom.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pako;

// The zoom the game opens at is the largest whole step at which the race window, with its menu
// bar and the desktop's frame, fits the screen's available area in logical pixels. A desktop
// that scales by 2 has half the logical pixels, and each of them is two device pixels.
TEST(Zoom, LargestWholeStepThatFitsTheAvailableArea)
{
    struct Case {
        QSize device;        // the screen's available area in device pixels
        int desktopScale;    // the desktop's own scaling (device pixels per logical pixel)
        int zoom;            // the zoom chosen
        int devicePerScene;  // device pixels per pixel of the race picture
    };
    const Case cases[] = {
        {{1024, 768}, 1, 1, 1},  {{1920, 1080}, 1, 2, 2}, {{1920, 1040}, 1, 2, 2}, {{1366, 768}, 1, 1, 1},
        {{2560, 1440}, 1, 2, 2}, {{3840, 2160}, 1, 4, 4}, {{3840, 2160}, 2, 2, 4}, {{800, 600}, 1, 1, 1},
        {{640, 480}, 1, 1, 1},   {{1280, 1024}, 1, 1, 1}, {{2560, 1600}, 1, 3, 3}, {{15360, 8640}, 1, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device.width() << "x" << c.device.height() << " scale " << c.desktopScale);
        const QSize logical = c.device / c.desktopScale;
        const int zoom = fittingRaceZoom(logical);
        EXPECT_EQ(zoom, c.zoom);
        EXPECT_EQ(zoom * c.desktopScale, c.devicePerScene);
        // the window at that zoom fits, one step more would not (below the largest step)
        const QSize window(kRaceClientSize.width() * zoom + kWindowFrameAllowance.width(),
                           (kRaceClientSize.height() + kMenuBarHeight) * zoom + kWindowFrameAllowance.height());
        if (zoom > 1) {
            EXPECT_LE(window.width(), logical.width());
            EXPECT_LE(window.height(), logical.height());
        }
        if (zoom < kMaxZoom) {
            const QSize next(kRaceClientSize.width() * (zoom + 1) + kWindowFrameAllowance.width(),
                             (kRaceClientSize.height() + kMenuBarHeight) * (zoom + 1) + kWindowFrameAllowance.height());
            EXPECT_TRUE(next.width() > logical.width() || next.height() > logical.height());
        }
    }
}

// Full screen fills the screen with the layout at the largest fractional scale that shows it whole.
TEST(Zoom, FullScreenScaleShowsTheWholeLayout)
{
    EXPECT_DOUBLE_EQ(fillingScale(QSize(1920, 1080), QSize(480, 270)), 4.0);
    EXPECT_DOUBLE_EQ(fillingScale(QSize(1920, 1080), QSize(489, 540)), 2.0);
    EXPECT_DOUBLE_EQ(fillingScale(QSize(978, 2000), QSize(489, 473)), 2.0);
    EXPECT_DOUBLE_EQ(fillingScale(QSize(0, 0), QSize(489, 473)), 1.0);
}

// The choice lives in the settings store: "fit" unless a step was picked; garbage reads as "fit"
// and a picked step wins over the fitting one.
TEST(Zoom, ChoiceIsKeptInTheSettingsStore)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("store.ini")), QSettings::IniFormat);
    EXPECT_EQ(readZoomChoice(store), 0);
    EXPECT_EQ(zoomForChoice(readZoomChoice(store), 3), 3);
    writeZoomChoice(store, 2);
    QSettings again(dir.filePath(QStringLiteral("store.ini")), QSettings::IniFormat);
    EXPECT_EQ(readZoomChoice(again), 2);
    EXPECT_EQ(zoomForChoice(readZoomChoice(again), 3), 2);
    for (const char* garbage : {"-1", "9", "x", "", "2.5", "99999999999"}) {
        SCOPED_TRACE(garbage);
        store.setValue(QStringLiteral("View/Zoom"), QString::fromLatin1(garbage));
        EXPECT_EQ(readZoomChoice(store), 0);
    }
    EXPECT_EQ(zoomForChoice(0, 0), 1);
}
