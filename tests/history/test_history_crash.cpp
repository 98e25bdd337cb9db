// A game killed while it writes a race into the history (a crash, a power cut, a child who
// pulls the plug) loses at most that race: every race committed before is there, whole, with
// all its answers, and the next start reads and writes the history as if nothing happened.
// The writer is a child process that kills itself between two statements of its writes.
#include "history/history_store.h"
#include "tests/history/history_fixtures.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace pako;

namespace {

// One race is BEGIN, the race's row and its 40 answers: 42 statements before its COMMIT.
constexpr int kStatementsPerRace = 42;

int runWriter(const QString& folder, int first, int races, long killAfter)
{
    QProcess child;
    child.start(QStringLiteral(HISTORY_WRITER_PATH),
                {folder, QString::number(first), QString::number(races), QString::number(killAfter)});
    if (!child.waitForFinished(60000))
        return -1;
    return child.exitStatus() == QProcess::CrashExit ? -9 : child.exitCode();
}

TEST(HistoryCrash, AKillBetweenStatementsKeepsEveryEarlierRaceWhole)
{
    QTemporaryDir dir;
    ASSERT_EQ(runWriter(dir.path(), 1, 2, 0), 0);
    int expected = 2;
    int next = 3;
    // The first statements of a race, the middle, the last answer before the commit, the
    // first of the next race; then places drawn at random over three races.
    std::vector<long> kills{1, 2, 3, 21, 41, 42, 43, 44};
    QRandomGenerator draw(20261212);
    for (int i = 0; i < 12; ++i)
        kills.push_back(1 + draw.bounded(3 * kStatementsPerRace));
    for (const long killAfter : kills) {
        SCOPED_TRACE(killAfter);
        ASSERT_EQ(runWriter(dir.path(), next, 3, killAfter), -9) << "the writer must have been killed";
        const int committed = static_cast<int>((killAfter - 1) / kStatementsPerRace);
        expected += committed;
        next += 3;

        {
            test::RawDatabase raw(dir.filePath(HistoryStore::fileName()));
            EXPECT_EQ(raw.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        }
        HistoryStore store(dir.path());
        const std::vector<HistoryRace> races = store.races(QStringLiteral("たろう"));
        ASSERT_EQ(static_cast<int>(races.size()), expected);
        std::set<int> numbers;
        for (const HistoryRace& r : races) {
            EXPECT_EQ(r.answers.size(), 40u) << "race " << r.timeCs;
            numbers.insert(r.timeCs);
        }
        EXPECT_EQ(static_cast<int>(numbers.size()), expected) << "no race twice";
    }
    // and the history takes the next race as always
    ASSERT_EQ(runWriter(dir.path(), next, 1, 0), 0);
    HistoryStore store(dir.path());
    EXPECT_EQ(static_cast<int>(store.races(QStringLiteral("たろう")).size()), expected + 1);
}

}  // namespace
