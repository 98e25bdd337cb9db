// The current player's settings: the values of a new player, the repair of values that would
// break a race, and the conversions between the stored units and what the settings window shows.
#pragma once

#include "common/state.h"

#include <array>
#include <cstdint>

namespace pako {

// Every setting to the value of a newly registered player (the horse is named after the
// session's UserNM, spacing follows Kankaku_Base) and the eight record rows back to "no race
// yet". Touches no file.
void Dat_Default(PlayerData& player, const Session& session);

// A data file can hold anything: settings a race could not run with (a lane held twice, a
// course length with no row, a jump chance that is not a number...) take their new-player
// values; a flag that is neither -1 nor 0 counts as on. The records are left alone.
void sanitizeSettings(PlayerData& player, int32_t kankakuBase);

// True when the four lanes are 1..4, each exactly once (etc is 1-based, element 0 unused).
bool isCoursePermutation(int16_t ownCourse, const std::array<int16_t, 4>& etcCourse);

// Ties to the even neighbour, as the game rounds everywhere a fraction becomes a whole number.
int64_t roundHalfEven(double v);

// The course-length list of the settings window: entries 0..3 are 5, 10, 15, 20 (x 100 m).
// An entry out of range gives 5; a length that is not in the list gives entry 0.
int16_t kyoriFromEntry(int entry);
int entryFromKyori(int16_t kyori);

// Spacings are stored in course pixels (2 x kankakuBase pixels = 100 m) and shown in metres.
int32_t pixelsFromMetres(int metres, int32_t kankakuBase);
int metresFromPixels(int32_t pixels, int32_t kankakuBase);

// Computer-horse speed (0..40 px per tick) and jump chance (0.1..1) shown as whole percent;
// the arithmetic is single precision so that a stored 0.8 shows as 80 and 22 as 55.
float speedFromPercent(int percent);
int percentFromSpeed(float speed);
float jumpFromPercent(int percent);
int percentFromJump(float jump);

}  // namespace pako
