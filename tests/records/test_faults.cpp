// The record files and the high-score store when the disk is against us: a folder the game may
// not write, a file deleted or replaced by a folder behind its back, a save cut short by a full
// disk, a store full of garbage. In every case the reader refuses or the writer fails without
// losing what was saved before, and no file appears or disappears anywhere in the folder.
#include "tests/support/modes.h"
#include "records/high_scores.h"
#include "records/player_file.h"
#include "records/review_file.h"
#include "settings/settings_record.h"
#include "tests/records/record_fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <functional>
#include <map>
#include <memory>

using namespace pako;
using pako::test::fileBytes;
using pako::test::putFileBytes;

namespace {

// Every path under a folder (hidden ones too) with what it is: "dir", "other" (a pipe, a
// device...), or the file's hash.
using Listing = std::map<QString, QByteArray>;

Listing listing(const QString& root)
{
    Listing all;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = QDir(root).relativeFilePath(path);
        // Only regular files are opened: a named pipe would wait for a writer.
        all[rel] = info.isDir() ? QByteArray("dir")
            : !info.isFile()    ? QByteArray("other")
                                : QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256).toHex();
    }
    return all;
}

QStringList describe(const Listing& l)
{
    QStringList out;
    for (const auto& [path, what] : l)
        out << path + u' ' + QString::fromLatin1(what.left(12));
    return out;
}

constexpr QFile::Permissions kReadOnlyForAll =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// A working folder "play/" with one player, taro, who has a data file with records and a
// review file with two questions, and a high-score store beside it in "config/".
struct Folder {
    QTemporaryDir root;
    AppState s;
    QString play;
    QString storePath;

    Folder()
    {
        play = root.filePath(QStringLiteral("play"));
        QDir().mkpath(play);
        QDir().mkpath(root.filePath(QStringLiteral("config")));
        storePath = root.filePath(QStringLiteral("config/x.ini"));
        s.session.AppPath = play + u'/';
        s.session.UserNM = QStringLiteral("taro");
        s.session.UserFile = s.session.AppPath + QStringLiteral("taro.dat");
        s.session.Play_Mode = PlayMode::Study;
        Dat_Default(s.player, s.session);
        s.player.Seiseki[2].Kaisu = 4;
        s.player.Seiseki[2].Best_Time = 4567;
        EXPECT_TRUE(Dat_Write(s.session, s.player));
        EXPECT_TRUE(Wrg_Read(s.review, s.session));
        s.questions.Ques = {QuesRec{}, QuesRec{7, 2, 9, QStringLiteral("7+2"), 1},
                            QuesRec{5, 3, 2, QStringLiteral("5-3"), 1}};
        s.questions.QuesCnt = 2;
        EXPECT_TRUE(Wrg_Update(s.review, s.questions, s.session.Play_Mode));
        QSettings store(storePath, QSettings::IniFormat);
        s.session.Play_Mode = PlayMode::StudyHigh;
        High_Read(s.high, store, s.session.Play_Mode);
        High_Check(s.high, store, s.session.Play_Mode, s.player.Own_NM, 6000,
                   QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        s.session.Play_Mode = PlayMode::Study;
    }
    QString path(const char* name) const { return play + u'/' + QString::fromUtf8(name); }
    // Permissions let the ordinary user through the temporary folder down to "play/".
    void openTheWayDown() { QFile::setPermissions(root.path(), kReadOnlyForAll); }
};

// Whether the ordinary-user file checks really hold in this process: as root without the right
// to change its file-system user, a read-only folder would still take files.
bool readOnlyFoldersHold(const QString& readOnlyFolder)
{
    test::OrdinaryUserPermissions asUser;
    QFile probe(readOnlyFolder + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        return false;
    }
    return true;
}

// A player whose settings differ from taro's saved ones in every part of the file.
void changeEverything(AppState& s)
{
    s.player.Set_Kyori = 20;
    s.player.Own_NM = QStringLiteral("はやて");
    s.player.Seiseki[2].Kaisu = 5;
    s.review.WrongQues.push_back(QuesRec{1, 1, 2, QStringLiteral("1+1"), 0});
    s.review.WrongCnt += 1;
}

struct Save {
    const char* what;
    std::function<bool(AppState&)> run;
};

const Save kSaves[] = {
    {"data file", [](AppState& s) { return Dat_Write(s.session, s.player); }},
    {"review file", [](AppState& s) { return Wrg_Write(s.review); }},
    {"review list after a race", [](AppState& s) { return Wrg_Update(s.review, s.questions, s.session.Play_Mode); }},
    {"new review file of a new player",
     [](AppState& s) {
         s.session.UserNM = QStringLiteral("jiro");
         return Wrg_Read(s.review, s.session);
     }},
};

}  // namespace

// A working folder the game may only read (a school account, a write-protected stick): every
// save reports failure, the saved files stay as they were and nothing is created or left behind;
// reading still works.
TEST(DiskFaults, ReadOnlyWorkingFolderRefusesEverySaveAndKeepsTheFiles)
{
    for (const Save& save : kSaves) {
        SCOPED_TRACE(save.what);
        Folder f;
        const Listing before = listing(f.root.path());
        ASSERT_TRUE(QFile::setPermissions(f.play, kReadOnlyForAll));
        f.openTheWayDown();
        if (!readOnlyFoldersHold(f.play))
            GTEST_SKIP() << "file permissions do not hold for this process";
        {
            test::OrdinaryUserPermissions asUser;
            AppState s = f.s;
            ASSERT_TRUE(Dat_Read(s.session, s.player));
            ASSERT_TRUE(Wrg_Read(s.review, s.session));
            EXPECT_EQ(s.review.WrongCnt, 2);
            changeEverything(s);
            EXPECT_FALSE(save.run(s));
        }
        QFile::setPermissions(f.root.path(), kOwnerOnly);
        QFile::setPermissions(f.play, kOwnerOnly);
        EXPECT_EQ(describe(listing(f.root.path())), describe(before));
    }
}

// The high-score store in a folder the game may not write: the race still counts in the table
// in memory, and the stored table is untouched, with no lock file left beside it.
TEST(DiskFaults, ReadOnlyStoreFolderKeepsTheStoredTable)
{
    Folder f;
    const Listing before = listing(f.root.path());
    const QString config = f.root.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QFile::setPermissions(config, kReadOnlyForAll));
    f.openTheWayDown();
    if (!readOnlyFoldersHold(config))
        GTEST_SKIP() << "file permissions do not hold for this process";
    {
        test::OrdinaryUserPermissions asUser;
        QSettings store(f.storePath, QSettings::IniFormat);
        AppState s = f.s;
        s.session.Play_Mode = PlayMode::StudyHigh;
        High_Read(s.high, store, s.session.Play_Mode);
        EXPECT_EQ(s.high.High[1].High_Time, 6000);
        bool saved = true;
        EXPECT_TRUE(High_Check(s.high, store, s.session.Play_Mode, s.player.Own_NM, 5000,
                               QDateTime(QDate(2024, 6, 1), QTime(9, 0)), &saved));
        EXPECT_EQ(s.high.High[2].High_Time, 6000);
        EXPECT_FALSE(saved);
    }
    QFile::setPermissions(f.root.path(), kOwnerOnly);
    QFile::setPermissions(config, kOwnerOnly);
    EXPECT_EQ(describe(listing(f.root.path())), describe(before));
}

// The title window lists the players, then the data file goes (another child deleted it, or
// an older copy of the game renamed it) or a folder takes its name: the launch reads nothing,
// changes nothing in memory and creates nothing; a save over a folder fails and leaves the
// folder and what is in it alone.
TEST(DiskFaults, DataOrReviewFileGoneOrAFolderIsRefused)
{
    struct Case {
        const char* what;
        const char* replaced;  // the file taken away
        bool folderInItsPlace;
        bool dataReads;    // Dat_Read can still read
        bool reviewReads;  // Wrg_Read can still read (or create)
    };
    const Case cases[] = {
        {"data file deleted", "taro.dat", false, false, true},
        {"data file now a folder", "taro.dat", true, false, true},
        {"review file now a folder", "taro.wrg", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        ASSERT_TRUE(QFile::remove(f.path(c.replaced)));
        if (c.folderInItsPlace) {
            ASSERT_TRUE(QDir().mkpath(f.path(c.replaced) + QStringLiteral("/inside")));
            ASSERT_TRUE(putFileBytes(f.path(c.replaced) + QStringLiteral("/inside/keep.txt"), "keep"));
        }
        const Listing before = listing(f.root.path());

        AppState s = f.s;
        s.player.Set_Kyori = 15;  // what the game had in memory from the player before
        s.player.Own_NM = QStringLiteral("まえの うま");
        EXPECT_EQ(Dat_Read(s.session, s.player), c.dataReads);
        if (!c.dataReads) {
            EXPECT_EQ(s.player.Set_Kyori, 15);
            EXPECT_EQ(s.player.Own_NM, QStringLiteral("まえの うま"));
            EXPECT_EQ(describe(listing(f.root.path())), describe(before));
            if (!c.folderInItsPlace)
                continue;
            EXPECT_FALSE(Dat_Write(s.session, s.player));
        } else {
            EXPECT_FALSE(Wrg_Read(s.review, s.session));
            EXPECT_EQ(s.review.WrongCnt, 0);
            EXPECT_EQ(s.review.WrongQues.size(), 1u);
            EXPECT_FALSE(Wrg_Write(s.review));
        }
        EXPECT_EQ(describe(listing(f.root.path())), describe(before));
    }
}

// A file-system object where a data file should be that blocks whoever opens it (a named
// pipe) must not hang the game: it is refused like any file that cannot be read.
TEST(DiskFaults, ANamedPipeInPlaceOfAFileDoesNotHang)
{
    for (const char* name : {"taro.dat", "taro.wrg"}) {
        SCOPED_TRACE(name);
        Folder f;
        ASSERT_TRUE(QFile::remove(f.path(name)));
        ASSERT_EQ(mkfifo(QFile::encodeName(f.path(name)).constData(), 0600), 0);
        AppState s = f.s;
        if (QString::fromLatin1(name).endsWith(u".dat"))
            EXPECT_FALSE(Dat_Read(s.session, s.player));
        else
            EXPECT_FALSE(Wrg_Read(s.review, s.session));
        EXPECT_TRUE(QFileInfo(f.path(name)).exists());
    }
}

// A symbolic link in place of a player's file never carries a save outside the folder: the
// save is refused and the file the link points to keeps its bytes.
TEST(DiskFaults, ASaveNeverGoesThroughASymbolicLink)
{
    for (const char* name : {"taro.dat", "taro.wrg"}) {
        SCOPED_TRACE(name);
        Folder f;
        const QString outside = f.root.path() + QStringLiteral("/outside.bin");
        ASSERT_TRUE(putFileBytes(outside, "not the game's"));
        ASSERT_TRUE(QFile::remove(f.path(name)));
        ASSERT_TRUE(QFile::link(outside, f.path(name)));
        const Listing before = listing(f.root.path());
        AppState s = f.s;
        if (QString::fromLatin1(name).endsWith(u".dat"))
            EXPECT_FALSE(Dat_Write(s.session, s.player));
        else
            EXPECT_FALSE(Wrg_Write(s.review));
        EXPECT_EQ(fileBytes(outside), QByteArray("not the game's"));
        EXPECT_EQ(describe(listing(f.root.path())), describe(before));
        EXPECT_TRUE(QFileInfo(f.path(name)).isSymLink());
    }
}

// The link check and the save are two steps; a writer that keeps switching the player's file
// between a regular file and a link to a file outside the folder never gets a save through the
// link: the new contents go to a file of their own and are renamed over whatever the name is
// at that moment. Each save either lands in the folder or is refused.
TEST(DiskFaults, ASaveRacingALinkSwitchNeverWritesThroughIt)
{
    for (const char* name : {"taro.dat", "taro.wrg"}) {
        SCOPED_TRACE(name);
        Folder f;
        const QString outside = f.root.path() + QStringLiteral("/outside.bin");
        ASSERT_TRUE(putFileBytes(outside, "not the game's"));
        const QByteArray path = QFile::encodeName(f.path(name));
        const QByteArray target = QFile::encodeName(outside);
        std::atomic<bool> stop{false};
        std::atomic<int> switches{0};
        std::thread switcher([&] {
            const QByteArray link = path + ".lnk", regular = path + ".reg";
            while (!stop) {
                ::symlink(target.constData(), link.constData());
                ::rename(link.constData(), path.constData());
                const int fd = ::open(regular.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd >= 0) {
                    (void)!::write(fd, "regular", 7);
                    ::close(fd);
                }
                ::rename(regular.constData(), path.constData());
                ++switches;
            }
        });
        AppState s = f.s;
        ASSERT_TRUE(Wrg_Read(s.review, s.session));
        int saved = 0;
        for (int i = 0; i < 5000; ++i)
            saved += QString::fromLatin1(name).endsWith(u".dat") ? Dat_Write(s.session, s.player) : Wrg_Write(s.review);
        stop = true;
        switcher.join();
        EXPECT_GT(switches.load(), 0);
        EXPECT_EQ(fileBytes(outside), QByteArray("not the game's")) << "after " << saved << " saves that went through";
    }
}

// A save keeps the permissions of the file it replaces (a parent may have made a child's
// file readable by the whole family), and a new file gets what any new file gets.
TEST(DiskFaults, ASaveKeepsThePermissionsOfTheFileItReplaces)
{
    Folder f;
    const QString data = f.path("taro.dat");
    const QFile::Permissions shared =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(data, shared));
    AppState s = f.s;
    s.player.Set_Kyori = 20;
    ASSERT_TRUE(Dat_Write(s.session, s.player));
    EXPECT_EQ(QFileInfo(data).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), shared);

    const mode_t mask = ::umask(022);
    s.session.UserFile = f.path("jiro.dat");
    ASSERT_TRUE(Dat_Write(s.session, s.player));
    ::umask(mask);
    EXPECT_EQ(QFileInfo(f.path("jiro.dat")).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// A disk that fills up while a save is under way: each writer reports failure and the file it
// was replacing keeps its old bytes; the settings store keeps its old table; no temporary file
// is left anywhere.
TEST(DiskFaults, SavesCutShortByAFullDiskKeepTheOldFiles)
{
    const std::pair<const char*, std::function<bool(Folder&, AppState&)>> saves[] = {
        {"data file", [](Folder&, AppState& s) { return Dat_Write(s.session, s.player); }},
        {"review file", [](Folder&, AppState& s) { return Wrg_Write(s.review); }},
        {"high-score store",
         [](Folder& f, AppState& s) {
             QSettings store(f.storePath, QSettings::IniFormat);
             s.session.Play_Mode = PlayMode::StudyHigh;
             High_Read(s.high, store, s.session.Play_Mode);
             bool saved = false;
             High_Check(s.high, store, s.session.Play_Mode, s.player.Own_NM, 5000,
                        QDateTime(QDate(2024, 6, 1), QTime(9, 0)), &saved);
             return saved;
         }},
    };
    for (const auto& [what, save] : saves) {
        SCOPED_TRACE(what);
        Folder f;
        const Listing before = listing(f.root.path());
        AppState s = f.s;
        ASSERT_TRUE(Wrg_Read(s.review, s.session));
        changeEverything(s);
        s.player.Own_NM = QString(300, u'あ');  // far longer than the room left
        for (int i = 0; i < 40; ++i)
            s.review.WrongQues.push_back(QuesRec{1, 2, 3, QStringLiteral("1+2"), 0});
        s.review.WrongCnt += 40;
        {
            test::FileSizeLimit disk(64);
            EXPECT_FALSE(save(f, s));
        }
        EXPECT_EQ(describe(listing(f.root.path())), describe(before));
    }
}

// Garbage in every key of both high-score tables (hand-edited, left by another program, or
// damaged): each table reads as ten empty slots, the next race enters slot 1 and saves a clean
// table, and keys outside that table stay as they were.
TEST(DiskFaults, GarbageInEveryHighScoreKeyReadsAsEmptySlots)
{
    const QString garbage[] = {
        QStringLiteral("abc"),      QStringLiteral("-1"),       QStringLiteral("99999999999"),
        QStringLiteral("12:34:56"), QStringLiteral("0x20"),     QStringLiteral("1e3"),
        QStringLiteral(""),         QStringLiteral("３０００"), QString(5000, u'9'),
        QStringLiteral("\"\""),     QStringLiteral("<b>1</b>"), QStringLiteral("\t \n"),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    {
        QSettings store(path, QSettings::IniFormat);
        store.setValue(QStringLiteral("Other/keep"), QStringLiteral("as it was"));
        int n = 0;
        for (int k = 1; k <= 20; ++k) {
            for (const char* key : {"High_NM", "High_YMD", "High_Time"}) {
                const QString& g = garbage[n++ % std::size(garbage)];
                store.setValue(QStringLiteral("Setting/") + QLatin1String(key) + QString::number(k), g);
            }
        }
        store.setValue(QStringLiteral("Setting/High_Time7"), QStringList{QStringLiteral("1"), QStringLiteral("2")});
        store.setValue(QStringLiteral("Setting/High_Time8"), QByteArray("\x00\x01\xFF", 3));
        store.setValue(QStringLiteral("Setting/High_Time9"), QVariant::fromValue(QRect(1, 2, 3, 4)));
    }
    // The game's store is a file of text; raw bytes that no writer would put there come last.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray("High_Time10=\xFF\xFE\x00\x01\n", 17));
    }

    for (const char* mode : {"HB", "HG"}) {
        SCOPED_TRACE(mode);
        QSettings store(path, QSettings::IniFormat);
        AppState s;
        s.session.Play_Mode = test::modeOf(mode);
        s.player.Own_NM = QStringLiteral("はやて");
        High_Read(s.high, store, s.session.Play_Mode);
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(s.high.High[static_cast<size_t>(i)], HighRec{}) << "slot " << i;

        const QDateTime now(QDate(2024, 6, 1), QTime(9, 0));
        EXPECT_TRUE(High_Check(s.high, store, s.session.Play_Mode, s.player.Own_NM, 7000, now));
        EXPECT_EQ(store.status(), QSettings::NoError);
    }

    QSettings back(path, QSettings::IniFormat);
    EXPECT_EQ(back.value(QStringLiteral("Other/keep")).toString(), QStringLiteral("as it was"));
    for (const char* mode : {"HB", "HG"}) {
        AppState s;
        s.session.Play_Mode = test::modeOf(mode);
        High_Read(s.high, back, s.session.Play_Mode);
        EXPECT_EQ(s.high.High[1].High_NM, QStringLiteral("はやて"));
        EXPECT_EQ(s.high.High[1].High_Time, 7000);
        for (int i = 2; i <= 10; ++i)
            EXPECT_EQ(s.high.High[static_cast<size_t>(i)], HighRec{}) << mode << " slot " << i;
    }
}

// What a crashed or stuck writer leaves beside the settings store never holds up the end of a
// race: QSettings' own lock ("<store>.lock") as an empty file (a crash during a write), as
// garbage, as the lock of a process that has ended, is cleared and the table saved; as a
// folder, or held by a live writer, the table is not saved, the stored table and the folder
// stay as they were, and the race ends at once.
TEST(DiskFaults, AStaleStoreLockNeverHoldsUpTheEndOfARace)
{
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ended.waitForStarted();
    const qint64 deadPid = ended.processId();
    ended.waitForFinished();
    const QByteArray deadLock = QByteArray::number(deadPid) + "\npako_rin\n" + QSysInfo::machineHostName().toUtf8()
        + '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';

    struct Case {
        const char* what;
        std::function<void(const QString& lock)> leave;
        bool saved;
    };
    const Case cases[] = {
        {"empty lock file", [](const QString& lock) { putFileBytes(lock, QByteArray()); }, true},
        {"garbage", [](const QString& lock) { putFileBytes(lock, "\x01\x02\x03"); }, true},
        {"lock of a process that has ended", [&](const QString& lock) { putFileBytes(lock, deadLock); }, true},
        {"a folder", [](const QString& lock) { QDir().mkpath(lock + QStringLiteral("/inside")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        const QString lock = f.storePath + QStringLiteral(".lock");
        c.leave(lock);
        const Listing before = listing(f.root.path());
        QSettings store(f.storePath, QSettings::IniFormat);
        AppState s = f.s;
        s.session.Play_Mode = PlayMode::StudyHigh;
        High_Read(s.high, store, s.session.Play_Mode);
        bool saved = !c.saved;
        EXPECT_TRUE(High_Check(s.high, store, s.session.Play_Mode, s.player.Own_NM, 5000,
                               QDateTime(QDate(2024, 6, 1), QTime(9, 0)), &saved));
        EXPECT_EQ(saved, c.saved);
        if (c.saved) {
            EXPECT_FALSE(QFileInfo::exists(lock));
            QSettings back(f.storePath, QSettings::IniFormat);
            EXPECT_EQ(back.value(QStringLiteral("Setting/High_Time1")).toString(), QStringLiteral("5000"));
        } else {
            EXPECT_EQ(describe(listing(f.root.path())), describe(before));
        }
    }

    // A live writer that holds the store's lock: the race does not wait for it.
    Folder f;
    QLockFile writer(f.storePath + QStringLiteral(".lock"));
    ASSERT_TRUE(writer.tryLock(0));
    const QByteArray storeBefore = fileBytes(f.storePath);
    QSettings store(f.storePath, QSettings::IniFormat);
    AppState s = f.s;
    s.session.Play_Mode = PlayMode::StudyHigh;
    High_Read(s.high, store, s.session.Play_Mode);
    bool saved = true;
    High_Check(s.high, store, s.session.Play_Mode, s.player.Own_NM, 5000, QDateTime(QDate(2024, 6, 1), QTime(9, 0)),
               &saved);
    EXPECT_FALSE(saved);
    EXPECT_EQ(fileBytes(f.storePath), storeBefore);
}
