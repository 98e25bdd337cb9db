/*
 * Turns prepared races into text for comparison. raceStateText flattens the race state, the race
 * parameters, the questions and the outcome into one '|'-joined string. traceLine puts a readable
 * summary of the horses, the display and the sound requests in front of a short digest of that
 * string. recordedTraceRuns builds one run per mode, all with seed 7 and accuracy 0.6, and
 * traceRun drives each run through a single PreparedRace, writing one line after the countdown,
 * one after every step and one after finish(). Equal setups give equal lines, so the first line
 * that differs shows where two engines part.
 */
#include "simulation/race_trace.h"

#include "common/play_mode.h"

#include <QCryptographicHash>

namespace pako {

namespace {

// Nine significant digits are enough for any float to read back as the same value, so two
// different speeds never print alike.
QString num(float v) { return QString::number(static_cast<double>(v), 'g', 9); }

void chara(QStringList& out, const CharaRec& c)
{
    out << QStringLiteral("%1,%2,%3,%4,%5").arg(c.X).arg(c.Y).arg(c.W).arg(c.H).arg(c.Frame);
}

void cell(QStringList& out, const Cell& c) { out << QStringLiteral("%1,%2,%3,%4").arg(c.X).arg(c.Y).arg(c.W).arg(c.H); }

template <typename Array>
QString joined(const Array& values)
{
    QStringList parts;
    for (const auto& v : values) {
        // decltype(v) is a const reference, so decay_t strips it before the test. Floats go
        // through num for full precision, and every other element goes through QString::number.
        if constexpr (std::is_floating_point_v<std::decay_t<decltype(v)>>)
            parts << num(v);
        else
            parts << QString::number(v);
    }
    return parts.join(u',');
}

// The review list's digits are what the questions of a review race come from.
std::vector<QuesRec> traceReviewList()
{
    std::vector<QuesRec> list;
    // A fixed list of 24 additions. For example, i = 3 gives a = 4 and b = 21 % 10 = 1, so the
    // text is "4+1" with answer 5. Since a runs 1..9 and b runs 0..9, no answer is above 18.
    for (int i = 0; i < 24; ++i) {
        const auto a = static_cast<int16_t>(i % 9 + 1);
        const auto b = static_cast<int16_t>((i * 7) % 10);
        list.push_back(QuesRec{a, b, static_cast<int16_t>(a + b), QString::number(a) + u'+' + QString::number(b), 1});
    }
    return list;
}

}  // namespace

QString raceStateText(const RaceState& r, const AppState& s)
{
    QStringList out;
    out << joined(std::array<int32_t, 6>{r.Speed_Step, r.Max_Speed, r.Course_Y, r.Course_Pitch, r.Base_Y, r.Jump_H});
    for (const Cell& c : r.Cell_Horse)
        cell(out, c);
    for (const Cell& c : r.Cell_Tree)
        cell(out, c);
    cell(out, r.Cell_Cloud);
    cell(out, r.Cell_Obstacle);
    out << QStringLiteral("horses");
    for (const CharaRec& h : r.Horse)
        chara(out, h);
    out << joined(r.Horse_Speed) << joined(r.Horse_Jump) << joined(r.Jump_Step) << joined(r.Horse_Crash)
        << joined(r.Horse_Run);
    out << QStringLiteral("obstacles");
    for (const CharaRec& o : r.Obstacle)
        chara(out, o);
    out << QStringLiteral("scenery");
    for (const CharaRec& c : r.Cloud)
        chara(out, c);
    for (const CharaRec& t : r.Tree)
        chara(out, t);
    out << joined(r.Kyori_X);
    out << QString::number(r.Ques_No) << r.In_Key;
    out << joined(std::array<int64_t, 4>{r.Time_Min, r.Time_Sec, r.Time_MS, r.Last_Tick});
    out << joined(std::array<int32_t, 6>{r.Count_Down, r.Race_State, r.Timer1_Enabled, r.Timer2_Enabled,
                                         r.Timer2_Interval, r.Player_Time});
    out << num(r.Kyori_Len) << num(r.Run_Len);
    out << r.D_Ques << r.D_INKEY << r.D_Time << r.D_Right_Su << r.D_Wrong_Su;
    out << QStringLiteral("params");
    const RaceParams& p = s.params;
    out << joined(std::array<int32_t, 6>{p.Race_Kyori, p.Race_Speeddown, p.Race_Kankaku1, p.Race_Kankaku2,
                                         p.Horse_First, p.Horse_Last});
    out << joined(p.QSyuOn) << joined(p.Course_Speed) << joined(p.Course_Jump);
    for (const QString& name : p.Horse_NM)
        out << name;
    out << QStringLiteral("questions") << QString::number(s.questions.QuesCnt);
    for (const QuesRec& q : s.questions.Ques)
        out << QStringLiteral("%1,%2,%3,%4,%5").arg(q.Num1).arg(q.Num2).arg(q.Ans).arg(q.QText).arg(q.Status);
    out << QStringLiteral("outcome") << joined(s.outcome.Goal_Course);
    for (const QString& t : s.outcome.Goal_Time)
        out << t;
    out << joined(std::array<int32_t, 3>{s.outcome.Goal_Next, s.outcome.Right_Su, s.outcome.Wrong_Su});
    return out.join(u'|');
}

QString traceLine(const QString& where, const PreparedRace& p)
{
    const RaceState& r = p.race();
    const AppState& s = p.state();
    QStringList parts{where};
    // Only the horses from Horse_First to Horse_Last are summarized here, while the digest covers
    // every horse.
    for (int n = s.params.Horse_First; n <= s.params.Horse_Last; ++n) {
        const auto i = static_cast<size_t>(n);
        const CharaRec& h = r.Horse[i];
        // A horse reads, for example, "2:120,40,7.5,3j4g": course 2, X 120, Y 40, speed 7.5 and
        // frame 3. The "j4" is the jump step, shown only while it is nonzero, and "g" appears when
        // Horse_Run is 0.
        parts << QStringLiteral("%1:%2,%3,%4,%5%6%7")
                     .arg(n)
                     .arg(h.X)
                     .arg(h.Y)
                     .arg(num(r.Horse_Speed[i]))
                     .arg(h.Frame)
                     .arg(r.Jump_Step[i] != 0 ? QStringLiteral("j") + QString::number(r.Jump_Step[i]) : QString())
                     .arg(r.Horse_Run[i] == 0 ? QStringLiteral("g") : QString());
    }
    parts << QStringLiteral("q%1'%2'").arg(r.Ques_No).arg(r.In_Key) << r.D_Time
          << QStringLiteral("o%1x%2").arg(s.outcome.Right_Su).arg(s.outcome.Wrong_Su)
          << QStringLiteral("s%1:%2").arg(p.sound().requests).arg(p.sound().trail % 0x10000, 4, 16, QChar(u'0'));
    // The first 16 hex digits (64 bits) of the SHA-1 stand for the whole state text on each line.
    const QByteArray digest =
        QCryptographicHash::hash(raceStateText(r, s).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    parts << QString::fromLatin1(digest);
    return parts.join(u' ');
}

std::vector<TraceRun> recordedTraceRuns()
{
    std::vector<TraceRun> runs;
    const std::vector<int> allKinds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const PlayMode modes[] = {PlayMode::Study, PlayMode::Review, PlayMode::StudyHigh, PlayMode::Game,
                              PlayMode::GameHigh};
    for (const PlayMode mode : modes) {
        TraceRun run;
        run.setup.mode = mode;
        run.setup.seed = 7;
        run.setup.accuracy = 0.6;  // a miss now and then: crashes, and the answers after them
        run.setup.kinds = allKinds;
        run.setup.kyori = 5;
        if (mode == PlayMode::Review)
            run.setup.wrong = traceReviewList();
        run.races = 2;  // the second race starts from what the first left
        // playModeCode's text is trimmed, and the seed is appended after a slash.
        run.name = playModeCode(mode).trimmed() + QStringLiteral("/7");
        runs.push_back(run);
    }
    return runs;
}

QStringList traceRun(const TraceRun& run, int64_t maxTicks)
{
    QStringList lines;
    // One PreparedRace serves all races of a run, so the second race starts from what the first
    // race and finish() left behind.
    PreparedRace p(run.setup);
    for (int n = 1; n <= run.races; ++n) {
        const QString race = run.name + QStringLiteral("#") + QString::number(n);
        p.start();
        lines << traceLine(race + QStringLiteral(" start"), p);
        bool over = false;
        // start() resets ticks(), so maxTicks counts each race separately. A race cut at maxTicks
        // still gets finish() and its end line.
        while (!over && p.ticks() < maxTicks) {
            over = p.step();
            lines << traceLine(race + QStringLiteral(" t") + QString::number(p.ticks()), p);
        }
        p.finish();
        lines << traceLine(race + QStringLiteral(" end"), p);
    }
    return lines;
}

}  // namespace pako
