// Where the game's windows open: centred on the screen of the window they belong to (or the
// primary screen), frame included, wherever that screen lies on the desktop.
#pragma once

#include <QPoint>

class QWidget;

namespace pako {

// The top-left corner that centres `window` on the screen of `near` (its own screen when
// `near` is null and it has one, else the primary screen).
QPoint centredPosition(const QWidget* window, const QWidget* near = nullptr);

// Moves `window` there.
void centreOnScreen(QWidget* window, const QWidget* near = nullptr);

}  // namespace pako
