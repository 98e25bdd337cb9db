#include "records/save_file.h"

#include <QSaveFile>

namespace pako {

bool saveFileAtomically(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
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
