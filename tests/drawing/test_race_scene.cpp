#include "tests/support/modes.h"
#include "common/look.h"
#include "drawing/paint.h"
#include "drawing/race_scene.h"
#include "drawing/sprite_sheet.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace pako;

namespace {

QRgb pal(int n) { return paletteColor(n).rgb(); }

// A race state with the sheet's cells and every item placed out of sight, so that each test
// brings in only what it looks at.
struct Scene {
    AppState s;
    RaceState r;

    Scene()
    {
        // the race's own cells, so that the scene takes its prepared-sprite path as in a race
        r.Cell_Horse = kHorseCells;
        r.Cell_Tree = kTreeCells;
        r.Cell_Cloud = kCloudCell;
        r.Cell_Obstacle = kObstacleCell;
        s.session.Play_Mode = PlayMode::Study;
        s.params.Race_Kyori = 5;
        s.params.Horse_First = 1;
        s.params.Horse_Last = 4;
        for (int n = 1; n <= 4; ++n)
            r.Horse[static_cast<size_t>(n)] = {-1000, kBaseY + kCoursePitch * (n - 1), 32, 32, 1};
        for (int i = 1; i <= 3; ++i)
            r.Cloud[static_cast<size_t>(i)] = {-1000, 50 * (i - 1), 100, 38, 1};
        r.Tree[1] = {-1000, 163, 32, 77, 1};
        r.Tree[2] = {-1000, 160, 68, 80, 2};
        r.Kyori_X.assign(static_cast<size_t>(s.params.Race_Kyori) + 1, -1000);
        setObstacles({});
    }

    struct Ob {
        int x;
        const char* text;
        int frame = 1;
    };
    void setObstacles(std::initializer_list<Ob> obs)
    {
        s.questions.QuesCnt = static_cast<int32_t>(obs.size());
        s.questions.Ques.assign(obs.size() + 1, QuesRec{});
        r.Obstacle.assign(obs.size() + 1, CharaRec{});
        size_t k = 1;
        for (const Ob& o : obs) {
            s.questions.Ques[k].QText = QString::fromUtf8(o.text);
            r.Obstacle[k] = {o.x, 300, 49, 20, static_cast<int16_t>(o.frame)};
            ++k;
        }
    }
    void setKyori(int kyori)
    {
        s.params.Race_Kyori = static_cast<int16_t>(kyori);
        r.Kyori_X.assign(static_cast<size_t>(kyori) + 1, -1000);
    }
};

// A course crowded with what a frame draws: posts, the given obstacles, three clouds, both
// trees and four horses side by side, for the tests that move it frame after frame.
Scene crowdedCourse(std::initializer_list<Scene::Ob> obstacles)
{
    Scene sc;
    sc.setKyori(5);
    for (int k = 0; k <= 5; ++k)
        sc.r.Kyori_X[static_cast<size_t>(k)] = 375 - 800 * k;
    sc.setObstacles(obstacles);
    sc.r.Cloud[1] = {0, 0, 100, 38, 1};
    sc.r.Cloud[2] = {300, 50, 100, 38, 1};
    sc.r.Cloud[3] = {150, 100, 100, 38, 1};
    sc.r.Tree[1] = {48, 163, 32, 77, 1};
    sc.r.Tree[2] = {336, 160, 68, 80, 2};
    for (int n = 1; n <= 4; ++n)
        sc.r.Horse[static_cast<size_t>(n)] = {400 - 10 * n, 218 + 20 * (n - 1), 32, 32, 1};
    return sc;
}

// The frame with nothing on it: the same for every test.
QImage emptyFrame()
{
    Scene sc;
    RaceScene scene;
    return scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r).copy();
}

// The board of a post as it must look: outlined white box with the label centred on it.
QImage expectedBoard(const QString& label, int color)
{
    QImage board(50, 20, QImage::Format_RGB32);
    board.fill(pal(0));
    QPainter p(&board);
    p.fillRect(1, 1, 48, 18, paletteColor(15));
    Print_In_Box(p, label, true, false, paletteColor(color), 9, 0, 0, 50, 20, HAlign::Centre, VAlign::Centre);
    return board;
}

int countColor(const QImage& img, QRect area, QRgb c)
{
    int n = 0;
    area &= img.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixel(x, y) == c;
    return n;
}

}  // namespace

// Sky above the black ground line at y = 240, turf below it, white lane lines at 260..320.
TEST(RaceScene, SkyGroundTurfAndLanes)
{
    const QImage f = emptyFrame();
    ASSERT_EQ(f.size(), QSize(489, 321));
    for (int x : {0, 1, 244, 488}) {
        EXPECT_EQ(f.pixel(x, 0), pal(11));
        EXPECT_EQ(f.pixel(x, 239), pal(11));
        EXPECT_EQ(f.pixel(x, 240), pal(0));
        for (int y : {241, 259, 261, 279, 299, 319})
            EXPECT_EQ(f.pixel(x, y), pal(10)) << x << "," << y;
        for (int y : {260, 280, 300, 320})
            EXPECT_EQ(f.pixel(x, y), pal(15)) << x << "," << y;
    }
    EXPECT_EQ(countColor(f, QRect(0, 0, 489, 240), pal(11)), 489 * 240);
}

// Post boards: "スタート" and "ゴール" in red, the 100 m marks in black up to 1900m on a
// 2000 m course; the pole below the board and the white line across the lanes 25 px in.
TEST(RaceScene, PostsCarryTheirLabels)
{
    struct Case {
        int kyori;
        int k;
        const char* label;
        int color;
    };
    const Case cases[] = {{5, 0, "スタート", 12}, {5, 1, "100m", 0},    {5, 4, "400m", 0},
                          {5, 5, "ゴール", 12},   {20, 19, "1900m", 0}, {20, 20, "ゴール", 12}};
    for (const Case& c : cases) {
        Scene sc;
        sc.setKyori(c.kyori);
        sc.r.Kyori_X[static_cast<size_t>(c.k)] = 200;
        RaceScene scene;
        const QImage f = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
        EXPECT_EQ(f.copy(200, 200, 50, 20), expectedBoard(QString::fromUtf8(c.label), c.color)) << c.label;
        EXPECT_GT(countColor(f, QRect(201, 201, 48, 18), pal(c.color)), 10) << c.label;
        EXPECT_EQ(f.pixel(223, 220), pal(0));   // pole outline
        EXPECT_EQ(f.pixel(224, 230), pal(15));  // pole inside
        EXPECT_EQ(f.pixel(227, 230), pal(11));  // sky right of the pole
        for (int y = 240; y <= 320; y += 7)
            EXPECT_EQ(f.pixel(225, y), pal(15)) << "post line at " << y;
        EXPECT_EQ(f.pixel(226, 250), pal(10));
    }
}

// A post partly past the left edge is still drawn; one wholly past it or beyond the right
// edge leaves the picture untouched.
TEST(RaceScene, PostsOutOfSightAreSkipped)
{
    const QImage empty = emptyFrame();
    struct Case {
        int x;
        bool visible;
    };
    const Case cases[] = {{-30, true}, {-49, true}, {-51, false}, {489, false}, {-100000, false}, {100000, false}};
    for (const Case& c : cases) {
        Scene sc;
        sc.r.Kyori_X[1] = c.x;
        RaceScene scene;
        const QImage& f = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
        EXPECT_EQ(f != empty, c.visible) << c.x;
        if (c.x == -30) {
            EXPECT_EQ(f.copy(0, 200, 20, 20), expectedBoard(QStringLiteral("100m"), 0).copy(30, 0, 20, 20));
        }
    }
}

// The question is printed on the obstacle's base in the three study modes only; an obstacle
// not in use (Frame 0) is never drawn, wherever it stands.
TEST(RaceScene, ObstacleTextOnlyInStudyModes)
{
    const QImage sheet = spriteSheet();
    const QImage base = sheet.copy(0, 278 + 80, 49, 20);
    struct Case {
        const char* mode;
        bool text;
    };
    const Case cases[] = {{" B", true}, {"WB", true}, {"HB", true}, {" G", false}, {"HG", false}};
    for (const Case& c : cases) {
        Scene sc;
        sc.s.session.Play_Mode = test::modeOf(c.mode);
        sc.setObstacles({{150, "12+34"}, {300, "5-3", 0}});
        RaceScene scene;
        const QImage f = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
        const QImage drawnBase = f.copy(150, 300, 49, 20);
        EXPECT_EQ(drawnBase != base, c.text) << c.mode;
        if (c.text) {
            EXPECT_GT(countColor(drawnBase, drawnBase.rect(), pal(0)) - countColor(base, base.rect(), pal(0)), 20);
        }
        // the ramp above the base is the sheet's figure where its mask is white
        EXPECT_EQ(f.pixel(150 + 24, 300 - 70), sheet.pixel(24, 278 + 10)) << c.mode;
        // the unused obstacle left the scene as it was
        const QImage empty = emptyFrame();
        EXPECT_EQ(f.copy(290, 200, 70, 121), empty.copy(290, 200, 70, 121)) << c.mode;
    }
}

// Obstacles past either edge are skipped; one half out on the left shows its right half.
TEST(RaceScene, ObstaclesAreCulledAtTheEdges)
{
    const QImage empty = emptyFrame();
    struct Case {
        int x;
        bool visible;
    };
    const Case cases[] = {{-20, true}, {-48, true}, {-50, false}, {488, true}, {490, false}, {-5000, false}};
    for (const Case& c : cases) {
        Scene sc;
        sc.setObstacles({{c.x, "3+4"}});
        RaceScene scene;
        EXPECT_EQ(scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r) != empty, c.visible)
            << c.x;
    }
}

// The countdown digit shows only while the countdown timer runs and the state is not Ready.
TEST(RaceScene, CountdownDigitOnlyWhileCountingDown)
{
    struct Case {
        bool timer2;
        int16_t state;
        bool digit;
    };
    const Case cases[] = {
        {true, Countdown, true}, {true, Ready, false}, {false, Countdown, false}, {false, Ready, false}};
    const QRect middle(489 / 2 - 40, 321 / 2 - 50, 80, 100);
    for (const Case& c : cases) {
        Scene sc;
        sc.r.Timer2_Enabled = c.timer2;
        sc.r.Race_State = c.state;
        sc.r.Count_Down = 3;
        RaceScene scene;
        const QImage f = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
        const int black = countColor(f, middle, pal(0));
        if (c.digit) {
            EXPECT_GT(black, 400) << "a 70 point digit";
        } else {
            EXPECT_EQ(black, countColor(emptyFrame(), middle, pal(0)));
        }
    }
}

// A horse is painted through its mask: inside the silhouette the figure of its course and
// pose, outside it the scene as it was (no white box), over sky as over turf and lane lines.
TEST(RaceScene, HorseDrawnThroughItsMask)
{
    const QImage sheet = spriteSheet();
    const QImage empty = emptyFrame();
    struct Case {
        int course;
        int pose;
        int x;
        int y;
    };
    const Case cases[] = {{1, 1, 100, 50}, {2, 2, 300, 238}, {3, 3, 420, 258}, {4, 1, 10, 289}};
    for (const Case& c : cases) {
        Scene sc;
        sc.r.Horse[static_cast<size_t>(c.course)] = {c.x, c.y, 32, 32, static_cast<int16_t>(c.pose)};
        RaceScene scene;
        const QImage f = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
        int outside = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (c.y + y >= f.height())
                    continue;
                const bool inMask = sheet.pixel(32 * (c.pose - 1) + x, 128 + y) == pal(15);
                const QRgb want = inMask ? sheet.pixel(32 * (c.pose - 1) + x, 32 * (c.course - 1) + y)
                                         : empty.pixel(c.x + x, c.y + y);
                ASSERT_EQ(f.pixel(c.x + x, c.y + y), want) << c.course << " at " << x << "," << y;
                outside += !inMask;
            }
        EXPECT_GT(outside, 100);
    }
}

// Only the horses Horse_First..params.Horse_Last are drawn.
TEST(RaceScene, OnlyTheHorsesInTheRaceAreDrawn)
{
    const QImage empty = emptyFrame();
    Scene sc;
    for (int n = 1; n <= 4; ++n)
        sc.r.Horse[static_cast<size_t>(n)].X = 400;
    sc.s.params.Horse_First = 3;
    sc.s.params.Horse_Last = 3;
    RaceScene scene;
    const QImage f = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
    for (int n = 1; n <= 4; ++n) {
        const QRect area(400, 218 + 20 * (n - 1) + (n == 3 ? 0 : 12), 32, n == 3 ? 32 : 8);
        EXPECT_EQ(f.copy(area) != empty.copy(area), n == 3) << n;
    }
}

// The crash pose shows the flash, pose 1 the running horse; drawing reads the race and
// changes nothing in it (the race spends the crash pose after its frame).
TEST(RaceScene, CrashPoseShowsTheFlashAndDrawingChangesNothing)
{
    const QImage sheet = spriteSheet();
    Scene sc;
    sc.r.Horse[2] = {200, 238, 32, 32, 4};
    sc.r.Horse[4] = {-500, 278, 32, 32, 4};
    const RaceState before = sc.r;
    RaceScene scene;
    QImage f = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r).copy();
    EXPECT_TRUE(sc.r == before);
    EXPECT_GT(countColor(f, QRect(200, 238, 32, 32), pal(14)), 10) << "the flash";
    sc.r.Horse[2].Frame = 1;
    f = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r).copy();
    EXPECT_EQ(countColor(f, QRect(200, 238, 32, 32), pal(14)), countColor(sheet, QRect(0, 32, 32, 32), pal(14)));
}

// Clouds and trees are copied with their cyan background, which is the sky.
TEST(RaceScene, CloudsAndTreesAreCopiedWhole)
{
    const QImage sheet = spriteSheet();
    Scene sc;
    sc.r.Cloud[2] = {200, 50, 100, 38, 1};
    sc.r.Tree[1] = {10, 163, 32, 77, 1};
    sc.r.Tree[2] = {100, 160, 68, 80, 2};
    RaceScene scene;
    const QImage f = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
    EXPECT_EQ(f.copy(200, 50, 100, 38), sheet.copy(0, 240, 100, 38));
    EXPECT_EQ(f.copy(10, 163, 32, 77), sheet.copy(0, 160, 32, 77));
    EXPECT_EQ(f.copy(100, 160, 68, 80), sheet.copy(32, 160, 68, 80));
    EXPECT_EQ(f.pixel(50, 240), pal(0));  // the trees end above the ground line
}

// The gauges: red up to exactly 20 % of the top speed, yellow up to exactly 40 %, blue above;
// the bar is that share of the width. The distance bar is dark blue.
TEST(Gauges, SpeedColoursChangeExactlyAtTwentyAndFortyPercent)
{
    struct Case {
        float speed;
        int color;
        int width;
    };
    const Case cases[] = {{0, -1, 0},      {4, 12, 16},  {8, 12, 32},  {8.01f, 14, 32}, {16, 14, 64},
                          {16.01f, 9, 64}, {40, 9, 160}, {55, 9, 160}, {-3, -1, 0}};
    for (const Case& c : cases) {
        QImage g(160, 17, QImage::Format_RGB32);
        g.fill(Qt::gray);
        Draw_Speed(g, c.speed, 40);
        EXPECT_EQ(countColor(g, g.rect(), pal(15)), (160 - c.width) * 17) << c.speed;
        if (c.width > 0) {
            EXPECT_EQ(g.pixel(0, 0), pal(c.color)) << c.speed;
            EXPECT_EQ(g.pixel(c.width - 1, 16), pal(c.color)) << c.speed;
        }
    }
}

TEST(Gauges, DistanceBarGrowsWithTheRun)
{
    struct Case {
        float run;
        float len;
        int width;
    };
    const Case cases[] = {{0, 4000, 0}, {1000, 4000, 40}, {4000, 4000, 160}, {4100, 4000, 160}, {10, 0, 0}};
    for (const Case& c : cases) {
        QImage g(160, 17, QImage::Format_RGB32);
        Draw_Kyori(g, c.run, c.len);
        EXPECT_EQ(countColor(g, g.rect(), pal(1)), c.width * 17) << c.run << "/" << c.len;
        EXPECT_EQ(countColor(g, g.rect(), pal(15)), (160 - c.width) * 17) << c.run << "/" << c.len;
    }
}

// The gauges say whether a pixel changed, so that the window repaints them only then: the same
// speed or distance again changes nothing, a new one does, at any size of gauge.
TEST(Gauges, ReportOnlyARealChange)
{
    for (const int zoom : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        QImage speed(160 * zoom, 17 * zoom, QImage::Format_RGB32);
        QImage kyori(160 * zoom, 17 * zoom, QImage::Format_RGB32);
        speed.fill(Qt::black);
        kyori.fill(Qt::black);
        EXPECT_TRUE(Draw_Speed(speed, 12, 40));
        EXPECT_FALSE(Draw_Speed(speed, 12, 40));
        EXPECT_TRUE(Draw_Speed(speed, 16, 40));
        EXPECT_FALSE(Draw_Speed(speed, 16, 40));
        EXPECT_TRUE(Draw_Kyori(kyori, 1000, 4000));
        EXPECT_FALSE(Draw_Kyori(kyori, 1000, 4000));
        EXPECT_TRUE(Draw_Kyori(kyori, 2000, 4000));
        EXPECT_EQ(countColor(kyori, kyori.rect(), pal(1)), 80 * zoom * 17 * zoom);
    }
}

// What the scene keeps between frames (background, boards, printed questions, fitted sizes)
// changes nothing: frame after frame of a moving race equals the frame drawn from scratch, also
// where a frame starts from the background put back only where the frame before it painted.
// Held as the window holds it (the shown frame shared while the next is drawn), frames take
// turns in two buffers; copied at once, every frame is drawn in the same one.
TEST(RaceScene, CachedFramesEqualFramesDrawnFromScratch)
{
    for (const bool held : {false, true})
        for (const double scale : {1.0, 2.0, 3.0})
            for (const char* mode : {" B", " G"}) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << (held ? ", shown frame held" : ""));
                Scene sc = crowdedCourse({{-20, "3+4"},
                                          {150, "12-5"},
                                          {470, "7×8"},
                                          {-400, "72÷9"},
                                          {-700, "1+1", 0},
                                          {-900, "ぴこ"},
                                          {-1200, "12+34+56+78"}});
                sc.s.session.Play_Mode = test::modeOf(mode);
                Scene plain = sc;
                RaceScene cached;
                RaceScene scratch;
                scratch.setCaching(false);
                cached.setScale(scale);
                scratch.setScale(scale);
                QImage shown;
                for (int step = 0; step < 12; ++step) {
                    for (Scene* x : {&sc, &plain}) {
                        const int shift = 23 + step * 7;
                        for (int32_t& k : x->r.Kyori_X)
                            k += shift;
                        for (size_t i = 1; i < x->r.Obstacle.size(); ++i)
                            x->r.Obstacle[i].X += shift;
                        for (int i = 1; i <= 3; ++i)
                            x->r.Cloud[static_cast<size_t>(i)].X += shift / 3;
                        x->r.Tree[1].X += shift;
                        x->r.Horse[2].Frame = static_cast<int16_t>(step % 5 == 2 ? 4 : 1 + step % 3);
                        x->r.Horse[3].X += step % 2 ? 9 : -5;
                        x->r.Timer2_Enabled = step < 2;
                        x->r.Race_State = step < 2 ? Countdown : Ready;
                        x->r.Count_Down = static_cast<int16_t>(3 - step);
                    }
                    const QImage& drawn = cached.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
                    const QImage a = held ? drawn : drawn.copy();
                    if (held)
                        shown = drawn;
                    const QImage b =
                        scratch.Draw_Race(plain.s.params, plain.s.questions, plain.s.session.Play_Mode, plain.r).copy();
                    ASSERT_EQ(a, b) << mode << " step " << step;
                }
            }
}

// A race state whose counts outrun its arrays draws what is there and nothing beyond.
TEST(RaceScene, CountsBeyondTheArraysAreIgnored)
{
    Scene sc;
    sc.setObstacles({{100, "1+1"}});
    sc.s.questions.QuesCnt = 50;
    sc.s.params.Race_Kyori = 20;  // only six posts exist
    sc.s.params.Horse_First = 0;
    sc.s.params.Horse_Last = 9;
    sc.r.Tree[1].Frame = 7;
    sc.r.Tree[1].X = 10;
    RaceScene scene;
    const QImage f = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
    EXPECT_EQ(f.size(), QSize(489, 321));
}

// A sheet whose figure shows outside its mask is not laid over the scene as prepared sprites:
// the OR and AND passes mix it with what lies below, as they always did.
TEST(RaceScene, SheetWithStrayFigurePixelsStillUsesThePasses)
{
    QImage sheet = spriteSheet();
    sheet.setPixel(0, 0, paletteColor(9).rgb());     // course 1, pose 1: blue outside its mask
    sheet.setPixel(1, 278, paletteColor(12).rgb());  // the obstacle: red outside its mask
    ASSERT_EQ(sheet.pixel(0, 128), paletteColor(0).rgb());
    Scene sc;
    sc.r.Horse[1] = {100, 100, 32, 32, 1};
    sc.setObstacles({{200, "3+4"}});
    RaceScene cached(sheet);
    RaceScene scratch(sheet);
    scratch.setCaching(false);
    Scene plain = sc;
    const QImage f = cached.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r).copy();
    EXPECT_EQ(f, scratch.Draw_Race(plain.s.params, plain.s.questions, plain.s.session.Play_Mode, plain.r));
    EXPECT_EQ(f.pixel(100, 100), qRgb(0, 0, 255) & paletteColor(11).rgb());  // blue AND sky
    EXPECT_EQ(f.pixel(201, 220), qRgb(255, 0, 0) & paletteColor(11).rgb());  // red AND sky
}

// The window keeps the frame it shows; the next frame is painted elsewhere and never into
// that copy, in both drawing paths.
TEST(RaceScene, AShownFrameStaysAsItWas)
{
    for (bool caching : {true, false}) {
        Scene sc;
        sc.r.Horse[1] = {100, 218, 32, 32, 1};
        RaceScene scene;
        scene.setCaching(caching);
        QImage shown = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
        const QImage before = shown.copy();
        for (int step = 1; step <= 3; ++step) {
            sc.r.Horse[1].X += 40;
            const QImage& next = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
            EXPECT_EQ(shown, before) << caching;
            EXPECT_NE(next, before) << caching;
            EXPECT_NE(next.constBits(), shown.constBits()) << caching;
        }
        shown = QImage();
        sc.r.Horse[1].X = 100;
        EXPECT_EQ(scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r), before) << caching;
    }
}

namespace {

// A scene with no text in it: clouds, trees, obstacles of the game modes and the four horses in
// their poses, one of them crashed.
Scene spritesOnly()
{
    Scene sc;
    sc.s.session.Play_Mode = PlayMode::Game;
    sc.setObstacles({{120, ""}, {-30, ""}, {460, ""}});
    sc.r.Cloud[1] = {-20, 0, 100, 38, 1};
    sc.r.Cloud[2] = {300, 50, 100, 38, 1};
    sc.r.Tree[1] = {48, 163, 32, 77, 1};
    sc.r.Tree[2] = {440, 160, 68, 80, 2};
    for (int n = 1; n <= 4; ++n)
        sc.r.Horse[static_cast<size_t>(n)] = {330 + 11 * n, kBaseY + kCoursePitch * (n - 1), 32, 32,
                                              static_cast<int16_t>(n)};
    return sc;
}

QImage drawAt(const Scene& sc, double scale, bool caching = true)
{
    RaceScene scene;
    scene.setCaching(caching);
    scene.setScale(scale);
    return scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r).copy();
}

// The bounding box of the pixels of `area` that differ from `plain`.
QRect inkBox(const QImage& img, const QImage& plain, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) != plain.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Whether every scale x scale block of the area is one colour (a picture enlarged from 1x).
bool allBlocks(const QImage& img, const QRect& area, int scale)
{
    for (int by = area.top(); by + scale <= area.bottom() + 1; by += scale)
        for (int bx = area.left(); bx + scale <= area.right() + 1; bx += scale)
            for (int y = by; y < by + scale; ++y)
                for (int x = bx; x < bx + scale; ++x)
                    if (img.pixel(x, y) != img.pixel(bx, by))
                        return false;
    return true;
}

// Colours of the area that are none of the given ones: the anti-aliased edges of a text.
int blendedPixels(const QImage& img, const QRect& area, std::initializer_list<QRgb> pure)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += std::find(pure.begin(), pure.end(), img.pixel(x, y)) == pure.end();
    return n;
}

}  // namespace

// At a whole zoom the sky, the lines, the clouds, trees, obstacles and horses are the 1x picture
// with each pixel a block of zoom x zoom device pixels: sharp, not smoothed, nothing moved.
TEST(RaceScene, ZoomedSpritesAreWholeBlocksOfTheOneXPicture)
{
    const Scene sc = spritesOnly();
    const QImage one = drawAt(sc, 1);
    for (const int scale : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        for (const bool caching : {true, false}) {
            const QImage big = drawAt(sc, scale, caching);
            ASSERT_EQ(big.size(), QSize(489 * scale, 321 * scale));
            int wrong = 0;
            for (int y = 0; y < big.height(); ++y)
                for (int x = 0; x < big.width(); ++x)
                    wrong += big.pixel(x, y) != one.pixel(x / scale, y / scale);
            EXPECT_EQ(wrong, 0) << "caching " << caching;
        }
    }
}

// Texts are printed at the device's resolution, not enlarged from 1x: a post label and a sum
// have anti-aliased edges and blocks of more than one colour, and take the same room relative to
// their box as at 1x (the same point size, the same place).
TEST(RaceScene, ZoomedTextsAreSharpAndKeepTheirSize)
{
    Scene sc;
    sc.setKyori(5);
    sc.r.Kyori_X[1] = 200;
    sc.setObstacles({{300, "12+34"}});
    Scene blank = sc;
    blank.s.session.Play_Mode = PlayMode::Game;  // the obstacle without its sum
    struct Text {
        const char* what;
        QRect box;  // scene pixels
    };
    const Text texts[] = {{"post label", QRect(201, 201, 48, 18)}, {"sum", QRect(300, 300, 49, 20)}};
    const QImage one = drawAt(sc, 1);
    const QImage oneBlank = drawAt(blank, 1);
    for (const int scale : {2, 3}) {
        const QImage big = drawAt(sc, scale);
        const QImage bigBlank = drawAt(blank, scale);
        for (const Text& t : texts) {
            SCOPED_TRACE(testing::Message() << t.what << " at scale " << scale);
            const QRect area(t.box.topLeft() * scale, t.box.size() * scale);
            const QRect inkOne = t.what[0] == 'p' ? inkBox(one, emptyFrame(), t.box) : inkBox(one, oneBlank, t.box);
            QImage bigEmpty = drawAt(Scene(), scale);
            const QRect inkBig = t.what[0] == 'p' ? inkBox(big, bigEmpty, area) : inkBox(big, bigBlank, area);
            ASSERT_FALSE(inkOne.isEmpty());
            ASSERT_FALSE(inkBig.isEmpty());
            // the same extent relative to the box, to within a pixel of 1x
            EXPECT_NEAR(inkBig.left(), inkOne.left() * scale, scale + 1);
            EXPECT_NEAR(inkBig.right() + 1, (inkOne.right() + 1) * scale, scale + 1);
            EXPECT_NEAR(inkBig.top(), inkOne.top() * scale, scale + 1);
            EXPECT_NEAR(inkBig.bottom() + 1, (inkOne.bottom() + 1) * scale, scale + 1);
            EXPECT_FALSE(allBlocks(big, inkBig, scale));
            EXPECT_GT(blendedPixels(big, inkBig, {pal(0), pal(15), pal(12), pal(7), pal(8)}), 4 * scale);
        }
    }
}

// The countdown digit is printed at full resolution too, the same size relative to the picture.
TEST(RaceScene, ZoomedCountdownDigitKeepsItsSize)
{
    Scene sc;
    sc.r.Timer2_Enabled = true;
    sc.r.Race_State = Countdown;
    sc.r.Count_Down = 3;
    const QImage one = drawAt(sc, 1);
    const QRect inkOne = inkBox(one, emptyFrame(), one.rect());
    for (const int scale : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const QImage big = drawAt(sc, scale);
        const QRect inkBig = inkBox(big, drawAt(Scene(), scale), big.rect());
        EXPECT_NEAR(inkBig.width(), inkOne.width() * scale, 2 * scale);
        EXPECT_NEAR(inkBig.height(), inkOne.height() * scale, 2 * scale);
        EXPECT_NEAR(inkBig.center().x(), inkOne.center().x() * scale, 2 * scale);
        EXPECT_FALSE(allBlocks(big, inkBig, scale));
    }
}

// After a miss with the answer aid on, the missed obstacle's board shows the sum with its answer
// in red instead of the sum in black; the other boards stay as they are, and the game modes,
// which have no sums, show none.
TEST(RaceScene, AnswerBoardInRedAfterAMiss)
{
    struct Case {
        const char* mode;
        int32_t shown;
        bool red;
    };
    const Case cases[] = {{"WB", 1, true}, {" B", 1, true}, {"WB", 0, false}, {"WB", 2, false}, {" G", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " answer of " + std::to_string(c.shown));
        Scene sc;
        sc.s.session.Play_Mode = test::modeOf(c.mode);
        sc.setObstacles({{150, "7+1"}, {300, "5-3", 0}});
        sc.s.questions.Ques[1].Ans = 8;
        Scene plain = sc;
        sc.r.Answer_Shown = c.shown;
        RaceScene scene;
        const QImage f = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r).copy();
        RaceScene plainScene;
        const QImage without =
            plainScene.Draw_Race(plain.s.params, plain.s.questions, plain.s.session.Play_Mode, plain.r).copy();
        const QRect board(150, 300, 49, 20);
        if (c.red) {
            EXPECT_GT(countColor(f, board, pal(12)), 20);
            EXPECT_LT(countColor(f, board, pal(0)), countColor(without, board, pal(0)));  // no black sum under it
            EXPECT_EQ(f.copy(0, 0, 489, 299), without.copy(0, 0, 489, 299));              // only the board
        } else {
            EXPECT_EQ(f, without);
        }
    }
}

// The first hint's sign shows over the turf while the race runs and the hint is up, blinking
// with the race clock; not during the countdown, not once the child has pressed ←.
TEST(RaceScene, FirstHintBlinksWhileTheRaceRuns)
{
    struct Case {
        bool hint;
        bool running;
        int32_t ms;
        bool shown;
    };
    const Case cases[] = {{true, true, 0, true},    {true, true, 349, true}, {true, true, 350, false},
                          {true, true, 499, false}, {true, true, 500, true}, {true, true, 930, false},
                          {true, false, 0, false},  {false, true, 0, false}, {false, false, 0, false}};
    const QImage empty = emptyFrame();
    const QRect sign(kHintX, kHintY, kHintW, kHintH);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hint) + std::to_string(c.running) + " at " + std::to_string(c.ms));
        Scene sc;
        sc.r.First_Hint = c.hint;
        sc.r.Timer1_Enabled = c.running;
        sc.r.Time_MS = c.ms;
        RaceScene scene;
        const QImage f = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
        if (c.shown) {
            EXPECT_GT(countColor(f, sign, pal(12)), 300);                         // the red words
            EXPECT_GT(countColor(f, sign, pal(15)), 5000);                        // on a white sign
            EXPECT_EQ(f.copy(0, 0, 489, kHintY), empty.copy(0, 0, 489, kHintY));  // over the turf only
        } else {
            EXPECT_EQ(f, empty);
        }
    }
}

// A frame starts from the background put back where its buffer's last frame painted: the aids'
// sign and the red answer, printed straight on the picture, are gone from the frames after them,
// whichever buffer those are drawn in.
TEST(RaceScene, AidsLeaveNothingBehindInTheNextFrames)
{
    struct Step {
        bool hint;
        int32_t ms;
        int32_t answer;
    };
    const Step steps[] = {{true, 0, 0}, {true, 350, 0}, {true, 500, 1}, {false, 0, 1}, {false, 0, 0}, {false, 0, 0}};
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "shown frame held" : "frame copied");
        Scene sc;
        sc.s.session.Play_Mode = PlayMode::Review;
        sc.setObstacles({{150, "7+1"}, {300, "5-3", 0}});
        sc.s.questions.Ques[1].Ans = 8;
        sc.r.Timer1_Enabled = true;
        RaceScene scene;
        QImage shown;
        int n = 0;
        for (const Step& step : steps) {
            sc.r.First_Hint = step.hint;
            sc.r.Time_MS = step.ms;
            sc.r.Answer_Shown = step.answer;
            sc.r.Obstacle[1].X -= 3;
            const QImage& drawn = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
            const QImage f = held ? drawn : drawn.copy();
            if (held)
                shown = drawn;
            RaceScene fresh;
            EXPECT_EQ(f, fresh.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r)) << "step " << n;
            ++n;
        }
    }
}

// At a fractional scale (full screen) the rectangles put back are rounded outwards: a frame drawn
// over earlier ones in either buffer equals the same frame drawn in a new scene.
TEST(RaceScene, FramesOverEarlierOnesEqualNewFramesAtAFractionalScale)
{
    for (const bool held : {false, true})
        for (const double scale : {1.37, 2.5}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << (held ? ", shown frame held" : ""));
            Scene sc = crowdedCourse({{-20, "3+4"}, {150, "12-5"}, {470, "7×8"}, {-400, "72÷9"}});
            RaceScene scene;
            scene.setScale(scale);
            QImage shown;
            for (int step = 0; step < 8; ++step) {
                for (int32_t& k : sc.r.Kyori_X)
                    k += 37;
                for (size_t i = 1; i < sc.r.Obstacle.size(); ++i)
                    sc.r.Obstacle[i].X += 37;
                sc.r.Cloud[1].X += 13;
                sc.r.Tree[1].X += 37;
                sc.r.Horse[3].X += step % 2 ? 9 : -5;
                const QImage& drawn = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
                const QImage f = held ? drawn : drawn.copy();
                if (held)
                    shown = drawn;
                RaceScene fresh;
                fresh.setScale(scale);
                ASSERT_EQ(f, fresh.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r))
                    << "step " << step;
            }
        }
}

// A window copies to the screen only the rectangles a frame says changed: outside them each
// frame must equal the one before, at 1x, at a zoom and at a fractional full-screen scale, with
// posts, sums, clouds, trees and horses moving and the countdown digit coming and going.
TEST(RaceScene, FramesChangeOnlyInsideTheRectanglesTheyReport)
{
    for (const double scale : {1.0, 2.0, 1.37})
        for (const char* mode : {" B", " G"}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << mode);
            Scene sc = crowdedCourse({{-20, "3+4"}, {150, "12-5"}, {470, "7×8"}, {-400, "72÷9"}, {-700, "1+1", 0}});
            sc.s.session.Play_Mode = test::modeOf(mode);
            RaceScene scene;
            scene.setScale(scale);
            QImage before;
            int known = 0;
            for (int step = 0; step < 14; ++step) {
                const int shift = 23 + step * 7;
                for (int32_t& k : sc.r.Kyori_X)
                    k += shift;
                for (size_t i = 1; i < sc.r.Obstacle.size(); ++i)
                    sc.r.Obstacle[i].X += shift;
                sc.r.Cloud[1].X += shift / 3;
                sc.r.Tree[1].X += shift;
                sc.r.Horse[2].Frame = static_cast<int16_t>(step % 5 == 2 ? 4 : 1 + step % 3);
                sc.r.Horse[3].X += step % 2 ? 9 : -5;
                sc.r.Timer2_Enabled = step < 2 || step == 6;
                sc.r.Race_State = sc.r.Timer2_Enabled ? Countdown : Ready;
                sc.r.Count_Down = 3;
                const QImage& drawn = scene.Draw_Race(sc.s.params, sc.s.questions, sc.s.session.Play_Mode, sc.r);
                const QImage shown = drawn;  // held, as the window holds the frame it shows
                if (!scene.changedWhole()) {
                    ++known;
                    QImage outside = shown.copy();
                    QImage outsideBefore = before.copy();
                    QPainter a(&outside);
                    QPainter b(&outsideBefore);
                    for (const QRect& r : scene.changedRects()) {
                        a.fillRect(r, Qt::magenta);
                        b.fillRect(r, Qt::magenta);
                    }
                    a.end();
                    b.end();
                    ASSERT_EQ(outside, outsideBefore) << "step " << step;
                }
                before = shown.copy();
            }
            // The countdown and the frame after it are whole; at a whole scale every other frame
            // knows its changes (at a fractional one some sums are printed straight on the picture).
            if (scale == std::floor(scale))
                EXPECT_EQ(known, 14 - 5);
            else
                EXPECT_GT(known, 0);
        }
}
