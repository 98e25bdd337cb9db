/*
 * Fills a race's parameters from the play mode and the player's settings. deriveRaceParameters
 * sets course length, speed drop, the two spacings and the range of horses in the race.
 * fillCourseTables spreads the player's name and the other entries' names, speeds and jumps over
 * the tables indexed by course 1..4.
 */
#include "race/race_params.h"

#include <cstddef>

namespace pako {

void deriveRaceParameters(RaceParams& params, const PlayerData& player, PlayMode mode)
{
    switch (mode) {
    case PlayMode::Study:
    case PlayMode::Review:
    case PlayMode::Game:
        params.Race_Kyori = player.Set_Kyori;
        // Game mode always races with speed drop on; Study and Review take the player's setting.
        params.Race_Speeddown = mode == PlayMode::Game ? kOn : player.Set_Speeddown;
        params.Race_Kankaku1 = player.Set_Kankaku1;
        params.Race_Kankaku2 = player.Set_Kankaku2;
        break;
    case PlayMode::StudyHigh:
        params.Race_Kyori = 12;
        params.Race_Speeddown = kOn;
        params.Race_Kankaku1 = 350;
        params.Race_Kankaku2 = 50;
        break;
    case PlayMode::GameHigh:
        params.Race_Kyori = 20;
        params.Race_Speeddown = kOn;
        params.Race_Kankaku1 = 300;
        params.Race_Kankaku2 = 400;
        break;
    }
    // With one horse, first and last are both the player's course, so the loops from Horse_First
    // to Horse_Last visit that course alone.
    if (isPlainMode(mode)) {
        params.Horse_First = 1;
        params.Horse_Last = 4;
    } else {
        params.Horse_First = player.Own_Course;
        params.Horse_Last = player.Own_Course;
    }
    // Only Study copies the question kinds; every other mode leaves QSyuOn as it was.
    if (mode == PlayMode::Study)
        params.QSyuOn = player.Set_Q_Syu;
}

void fillCourseTables(RaceParams& params, const PlayerData& player)
{
    const auto at = [](int i) { return static_cast<size_t>(i); };
    // The player's name goes in first, so an other entry naming the same course writes over it.
    if (player.Own_Course >= 1 && player.Own_Course <= 4)
        params.Horse_NM[at(player.Own_Course)] = player.Own_NM;
    for (int j = 1; j <= 3; ++j) {
        const int c = player.Etc_Course[at(j)];
        if (c < 1 || c > 4)
            continue;
        params.Horse_NM[at(c)] = player.Etc_NM[at(j)];
        params.Course_Speed[at(c)] = player.Etc_Speed[at(j)];
        params.Course_Jump[at(c)] = player.Etc_Jump[at(j)];
    }
}

}  // namespace pako
