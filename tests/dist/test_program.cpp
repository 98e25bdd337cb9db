// The game's program as a family or a school starts it: the command line, and the children's
// folder it settles on, seen from outside the process.
#include "tests/dist/run_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

using namespace pako::test;

namespace {

const QString kGame = QStringLiteral(PAKO_RIN_BINARY);

}  // namespace

// --help, --version and a line the program does not take are answered before Qt starts:
// they work without any display (the platform asked for here does not even exist) and
// open no window; a refused line ends with status 2 and the usage on standard error.
TEST(Program, CommandLineIsAnsweredBeforeAnyWindow)
{
    QTemporaryDir home;
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    struct Case {
        QStringList args;
        int exitCode;
        const char* out;  // exactly, or the start of the usage
        const char* err;
    };
    const Case cases[] = {
        {{"--version"}, 0, "pako-rin " PAKO_VERSION "\n", ""},
        {{"--help"}, 0, "Usage: pako-rin [options]\n", ""},
        {{"--bogus"}, 2, "", "pako-rin: Unknown option 'bogus'.\n\nUsage: pako-rin [options]\n"},
        {{"--folder"}, 2, "", "pako-rin: Missing value after '--folder'.\n\nUsage: pako-rin [options]\n"},
        {{"--folder", "kids", "extra"}, 2, "", "pako-rin: unexpected argument 'extra'.\n\nUsage: pako-rin [options]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ProgramRun run = runProgram(kGame, c.args, env, home.path());
        ASSERT_TRUE(run.started);
        EXPECT_FALSE(run.shown);
        EXPECT_EQ(run.exitCode, c.exitCode);
        for (const auto& [text, expected] : {std::pair{run.out, c.out}, std::pair{run.err, c.err}}) {
            if (*expected == '\0') {
                EXPECT_TRUE(text.isEmpty()) << text.toStdString();
            } else {
                EXPECT_TRUE(text.startsWith(QString::fromUtf8(expected))) << text.toStdString();
            }
        }
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".local/share/Pako_Rin"))));
}

// Without --folder the children's folder is the per-user data folder, made at the first
// start; --folder takes a missing folder (made), a relative one (from the current folder) and
// one that cannot be made (the title window says so and the game starts all the same). The
// per-user folder is left alone whenever --folder names another. Run from the build folder,
// the sounds and help are the source's assets.
TEST(Program, ChildrensFolderFromTheCommandLine)
{
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home"));
    const QString cwd = root.filePath(QStringLiteral("cwd"));
    ASSERT_TRUE(QDir().mkpath(cwd));
    QFile stick(root.filePath(QStringLiteral("file")));
    ASSERT_TRUE(stick.open(QIODevice::WriteOnly));
    stick.close();
    const QString perUser = home + QStringLiteral("/.local/share/Pako_Rin");
    struct Case {
        QStringList args;
        QString folder;
        const char* state;
    };
    const Case cases[] = {
        {{"--folder", "kids"}, cwd + QStringLiteral("/kids"), "(ok)"},
        {{"--folder", root.filePath(QStringLiteral("school/pc1"))},
         root.filePath(QStringLiteral("school/pc1")),
         "(ok)"},
        {{"--folder", root.filePath(QStringLiteral("file/kids"))},
         root.filePath(QStringLiteral("file/kids")),
         "データを しまう フォルダが つくれません！"},
        {{}, perUser, "(ok)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const bool perUserBefore = QFileInfo::exists(perUser);
        const ProgramRun run = runProgram(kGame, c.args, programEnvironment(home), cwd);
        ASSERT_TRUE(run.shown) << run.err.toStdString();
        const QString folderLine = c.folder + u' ' + QString::fromUtf8(c.state);
        EXPECT_TRUE(run.err.contains(QStringLiteral("pako.start: children's folder: ") + folderLine))
            << run.err.toStdString();
        EXPECT_EQ(QFileInfo(c.folder).isDir(), QString::fromUtf8(c.state) == QStringLiteral("(ok)"));
        if (!c.args.isEmpty()) {
            EXPECT_EQ(QFileInfo::exists(perUser), perUserBefore);
        }
        EXPECT_EQ(run.said(QStringLiteral("program data")), QStringLiteral(PAKO_ASSETS_DIR));
        EXPECT_EQ(run.said(QStringLiteral("sound files found")),
                  QStringLiteral("6 of 6 in " PAKO_ASSETS_DIR "/sounds"));
    }
    EXPECT_TRUE(QDir(perUser).isEmpty());
    EXPECT_TRUE(QDir(cwd + QStringLiteral("/kids")).isEmpty());
}
