#include "common/app_path.h"

#include <QDir>

namespace pako {

QString makeAppPath(const QString& currentDir)
{
    QString p = QDir::fromNativeSeparators(currentDir) + u'/';
    if (p.endsWith(QStringLiteral("//")))
        p.chop(1);
    return p;
}

}  // namespace pako
