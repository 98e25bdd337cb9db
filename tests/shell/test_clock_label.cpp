// The race clock is painted from characters laid out once and repaints only the characters that
// change; it must look like the framed label it replaces, at every zoom and for every text the
// clock shows, tick after tick.
#include "common/look.h"
#include "widgets/clock_label.h"

#include <QImage>
#include <QAccessible>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace pako;

namespace {

template <typename Label>
void style(Label& l, const QFont& font)
{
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
            style(plain, font);
            style(clock, font);
            plain.resize(90 * zoom, 21 * zoom);
            clock.resize(90 * zoom, 21 * zoom);
            plain.setText(text);
            clock.setText(text);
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
    style(plain, gothicFont(11.25, true));
    style(clock, gothicFont(11.25, true));
    plain.resize(180, 42);
    clock.resize(180, 42);
    plain.setText(QStringLiteral("00:12:34"));
    clock.setText(QStringLiteral("00:12:34"));
    (void)clock.grab();  // characters laid out at the first size
    plain.setFont(gothicFont(22.5, true));
    clock.setFont(gothicFont(22.5, true));
    const QImage a = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage b = clock.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_LE(differingPixels(a, b), 8);
}

}  // namespace

// A running clock on the screen: each new time repaints only the characters that changed, and
// the screen then shows what a clock painted whole shows.
TEST(ClockLabel, RepaintsOnlyTheChangedCharactersAndShowsTheWholeTime)
{
    QWidget window;
    ClockLabel clock(&window);
    style(clock, gothicFont(22.5, true));
    clock.setGeometry(10, 10, 180, 42);
    clock.setText(QStringLiteral("00:00:00"));
    window.resize(200, 62);
    window.show();
    QRegion painted;
    struct Spy : QObject {
        QRegion* region;
        explicit Spy(QRegion* r) : region(r) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                *region += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } spy(&painted);
    clock.installEventFilter(&spy);
    const auto onScreen = [&] {
        return window.screen()
            ->grabWindow(window.winId(), 10, 10, 180, 42)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int whole = clock.contentsRect().width();
    const char* times[] = {"00:00:03", "00:00:06", "00:00:99", "00:01:02", "00:59:99", "01:00:00", "12:34:56", "9"};
    for (const char* time : times) {
        SCOPED_TRACE(time);
        painted = QRegion();
        clock.setText(QString::fromLatin1(time));
        ClockLabel fresh;
        style(fresh, gothicFont(22.5, true));
        fresh.resize(180, 42);
        fresh.setText(QString::fromLatin1(time));
        const QImage expected = fresh.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen() == expected; }, 2000));
        if (QLatin1String(time) == QLatin1String("00:00:03") || QLatin1String(time) == QLatin1String("00:00:06")) {
            EXPECT_LT(painted.boundingRect().width(), whole / 3) << "one digit changed";
        }
    }
}

// A screen reader hears the clock's time, as it would a label's text.
TEST(ClockLabel, TellsAssistiveTechnologyItsTime)
{
    ClockLabel clock;
    clock.setText(QStringLiteral("00:12:34"));
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&clock);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->role(), QAccessible::StaticText);
    EXPECT_EQ(shown->text(QAccessible::Name), QStringLiteral("00:12:34"));
    clock.setText(QStringLiteral("00:12:37"));
    EXPECT_EQ(shown->text(QAccessible::Name), QStringLiteral("00:12:37"));
}
