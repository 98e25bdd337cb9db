// The state of the race window's race: what the race tick moves, what the drawing shows
// and what the window's display fields read. Plain data; the engine owns one.
#pragma once

#include "common/state.h"
#include "common/course_geometry.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace pako {

enum RaceStateCode : int16_t { Ready = 1, Countdown = 2 };

struct RaceState {
    // constants set when the window opens
    int32_t Speed_Step = 4;
    int32_t Max_Speed = 40;
    int32_t Course_Y = 240;
    int32_t Course_Pitch = 20;
    int32_t Base_Y = 218;
    int32_t Jump_H = 20;

    // sprite-sheet cells (Init_Cells)
    std::array<Cell, 5> Cell_Horse{};  // [1..4]
    std::array<Cell, 3> Cell_Tree{};   // [1..2]
    Cell Cell_Cloud{};
    Cell Cell_Obstacle{};

    std::array<CharaRec, 5> Horse{};      // [1..4] by course
    std::array<float, 5> Horse_Speed{};   // px per tick
    std::array<int16_t, 5> Horse_Jump{};  // -1 while jumping
    std::array<int16_t, 5> Jump_Step{};   // 0, or phase 1..6
    std::array<int16_t, 5> Horse_Crash{};
    std::array<int16_t, 5> Horse_Run{};          // -1 until past the goal
    std::vector<CharaRec> Obstacle{CharaRec{}};  // [0..questions.QuesCnt]
    std::array<CharaRec, 4> Cloud{};             // [1..3]
    std::array<CharaRec, 3> Tree{};              // [1..2]
    std::vector<int32_t> Kyori_X;                // [0..params.Race_Kyori] left edge of each post's board

    int32_t Ques_No = 0;
    QString In_Key;

    // race clock
    int64_t Time_Min = 0;
    int32_t Time_Sec = 0;
    int32_t Time_MS = 0;
    int64_t Last_Tick = 0;

    int16_t Count_Down = 0;
    int16_t Race_State = Ready;
    float Kyori_Len = 0;
    float Run_Len = 0;

    // The two timers of the window, as the race logic switches them; the window mirrors
    // them onto real QTimers.
    bool Timer1_Enabled = false;  // race tick, 30 ms
    bool Timer2_Enabled = false;  // countdown
    int32_t Timer2_Interval = 1;

    // what the window's display fields show
    QString D_Ques;
    QString D_INKEY;
    QString D_Time = QStringLiteral("00:00:00");
    int32_t Player_Time = 0;  // D_Time in hundredths: the player's race time once home

    // The learning aids at work; all stay at rest while the aids are off.
    int32_t Answer_Shown = 0;     // obstacle whose board shows its sum with the answer, after a crash
    bool Horses_Waiting = false;  // the computer horses wait for the child's standing horse
    bool First_Hint = false;      // the prompt to press ← is up (shown while the race runs)
    QString D_Right_Su = QStringLiteral("0");
    QString D_Wrong_Su = QStringLiteral("0");

    friend bool operator==(const RaceState&, const RaceState&) = default;
};

}  // namespace pako
