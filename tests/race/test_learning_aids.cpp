// The learning aids a parent can switch on, through the engine with the fake clock: each aid on
// and off, the crash-then-answer path, the waiting horses and how a race with them ends, and
// the first hint.
#include "tests/race/race_fixture.h"

using namespace pako;
using test::RaceFixture;

namespace {

LearningAids aidsOf(bool showAnswer, bool wait, bool hint) { return LearningAids{showAnswer, wait, hint}; }

}  // namespace

// After a crash the board shows the sum with its answer until the child types the answer; a
// wrong entry leaves it up. The answer then counts as ever: the horse runs and jumps, the crash
// stays counted, the obstacle is not cleared and the sum stays missed for the review file.
TEST_F(RaceFixture, ShowAnswerFromTheCrashUntilTheAnswerIsTyped)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "show-answer on" : "show-answer off");
        engine.setAids(aidsOf(on, false, false));
        openAndStart(PlayMode::Review);
        course({300});
        r.Horse_Speed[1] = 8;
        tick();
        keys("5");
        for (int t = 2; t <= 7; ++t)
            tick();  // tick 7 runs into the obstacle
        ASSERT_EQ(s.outcome.Wrong_Su, 1);
        EXPECT_EQ(r.Answer_Shown, on ? 1 : 0);
        EXPECT_TRUE(r.D_INKEY.isEmpty());  // the answer box shows nothing typed
        EXPECT_TRUE(r.In_Key.isEmpty());

        keys("5");  // wrong again: the answer stays up, and the horse runs into the same sum
        EXPECT_EQ(r.Answer_Shown, on ? 1 : 0);
        tick();
        tick();
        EXPECT_EQ(s.outcome.Wrong_Su, 1);
        EXPECT_EQ(r.Answer_Shown, on ? 1 : 0);

        keys("7");
        EXPECT_EQ(r.Answer_Shown, 0);
        EXPECT_EQ(r.D_INKEY, QStringLiteral("7"));
        EXPECT_EQ(r.Horse_Speed[1], 4.0f);
        bool jumped = false;
        for (int t = 0; t < 40 && r.Ques_No != 0; ++t) {
            tick();
            jumped = jumped || r.Jump_Step[1] != 0;
        }
        EXPECT_TRUE(jumped);
        EXPECT_EQ(r.Ques_No, 0);
        EXPECT_EQ(s.outcome.Wrong_Su, 1);
        EXPECT_EQ(s.outcome.Right_Su, 0);
        EXPECT_EQ(s.questions.Ques[1].Status, 1);
        EXPECT_EQ(s.outcome.Aids, aidsOf(on, false, false));
    }
}

// The answer goes away with its obstacle: a horse that gets past by other means (here the next
// target comes up) leaves no answer on the board; a new race starts with none; the game modes
// have no sums to show.
TEST_F(RaceFixture, ShowAnswerLeavesWithItsObstacle)
{
    engine.setAids(aidsOf(true, false, false));
    openAndStart(PlayMode::Review);
    course({419, 150});
    r.Ques_No = 1;
    r.Horse_Crash[1] = kOn;
    r.Answer_Shown = 1;
    r.Horse_Speed[1] = 4;
    tick();  // past obstacle 1
    EXPECT_EQ(r.Ques_No, 0);
    EXPECT_EQ(r.Answer_Shown, 0);

    r.Answer_Shown = 2;
    engine.finishRace();
    EXPECT_EQ(r.Answer_Shown, 0);

    openAndStart(PlayMode::Game);
    course({300});
    r.Horse_Speed[1] = 8;
    for (int t = 0; t < 7; ++t)
        tick();
    ASSERT_EQ(s.outcome.Wrong_Su, 1);
    EXPECT_EQ(r.Answer_Shown, 0);
}

// While the child's horse stands, at the start and after a crash, the computer horses brake and
// stand within four ticks, and the race clock runs on; when the child runs, each takes up its
// own speed at once. Without the aid they run off.
TEST_F(RaceFixture, WaitingHorsesStandWhileTheChildStands)
{
    s.player.Etc_Speed = {0, 40, 24, 0};  // courses 2, 3 at their own speeds, 4 follows the player
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "wait on" : "wait off");
        rnd = test::ScriptedRandom{};  // seeded draws for the course; a constant one makes no questions
        engine.setAids(aidsOf(false, on, false));
        openAndStart(PlayMode::Study);
        rnd.setFallback(0.0);  // no speed changes: the rules alone move the horses
        course({});
        std::array<float, 5> speeds{};
        for (int t = 1; t <= 4; ++t) {
            tick();
            speeds = r.Horse_Speed;
        }
        if (on) {
            EXPECT_EQ(speeds[2], 0.0f);
            EXPECT_EQ(speeds[3], 0.0f);
            EXPECT_EQ(speeds[4], 0.0f);
            EXPECT_TRUE(r.Horses_Waiting);
            const std::array<CharaRec, 5> standing = r.Horse;
            for (int t = 0; t < 40; ++t)
                tick();
            EXPECT_EQ(r.Horse, standing);
        } else {
            EXPECT_EQ(speeds[2], 40.0f);
            EXPECT_EQ(speeds[3], 24.0f);
            EXPECT_EQ(speeds[4], 4.0f);
            for (int t = 0; t < 40; ++t)
                tick();
            EXPECT_FALSE(r.Horses_Waiting);
        }
        EXPECT_EQ(r.Time_Sec, 1);  // 44 ticks of 30 ms: the clock ran all along
        EXPECT_EQ(r.D_Time, QStringLiteral("00:01:32"));

        keys("L");
        tick();
        EXPECT_FALSE(r.Horses_Waiting);
        EXPECT_EQ(r.Horse_Speed[2], 40.0f);
        EXPECT_EQ(r.Horse_Speed[3], 24.0f);
        EXPECT_EQ(r.Horse_Speed[4], 4.0f);  // the player's speed, before the course has moved
    }
}

TEST_F(RaceFixture, WaitingHorsesStandAfterTheChildsCrash)
{
    s.player.Etc_Speed = {0, 16, 16, 16};
    s.player.Etc_Jump = {0, 1, 1, 1};
    engine.setAids(aidsOf(false, true, false));
    openAndStart(PlayMode::Study);
    rnd.setFallback(0.0);
    course({300});
    r.Horse_Speed[1] = 8;
    int crashTick = 0;
    for (int t = 1; t <= 10 && crashTick == 0; ++t) {
        tick();
        if (s.outcome.Wrong_Su == 1)
            crashTick = t;
    }
    ASSERT_NE(crashTick, 0);
    for (int t = 0; t < 4; ++t)
        tick();
    for (size_t n = 2; n <= 4; ++n)
        EXPECT_EQ(r.Horse_Speed[n], 0.0f) << n;
    keys("7");  // the answer sets the child's horse running, and the others with it
    tick();
    for (size_t n = 2; n <= 4; ++n)
        EXPECT_EQ(r.Horse_Speed[n], 16.0f) << n;
}

// Horses home are not held: they slow by 1 a tick as ever, while those still out wait for the
// child. The race ends once the child has run home too and every horse has stopped, with the
// places in the order of crossing.
TEST_F(RaceFixture, WaitingHorsesFinishRule)
{
    s.player.Own_Course = 2;
    s.player.Etc_Course = {0, 1, 3, 4};
    s.player.Etc_Speed = {0, 8, 40, 8};
    engine.setAids(aidsOf(false, true, false));
    openAndStart(PlayMode::Game);
    rnd.setFallback(0.0);
    course({});
    r.Horse_Speed[2] = 8;
    r.Kyori_X.back() = 400;
    tick();  // course 3 at 40 is home
    ASSERT_EQ(s.outcome.Goal_Course[1], 3);
    keys("RR");  // the child stops short of the goal
    ASSERT_EQ(r.Horse_Speed[2], 0.0f);
    for (int t = 0; t < 10; ++t)
        ASSERT_EQ(tick(), RaceEngine::TickResult::Running);
    EXPECT_EQ(r.Horse_Speed[1], 0.0f);   // waits
    EXPECT_EQ(r.Horse_Speed[4], 0.0f);   // waits
    EXPECT_EQ(r.Horse_Speed[3], 29.0f);  // home: 39 after its finish, then 1 less a tick
    EXPECT_EQ(s.outcome.Goal_Next, 2);

    keys("L");
    int ticks = 0;
    while (tick() == RaceEngine::TickResult::Running && ticks < 500)
        ++ticks;
    ASSERT_LT(ticks, 500);
    EXPECT_EQ(s.outcome.Goal_Next, 5);
    EXPECT_EQ(s.outcome.Goal_Course[1], 3);
    for (size_t n = 1; n <= 4; ++n)
        EXPECT_EQ(r.Horse_Speed[n], 0.0f);
}

// The hint is up from the start of the race until the child first presses ←; other keys do
// not put it away; a ← during the countdown means it never shows; each race starts it anew.
TEST_F(RaceFixture, FirstHintUntilTheFirstLeftArrow)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "hint on" : "hint off");
        engine.setAids(aidsOf(false, false, on));
        openAndStart(PlayMode::Study);
        EXPECT_EQ(r.First_Hint, on);
        tick();
        keys("R3C");
        tick();
        EXPECT_EQ(r.First_Hint, on);
        keys("L");
        EXPECT_FALSE(r.First_Hint);
        keys("RL");
        tick();
        EXPECT_FALSE(r.First_Hint);

        engine.finishRace();
        engine.startPressed();
        EXPECT_EQ(r.First_Hint, on);
        keys("L");  // during the countdown
        for (int i = 0; i < 4; ++i) {
            clock.advance(1000);
            engine.countdownStep();
        }
        ASSERT_TRUE(r.Timer1_Enabled);
        EXPECT_FALSE(r.First_Hint);
    }
}

// The aids a race runs with are those set before its "スタート"; the race hands them on in its
// outcome, which keeps them until the next start.
TEST_F(RaceFixture, RaceHandsOnItsAids)
{
    const LearningAids all = aidsOf(true, true, true);
    engine.setAids(all);
    openAndStart(PlayMode::GameHigh);
    EXPECT_EQ(s.outcome.Aids, all);
    engine.finishRace();
    EXPECT_EQ(s.outcome.Aids, all);
    engine.setAids(LearningAids{});
    engine.startPressed();
    EXPECT_EQ(s.outcome.Aids, LearningAids{});
    EXPECT_FALSE(s.outcome.Aids.any());
}
