// Re-placing scenery that has scrolled out of the picture on the right.
#pragma once

#include "common/interfaces.h"
#include "common/race_state.h"

namespace pako {

// Puts cloud i (1..3) again left of the picture, clear of the other clouds.
void Reset_Cloud(RaceState& r, RandomSource& rnd, int i);
// Puts tree group i (1..2) again left of the picture, as group 1 or 2 at random.
void Reset_Tree(RaceState& r, RandomSource& rnd, int i);

}  // namespace pako
