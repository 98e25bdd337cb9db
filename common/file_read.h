// Reading a whole file that may be anything: a named pipe (which would block the reader until
// a writer comes), a device that never ends (/dev/zero) or a file of any size.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pako {

// The contents of `path` when it is a regular file (a link to one counts) of at most
// `maxBytes`; nothing otherwise. Never waits for a writer and never reads more than
// maxBytes + 1 bytes.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

}  // namespace pako
