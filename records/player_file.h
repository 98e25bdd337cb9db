// The player's data file (AppPath & name & ".dat"): the settings, then the eight record rows,
// binary and little-endian with no header, exactly as the Windows program lays it out, so that
// files go back and forth between the two.
#pragma once

#include "common/state.h"

#include <QIODevice>
#include <array>
#include <QString>

namespace pako {

// Reads the session's UserFile into `player`, whole. False when it cannot be read whole
// (missing, a folder, unreadable, shorter than its fields): then `player` has not changed and
// the file is left as it is. Settings a race could not run with are repaired on the way in
// (sanitizeSettings); the records are kept.
bool Dat_Read(const Session& session, PlayerData& player);
// Replaces the session's UserFile in one step (a temporary file in the same folder, then a rename). False
// when it could not be saved; the old file is then exactly as it was.
bool Dat_Write(const Session& session, const PlayerData& player);

// The format itself, on any device. readPlayerData replaces `player` only when every field was
// there (kankakuBase gives the repaired spacings); bytes after the last record row are ignored.
bool readPlayerData(QIODevice& in, PlayerData& player, int32_t kankakuBase);
void writePlayerData(QIODevice& out, const PlayerData& player);

// The record row of a race: 1..4 study mode 500..2000 m, 5..8 game mode; 0 when the race has
// no row (review and high-score modes, or a length that is not one of the four).
int seisekiRow(PlayMode playMode, int16_t raceKyori);

// Adds the race just finished to its record row of Seiseki: t is the player's time in
// hundredths, place the player's finishing place (My_Juni), counted only when it is 1..4.
void Seiseki_Update(std::array<SeisekiRec, 9>& Seiseki, PlayMode mode, int16_t raceKyori, int32_t t, int place);

}  // namespace pako
