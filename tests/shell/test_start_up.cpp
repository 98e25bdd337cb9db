// What the program settles at start-up: its command line, the children's folder (the per-user
// data folder or --folder), the folder of its own sounds and help, and how the title window
// meets a children's folder it cannot use.
#include "common/services.h"
#include "common/version.h"
#include "shell/command_line.h"
#include "shell/folders.h"
#include "shell/frm_title.h"
#include "tests/records/record_fixtures.h"
#include "tests/support/fake_services.h"
#include "tests/support/fakes.h"
#include "tests/support/modal_driver.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace pako;

namespace {

QStringList entriesOf(const QString& folder)
{
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << QDir(folder).relativeFilePath(it.next());
    all.sort();
    return all;
}

bool touch(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

// The program's names and the real per-user folders, with XDG_DATA_HOME in a temporary folder,
// for as long as this lives; the test program's own names and test paths come back afterwards.
class ProgramNamesAndDataHome {
public:
    explicit ProgramNamesAndDataHome(const QString& dataHome)
        : m_org(QCoreApplication::organizationName()), m_app(QCoreApplication::applicationName()),
          m_dataHome(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
        QStandardPaths::setTestModeEnabled(false);
        setProgramNames();
    }
    ~ProgramNamesAndDataHome()
    {
        QCoreApplication::setOrganizationName(m_org);
        QCoreApplication::setApplicationName(m_app);
        QStandardPaths::setTestModeEnabled(true);
        if (m_dataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_dataHome);
    }
    ProgramNamesAndDataHome(const ProgramNamesAndDataHome&) = delete;
    ProgramNamesAndDataHome& operator=(const ProgramNamesAndDataHome&) = delete;

private:
    QString m_org;
    QString m_app;
    QByteArray m_dataHome;
};

}  // namespace

// ---- the command line ----

// Each way of starting the program, with what it does and what it prints.
TEST(CommandLine, OptionsActionsAndTexts)
{
    using Action = CommandLine::Action;
    struct Case {
        QStringList args;
        Action action;
        const char* folder;
        const char* textHas;  // a part of the text to print ("" for nothing to print)
    };
    const QString p = QStringLiteral("/usr/bin/pako-rin");
    const Case cases[] = {
        {{p}, Action::Run, "", ""},
        {{p, "--folder", "kids"}, Action::Run, "kids", ""},
        {{p, "--folder=/mnt/school/pako"}, Action::Run, "/mnt/school/pako", ""},
        {{p, "--folder", "ひらがな の フォルダ"}, Action::Run, "ひらがな の フォルダ", ""},
        {{p, "--version"}, Action::Version, "", "pako-rin " PAKO_VERSION "\n"},
        {{p, "-v"}, Action::Version, "", "pako-rin " PAKO_VERSION "\n"},
        {{p, "--help"}, Action::Help, "", "Usage: pako-rin [options]\n"},
        {{p, "-h"}, Action::Help, "", "--folder <dir>"},
        {{p, "--bogus"}, Action::Error, "", "pako-rin: Unknown option 'bogus'."},
        {{p, "stray"}, Action::Error, "", "pako-rin: unexpected argument 'stray'."},
        {{p, "--folder"}, Action::Error, "", "Missing value after '--folder'."},
        {{p, "--folder", ""}, Action::Error, "", "--folder needs a folder name."},
        {{p, "--help-all"}, Action::Error, "", "Unknown option 'help-all'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(cl.action, c.action);
        EXPECT_EQ(cl.folder, QString::fromUtf8(c.folder));
        if (*c.textHas == '\0') {
            EXPECT_TRUE(cl.text.isEmpty()) << cl.text.toStdString();
        } else {
            EXPECT_TRUE(cl.text.contains(QString::fromUtf8(c.textHas))) << cl.text.toStdString();
        }
        // A refused line always shows how to start the program properly.
        if (c.action == Action::Error) {
            EXPECT_TRUE(cl.text.contains(QStringLiteral("\n\nUsage: pako-rin [options]\n")));
        }
    }
    EXPECT_EQ(parseCommandLine({p, "--version"}).text, programVersionText() + u'\n');
}

// ---- the children's folder ----

// --folder: a missing folder (even several levels) is made, a relative one is taken from the
// current folder, an existing one is used as it is; nothing is left behind by the check.
TEST(ChildrenFolder, MissingRelativeAndExistingFoldersAreUsed)
{
    QTemporaryDir root;
    const QString cwd = root.filePath(QStringLiteral("cwd"));
    ASSERT_TRUE(QDir().mkpath(cwd));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("old"))));
    ASSERT_TRUE(touch(root.filePath(QStringLiteral("old/taro.dat"))));
    struct Case {
        QString requested;
        QString expected;
    };
    const Case cases[] = {
        {root.filePath(QStringLiteral("school/pc1/kids")), root.filePath(QStringLiteral("school/pc1/kids"))},
        {QStringLiteral("kids"), cwd + QStringLiteral("/kids")},
        {QStringLiteral("../shared/./kids/"), root.filePath(QStringLiteral("shared/kids"))},
        {root.filePath(QStringLiteral("old")), root.filePath(QStringLiteral("old"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested.toStdString());
        const ChildrenFolder f = prepareChildrenFolder(c.requested, cwd);
        EXPECT_EQ(f.path, c.expected);
        EXPECT_TRUE(f.problem.isEmpty()) << f.problem.toStdString();
        EXPECT_TRUE(QFileInfo(c.expected).isDir());
    }
    EXPECT_EQ(entriesOf(root.filePath(QStringLiteral("old"))), QStringList{QStringLiteral("taro.dat")});
    EXPECT_TRUE(entriesOf(root.filePath(QStringLiteral("school/pc1/kids"))).isEmpty());
}

// A folder that cannot be made (a file stands in its way) or not written (read-only) is
// still the folder, with the message that says which; the file in the way is left alone.
TEST(ChildrenFolder, FolderThatCannotBeMadeOrWrittenIsReported)
{
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral("stick"));
    ASSERT_TRUE(test::putFileBytes(file, "not a folder"));

    for (const QString& requested : {file, file + QStringLiteral("/kids")}) {
        SCOPED_TRACE(requested.toStdString());
        const ChildrenFolder f = prepareChildrenFolder(requested, root.path());
        EXPECT_EQ(f.path, requested);
        EXPECT_EQ(f.problem, kFolderCreateProblem);
    }
    EXPECT_EQ(test::fileBytes(file), QByteArray("not a folder"));

    // A folder everybody may read and nobody may write, reached through a folder everybody may
    // enter (the checks run as an ordinary user, also when the tests run as root).
    const QFile::Permissions enter = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QFile::Permissions readOnlyForAll =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QString readOnly = root.filePath(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkpath(readOnly + QStringLiteral("/inner")));
    ASSERT_TRUE(QFile::setPermissions(root.path(), enter));
    ASSERT_TRUE(QFile::setPermissions(readOnly, readOnlyForAll));
    ChildrenFolder ro;
    ChildrenFolder below;
    bool permissionsHold = true;
    {
        test::OrdinaryUserPermissions asUser;
        QFile probe(readOnly + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            permissionsHold = false;
        } else {
            ro = prepareChildrenFolder(readOnly, root.path());
            below = prepareChildrenFolder(readOnly + QStringLiteral("/new"), root.path());
        }
    }
    QFile::setPermissions(readOnly, enter);
    if (!permissionsHold)
        GTEST_SKIP() << "file permissions do not hold for this process";
    EXPECT_EQ(ro.problem, kFolderWriteProblem);
    EXPECT_EQ(below.problem, kFolderCreateProblem);
    EXPECT_EQ(entriesOf(readOnly), QStringList{QStringLiteral("inner")});
}

// Without a home folder (HOME unset, or "/", and no XDG_DATA_HOME) and without --folder, the
// game names the problem instead of keeping the children's files at the root of the disk;
// --folder still works.
TEST(ChildrenFolder, NoHomeFolderMeansNoFolderAtTheRoot)
{
    QTemporaryDir root;
    const QByteArray home = qgetenv("HOME");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_HOME");
    for (const char* value : {"", "/"}) {
        SCOPED_TRACE(value);
        if (*value == 0)
            qunsetenv("HOME");
        else
            qputenv("HOME", value);
        const ChildrenFolder f = prepareChildrenFolder(QString(), root.path());
        EXPECT_EQ(f.problem, kFolderNoHomeProblem);
        EXPECT_FALSE(QFileInfo::exists(f.path) && !f.path.startsWith(root.path())) << f.path.toStdString();
        const ChildrenFolder chosen = prepareChildrenFolder(QStringLiteral("kids"), root.path());
        EXPECT_TRUE(chosen.problem.isEmpty());
        EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("kids"))).isDir());
    }
    qputenv("HOME", home);
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
}

// Without --folder the children's files go to the per-user data folder of the program's name,
// $XDG_DATA_HOME/Pako_Rin, made at the first start; a name registered there lands there, and
// none of the program's own files are copied in.
TEST(ChildrenFolder, PerUserDataFolderHoldsARegisteredName)
{
    QTemporaryDir home;
    const QString dataHome = home.filePath(QStringLiteral("data"));
    ChildrenFolder f;
    {
        ProgramNamesAndDataHome names(dataHome);
        f = prepareChildrenFolder(QString(), home.filePath(QStringLiteral("elsewhere")));
        EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), f.path);
    }
    EXPECT_EQ(f.path, dataHome + QStringLiteral("/Pako_Rin"));
    EXPECT_TRUE(f.problem.isEmpty());
    ASSERT_TRUE(QFileInfo(f.path).isDir());

    AppState state;
    test::ScriptedRandom rnd;
    test::FakeClock clock;
    test::RecordingSound sound;
    test::FakePrompter prompter;
    QSettings store(home.filePath(QStringLiteral("store.ini")), QSettings::IniFormat);
    AppServices services{state, rnd, clock, sound, prompter, store};
    frmTitle title(services);
    title.setHelpFolder(helpFolder(programDataFolder(QStringLiteral(PAKO_BUILD_DIR))));
    title.startUp(f.path, f.problem);
    title.show();
    test::ModalDriver modals;
    modals.then([](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, QStringLiteral("taro"));
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->close();
    });
    QTest::mouseClick(title.cmdtitle(5), Qt::LeftButton);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.join(u'\n').toStdString();
    EXPECT_EQ(entriesOf(f.path), (QStringList{QStringLiteral("taro.dat")}));
    EXPECT_EQ(title.lstTitle()->count(), 1);
}

// ---- the program's own data ----

// Run from the build folder the program reads the source's assets; installed, the share/pako-rin
// beside its bin/ folder, wherever the tree was put.
TEST(ProgramData, BuildFolderReadsAssetsAndAnInstalledTreeItsOwnShare)
{
    EXPECT_EQ(programDataFolder(QStringLiteral(PAKO_BUILD_DIR)), QStringLiteral(PAKO_ASSETS_DIR));
    EXPECT_EQ(programDataFolder(QStringLiteral(PAKO_BUILD_DIR "/")), QStringLiteral(PAKO_ASSETS_DIR));
    const QString assets = QStringLiteral(PAKO_ASSETS_DIR);
    for (const char* name : {"Start1.wav", "Start2.wav", "Jump.wav", "Crash.wav", "run.wav", "Kansei.wav"})
        EXPECT_TRUE(QFileInfo::exists(soundFolder(assets) + u'/' + QString::fromLatin1(name))) << name;
    EXPECT_TRUE(QFileInfo::exists(helpFolder(assets) + QStringLiteral("/Pako_Rin.html")));

    QTemporaryDir root;
    const QString bin = QDir::cleanPath(root.filePath(QStringLiteral("opt/pako/") + QStringLiteral(PAKO_BINDIR)));
    const QString share = QDir::cleanPath(root.filePath(QStringLiteral("opt/pako/") + QStringLiteral(PAKO_DATADIR)));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(share));
    EXPECT_EQ(programDataFolder(bin), share);
    EXPECT_NE(programDataFolder(bin), assets);
}

// ---- the title window ----

struct TitleStart : ::testing::Test, test::FakeServices {};

// A children's folder the game cannot use: the message stands where the names would be, with
// the folder below it; the list stays empty even if the folder holds players' files, and
// registration says the same instead of opening.
TEST_F(TitleStart, FolderProblemShowsInTheListAndKeepsItEmpty)
{
    const QString play = dir.filePath(QStringLiteral("play"));
    ASSERT_TRUE(QDir().mkpath(play));
    ASSERT_TRUE(touch(play + QStringLiteral("/taro.dat")));
    for (const QString& problem : {kFolderCreateProblem, kFolderWriteProblem}) {
        SCOPED_TRACE(problem.toStdString());
        prompter.shown.clear();
        frmTitle title(services);
        title.startUp(play, problem);
        title.show();
        EXPECT_EQ(title.lstTitle()->count(), 0);
        EXPECT_EQ(state.session.AppPath, play + u'/');
        auto* label = title.findChild<QLabel*>(QStringLiteral("folderProblem"));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        // the folder in full in the tool tip, shortened in the middle where it is too long
        EXPECT_TRUE(label->text().startsWith(problem + u'\n')) << label->text().toStdString();
        EXPECT_EQ(label->toolTip(), QDir::toNativeSeparators(play));
        EXPECT_TRUE(label->text().endsWith(QStringLiteral("/play"))) << label->text().toStdString();
        EXPECT_TRUE(title.lstTitle()->geometry().contains(label->geometry()));

        test::ModalDriver modals;
        QTest::mouseClick(title.cmdtitle(5), Qt::LeftButton);
        EXPECT_TRUE(modals.captions.isEmpty());
        EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("データ エラー|") + problem});
        QTest::mouseClick(title.cmdtitle(0), Qt::LeftButton);
        EXPECT_EQ(prompter.shown.size(), 2);
        EXPECT_TRUE(prompter.shown.last().startsWith(QStringLiteral("りようしゃ とうろく なし|")));
        EXPECT_EQ(title.raceWindow(), nullptr);
    }
    EXPECT_EQ(entriesOf(play), QStringList{QStringLiteral("taro.dat")});

    frmTitle fine(services);
    fine.startUp(play);
    EXPECT_EQ(fine.findChild<QLabel*>(QStringLiteral("folderProblem")), nullptr);
    EXPECT_EQ(fine.lstTitle()->count(), 1);
}

// The help menu opens the document of the program's data, not one in the children's folder.
TEST_F(TitleStart, HelpComesFromTheProgramsDataNotTheChildrensFolder)
{
    const QString play = dir.filePath(QStringLiteral("play"));
    const QString help = dir.filePath(QStringLiteral("data/help"));
    ASSERT_TRUE(QDir().mkpath(play));
    ASSERT_TRUE(QDir().mkpath(help));
    ASSERT_TRUE(test::putFileBytes(play + QStringLiteral("/Pako_Rin.html"), "<p>a stray copy</p>"));

    frmTitle title(services);
    title.setHelpFolder(help);
    title.startUp(play);
    EXPECT_EQ(title.helpDocument(), help + QStringLiteral("/Pako_Rin.html"));
    // the help menu's first item, "操作説明"
    QAction* item = nullptr;
    for (QAction* menu : title.menuBar()->actions())
        if (menu->text() == QStringLiteral("ヘルプ(&H)"))
            item = menu->menu()->actions().first();
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("ヘルプ|せつめいの ファイルが みつかりません！")});

    ASSERT_TRUE(test::putFileBytes(help + QStringLiteral("/Pako_Rin.html"), "<p>the guide</p>"));
    item->trigger();
    auto* browser = title.findChild<QTextBrowser*>(QStringLiteral("helpText"));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->toPlainText(), QStringLiteral("the guide"));
    EXPECT_EQ(prompter.shown.size(), 1);
}
