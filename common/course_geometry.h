// The geometry of the race picture and of the sprite sheet, in pixels: one table that the race,
// the scene, the sprite-sheet tool and the tests all read, so they cannot drift apart.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace pako {

// A sprite-sheet cell: x, y, width, height in sheet pixels.
struct Cell {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The course picture.
constexpr int kPictureWidth = 489;
constexpr int kPictureHeight = 321;

// The ground line is the top of lane 1; the four lanes lie kCoursePitch apart below it.
constexpr int kCourseY = 240;
constexpr int kCoursePitch = 20;
constexpr int kLanes = 4;
constexpr int kJumpHeight = 20;  // a jump's step up or down, per tick

// The sprite sheet: horses in four rows (one per course) of four columns (one per pose), their
// masks in the row below, then the two tree groups, the cloud and the obstacle with its mask
// to its right.
constexpr int kSheetWidth = 130;
constexpr int kSheetHeight = 378;
constexpr int kHorseSize = 32;
// [1..4]: the column of pose n and the row of course n.
constexpr std::array<Cell, 5> kHorseCells{{{}, {0, 0, 32, 32}, {32, 32, 32, 32}, {64, 64, 32, 32}, {96, 96, 32, 32}}};
constexpr std::array<Cell, 3> kTreeCells{{{}, {0, 160, 32, 77}, {32, 160, 68, 80}}};  // [1..2]
constexpr Cell kCloudCell{0, 240, 100, 38};
constexpr Cell kObstacleCell{0, 278, 49, 100};
constexpr Cell kObstacleMaskCell{kObstacleCell.X + kObstacleCell.W, kObstacleCell.Y, kObstacleCell.W, kObstacleCell.H};
constexpr int kHorseMaskRow = 4 * kHorseSize;  // the masks of the four poses, below the four courses

// Whole pixels, rounded to nearest with ties to even, as every position of the race is.
inline int32_t roundPx(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// A horse stands with its feet half a pitch below its lane's line.
constexpr int kBaseY = kCourseY + kCoursePitch / 2 - kHorseSize;

}  // namespace pako
