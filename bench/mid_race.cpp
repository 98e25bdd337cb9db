#include "bench/mid_race.h"

namespace pako::bench {

namespace {

SimSetup studyRace()
{
    SimSetup setup;
    setup.mode = PlayMode::Study;
    setup.seed = 20240601;
    setup.accuracy = 1.0;
    setup.kinds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    setup.kyori = 20;
    setup.sound = true;
    return setup;
}

}  // namespace

MidRace::MidRace() : MidRace(studyRace()) {}

MidRace::MidRace(const SimSetup& setup)
    : m_race(setup), m_pilot(m_race.engine(), m_race.state(), m_pilotRnd, setup.accuracy)
{
    m_race.start();
    const RaceState& r = race();
    // From 800 m to 1200 m of the 2000 m: the crowd of the race, posts, obstacles and horses.
    const float from = r.Kyori_Len * 0.4f;
    m_restoreAt = r.Kyori_Len * 0.6f;
    while (r.Run_Len < from)
        m_race.step();
    m_savedState = state();
    m_savedRace = r;
    restore();
}

void MidRace::restore()
{
    state() = m_savedState;
    RaceState& r = race();
    r = m_savedRace;
    r.Last_Tick = m_race.clock().nowMs();
    for (QString* text : {&r.D_Time, &r.D_Right_Su, &r.D_Wrong_Su})
        text->detach();
    m_pilot.reset();
}

bool MidRace::betweenTicks()
{
    const RaceState& r = race();
    const bool back = r.Run_Len >= m_restoreAt || r.Horse_Run[static_cast<size_t>(state().player.Own_Course)] == 0;
    if (back)
        restore();
    m_pilot.beforeTick();
    m_race.clock().advance(30);
    return back;
}

}  // namespace pako::bench
