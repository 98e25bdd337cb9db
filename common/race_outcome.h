// Reading the outcome of a race: the finishing places as the results and the records count them.
#pragma once

#include "common/state.h"

#include <array>
#include <cstdint>

namespace pako {

// The place shown beside each of the four finishers, [1..4] in order home: equal times (as
// shown) share the place of the first of them.
std::array<int16_t, 5> sharedPlaces(const RaceOutcome& outcome);

// The player's finishing place, 1..4 (shared with an equal time), from the course of the
// player's horse; 0 when that horse is not among the finishers.
int16_t My_Juni(const RaceOutcome& outcome, int16_t ownCourse);

}  // namespace pako
