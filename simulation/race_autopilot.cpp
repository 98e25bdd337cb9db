#include "simulation/race_autopilot.h"

#include <algorithm>

namespace pako {

namespace {

size_t at(int i) { return static_cast<size_t>(i); }

// The autopilot's own draws come from a second generator, so that how it answers never
// changes which questions and obstacles the race itself draws.
constexpr uint64_t kPilotSeedMix = 0x9E3779B97F4A7C15ULL;

constexpr int kLookForKeyTicks = 40;  // 1.2 s at the start before the first "L"
constexpr double kThinkChance = 1.0 / 3;
constexpr int kThinkTicks = 50;  // slowing to a stand, then standing: 1.5 s in all

}  // namespace

QString rightEntry(const QuesRec& q) { return QString::number(q.Ans); }

QString wrongEntry(const QuesRec& q)
{
    const QString right = rightEntry(q);
    QString wrong = QString::number(q.Ans + 1);
    if (wrong.size() != right.size())
        wrong = QString::number(q.Ans - 1);  // 9 -> 8, 99 -> 98
    return wrong;
}

RaceAutopilot::RaceAutopilot(RaceEngine& engine, const AppState& s, RandomSource& rnd, double accuracy,
                             const LearningAids& aids)
    : m_engine(engine), m_s(s), m_rnd(rnd), m_accuracy(accuracy), m_aids(aids)
{}

void RaceAutopilot::reset()
{
    m_target = -1;
    m_missFirst = false;
    m_lookForKeyTicks = m_aids.firstHint ? kLookForKeyTicks : 0;
    m_thinkTarget = -1;
    m_thinkTicks = 0;
}

// A child who needs the aids stops now and then: at the start until it finds the key (first
// hint), and before one obstacle in three to think, slowing to a stand and standing a while
// (waiting horses). The draws are made only with the aid on, so a race without aids runs as
// it always has.
bool RaceAutopilot::holdsStill(int own)
{
    if (m_lookForKeyTicks > 0) {
        --m_lookForKeyTicks;
        return true;
    }
    if (!m_aids.waitingHorses)
        return false;
    const RaceState& r = m_engine.race();
    const int target = isGameMode(m_s.session.Play_Mode) ? m_engine.Next_Obstacle(own) : r.Ques_No;
    if (target > 0 && target != m_thinkTarget) {
        m_thinkTarget = target;
        if (m_rnd.Rnd() < kThinkChance)
            m_thinkTicks = kThinkTicks;
    }
    if (m_thinkTicks <= 0)
        return false;
    --m_thinkTicks;
    if (r.Horse_Speed[at(own)] > 0)
        m_engine.Key_In(RaceKey::Slower);
    return true;
}

void RaceAutopilot::beforeTick()
{
    const RaceState& r = m_engine.race();
    const int own = std::clamp<int>(m_s.player.Own_Course, 1, 4);
    if (r.Horse_Run[at(own)] == 0)
        return;
    if (holdsStill(own))
        return;
    if (r.Horse_Speed[at(own)] < static_cast<float>(r.Max_Speed))
        m_engine.Key_In(RaceKey::Faster);
    if (isGameMode(m_s.session.Play_Mode))
        jumpIfTimely(own);
    else
        answer(r.Ques_No);
}

void RaceAutopilot::answer(int target)
{
    if (target <= 0 || static_cast<size_t>(target) >= m_s.questions.Ques.size())
        return;
    if (target != m_target) {
        m_target = target;
        m_missFirst = m_rnd.Rnd() >= m_accuracy;
    }
    const RaceState& r = m_engine.race();
    const int own = std::clamp<int>(m_s.player.Own_Course, 1, 4);
    if (r.Horse_Jump[at(own)] != 0)
        return;  // digits do not count in the air
    const QuesRec& q = m_s.questions.Ques[at(target)];
    // After a miss the right answer: read from the board when it shows it, known otherwise.
    const bool crashed = q.Status == 1 || r.Answer_Shown == target;
    const QString want = m_missFirst && !crashed ? wrongEntry(q) : rightEntry(q);
    if (r.In_Key == want)
        return;
    if (!r.In_Key.isEmpty())
        m_engine.Key_In(RaceKey::Clear);
    for (const QChar c : want) {
        if (const std::optional<RaceKey> key = raceKeyFromCode(c))
            m_engine.Key_In(*key);
    }
}

void RaceAutopilot::jumpIfTimely(int own)
{
    const int j = m_engine.Next_Obstacle(own);
    if (j == 0)
        return;
    if (j != m_target) {
        m_target = j;
        m_missFirst = m_rnd.Rnd() >= m_accuracy;
    }
    const RaceState& r = m_engine.race();
    if (r.Horse_Jump[at(own)] != 0)
        return;
    if (m_missFirst && m_s.questions.Ques[at(j)].Status != 1)
        return;  // this one the child times wrong, until after the crash
    const CharaRec& h = r.Horse[at(own)];
    const CharaRec& o = r.Obstacle[at(j)];
    const float speed = std::max(r.Horse_Speed[at(own)], static_cast<float>(r.Speed_Step));
    if (static_cast<double>(h.X - (o.X + o.W)) < static_cast<double>(speed) * 1.5)
        m_engine.Key_In(RaceKey::Jump);
}

PreparedRace::PreparedRace(const SimSetup& setup)
    : m_rnd(setup.seed), m_pilotRnd(setup.seed ^ kPilotSeedMix), m_engine(m_state, m_rnd, m_clock, m_sound),
      m_pilot(m_engine, m_state, m_pilotRnd, setup.accuracy, setup.aids)
{
    AppState& s = m_state;
    s.session.AppPath = QString();
    s.session.Play_Mode = setup.mode;
    s.session.UserNM = QStringLiteral("autopilot");
    s.player.Own_NM = s.session.UserNM;
    for (int j = 1; j <= 3; ++j)
        s.player.Etc_NM[at(j)] = QStringLiteral("うま") + QString::number(j);
    s.player.Set_Kyori = static_cast<int16_t>(setup.kyori);
    s.player.Set_Q_Syu.fill(kOff);
    for (const int k : setup.kinds)
        if (k >= 1 && k <= 12)
            s.player.Set_Q_Syu[at(k)] = kOn;
    s.player.Set_KoukaOn = toFlag(setup.sound);
    s.review.WrongQues.assign(1, QuesRec{});
    s.review.WrongQues.insert(s.review.WrongQues.end(), setup.wrong.begin(), setup.wrong.end());
    s.review.WrongCnt = static_cast<int32_t>(setup.wrong.size());
    m_engine.setAids(setup.aids);
    m_engine.openWindow();
}

void PreparedRace::start()
{
    m_pilot.reset();
    m_ticks = 0;
    m_engine.startPressed();
    // The first step follows the press at once, the others a second apart.
    for (int n = 0; n < 10 && race().Race_State == Countdown; ++n) {
        if (n > 0)
            m_clock.advance(race().Timer2_Interval);
        m_engine.countdownStep();
    }
}

bool PreparedRace::step()
{
    beforeTick();
    return tick();
}

void PreparedRace::beforeTick()
{
    m_pilot.beforeTick();
    m_clock.advance(30);
}

bool PreparedRace::tick()
{
    ++m_ticks;
    return m_engine.tick() == RaceEngine::TickResult::RaceOver;
}

bool PreparedRace::run(int64_t maxTicks)
{
    start();
    while (m_ticks < maxTicks)
        if (step())
            return true;
    return false;
}

void PreparedRace::finish() { m_engine.finishRace(); }

}  // namespace pako
