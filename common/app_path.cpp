/*
 * Builds the working-folder prefix with a single trailing slash, and checks that HOME names an
 * existing folder other than the root.
 */
#include "common/app_path.h"

#include <QDir>
#include <QFileInfo>

namespace pako {

bool hasHomeFolder()
{
    const QString home = QDir::cleanPath(qEnvironmentVariable("HOME"));
    return !home.isEmpty() && QDir::isAbsolutePath(home) && home != QStringLiteral("/") && QFileInfo(home).isDir();
}

QString makeAppPath(const QString& currentDir)
{
    QString p = QDir::fromNativeSeparators(currentDir) + u'/';
    // A root such as "/" or "C:/" already ends in a slash, so appending one gives "//" and the
    // extra one is dropped.
    if (p.endsWith(QStringLiteral("//")))
        p.chop(1);
    return p;
}

}  // namespace pako
