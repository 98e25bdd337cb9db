// The results window's views as data: which view opens, shared ranks and My_Juni, the
// records rows by mode, the high-score table, and the review counters.
#include "tests/support/modes.h"
#include "common/race_outcome.h"
#include "records/result_view.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace pako {
namespace {

// Collects the text of column c from each row, top to bottom, so a whole column can be checked
// against one expected list.
QStringList column(const ResultView& v, size_t c)
{
    QStringList out;
    for (const auto& row : v.rows)
        out << row[c].text;
    return out;
}

// Collects the texts of row r, left to right, so a whole row can be compared at once.
QStringList rowTexts(const ResultView& v, size_t r)
{
    QStringList out;
    for (const auto& cell : v.rows[r])
        out << cell.text;
    return out;
}

TEST(ResultViewChoice, KindAndModeChooseTheView)
{
    constexpr ResultKind R = ResultKind::RaceResult;
    constexpr ResultKind K = ResultKind::Records;
    struct Case {
        ResultKind kind;
        const char* mode;
        ResultViewKind view;
    };
    // Each case pairs a result kind and a mode string with the view expected. A race result in
    // either high-score mode ("HB", "HG") must choose no view at all. In the other modes both
    // kinds have a view of their own.
    const Case cases[] = {
        {R, "WB", ResultViewKind::WB_Result},   {R, " B", ResultViewKind::Race_Result},
        {R, " G", ResultViewKind::Race_Result}, {K, "HB", ResultViewKind::High},
        {K, "HG", ResultViewKind::High},        {K, "WB", ResultViewKind::WB_Seiseki},
        {K, " B", ResultViewKind::Seiseki},     {K, " G", ResultViewKind::Seiseki},
        {R, "HB", ResultViewKind::None},        {R, "HG", ResultViewKind::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseResultView(c.kind, test::modeOf(c.mode)), c.view)
            << (c.kind == R ? "race result" : "records") << "/" << c.mode;
    }
}

// Finishing times arrive in finishing order; equal times share the rank of the first of them,
// and the player's place is the shared rank, whichever of the tied horses is the player's.
TEST(RaceResultView, EqualTimesShareARankAndGiveMyJuni)
{
    struct Case {
        std::array<const char*, 4> times;
        std::array<int16_t, 4> courses;
        int16_t ownCourse;
        QStringList ranks;
        int16_t myJuni;
    };
    // Third case traced: the first finisher ran 41:20 and the next three all ran 45:02, so they
    // all take rank 2. Own course 1 finished fourth (courses 2, 4, 3, 1), so My_Juni is 2 and not
    // 4. Fifth case: course 4 is the second of the 45:02 pair, so it takes rank 3.
    const Case cases[] = {
        {{"00:41:20", "00:41:20", "00:45:02", "00:47:10"}, {3, 1, 2, 4}, 1, {"1", "1", "3", "4"}, 1},
        {{"00:41:20", "00:41:21", "00:45:02", "00:47:10"}, {3, 1, 2, 4}, 1, {"1", "2", "3", "4"}, 2},
        {{"00:41:20", "00:45:02", "00:45:02", "00:45:02"}, {2, 4, 3, 1}, 1, {"1", "2", "2", "2"}, 2},
        {{"00:50:00", "00:50:00", "00:50:00", "00:50:00"}, {1, 2, 3, 4}, 4, {"1", "1", "1", "1"}, 1},
        {{"00:41:20", "00:42:00", "00:45:02", "00:45:02"}, {1, 2, 3, 4}, 4, {"1", "2", "3", "3"}, 3},
    };
    for (const Case& c : cases) {
        AppState s;
        s.player.Own_Course = c.ownCourse;
        // Goal_Time and Goal_Course are filled from slot 1; slot 0 keeps its default.
        for (int i = 1; i <= 4; ++i) {
            s.outcome.Goal_Time[i] = QString::fromLatin1(c.times[i - 1]);
            s.outcome.Goal_Course[i] = c.courses[i - 1];
        }
        const ResultView v = Race_ResultView(s.outcome, s.params);
        EXPECT_EQ(column(v, 0), c.ranks) << c.times[0] << " " << c.times[1];
        EXPECT_EQ(My_Juni(s.outcome, s.player.Own_Course), c.myJuni) << c.times[0] << " " << c.times[1];
    }
}

TEST(RaceResultView, RowsShowCourseSwatchNameAndTime)
{
    AppState s;
    s.session.Play_Mode = PlayMode::Study;
    // Names are found by course number: the row for goal course 2 shows Horse_NM[2], "うま1". Slot 0
    // is never shown.
    s.params.Horse_NM = {QString(), QStringLiteral("たろう"), QStringLiteral("うま1"), QStringLiteral("<b>うま2</b>"),
                         QStringLiteral("うま3")};
    // courses[0] is only padding; the loop reads slots 1 to 4.
    const std::array<int16_t, 5> courses{0, 2, 1, 4, 3};
    for (int i = 1; i <= 4; ++i) {
        s.outcome.Goal_Course[i] = courses[i];
        // Gives 00:41:00 to 00:44:00, all different, so the ranks run 1 to 4 with no ties.
        s.outcome.Goal_Time[i] = QStringLiteral("00:4%1:00").arg(i);
    }
    const ResultView v = buildResultView(ResultKind::RaceResult, s);
    ASSERT_EQ(v.kind, ResultViewKind::Race_Result);
    EXPECT_EQ(v.caption, QStringLiteral("ピコリン！---【レースけっか】"));
    EXPECT_EQ(v.heading, QStringLiteral("レースけっか"));
    ASSERT_EQ(v.columns.size(), 5u);
    ASSERT_EQ(v.rows.size(), 4u);
    const QStringList headings{"じゅんい", "コース", "いろ", "なまえ", "タイム"};
    // The widths add up to 800+800+500+2000+1100 = 5200, the grid width checked below. The window
    // is 45 twips wider than the grid.
    const std::array<int, 5> widths{800, 800, 500, 2000, 1100};
    for (size_t c = 0; c < 5; ++c) {
        EXPECT_EQ(v.columns[c].heading, headings[int(c)]);
        EXPECT_EQ(v.columns[c].widthTwips, widths[c]);
        EXPECT_EQ(v.columns[c].align, c == 3 ? kAlignLeft : kAlignCentre);
    }
    EXPECT_EQ(rowTexts(v, 0), (QStringList{"1", "2ｺｰｽ", "", "うま1", "00:41:00"}));
    EXPECT_EQ(rowTexts(v, 2), (QStringList{"3", "4ｺｰｽ", "", "うま3", "00:43:00"}));
    EXPECT_EQ(v.rows[3][3].text, QStringLiteral("<b>うま2</b>"));  // names stay plain text
    // swatches in the course colours: 1 red (12), 2 magenta (13), 3 black (0), 4 blue (9)
    EXPECT_EQ(v.rows[0][2].swatchColor, 13);
    EXPECT_EQ(v.rows[1][2].swatchColor, 12);
    EXPECT_EQ(v.rows[2][2].swatchColor, 9);
    EXPECT_EQ(v.rows[3][2].swatchColor, 0);
    // A swatchColor of -1 marks a cell without a swatch; only column 2 carries one.
    for (size_t c : {0u, 1u, 3u, 4u})
        EXPECT_EQ(v.rows[0][c].swatchColor, -1);
    EXPECT_EQ(v.gridWidthTwips, 5200);
    EXPECT_EQ(v.windowWidthTwips, 5245);
}

// Rows 1..4 of the records are study mode, 5..8 game mode. A distance never run shows only
// its name and 0: its initial best time 59:59:99 must never appear.
TEST(SeisekiView, RowsByModeWithEmptyCellsForUnrunDistances)
{
    AppState s;
    // Times are hundredths of a second: 4512 is shown as 00:45:12, and 25000 (250 s) as 04:10:00.
    // Slot 0 of the last array is not shown; slots 1 to 4 fill the last four columns.
    s.player.Seiseki[2] = SeisekiRec{3, 4512, 4120, 5001, {0, 1, 2, 0, 0}};      // study 1000 m
    // Slots 5 to 8 are game mode, so Seiseki[5] is the first game row, 500 m.
    s.player.Seiseki[5] = SeisekiRec{1, 6000, 6000, 6000, {0, 0, 0, 0, 1}};      // game 500 m
    s.player.Seiseki[8] = SeisekiRec{12, 20000, 18000, 25000, {0, 3, 4, 5, 0}};  // game 2000 m

    s.session.Play_Mode = PlayMode::Study;
    ResultView study = buildResultView(ResultKind::Records, s);
    ASSERT_EQ(study.kind, ResultViewKind::Seiseki);
    EXPECT_EQ(study.caption, QStringLiteral("ピコリン！---【こじんせいせき】"));
    EXPECT_EQ(study.heading, QStringLiteral("こじんせいせき【がくしゅうモード】"));
    ASSERT_EQ(study.rows.size(), 4u);
    // A count of 0 leaves every other cell empty, whatever the stored times hold.
    EXPECT_EQ(rowTexts(study, 0), (QStringList{"500m", "0", "", "", "", "", "", "", ""}));
    EXPECT_EQ(rowTexts(study, 1), (QStringList{"1000m", "3", "00:45:12", "00:41:20", "00:50:01", "1", "2", "0", "0"}));
    EXPECT_EQ(rowTexts(study, 3), (QStringList{"2000m", "0", "", "", "", "", "", "", ""}));

    s.session.Play_Mode = PlayMode::Game;
    ResultView game = buildResultView(ResultKind::Records, s);
    EXPECT_EQ(game.heading, QStringLiteral("こじんせいせき【ゲームモード】"));
    EXPECT_EQ(rowTexts(game, 0), (QStringList{"500m", "1", "01:00:00", "01:00:00", "01:00:00", "0", "0", "0", "1"}));
    EXPECT_EQ(rowTexts(game, 1), (QStringList{"1000m", "0", "", "", "", "", "", "", ""}));
    EXPECT_EQ(rowTexts(game, 3), (QStringList{"2000m", "12", "03:20:00", "03:00:00", "04:10:00", "3", "4", "5", "0"}));
    // 7280 plus the same 45-twip margin as the race view gives the 7325 window.
    EXPECT_EQ(game.gridWidthTwips, 7280);
    EXPECT_EQ(game.windowWidthTwips, 7325);
    for (const ResultColumn& c : game.columns)
        EXPECT_EQ(c.align, kAlignCentre);
}

TEST(HighView, TiedRanksAndEmptySlots)
{
    AppState s;
    s.session.Play_Mode = PlayMode::StudyHigh;
    // Scores are hundredths of a second too: 8345 becomes 01:23:45, and 9000 becomes 01:30:00.
    s.high.High[1] = HighRec{QStringLiteral("はなこ"), QDateTime(QDate(2024, 3, 5), QTime(9, 30)), 8345};
    s.high.High[2] = HighRec{QStringLiteral("たろう"), QDateTime(QDate(2024, 12, 31), QTime(23, 59)), 8345};
    s.high.High[3] = HighRec{QStringLiteral("じろう"), QDateTime(QDate(2025, 1, 2), QTime(0, 0)), 9000};
    const ResultView v = buildResultView(ResultKind::Records, s);
    ASSERT_EQ(v.kind, ResultViewKind::High);
    EXPECT_EQ(v.caption, QStringLiteral("ピコリン！---ハイ・スコア【がくしゅうモード】"));
    EXPECT_EQ(v.heading, QStringLiteral("ハイ・スコア【がくしゅうモード】"));
    ASSERT_EQ(v.rows.size(), 10u);
    // Equal scores share rank 1, so the next score takes rank 3, as in the race view. Only the
    // date part of the stored time is shown, as yyyy/MM/dd.
    EXPECT_EQ(rowTexts(v, 0), (QStringList{"1", "はなこ", "01:23:45", "2024/03/05"}));
    EXPECT_EQ(rowTexts(v, 1), (QStringList{"1", "たろう", "01:23:45", "2024/12/31"}));
    EXPECT_EQ(rowTexts(v, 2), (QStringList{"3", "じろう", "01:30:00", "2025/01/02"}));
    // Unused slots still get a numbered row with a line of asterisks and no time or date. That
    // keeps the table at ten rows.
    for (size_t i = 3; i < 10; ++i)
        EXPECT_EQ(rowTexts(v, i), (QStringList{QString::number(i + 1), "**********", "", ""}));
    // Unlike the other views, the window is sized apart from the grid rather than by a fixed
    // margin.
    EXPECT_EQ(v.windowWidthTwips, 6500);
    EXPECT_EQ(v.windowHeightTwips, 4500);
    EXPECT_EQ(v.gridWidthTwips, 4850);
    EXPECT_EQ(v.gridHeightTwips, 2500);

    s.session.Play_Mode = PlayMode::GameHigh;
    const ResultView g = buildResultView(ResultKind::Records, s);
    EXPECT_EQ(g.caption, QStringLiteral("ピコリン！---ハイ・スコア【ゲームモード】"));
    EXPECT_EQ(g.heading, QStringLiteral("ハイ・スコア【ゲームモード】"));
}

TEST(ReviewViews, CountersOfTheRaceAndOfTheList)
{
    AppState s;
    s.session.Play_Mode = PlayMode::Review;
    s.outcome.Right_Su = 4;
    s.outcome.Wrong_Su = 2;
    s.review.WrongCnt = 6;

    const ResultView race = buildResultView(ResultKind::RaceResult, s);
    ASSERT_EQ(race.kind, ResultViewKind::WB_Result);
    EXPECT_FALSE(race.showGrid);
    EXPECT_EQ(race.caption, QStringLiteral("ピコリン！---【レースけっか】"));
    EXPECT_EQ(race.heading, QStringLiteral("レースけっか【ふくしゅうモード】"));
    // suText starts at index 1. Counter 1 shows WrongCnt (6) and counter 2 shows Right_Su (4).
    EXPECT_EQ((QStringList{race.suText[1], race.suText[2], race.suText[3], race.suText[4]}),
              (QStringList{"6", "4", "2", "2"}));
    // Slot 0 stays hidden; the race view shows all four counters.
    EXPECT_EQ(race.suVisible, (std::array<bool, 5>{false, true, true, true, true}));

    const ResultView list = buildResultView(ResultKind::Records, s);
    ASSERT_EQ(list.kind, ResultViewKind::WB_Seiseki);
    EXPECT_EQ(list.caption, QStringLiteral("ピコリン！---【こじんせいせき】"));
    EXPECT_EQ(list.heading, QStringLiteral("こじんせいせき【ふくしゅうモード】"));
    // Counter 4 means different things in the two views. In the list view it shows WrongCnt (6);
    // in the race view above it showed 2.
    EXPECT_EQ(list.suText[4], QStringLiteral("6"));
    // Only the fourth counter is visible in the list view, under the caption checked next.
    EXPECT_EQ(list.suVisible, (std::array<bool, 5>{false, false, false, false, true}));
    EXPECT_EQ(suCaption(4), QStringLiteral("のこりのふくしゅうもんだいすう"));
}

}  // namespace
}  // namespace pako
