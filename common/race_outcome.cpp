#include "common/race_outcome.h"

namespace pako {

std::array<int16_t, 5> sharedPlaces(const RaceOutcome& outcome)
{
    std::array<int16_t, 5> places{};
    for (int i = 1; i <= 4; ++i) {
        const bool tie = i > 1 && outcome.Goal_Time[i] == outcome.Goal_Time[i - 1];
        places[i] = tie ? places[i - 1] : static_cast<int16_t>(i);
    }
    return places;
}

int16_t My_Juni(const RaceOutcome& outcome, int16_t ownCourse)
{
    const std::array<int16_t, 5> places = sharedPlaces(outcome);
    int16_t place = 0;
    // Should a damaged outcome name the player's course twice, the later entry counts, as the
    // results grid is read from top to bottom.
    for (int i = 1; i <= 4; ++i) {
        const int16_t course = outcome.Goal_Course[i];
        if (course >= 1 && course <= 4 && course == ownCourse)
            place = places[i];
    }
    return place;
}

}  // namespace pako
