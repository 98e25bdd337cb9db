#include "records/save_file.h"

#include <QFileInfo>
#include <QSaveFile>

namespace pako {

bool saveFileAtomically(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to the target of a symbolic link: a link planted in the player's folder
    // would let a save land outside it, so a link is never written through.
    if (path.isEmpty() || QFileInfo(path).isSymLink())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile::commit does not notice a buffered write that the disk cut short (it flushes
    // but only looks at errors of earlier writes), so the flush is checked here first.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace pako
