#pragma once

#include <QString>

namespace pako {

// The working folder as the prefix of every file name: exactly one trailing separator,
// also for the root folder ("/" stays "/", "C:/" stays "C:/").
QString makeAppPath(const QString& currentDir);

// Whether the user has a home folder to keep files in: HOME is an existing folder and not the
// root of the disk. Without one, the per-user places Qt gives ("/.config", "/.local/share")
// would lie at the root.
bool hasHomeFolder();

}  // namespace pako
