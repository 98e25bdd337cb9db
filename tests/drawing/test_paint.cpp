#include "common/look.h"
#include "drawing/paint.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace pako;

namespace {

// The tables name alignments by letter: L C R across, T C B down.
HAlign hAlignOf(const char* letter)
{
    return *letter == 'R' ? HAlign::Right : *letter == 'C' ? HAlign::Centre : HAlign::Left;
}
VAlign vAlignOf(const char* letter)
{
    return *letter == 'B' ? VAlign::Bottom : *letter == 'C' ? VAlign::Centre : VAlign::Top;
}

QImage blank(int w, int h, QColor c = Qt::white)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// The smallest rectangle holding every pixel that differs from the background colour.
QRect inkBounds(const QImage& img, QRgb background)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != background)
                r |= QRect(x, y, 1, 1);
    return r;
}

}  // namespace

// The fit runs from 40 down: a small text in a large box gets 40, a box too small even for
// 2 points gets 1 (size 1 itself is never tried).
TEST(FitFontSize, StopsAtFortyAndAtOne)
{
    EXPECT_EQ(Fit_Font_Size(QStringLiteral("1+2"), true, false, 2000, 2000), 40);
    EXPECT_EQ(Fit_Font_Size(QStringLiteral("1+2"), true, false, 1, 1), 1);
    EXPECT_EQ(Fit_Font_Size(QStringLiteral("12+34"), true, false, 0, 100), 1);
}

// A text whose width (or height) equals the limit does not fit at that size.
TEST(FitFontSize, FitIsStrictInBothDirections)
{
    const QString text = QStringLiteral("18-9");
    // a size at which one point more is wider and taller, so the answer is unambiguous
    int s = 20;
    while (textExtent(text, gothicFont(s + 1, true)) == textExtent(text, gothicFont(s, true)))
        ++s;
    const QSize at = textExtent(text, gothicFont(s, true));
    const QSize above = textExtent(text, gothicFont(s + 1, true));
    ASSERT_GT(above.width(), at.width());

    EXPECT_LT(Fit_Font_Size(text, true, false, at.width(), 1000), s);
    EXPECT_EQ(Fit_Font_Size(text, true, false, at.width() + 0.5, at.height() + 0.5), s);
    EXPECT_LT(Fit_Font_Size(text, true, false, 1000, at.height()), s);
}

// Bold and italic are part of the measurement: bold text needs at least as much room.
TEST(FitFontSize, MeasuresTheFaceThatPrints)
{
    const QString text = QStringLiteral("ぴこりん");
    EXPECT_LE(Fit_Font_Size(text, true, false, 120, 60), Fit_Font_Size(text, false, false, 120, 60));
    const int s = Fit_Font_Size(text, true, true, 120, 60);
    const QSize e = textExtent(text, gothicFont(s, true, true));
    EXPECT_LT(e.width(), 120);
    EXPECT_LT(e.height(), 60);
}

// Where the top-left corner of the text goes for each alignment code; unknown codes align
// left / top, and a text wider than the box starts left of it by half the excess.
TEST(PrintInBox, AlignmentArithmetic)
{
    struct Case {
        const char* h;
        const char* v;
        double w, hgt;  // extent of the text
        double x, y;    // expected corner
    };
    // box: left 10, top 20, width 100, height 40
    const Case cases[] = {
        {"L", "T", 30, 10, 10, 20},     {"R", "T", 30, 10, 80, 20},   {"C", "T", 30, 10, 45, 20},
        {"L", "B", 30, 10, 10, 50},     {"L", "C", 30, 10, 10, 35},   {"R", "B", 30, 10, 80, 50},
        {"C", "C", 31, 11, 44.5, 34.5}, {"C", "C", 140, 60, -10, 10}, {"R", "B", 140, 60, -30, 0},
    };
    for (const Case& c : cases) {
        const QPointF at = boxTextOrigin(QSizeF(c.w, c.hgt), 10, 20, 100, 40, hAlignOf(c.h), vAlignOf(c.v));
        EXPECT_DOUBLE_EQ(at.x(), c.x) << c.h << c.v << c.w;
        EXPECT_DOUBLE_EQ(at.y(), c.y) << c.h << c.v << c.w;
    }
}

// A fitted text (size 0) lands inside its box; with "R"/"B" it hugs the right and bottom,
// with "L"/"T" the left and top, in the colour asked for.
TEST(PrintInBox, FittedTextLandsInsideItsBox)
{
    // wide enough that the height limits the fit, so the alignment shows in the gaps
    const QRect box(40, 30, 200, 30);
    struct Case {
        const char* h;
        const char* v;
    };
    const Case cases[] = {{"L", "T"}, {"C", "C"}, {"R", "B"}};
    for (const Case& c : cases) {
        QImage img = blank(280, 100);
        {
            QPainter p(&img);
            Print_In_Box(p, QStringLiteral("12+34"), true, false, paletteColor(12), 0, box.x(), box.y(), box.width(),
                         box.height(), hAlignOf(c.h), vAlignOf(c.v));
        }
        const QRect ink = inkBounds(img, qRgb(255, 255, 255));
        ASSERT_FALSE(ink.isEmpty()) << c.h;
        // a glyph may reach one pixel past its advance or line box (the synthetic bold)
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink)) << c.h << c.v;
        const int leftGap = ink.left() - box.left();
        const int rightGap = box.right() - ink.right();
        if (c.h[0] == 'L') {
            EXPECT_LT(leftGap, rightGap);
        } else if (c.h[0] == 'R') {
            EXPECT_LT(rightGap, leftGap);
        } else {
            EXPECT_LE(std::abs(leftGap - rightGap), 4);
        }
        bool red = false;
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x)
                red = red || img.pixel(x, y) == qRgb(255, 0, 0);
        EXPECT_TRUE(red);
    }
}

// Text is measured on the device that prints it: on a picture of twice the resolution a
// fitted text still fits its box (points there are twice as many pixels).
TEST(PrintInBox, FitsOnTheDeviceItPrintsOn)
{
    const QRect box(20, 20, 100, 30);
    for (int dotsPerMeter : {3780, 7559}) {
        QImage img = blank(160, 80);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        {
            QPainter p(&img);
            Print_In_Box(p, QStringLiteral("18-9"), true, false, Qt::black, 0, box.x(), box.y(), box.width(),
                         box.height(), HAlign::Centre, VAlign::Centre);
        }
        const QRect ink = inkBounds(img, qRgb(255, 255, 255));
        ASSERT_TRUE(ink.isValid()) << dotsPerMeter;
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink)) << dotsPerMeter;
        EXPECT_GT(ink.height(), box.height() / 2) << dotsPerMeter;
    }
}

// A fixed size wider than the box is not shrunk and not clipped: it overhangs both sides.
TEST(PrintInBox, FixedSizeOverhangsCentred)
{
    QImage img = blank(300, 100);
    {
        QPainter p(&img);
        Print_In_Box(p, QStringLiteral("スタートゴール"), true, false, Qt::black, 20, 140, 40, 20, 20, HAlign::Centre,
                     VAlign::Centre);
    }
    const QRect ink = inkBounds(img, qRgb(255, 255, 255));
    EXPECT_LT(ink.left(), 140);
    EXPECT_GT(ink.right(), 160);
    EXPECT_LE(std::abs((ink.left() + ink.right()) / 2 - 150), 4);
}

// Bold text is really bold at every size, also where the face has no bold style and the text is
// too large for the glyph cache (the 70-point countdown digit): it carries clearly more ink than
// the regular weight, and stays centred where the regular text would be.
TEST(PrintInBox, BoldIsBoldAtEverySize)
{
    auto printed = [](const QString& text, int size, bool bold) {
        QImage img = blank(489, 321);
        QPainter p(&img);
        Print_In_Box(p, text, bold, false, Qt::black, size, 0, 0, img.width(), img.height(), HAlign::Centre,
                     VAlign::Centre);
        return img;
    };
    // Ink as the sum of every pixel's darkness, so that the grey edges of small text count too.
    auto inkPixels = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += 255 - qGray(img.pixel(x, y));
        return n / 255;
    };
    for (const int size : {9, 24, 40, 60, 70}) {
        for (const QString& text : {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("ゴール")}) {
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(size) + " points");
            const QImage regular = printed(text, size, false);
            const QImage bold = printed(text, size, true);
            const int regularInk = inkPixels(regular);
            const int boldInk = inkPixels(bold);
            EXPECT_GT(regularInk, 0);
            EXPECT_GE(boldInk, regularInk * 5 / 4) << boldInk << " pixels of ink bold, " << regularInk << " regular";
            const QPoint regularCentre = inkBounds(regular, qRgb(255, 255, 255)).center();
            const QPoint boldCentre = inkBounds(bold, qRgb(255, 255, 255)).center();
            EXPECT_LE((regularCentre - boldCentre).manhattanLength(), 2 + size / 20);
        }
    }
}

// Every scheme runs from black in the top band to its full colour in the bottom band, in
// 256 bands of equal height; "M" paints nothing else.
TEST(DrawBack, GradientBandsPerScheme)
{
    const QRgb full[] = {0,
                         qRgb(255, 0, 0),
                         qRgb(0, 255, 0),
                         qRgb(0, 0, 255),
                         qRgb(255, 255, 0),
                         qRgb(255, 0, 255),
                         qRgb(0, 255, 255),
                         qRgb(255, 255, 255)};
    for (int scheme = 1; scheme <= 7; ++scheme) {
        QImage img = blank(64, 512, Qt::darkGray);
        DrawBack(img, scheme, BackKind::Plain);
        for (int x : {0, 63}) {
            EXPECT_EQ(img.pixel(x, 0), qRgb(0, 0, 0)) << scheme;
            EXPECT_EQ(img.pixel(x, 1), qRgb(0, 0, 0)) << scheme;
            EXPECT_EQ(img.pixel(x, 511), full[scheme]) << scheme;
            EXPECT_EQ(img.pixel(x, 510), full[scheme]) << scheme;
        }
        // band n occupies rows 2n and 2n+1 of a 512-row image
        EXPECT_EQ(img.pixel(10, 2 * 100), backColor(scheme, 100).rgb());
        EXPECT_EQ(img.pixel(10, 2 * 100 + 1), backColor(scheme, 100).rgb());
        for (int y = 0; y < 512; ++y)
            for (int x = 1; x < 64; ++x)
                ASSERT_EQ(img.pixel(x, y), img.pixel(0, y)) << "row " << y << " is not one colour";
    }
}

// Any height is covered from top to bottom, also one that does not divide into 256 rows.
TEST(DrawBack, CoversOddHeightsCompletely)
{
    for (int h : {256, 321, 473, 700}) {
        QImage img = blank(20, h, Qt::darkGray);
        DrawBack(img, 3, BackKind::Plain);
        EXPECT_EQ(img.pixel(5, 0), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(5, h - 1), qRgb(0, 0, 255));
        for (int y = 0; y < h; ++y)
            ASSERT_NE(img.pixel(5, y), QColor(Qt::darkGray).rgb()) << h << " row " << y;
    }
}

// "T" tiles the title in white with a black shadow over the gradient; "M" leaves no white
// at all on the red scheme (which never reaches white).
TEST(DrawBack, TitleLetteringOnlyWithT)
{
    auto whiteCount = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == qRgb(255, 255, 255);
        return n;
    };
    QImage plain = blank(480, 360);
    DrawBack(plain, 1, BackKind::Plain);
    QImage title = blank(480, 360);
    DrawBack(title, 1, BackKind::Title);
    EXPECT_EQ(whiteCount(plain), 0);
    EXPECT_GT(whiteCount(title), 500);
    // lettering reaches the bottom rows too (row 2 of the tiles lies well below the top)
    QImage bottom = title.copy(0, 240, 480, 120);
    EXPECT_GT(whiteCount(bottom), 50);
}

// Each white copy of the tiled text has a black twin `offset` pixels right and below, and
// the main pass covers the shadow where they overlap.
TEST(TileText, ShadowLiesOffsetBelowTheText)
{
    const QSize area(300, 200);
    QImage mainOnly = blank(area.width(), area.height(), Qt::gray);
    QImage shadowed = mainOnly.copy();
    {
        QPainter p(&mainOnly);
        Tile_Text(p, area, 20, true, QStringLiteral("ぴこ りん！  "), Qt::white, false, 4);
    }
    {
        QPainter p(&shadowed);
        Tile_Text(p, area, 20, true, QStringLiteral("ぴこ りん！  "), Qt::white, true, 4);
    }
    // a pixel the glyph covers all but a trace of comes out a shade off white over the black
    const auto nearly = [](QRgb px, int value) {
        return std::abs(qRed(px) - value) <= 3 && std::abs(qGreen(px) - value) <= 3 && std::abs(qBlue(px) - value) <= 3;
    };
    const QRgb white = qRgb(255, 255, 255);
    const QRgb grey = QColor(Qt::gray).rgb();
    int whiteSeen = 0;
    int twinsFound = 0;
    int twinsPossible = 0;
    for (int y = 0; y + 4 < area.height(); ++y)
        for (int x = 0; x + 4 < area.width(); ++x) {
            if (mainOnly.pixel(x, y) != white)
                continue;
            ++whiteSeen;
            ASSERT_TRUE(nearly(shadowed.pixel(x, y), 255)) << x << "," << y;
            if (mainOnly.pixel(x + 4, y + 4) == grey) {
                ++twinsPossible;
                twinsFound += nearly(shadowed.pixel(x + 4, y + 4), 0);
            }
        }
    EXPECT_GT(whiteSeen, 200);
    EXPECT_GT(twinsPossible, 50);
    EXPECT_EQ(twinsFound, twinsPossible);
}

// An empty text has no width to step by: nothing is painted and the call returns.
TEST(TileText, EmptyTextPaintsNothingAndReturns)
{
    QImage img = blank(100, 100, Qt::gray);
    {
        QPainter p(&img);
        Tile_Text(p, img.size(), 20, true, QString(), Qt::white, true, 4);
    }
    EXPECT_FALSE(inkBounds(img, QColor(Qt::gray).rgb()).isValid());
}
