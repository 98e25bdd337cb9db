// The children's folder as a whole: the players it lists, the all-or-nothing reset of a
// player registered again, and what start-up clears after a game killed during a save.
#include "records/player_file.h"
#include "records/player_folder.h"
#include "records/review_file.h"
#include "records/save_file.h"
#include "settings/settings_record.h"
#include "tests/records/record_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

using namespace pako;
using pako::test::fileBytes;
using pako::test::putFileBytes;

namespace {

// A folder with the player taro: records in the data file and two missed sums.
struct PlayerFolder {
    QTemporaryDir dir;
    QString appPath = dir.path() + u'/';
    QByteArray oldData, oldReview, freshData;

    PlayerFolder()
    {
        AppState s = player(QStringLiteral("taro"));
        s.player.Seiseki[2].Kaisu = 4;
        s.player.Own_NM = QStringLiteral("はやて");
        EXPECT_TRUE(Dat_Write(s.session, s.player));
        EXPECT_TRUE(Wrg_Read(s.review, s.session));
        s.review.WrongQues.push_back(QuesRec{7, 2, 9, QStringLiteral("7+2"), 0});
        s.review.WrongCnt = 1;
        EXPECT_TRUE(Wrg_Write(s.review));
        oldData = fileBytes(path("taro.dat"));
        oldReview = fileBytes(path("taro.wrg"));
        QBuffer out(&freshData);
        out.open(QIODevice::WriteOnly);
        writePlayerData(out, fresh().player);
    }
    AppState player(const QString& name) const
    {
        AppState s;
        s.session.AppPath = appPath;
        s.session.UserNM = name;
        s.session.UserFile = appPath + name + QStringLiteral(".dat");
        Dat_Default(s.player, s.session);
        return s;
    }
    AppState fresh() const { return player(QStringLiteral("taro")); }
    QString path(const char* name) const { return appPath + QString::fromUtf8(name); }
    QStringList files() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

}  // namespace

// The list holds the names registration would take, by name: not ".dat" (an empty name), not
// a hidden ".x.dat", not a name with a character registration refuses, not a file name that is
// not valid UTF-8, not a folder, not a save's temporary file.
TEST(PlayerFolder, ListsOnlyNamesRegistrationWouldTake)
{
    PlayerFolder f;
    for (const char* name : {"hanako.dat", ".dat", ".x.dat", " sp.dat", "a*b.dat", "taro.dat.Ab12Cd", "é.dat"})
        ASSERT_TRUE(putFileBytes(f.path(name), f.oldData)) << name;
    ASSERT_TRUE(QDir().mkpath(f.path("folder.dat")));
    const QByteArray notUtf8 = QFile::encodeName(f.appPath) + "\xff\xfe.dat";
    const int fd = ::open(notUtf8.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    EXPECT_EQ(listPlayers(f.appPath), (QStringList{QStringLiteral("hanako"), QStringLiteral("taro")}));
}

// Registering taro again: the new data file and the end of the old review list come together.
TEST(PlayerFolder, AResetReplacesTheDataFileAndRemovesTheReviewFile)
{
    PlayerFolder f;
    ASSERT_TRUE(resetPlayerFiles(f.fresh().session, f.fresh().player));
    EXPECT_EQ(fileBytes(f.path("taro.dat")), f.freshData);
    EXPECT_EQ(f.files(), QStringList{QStringLiteral("taro.dat")});
}

// A reset killed at any point is, after the next start, either not begun (old data file, old
// review file) or done (fresh data file, no review file), never half of each; the start-up
// leaves no file of the reset behind.
TEST(PlayerFolder, AResetKilledAnywhereIsAllOrNothingAfterTheNextStart)
{
    struct Case {
        const char* what;
        std::function<void(PlayerFolder&)> killedAt;
        bool done;
    };
    const Case cases[] = {
        {"while writing the new data file",
         [](PlayerFolder& f) { putFileBytes(f.path("taro.dat.Xy12Zz"), f.freshData.left(50)); }, false},
        {"after writing it, before naming it",
         [](PlayerFolder& f) { putFileBytes(f.path("taro.dat.Xy12Zz"), f.freshData); }, false},
        {"after naming it", [](PlayerFolder& f) { putFileBytes(f.path("taro.dat.reset"), f.freshData); }, true},
        {"after removing the review file",
         [](PlayerFolder& f) {
             putFileBytes(f.path("taro.dat.reset"), f.freshData);
             QFile::remove(f.path("taro.wrg"));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerFolder f;
        c.killedAt(f);
        const TidyReport report = tidyPlayerFolder(f.appPath, QDateTime::currentDateTime().addSecs(120));
        EXPECT_EQ(report.resetsFinished, c.done ? 1 : 0);
        if (c.done) {
            EXPECT_EQ(fileBytes(f.path("taro.dat")), f.freshData);
            EXPECT_EQ(f.files(), QStringList{QStringLiteral("taro.dat")});
        } else {
            EXPECT_EQ(fileBytes(f.path("taro.dat")), f.oldData);
            EXPECT_EQ(fileBytes(f.path("taro.wrg")), f.oldReview);
            EXPECT_EQ(f.files(), (QStringList{QStringLiteral("taro.dat"), QStringLiteral("taro.wrg")}));
        }
        EXPECT_EQ(listPlayers(f.appPath), QStringList{QStringLiteral("taro")});
    }
}

// A reset that cannot be finished (the review file is a folder; the data file's place is a
// folder) is undone before anything changed: both files as they were, no marker left.
TEST(PlayerFolder, AResetThatCannotBeFinishedChangesNothing)
{
    {
        PlayerFolder f;
        ASSERT_TRUE(QFile::remove(f.path("taro.wrg")));
        ASSERT_TRUE(QDir().mkpath(f.path("taro.wrg/inside")));
        EXPECT_FALSE(resetPlayerFiles(f.fresh().session, f.fresh().player));
        EXPECT_EQ(fileBytes(f.path("taro.dat")), f.oldData);
        EXPECT_EQ(f.files(), (QStringList{QStringLiteral("taro.dat"), QStringLiteral("taro.wrg")}));
    }
    {
        PlayerFolder f;
        ASSERT_TRUE(QFile::remove(f.path("taro.dat")));
        ASSERT_TRUE(QDir().mkpath(f.path("taro.dat/inside")));
        EXPECT_FALSE(resetPlayerFiles(f.fresh().session, f.fresh().player));
        EXPECT_EQ(fileBytes(f.path("taro.wrg")), f.oldReview);
        EXPECT_EQ(f.files(), (QStringList{QStringLiteral("taro.dat"), QStringLiteral("taro.wrg")}));
    }
}

// Start-up removes the temporary files of killed saves once they are a minute old (a younger
// one may belong to a save still running), and nothing else: not a file of another pattern,
// not a link, not a folder.
TEST(PlayerFolder, StartUpRemovesOnlyOldLeftoversOfSaves)
{
    PlayerFolder f;
    const QDateTime now = QDateTime::currentDateTime();
    for (const char* name : {"taro.dat.Ab12Cd", "taro.wrg.xY98zz", "hanako.dat.000000", "notes.txt.Ab12Cd",
                             "taro.dat.abc", "taro.dat.Ab12Cd7", "taro.dat.Ab-2Cd"})
        ASSERT_TRUE(putFileBytes(f.path(name), "x"));
    ASSERT_TRUE(QFile::link(f.path("taro.dat"), f.path("link.dat.AAAAAA")));
    ASSERT_TRUE(QDir().mkpath(f.path("folder.dat.BBBBBB")));

    EXPECT_EQ(tidyPlayerFolder(f.appPath, now.addSecs(30)).leftoversRemoved, 0);  // all younger than a minute
    EXPECT_EQ(tidyPlayerFolder(f.appPath, now.addSecs(120)).leftoversRemoved, 3);
    EXPECT_EQ(
        f.files(),
        (QStringList{QStringLiteral("folder.dat.BBBBBB"), QStringLiteral("link.dat.AAAAAA"),
                     QStringLiteral("notes.txt.Ab12Cd"), QStringLiteral("taro.dat"), QStringLiteral("taro.dat.Ab-2Cd"),
                     QStringLiteral("taro.dat.Ab12Cd7"), QStringLiteral("taro.dat.abc"), QStringLiteral("taro.wrg")}));
    EXPECT_EQ(fileBytes(f.path("taro.dat")), f.oldData);
}
