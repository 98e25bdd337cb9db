// Where the game's windows open: centred on the screen of the window they belong to (or the
// primary screen), frame included, wherever that screen lies on the desktop.
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace pako {

// The top-left corner that centres `window` on the screen of `near` (its own screen when
// `near` is null and it has one, else the primary screen).
QPoint centredPosition(const QWidget* window, const QWidget* near = nullptr);

// `wanted` made no larger than what the screen of `near` (or the primary screen) leaves free,
// less the desktop's frame: a resizable window's first size, so that none opens taller than the
// screen at a big zoom.
QSize boundedToScreen(const QSize& wanted, const QWidget* near = nullptr);

// `topLeft` moved as little as needed for a window of `size` (plus the desktop's frame) to lie
// within the free area of the screen of `near`, its top-left corner first.
QPoint keptOnScreen(const QPoint& topLeft, const QSize& size, const QWidget* near = nullptr);

// Moves `window` there.
void centreOnScreen(QWidget* window, const QWidget* near = nullptr);

}  // namespace pako
