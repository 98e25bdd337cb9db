#include "records/player_folder.h"

#include "records/player_file.h"
#include "records/player_name.h"
#include "records/save_file.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace pako {

namespace {

const QString kDat = QStringLiteral(".dat");
const QString kResetMarker = QStringLiteral(".reset");

QString reviewFileOf(const QString& dataFile) { return dataFile.chopped(kDat.size()) + QStringLiteral(".wrg"); }

// The end of a reset, once "<name>.dat.reset" holds the complete new data file: the review
// file goes, then the new data file takes its name.
bool finishReset(const QString& marker)
{
    const QString dataFile = marker.chopped(kResetMarker.size());
    const QString reviewFile = reviewFileOf(dataFile);
    // What cannot be finished is undone while nothing has changed yet.
    const QFileInfo review(reviewFile);
    if (!isReplaceableFile(dataFile) || (review.exists() && !review.isSymLink() && !review.isFile())
        || !removeDurably(reviewFile)) {
        removeDurably(marker);
        return false;
    }
    return renameOver(marker, dataFile);
}

// Whether a marker holds a whole player file (the reset wrote it in full before naming it).
bool holdsAPlayerFile(const QString& marker)
{
    QFile file(marker);
    if (!QFileInfo(marker).isFile() || QFileInfo(marker).isSymLink() || !file.open(QIODevice::ReadOnly))
        return false;
    PlayerData scratch;
    return readPlayerData(file, scratch, Session{}.Kankaku_Base);
}

}  // namespace

QStringList listPlayers(const QString& appPath)
{
    QStringList names;
    // Only the folder's listing is read: a school's folder holds thousands of players, and a
    // look at each file (may it be read, is it there under the name decoded) would cost more
    // than the listing itself. A file that cannot be read is refused when it is chosen.
    QStringList files;
    for (QDirIterator it(appPath, {QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden); it.hasNext();)
        files << it.nextFileInfo().fileName();
    files.sort();  // by name as QDir::Name sorts, without a file's details per comparison
    for (const QString& f : files) {
        const QString name = f.chopped(kDat.size());
        // A name registration would refuse cannot be a player ("" from ".dat", a hidden
        // ".x"); nor can a file name that is not valid UTF-8: it reads with U+FFFD in place
        // of the bytes, which no name may hold, and its file would not be found under it.
        if (playerNameProblem(appPath, name) != NameProblem::None)
            continue;
        names << name;
    }
    return names;
}

bool resetPlayerFiles(const Session& session, const PlayerData& fresh)
{
    const QString dataFile = session.UserFile;
    if (!dataFile.endsWith(kDat) || !isReplaceableFile(dataFile))
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writePlayerData(buffer, fresh);

    const QString marker = dataFile + kResetMarker;
    // Not saveFileAtomically(marker): the temporary file is named after the data file, so that
    // a reset killed while writing it leaves a leftover the next start clears.
    const QString temporary = writeTemporaryBeside(dataFile, bytes);
    if (temporary.isEmpty())
        return false;
    if (!renameOver(temporary, marker)) {
        QFile::remove(temporary);
        return false;
    }
    return finishReset(marker);
}

TidyReport tidyPlayerFolder(const QString& appPath, const QDateTime& now, int leftoverAgeSeconds)
{
    TidyReport report;
    const QFileInfoList markers =
        QDir(appPath).entryInfoList({QStringLiteral("*.dat.reset")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& marker : markers) {
        if (!holdsAPlayerFile(marker.filePath())) {
            // Only a reset names a file so, and only once it is complete; anything else under
            // such a name is not the game's.
            continue;
        }
        if (finishReset(marker.filePath()))
            ++report.resetsFinished;
    }
    report.leftoversRemoved = removeSaveLeftovers(appPath, now.addSecs(-leftoverAgeSeconds));
    return report;
}

}  // namespace pako
