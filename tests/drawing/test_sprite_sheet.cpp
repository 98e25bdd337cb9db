#include "common/look.h"
#include "drawing/sprite_sheet.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

using namespace pako;

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

class SpriteSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_sheet = new QImage(spriteSheet()); }
    static void TearDownTestSuite() { delete s_sheet; }
    static const QImage& sheet() { return *s_sheet; }

    // Every pixel of a masked figure: outside the mask (black) the figure must be white, so
    // that the AND pass leaves the scene untouched there; inside the mask (white) the figure
    // paints. Mask pixels are only black or white, and every figure pixel that is not white
    // lies inside the mask.
    static void expectMaskMatches(QRect figure, QPoint maskAt, const char* what)
    {
        int inside = 0;
        for (int y = 0; y < figure.height(); ++y)
            for (int x = 0; x < figure.width(); ++x) {
                const QRgb f = sheet().pixel(figure.x() + x, figure.y() + y);
                const QRgb m = sheet().pixel(maskAt.x() + x, maskAt.y() + y);
                ASSERT_TRUE(m == kWhite || m == kBlack) << what << " mask " << x << "," << y;
                if (m == kBlack) {
                    ASSERT_EQ(f, kWhite) << what << " figure shows outside its mask at " << x << "," << y;
                }
                inside += m == kWhite;
            }
        // a figure, not an empty cell and not a solid block
        EXPECT_GT(inside, figure.width() * figure.height() / 6) << what;
        EXPECT_LT(inside, figure.width() * figure.height()) << what;
    }

    static QSet<QRgb> colorsIn(QRect r)
    {
        QSet<QRgb> seen;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                seen.insert(sheet().pixel(x, y));
        return seen;
    }

private:
    static QImage* s_sheet;
};

QImage* SpriteSheet::s_sheet = nullptr;

}  // namespace

TEST_F(SpriteSheet, IsTheSixteenColourSheetOfTheCellTable)
{
    ASSERT_EQ(sheet().size(), QSize(130, 378));
    QSet<QRgb> palette;
    for (int n = 0; n < 16; ++n)
        palette.insert(paletteColor(n).rgb());
    for (QRgb c : colorsIn(sheet().rect()))
        EXPECT_TRUE(palette.contains(c)) << std::hex << c;
}

// Each horse pose on each course row uses the one mask of its pose; so does the obstacle.
TEST_F(SpriteSheet, MasksMatchTheirFiguresPixelForPixel)
{
    for (int f = 1; f <= 4; ++f)
        for (int course = 1; course <= 4; ++course) {
            const std::string what = "horse pose " + std::to_string(f) + " course " + std::to_string(course);
            expectMaskMatches(QRect(32 * (f - 1), 32 * (course - 1), 32, 32), QPoint(32 * (f - 1), 128), what.c_str());
        }
    expectMaskMatches(QRect(0, 278, 49, 100), QPoint(49, 278), "obstacle");
}

// The courses differ only in the jockey's colour: red, magenta, black, blue. The horse is
// dark red on every row.
TEST_F(SpriteSheet, JockeysWearTheirCourseColour)
{
    const QRgb darkRed = paletteColor(4).rgb();
    for (int course = 1; course <= 4; ++course)
        for (int f = 1; f <= 4; ++f) {
            const QSet<QRgb> seen = colorsIn(QRect(32 * (f - 1), 32 * (course - 1), 32, 32));
            EXPECT_TRUE(seen.contains(darkRed)) << course << "/" << f;
            EXPECT_TRUE(seen.contains(paletteColor(courseColorNumber(course)).rgb())) << course << "/" << f;
        }
    // rows 2 (magenta) and 4 (blue) differ exactly where one is magenta and the other blue
    const QRgb magenta = paletteColor(13).rgb();
    const QRgb blue = paletteColor(9).rgb();
    int silks = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) {
            const QRgb a = sheet().pixel(x, 32 + y);
            const QRgb b = sheet().pixel(x, 96 + y);
            if (a != b) {
                ASSERT_EQ(a, magenta) << x << "," << y;
                ASSERT_EQ(b, blue) << x << "," << y;
                ++silks;
            }
        }
    EXPECT_GT(silks, 4 * 20);
}

// The crash pose carries its flash: yellow and red in front of the horse (the left side,
// as the horses run left).
TEST_F(SpriteSheet, CrashPoseHasAYellowAndRedFlashInFront)
{
    const QSet<QRgb> front = colorsIn(QRect(96 + 0, 32 * 1, 12, 32));  // course 2: no red silks
    EXPECT_TRUE(front.contains(paletteColor(14).rgb()));
    EXPECT_TRUE(front.contains(paletteColor(12).rgb()));
    for (int f = 1; f <= 3; ++f)
        EXPECT_FALSE(colorsIn(QRect(32 * (f - 1), 32, 32, 32)).contains(paletteColor(12).rgb())) << f;
}

// Trees and cloud are copied with their background: it must be the sky's cyan; the cloud is
// white inside a black outline; the obstacle's bottom 20 rows are its light grey base, fully
// inside the mask (the question is printed there).
TEST_F(SpriteSheet, SceneryCellsSitOnTheirBackgrounds)
{
    const QRgb cyan = paletteColor(11).rgb();
    struct Corner {
        int x, y;
    };
    const Corner corners[] = {{0, 160}, {31, 160}, {32, 160}, {99, 160}, {0, 240}, {99, 240}, {0, 277}, {99, 277}};
    for (const Corner& c : corners)
        EXPECT_EQ(sheet().pixel(c.x, c.y), cyan) << c.x << "," << c.y;
    // the trunks reach the bottom rows of their cells (the trees stand on the ground line)
    EXPECT_NE(sheet().pixel(16, 236), cyan);
    EXPECT_TRUE(colorsIn(QRect(32, 239, 68, 1)).size() > 1);
    const QSet<QRgb> cloud = colorsIn(QRect(0, 240, 100, 38));
    EXPECT_TRUE(cloud.contains(kWhite));
    EXPECT_TRUE(cloud.contains(kBlack));
    EXPECT_EQ(sheet().pixel(50, 258), kWhite);  // the middle of the cloud

    const QRgb lightGrey = paletteColor(7).rgb();
    for (int y = 278 + 80; y < 378; ++y)
        for (int x = 0; x < 49; ++x)
            ASSERT_EQ(sheet().pixel(49 + x, y), kWhite) << "base block outside the mask at " << x << "," << y;
    EXPECT_EQ(sheet().pixel(24, 278 + 90), lightGrey);
    EXPECT_TRUE(colorsIn(QRect(0, 278, 49, 80)).contains(paletteColor(8).rgb()));
    EXPECT_EQ(sheet().pixel(0, 278), kWhite);  // the ramp narrows upwards: its top corners are background
    EXPECT_EQ(sheet().pixel(48, 278), kWhite);
}
