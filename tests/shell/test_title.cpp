// The title window: the player list, the mode launch and its refusals, the single instance.
#include "common/look.h"
#include "common/services.h"
#include "race/frm_main.h"
#include "records/player_file.h"
#include "records/record_messages.h"
#include "settings/settings_record.h"
#include "shell/frm_title.h"
#include "shell/single_instance.h"
#include "tests/support/fake_services.h"
#include "tests/support/find_child.h"
#include "widgets/picture_widget.h"
#include "tests/support/fakes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <functional>

using namespace pako;

namespace {

// Permissions are checked as an ordinary user while this lives, also for a test run as root.
struct OrdinaryUser {
    bool switched = geteuid() == 0;
    OrdinaryUser()
    {
        if (switched)
            setfsuid(65534);
    }
    ~OrdinaryUser()
    {
        if (switched)
            setfsuid(0);
    }
};

// A title window over a temporary working folder, with fakes for everything outside.
struct TitleFixture : ::testing::Test, test::FakeServices {
    void addPlayer(const QString& name)
    {
        AppState s;
        s.session.AppPath = dir.path() + u'/';
        s.session.UserNM = name;
        s.session.UserFile = s.session.AppPath + name + QStringLiteral(".dat");
        Dat_Default(s.player, s.session);
        ASSERT_TRUE(Dat_Write(s.session, s.player));
    }
    QStringList listed(const frmTitle& t) const
    {
        QStringList names;
        for (int i = 0; i < t.lstTitle()->count(); ++i)
            names << t.lstTitle()->item(i)->text();
        return names;
    }
    frmMain* raceWindow(const frmTitle& t) const { return qobject_cast<frmMain*>(t.raceWindow()); }
};

}  // namespace

// Players are listed by name, whatever order the folder gives; only "*.dat" files count.
TEST_F(TitleFixture, ListsDataFilesByNameAndSelectsTheFirst)
{
    addPlayer(QStringLiteral("taro"));
    addPlayer(QStringLiteral("hanako"));
    addPlayer(QStringLiteral("はなこ"));
    QFile other(dir.path() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    QDir(dir.path()).mkdir(QStringLiteral("folder.dat"));
    // Files registration would never make: an empty name (first by name, it would be
    // selected), a hidden name.
    for (const char* odd : {".dat", ".x.dat"})
        QFile::copy(dir.path() + QStringLiteral("/taro.dat"), dir.path() + u'/' + QLatin1String(odd));

    frmTitle title(services);
    title.startUp(dir.path());
    EXPECT_EQ(listed(title), (QStringList{QStringLiteral("hanako"), QStringLiteral("taro"), QStringLiteral("はなこ")}));
    EXPECT_EQ(title.lstTitle()->currentRow(), 0);
    EXPECT_EQ(state.session.AppPath, dir.path() + u'/');
    EXPECT_EQ(state.session.Kankaku_Base, 400);
    EXPECT_EQ(title.windowTitle(), QStringLiteral("ピコリン！---【タイトル】"));
}

// With nobody registered every mode button says so, no file is read and button 3 gets the focus.
TEST_F(TitleFixture, EmptyListRefusesEveryModeAndFocusesButtonThree)
{
    frmTitle title(services);
    title.startUp(dir.path());
    title.show();
    EXPECT_EQ(title.lstTitle()->count(), 0);
    EXPECT_EQ(title.lstTitle()->currentRow(), -1);
    for (int i = 0; i <= 4; ++i) {
        prompter.shown.clear();
        title.cmdtitle(0)->setFocus();
        title.cmdtitle_Click(i);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_TRUE(prompter.shown[0].startsWith(QStringLiteral("りようしゃ とうろく なし|")));
        EXPECT_EQ(title.focusWidget(), title.cmdtitle(3));
        EXPECT_EQ(title.raceWindow(), nullptr);
    }
    EXPECT_TRUE(state.session.UserFile.isEmpty());  // no mode was launched
}

// Enter in the list and a double-click both start study mode for the selected name; closing
// the race window brings the title back with the same selection.
TEST_F(TitleFixture, EnterAndDoubleClickStartStudyModeAndTheTitleReturns)
{
    addPlayer(QStringLiteral("aki"));
    addPlayer(QStringLiteral("taro"));
    frmTitle title(services);
    title.startUp(dir.path());
    title.show();
    title.lstTitle()->setCurrentRow(1);

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(title.lstTitle(), &enter);
    ASSERT_NE(raceWindow(title), nullptr);
    EXPECT_EQ(state.session.Play_Mode, PlayMode::Study);
    EXPECT_EQ(state.session.UserNM, QStringLiteral("taro"));
    EXPECT_EQ(state.session.UserFile, dir.path() + QStringLiteral("/taro.dat"));
    EXPECT_FALSE(title.isVisible());
    EXPECT_TRUE(raceWindow(title)->isVisible());
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/taro.wrg")));

    raceWindow(title)->close();
    EXPECT_TRUE(title.isVisible());
    EXPECT_EQ(title.lstTitle()->currentRow(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QListWidget* list = title.lstTitle();
    const QPoint at = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list->currentRow(), 0);
    ASSERT_NE(raceWindow(title), nullptr);
    EXPECT_EQ(state.session.Play_Mode, PlayMode::Study);
    EXPECT_EQ(state.session.UserNM, QStringLiteral("aki"));
    raceWindow(title)->close();
}

// The prompt line sits at its twips (2040, 1440, 3600 wide) and ends where the list begins,
// instead of reaching into it.
TEST_F(TitleFixture, PromptSitsAtItsTwipsAboveTheList)
{
    frmTitle title(services);
    title.startUp(dir.path());
    title.show();
    const auto* prompt = title.findChild<QLabel*>(QStringLiteral("Text1"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text(), QStringLiteral("あなたの なまえ を えらんでね！"));
    EXPECT_EQ(prompt->geometry().topLeft(), QPoint(twips(2040), twips(1440)));
    EXPECT_EQ(prompt->width(), twips(3600));
    EXPECT_EQ(title.lstTitle()->geometry(), twipsRect(2040, 1680, 3600, 1680));
    EXPECT_EQ(prompt->geometry().bottom() + 1, title.lstTitle()->y());
}

// Enter presses the command button that has the focus, as Space and a click do.
TEST_F(TitleFixture, EnterPressesTheFocusedButton)
{
    addPlayer(QStringLiteral("taro"));
    frmTitle title(services);
    title.startUp(dir.path());
    title.show();

    QTest::keyClick(title.cmdtitle(1), Qt::Key_Return);
    ASSERT_NE(raceWindow(title), nullptr);
    EXPECT_EQ(state.session.Play_Mode, PlayMode::Game);
    raceWindow(title)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QStringList opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << modal->windowTitle();
            modal->close();
        }
    });
    closer.start(5);
    QTest::keyClick(title.cmdtitle(5), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(opened, QStringList{QStringLiteral("ピコリン！---【なまえとうろく】")});

    QTest::keyClick(title.cmdtitle(6), Qt::Key_Return);
    EXPECT_FALSE(title.isVisible());
}

// Review mode with nothing to review says so and stays on the title; the empty review file
// now exists.
TEST_F(TitleFixture, ReviewWithoutMissedSumsStaysOnTheTitle)
{
    addPlayer(QStringLiteral("taro"));
    frmTitle title(services);
    title.startUp(dir.path());
    title.show();
    title.cmdtitle_Click(2);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.shown[0].startsWith(QStringLiteral("ふくしゅう もんだい なし|")));
    EXPECT_EQ(title.raceWindow(), nullptr);
    EXPECT_TRUE(title.isVisible());
    QFile wrg(dir.path() + QStringLiteral("/taro.wrg"));
    ASSERT_TRUE(wrg.open(QIODevice::ReadOnly));
    EXPECT_EQ(wrg.readAll(), QByteArray(4, '\0'));
}

// A data file that cannot be read opens no race, leaves memory and the file as they were.
TEST_F(TitleFixture, UnreadableDataFileOpensNoRaceAndIsLeftAlone)
{
    QFile broken(dir.path() + QStringLiteral("/ken.dat"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x05\x00\xff", 3);
    broken.close();
    state.player.Set_Kyori = 15;

    frmTitle title(services);
    title.startUp(dir.path());
    title.show();
    title.cmdtitle_Click(1);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(title.raceWindow(), nullptr);
    EXPECT_EQ(state.player.Set_Kyori, 15);
    ASSERT_TRUE(broken.open(QIODevice::ReadOnly));
    EXPECT_EQ(broken.readAll(), QByteArray("\x05\x00\xff", 3));
}

// A data file the child's account may not read is listed like any other (the list reads only
// the folder's names, not each file) and is refused when chosen, in every mode: the message,
// no race, memory and the file as they were.
TEST_F(TitleFixture, DataFileThatMayNotBeReadIsListedAndRefusedWhenChosen)
{
    addPlayer(QStringLiteral("ken"));
    const QString file = dir.path() + QStringLiteral("/ken.dat");
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), open));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::WriteOwner));
    state.player.Set_Kyori = 15;
    {
        OrdinaryUser asUser;
        frmTitle title(services);
        title.startUp(dir.path());
        title.show();
        EXPECT_EQ(listed(title), QStringList{QStringLiteral("ken")});
        for (int mode = 0; mode <= 4; ++mode) {
            SCOPED_TRACE(mode);
            prompter.shown.clear();
            title.cmdtitle_Click(mode);
            ASSERT_EQ(prompter.shown.size(), 1);
            EXPECT_EQ(prompter.shown[0], kDataErrorTitle + u'|' + kDataReadErrorText);
            EXPECT_EQ(title.raceWindow(), nullptr);
            EXPECT_TRUE(title.isVisible());
            EXPECT_EQ(state.player.Set_Kyori, 15);
        }
    }
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), bytes);
}

// The background changes scheme every second and never uses the grey scheme 7.
TEST_F(TitleFixture, BackgroundSchemeIsOneToSixOnly)
{
    frmTitle title(services);
    title.startUp(dir.path());
    const std::pair<double, int> cases[] = {{0.0, 1}, {0.1666, 1}, {0.17, 2}, {0.5, 4}, {0.9999999, 6}, {1.0, 6}};
    for (const auto& [r, scheme] : cases) {
        rnd.push(r);
        title.Timer1_Timer();
        EXPECT_EQ(title.lastScheme(), scheme) << r;
    }
}

// Hidden behind a race, the title keeps changing its scheme every second but paints nothing;
// shown again, it paints the scheme it has come to.
TEST_F(TitleFixture, HiddenTitleDrawsItsBackgroundWhenItShowsAgain)
{
    frmTitle title(services);
    title.startUp(dir.path());
    title.show();
    rnd.push(0.0);
    title.Timer1_Timer();
    const auto* back = test::child<PictureWidget>(title, QStringLiteral("titleBackground"));
    const QImage shown = back->image();
    ASSERT_FALSE(shown.isNull());

    title.hide();
    rnd.push(0.5);
    title.Timer1_Timer();
    EXPECT_EQ(title.lastScheme(), 4);
    EXPECT_EQ(back->image().cacheKey(), shown.cacheKey());  // not drawn while hidden

    title.show();
    EXPECT_NE(back->image(), shown);  // scheme 4 now
    EXPECT_EQ(back->image().size(), back->devicePixelSize());
}

// The game's locks guard the children's folder and the settings store, wherever the runtime
// folder is: a running copy refuses a second one in the same folder (whatever its
// XDG_RUNTIME_DIR) and one in another folder with the same store, and leaves the running copy
// alone; a copy in another folder with another store runs. The lock of a copy that died is
// taken over.
TEST(SingleInstance, ARunningCopyRefusesASecondInItsFolderOrStore)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("play"));
    const QString config = dir.filePath(QStringLiteral("config"));
    QDir().mkpath(folder);
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(dir.path());
    first.start(QStringLiteral(PAKO_RIN_BINARY), {QStringLiteral("--folder"), folder});
    ASSERT_TRUE(first.waitForStarted());
    const QString folderLock = SingleInstance::folderLockPath(folder);
    const QString storeLock = SingleInstance::storeLockPath(config + QStringLiteral("/Pako_Rin/Pako_Rin.conf"));
    for (int i = 0; i < 400 && !(QFile::exists(folderLock) && QFile::exists(storeLock)); ++i)
        QThread::msleep(25);
    ASSERT_TRUE(QFile::exists(folderLock));
    ASSERT_TRUE(QFile::exists(storeLock));

    const QString otherFolder = dir.filePath(QStringLiteral("elsewhere"));
    const QString otherStore = dir.filePath(QStringLiteral("other/Pako_Rin/Pako_Rin.conf"));
    QDir().mkpath(otherFolder);
    struct Case {
        const char* what;
        QStringList locks;
        SingleInstance::Result expected;
    };
    const Case cases[] = {
        {"same folder, other store",
         {folderLock, SingleInstance::storeLockPath(otherStore)},
         SingleInstance::Result::AnotherCopyRuns},
        {"other folder, same store",
         {SingleInstance::folderLockPath(otherFolder), storeLock},
         SingleInstance::Result::AnotherCopyRuns},
        {"other folder, other store",
         {SingleInstance::folderLockPath(otherFolder), SingleInstance::storeLockPath(otherStore)},
         SingleInstance::Result::Alone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SingleInstance second(c.locks);
        EXPECT_EQ(second.acquire(), c.expected);
    }
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
    SingleInstance next({folderLock, storeLock});
    EXPECT_EQ(next.acquire(), SingleInstance::Result::Alone);
}

// What is left where a lock should be never makes the game claim that another copy runs: an
// empty lock file (a copy killed while starting), garbage, or a folder in its place; a folder
// the game may not write. The game then plays, told that it cannot keep a second copy out,
// only where no lock can be had.
TEST(SingleInstance, LeftoversAndUnwritableFoldersNeverLookLikeARunningCopy)
{
    struct Case {
        const char* what;
        std::function<void(const QString& folder, const QString& lock)> prepare;
        SingleInstance::Result expected;
    };
    const Case cases[] = {
        {"empty lock file",
         [](const QString&, const QString& lock) {
             QFile f(lock);
             f.open(QIODevice::WriteOnly);
         },
         SingleInstance::Result::Alone},
        {"garbage",
         [](const QString&, const QString& lock) {
             QFile f(lock);
             f.open(QIODevice::WriteOnly);
             f.write("\x01\x02 not a lock\n");
         },
         SingleInstance::Result::Alone},
        {"a folder in its place",
         [](const QString&, const QString& lock) { QDir().mkpath(lock + QStringLiteral("/x")); },
         SingleInstance::Result::Unguarded},
        {"read-only folder",
         [](const QString& folder, const QString&) {
             QFile::setPermissions(folder,
                                   QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                       | QFile::ReadOther | QFile::ExeOther);
         },
         SingleInstance::Result::Unguarded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QString folder = dir.filePath(QStringLiteral("play"));
        QDir().mkpath(folder);
        QFile::setPermissions(folder,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                  | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                  | QFile::ExeOther);
        const QString lock = SingleInstance::folderLockPath(folder);
        c.prepare(folder, lock);
        {
            OrdinaryUser asUser;
            SingleInstance instance({lock});
            EXPECT_EQ(instance.acquire(), c.expected);
        }
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// A held lock is refreshed, so that a copy on another computer sharing the folder sees a
// living lock; one that nobody refreshed for longer than the stale time is taken over.
TEST(SingleInstance, HeartbeatKeepsTheLockYoung)
{
    QTemporaryDir dir;
    const QString lock = SingleInstance::folderLockPath(dir.path());
    SingleInstance instance({lock});
    ASSERT_EQ(instance.acquire(), SingleInstance::Result::Alone);
    utimbuf old{};
    old.actime = old.modtime = std::time(nullptr) - SingleInstance::kStaleMs / 1000 - 60;
    ASSERT_EQ(::utime(QFile::encodeName(lock).constData(), &old), 0);
    instance.heartbeat();
    EXPECT_LT(QFileInfo(lock).lastModified().secsTo(QDateTime::currentDateTime()), SingleInstance::kStaleMs / 1000);
}
