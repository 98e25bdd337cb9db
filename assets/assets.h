// The program's own pictures, compiled into the program as Qt resources.
#pragma once

#include <QIcon>
#include <QImage>

namespace pako {

// The horse icon at every size it was rendered in: for the window frames and the task bar
// (QApplication::setWindowIcon).
QIcon programIcon();
// The icon at 128 px, for the about box, which stretches it into its frame.
QImage programIconImage();

}  // namespace pako
