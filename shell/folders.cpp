#include "shell/folders.h"

#include "common/app_path.h"
#include "common/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace pako {

namespace {

// Whether a file can be made in the folder: permissions alone do not tell (a read-only disk,
// an administrator's account, a network share's own rules), so one is made and removed.
bool takesFiles(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.pako-rin-probe-XXXXXX"));
    return probe.open();
}

// Whether the per-user data folder lies in a home of the user's. Without HOME (and without
// XDG_DATA_HOME) Qt would answer "/.local/share", at the root of the disk, and a game run by
// root would keep the children's files there.
bool dataHomeUsable()
{
#ifdef Q_OS_UNIX
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    return (!dataHome.isEmpty() && QDir::isAbsolutePath(dataHome)) || hasHomeFolder();
#else
    return true;
#endif
}

bool sameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

}  // namespace

void setProgramNames()
{
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("Pako_Rin"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral(PAKO_APP_ID));
}

ChildrenFolder prepareChildrenFolder(const QString& requested, const QString& currentDir)
{
    QString path = requested.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                       : QDir(currentDir).absoluteFilePath(requested);
    ChildrenFolder result{QDir::cleanPath(path), {}};
    if (requested.isEmpty() && !dataHomeUsable())
        result.problem = kFolderNoHomeProblem;
    else if (!QFileInfo(result.path).isDir() && !QDir().mkpath(result.path))
        result.problem = kFolderCreateProblem;
    else if (!takesFiles(result.path))
        result.problem = kFolderWriteProblem;
    return result;
}

QString programDataFolder(const QString& applicationDir)
{
    if (sameFolder(applicationDir, QStringLiteral(PAKO_BUILD_DIR)))
        return QStringLiteral(PAKO_ASSETS_DIR);
    return QDir::cleanPath(applicationDir + QStringLiteral("/" PAKO_DATA_FROM_BIN));
}

}  // namespace pako
