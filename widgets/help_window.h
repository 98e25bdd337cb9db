// The program's help: the document Pako_Rin.html next to the program, shown in a window of
// our own so that no outside viewer is needed.
#pragma once

#include <QString>

class QWidget;

namespace pako {

class Prompter;

// Opens appPath + "Pako_Rin.html" in the help window (not modal; an open one is brought to
// the front instead of opening a second). Without a readable document the player gets a
// message through `p` and nothing else happens.
void showHelp(QWidget* parent, const QString& appPath, Prompter& p);

}  // namespace pako
