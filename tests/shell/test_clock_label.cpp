// The race clock is painted from characters laid out once; it must look like the framed label
// it replaces, at every zoom and for every text the clock shows.
#include "common/look.h"
#include "widgets/clock_label.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using namespace pako;

namespace {

void style(QLabel& l, const QFont& font)
{
    l.setTextFormat(Qt::PlainText);
    l.setFont(font);
    l.setAlignment(Qt::AlignCenter);
    l.setAutoFillBackground(true);
    QPalette pal = l.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    l.setPalette(pal);
    l.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l.setMargin(1);
}

// Pixels whose colour differs by more than a shade of anti-aliasing.
int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qGray(p) - qGray(q)) > 48)
                ++n;
        }
    return n;
}

TEST(ClockLabel, LooksLikeTheFramedLabelAtEveryZoom)
{
    for (const int zoom : {1, 2, 3}) {
        for (const QString& text :
             {QStringLiteral("00:00:00"), QStringLiteral("01:23:45"), QStringLiteral("59:59:99"), QString()}) {
            SCOPED_TRACE(zoom);
            SCOPED_TRACE(text.toStdString());
            QFont font = gothicFont(11.25, true);
            font.setPointSizeF(font.pointSizeF() * zoom);
            QLabel plain;
            ClockLabel clock;
            for (QLabel* l : {&plain, static_cast<QLabel*>(&clock)}) {
                style(*l, font);
                l->resize(90 * zoom, 21 * zoom);
                l->setText(text);
            }
            const QImage a = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage b = clock.grab().toImage().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(a.size(), b.size());
            EXPECT_LE(differingPixels(a, b), 4 * zoom) << "of " << a.width() * a.height();
        }
    }
}

// A new font (a zoom change) is used at once, not the characters laid out for the old one.
TEST(ClockLabel, FollowsAChangeOfFont)
{
    ClockLabel clock;
    QLabel plain;
    for (QLabel* l : {&plain, static_cast<QLabel*>(&clock)}) {
        style(*l, gothicFont(11.25, true));
        l->resize(180, 42);
        l->setText(QStringLiteral("00:12:34"));
    }
    (void)clock.grab();  // characters laid out at the first size
    for (QLabel* l : {&plain, static_cast<QLabel*>(&clock)})
        l->setFont(gothicFont(22.5, true));
    const QImage a = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage b = clock.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_LE(differingPixels(a, b), 8);
}

}  // namespace
