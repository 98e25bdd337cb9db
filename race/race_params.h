// The parameters of a race from the mode and the player's settings. Plain functions, so that
// the race, the settings window's tests and the simulator derive them one way.
#pragma once

#include "common/play_mode.h"
#include "common/state.h"

namespace pako {

// Course length, spacing, speed drop, the horses in the race, and in study mode the question
// kinds. The high-score modes keep their own fixed values; only the plain modes race all four
// horses, the others race the player's horse alone.
void deriveRaceParameters(RaceParams& params, const PlayerData& player, PlayMode mode);

// Horse_NM, Course_Speed and Course_Jump indexed by course from the player's settings. A course
// number out of 1..4 (only a damaged file could hold one) is left out.
void fillCourseTables(RaceParams& params, const PlayerData& player);

}  // namespace pako
