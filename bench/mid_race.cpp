#include "bench/mid_race.h"

#include <algorithm>
#include <vector>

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

// The long lists are most of the state: the review list, which no tick changes, the race's
// questions, of which a tick marks only those of obstacles already placed, and the obstacles,
// of which only those placed move. Copying them whole (100,000 entries of a long review list)
// would empty the caches a running race keeps warm and charge that to the ticks after it, so
// only the entries a tick can have changed are put back.
void MidRace::restore()
{
    RaceState& r = race();
    size_t placed = 1;
    while (placed < r.Obstacle.size() && r.Obstacle[placed].Frame != 0)
        ++placed;
    AppState& s = state();
    std::vector<QuesRec> ques = std::move(s.questions.Ques);
    std::vector<QuesRec> wrong = std::move(s.review.WrongQues);
    std::vector<QuesRec> savedQues = std::move(m_savedState.questions.Ques);
    std::vector<QuesRec> savedWrong = std::move(m_savedState.review.WrongQues);
    s = m_savedState;
    if (ques.size() == savedQues.size())
        std::copy_n(savedQues.begin(), std::min(placed, ques.size()), ques.begin());
    else
        ques = savedQues;
    if (wrong.size() != savedWrong.size())
        wrong = savedWrong;
    s.questions.Ques = std::move(ques);
    s.review.WrongQues = std::move(wrong);
    m_savedState.questions.Ques = std::move(savedQues);
    m_savedState.review.WrongQues = std::move(savedWrong);
    // The obstacles likewise: one for each question, and only those placed can have moved.
    std::vector<CharaRec> obstacles = std::move(r.Obstacle);
    std::vector<CharaRec> savedObstacles = std::move(m_savedRace.Obstacle);
    r = m_savedRace;
    if (obstacles.size() == savedObstacles.size())
        std::copy_n(savedObstacles.begin(), std::min(placed, obstacles.size()), obstacles.begin());
    else
        obstacles = savedObstacles;
    r.Obstacle = std::move(obstacles);
    m_savedRace.Obstacle = std::move(savedObstacles);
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
