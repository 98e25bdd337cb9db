/*
 * Builds the program's icons from Qt resource PNGs: one QIcon holding six sizes, and a single 128
 * px QImage.
 */
#include "assets/assets.h"

#include <QString>

namespace pako {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/pako/icon/%1.png").arg(size), QSize(size, size));
    return icon;
}

QImage programIconImage() { return QImage(QStringLiteral(":/pako/icon/128.png")); }

}  // namespace pako
