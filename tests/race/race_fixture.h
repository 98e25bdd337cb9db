// A race engine over fakes: scripted randomness (seeded values until a test pins them, which
// it does only after the questions are made: a constant source would make every question
// alike), a clock moved by hand, a sound sink that records every request. Courses are built
// by hand after the start signal, so a test sees exactly the obstacles it placed.
#pragma once

#include "race/race_engine.h"
#include "tests/support/fakes.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

namespace pako::test {

// What the last frame showed: each horse's pose when the race asked for a drawing.
struct FrameRecorder final : RaceObserver {
    const RaceState* race = nullptr;
    std::array<int16_t, 5> poses{};  // [1..4]
    void Draw_Race() override
    {
        for (size_t n = 1; n <= 4; ++n)
            poses[n] = race->Horse[n].Frame;
    }
    void Draw_Speed() override {}
    void Draw_Kyori() override {}
};

class RaceFixture : public ::testing::Test {
protected:
    AppState s;
    ScriptedRandom rnd;
    FakeClock clock;
    RecordingSound sound;
    RaceEngine engine{s, rnd, clock, sound};
    RaceState& r = engine.race();
    FrameRecorder shown;

    RaceFixture()
    {
        s.session.AppPath = QStringLiteral("/game/");
        s.player.Set_KoukaOn = kOff;
        shown.race = &r;
        engine.setObserver(&shown);
    }

    size_t own() const { return static_cast<size_t>(s.player.Own_Course); }
    static int32_t ground(int n) { return 218 + 20 * (n - 1); }

    // Opens the race window in `mode`, presses "スタート" and counts down to the start signal.
    void openAndStart(PlayMode mode)
    {
        s.session.Play_Mode = mode;
        engine.openWindow();
        engine.startPressed();
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                clock.advance(1000);
            engine.countdownStep();
        }
    }

    // Replaces the course's obstacles by ones at the given x, each asking a question with
    // answer `ans` and text "Q<i>".
    void course(std::initializer_list<int32_t> xs, int16_t ans = 7)
    {
        s.questions.QuesCnt = static_cast<int32_t>(xs.size());
        s.questions.Ques.assign(xs.size() + 1, QuesRec{});
        r.Obstacle.assign(xs.size() + 1, CharaRec{});
        size_t i = 1;
        for (int32_t x : xs) {
            r.Obstacle[i] = CharaRec{x, 300, 49, 20, 1};
            s.questions.Ques[i] = QuesRec{ans, 0, ans, QStringLiteral("Q") + QString::number(i), 0};
            ++i;
        }
    }

    RaceEngine::TickResult tick()
    {
        clock.advance(30);
        return engine.tick();
    }

    // Keys by their codes ("L", "R", "J", "C", "0".."9"); a letter that is no key is skipped.
    void keys(const char* codes)
    {
        for (const char* c = codes; *c; ++c) {
            if (const std::optional<RaceKey> key = raceKeyFromCode(QChar::fromLatin1(*c)))
                engine.Key_In(*key);
        }
    }
};

}  // namespace pako::test
