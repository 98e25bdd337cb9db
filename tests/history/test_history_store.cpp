// The history store: made when missing, WAL and a schema version that migrates forward, one
// transaction per race, and never a race lost to a database it cannot write (damaged, locked,
// read-only, full disk): the write is refused, the file stays as it was, and the failure is
// told once per run.
#include "history/history_store.h"
#include "tests/history/history_fixtures.h"
#include "tests/records/record_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pako;
using pako::test::fileBytes;
using pako::test::handMadeRace;
using pako::test::RawDatabase;

namespace {

const QDateTime kMorning(QDate(2026, 3, 2), QTime(9, 15, 0));

struct StoreFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(HistoryStore::fileName()); }
};

TEST_F(StoreFixture, AMissingDatabaseIsMadeAtTheFirstRaceAndReadsBackWhatWasWritten)
{
    HistoryStore store(dir.path());
    EXPECT_TRUE(store.races(QStringLiteral("たろう")).empty());
    EXPECT_EQ(store.loadAids(QStringLiteral("たろう")), LearningAids{});
    EXPECT_FALSE(QFileInfo::exists(path())) << "reading makes no file";

    HistoryRace first = handMadeRace(QStringLiteral("たろう"), kMorning, 40);
    first.aids = QStringLiteral("show-answer hint");
    HistoryRace other = handMadeRace(QStringLiteral("はなこ"), kMorning.addSecs(60));
    HistoryRace abandoned = handMadeRace(QStringLiteral("たろう"), kMorning.addSecs(120), 2);
    abandoned.finished = false;
    abandoned.place = 0;
    abandoned.answers[1].seconds = -1;  // nothing typed yet
    abandoned.answers[1].typed.clear();
    for (HistoryRace* r : {&first, &other, &abandoned})
        ASSERT_TRUE(store.recordRace(*r)) << store.lastError().toStdString();
    EXPECT_GT(abandoned.id, first.id);
    EXPECT_FALSE(store.takeFailureNotice());

    HistoryStore again(dir.path() + u'/');
    const std::vector<HistoryRace> taro = again.races(QStringLiteral("たろう"));
    ASSERT_EQ(taro.size(), 2u);
    EXPECT_EQ(taro[0], first);
    EXPECT_EQ(taro[1], abandoned);
    EXPECT_EQ(again.races(QStringLiteral("たろう"), kMorning.addSecs(1)).size(), 1u);
    EXPECT_TRUE(again.hasPlayer(QStringLiteral("はなこ")));
    EXPECT_FALSE(again.hasPlayer(QStringLiteral("じろう")));

    RawDatabase raw(path());
    EXPECT_EQ(raw.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), HistoryStore::kSchemaVersion);
    EXPECT_EQ(raw.value(QStringLiteral("SELECT count(*) FROM answer")).toInt(), 45);
    EXPECT_EQ(raw.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// A database of the first version (races and answers, no aids) is brought forward on first
// use: its races stay, each gets no aids, and the aids table appears.
TEST_F(StoreFixture, AnOlderSchemaMigratesForwardKeepingItsRaces)
{
    {
        RawDatabase raw(path());
        ASSERT_TRUE(raw.exec(QStringLiteral(
            "CREATE TABLE race (id INTEGER PRIMARY KEY, player TEXT NOT NULL, started_at TEXT NOT NULL,"
            " mode TEXT NOT NULL, course_m INTEGER NOT NULL, time_cs INTEGER NOT NULL, place INTEGER NOT NULL,"
            " right_count INTEGER NOT NULL, wrong_count INTEGER NOT NULL, finished INTEGER NOT NULL)")));
        ASSERT_TRUE(raw.exec(QStringLiteral(
            "CREATE TABLE answer (race_id INTEGER NOT NULL REFERENCES race (id) ON DELETE CASCADE,"
            " seq INTEGER NOT NULL, sum_text TEXT NOT NULL, num1 INTEGER NOT NULL, num2 INTEGER NOT NULL,"
            " operator TEXT NOT NULL, kind TEXT NOT NULL, right_answer INTEGER NOT NULL, typed TEXT NOT NULL,"
            " is_right INTEGER NOT NULL, seconds REAL, crashed INTEGER NOT NULL,"
            " PRIMARY KEY (race_id, seq)) WITHOUT ROWID")));
        ASSERT_TRUE(
            raw.exec(QStringLiteral("INSERT INTO race VALUES (7, 'たろう', '2026-01-05T10:00:00', 'B', 500,"
                                    " 3000, 1, 1, 0, 1)")));
        ASSERT_TRUE(
            raw.exec(QStringLiteral("INSERT INTO answer VALUES (7, 1, '3+4', 3, 4, '+', '2', 7, '7', 1,"
                                    " 2.25, 0)")));
        ASSERT_TRUE(raw.exec(QStringLiteral("PRAGMA user_version=1")));
    }
    HistoryStore store(dir.path());
    const std::vector<HistoryRace> old = store.races(QStringLiteral("たろう"));
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].id, 7);
    EXPECT_EQ(old[0].aids, QString());
    ASSERT_EQ(old[0].answers.size(), 1u);
    EXPECT_EQ(old[0].answers[0].seconds, 2.25);
    EXPECT_EQ(old[0].answers[0].kind, QStringLiteral("2"));
    LearningAids aids;
    aids.waitingHorses = true;
    EXPECT_TRUE(store.saveAids(QStringLiteral("たろう"), aids));
    HistoryRace next = handMadeRace(QStringLiteral("たろう"), kMorning);
    EXPECT_TRUE(store.recordRace(next));

    HistoryStore again(dir.path());
    EXPECT_EQ(again.loadAids(QStringLiteral("たろう")), aids);
    EXPECT_EQ(again.loadAids(QStringLiteral("はなこ")), LearningAids{});
    EXPECT_EQ(again.races(QStringLiteral("たろう")).size(), 2u);
    RawDatabase raw(path());
    EXPECT_EQ(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), HistoryStore::kSchemaVersion);
}

// Whatever is wrong with the file, the write is refused and changes nothing; the player is to
// be told once, however many races follow; the aids read as all off.
TEST_F(StoreFixture, AFileThatIsNoDatabaseOfOursIsLeftAsItIs)
{
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"garbage", QByteArray("this is no database, just a child's drawing").repeated(200)},
        {"a database cut short", QByteArray()},  // filled below with the head of a real one
        {"a newer game's database", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir d;
        const QString file = d.filePath(HistoryStore::fileName());
        QByteArray bytes = c.bytes;
        if (bytes.isEmpty()) {
            {
                HistoryStore maker(d.path());
                for (int i = 0; i < 30; ++i) {
                    HistoryRace r = handMadeRace(QStringLiteral("たろう"), kMorning.addDays(i), 40);
                    ASSERT_TRUE(maker.recordRace(r));
                }
            }
            if (QLatin1String(c.what) == QLatin1String("a newer game's database")) {
                RawDatabase raw(file);
                raw.exec(QStringLiteral("PRAGMA user_version=99"));
                raw.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            }
            QFile::remove(file + QStringLiteral("-wal"));
            QFile::remove(file + QStringLiteral("-shm"));
            bytes = fileBytes(file);
            if (QLatin1String(c.what) == QLatin1String("a database cut short"))
                bytes = bytes.left(4096 + 100);  // the header page and a little of the next
        }
        ASSERT_TRUE(test::putFileBytes(file, bytes));

        HistoryStore store(d.path());
        EXPECT_EQ(store.loadAids(QStringLiteral("たろう")), LearningAids{});
        for (int race = 0; race < 3; ++race) {
            HistoryRace r = handMadeRace(QStringLiteral("たろう"), kMorning);
            EXPECT_FALSE(store.recordRace(r)) << "race " << race;
            EXPECT_EQ(store.takeFailureNotice(), race == 0);
        }
        EXPECT_FALSE(store.saveAids(QStringLiteral("たろう"), LearningAids{true, false, false}));
        EXPECT_FALSE(store.lastError().isEmpty());
        EXPECT_EQ(fileBytes(file), bytes);
    }
}

// Another game holds the database (a write of its own under way): the write gives up after a
// short wait instead of stalling the end of the race, and goes through once the lock is gone.
TEST_F(StoreFixture, ALockedDatabaseRefusesTheWriteAndTakesTheNextOneWhenFree)
{
    HistoryStore store(dir.path());
    HistoryRace r1 = handMadeRace(QStringLiteral("たろう"), kMorning);
    ASSERT_TRUE(store.recordRace(r1));
    {
        RawDatabase other(path());
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        HistoryRace r2 = handMadeRace(QStringLiteral("たろう"), kMorning.addSecs(60));
        EXPECT_FALSE(store.recordRace(r2));
        EXPECT_TRUE(store.takeFailureNotice());
        EXPECT_EQ(store.races(QStringLiteral("たろう")).size(), 1u) << "readers are not blocked";
        other.exec(QStringLiteral("ROLLBACK"));
    }
    HistoryRace r3 = handMadeRace(QStringLiteral("たろう"), kMorning.addSecs(120));
    EXPECT_TRUE(store.recordRace(r3));
    EXPECT_FALSE(store.takeFailureNotice()) << "told once per run";
    EXPECT_EQ(store.races(QStringLiteral("たろう")).size(), 2u);
}

// A read-only database and a disk that fills up in the middle of a race's write: refused, and
// every race written before is still there, whole.
TEST_F(StoreFixture, AReadOnlyDatabaseOrAFullDiskKeepsTheEarlierRaces)
{
    for (const bool fullDisk : {false, true}) {
        SCOPED_TRACE(fullDisk ? "full disk" : "read-only");
        QTemporaryDir d;
        QFile::setPermissions(d.path(), QFile::permissions(d.path()) | QFile::ReadOther | QFile::ExeOther);
        const QString file = d.filePath(HistoryStore::fileName());
        {
            HistoryStore maker(d.path());
            for (int i = 0; i < 3; ++i) {
                HistoryRace r = handMadeRace(QStringLiteral("たろう"), kMorning.addDays(i), 40);
                ASSERT_TRUE(maker.recordRace(r));
            }
        }
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const QByteArray before = fileBytes(file);
        {
            std::unique_ptr<test::OrdinaryUserPermissions> user;
            std::unique_ptr<test::FileSizeLimit> disk;
            if (fullDisk) {
                QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
                disk = std::make_unique<test::FileSizeLimit>(QFileInfo(file).size());
            } else {
                user = std::make_unique<test::OrdinaryUserPermissions>();
            }
            HistoryStore store(d.path());
            HistoryRace big = handMadeRace(QStringLiteral("たろう"), kMorning.addDays(9), 2000);
            EXPECT_FALSE(store.recordRace(big));
            EXPECT_TRUE(store.takeFailureNotice());
        }
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        HistoryStore reader(d.path());
        const std::vector<HistoryRace> races = reader.races(QStringLiteral("たろう"));
        ASSERT_EQ(races.size(), 3u);
        for (const HistoryRace& r : races)
            EXPECT_EQ(r.answers.size(), 40u);
        RawDatabase raw(file);
        EXPECT_EQ(raw.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        if (!fullDisk) {
            EXPECT_EQ(fileBytes(file), before);
        }
    }
}

// No children's folder (the title window says why) or a folder in the database's place: no
// history, nothing made, the failure told.
TEST_F(StoreFixture, NoFolderOrAFolderInTheWayGivesNoHistory)
{
    HistoryStore none{QString()};
    HistoryRace r = handMadeRace(QStringLiteral("たろう"), kMorning);
    EXPECT_FALSE(none.recordRace(r));
    EXPECT_TRUE(none.takeFailureNotice());

    ASSERT_TRUE(QDir(dir.path()).mkdir(HistoryStore::fileName()));
    HistoryStore blocked(dir.path());
    EXPECT_FALSE(blocked.recordRace(r));
    EXPECT_TRUE(blocked.races(QStringLiteral("たろう")).empty());
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

}  // namespace
