// A race played through the engine (the autopilot child at the keys) writes exactly its
// answers: one per sum, in the order of the obstacles, with the sum, its kind, the answers
// typed, right or wrong as the race counted it, the time taken and the crash; the race's own
// columns as the race window and the records see them. An abandoned race keeps the sums met.
#include "common/race_outcome.h"
#include "history/history_store.h"
#include "history/race_history.h"
#include "simulation/race_autopilot.h"
#include "tests/support/modes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pako;

namespace {

const QDateTime kStart(QDate(2026, 5, 4), QTime(16, 30, 5));

RaceHistoryInput inputOf(PreparedRace& race, bool finished)
{
    const AppState& s = race.state();
    return RaceHistoryInput{
        s.session, s.player, s.params, s.questions, s.outcome, race.engine().answerLog(), race.race().Player_Time,
        kStart,    finished};
}

std::vector<QuesRec> reviewList()
{
    std::vector<QuesRec> wrong;
    for (int i = 1; i <= 6; ++i)
        wrong.push_back(QuesRec{static_cast<int16_t>(i + 5), 3, static_cast<int16_t>(i + 2),
                                QString::number(i + 5) + QStringLiteral("-3"), 1});
    return wrong;
}

TEST(RaceHistory, ARacePlayedThroughTheEngineWritesExactlyItsAnswers)
{
    struct Case {
        const char* what;
        const char* mode;
        double accuracy;
        std::vector<int> kinds;
        LearningAids aids{};
    };
    const Case cases[] = {
        {"all right", " B", 1.0, {1, 6, 11}},    {"all wrong first", " B", 0.0, {2, 7}},
        {"some crashes", " B", 0.6, {3, 8, 12}}, {"review", "WB", 0.5, {1}},
        {"study high score", "HB", 0.8, {1}},    {"game", " G", 0.7, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimSetup setup;
        setup.mode = test::modeOf(c.mode);
        setup.seed = 11;
        setup.accuracy = c.accuracy;
        setup.kinds = c.kinds;
        setup.wrong = reviewList();
        setup.aids = c.aids;
        PreparedRace race(setup);
        race.state().session.UserNM = QStringLiteral("たろう");
        ASSERT_TRUE(race.run(200000));
        const AppState& s = race.state();
        HistoryRace h = historyOfRace(inputOf(race, true));

        EXPECT_EQ(h.player, QStringLiteral("たろう"));
        EXPECT_EQ(h.mode, playModeCode(setup.mode).trimmed());
        EXPECT_EQ(h.courseMetres, s.params.Race_Kyori * 100);
        EXPECT_EQ(h.timeCs, race.race().Player_Time);
        EXPECT_GT(h.timeCs, 0);
        EXPECT_EQ(h.place, isPlainMode(setup.mode) ? My_Juni(s.outcome, s.player.Own_Course) : 0);
        EXPECT_EQ(h.right, s.outcome.Right_Su);
        EXPECT_EQ(h.wrong, s.outcome.Wrong_Su);
        EXPECT_TRUE(h.finished);
        EXPECT_EQ(h.aids, c.aids.any() ? QStringLiteral("show-answer hint") : QString());

        if (!isStudyMode(setup.mode)) {
            EXPECT_TRUE(h.answers.empty());
        } else {
            // every sum on the course; the course's tail past the goal stays parked, unmet
            int met = 0;
            for (int k = 1; k <= s.questions.QuesCnt; ++k) {
                const bool used = race.race().Obstacle[static_cast<size_t>(k)].Frame != 0;
                EXPECT_EQ(s.questions.Ques[static_cast<size_t>(k)].Status != 0, used) << "sum " << k;
                met += used ? 1 : 0;
            }
            ASSERT_EQ(static_cast<int>(h.answers.size()), met);
            EXPECT_EQ(met, s.outcome.Right_Su + s.outcome.Wrong_Su);
            int right = 0;
            for (const HistoryAnswer& a : h.answers) {
                SCOPED_TRACE(a.order);
                const QuesRec& q = s.questions.Ques[static_cast<size_t>(a.order)];
                EXPECT_EQ(a.text, q.QText);
                EXPECT_EQ(a.num1, q.Num1);
                EXPECT_EQ(a.num2, q.Num2);
                EXPECT_EQ(a.text, QString::number(a.num1) + a.op + QString::number(a.num2));
                EXPECT_EQ(a.rightAnswer, q.Ans);
                EXPECT_EQ(a.right, q.Status == 9);
                EXPECT_EQ(a.crashed, !a.right);
                const QStringList typed = a.typed.split(u' ');
                // the autopilot types a wrong answer of full length before each crash, then the right one
                EXPECT_EQ(typed.last(), QString::number(q.Ans));
                EXPECT_EQ(typed.size(), a.right ? 1 : 2);
                EXPECT_GE(a.seconds, 0.0);
                EXPECT_LT(a.seconds, 60.0);
                if (setup.mode == PlayMode::Review) {
                    EXPECT_EQ(a.kind, QStringLiteral("review"));
                } else if (setup.mode == PlayMode::Study) {
                    EXPECT_EQ(std::count(c.kinds.begin(), c.kinds.end(), a.kind.toInt()), 1) << a.kind.toStdString();
                }
                right += a.right ? 1 : 0;
            }
            EXPECT_EQ(right, s.outcome.Right_Su);
            if (setup.mode == PlayMode::StudyHigh) {
                std::map<QString, int> kinds;
                for (const HistoryAnswer& a : h.answers)
                    ++kinds[a.kind];
                EXPECT_EQ(kinds.size(), 12u);
                for (const auto& [kind, n] : kinds)
                    EXPECT_EQ(n, 2) << kind.toStdString();
            }
        }

        // and the store gives back exactly that
        QTemporaryDir dir;
        HistoryStore store(dir.path());
        ASSERT_TRUE(store.recordRace(h));
        const std::vector<HistoryRace> back = store.races(QStringLiteral("たろう"));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0], h);
    }
}

// The window closed in the middle of a race: the race is kept as abandoned, with its time so
// far, no place, and the sums met up to then (the one on screen too, not yet counted).
TEST(RaceHistory, AnAbandonedRaceKeepsTheSumsMetSoFar)
{
    SimSetup setup;
    setup.mode = PlayMode::Study;
    setup.accuracy = 0.7;
    setup.kinds = {1, 2};
    setup.kyori = 20;
    PreparedRace race(setup);
    race.start();
    auto onScreenUncounted = [&race] {
        const int j = race.race().Ques_No;
        return j != 0 && race.state().questions.Ques[static_cast<size_t>(j)].Status == 0;
    };
    while (race.state().outcome.Right_Su + race.state().outcome.Wrong_Su < 5 || !onScreenUncounted())
        ASSERT_FALSE(race.step());
    const AppState& s = race.state();
    const HistoryRace h = historyOfRace(inputOf(race, false));
    EXPECT_FALSE(h.finished);
    EXPECT_EQ(h.place, 0);
    EXPECT_EQ(h.timeCs, race.race().Player_Time);
    ASSERT_EQ(static_cast<int>(h.answers.size()), s.outcome.Right_Su + s.outcome.Wrong_Su + 1);
    EXPECT_EQ(h.answers.back().order, race.race().Ques_No);
    EXPECT_FALSE(h.answers.back().right);
    EXPECT_FALSE(h.answers.back().crashed);
    EXPECT_LT(static_cast<int>(h.answers.size()), s.questions.QuesCnt);
}

}  // namespace
