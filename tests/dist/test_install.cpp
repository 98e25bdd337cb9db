// The installed game: the tree `cmake --install` (make install) lays out under a prefix and a
// DESTDIR, and the Debian package of the same tree, unpacked into a scratch root and started
// from there, finding its sounds and help where it was installed.
#include "tests/dist/run_program.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pako::test;

namespace {

const QString kId = QStringLiteral(PAKO_APP_ID);

// Every file of an installation, relative to its prefix.
QStringList expectedFiles()
{
    QStringList files = {
        QStringLiteral("bin/pako-rin"),
        QStringLiteral("share/applications/") + kId + QStringLiteral(".desktop"),
        QStringLiteral("share/icons/hicolor/scalable/apps/") + kId + QStringLiteral(".svg"),
        QStringLiteral("share/man/man6/pako-rin.6.gz"),
        QStringLiteral("share/metainfo/") + kId + QStringLiteral(".metainfo.xml"),
        QStringLiteral("share/pako-rin/help/Pako_Rin.html"),
    };
    for (int size : {16, 32, 48, 64, 128, 256})
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + kId + QStringLiteral(".png");
    for (const char* sound : {"Start1.wav", "Start2.wav", "Jump.wav", "Crash.wav", "run.wav", "Kansei.wav"})
        files << QStringLiteral("share/pako-rin/sounds/") + QString::fromLatin1(sound);
    files.sort();
    return files;
}

QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

struct Result {
    int exitCode = -1;
    QString out;
};

Result run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {})
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(300000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// The installed program, started from an unrelated folder with a temporary home: it shows its
// title window with all its sounds and its help found under `prefix`, and makes the per-user
// children's folder, into which it copies none of its own files.
void expectRunsFromItsInstallation(const QString& prefix)
{
    QTemporaryDir home;
    const QString elsewhere = home.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const ProgramRun started =
        runProgram(prefix + QStringLiteral("/bin/pako-rin"), {}, programEnvironment(home.path()), elsewhere);
    ASSERT_TRUE(started.shown) << started.err.toStdString();
    const QString data = prefix + QStringLiteral("/share/pako-rin");
    EXPECT_EQ(started.said(QStringLiteral("program data")), data);
    EXPECT_EQ(started.said(QStringLiteral("sound files found")),
              QStringLiteral("6 of 6 in ") + data + QStringLiteral("/sounds"));
    EXPECT_EQ(started.said(QStringLiteral("help document")), data + QStringLiteral("/help/Pako_Rin.html (found)"));
    const QString children = home.filePath(QStringLiteral(".local/share/Pako_Rin"));
    EXPECT_EQ(started.said(QStringLiteral("children's folder")), children + QStringLiteral(" (ok)"));
    EXPECT_TRUE(QFileInfo(children).isDir());
    EXPECT_TRUE(QDir(children).isEmpty());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

}  // namespace

// make install: every file in its place under the prefix, inside DESTDIR, and the program
// installed there finds its own data, whatever the prefix.
TEST(Install, TreeUnderPrefixAndDestdir)
{
    QTemporaryDir destdir;
    const QString prefix = QStringLiteral("/opt/pako-rin-test");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), destdir.path());
    const Result installed =
        run(QStringLiteral(CMAKE_COMMAND), {"--install", QStringLiteral(PAKO_BUILD_DIR), "--prefix", prefix}, env);
    ASSERT_EQ(installed.exitCode, 0) << installed.out.toStdString();
    EXPECT_EQ(
        filesUnder(destdir.path()).join(u'\n'),
        expectedFiles().replaceInStrings(QRegularExpression(QStringLiteral("^")), prefix.mid(1) + u'/').join(u'\n'));
    EXPECT_TRUE(QFileInfo(destdir.path() + prefix + QStringLiteral("/bin/pako-rin")).isExecutable());
    expectRunsFromItsInstallation(destdir.path() + prefix);
}

// make package: a Debian package in section games whose dependencies are the libraries the
// program links (from dpkg-shlibdeps), the Japanese fonts and Qt's Japanese translations; it
// holds the same tree under /usr, and unpacked into a scratch root the program runs from there.
TEST(Package, DebianPackageHoldsTheTreeAndRunsFromItsRoot)
{
    QTemporaryDir work;
    const Result packed =
        run(QStringLiteral(CPACK_COMMAND),
            {"-G", "DEB", "--config", QStringLiteral(PAKO_BUILD_DIR "/CPackConfig.cmake"), "-B", work.path()});
    ASSERT_EQ(packed.exitCode, 0) << packed.out.toStdString();
    const QStringList debs = QDir(work.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << packed.out.toStdString();
    const QString deb = work.filePath(debs.first());
    EXPECT_TRUE(debs.first().startsWith(QStringLiteral("pako-rin_" PAKO_VERSION "_"))) << debs.first().toStdString();

    struct Field {
        const char* name;
        const char* has;
    };
    const Field fields[] = {
        {"Package", "pako-rin"},
        {"Version", PAKO_VERSION},
        {"Section", "games"},
        {"Depends", "fonts-ipafont-gothic | fonts-noto-cjk"},
        {"Depends", "qt6-translations-l10n"},
        {"Depends", "libqt6widgets6 (>= "},
        {"Depends", "libqt6multimedia6 (>= "},
        {"Depends", "libqt6charts6 (>= "},
        {"Depends", "libqt6sql6-sqlite"},
        {"Depends", "libc6 (>= "},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(std::string(f.name) + ": " + f.has);
        const Result field = run(QStringLiteral("dpkg-deb"), {"--field", deb, QString::fromLatin1(f.name)});
        ASSERT_EQ(field.exitCode, 0) << field.out.toStdString();
        EXPECT_TRUE(field.out.contains(QString::fromUtf8(f.has))) << field.out.toStdString();
    }

    const QString root = work.filePath(QStringLiteral("root"));
    const Result unpacked = run(QStringLiteral("dpkg-deb"), {"-x", deb, root});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.out.toStdString();
    EXPECT_EQ(
        filesUnder(root).join(u'\n'),
        expectedFiles().replaceInStrings(QRegularExpression(QStringLiteral("^")), QStringLiteral("usr/")).join(u'\n'));
    // The metainfo, its desktop entry and icon as a software centre reads them from the tree.
    const Result tree = run(QStringLiteral(APPSTREAMCLI), {"validate-tree", "--no-net", "--no-color", root});
    EXPECT_EQ(tree.exitCode, 0) << tree.out.toStdString();
    expectRunsFromItsInstallation(root + QStringLiteral("/usr"));
}
