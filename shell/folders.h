// Where the game's files are: the children's folder, where the players' ".dat" and ".wrg"
// files live and are written, and the program's own data (sounds and help), which is only read
// and never copied into the children's folder.
#pragma once

#include <QString>

namespace pako {

// The names the program goes by: the application name "Pako_Rin" with no organisation, so that
// the per-user data folder is ~/.local/share/Pako_Rin itself; its version; and the desktop
// entry's id, which lets the desktop match the windows to the menu entry and its icon.
void setProgramNames();

// The children's folder chosen at start-up.
struct ChildrenFolder {
    QString path;     // absolute, without a trailing separator
    QString problem;  // empty when the folder is there and takes files; else the message to show
};

// Makes sure the folder exists and takes files. `requested` is --folder's value (relative to
// `currentDir`) or empty for the per-user data folder (QStandardPaths::AppDataLocation, on
// Linux ~/.local/share/Pako_Rin). A folder that cannot be created or written is still
// returned, with the message that says so.
ChildrenFolder prepareChildrenFolder(const QString& requested, const QString& currentDir);

// The folder of the program's own data, with "sounds/" and "help/" in it: the build's assets
// folder for a program run from its build folder, otherwise share/pako-rin beside the bin/
// folder the program was installed into (found relative to `applicationDir`, so that an
// installation under any prefix or unpacked into another root finds its own).
QString programDataFolder(const QString& applicationDir);

inline QString soundFolder(const QString& dataFolder) { return dataFolder + QStringLiteral("/sounds"); }
inline QString helpFolder(const QString& dataFolder) { return dataFolder + QStringLiteral("/help"); }

// Two lines each, so that no line breaks inside a word where the title window shows them.
inline const QString kFolderCreateProblem = QStringLiteral("データを しまう フォルダが\nつくれません！");
inline const QString kFolderWriteProblem = QStringLiteral("データを しまう フォルダに\nかきこめません！");
// No home folder to keep them in (and no --folder): the per-user folder would be at the root.
inline const QString kFolderNoHomeProblem = QStringLiteral("データを しまう フォルダが\nみつかりません！");

}  // namespace pako
