#include "common/lock_file.h"

#include <QByteArrayList>
#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pako {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A lock file that is still empty or unreadable this long after it was made was left by a
// copy that died before writing its owner's lines (QLockFile writes them right away).
constexpr milliseconds kUnwrittenLockAge{1000};
// How long an unwritten lock file may keep us waiting beyond `wait` before it counts as dead.
constexpr milliseconds kUnwrittenLockGrace = kUnwrittenLockAge + milliseconds(500);

enum class Owner { Live, Starting, Gone };

// An open descriptor, closed when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// Opens the lock file without following a link and without waiting (a named pipe that
// appeared in its place must not block us); -1 unless it is a regular file.
int openLockFile(const QByteArray& path, struct stat* st)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

milliseconds ageOf(const struct stat& st)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t ms = (int64_t(now.tv_sec) - st.st_mtim.tv_sec) * 1000 + (now.tv_nsec - st.st_mtim.tv_nsec) / 1000000;
    // A lock from the future (clocks of two computers that disagree) is as old as it is far.
    return milliseconds(ms < 0 ? -ms : ms);
}

enum class Flock { Held, Free, Unknown };

// Whether a process holds the file's lock (QLockFile holds an exclusive flock on it while
// the lock is taken). A file system without flock gives Unknown.
Flock flockState(int fd)
{
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return Flock::Free;
    }
    return errno == EWOULDBLOCK ? Flock::Held : Flock::Unknown;
}

// The owner of the lock file at `path`, from the lines QLockFile writes: process id,
// program name, host name, machine id, boot id.
Owner ownerOf(const QByteArray& path, milliseconds staleTime)
{
    struct stat st {};
    const Fd file(openLockFile(path, &st));
    if (file.fd < 0)
        return Owner::Gone;  // gone already, or not a file: the caller looks again
    const Flock flock = flockState(file.fd);
    if (flock == Flock::Held)
        return Owner::Live;

    char buffer[4096];
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    const QByteArrayList lines = QByteArray(buffer, n > 0 ? n : 0).split('\n');
    bool numeric = false;
    const qint64 pid = lines.value(0).toLongLong(&numeric);
    if (!numeric || pid <= 0 || lines.size() < 3)
        return ageOf(st) < kUnwrittenLockAge ? Owner::Starting : Owner::Gone;

    const QByteArray hostName = lines.value(2);
    const QByteArray hostId = lines.value(3);
    const QByteArray bootId = lines.value(4);
    const QByteArray ourHostId = QSysInfo::machineUniqueId();
    const bool sameHost = !hostId.isEmpty() && !ourHostId.isEmpty()
        ? hostId == ourHostId
        : hostName.isEmpty() || hostName == QSysInfo::machineHostName().toUtf8();

    if (!sameHost) {
        // Another computer's process cannot be asked; a running owner keeps its file young.
        return staleTime.count() <= 0 || ageOf(st) <= staleTime ? Owner::Live : Owner::Gone;
    }
    if (!bootId.isEmpty() && bootId != QSysInfo::bootUniqueId())
        return Owner::Gone;  // made before the computer last started
    if (flock == Flock::Free)
        return Owner::Gone;  // nobody holds it
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM ? Owner::Live : Owner::Gone;
}

enum class Removal { Removed, Busy, Refused };

// Removes a dead owner's lock file: only while no process holds its lock, and only the very
// file that was looked at (not one that a new owner has just made in its place).
Removal removeDeadLock(const QByteArray& path)
{
    struct stat st {};
    const Fd file(openLockFile(path, &st));
    if (file.fd < 0) {
        struct stat there {};
        return ::lstat(path.constData(), &there) != 0 && errno == ENOENT ? Removal::Removed : Removal::Refused;
    }
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return Removal::Busy;
    struct stat there {};
    if (::lstat(path.constData(), &there) != 0)
        return errno == ENOENT ? Removal::Removed : Removal::Refused;
    if (there.st_ino != st.st_ino || there.st_dev != st.st_dev)
        return Removal::Busy;
    return ::unlink(path.constData()) == 0 || errno == ENOENT ? Removal::Removed : Removal::Refused;
}

}  // namespace

LockTake takeLock(QLockFile& lock, milliseconds wait)
{
    const QByteArray path = QFile::encodeName(lock.fileName());
    const auto start = Clock::now();
    const auto liveDeadline = start + wait;
    const auto lastDeadline = liveDeadline + kUnwrittenLockGrace;
    const milliseconds staleTime = lock.staleLockTimeAsDuration();

    for (;;) {
        // QLockFile reads whatever is in its place to learn the owner; a folder never goes
        // away and a named pipe would block that read forever.
        struct stat there {};
        if (::lstat(path.constData(), &there) == 0 && !S_ISREG(there.st_mode))
            return LockTake::Impossible;
        if (lock.tryLock(0))
            return LockTake::Taken;
        if (lock.error() != QLockFile::LockFailedError)
            return LockTake::Impossible;

        const Owner owner = ownerOf(path, staleTime);
        const auto now = Clock::now();
        if (owner == Owner::Gone) {
            const Removal removal = removeDeadLock(path);
            if (removal == Removal::Refused)
                return LockTake::Impossible;
            if (removal == Removal::Removed && now < lastDeadline)
                continue;
        }
        if (now >= lastDeadline || (owner == Owner::Live && now >= liveDeadline))
            return owner == Owner::Live ? LockTake::HeldByAnother : LockTake::Impossible;
        QThread::msleep(owner == Owner::Live ? 20 : 50);
    }
}

bool refreshLockFile(const QString& path)
{
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace pako
