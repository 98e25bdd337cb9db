// The player's data file (AppPath & name & ".dat"): the settings, then the eight record rows,
// binary and little-endian with no header, exactly as the Windows program lays it out, so that
// files go back and forth between the two.
#pragma once

#include "common/state.h"

#include <QIODevice>
#include <QString>

namespace pako {

// Reads s.session.UserFile. False when it cannot be read whole (missing, a folder, unreadable, shorter
// than its fields): then nothing in s has changed and the file is left as it is. Settings a
// race could not run with are repaired on the way in (sanitizeSettings); the records are kept.
bool Dat_Read(AppState& s);
// Replaces s.session.UserFile in one step (a temporary file in the same folder, then a rename). False
// when it could not be saved; the old file is then exactly as it was.
bool Dat_Write(const AppState& s);

// The format itself, on any device. readPlayerData fills s only when every field was there;
// bytes after the last record row are ignored.
bool readPlayerData(QIODevice& in, AppState& s);
void writePlayerData(QIODevice& out, const AppState& s);

// The record row of a race: 1..4 study mode 500..2000 m, 5..8 game mode; 0 when the race has
// no row (review and high-score modes, or a length that is not one of the four).
int seisekiRow(PlayMode playMode, int16_t raceKyori);

// Adds the race just finished to its record row. dTimeText is the race clock as it stopped
// ("mm:ss:cc"); My_Juni counts only when it is a place 1..4.
void Seiseki_Update(AppState& s, const QString& dTimeText);

}  // namespace pako
