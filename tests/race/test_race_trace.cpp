#include "simulation/race_trace.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

using namespace pako;

namespace {

QStringList recordedLines()
{
    QFile file(QStringLiteral(PAKO_RACE_DATA "/plain_races.trace"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

// The races recorded before the learning aids existed run the same today, tick by tick: every
// horse, obstacle, post, cloud, question, count, display text, clock reading and sound request.
// The first line that differs names the race and the tick.
TEST(PlainRaceTrace, RecordedRacesReplayTickByTick)
{
    const QStringList recorded = recordedLines();
    QStringList replayed;
    for (TraceRun run : recordedTraceRuns()) {
        run.setup.aids = LearningAids{};  // every aid off, as a parent finds them
        replayed << traceRun(run);
    }
    ASSERT_GT(recorded.size(), 2000);
    for (qsizetype i = 0; i < std::min(recorded.size(), replayed.size()); ++i)
        ASSERT_EQ(replayed[i].toStdString(), recorded[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(replayed.size(), recorded.size());
}

// A trace line changes with any one field of the race, not only with those it shows in words.
TEST(PlainRaceTrace, LineChangesWithEveryKindOfField)
{
    const std::pair<const char*, std::function<void(RaceState&, AppState&)>> changes[] = {
        {"last obstacle", [](RaceState& r, AppState&) { r.Obstacle.back().X += 1; }},
        {"a cloud", [](RaceState& r, AppState&) { r.Cloud[2].Y += 1; }},
        {"a post", [](RaceState& r, AppState&) { r.Kyori_X.back() -= 1; }},
        {"a computer horse's speed", [](RaceState& r, AppState&) { r.Horse_Speed[3] += 0.25f; }},
        {"a crash flag", [](RaceState& r, AppState&) { r.Horse_Crash[2] = kOn; }},
        {"the milliseconds", [](RaceState& r, AppState&) { r.Time_MS += 1; }},
        {"the shown question", [](RaceState& r, AppState&) { r.D_Ques = QStringLiteral("1+1"); }},
        {"a question's status", [](RaceState&, AppState& s) { s.questions.Ques.back().Status = 1; }},
        {"a finishing time", [](RaceState&, AppState& s) { s.outcome.Goal_Time[4] = QStringLiteral("00:01:00"); }},
        {"a jump chance", [](RaceState&, AppState& s) { s.params.Course_Jump[2] = 0.5f; }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        SimSetup setup;
        setup.kinds = {1, 6, 11};
        PreparedRace p(setup);
        p.start();
        for (int i = 0; i < 40; ++i)
            p.step();
        const QString before = traceLine(QStringLiteral("x"), p);
        change(p.engine().race(), p.state());
        EXPECT_NE(traceLine(QStringLiteral("x"), p), before);
    }
}

// race_sim with aids off writes, byte for byte, what it wrote before the aids existed: twenty
// races of seed 7 in each mode.
TEST(PlainRaceTrace, RaceSimOutputUnchanged)
{
    for (const char* mode : {"B", "WB", "HB", "G", "HG"}) {
        SCOPED_TRACE(mode);
        QProcess sim;
        sim.start(QStringLiteral(RACE_SIM_PATH), {"--mode", mode, "--seed", "7", "--races", "20"});
        ASSERT_TRUE(sim.waitForFinished(60000));
        QFile recorded(QStringLiteral(PAKO_RACE_DATA "/race_sim_seed7/") + QLatin1String(mode)
                       + QStringLiteral(".jsonl"));
        ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
        const QByteArray expected = recorded.readAll();
        const QByteArray got = sim.readAllStandardOutput();
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected);
    }
}
