// Whole races without a window: an autopilot child at the keys, a clock that moves 30 ms a
// tick and a seeded random source, so a seed gives the same races every time. The race
// simulator and the benchmarks drive races through this; so can tests.
#pragma once

#include "common/interfaces.h"
#include "common/random.h"
#include "common/state.h"
#include "race/race_engine.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace pako {

// A clock that moves only when told to.
class SteppingClock final : public MonotonicClock {
public:
    int64_t nowMs() override { return m_now; }
    void advance(int64_t ms) { m_now += ms; }

private:
    int64_t m_now = 0;
};

// Takes every sound request and plays nothing; counts them so a run can show it did the work,
// and keeps a running digest of them in order, so two runs can be compared request by request.
class SilentSound final : public SoundSink {
public:
    void playOnce(Sound s) override { note(1, s); }
    void playLoopNoInterrupt(Sound s) override { note(2, s); }
    void stop() override { note(3, Sound::Start1); }
    int64_t requests = 0;
    uint64_t trail = 0;

private:
    void note(uint64_t kind, Sound s)
    {
        ++requests;
        trail = (trail ^ (kind * 16 + static_cast<uint64_t>(s) + 1)) * 1099511628211ULL;  // FNV-1a
    }
};

// The keys a child presses between two ticks: "L" up to full speed; in the study modes an
// answer as soon as a question shows (right with probability `accuracy`, otherwise a wrong
// one of full length, and the right one after the crash); in the game modes "J" in jump range
// (or, with probability 1 - accuracy, only after running into the obstacle once).
// With learning aids, a child who needs them: with the first hint it looks for the key at the
// start for a while before the first "L"; with waiting horses it stops before some obstacles to
// think, and stands for a while; with the answer shown it types the answer from the board.
class RaceAutopilot {
public:
    RaceAutopilot(RaceEngine& engine, const AppState& s, RandomSource& rnd, double accuracy,
                  const LearningAids& aids = {});
    void beforeTick();
    // Forget the current obstacle, for a fresh race.
    void reset();

private:
    void answer(int target);
    void jumpIfTimely(int own);
    bool holdsStill(int own);

    RaceEngine& m_engine;
    const AppState& m_s;
    RandomSource& m_rnd;
    double m_accuracy;
    int m_target = -1;  // obstacle the decision below belongs to
    bool m_missFirst = false;
    LearningAids m_aids;
    int m_lookForKeyTicks = 0;  // still looking for the key at the start
    int m_thinkTarget = -1;     // obstacle the last stop-to-think decision belongs to
    int m_thinkTicks = 0;       // ticks of the stop still to come
};

// A right answer of a question and a wrong one with the same number of digits.
QString rightEntry(const QuesRec& q);
QString wrongEntry(const QuesRec& q);

struct SimSetup {
    PlayMode mode = PlayMode::Study;
    uint64_t seed = 1;
    double accuracy = 1.0;       // chance of a right answer at the first try
    std::vector<int> kinds{1};   // question kinds switched on in study mode
    int kyori = 5;               // course length, x 100 m
    std::vector<QuesRec> wrong;  // the review list for "WB", in order (no element 0)
    bool sound = true;           // run the sound requests (into a silent sink)
    LearningAids aids;           // all off: the plain game
};

// One AppState set up for a mode as the title window would leave it, an engine with the
// window opened, and the autopilot. Races are run one after another like in the window.
class PreparedRace {
public:
    explicit PreparedRace(const SimSetup& setup);
    PreparedRace(const PreparedRace&) = delete;
    PreparedRace& operator=(const PreparedRace&) = delete;

    AppState& state() { return m_state; }
    const AppState& state() const { return m_state; }
    RaceEngine& engine() { return m_engine; }
    const RaceState& race() const { return m_engine.race(); }
    SteppingClock& clock() { return m_clock; }
    SilentSound& sound() { return m_sound; }
    const SilentSound& sound() const { return m_sound; }

    // "スタート", then the countdown to the start signal (one second a step).
    void start();
    // The autopilot's keys, 30 ms, one race tick. True once the race is over.
    bool step();
    // step() in its two halves, for a caller that times the tick alone: the keys and the
    // 30 ms, then the tick (true once the race is over).
    void beforeTick();
    bool tick();
    // start(), then steps until the race is over or maxTicks have run; true when it ended.
    bool run(int64_t maxTicks);
    // Ticks run since start().
    int64_t ticks() const { return m_ticks; }
    // The tail of the end of a race: ready for the next one.
    void finish();

private:
    AppState m_state;
    SeededRandom m_rnd;
    SeededRandom m_pilotRnd;
    SteppingClock m_clock;
    SilentSound m_sound;
    RaceEngine m_engine;
    RaceAutopilot m_pilot;
    int64_t m_ticks = 0;
};

}  // namespace pako
