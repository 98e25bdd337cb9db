// Small helpers shared by the record tests: bytes from hex, files in and out, and two ways to
// make a save fail for real (a folder the process may not write, a disk that fills up).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#ifdef __linux__
#include <sys/fsuid.h>
#endif

namespace pako::test {

// "05 00 FF FF" -> bytes; blanks and line breaks are ignored.
inline QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool putFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// File permissions are checked as an ordinary user while this lives, also when the tests run
// as root (who would otherwise write into a read-only folder anyway).
class OrdinaryUserPermissions {
public:
    OrdinaryUserPermissions()
    {
#ifdef __linux__
        if (geteuid() == 0) {
            setfsuid(65534);
            m_switched = true;
        }
#endif
    }
    ~OrdinaryUserPermissions()
    {
#ifdef __linux__
        if (m_switched)
            setfsuid(0);
#endif
    }
    OrdinaryUserPermissions(const OrdinaryUserPermissions&) = delete;
    OrdinaryUserPermissions& operator=(const OrdinaryUserPermissions&) = delete;

private:
    bool m_switched = false;
};

// Every file this process writes stops growing at `bytes` while this lives: a full disk, as
// far as the writer can tell (the write fails part way instead of raising SIGXFSZ).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

}  // namespace pako::test
