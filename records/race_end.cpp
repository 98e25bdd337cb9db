#include "records/race_end.h"

#include "common/race_outcome.h"
#include "records/high_scores.h"
#include "records/player_file.h"
#include "records/review_file.h"

#include <QSettings>

namespace pako {

std::vector<RaceEndStep> recordRaceEnd(RaceEndRecords r, QSettings& highStore, int32_t playerTime, const QDateTime& now)
{
    std::vector<RaceEndStep> steps;
    const PlayMode mode = r.session.Play_Mode;
    switch (mode) {
    case PlayMode::Study:
    case PlayMode::Game:
        if (mode == PlayMode::Study && !Wrg_Update(r.review, r.questions, mode))
            steps.push_back(RaceEndStep::ReviewSaveFailed);
        Seiseki_Update(r.player.Seiseki, mode, r.params.Race_Kyori, playerTime,
                       My_Juni(r.outcome, r.player.Own_Course));
        if (!Dat_Write(r.session, r.player))
            steps.push_back(RaceEndStep::DataSaveFailed);
        break;
    case PlayMode::Review:
        if (!Wrg_Update(r.review, r.questions, mode))
            steps.push_back(RaceEndStep::ReviewSaveFailed);
        if (r.review.WrongCnt == 0)
            steps.push_back(RaceEndStep::CloseWindow);
        break;
    case PlayMode::StudyHigh:
    case PlayMode::GameHigh:
        // Horses that wait for the child make no race to set against other children's: the
        // table and its store stay as they are, and the child is told why.
        if (r.outcome.Aids.waitingHorses) {
            steps.push_back(RaceEndStep::HighNotWithAids);
            break;
        }
        bool saved = false;
        if (High_Check(r.high, highStore, mode, r.player.Own_NM, playerTime, now, &saved)) {
            steps.push_back(RaceEndStep::HighEntered);
            steps.push_back(RaceEndStep::ShowHighTable);
        } else {
            steps.push_back(RaceEndStep::HighMissed);
        }
        // The table in memory has the race; a store that did not take it would show the old
        // table at the next start, so the child is told instead of finding out then.
        if (!saved)
            steps.push_back(RaceEndStep::HighSaveFailed);
        break;
    }
    return steps;
}

}  // namespace pako
