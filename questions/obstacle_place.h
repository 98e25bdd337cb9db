// Where the obstacles of a race stand.
#pragma once

#include "common/interfaces.h"
#include "common/state.h"

#include <cstdint>
#include <vector>

namespace pako {

// What the placement reads of the race: the start line, the spacing and the goal.
struct ObstacleSpacing {
    int32_t kankakuBase = 400;  // start x of the horses
    int32_t kankaku1 = 400;     // fixed part of the spacing, px
    int32_t kankaku2 = 200;     // random extra spacing, px
    int32_t goalPostX = 0;      // Kyori_X(Race_Kyori): left edge of the goal post's board
    int32_t sceneWidth = 489;   // width of the course picture
};

// Sets obstacle[index].X (the caller has set Y, W = 49, H and Frame = 1 already). Obstacle 1
// stands a spacing before the start line, each further one a spacing beyond the one before.
// One that would lie less than 25 px before the goal line, and every one after it, is marked
// unused (Frame 0) and parked 100 px right of the picture, where nothing ever meets it.
// Draws one number, except for an obstacle that follows an unused one.
void PlaceObstacle(std::vector<CharaRec>& obstacle, int index, const ObstacleSpacing& sp, RandomSource& rnd);

}  // namespace pako
