#include "common/time_text.h"
#include "tests/race/race_fixture.h"

#include <QStringList>

#include <vector>

using namespace pako;
using test::RaceFixture;

namespace {
constexpr PlayMode kReview = PlayMode::Review;
constexpr PlayMode kHighStudy = PlayMode::StudyHigh;
constexpr PlayMode kHighGame = PlayMode::GameHigh;
constexpr PlayMode kStudy = PlayMode::Study;
constexpr PlayMode kGame = PlayMode::Game;
}  // namespace

// ---- opening, parameters and set-up ----

// The race parameters by mode: the high-score modes ignore the settings, game
// mode always slows horses on landing, only the plain modes race four horses.
TEST_F(RaceFixture, RaceParametersAndObstacleCountByMode)
{
    struct Case {
        PlayMode mode;
        int kyori;
        int16_t speeddown;
        int k1, k2;
        int first, last;
        int quesCnt;
    };
    const Case cases[] = {
        {kStudy, 10, kOff, 500, 100, 1, 4, 17},  // Int(8000 / 500) + 1
        {kReview, 10, kOff, 500, 100, 3, 3, 3},  // the stored list
        {kHighStudy, 12, kOn, 350, 50, 3, 3, 24}, {kGame, 10, kOn, 500, 100, 1, 4, 17},
        {kHighGame, 20, kOn, 300, 400, 3, 3, 54},  // Int(16000 / 300) + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(playModeCode(c.mode).toStdString());
        AppState st;
        test::ScriptedRandom rr;
        test::FakeClock cl;
        test::RecordingSound so;
        st.session.Play_Mode = c.mode;
        st.player.Set_Kyori = 10;
        st.player.Set_Speeddown = kOff;
        st.player.Set_Kankaku1 = 500;
        st.player.Set_Kankaku2 = 100;
        st.player.Own_Course = 3;
        st.player.Etc_Course = {0, 1, 2, 4};
        st.player.Set_Q_Syu.fill(kOff);
        st.player.Set_Q_Syu[11] = kOn;
        st.review.WrongQues = {QuesRec{}, QuesRec{1, 1, 2, QStringLiteral("1+1"), 0},
                               QuesRec{2, 1, 3, QStringLiteral("2+1"), 0}, QuesRec{2, 1, 3, QStringLiteral("2+1"), 0}};
        st.review.WrongCnt = 3;
        RaceEngine e(st, rr, cl, so);
        e.openWindow();
        EXPECT_EQ(st.params.Race_Kyori, c.kyori);
        EXPECT_EQ(st.params.Race_Speeddown, c.speeddown);
        EXPECT_EQ(st.params.Race_Kankaku1, c.k1);
        EXPECT_EQ(st.params.Race_Kankaku2, c.k2);
        EXPECT_EQ(st.params.Horse_First, c.first);
        EXPECT_EQ(st.params.Horse_Last, c.last);
        EXPECT_EQ(st.questions.QuesCnt, c.quesCnt);
        EXPECT_EQ(e.race().Kyori_Len, 800.0f * c.kyori);
        EXPECT_EQ(st.params.QSyuOn[11], c.mode == kStudy ? kOn : kOff);
        // Questions by mode: none in the game modes, the stored ones in order in review.
        const QString q1 = st.questions.Ques[1].QText;
        if (isGameMode(c.mode)) {
            EXPECT_TRUE(q1.isEmpty());
        } else if (c.mode == kReview) {
            EXPECT_EQ(QStringList({st.questions.Ques[1].QText, st.questions.Ques[2].QText, st.questions.Ques[3].QText}),
                      QStringList({"1+1", "2+1", "2+1"}));
        } else if (c.mode == kStudy) {
            EXPECT_TRUE(q1.contains(QChar(0x00D7)));
        }
        EXPECT_FALSE(e.race().Timer2_Enabled);  // nothing counts down before "スタート"
        EXPECT_EQ(e.race().Timer2_Interval, 1);
        EXPECT_FALSE(e.race().Timer1_Enabled);
        EXPECT_EQ(e.race().Race_State, Ready);
    }
}

TEST_F(RaceFixture, SetUpPlacesHorsesSceneryPostsAndObstacles)
{
    s.session.Play_Mode = kGame;
    s.player.Set_Kyori = 5;
    s.player.Own_Course = 1;
    s.player.Etc_Speed = {0, 12.5f, 0, 0};
    engine.openWindow();
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(r.Horse[static_cast<size_t>(n)], (CharaRec{400, ground(n), 32, 32, 1}));
        EXPECT_EQ(r.Horse_Run[static_cast<size_t>(n)], kOn);
    }
    EXPECT_EQ(r.Horse_Speed[1], 0.0f);
    EXPECT_EQ(r.Horse_Speed[2], 12.5f);  // computer horses start at their target speed
    EXPECT_EQ(r.Horse_Crash[1], kOn);
    EXPECT_EQ(r.Tree[1], (CharaRec{48, 163, 32, 77, 1}));
    EXPECT_EQ(r.Tree[2], (CharaRec{336, 160, 68, 80, 2}));
    EXPECT_EQ(r.Cloud[2], (CharaRec{300, 50, 100, 38, 1}));
    EXPECT_EQ(r.Kyori_X, (std::vector<int32_t>{375, -425, -1225, -2025, -2825, -3625}));
    EXPECT_EQ(r.D_Time, QStringLiteral("00:00:00"));
    bool parked = false;
    for (int k = 1; k <= s.questions.QuesCnt; ++k) {
        const CharaRec& o = r.Obstacle[static_cast<size_t>(k)];
        EXPECT_EQ(o.Y, 300);
        EXPECT_EQ(o.W, 49);
        EXPECT_EQ(o.H, 20);
        if (o.Frame == 0) {
            parked = true;
            EXPECT_EQ(o.X, kPictureWidth + 100);
        } else {
            EXPECT_FALSE(parked) << "an obstacle in use after an unused one";
            EXPECT_GE(o.X, r.Kyori_X.back() + 25);
            if (k > 1) {
                EXPECT_LE(o.X, r.Obstacle[static_cast<size_t>(k) - 1].X - 400);
            }
        }
    }
}

// On a short course with wide spacing the obstacles that would fall past the goal, and every
// one after them, are out of use.
TEST_F(RaceFixture, ShortCourseParksTheTailOfTheObstacles)
{
    s.session.Play_Mode = kGame;
    s.player.Set_Kyori = 5;
    s.player.Set_Kankaku1 = 800;
    s.player.Set_Kankaku2 = 800;
    rnd.setFallback(0.99);
    engine.openWindow();
    ASSERT_EQ(s.questions.QuesCnt, 6);
    const int32_t xs[] = {-1216, -2808, 589, 589, 589, 589};  // -1216.5 rounds to even
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(r.Obstacle[static_cast<size_t>(k)].X, xs[k - 1]) << k;
        EXPECT_EQ(r.Obstacle[static_cast<size_t>(k)].Frame, k <= 2 ? 1 : 0) << k;
    }
}

// The settings window may change anything; the high-score modes keep their fixed race and game
// mode keeps the speed drop.
TEST_F(RaceFixture, AfterSettingsKeepsTheFixedParametersOfTheMode)
{
    struct Case {
        PlayMode mode;
        int kyori;
        int16_t speeddown;
        int k1;
    };
    for (const Case& c : {Case{kHighStudy, 12, kOn, 350}, Case{kHighGame, 20, kOn, 300}, Case{kGame, 15, kOn, 600},
                          Case{kStudy, 15, kOff, 600}}) {
        SCOPED_TRACE(playModeCode(c.mode).toStdString());
        s.session.Play_Mode = c.mode;
        s.player.Set_Kyori = 5;
        engine.openWindow();
        s.player.Set_Kyori = 15;
        s.player.Set_Speeddown = kOff;
        s.player.Set_Kankaku1 = 600;
        s.player.Set_Q_Syu.fill(kOff);
        s.player.Set_Q_Syu[4] = kOn;
        s.player.Own_Course = 2;
        s.player.Etc_Course = {0, 1, 3, 4};
        engine.afterSettings();
        EXPECT_EQ(s.params.Race_Kyori, c.kyori);
        EXPECT_EQ(s.params.Race_Speeddown, c.speeddown);
        EXPECT_EQ(s.params.Race_Kankaku1, c.k1);
        EXPECT_EQ(static_cast<int>(r.Kyori_X.size()), c.kyori + 1);
        EXPECT_EQ(s.params.Horse_First, isPlainMode(c.mode) ? 1 : 2);
        EXPECT_EQ(r.Horse_Speed[2], 0.0f);  // the player's new course starts standing
        if (c.mode == kStudy) {
            EXPECT_TRUE(s.questions.Ques[1].QText.contains(u'+') && s.questions.Ques[1].Num1 >= 10);
        }
        s.player.Own_Course = 1;
        s.player.Etc_Course = {0, 2, 3, 4};
    }
}

// Nothing enabled in the settings: the course is still set up, with kind-1 questions.
TEST_F(RaceFixture, StudyRaceWithNoKindEnabledAsksKindOne)
{
    s.player.Set_Q_Syu.fill(kOff);
    openAndStart(kStudy);
    ASSERT_EQ(s.questions.QuesCnt, 11);
    for (int k = 1; k <= s.questions.QuesCnt; ++k) {
        const QuesRec& q = s.questions.Ques[static_cast<size_t>(k)];
        EXPECT_TRUE(q.QText.contains(u'+')) << q.QText.toStdString();
        EXPECT_LE(q.Num2, 2);
        EXPECT_GE(q.Num1, q.Num2);
        if (k > 1) {
            EXPECT_NE(q.QText, s.questions.Ques[static_cast<size_t>(k) - 1].QText);
        }
    }
}

// A review list longer than a 16-bit count is raced: every question is copied, only those
// that fit on the course are in use, and the ticks run.
TEST_F(RaceFixture, ReviewListLongerThanSixteenBits)
{
    const int count = 40000;
    s.review.WrongQues.assign(1, QuesRec{});
    for (int i = 1; i <= count; ++i)
        s.review.WrongQues.push_back(QuesRec{static_cast<int16_t>(i % 9 + 1), 0, static_cast<int16_t>(i % 9 + 1),
                                             QString::number(i % 9 + 1) + QStringLiteral("+0"), 0});
    s.review.WrongCnt = count;
    openAndStart(kReview);
    ASSERT_EQ(s.questions.QuesCnt, count);
    EXPECT_EQ(s.questions.Ques[count].QText, s.review.WrongQues[count].QText);
    int used = 0;
    while (r.Obstacle[static_cast<size_t>(used) + 1].Frame != 0)
        ++used;
    EXPECT_GE(used, 5);
    EXPECT_LE(used, 11);
    EXPECT_EQ(r.Obstacle[count].Frame, 0);
    // The answer log has room for the sums that can show, not for the whole list.
    EXPECT_EQ(engine.answerLog().entries.size(), static_cast<size_t>(used) + 1);
    EXPECT_NE(engine.answerLog().at(used), nullptr);
    EXPECT_EQ(engine.answerLog().at(used + 1), nullptr);
    r.Horse_Speed[own()] = 40;
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_GT(r.Run_Len, 0.0f);
    EXPECT_EQ(r.Obstacle[count].X, kPictureWidth + 100);  // unused ones stay parked
}

// ---- geometry ----

TEST_F(RaceFixture, HitObstacleNeedsAnEdgeStrictlyInsideTheSlantedSpan)
{
    openAndStart(kReview);
    struct Case {
        int course;
        int32_t x;
        int hit;
    };
    const Case cases[] = {
        {1, 351, 0}, {1, 352, 1},  // span 360..400 touches the front edge only; 361..401 holds it
        {1, 384, 1}, {1, 422, 1},  // rear edge 432 inside 431..471
        {1, 423, 0},               // 432..472: the rear edge only touches
        {4, 351, 0}, {4, 383, 1},  // no slant on course 4
        {2, 426, 0}, {2, 425, 1},  // course 2 begins 6 px further right
    };
    for (const Case& c : cases) {
        s.player.Own_Course = static_cast<int16_t>(c.course);
        course({c.x});
        EXPECT_EQ(engine.Hit_Obstacle(c.course), c.hit) << c.course << " " << c.x;
    }
    course({384, 390});
    s.player.Own_Course = 1;
    EXPECT_EQ(engine.Hit_Obstacle(1), 1);  // the lowest index wins
}

TEST_F(RaceFixture, NextObstacleIsTheNearestNotPassedAndThePlayerSeesOnlyThePicture)
{
    openAndStart(kStudy);
    s.player.Own_Course = 1;
    struct Case {
        std::vector<int32_t> xs;
        int course;
        int next;
    };
    const Case cases[] = {
        {{300, 100}, 1, 1}, {{423, 100}, 1, 2},  // 423 + 9 is at the rear edge: passed
        {{422, 100}, 1, 1}, {{-10}, 1, 0},       // not yet inside the picture: no target for the player
        {{-10}, 2, 1},                           // computer horses see obstacles at any distance
        {{300, 300}, 1, 1},                      // a tie keeps the earlier index
        {{0}, 1, 0},
    };
    for (const Case& c : cases) {
        course({});
        s.questions.QuesCnt = static_cast<int32_t>(c.xs.size());
        s.questions.Ques.assign(c.xs.size() + 1, QuesRec{});
        r.Obstacle.assign(c.xs.size() + 1, CharaRec{});
        for (size_t i = 0; i < c.xs.size(); ++i)
            r.Obstacle[i + 1] = CharaRec{c.xs[i], 300, 49, 20, 1};
        EXPECT_EQ(engine.Next_Obstacle(c.course), c.next) << c.xs.front() << " course " << c.course;
    }
}

// ---- the player's jumps and crashes ----

// The typed answer makes the horse jump once it is within one and a half ticks of the
// obstacle; at speed 8 it lands on the obstacle, rides over it 20 px up without crashing and
// steps down behind it; the obstacle counts as cleared.
TEST_F(RaceFixture, RightAnswerJumpsInRangeLandsOnTheObstacleAndStepsDown)
{
    openAndStart(kReview);
    course({300});
    r.Horse_Speed[1] = 8;
    tick();
    ASSERT_EQ(r.Ques_No, 1);
    EXPECT_EQ(r.D_Ques, QStringLiteral("Q1"));
    keys("7");
    const int g = ground(1);
    // ticks 2..5 out of range (gap 43, 35, 27, 19 against 12), then up 3 and down 2, land on top
    const int32_t ys[] = {g,      g,      g,      g,      g - 20, g - 40, g - 60, g - 40,
                          g - 20, g - 20, g - 20, g - 20, g - 20, g - 20, g};
    for (int t = 2; t <= 16; ++t) {
        tick();
        EXPECT_EQ(r.Horse[1].Y, ys[t - 2]) << "tick " << t;
        EXPECT_EQ(r.Jump_Step[1] != 0, t >= 6 && t <= 10) << "tick " << t;
        if (t == 11) {
            EXPECT_EQ(r.Horse[1].Frame, 1);
            EXPECT_TRUE(r.In_Key.isEmpty());            // the landing clears the entry
            EXPECT_EQ(r.D_INKEY, QStringLiteral("7"));  // but not its display
        }
        if (t < 16) {
            EXPECT_EQ(s.outcome.Right_Su, 0) << "tick " << t;
        }
    }
    EXPECT_EQ(r.Ques_No, 0);
    EXPECT_EQ(s.outcome.Right_Su, 1);
    EXPECT_EQ(s.outcome.Wrong_Su, 0);
    EXPECT_EQ(s.questions.Ques[1].Status, 9);
    EXPECT_EQ(r.D_Right_Su, QStringLiteral("1"));
    EXPECT_TRUE(r.D_Ques.isEmpty());
    EXPECT_EQ(r.Horse_Speed[1], 8.0f);  // no speed drop in this race
}

// At full speed the jump clears the obstacle and lands on the ground a quarter slower.
TEST_F(RaceFixture, FullSpeedJumpClearsTheObstacleAndTheSpeedDropApplies)
{
    openAndStart(kHighStudy);
    course({200});
    r.Horse_Speed[1] = 40;
    tick();
    keys("7");
    for (int t = 2; t <= 9; ++t)
        tick();
    EXPECT_EQ(r.Horse[1].Y, ground(1));
    EXPECT_EQ(r.Jump_Step[1], 0);
    EXPECT_EQ(r.Horse_Speed[1], 30.0f);
    EXPECT_EQ(s.outcome.Right_Su, 1);
    EXPECT_EQ(s.outcome.Wrong_Su, 0);
}

// A wrong answer runs into the obstacle: one wrong count however often, the horse set back
// behind it and standing; the right answer then jumps it, but it never counts as cleared.
TEST_F(RaceFixture, WrongAnswerCrashesOnceAndTheObstacleIsNotCountedCleared)
{
    openAndStart(kReview);
    course({300});
    r.Horse_Speed[1] = 8;
    tick();
    keys("5");
    for (int t = 2; t <= 6; ++t)
        tick();
    EXPECT_EQ(s.outcome.Wrong_Su, 0);
    tick();  // tick 7: the front edge enters the span
    const CharaRec& o = r.Obstacle[1];
    EXPECT_EQ(s.outcome.Wrong_Su, 1);
    EXPECT_EQ(r.D_Wrong_Su, QStringLiteral("1"));
    EXPECT_EQ(s.questions.Ques[1].Status, 1);
    EXPECT_EQ(r.Horse_Speed[1], 0.0f);
    EXPECT_EQ(shown.poses[1], 4);    // the crash pose is in this tick's frame
    EXPECT_EQ(r.Horse[1].Frame, 1);  // and in no other
    EXPECT_EQ(r.Horse[1].X, 400);
    EXPECT_EQ(o.X + o.W - 9, 400);  // set back to the obstacle's slanted rear
    EXPECT_TRUE(r.In_Key.isEmpty());
    EXPECT_TRUE(r.D_INKEY.isEmpty());
    const float runAfterCrash = r.Run_Len;

    tick();  // standing: nothing moves
    EXPECT_EQ(o.X + o.W - 9, 400);
    EXPECT_EQ(r.Run_Len, runAfterCrash);
    EXPECT_EQ(r.Horse[1].Frame, 1);

    keys("L");
    tick();  // runs into it again
    EXPECT_EQ(r.Horse_Speed[1], 0.0f);
    EXPECT_EQ(shown.poses[1], 4);
    EXPECT_EQ(s.outcome.Wrong_Su, 1);

    keys("7");  // a full entry starts the standing horse, and it is the right one
    EXPECT_EQ(r.Horse_Speed[1], 4.0f);
    for (int t = 0; t < 40 && r.Ques_No != 0; ++t)
        tick();
    EXPECT_EQ(r.Ques_No, 0);
    EXPECT_EQ(r.Horse[1].Y, ground(1));
    EXPECT_EQ(s.outcome.Wrong_Su, 1);
    EXPECT_EQ(s.outcome.Right_Su, 0);
    EXPECT_EQ(s.questions.Ques[1].Status, 1);
}

// Passing one obstacle with the next already in view: the first tick books the old one and
// clears the question, the next tick shows the new question.
TEST_F(RaceFixture, TargetChangesOverTwoTicks)
{
    openAndStart(kReview);
    course({419, 150});
    r.Ques_No = 1;
    r.Horse_Crash[1] = kOff;
    r.D_Ques = QStringLiteral("Q1");
    r.In_Key = QStringLiteral("3");
    r.Horse_Speed[1] = 4;
    tick();
    EXPECT_EQ(r.Ques_No, 0);
    EXPECT_TRUE(r.D_Ques.isEmpty());
    EXPECT_TRUE(r.In_Key.isEmpty());
    EXPECT_EQ(s.outcome.Right_Su, 1);
    EXPECT_EQ(s.questions.Ques[1].Status, 9);
    tick();
    EXPECT_EQ(r.Ques_No, 2);
    EXPECT_EQ(r.D_Ques, QStringLiteral("Q2"));
    EXPECT_EQ(r.Horse_Crash[1], kOff);
    EXPECT_EQ(s.outcome.Right_Su, 1);
}

// The right answer jumps when the gap to the obstacle is under one and a half ticks of running.
TEST_F(RaceFixture, JumpRangeIsOneAndAHalfTicks)
{
    openAndStart(kReview);
    struct Case {
        int32_t gap;
        bool jumps;
    };
    for (const Case& c : {Case{13, false}, Case{12, false}, Case{11, true}, Case{0, true}}) {
        course({400 - 49 - c.gap});
        r.Horse[1].Y = ground(1);
        r.Jump_Step[1] = 0;
        r.Horse_Jump[1] = 0;
        r.Ques_No = 1;
        r.Horse_Crash[1] = kOff;
        r.In_Key = QStringLiteral("7");
        r.Horse_Speed[1] = 8;
        tick();
        EXPECT_EQ(r.Jump_Step[1] != 0, c.jumps) << c.gap;
    }
}

// An answer of 0 counts as typed while nothing is typed.
TEST_F(RaceFixture, AnswerZeroJumpsWithAnEmptyEntry)
{
    openAndStart(kReview);
    course({380}, 0);
    r.Horse_Speed[1] = 8;
    tick();
    ASSERT_EQ(r.Ques_No, 1);
    tick();  // gap 400 - 437 < 12
    EXPECT_NE(r.Jump_Step[1], 0);
}

// ---- computer horses ----

// Before the player's first step a follow-the-player horse copies speed 0, and the lowest
// cruising speed lifts it to 4: it runs off while the course stands.
TEST_F(RaceFixture, FollowThePlayerHorseRunsAtFourBeforeThePlayerStarts)
{
    openAndStart(kStudy);
    course({});
    for (int t = 1; t <= 3; ++t) {
        tick();
        for (size_t n = 2; n <= 4; ++n) {
            EXPECT_EQ(r.Horse_Speed[n], 4.0f);
            EXPECT_EQ(r.Horse[n].X, 400 - 4 * t);
            EXPECT_EQ(r.Horse[n].Frame, t % 3 + 1);  // gallop 2, 3, 1
        }
        EXPECT_EQ(r.Horse[1].Frame, 1);  // standing
        EXPECT_EQ(r.Kyori_X[0], 375);
        EXPECT_EQ(r.Horse[1].X, 400);
    }
}

TEST_F(RaceFixture, ComputerHorseSpeedRules)
{
    openAndStart(kStudy);
    course({});
    r.Horse_Speed[1] = 8;
    tick();                // the course has moved
    rnd.setFallback(0.5);  // changes of Int(0.5 x 8) = 4 and Int(0.5 x 4) = 2
    struct Case {
        float target;
        float speed;
        int32_t x;
        bool playerHome;
        float expected;
    };
    const Case cases[] = {
        {0, 20, 300, false, 16},                             // more than two widths ahead of the player: slower
        {0, 20, 340, false, 24},                             // otherwise faster
        {0, 6, 300, false, 4},                               // never below the lowest cruising speed
        {0, 38, 380, false, 40},                             // nor above the top speed
        {0, 12, 380, true, 40},                              // the player is home: full speed
        {20, 10, 400, false, 12}, {20, 20, 400, false, 18},  // at the target counts as not below it
        {20, 30, 400, false, 28},
    };
    for (const Case& c : cases) {
        s.params.Course_Speed[2] = c.target;
        r.Horse_Speed[2] = c.speed;
        r.Horse[2].X = c.x;
        r.Horse_Run[1] = c.playerHome ? kOff : kOn;
        tick();
        EXPECT_EQ(r.Horse_Speed[2], c.expected) << c.target << " " << c.speed << " " << c.x;
    }
}

// A computer horse that runs into an obstacle is set back and stands for one tick, then
// runs again and (never jumping here) runs into it again.
TEST_F(RaceFixture, ComputerHorseCrashesAndPauses)
{
    s.player.Etc_Speed = {0, 8, 0, 0};
    s.player.Etc_Jump = {0, 0, 1, 1};
    openAndStart(kStudy);
    rnd.setFallback(0.0);
    course({345});  // course 2 span 351..394
    tick();
    EXPECT_EQ(r.Horse_Crash[2], kOn);
    EXPECT_EQ(r.Horse_Speed[2], 0.0f);
    EXPECT_EQ(shown.poses[2], 4);
    EXPECT_EQ(r.Horse[2].X, 345 + 49 - 6);
    EXPECT_EQ(s.outcome.Wrong_Su, 0);  // not the player's
    tick();
    EXPECT_EQ(r.Horse_Crash[2], kOff);
    EXPECT_EQ(r.Horse_Speed[2], 0.0f);
    EXPECT_EQ(r.Horse[2].X, 388);
    EXPECT_EQ(shown.poses[2], 1);
    tick();
    EXPECT_EQ(r.Horse_Crash[2], kOn);
    EXPECT_EQ(r.Horse[2].X, 388);
    EXPECT_EQ(shown.poses[2], 4);
}

// ---- finish ----

// Places go by the tick of crossing and, within one tick, by course; each horse home slows
// by 1 a tick, and the race is over only when the last one has stopped.
TEST_F(RaceFixture, FinishingPlacesTimesTiesAndTheEndOfTheRace)
{
    s.player.Own_Course = 2;
    s.player.Etc_Course = {0, 1, 3, 4};
    s.player.Etc_Speed = {0, 8, 40, 8};
    openAndStart(kGame);
    rnd.setFallback(0.0);
    course({});
    r.Horse_Speed[2] = 8;
    r.Kyori_X.back() = 420;                              // the goal line 25 px to its right
    EXPECT_EQ(tick(), RaceEngine::TickResult::Running);  // course 3 at 40 is home
    EXPECT_EQ(s.outcome.Goal_Course[1], 3);
    EXPECT_EQ(s.outcome.Goal_Time[1], QStringLiteral("00:00:03"));
    EXPECT_EQ(r.Horse_Speed[3], 39.0f);
    EXPECT_EQ(tick(), RaceEngine::TickResult::Running);  // the other three in the same tick
    EXPECT_EQ(std::vector<int16_t>(s.outcome.Goal_Course.begin() + 1, s.outcome.Goal_Course.end()),
              (std::vector<int16_t>{3, 1, 2, 4}));
    for (size_t i = 2; i <= 4; ++i)
        EXPECT_EQ(s.outcome.Goal_Time[i], QStringLiteral("00:00:06"));
    EXPECT_EQ(s.outcome.Goal_Next, 5);
    EXPECT_EQ(r.Horse_Run[2], kOff);
    keys("L");  // keys do nothing once home
    EXPECT_EQ(r.Horse_Speed[2], 7.0f);
    for (int t = 3; t < 40; ++t)
        ASSERT_EQ(tick(), RaceEngine::TickResult::Running) << t;
    EXPECT_EQ(r.Horse_Speed[1], 0.0f);
    EXPECT_EQ(r.Horse_Speed[3], 1.0f);
    EXPECT_EQ(tick(), RaceEngine::TickResult::RaceOver);
    EXPECT_EQ(r.D_Time, QStringLiteral("00:00:06"));  // frozen at the player's finish
    EXPECT_EQ(r.Time_Sec, 1);

    engine.finishRace();
    EXPECT_FALSE(r.Timer1_Enabled);
    EXPECT_FALSE(r.Timer2_Enabled);  // resting until the next "スタート"
    EXPECT_EQ(s.outcome.Goal_Next, 1);
    EXPECT_EQ(r.Horse_Run[2], kOn);
    EXPECT_EQ(r.D_Time, QStringLiteral("00:00:00"));
}

// ---- countdown and clock ----

TEST_F(RaceFixture, CountdownRunsThreeBeatsThenStartsTheRace)
{
    s.session.Play_Mode = kHighGame;
    engine.openWindow();
    EXPECT_FALSE(r.Timer2_Enabled);  // the countdown timer rests while the window waits
    engine.countdownStep();          // and a stray event does nothing while Ready
    EXPECT_EQ(r.Count_Down, 0);
    engine.startPressed();
    EXPECT_EQ(r.Race_State, Countdown);
    EXPECT_EQ(r.Count_Down, 4);
    EXPECT_TRUE(r.Timer2_Enabled);  // the first beat follows at once
    EXPECT_EQ(r.Timer2_Interval, 1);
    for (int beat = 3; beat >= 1; --beat) {
        engine.countdownStep();
        EXPECT_EQ(r.Count_Down, beat);
        EXPECT_EQ(r.Timer2_Interval, 1000);
        EXPECT_FALSE(r.Timer1_Enabled);
        clock.advance(1000);
    }
    engine.countdownStep();
    EXPECT_EQ(r.Race_State, Ready);
    EXPECT_TRUE(r.Timer1_Enabled);
    EXPECT_FALSE(r.Timer2_Enabled);
    EXPECT_EQ(r.Timer2_Interval, 1);
    EXPECT_EQ(r.Last_Tick, clock.now);
}

// A late tick adds all its time, up to a few ticks' worth; a longer gap (the game was stopped:
// a laptop lid, a debugger, a frozen desktop) counts as one ordinary tick. Every tick carries
// what it must, so the clock reads mm:ss:cc with two digits each at every step.
TEST_F(RaceFixture, ClockCountsLateTicksButNotAStall)
{
    openAndStart(PlayMode::GameHigh);
    r.Time_Sec = 59;
    r.Time_MS = 990;
    struct Step {
        int64_t advance;
        int64_t min;
        int32_t sec;
        int32_t ms;
        const char* text;
    };
    const Step steps[] = {
        {30, 1, 0, 20, "01:00:02"},     {250, 1, 0, 270, "01:00:27"},      // late, but the game ran: counted
        {20000, 1, 0, 300, "01:00:30"},                                    // stopped for 20 s: one tick
        {2500, 1, 0, 330, "01:00:33"},  {7200000, 1, 0, 360, "01:00:36"},  // the computer's clock jumped 2 h
        {700, 1, 0, 390, "01:00:39"},   {240, 1, 0, 630, "01:00:63"},
        {240, 1, 0, 870, "01:00:87"},   {240, 1, 1, 110, "01:01:11"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.advance);
        clock.advance(st.advance);
        engine.clockUpdate();
        EXPECT_EQ(r.Time_Min, st.min);
        EXPECT_EQ(r.Time_Sec, st.sec);
        EXPECT_EQ(r.Time_MS, st.ms);
        EXPECT_EQ(r.D_Time, QString::fromLatin1(st.text));
    }
}

// The clock stops at 59:59:99, the highest time a record holds, and shows two-digit fields all
// the way there: no stored time ever exceeds 359999.
TEST_F(RaceFixture, ClockStopsAtTheHighestTimeARecordHolds)
{
    openAndStart(PlayMode::GameHigh);
    r.Time_Min = 59;
    r.Time_Sec = 59;
    r.Time_MS = 950;
    for (int i = 0; i < 100; ++i) {
        clock.advance(i % 2 ? 30 : 240);
        engine.clockUpdate();
        EXPECT_EQ(r.D_Time.size(), 8) << r.D_Time.toStdString();
        EXPECT_LE(Time_Val(r.D_Time), kNoTime) << r.D_Time.toStdString();
    }
    EXPECT_EQ(r.D_Time, QStringLiteral("59:59:99"));
}

// A whole race with the game stopped for 20 s in the middle: its time is that of its ticks
// (30 ms each), not 20 s more.
TEST_F(RaceFixture, AStopInTheMiddleOfARaceIsNotRaceTime)
{
    openAndStart(PlayMode::GameHigh);
    course({});
    keys("LLLL");
    int ticks = 0;
    while (r.Horse_Run[own()] != 0 && ticks < 20000) {
        clock.advance(ticks == 100 ? 20000 : 30);
        engine.tick();
        ++ticks;
    }
    ASSERT_EQ(r.Horse_Run[own()], 0);
    EXPECT_GT(ticks, 100);
    EXPECT_EQ(Time_Val(r.D_Time), ticks * 3);
}

// The clock is 64-bit: passing the 32-bit tick count's limit is a plain 30 ms.
TEST_F(RaceFixture, ClockDoesNotJumpAtTheThirtyTwoBitLimit)
{
    clock.now = (int64_t{1} << 32) - 10;
    openAndStart(kHighGame);
    clock.advance(30);
    engine.clockUpdate();
    EXPECT_EQ(r.Time_Sec, 0);
    EXPECT_EQ(r.Time_MS, 30);
    EXPECT_EQ(r.D_Time, QStringLiteral("00:00:03"));
}

// ---- input ----

// In the game modes the jump key jumps anywhere and starts a standing horse.
TEST_F(RaceFixture, GameModeJumpKeyJumpsAnywhereAndStartsAStandingHorse)
{
    openAndStart(kHighGame);
    course({});
    keys("J");
    EXPECT_EQ(r.Horse_Speed[1], 4.0f);
    EXPECT_EQ(r.Jump_Step[1], 1);
    EXPECT_EQ(r.Horse_Jump[1], kOn);
    keys("7C");  // no digits in a game mode
    EXPECT_TRUE(r.In_Key.isEmpty());
    const int g = ground(1);
    const int32_t ys[] = {g - 20, g - 40, g - 60, g - 40, g - 20, g};
    for (int t = 0; t < 6; ++t) {
        tick();
        keys("J");  // ignored while in the air
        EXPECT_EQ(r.Horse[1].Y, ys[t]) << t;
    }
    EXPECT_EQ(r.Jump_Step[1], 1);       // the last "J" after landing started a new jump
    EXPECT_EQ(r.Horse_Speed[1], 3.0f);  // Int(4 x 3 / 4) on landing
}

TEST_F(RaceFixture, KeyInEntryRules)
{
    openAndStart(kReview);
    course({100}, 12);
    keys("5");
    EXPECT_TRUE(r.In_Key.isEmpty()) << "no question yet";
    tick();
    ASSERT_EQ(r.Ques_No, 1);
    struct Step {
        const char* keys;
        const char* entry;
        float speed;
    };
    const Step steps[] = {
        {"1", "1", 0},   // not complete: the horse keeps standing
        {"3", "13", 4},  // complete, though wrong: it starts
        {"5", "5", 4},   // a complete entry is replaced
        {"C", "", 4},    // clears the whole entry
        {"J", "", 4},    // no jump key in a study mode
        {"RR", "", 0},  {"R", "", 0}, {"LLLLLLLLLLL", "", 40}, {"x", "", 40},
    };
    for (const Step& st : steps) {
        keys(st.keys);
        EXPECT_EQ(r.In_Key, QString::fromLatin1(st.entry)) << st.keys;
        EXPECT_EQ(r.D_INKEY, r.In_Key) << st.keys;
        EXPECT_EQ(r.Horse_Speed[1], st.speed) << st.keys;
    }
    EXPECT_EQ(r.Jump_Step[1], 0);
    r.Horse_Jump[1] = kOn;
    keys("4");
    EXPECT_TRUE(r.In_Key.isEmpty()) << "ignored in the air";
    r.Horse_Jump[1] = 0;
    keys("4");
    r.Horse_Run[1] = kOff;
    keys("C9R");
    EXPECT_EQ(r.In_Key, QStringLiteral("4")) << "ignored once home";
    EXPECT_EQ(r.Horse_Speed[1], 40.0f);
}

// ---- sounds ----

TEST_F(RaceFixture, OpeningAndCountdownSounds)
{
    s.player.Set_KoukaOn = kOn;
    openAndStart(kHighGame);
    EXPECT_EQ(sound.log,
              QStringList({"stop", "loop:Kansei.wav", "once:Start1.wav", "once:Start1.wav", "once:Start1.wav",
                           "once:Start2.wav"}));
    AppState quiet;
    test::RecordingSound none;
    quiet.session.Play_Mode = kHighGame;
    quiet.player.Set_KoukaOn = kOff;
    RaceEngine e(quiet, rnd, clock, none);
    e.openWindow();
    e.startPressed();
    for (int i = 0; i < 4; ++i)
        e.countdownStep();
    EXPECT_TRUE(e.race().Timer1_Enabled);
    EXPECT_TRUE(none.log.isEmpty());
}

TEST_F(RaceFixture, SoundsOfOneJump)
{
    s.player.Set_KoukaOn = kOn;
    openAndStart(kReview);
    sound.log.clear();
    course({300});
    r.Horse_Speed[1] = 8;
    tick();
    keys("7");
    for (int t = 2; t <= 11; ++t)
        tick();
    const QString run = QStringLiteral("loop:run.wav");
    EXPECT_EQ(sound.log, QStringList({run, run, run, run, run, "once:Jump.wav", run}));
}

// The crash sound plays out while the horse stands after its crash; it is not stopped like
// the running sound would be.
TEST_F(RaceFixture, SoundsOfOneCrash)
{
    s.player.Set_KoukaOn = kOn;
    openAndStart(kReview);
    sound.log.clear();
    course({300});
    r.Horse_Speed[1] = 8;
    tick();
    keys("5");
    for (int t = 2; t <= 9; ++t)
        tick();
    keys("7");  // complete: the horse starts and jumps at once
    tick();
    const QString run = QStringLiteral("loop:run.wav");
    EXPECT_EQ(sound.log, QStringList({run, run, run, run, run, run, "once:Crash.wav", "once:Jump.wav"}));
}

TEST_F(RaceFixture, StandingStillStopsTheRunningSoundOnceTheCourseHasMoved)
{
    s.player.Set_KoukaOn = kOn;
    openAndStart(kReview);
    sound.log.clear();
    course({});
    tick();  // standing at the start: the cheering plays on
    EXPECT_TRUE(sound.log.isEmpty());
    keys("LL");
    tick();
    keys("RR");
    tick();
    EXPECT_EQ(sound.log, QStringList({"loop:run.wav", "stop"}));
    sound.log.clear();
    keys("L");
    r.Kyori_X.back() = 430;  // home in the next tick
    tick();
    EXPECT_EQ(sound.log, QStringList({"stop", "loop:Kansei.wav"}));
}

// ---- the answer log ----

// Each sum's entry keeps when it first showed (race time), every whole answer typed in order
// and when the last one came, and the crash; a half-typed entry is no answer, and a child who
// types on and on is counted without the log growing.
TEST_F(RaceFixture, AnswerLogKeepsWhatTheChildDidWithEachSum)
{
    s.player.Set_Q_Syu[3] = kOn;
    openAndStart(kStudy);
    ASSERT_GE(s.questions.QuesCnt, 2);
    for (int k = 1; k <= s.questions.QuesCnt; ++k)
        EXPECT_EQ(engine.answerLog().at(k)->kind, 3) << "sum " << k;
    course({300}, 17);
    r.Horse_Speed[1] = 8;
    tick();  // the sum shows before the clock moves in this tick
    const AnswerLogEntry& e = *engine.answerLog().at(1);
    EXPECT_EQ(e.shownMs, 0);
    EXPECT_EQ(e.typedCount, 0);
    keys("2");  // half an answer
    EXPECT_EQ(e.typedCount, 0);
    EXPECT_EQ(e.answeredMs, -1);
    keys("5");
    EXPECT_EQ(e.typedCount, 1);
    EXPECT_EQ(e.typed[0], 25);
    EXPECT_EQ(e.answeredMs, 30);
    while (s.outcome.Wrong_Su == 0)
        tick();
    EXPECT_TRUE(e.crashed);
    EXPECT_EQ(e.shownMs, 0) << "only the first showing counts";
    for (int i = 0; i < 5; ++i)
        keys("33");
    keys("17");
    EXPECT_EQ(e.typedCount, 7);
    EXPECT_EQ((std::vector<int32_t>(e.typed.begin(), e.typed.end())), (std::vector<int32_t>{25, 33, 33, 33, 33, 33}));
    EXPECT_EQ(e.answeredMs, static_cast<int32_t>(r.Time_Sec * 1000 + r.Time_MS));
    EXPECT_EQ(engine.answerLog().at(2)->shownMs, -1);

    engine.startPressed();  // a fresh race, a fresh log
    EXPECT_EQ(engine.answerLog().at(1)->typedCount, 0);
    EXPECT_FALSE(engine.answerLog().at(1)->crashed);
}
