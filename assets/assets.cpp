#include "assets/assets.h"

#include <QString>

namespace pako {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {32, 64, 128})
        icon.addFile(QStringLiteral(":/pako/icon/pako_rin_%1.png").arg(size), QSize(size, size));
    return icon;
}

QImage programIconImage()
{
    return QImage(QStringLiteral(":/pako/icon/pako_rin_128.png"));
}

}  // namespace pako
