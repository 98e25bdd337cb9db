#include "race/race_engine.h"

#include "race/race_params.h"

#include "common/time_text.h"
#include "race/scenery.h"
#include "questions/obstacle_place.h"
#include "questions/question_gen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace pako {

namespace {

size_t at(int i) { return static_cast<size_t>(i); }

// Puts text into out, in out's own buffer when out is its only owner and the buffer is large
// enough: the clock and counter displays change every tick or so, and a fresh string each
// time would be an allocation in every tick.
void assignInPlace(QString& out, const char16_t* text, qsizetype size)
{
    if (out.size() != size || !out.isDetached())
        out.resize(size);  // no allocation while out is unshared and has room
    std::copy(text, text + size, reinterpret_cast<char16_t*>(out.data()));
}

// v in decimal with at least two digits, as QString::number(v).rightJustified(2, u'0') writes
// it; returns the end of what it wrote (at most 21 characters).
char16_t* writeTwoDigits(char16_t* p, int64_t v)
{
    std::array<char16_t, 24> digits{};
    size_t n = 0;
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
        digits[n++] = static_cast<char16_t>(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0)
        digits[n++] = u'-';
    if (n < 2)
        digits[n++] = u'0';
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

// clockText's "mm:ss:cc", written into out.
void setClockText(QString& out, int64_t minutes, int32_t seconds, int32_t milliseconds)
{
    std::array<char16_t, 72> text{};
    char16_t* p = writeTwoDigits(text.data(), minutes);
    *p++ = u':';
    p = writeTwoDigits(p, seconds);
    *p++ = u':';
    p = writeTwoDigits(p, milliseconds / 10);
    assignInPlace(out, text.data(), p - text.data());
}

// QString::number(n), written into out.
void setNumberText(QString& out, int64_t n)
{
    std::array<char16_t, 24> text{};
    char16_t* end = writeTwoDigits(text.data(), n);
    const char16_t* begin = text.data();
    if (n >= 0 && n < 10)
        ++begin;  // one digit: no leading zero
    assignInPlace(out, begin, end - begin);
}

}  // namespace

RaceEngine::RaceEngine(RaceRecords s, RandomSource& rnd, MonotonicClock& clock, SoundSink& sound)
    : m_s(s), m_rnd(rnd), m_clock(clock), m_sound(sound)
{}

// A course number from a damaged data file must not index past the four courses.
int RaceEngine::own() const { return std::clamp<int>(m_s.player.Own_Course, 1, 4); }
int RaceEngine::firstHorse() const { return std::clamp<int>(m_s.params.Horse_First, 1, 4); }
int RaceEngine::lastHorse() const { return std::clamp<int>(m_s.params.Horse_Last, 1, 4); }

void RaceEngine::drawRace()
{
    if (m_observer)
        m_observer->Draw_Race();
    // The crash pose is shown in exactly one frame, also when the horse is out of sight, and
    // whether or not a window draws it, so that a race runs the same with and without one.
    for (int n = firstHorse(); n <= lastHorse(); ++n) {
        if (m_race.Horse[at(n)].Frame == 4)
            m_race.Horse[at(n)].Frame = 1;
    }
}

void RaceEngine::drawSpeed()
{
    if (m_observer)
        m_observer->Draw_Speed();
}

void RaceEngine::drawKyori()
{
    if (m_observer)
        m_observer->Draw_Kyori();
}

// ---- opening and parameters ----

void RaceEngine::Init_Cells()
{
    RaceState& r = m_race;
    r.Cell_Horse = kHorseCells;
    r.Cell_Tree = kTreeCells;
    r.Cell_Cloud = kCloudCell;
    r.Cell_Obstacle = kObstacleCell;
}

void RaceEngine::openWindow()
{
    RaceState& r = m_race;
    r.Speed_Step = 4;
    r.Max_Speed = 10 * r.Speed_Step;
    Init_Cells();
    r.Course_Y = kCourseY;
    r.Course_Pitch = kCoursePitch;
    r.Base_Y = r.Course_Y + r.Course_Pitch / 2 - r.Cell_Horse[1].H;
    r.Jump_H = kJumpHeight;

    deriveRaceParameters(m_s.params, m_s.player, m_s.session.Play_Mode);
    fillCourseTables(m_s.params, m_s.player);
    Race_Reset();
    if (soundOn()) {
        m_sound.stop();
        m_sound.playLoopNoInterrupt(Sound::Kansei);
    }
    r.Race_State = Ready;
    r.Timer1_Enabled = false;
    // Nothing counts down until "スタート": the countdown timer rests, so a window waiting for
    // the child wakes the computer for nothing.
    r.Timer2_Interval = 1;
    r.Timer2_Enabled = false;
}

void RaceEngine::afterSettings()
{
    deriveRaceParameters(m_s.params, m_s.player, m_s.session.Play_Mode);
    fillCourseTables(m_s.params, m_s.player);
    Race_Reset();
}

// ---- preparing a race ----

void RaceEngine::Race_Reset()
{
    RaceState& r = m_race;
    // A course of no length (or less) from a damaged data file would leave no goal post.
    if (m_s.params.Race_Kyori < 1)
        m_s.params.Race_Kyori = 1;
    r.Kyori_X.assign(at(m_s.params.Race_Kyori) + 1, 0);

    r.Time_Min = 0;
    r.Time_Sec = 0;
    r.Time_MS = 0;

    for (int n = 1; n <= 4; ++n) {
        r.Horse_Jump[at(n)] = 0;
        r.Jump_Step[at(n)] = 0;
        m_s.outcome.Goal_Course[at(n)] = 0;
        m_s.outcome.Goal_Time[at(n)].clear();
        r.Horse_Run[at(n)] = kOn;
        if (n == own()) {
            r.Horse_Crash[at(n)] = kOn;
            r.Horse_Speed[at(n)] = 0;
        } else {
            // Computer horses start at their target speed; a follow-the-player horse at 0.
            r.Horse_Crash[at(n)] = kOff;
            r.Horse_Speed[at(n)] = m_s.params.Course_Speed[at(n)];
        }
    }
    r.Ques_No = 0;
    m_s.outcome.Goal_Next = 1;
    m_s.outcome.Wrong_Su = 0;
    m_s.outcome.Right_Su = 0;
    // A fresh race shows no question or entry left over from the last one.
    r.In_Key.clear();
    r.D_INKEY.clear();
    r.D_Ques.clear();
    m_keepCrashSound = false;
    r.Answer_Shown = 0;
    r.Horses_Waiting = false;
    r.First_Hint = m_aids.firstHint;

    r.Kyori_Len = static_cast<float>(2 * m_s.session.Kankaku_Base * m_s.params.Race_Kyori);
    r.Run_Len = 0;

    int64_t count;
    if (m_s.session.Play_Mode == PlayMode::Review) {
        // Only the questions that were actually read can be asked.
        count = std::min<int64_t>(m_s.review.WrongCnt, static_cast<int64_t>(m_s.review.WrongQues.size()) - 1);
    } else if (m_s.session.Play_Mode == PlayMode::StudyHigh) {
        count = kHighQuesCnt;
    } else {
        const int32_t spacing = std::max<int32_t>(m_s.params.Race_Kankaku1, 1);
        count = static_cast<int64_t>(std::floor(r.Kyori_Len / spacing)) + 1;
    }
    m_s.questions.QuesCnt = static_cast<int32_t>(std::max<int64_t>(count, 0));
    m_s.questions.Ques.assign(at(m_s.questions.QuesCnt) + 1, QuesRec{});
    r.Obstacle.assign(at(m_s.questions.QuesCnt) + 1, CharaRec{});
    // A review list may hold far more sums than the course has obstacles; only those placed on
    // it can show, so a review race's log is made once they are placed (no kind is logged for
    // a sum from the list). The other modes log each sum's kind as it is drawn.
    const bool review = m_s.session.Play_Mode == PlayMode::Review;
    m_log.reset(review ? 0 : m_s.questions.QuesCnt);

    Race_Setup();

    if (review) {
        int32_t used = 0;
        while (used < m_s.questions.QuesCnt && r.Obstacle[at(used + 1)].Frame != 0)
            ++used;
        m_log.reset(used);
    }

    r.D_Wrong_Su = QString::number(m_s.outcome.Wrong_Su);
    r.D_Right_Su = QString::number(m_s.outcome.Right_Su);
    drawSpeed();
    drawKyori();
    r.D_Time = QStringLiteral("00:00:00");
    r.Player_Time = 0;
    drawRace();
}

void RaceEngine::Race_Setup()
{
    RaceState& r = m_race;
    const Cell& horseCell = r.Cell_Horse[1];
    for (int n = 1; n <= 4; ++n) {
        CharaRec& h = r.Horse[at(n)];
        h.X = m_s.session.Kankaku_Base;
        h.Y = r.Base_Y + r.Course_Pitch * (n - 1);
        h.W = horseCell.W;
        h.H = horseCell.H;
        h.Frame = 1;
    }

    r.Tree[1] = CharaRec{48, 163, r.Cell_Tree[1].W, r.Cell_Tree[1].H, 1};
    r.Tree[2] = CharaRec{336, 160, r.Cell_Tree[2].W, r.Cell_Tree[2].H, 2};
    const int32_t cw = r.Cell_Cloud.W;
    const int32_t ch = r.Cell_Cloud.H;
    r.Cloud[1] = CharaRec{0, 0, cw, ch, 1};
    r.Cloud[2] = CharaRec{300, 50, cw, ch, 1};
    r.Cloud[3] = CharaRec{150, 100, cw, ch, 1};

    for (int k = 0; k <= m_s.params.Race_Kyori; ++k)
        r.Kyori_X[at(k)] = (m_s.session.Kankaku_Base - 25) - 2 * m_s.session.Kankaku_Base * k;

    // Obstacles stand on the course-4 lane line less half a pitch and span all four courses.
    const int32_t obstacleY = r.Base_Y + 3 * r.Course_Pitch + horseCell.H - r.Course_Pitch / 2;
    for (int k = 1; k <= m_s.questions.QuesCnt; ++k)
        r.Obstacle[at(k)] = CharaRec{0, obstacleY, r.Cell_Obstacle.W, 20, 1};

    const ObstacleSpacing spacing{m_s.session.Kankaku_Base, m_s.params.Race_Kankaku1, m_s.params.Race_Kankaku2,
                                  r.Kyori_X[at(m_s.params.Race_Kyori)], kPictureWidth};
    const PlayMode mode = m_s.session.Play_Mode;
    if (isGameMode(mode)) {
        for (int k = 1; k <= m_s.questions.QuesCnt; ++k)
            PlaceObstacle(r.Obstacle, k, spacing, m_rnd);
    } else if (isPlainMode(mode)) {
        const int enabledCnt = enabledKindCount(m_s.params);
        for (int k = 1; k <= m_s.questions.QuesCnt; ++k) {
            const int kind = PickQSyu(m_s.params, m_rnd, enabledCnt);
            MakeQues(m_s.questions, m_rnd, k, kind);
            logKind(k, kind);
            PlaceObstacle(r.Obstacle, k, spacing, m_rnd);
        }
    } else if (mode == PlayMode::Review) {
        for (int k = 1; k <= m_s.questions.QuesCnt; ++k) {
            CopyWrongQues(m_s.questions, m_s.review, k);
            PlaceObstacle(r.Obstacle, k, spacing, m_rnd);
        }
    } else {
        const auto kinds = highKindList(m_rnd);
        for (int k = 1; k <= m_s.questions.QuesCnt; ++k) {
            const int kind = k <= kHighQuesCnt ? kinds[at(k)] : 1;
            MakeQues(m_s.questions, m_rnd, k, kind);
            logKind(k, kind);
            PlaceObstacle(r.Obstacle, k, spacing, m_rnd);
        }
    }
}

// ---- countdown and clock ----

void RaceEngine::startPressed()
{
    RaceState& r = m_race;
    r.Timer1_Enabled = false;
    m_s.outcome.Aids = m_aids;
    Race_Reset();
    r.Timer2_Interval = 1;
    r.Timer2_Enabled = true;
    r.Race_State = Countdown;
    r.Count_Down = 4;
}

void RaceEngine::countdownStep()
{
    RaceState& r = m_race;
    if (r.Race_State != Countdown)
        return;
    r.Timer2_Interval = 1000;
    --r.Count_Down;
    drawRace();
    if (r.Count_Down <= 0) {
        if (soundOn())
            m_sound.playOnce(Sound::Start2);
        r.Race_State = Ready;
        r.Timer2_Enabled = false;
        r.Timer2_Interval = 1;
        r.Timer1_Enabled = true;
        r.Last_Tick = m_clock.nowMs();
    } else if (soundOn()) {
        m_sound.playOnce(Sound::Start1);
    }
}

void RaceEngine::clockUpdate()
{
    // The race tick's period, and the longest wait between two ticks that still counts as race
    // time: a busy computer delivers ticks late, but a gap of more than a few ticks means the
    // game did not run at all (a laptop lid, a debugger, a frozen desktop). The horses did not
    // move meanwhile, so that tick counts as one ordinary tick.
    constexpr int64_t kTickMs = 30;
    constexpr int64_t kLongestTickMs = 250;
    // 59:59.99, the highest time a record can hold (kNoTime): the clock stops there.
    constexpr int64_t kLastMinute = 59;

    RaceState& r = m_race;
    const int64_t now = m_clock.nowMs();
    // A clock that went backwards adds nothing rather than a negative time.
    int64_t elapsed = std::max<int64_t>(now - r.Last_Tick, 0);
    r.Last_Tick = now;
    if (elapsed > kLongestTickMs)
        elapsed = kTickMs;
    // Time_MS stays below 1000 after every tick, so one carry is always enough and the
    // hundredths always have two digits.
    r.Time_MS = static_cast<int32_t>(std::clamp<int64_t>(r.Time_MS, 0, 999) + elapsed);
    if (r.Time_MS >= 1000) {
        r.Time_MS -= 1000;
        ++r.Time_Sec;
        if (r.Time_Sec >= 60) {
            r.Time_Sec = 0;
            ++r.Time_Min;
        }
    }
    if (r.Time_Min > kLastMinute || r.Time_Min < 0) {
        r.Time_Min = kLastMinute;
        r.Time_Sec = 59;
        r.Time_MS = 999;
    }
    if (r.Horse_Run[at(own())] != 0) {
        setClockText(r.D_Time, r.Time_Min, r.Time_Sec, r.Time_MS);
        // at most 359999: the clock stops at 59:59:99
        r.Player_Time = static_cast<int32_t>(r.Time_Min * 6000 + r.Time_Sec * 100 + r.Time_MS / 10);
    }
}

// ---- geometry ----

bool RaceEngine::courseMoved() const
{
    return !m_race.Kyori_X.empty() && m_race.Kyori_X[0] + 25 != m_s.session.Kankaku_Base;
}

bool RaceEngine::onGround(int n) const { return m_race.Horse[at(n)].Y == ground(n); }

bool RaceEngine::inJumpRange(int n, int j) const
{
    const CharaRec& h = m_race.Horse[at(n)];
    const CharaRec& o = m_race.Obstacle[at(j)];
    return static_cast<double>(h.X - (o.X + o.W)) < static_cast<double>(m_race.Horse_Speed[at(n)]) * 1.5;
}

// Obstacles in use come first and the first unused one ends them (the placement parks every
// obstacle after an unused one), so the scans stop there whatever QuesCnt is.
int RaceEngine::Hit_Obstacle(int n) const
{
    const RaceState& r = m_race;
    const CharaRec& h = r.Horse[at(n)];
    const int32_t front = h.X;
    const int32_t rear = h.X + h.W;
    const int last = std::min<int>(m_s.questions.QuesCnt, static_cast<int>(r.Obstacle.size()) - 1);
    for (int j = 1; j <= last; ++j) {
        const CharaRec& o = r.Obstacle[at(j)];
        if (o.Frame == 0)
            break;
        const int32_t left = o.X + shift(n);
        const int32_t right = o.X + o.W;
        if ((left < front && front < right) || (left < rear && rear < right))
            return j;
    }
    return 0;
}

int RaceEngine::Next_Obstacle(int n) const
{
    const RaceState& r = m_race;
    const CharaRec& h = r.Horse[at(n)];
    int32_t best = r.Kyori_X.empty() ? 0 : r.Kyori_X.back();
    int result = 0;
    const int last = std::min<int>(m_s.questions.QuesCnt, static_cast<int>(r.Obstacle.size()) - 1);
    for (int j = 1; j <= last; ++j) {
        const CharaRec& o = r.Obstacle[at(j)];
        if (o.Frame == 0)
            break;
        if (o.X + shift(n) >= h.X + h.W)
            continue;  // already passed
        if (n == own() && o.X <= 0)
            continue;  // the player sees it only once it is inside the picture
        if (o.X > best) {
            best = o.X;
            result = j;
        }
    }
    return result;
}

void RaceEngine::startJump(int n)
{
    m_race.Horse_Jump[at(n)] = kOn;
    m_race.Jump_Step[at(n)] = 1;
}

// Everything but the horses moves by dx: scenery, posts and the obstacles in use. Unused
// obstacles stay parked right of the picture.
void RaceEngine::shiftCourse(double dx)
{
    RaceState& r = m_race;
    for (int k = 1; k <= 3; ++k)
        r.Cloud[at(k)].X = roundPx(r.Cloud[at(k)].X + dx);
    for (int k = 1; k <= 2; ++k)
        r.Tree[at(k)].X = roundPx(r.Tree[at(k)].X + dx);
    for (int32_t& x : r.Kyori_X)
        x = roundPx(x + dx);
    const int last = std::min<int>(m_s.questions.QuesCnt, static_cast<int>(r.Obstacle.size()) - 1);
    for (int j = 1; j <= last; ++j) {
        CharaRec& o = r.Obstacle[at(j)];
        if (o.Frame == 0)
            break;
        o.X = roundPx(o.X + dx);
    }
}

// ---- the race tick ----

void RaceEngine::computerHorse(int n)
{
    RaceState& r = m_race;
    const int me = own();
    float& v = r.Horse_Speed[at(n)];
    const float target = m_s.params.Course_Speed[at(n)];
    const float step = static_cast<float>(r.Speed_Step);
    if (!courseMoved()) {
        if (target == 0)
            v = r.Horse_Speed[at(me)];
    } else if (target == 0) {
        if (r.Horse_Run[at(me)] != 0) {
            const float change = static_cast<float>(std::floor(m_rnd.Rnd() * step * 2));
            if (r.Horse[at(n)].X < r.Horse[at(me)].X - 2 * r.Horse[at(me)].W)
                v -= change;
            else
                v += change;
        } else {
            v = static_cast<float>(r.Max_Speed);
        }
    } else {
        const float change = static_cast<float>(std::floor(m_rnd.Rnd() * step));
        if (v < target)
            v += change;
        else
            v -= change;
    }
    // So a running computer horse never goes slower than one step, even before the player starts.
    v = std::clamp(v, step, static_cast<float>(r.Max_Speed));

    if (r.Horse_Jump[at(n)] != 0)
        return;
    if (r.Horse_Crash[at(n)] != 0) {
        v = 0;  // stands for one tick after its crash
        r.Horse_Crash[at(n)] = kOff;
        return;
    }
    const int j = Next_Obstacle(n);
    if (j != 0 && inJumpRange(n, j) && onGround(n) && m_rnd.Rnd() < m_s.params.Course_Jump[at(n)])
        startJump(n);
}

void RaceEngine::crash(int n, int j)
{
    RaceState& r = m_race;
    const CharaRec& o = r.Obstacle[at(j)];
    CharaRec& h = r.Horse[at(n)];
    const int32_t push = (o.X + o.W - shift(n)) - h.X;
    if (n == own()) {
        if (soundOn()) {
            m_sound.playOnce(Sound::Crash);
            m_keepCrashSound = true;
        }
        if (r.Horse_Crash[at(n)] == 0) {
            // Counted once per target, however often the horse runs into it.
            r.Horse_Crash[at(n)] = kOn;
            if (static_cast<size_t>(j) < m_s.questions.Ques.size())
                m_s.questions.Ques[at(j)].Status = 1;
            logCrash(j);
            ++m_s.outcome.Wrong_Su;
            setNumberText(r.D_Wrong_Su, m_s.outcome.Wrong_Su);
        }
        // The player's horse never moves sideways: the whole course is set forward instead,
        // which puts the horse back behind the obstacle.
        shiftCourse(-push);
        r.Run_Len -= static_cast<float>(push);
        for (int m = firstHorse(); m <= lastHorse(); ++m)
            if (m != n)
                r.Horse[at(m)].X -= push;
        r.Horse_Speed[at(n)] = 0;
        drawSpeed();
        r.In_Key.clear();
        r.D_INKEY.clear();
        showAnswerAfterCrash(j);
    } else {
        r.Horse_Crash[at(n)] = kOn;
        h.X += push;
        r.Horse_Speed[at(n)] = 0;
    }
    h.Frame = 4;
}

void RaceEngine::updateTarget()
{
    RaceState& r = m_race;
    const int me = own();
    const int old = r.Ques_No;
    r.Ques_No = Next_Obstacle(me);
    if (r.Ques_No == old)
        return;
    r.D_INKEY.clear();
    r.In_Key.clear();
    r.Answer_Shown = 0;
    // Changing straight from one obstacle to the next books the old one in this tick and
    // takes up the new one in the next.
    if (old != 0)
        r.Ques_No = 0;
    if (r.Ques_No == 0) {
        r.D_Ques.clear();
        if (r.Horse_Crash[at(me)] == 0) {
            ++m_s.outcome.Right_Su;
            if (static_cast<size_t>(old) < m_s.questions.Ques.size())
                m_s.questions.Ques[at(old)].Status = 9;
            setNumberText(r.D_Right_Su, m_s.outcome.Right_Su);
        }
    } else {
        r.Horse_Crash[at(me)] = kOff;
        if (isStudyMode(m_s.session.Play_Mode)) {
            r.D_Ques = m_s.questions.Ques[at(r.Ques_No)].QText;
            logShown(r.Ques_No);
        }
    }
}

void RaceEngine::finishLine()
{
    RaceState& r = m_race;
    const int32_t goalLine = r.Kyori_X.back() - r.Cell_Horse[1].W;
    for (int n = firstHorse(); n <= lastHorse(); ++n) {
        if (!(goalLine > r.Horse[at(n)].X))
            continue;
        if (r.Horse_Run[at(n)] != 0) {
            r.Horse_Run[at(n)] = kOff;
            if (m_s.outcome.Goal_Next >= 1 && m_s.outcome.Goal_Next <= 4) {
                m_s.outcome.Goal_Course[at(m_s.outcome.Goal_Next)] = static_cast<int16_t>(n);
                m_s.outcome.Goal_Time[at(m_s.outcome.Goal_Next)] = clockText(r.Time_Min, r.Time_Sec, r.Time_MS);
            }
            ++m_s.outcome.Goal_Next;
            if (n == own())
                m_sound.stop();
        }
        float& v = r.Horse_Speed[at(n)];
        v = std::max(v - static_cast<float>(r.Speed_Step) / 4, 0.0f);
    }
}

void RaceEngine::playSounds()
{
    if (!soundOn())
        return;
    const RaceState& r = m_race;
    const int me = own();
    if (r.Horse_Run[at(me)] != 0) {
        if (r.Horse_Speed[at(me)] == 0) {
            // Standing still silences the running sound, but a crash sound plays out: it was
            // requested in this very tick and would otherwise never be heard.
            if (courseMoved() && !m_keepCrashSound)
                m_sound.stop();
        } else {
            m_keepCrashSound = false;
            if (r.Jump_Step[at(me)] == 0)
                m_sound.playLoopNoInterrupt(Sound::Run);
        }
    } else {
        m_sound.playLoopNoInterrupt(Sound::Kansei);
    }
}

RaceEngine::TickResult RaceEngine::tick()
{
    // The order matters: horses move before they are drawn, the clock reads after the frame,
    // finishing places are taken after the clock, sounds follow what this tick did.
    moveComputerHorses();
    jumpOnRightAnswer();
    playJumpSound();
    scrollCourse();
    moveHorses();
    recycleScenery();
    drawRace();
    updateTarget();
    clockUpdate();
    finishLine();
    playSounds();
    drawGauges();
    return raceOver() ? TickResult::RaceOver : TickResult::Running;
}

// Computer horses choose their speed and whether to jump (only the plain modes race them).
void RaceEngine::moveComputerHorses()
{
    if (!isPlainMode(m_s.session.Play_Mode))
        return;
    if (childStands()) {
        holdComputerHorses();
        return;
    }
    if (m_race.Horses_Waiting)
        releaseComputerHorses();
    const int me = own();
    for (int n = 1; n <= 4; ++n)
        if (n != me && m_race.Horse_Run[at(n)] != 0)
            computerHorse(n);
}

// The player's horse jumps when the typed answer is right and the obstacle is in range; an
// empty entry reads as 0.
void RaceEngine::jumpOnRightAnswer()
{
    const RaceState& r = m_race;
    const int me = own();
    if (isStudyMode(m_s.session.Play_Mode) && r.Horse_Jump[at(me)] == 0 && r.Ques_No != 0 && inJumpRange(me, r.Ques_No)
        && onGround(me) && r.In_Key.toLongLong() == m_s.questions.Ques[at(r.Ques_No)].Ans)
        startJump(me);
}

void RaceEngine::playJumpSound()
{
    if (soundOn() && m_race.Jump_Step[at(own())] == 1)
        m_sound.playOnce(Sound::Jump);
}

// The course moves under the player's horse; the other horses move by their difference in speed.
void RaceEngine::scrollCourse()
{
    RaceState& r = m_race;
    const int me = own();
    const float s = r.Horse_Speed[at(me)];
    shiftCourse(s);
    r.Run_Len += s;
    for (int n = firstHorse(); n <= lastHorse(); ++n)
        if (n != me)
            r.Horse[at(n)].X = roundPx(r.Horse[at(n)].X + static_cast<double>(s - r.Horse_Speed[at(n)]));
}

// Each horse in the race: vertical motion, animation and jump phase, then the crash test.
void RaceEngine::moveHorses()
{
    RaceState& r = m_race;
    const int me = own();
    for (int n = firstHorse(); n <= lastHorse(); ++n) {
        CharaRec& h = r.Horse[at(n)];
        const int32_t g = ground(n);
        int16_t& phase = r.Jump_Step[at(n)];
        float& v = r.Horse_Speed[at(n)];
        if (phase != 0) {
            if (phase == 6) {
                if (isOn(m_s.params.Race_Speeddown))
                    v = std::max(static_cast<float>(std::floor(static_cast<double>(v) * 3 / 4)), 0.0f);
                const int hit = Hit_Obstacle(n);
                if (hit == 0 && h.Y < g)
                    h.Y = g;
                else if (hit != 0 && h.Y < g - r.Jump_H)
                    h.Y = g - r.Jump_H;  // lands on top of the obstacle
                if (n == me)
                    r.In_Key.clear();
            } else if (phase <= 3) {
                h.Y -= r.Jump_H;
            } else {
                h.Y += r.Jump_H;
            }
        } else if (h.Y < g && Hit_Obstacle(n) == 0) {
            h.Y = g;  // steps down once past the obstacle it stood on
        }

        if (phase != 0) {
            if (phase == 6) {
                h.Frame = 1;
                r.Horse_Jump[at(n)] = 0;
                phase = 0;
            } else {
                h.Frame = 3;
                ++phase;
            }
        } else if (v == 0) {
            h.Frame = 1;
        } else {
            h.Frame = static_cast<int16_t>(h.Frame >= 3 ? 1 : h.Frame + 1);
        }

        if (v != 0 && h.Y == g) {
            if (const int j = Hit_Obstacle(n); j != 0)
                crash(n, j);
        }
    }
}

// Scenery that has left the picture comes round again.
void RaceEngine::recycleScenery()
{
    RaceState& r = m_race;
    for (int k = 1; k <= 3; ++k)
        if (r.Cloud[at(k)].X > kPictureWidth + r.Max_Speed)
            Reset_Cloud(r, m_rnd, k);
    for (int k = 1; k <= 2; ++k)
        if (r.Tree[at(k)].X > kPictureWidth + r.Max_Speed)
            Reset_Tree(r, m_rnd, k);
}

// The distance gauge until the goal, the speed gauge always.
void RaceEngine::drawGauges()
{
    if (m_race.Run_Len <= m_race.Kyori_Len)
        drawKyori();
    drawSpeed();
}

// Over when every horse in the race is home and has stopped.
bool RaceEngine::raceOver() const
{
    for (int n = firstHorse(); n <= lastHorse(); ++n)
        if (m_race.Horse_Run[at(n)] != 0 || m_race.Horse_Speed[at(n)] != 0)
            return false;
    return true;
}

void RaceEngine::finishRace()
{
    RaceState& r = m_race;
    Race_Reset();
    r.Timer1_Enabled = false;
    r.Timer2_Enabled = false;  // it starts again with the next "スタート"
    r.Timer2_Interval = 1;
    r.Race_State = Ready;
}

// ---- learning aids ----

// Waiting horses wait while the child's horse stands: at the start before the first ←, after a
// crash, or when the child has slowed it to a stop; never once the child is home.
bool RaceEngine::childStands() const
{
    const int me = own();
    return m_aids.waitingHorses && m_race.Horse_Run[at(me)] != 0 && m_race.Horse_Speed[at(me)] == 0;
}

// The computer horses still running brake hard and stand within four ticks from full speed;
// one in the air finishes its jump, and none takes off while it waits. The clock runs on.
void RaceEngine::holdComputerHorses()
{
    RaceState& r = m_race;
    const float brake = static_cast<float>(r.Max_Speed) / 4;
    const int me = own();
    r.Horses_Waiting = true;
    for (int n = 1; n <= 4; ++n) {
        if (n == me || r.Horse_Run[at(n)] == 0)
            continue;
        float& v = r.Horse_Speed[at(n)];
        v = std::max(v - brake, 0.0f);
    }
}

// The child runs again: each computer horse takes up its own speed at once, as at the start
// of a race; a follow-the-player horse follows as always.
void RaceEngine::releaseComputerHorses()
{
    RaceState& r = m_race;
    r.Horses_Waiting = false;
    const int me = own();
    for (int n = 1; n <= 4; ++n) {
        if (n != me && r.Horse_Run[at(n)] != 0 && m_s.params.Course_Speed[at(n)] > 0)
            r.Horse_Speed[at(n)] = m_s.params.Course_Speed[at(n)];
    }
}

// After the player's crash in a study mode the obstacle's board shows its sum with the answer
// until the child has typed it. The crash is counted as ever, and the sum stays missed.
void RaceEngine::showAnswerAfterCrash(int j)
{
    if (m_aids.showAnswer && isStudyMode(m_s.session.Play_Mode) && static_cast<size_t>(j) < m_s.questions.Ques.size())
        m_race.Answer_Shown = j;
}

void RaceEngine::answerTyped()
{
    RaceState& r = m_race;
    if (r.Answer_Shown != 0 && r.Answer_Shown == r.Ques_No
        && r.In_Key == QString::number(m_s.questions.Ques[at(r.Ques_No)].Ans))
        r.Answer_Shown = 0;
}

// ---- the answer log ----

int32_t RaceEngine::raceMs() const
{
    const RaceState& r = m_race;
    return static_cast<int32_t>(r.Time_Min * 60000 + r.Time_Sec * 1000 + r.Time_MS);
}

void RaceEngine::logKind(int index, int kind)
{
    if (AnswerLogEntry* e = m_log.at(index))
        e->kind = static_cast<int16_t>(kind);
}

void RaceEngine::logShown(int index)
{
    AnswerLogEntry* e = m_log.at(index);
    if (e && e->shownMs < 0)
        e->shownMs = raceMs();
}

void RaceEngine::logTyped(int index, int32_t value)
{
    AnswerLogEntry* e = m_log.at(index);
    if (!e)
        return;
    if (e->typedCount < AnswerLogEntry::kMaxTyped)
        e->typed[at(e->typedCount)] = value;
    if (e->typedCount < INT16_MAX)
        ++e->typedCount;
    e->answeredMs = raceMs();
}

void RaceEngine::logCrash(int index)
{
    if (AnswerLogEntry* e = m_log.at(index))
        e->crashed = true;
}

// ---- input ----

void RaceEngine::Key_In(RaceKey key)
{
    RaceState& r = m_race;
    const int me = own();
    if (r.Horse_Run[at(me)] == 0)
        return;  // the player is home
    float& v = r.Horse_Speed[at(me)];
    const float step = static_cast<float>(r.Speed_Step);
    if (key == RaceKey::Faster) {
        r.First_Hint = false;  // the child has found the key
        v = std::min(v + step, static_cast<float>(r.Max_Speed));
        drawSpeed();
        return;
    }
    if (key == RaceKey::Slower) {
        v = std::max(v - step, 0.0f);
        drawSpeed();
        return;
    }
    if (isGameMode(m_s.session.Play_Mode)) {
        if (key == RaceKey::Jump && r.Horse_Jump[at(me)] == 0) {
            startJump(me);
            if (v == 0) {
                v = step;
                drawSpeed();
            }
        }
        return;
    }
    if (key == RaceKey::Clear) {
        r.In_Key.clear();
        r.D_INKEY.clear();
        return;
    }
    const int digit = keyDigit(key);
    if (digit < 0)
        return;
    if (r.Horse_Jump[at(me)] != 0 || r.Ques_No == 0)
        return;
    const qsizetype digits = QString::number(m_s.questions.Ques[at(r.Ques_No)].Ans).size();
    // A complete entry is replaced by the next digit: typing 1, 3, 5 for a two-digit answer leaves 5.
    if (r.In_Key.size() >= digits)
        r.In_Key.clear();
    r.In_Key += QChar(u'0' + digit);
    r.D_INKEY = r.In_Key;
    answerTyped();
    if (r.In_Key.size() == digits)
        logTyped(r.Ques_No, r.In_Key.toInt());
    // A complete answer, right or wrong, sets a standing horse running again.
    if (v == 0 && r.In_Key.size() == digits) {
        v = step;
        drawSpeed();
    }
}

}  // namespace pako
