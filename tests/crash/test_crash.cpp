// Crash consistency: a child process saves the way the game does (the settings window closing,
// the end of a study race, the end of a high-score race, a registration, a registration over
// an existing name) and is killed at a random moment, a few hundred times. After each kill
// every file is a complete one, either as it was or as one of the saves made it; a reset is
// all or nothing; the next start finishes what it must, clears what killed saves left, lists
// the players, and a high-score save is not held up by the lock the child left.
#include "records/high_scores.h"
#include "records/player_folder.h"
#include "records/review_file.h"
#include "records/save_file.h"
#include "tests/crash/crash_scenario.h"
#include "tests/records/record_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <thread>

using namespace pako;
using namespace pako::crash;
using pako::test::fileBytes;

namespace {

constexpr int kKillsPerKind = 60;
constexpr int kResetPlayers = 30;

QByteArray dataBytes(const PlayerData& p)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    writePlayerData(out, p);
    return bytes;
}

QByteArray reviewBytes(const ReviewList& r)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    writeReviewList(out, r.WrongQues, r.WrongCnt);
    return bytes;
}

// A working folder "play/" with taro's files as the test starts, and a store in "config/".
struct Folder {
    QTemporaryDir root;
    QString play = root.filePath(QStringLiteral("play"));
    QString appPath = play + u'/';
    QString store = root.filePath(QStringLiteral("config/store.ini"));
    Session taro = sessionOf(appPath, QStringLiteral("taro"));

    Folder()
    {
        QDir().mkpath(play);
        QDir().mkpath(root.filePath(QStringLiteral("config")));
        EXPECT_TRUE(Dat_Write(taro, playedData(taro)));
        EXPECT_TRUE(Wrg_Write(playedReview(taro)));
        QSettings settings(store, QSettings::IniFormat);
        HighTable table;
        High_Read(table, settings, PlayMode::StudyHigh);
        EXPECT_TRUE(High_Check(table, settings, PlayMode::StudyHigh, QStringLiteral("まえの こ"), 5050, kNow));
    }
    QStringList files() const
    {
        return QDir(play).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// The table held by a store file, read from a copy so that no cached reading gets in the way.
HighTable tableIn(const QString& storeFile)
{
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("copy.ini"));
    QFile::copy(storeFile, copy);
    QSettings settings(copy, QSettings::IniFormat);
    HighTable table;
    High_Read(table, settings, PlayMode::StudyHigh);
    return table;
}

bool sameTable(const HighTable& a, const HighTable& b) { return a.High == b.High; }

// Every complete file the kinds of save can leave, computed by running them here.
struct Expected {
    QByteArray taroData, taroReview;
    std::set<QByteArray> settingsData;
    std::set<QByteArray> raceData, raceReview;
    std::vector<HighTable> tables;

    Expected()
    {
        Folder f;
        taroData = fileBytes(f.taro.UserFile);
        taroReview = fileBytes(f.appPath + QStringLiteral("taro.wrg"));
        settingsData = {taroData, dataBytes(settingsVersion(playedData(f.taro), 1))};
        raceData = {taroData};
        raceReview = {taroReview};
        tables = {tableIn(f.store)};
        for (int v : {0, 1}) {
            Folder g;
            QSettings store(g.store, QSettings::IniFormat);
            studyRaceEnd(g.taro, playedData(g.taro), playedReview(g.taro), v, store);
            raceData.insert(fileBytes(g.taro.UserFile));
            raceReview.insert(fileBytes(g.appPath + QStringLiteral("taro.wrg")));
            HighTable table;
            High_Read(table, store, PlayMode::StudyHigh);
            highRaceEnd(sessionOf(g.appPath, QStringLiteral("taro"), PlayMode::StudyHigh), table, v, store);
            tables.push_back(tableIn(g.store));
        }
    }
};

// What the kills found before the next start tidied up.
struct Figures {
    int kills = 0;
    int leftovers = 0;   // kills that left a temporary file of a save
    int resetsCut = 0;   // kills in the middle of a reset, finished by the next start
    int storeLocks = 0;  // kills that left the settings store's lock file
    std::map<QString, std::set<int>> versionsSeen;
};

// Starts the child, lets it save for a random moment, kills it. False when it never started.
bool runAndKill(const QStringList& args, std::mt19937& random, int maxMicroseconds)
{
    QProcess child;
    child.start(QStringLiteral(CRASH_SAVER_PATH), args);
    if (!child.waitForStarted(10000))
        return false;
    QByteArray out;
    while (!out.contains("ready\n") && child.waitForReadyRead(10000))
        out += child.readAllStandardOutput();
    if (!out.contains("ready\n")) {
        child.kill();
        child.waitForFinished();
        return false;
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxMicroseconds)(random)));
    child.kill();
    child.waitForFinished(10000);
    return true;
}

// Before the next start: count what the kill left.
void countLeftovers(const Folder& f, Figures& fig)
{
    bool leftover = false, marker = false;
    for (const QString& name : f.files()) {
        leftover = leftover || isSaveLeftover(name);
        marker = marker || name.endsWith(QStringLiteral(".dat.reset"));
    }
    fig.leftovers += leftover;
    fig.resetsCut += marker;
    fig.storeLocks += QFile::exists(f.store + QStringLiteral(".lock"));
}

// The next start, a while later: nothing of a save may be left over, and the players are
// listed.
void nextStart(const Folder& f, const QStringList& players)
{
    tidyPlayerFolder(f.appPath, QDateTime::currentDateTime().addSecs(120));
    for (const QString& name : f.files()) {
        EXPECT_FALSE(isSaveLeftover(name)) << name.toStdString();
        EXPECT_FALSE(name.endsWith(QStringLiteral(".reset"))) << name.toStdString();
    }
    EXPECT_EQ(listPlayers(f.appPath), players);
}

}  // namespace

TEST(CrashConsistency, KilledAnywhereInASaveEveryFileIsOldOrNewAndTheNextStartIsClean)
{
    QElapsedTimer timer;
    timer.start();
    const Expected expected;
    std::random_device seedSource;
    const unsigned seed = seedSource();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::map<QString, Figures> figures;

    for (int n = 0; n < kKillsPerKind; ++n) {
        {
            Folder f;
            Figures& fig = figures[QStringLiteral("settings")];
            ASSERT_TRUE(runAndKill({QStringLiteral("settings"), f.play}, random, 20000));
            ++fig.kills;
            countLeftovers(f, fig);
            nextStart(f, {QStringLiteral("taro")});
            const QByteArray data = fileBytes(f.taro.UserFile);
            EXPECT_TRUE(expected.settingsData.count(data)) << "torn data file, " << data.size() << " bytes";
            EXPECT_EQ(fileBytes(f.appPath + QStringLiteral("taro.wrg")), expected.taroReview);
            fig.versionsSeen[QStringLiteral("data")].insert(data == expected.taroData ? 0 : 1);
        }
        {
            Folder f;
            Figures& fig = figures[QStringLiteral("end of a study race")];
            ASSERT_TRUE(runAndKill({QStringLiteral("race"), f.play, f.store}, random, 20000));
            ++fig.kills;
            countLeftovers(f, fig);
            nextStart(f, {QStringLiteral("taro")});
            const QByteArray data = fileBytes(f.taro.UserFile);
            const QByteArray review = fileBytes(f.appPath + QStringLiteral("taro.wrg"));
            EXPECT_TRUE(expected.raceData.count(data)) << "torn data file, " << data.size() << " bytes";
            EXPECT_TRUE(expected.raceReview.count(review)) << "torn review file, " << review.size() << " bytes";
            fig.versionsSeen[QStringLiteral("data")].insert(
                int(std::distance(expected.raceData.begin(), expected.raceData.find(data))));
            fig.versionsSeen[QStringLiteral("review")].insert(
                int(std::distance(expected.raceReview.begin(), expected.raceReview.find(review))));
        }
        {
            Folder f;
            Figures& fig = figures[QStringLiteral("end of a high-score race")];
            ASSERT_TRUE(runAndKill({QStringLiteral("high"), f.play, f.store}, random, 20000));
            ++fig.kills;
            countLeftovers(f, fig);
            const HighTable table = tableIn(f.store);
            int version = -1;
            for (size_t v = 0; v < expected.tables.size(); ++v)
                if (sameTable(table, expected.tables[v]))
                    version = int(v);
            EXPECT_GE(version, 0) << "the store holds a table no save made";
            fig.versionsSeen[QStringLiteral("store")].insert(version);
            // The next race's save is not held up by whatever the killed writer left.
            QSettings store(f.store, QSettings::IniFormat);
            HighTable next = table;
            bool saved = false;
            High_Check(next, store, PlayMode::StudyHigh, QStringLiteral("つぎの こ"), 4000, kNow, &saved);
            EXPECT_TRUE(saved);
            EXPECT_FALSE(QFile::exists(f.store + QStringLiteral(".lock")));
            nextStart(f, {QStringLiteral("taro")});
        }
        {
            Folder f;
            Figures& fig = figures[QStringLiteral("registration")];
            ASSERT_TRUE(runAndKill({QStringLiteral("register"), f.play}, random, 20000));
            ++fig.kills;
            countLeftovers(f, fig);
            QStringList players{QStringLiteral("taro")};
            for (int i = 0; QFile::exists(f.appPath + newName(i) + QStringLiteral(".dat")); ++i)
                players.insert(players.size() - 1, newName(i));
            nextStart(f, players);
            for (const QString& name : players) {
                if (name == u"taro")
                    continue;
                const Session s = sessionOf(f.appPath, name);
                PlayerData fresh;
                Dat_Default(fresh, s);
                EXPECT_EQ(fileBytes(s.UserFile), dataBytes(fresh)) << name.toStdString();
            }
            fig.versionsSeen[QStringLiteral("players registered")].insert(int(players.size()) - 1);
        }
        {
            Folder f;
            Figures& fig = figures[QStringLiteral("registration over an existing name")];
            QStringList players;
            for (int i = 0; i < kResetPlayers; ++i) {
                const Session s = sessionOf(f.appPath, resetName(i));
                ASSERT_TRUE(Dat_Write(s, playedData(s)));
                ASSERT_TRUE(Wrg_Write(playedReview(s)));
                players << resetName(i);
            }
            players << QStringLiteral("taro");
            ASSERT_TRUE(runAndKill({QStringLiteral("reset"), f.play, QString::number(kResetPlayers)}, random, 15000));
            ++fig.kills;
            countLeftovers(f, fig);
            nextStart(f, players);
            int done = 0;
            for (int i = 0; i < kResetPlayers; ++i) {
                const Session s = sessionOf(f.appPath, resetName(i));
                PlayerData fresh;
                Dat_Default(fresh, s);
                const QByteArray data = fileBytes(s.UserFile);
                const QString review = f.appPath + resetName(i) + QStringLiteral(".wrg");
                const bool before =
                    data == dataBytes(playedData(s)) && fileBytes(review) == reviewBytes(playedReview(s));
                const bool after = data == dataBytes(fresh) && !QFile::exists(review);
                EXPECT_TRUE(before || after) << resetName(i).toStdString() << ": half a reset";
                done += after;
            }
            fig.versionsSeen[QStringLiteral("players reset")].insert(done);
        }
    }

    // The figures of this run, for the README.
    std::cout << "crash consistency, " << timer.elapsed() / 1000.0 << " s:\n";
    for (const auto& [kind, fig] : figures) {
        std::cout << "  " << kind.toStdString() << ": " << fig.kills << " kills, " << fig.leftovers
                  << " left a temporary file, " << fig.resetsCut << " cut a reset, " << fig.storeLocks
                  << " left the store's lock;";
        for (const auto& [what, seen] : fig.versionsSeen) {
            std::cout << " " << what.toStdString() << " " << seen.size() << " states";
            if (what.startsWith(u"players"))
                std::cout << " (" << *seen.begin() << ".." << *seen.rbegin() << ")";
        }
        std::cout << "\n";
    }
}
