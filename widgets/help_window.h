// The program's help: the document Pako_Rin.html among the program's own data, shown in a
// window of our own so that no outside viewer is needed.
#pragma once

#include <QString>

class QWidget;

namespace pako {

class Prompter;

// Opens "Pako_Rin.html" in `folder` in the help window (not modal; an open one is brought to
// the front instead of opening a second). Without a readable document the player gets a
// message through `p` and nothing else happens.
void showHelp(QWidget* parent, const QString& folder, Prompter& p);

}  // namespace pako
