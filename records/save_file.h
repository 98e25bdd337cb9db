// Replacing a record file in one step, so that a crash, a full disk or a folder that cannot be
// written never leaves a half-written or shortened file behind.
#pragma once

#include <QByteArray>
#include <QString>

namespace pako {

// Writes `bytes` to a temporary file next to `path` and renames it over `path`. False when
// anything failed; `path` is then exactly as it was.
bool saveFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace pako
