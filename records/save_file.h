// Replacing a record file in one step, so that a crash, a full disk or a folder that cannot be
// written never leaves a half-written or shortened file behind.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace pako {

// Writes `bytes` to a temporary file next to `path` and renames it over `path`. False when
// anything failed; `path` is then exactly as it was. A symbolic link at `path` is refused, and
// the rename replaces whatever is at `path` at that moment (a link put there meanwhile
// included) without ever writing into what it points to.
bool saveFileAtomically(const QString& path, const QByteArray& bytes);

// Whether a save may replace what is at `path`: nothing yet, or a regular file; never a
// symbolic link (a link the player's file has become is no player file) nor a folder or pipe.
bool isReplaceableFile(const QString& path);

// The two steps of a save, for a caller that does something between them. The first writes
// `bytes` durably into a new file path + "." + six random letters or digits and returns its
// name (empty when it could not); the file keeps the permissions of the file at `path`. The
// second renames `from` over `to`, durably; when that fails, both are as they were.
QString writeTemporaryBeside(const QString& path, const QByteArray& bytes);
bool renameOver(const QString& from, const QString& to);
// Removes the file (or link) at `path` durably; true also when there was none.
bool removeDurably(const QString& path);

// How many bytes longer the temporary file's name is than the file it replaces.
constexpr int kSaveTempSuffixBytes = 7;

// Whether `fileName` (no folder) is a temporary file a save of a data or review file leaves
// when it is killed: "<name>.dat." or "<name>.wrg." followed by six letters or digits.
bool isSaveLeftover(const QString& fileName);
// Removes such files in `folder` last changed before `before` (a save that is still running
// changes its file within moments). Returns how many went.
int removeSaveLeftovers(const QString& folder, const QDateTime& before);

}  // namespace pako
