/*
 * Builds the results window's content as plain data from the app state. buildResultView asks
 * chooseResultView which view fits the result kind and the session's mode, then calls the matching
 * builder. Each builder fills a ResultView with captions, grid columns, text rows and review
 * counters for the window to lay out. A pair with no view, such as a race result in a high-score
 * mode, gives an empty view of kind None.
 */
#include "records/result_view.h"

#include "common/look.h"
#include "common/race_outcome.h"
#include "common/time_text.h"

namespace pako {

// A race result exists only for review, study and game modes; in a high-score mode it falls
// through to None. The records exist in every mode but these four checks leave none out.
ResultViewKind chooseResultView(ResultKind resultKind, PlayMode playMode)
{
    const bool highMode = playMode == PlayMode::StudyHigh || playMode == PlayMode::GameHigh;
    const bool plainMode = playMode == PlayMode::Study || playMode == PlayMode::Game;
    if (resultKind == ResultKind::RaceResult) {
        if (playMode == PlayMode::Review)
            return ResultViewKind::WB_Result;
        if (plainMode)
            return ResultViewKind::Race_Result;
    } else {
        if (playMode == PlayMode::Review)
            return ResultViewKind::WB_Seiseki;
        if (highMode)
            return ResultViewKind::High;
        if (plainMode)
            return ResultViewKind::Seiseki;
    }
    return ResultViewKind::None;
}

QString suCaption(int i)
{
    switch (i) {
    case 1: return QStringLiteral("こんかいのもんだいすう");
    case 2: return QStringLiteral("こんかいのせいかいすう");
    case 3: return QStringLiteral("こんかいのまちがいすう");
    case 4: return QStringLiteral("のこりのふくしゅうもんだいすう");
    default: return QString();
    }
}

// Pairs headings and widths by position, so `widths` needs at least as many entries as `headings`.
// Every column starts centred; a caller changes one column's alignment afterwards.
static std::vector<ResultColumn> columnsOf(std::initializer_list<const char16_t*> headings,
                                           std::initializer_list<int> widths)
{
    std::vector<ResultColumn> cols;
    auto w = widths.begin();
    for (const char16_t* h : headings)
        cols.push_back(ResultColumn{QString::fromUtf16(h), *w++, kAlignCentre});
    return cols;
}

ResultView WB_ResultView(const RaceOutcome& outcome, const ReviewList& review)
{
    ResultView v;
    v.kind = ResultViewKind::WB_Result;
    v.caption = windowCaption(QStringLiteral("レースけっか"));
    v.heading = QStringLiteral("レースけっか【ふくしゅうモード】");
    // The last counter is taken before the review list is rebuilt: the list as it was,
    // less the questions answered right this race.
    v.suText[1] = QString::number(static_cast<int64_t>(outcome.Wrong_Su) + outcome.Right_Su);
    v.suText[2] = QString::number(outcome.Right_Su);
    v.suText[3] = QString::number(outcome.Wrong_Su);
    // Example: a review list of 5 with 3 answered right this race shows 2 remaining.
    v.suText[4] = QString::number(static_cast<int64_t>(review.WrongCnt) - outcome.Right_Su);
    // Slot 0 is never used; counters 1..4 are shown.
    v.suVisible = {false, true, true, true, true};
    return v;
}

ResultView WB_SeisekiView(const ReviewList& review)
{
    ResultView v;
    v.kind = ResultViewKind::WB_Seiseki;
    v.caption = windowCaption(QStringLiteral("こじんせいせき"));
    v.heading = QStringLiteral("こじんせいせき【ふくしゅうモード】");
    v.suText[4] = QString::number(review.WrongCnt);
    // Only the remaining-review counter shows here; the others keep their hidden "0".
    v.suVisible = {false, false, false, false, true};
    return v;
}

ResultView Race_ResultView(const RaceOutcome& outcome, const RaceParams& params)
{
    ResultView v;
    v.kind = ResultViewKind::Race_Result;
    v.caption = windowCaption(QStringLiteral("レースけっか"));
    v.heading = QStringLiteral("レースけっか");
    v.showGrid = true;
    v.columns = columnsOf({u"じゅんい", u"コース", u"いろ", u"なまえ", u"タイム"}, {800, 800, 500, 2000, 1100});
    v.columns[3].align = kAlignLeft;
    v.gridWidthTwips = 5200;
    v.gridHeightTwips = 1150;
    v.windowWidthTwips = 5245;

    // Indexed 1..4 by finishing order, like Goal_Course and Goal_Time, so places[i] is the place
    // printed for the i-th finisher.
    const std::array<int16_t, 5> places = sharedPlaces(outcome);
    for (int i = 1; i <= 4; ++i) {
        const int course = outcome.Goal_Course[i];
        // A course outside 1..4 still prints its number, but gets no swatch and no horse name, so
        // Horse_NM is only indexed with 1..4.
        const bool known = course >= 1 && course <= 4;
        std::vector<ResultCell> row(5);
        row[0].text = QString::number(places[i]);
        row[1].text = QString::number(course) + QStringLiteral("ｺｰｽ");
        row[2].swatchColor = known ? courseColorNumber(course) : -1;
        row[3].text = known ? params.Horse_NM[course] : QString();
        row[4].text = outcome.Goal_Time[i];
        v.rows.push_back(std::move(row));
    }
    return v;
}

ResultView SeisekiView(const PlayerData& player, PlayMode mode)
{
    ResultView v;
    v.kind = ResultViewKind::Seiseki;
    v.caption = windowCaption(QStringLiteral("こじんせいせき"));
    const bool study = mode == PlayMode::Study;
    v.heading =
        study ? QStringLiteral("こじんせいせき【がくしゅうモード】") : QStringLiteral("こじんせいせき【ゲームモード】");
    v.showGrid = true;
    v.columns = columnsOf(
        {u"きょり", u"かいすう", u"へいきんタイム", u"ﾍﾞｽﾄ･ﾀｲﾑ", u"ﾜｰｽﾄ･ﾀｲﾑ", u"１い", u"２い", u"３い", u"４い"},
        {800, 900, 1400, 1000, 1000, 500, 500, 500, 500});
    v.gridWidthTwips = 7280;
    v.gridHeightTwips = 1150;
    v.windowWidthTwips = 7325;

    for (int d = 1; d <= 4; ++d) {
        // Study mode shows record rows 1..4 and game mode rows 5..8. Example: d = 2 is 1000 m, row
        // 2 in study mode or row 6 in game mode.
        const SeisekiRec& r = player.Seiseki[study ? d : d + 4];
        std::vector<ResultCell> row(9);
        row[0].text = QString::number(d * 500) + u'm';
        row[1].text = QString::number(r.Kaisu);
        // A distance never run keeps its initial times (best 59:59:99), which mean nothing.
        if (r.Kaisu != 0) {
            row[2].text = Time_Str(r.Heikin_Time);
            row[3].text = Time_Str(r.Best_Time);
            row[4].text = Time_Str(r.Worst_Time);
            for (int p = 1; p <= 4; ++p)
                row[4 + p].text = QString::number(r.Juni_Su[p]);
        }
        v.rows.push_back(std::move(row));
    }
    return v;
}

ResultView HighView(const HighTable& table, PlayMode mode)
{
    ResultView v;
    v.kind = ResultViewKind::High;
    const bool study = mode == PlayMode::StudyHigh;
    // Unlike the other views, the caption is the product title plus the mode, not windowCaption.
    v.caption = kProductTitle
        + (study ? QStringLiteral("---ハイ・スコア【がくしゅうモード】")
                 : QStringLiteral("---ハイ・スコア【ゲームモード】"));
    v.heading =
        study ? QStringLiteral("ハイ・スコア【がくしゅうモード】") : QStringLiteral("ハイ・スコア【ゲームモード】");
    v.showGrid = true;
    v.columns = columnsOf({u"じゅんい", u"なまえ", u"タイム", u"ひづけ"}, {800, 2000, 1000, 1000});
    v.gridWidthTwips = 4850;
    v.gridHeightTwips = 2500;
    v.windowWidthTwips = 6500;
    v.windowHeightTwips = 4500;

    // Equal times share a rank. Example: times 10.00, 10.00, 11.00 in slots 1..3 give ranks 1, 1,
    // 3.
    int rank = 0;
    for (int i = 1; i <= 10; ++i) {
        const HighRec& h = table.High[i];
        const bool empty = h.High_Time == kNoTime;
        std::vector<ResultCell> row(4);
        // An empty slot (time kNoTime) shows its slot number and its stored name only, and leaves
        // `rank` unchanged.
        if (empty) {
            row[0].text = QString::number(i);
        } else {
            // A time that differs from the previous slot's, including one after an empty slot,
            // takes its own slot number as rank.
            if (i == 1 || h.High_Time != table.High[i - 1].High_Time)
                rank = i;
            row[0].text = QString::number(rank);
            row[2].text = Time_Str(h.High_Time);
            row[3].text = h.High_YMD.toString(QStringLiteral("yyyy/MM/dd"));
        }
        row[1].text = h.High_NM;
        v.rows.push_back(std::move(row));
    }
    return v;
}

ResultView buildResultView(ResultKind kind, const AppState& s)
{
    const PlayMode mode = s.session.Play_Mode;
    switch (chooseResultView(kind, mode)) {
    case ResultViewKind::WB_Result: return WB_ResultView(s.outcome, s.review);
    case ResultViewKind::WB_Seiseki: return WB_SeisekiView(s.review);
    case ResultViewKind::Race_Result: return Race_ResultView(s.outcome, s.params);
    case ResultViewKind::Seiseki: return SeisekiView(s.player, mode);
    case ResultViewKind::High: return HighView(s.high, mode);
    case ResultViewKind::None: break;
    }
    // Reached for None: a default view with no grid, no rows and no counters shown.
    return ResultView{};
}

}  // namespace pako
