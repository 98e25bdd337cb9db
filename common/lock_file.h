// Taking a QLockFile without ever being blocked by what a dead owner left behind. QLockFile
// alone takes over a lock whose process is gone, but waits (or fails for good) on an empty or
// garbled lock file (a copy killed between creating and writing it), on a lock whose file it
// may not remove, and on a folder or a named pipe in the lock's place; the last would even
// hang it, since it opens what it finds there to read the owner.
#pragma once

#include <QLockFile>
#include <QString>

#include <chrono>

namespace pako {

enum class LockTake {
    Taken,          // the lock is ours until unlock() or the QLockFile goes
    HeldByAnother,  // a live owner holds it: a process of this computer, or another computer
                    // whose lock file is younger than the lock's stale time
    Impossible,     // no lock can be had here (a read-only or full folder, something other than
                    // a file in its place, or a dead owner's lock that we may not remove)
};

// Tries to take `lock`, waiting at most `wait` for a live owner to let go. A lock file whose
// owner is gone is removed first: the owner's process has ended (this computer), the lock is
// older than lock.staleLockTime() (another computer: its owner refreshes it while it runs), or
// the file has stayed empty or unreadable for a second.
LockTake takeLock(QLockFile& lock, std::chrono::milliseconds wait);

// Sets the modification time of the lock file at `path` to now, so that a lock held for long
// stays younger than its stale time. False when the file is not there (any more).
bool refreshLockFile(const QString& path);

}  // namespace pako
