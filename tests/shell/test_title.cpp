// The title window: the player list, the mode launch and its refusals, the single instance.
#include "common/look.h"
#include "common/services.h"
#include "race/frm_main.h"
#include "records/player_file.h"
#include "settings/settings_record.h"
#include "shell/frm_title.h"
#include "shell/single_instance.h"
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

using namespace pako;

namespace {

// A title window over a temporary working folder, with fakes for everything outside.
struct TitleFixture : ::testing::Test {
    QTemporaryDir dir;
    AppState state;
    test::ScriptedRandom rnd;
    test::FakeClock clock;
    test::RecordingSound sound;
    test::FakePrompter prompter;
    QSettings store{dir.path() + QStringLiteral("/store.ini"), QSettings::IniFormat};
    AppServices services{state, rnd, clock, sound, prompter, store};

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

// A lock held by a running copy refuses this copy and leaves the other running; the lock of a
// copy that died is taken over.
TEST(SingleInstance, RefusesWhileAnotherCopyRunsAndTakesOverAStaleLock)
{
    QTemporaryDir dir;
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/data"));
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(dir.path());
    first.start(QStringLiteral(PAKO_RIN_BINARY), {});
    ASSERT_TRUE(first.waitForStarted());
    const QString lockPath = dir.path() + QStringLiteral("/Pako_Rin.lock");
    for (int i = 0; i < 200 && !QFile::exists(lockPath); ++i)
        QThread::msleep(25);
    ASSERT_TRUE(QFile::exists(lockPath));

    {
        SingleInstance second(lockPath);
        EXPECT_FALSE(second.acquire());
    }
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
    SingleInstance next(lockPath);
    EXPECT_TRUE(next.acquire());
}
