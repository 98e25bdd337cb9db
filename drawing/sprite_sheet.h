// The race's sprite sheet: horses, masks, trees, cloud and obstacle in one 130 x 378 picture
// (assets/sprites/pako_chara.xpm, compiled in as a Qt resource).
#pragma once

#include "common/course_geometry.h"  // kSheetWidth, kSheetHeight and the cells

#include <QImage>

namespace pako {

// The sheet as a 32-bit picture (QImage::Format_RGB32), ready for the race drawing.
QImage spriteSheet();

}  // namespace pako
