#include "shell/single_instance.h"

#include "common/app_path.h"
#include "common/lock_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>

namespace pako {

SingleInstance::SingleInstance(const QStringList& lockPaths, QObject* parent) : QObject(parent)
{
    for (const QString& p : lockPaths)
        if (!p.isEmpty())
            m_paths << p;
    m_timer = new QTimer(this);
    m_timer->setInterval(kHeartbeatMs);
    connect(m_timer, &QTimer::timeout, this, &SingleInstance::heartbeat);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Result SingleInstance::acquire()
{
    bool unguarded = false;
    for (const QString& path : m_paths) {
        auto lock = std::make_unique<QLockFile>(path);
        // A running copy refreshes its lock every kHeartbeatMs; a lock left alone for longer
        // than kStaleMs belongs to nobody (this matters for another computer's lock, whose
        // process cannot be looked up).
        lock->setStaleLockTime(kStaleMs);
        const QString folder = QFileInfo(path).absolutePath();
        const bool there = QFileInfo(folder).isDir() || QDir().mkpath(folder);
        const LockTake take = there ? takeLock(*lock, std::chrono::milliseconds(0)) : LockTake::Impossible;
        if (take == LockTake::HeldByAnother) {
            m_held.clear();
            m_timer->stop();
            return Result::AnotherCopyRuns;
        }
        if (take == LockTake::Taken) {
            // Readable by every user, so that a copy of another user sharing the folder can
            // see that this one runs (and is not left guessing at an unreadable file).
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            m_held.push_back(std::move(lock));
        } else
            unguarded = true;
    }
    if (!m_held.empty())
        m_timer->start();
    return unguarded ? Result::Unguarded : Result::Alone;
}

void SingleInstance::heartbeat()
{
    for (const auto& lock : m_held)
        refreshLockFile(lock->fileName());
}

QString SingleInstance::folderLockPath(const QString& folder)
{
    // Hidden, and not a name any player file can have (those end in .dat or .wrg).
    return makeAppPath(folder) + QStringLiteral(".Pako_Rin.lock");
}

QString SingleInstance::storeLockPath(const QString& storeFile)
{
    if (storeFile.isEmpty())
        return QString();
    // Beside the store, and apart from the lock QSettings takes while it writes it
    // (the store's name followed by ".lock").
    return QFileInfo(storeFile).absolutePath() + QStringLiteral("/Pako_Rin.instance.lock");
}

}  // namespace pako
