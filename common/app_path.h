#pragma once

#include <QString>

namespace pako {

// The working folder as the prefix of every file name: exactly one trailing separator,
// also for the root folder ("/" stays "/", "C:/" stays "C:/").
QString makeAppPath(const QString& currentDir);

}  // namespace pako
