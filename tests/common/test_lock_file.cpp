// Taking a lock file: what a dead owner left never blocks, a live owner always does, and a
// place where no lock can be had says so instead of pretending another copy runs.
#include "common/lock_file.h"
#include "tests/records/record_fixtures.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <ctime>

using namespace pako;
using pako::test::fileBytes;
using pako::test::putFileBytes;
using std::chrono::milliseconds;

namespace {

const char* describe(LockTake t)
{
    switch (t) {
    case LockTake::Taken: return "Taken";
    case LockTake::HeldByAnother: return "HeldByAnother";
    case LockTake::Impossible: return "Impossible";
    }
    return "?";
}

// A process id that certainly belongs to nobody any more: a child that has ended.
qint64 deadPid()
{
    QProcess child;
    child.start(QStringLiteral("true"), {});
    child.waitForStarted();
    const qint64 pid = child.processId();
    child.waitForFinished();
    return pid;
}

// The five lines QLockFile writes: process id, program, host name, machine id, boot id.
QByteArray lockLines(qint64 pid, const QByteArray& host, const QByteArray& hostId, const QByteArray& bootId)
{
    return QByteArray::number(pid) + "\npako_rin\n" + host + '\n' + hostId + '\n' + bootId + '\n';
}

void setAge(const QString& path, int seconds)
{
    utimbuf times{};
    times.actime = times.modtime = std::time(nullptr) - seconds;
    ::utime(QFile::encodeName(path).constData(), &times);
}

}  // namespace

// Whatever a dead owner left in the lock's place is cleared and the lock taken: an empty file
// (a copy killed between creating and writing it), garbage, the lock of a process that has
// ended, of a process id now used by a program that does not hold the lock, of an earlier boot,
// and another computer's lock that its owner stopped refreshing. A live owner, here or on
// another computer with a fresh lock, keeps it.
TEST(LockFile, WhatADeadOwnerLeftIsClearedAndALiveOwnerKeepsTheLock)
{
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray hostId = QSysInfo::machineUniqueId();
    const QByteArray bootId = QSysInfo::bootUniqueId();
    const qint64 self = QCoreApplication::applicationPid();
    struct Case {
        const char* what;
        QByteArray contents;
        int ageSeconds;
        LockTake expected;
    };
    const Case cases[] = {
        {"empty file from a crash", QByteArray(), 30, LockTake::Taken},
        {"empty file made a moment ago", QByteArray(), 0, LockTake::Taken},
        {"garbage", QByteArray("\xff\xfe garbage\n\n", 12), 30, LockTake::Taken},
        {"process that has ended", lockLines(deadPid(), host, hostId, bootId), 0, LockTake::Taken},
        {"live process that does not hold it", lockLines(self, host, hostId, bootId), 0, LockTake::Taken},
        {"earlier boot", lockLines(self, host, hostId, "another-boot"), 0, LockTake::Taken},
        {"another computer, not refreshed", lockLines(4242, "elsewhere", "0123456789abcdef", "b"), 3 * 60,
         LockTake::Taken},
        {"another computer, refreshed", lockLines(4242, "elsewhere", "0123456789abcdef", "b"), 10,
         LockTake::HeldByAnother},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.lock"));
        ASSERT_TRUE(putFileBytes(path, c.contents));
        setAge(path, c.ageSeconds);
        QLockFile lock(path);
        lock.setStaleLockTime(2 * 60 * 1000);
        const LockTake got = takeLock(lock, milliseconds(0));
        EXPECT_STREQ(describe(got), describe(c.expected));
        if (c.expected == LockTake::Taken) {
            qint64 pid = 0;
            EXPECT_TRUE(lock.getLockInfo(&pid, nullptr, nullptr));
            EXPECT_EQ(pid, self);
        } else {
            EXPECT_EQ(fileBytes(path), c.contents);
        }
    }

    // A lock this process holds: another taker is refused at once, and after the wait.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.lock"));
    QLockFile owner(path);
    ASSERT_EQ(takeLock(owner, milliseconds(0)), LockTake::Taken);
    for (int waitMs : {0, 100}) {
        QLockFile other(path);
        EXPECT_STREQ(describe(takeLock(other, milliseconds(waitMs))), "HeldByAnother") << waitMs;
    }
    owner.unlock();
    QLockFile next(path);
    EXPECT_EQ(takeLock(next, milliseconds(0)), LockTake::Taken);
}

// Where no lock can be had, the answer is Impossible, never "another owner": a folder or a
// named pipe in the lock's place (left untouched, and the pipe does not block), a folder the
// game may not write, and a dead owner's lock there that cannot be removed.
TEST(LockFile, NoLockPossibleIsToldApartFromALiveOwner)
{
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.lock"));
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
        QLockFile lock(path);
        EXPECT_STREQ(describe(takeLock(lock, milliseconds(0))), "Impossible");
        EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
    }
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.lock"));
        ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QLockFile lock(path);
        EXPECT_STREQ(describe(takeLock(lock, milliseconds(0))), "Impossible");
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    for (bool deadLockThere : {false, true}) {
        SCOPED_TRACE(deadLockThere ? "read-only folder with a dead lock" : "read-only folder");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.lock"));
        if (deadLockThere) {
            ASSERT_TRUE(putFileBytes(path,
                                     lockLines(deadPid(), QSysInfo::machineHostName().toUtf8(),
                                               QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId())));
        }
        ASSERT_TRUE(QFile::setPermissions(dir.path(),
                                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                              | QFile::ReadGroup | QFile::ExeGroup));
        {
            test::OrdinaryUserPermissions asUser;
            QLockFile lock(path);
            EXPECT_STREQ(describe(takeLock(lock, milliseconds(0))), "Impossible");
        }
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(QFileInfo::exists(path), deadLockThere);
    }
}

// A held lock is kept young by refreshing it.
TEST(LockFile, RefreshMakesTheLockYoung)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.lock"));
    QLockFile lock(path);
    ASSERT_EQ(takeLock(lock, milliseconds(0)), LockTake::Taken);
    setAge(path, 10 * 60);
    ASSERT_GT(QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()), 5 * 60);
    EXPECT_TRUE(refreshLockFile(path));
    EXPECT_LT(QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()), 5 * 60);
    EXPECT_FALSE(refreshLockFile(dir.filePath(QStringLiteral("gone.lock"))));
}
