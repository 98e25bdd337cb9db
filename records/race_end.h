// What the end of a race writes to the player's files and the high-score store, and what the
// race window then shows, by mode. Plain logic: the window shows the race result first where
// this says so, then carries out the steps in order and only displays.
#pragma once

#include "common/play_mode.h"
#include "common/state.h"

#include <QDateTime>

#include <cstdint>
#include <vector>

class QSettings;

namespace pako {

// The race result is shown before anything is written in the study, game and review modes, so
// that a child who closes the race window while it shows writes nothing; the high-score modes
// check the table first and show it only after an entry.
constexpr bool showsRaceResultFirst(PlayMode mode) { return !isHighScoreMode(mode); }

// What the race window does after the files are written, in order.
enum class RaceEndStep {
    ReviewSaveFailed,  // message: the review list could not be saved
    DataSaveFailed,    // message: the data file could not be saved
    HighEntered,       // message: the race entered the high-score table
    HighMissed,        // message: it did not
    HighNotWithAids,   // message: a race with waiting horses makes no entry
    ShowHighTable,     // the records view with the high-score table
    HighSaveFailed,    // message: the store did not take the table
    CloseWindow,       // review mode with nothing left to review
};

// The records the end of a race reads and writes.
struct RaceEndRecords {
    const Session& session;
    const RaceParams& params;
    const RaceQuestions& questions;
    const RaceOutcome& outcome;
    PlayerData& player;
    ReviewList& review;
    HighTable& high;
};

// Updates the review list, the personal records, the data file or the high-score table as the
// mode asks; playerTime is the player's race time in hundredths. Returns the steps to show.
std::vector<RaceEndStep> recordRaceEnd(RaceEndRecords records, QSettings& highStore, int32_t playerTime,
                                       const QDateTime& now);

}  // namespace pako
