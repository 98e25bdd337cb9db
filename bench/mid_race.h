// A 2000 m study race with four horses (or another race set up so), held in mid-race for as long as a benchmark runs:
// between two ticks an autopilot child presses the keys and the clock moves 30 ms, and once
// the player's horse has run on towards the goal the race goes back to the state it had when
// it was first in mid-race. So every measured tick and frame is one of the middle of a race.
#pragma once

#include "common/random.h"
#include "common/state.h"
#include "simulation/race_autopilot.h"
#include "common/race_state.h"

namespace pako::bench {

class MidRace {
public:
    MidRace();  // a 2000 m study race
    explicit MidRace(const SimSetup& setup);
    MidRace(const MidRace&) = delete;
    MidRace& operator=(const MidRace&) = delete;

    AppState& state() { return m_race.state(); }
    RaceEngine& engine() { return m_race.engine(); }
    RaceState& race() { return m_race.engine().race(); }
    SteppingClock& clock() { return m_race.clock(); }

    // What happens between two ticks: the child's keys and 30 ms of clock; and back to the
    // saved mid-race state when the horse has come too near the goal (then true).
    bool betweenTicks();
    // Back to the saved mid-race state. The display texts get buffers of their own, as they
    // have in a running race, instead of sharing the saved ones.
    void restore();

private:
    PreparedRace m_race;
    SeededRandom m_pilotRnd{7};
    RaceAutopilot m_pilot;
    AppState m_savedState;
    RaceState m_savedRace;
    float m_restoreAt = 0;
};

}  // namespace pako::bench
