// The history record of the race that just ended (or was abandoned), made from the race's own
// records and its answer log after the race, never during a tick.
#pragma once

#include "common/answer_log.h"
#include "common/state.h"
#include "history/history_record.h"

#include <QDateTime>

namespace pako {

struct RaceHistoryInput {
    const Session& session;
    const PlayerData& player;
    const RaceParams& params;
    const RaceQuestions& questions;
    const RaceOutcome& outcome;
    const AnswerLog& log;
    int32_t playerTime = 0;  // hundredths
    QDateTime startedAt;
    bool finished = true;
};

// The race with one answer per sum the child met: every sum of a finished study race, the
// sums shown so far of an abandoned one; none in the game modes, which ask no sums.
HistoryRace historyOfRace(const RaceHistoryInput& in);

}  // namespace pako
