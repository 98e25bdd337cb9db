/*
 * Loads the compiled-in sprite sheet and converts it to 32-bit RGB.
 */
#include "drawing/sprite_sheet.h"

namespace pako {

QImage spriteSheet()
{
    return QImage(QStringLiteral(":/sprites/pako_chara.xpm")).convertToFormat(QImage::Format_RGB32);
}

}  // namespace pako
