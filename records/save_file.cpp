#include "records/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pako {

namespace {

// Makes a rename or a removal in `folder` survive a power cut.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The mode a file at `path` gets: that of the file it replaces, or what a new file gets.
mode_t modeFor(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

QString writeTemporaryBeside(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return QString();
    // Made with O_CREAT | O_EXCL under a fresh name: it never opens anything that was there.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return QString();
    // A disk that fills up shows only when the buffer is flushed, so the flush is checked too.
    const bool written = ::fchmod(file.handle(), modeFor(path)) == 0 && file.write(bytes) == bytes.size()
        && file.flush() && ::fsync(file.handle()) == 0;
    if (!written)
        return QString();  // the temporary file goes with `file`
    file.setAutoRemove(false);
    return file.fileName();
}

bool renameOver(const QString& from, const QString& to)
{
    // rename() replaces the name itself: a link at `to` is replaced, never written through.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    syncFolder(QFileInfo(to).absolutePath());
    return true;
}

bool removeDurably(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return errno == ENOENT;
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

bool isReplaceableFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && !info.isSymLink() && (!info.exists() || info.isFile());
}

bool saveFileAtomically(const QString& path, const QByteArray& bytes)
{
    // The rename below cannot go through a link planted in the player's folder, but the link
    // would then stand where the player's file was: such a path is refused before writing.
    if (!isReplaceableFile(path))
        return false;
    const QString temporary = writeTemporaryBeside(path, bytes);
    if (temporary.isEmpty())
        return false;
    if (!renameOver(temporary, path)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

bool isSaveLeftover(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.(dat|wrg)\\.[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

int removeSaveLeftovers(const QString& folder, const QDateTime& before)
{
    int removed = 0;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral("*.dat.??????"), QStringLiteral("*.wrg.??????")},
                                                    QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !isSaveLeftover(entry.fileName()) || entry.lastModified() >= before)
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    if (removed > 0)
        syncFolder(folder);
    return removed;
}

}  // namespace pako
