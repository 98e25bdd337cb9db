// The children's folder as a whole: which players it holds, the reset of a player registered
// again, and the tidying at start-up of what a game killed during a save left behind.
#pragma once

#include "common/state.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pako {

// The players of the folder, by name: every "<name>.dat" whose name registration would take
// (so no empty name, no hidden ".x", nothing that does not read back as the same file name).
QStringList listPlayers(const QString& appPath);

// Registering an existing name again: the data file session.UserFile becomes `fresh` (a new
// player's defaults) and the player's review file goes, both or neither, even if the game is
// killed on the way. The new data file is written in full under "<name>.dat.reset" first; from then on
// the reset is finished, now or at the next start (tidyPlayerFolder). False when it could not
// be done; the old files are then as they were (or, should only the last step have failed,
// the reset is finished at the next start).
bool resetPlayerFiles(const Session& session, const PlayerData& fresh);

// At start-up: finishes the resets that a killed game left half done, and removes the
// temporary files of saves that were killed (older than `leftoverAge`, so that no running
// save loses its file).
struct TidyReport {
    int resetsFinished = 0;
    int leftoversRemoved = 0;
};
TidyReport tidyPlayerFolder(const QString& appPath, const QDateTime& now = QDateTime::currentDateTime(),
                            int leftoverAgeSeconds = 60);

}  // namespace pako
