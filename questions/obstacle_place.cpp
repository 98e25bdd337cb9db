/*
 * Computes one obstacle's x from the X and Frame of the obstacle before it, so obstacles must be
 * placed in rising index order.
 */
#include "questions/obstacle_place.h"

#include <cmath>

namespace pako {

void PlaceObstacle(std::vector<CharaRec>& obstacle, int index, const ObstacleSpacing& sp, RandomSource& rnd)
{
    if (index < 1 || static_cast<size_t>(index) >= obstacle.size())
        return;
    CharaRec& o = obstacle[static_cast<size_t>(index)];
    const int32_t parkedX = sp.sceneWidth + 100;
    double x;
    if (index == 1) {
        // With base 400, W 49, kankaku1 400, Rnd() 0.5 and kankaku2 200, this gives 400 - 24.5 -
        // 400 - 100 = -124.5, which rounds to -124.
        x = sp.kankakuBase - o.W / 2.0 - sp.kankaku1 - rnd.Rnd() * sp.kankaku2;
    } else if (obstacle[static_cast<size_t>(index) - 1].Frame == 0) {
        o.Frame = 0;
        x = parkedX;
    } else {
        x = obstacle[static_cast<size_t>(index) - 1].X - sp.kankaku1 - rnd.Rnd() * sp.kankaku2;
    }
    // Positions are whole pixels, rounded to nearest with ties to even.
    o.X = static_cast<int32_t>(std::nearbyint(x));
    if (o.X < sp.goalPostX + 25) {
        o.Frame = 0;
        o.X = parkedX;
    }
}

}  // namespace pako
