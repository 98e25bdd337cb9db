// What the fuzz targets hold every reader to, and a failure that libFuzzer reports as a crash
// (with the input saved), so that a broken promise is caught like any sanitizer report.
#pragma once

#include "common/state.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace pako::fuzz {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char* what)
{
    if (!ok)
        fail(what);
}

// Everything the player's data file holds, compared field by field. Every stored code reads as
// a character that is written back as the same code, so a name never changes on its way
// through a save.
inline bool samePlayerFields(const AppState& a, const AppState& b)
{
    if (a.player.Set_Kyori != b.player.Set_Kyori || a.player.Set_Q_Syu != b.player.Set_Q_Syu
        || a.player.Set_Speeddown != b.player.Set_Speeddown || a.player.Set_Tenkey != b.player.Set_Tenkey
        || a.player.Set_KoukaOn != b.player.Set_KoukaOn || a.player.Set_Kankaku1 != b.player.Set_Kankaku1
        || a.player.Set_Kankaku2 != b.player.Set_Kankaku2 || a.player.Own_Course != b.player.Own_Course
        || a.player.Own_NM != b.player.Own_NM || a.player.Etc_Course != b.player.Etc_Course
        || a.player.Etc_Speed != b.player.Etc_Speed || a.player.Etc_Jump != b.player.Etc_Jump
        || a.player.Seiseki != b.player.Seiseki)
        return false;
    for (int i = 1; i <= 3; ++i) {
        if (a.player.Etc_NM[static_cast<size_t>(i)] != b.player.Etc_NM[static_cast<size_t>(i)])
            return false;
    }
    return true;
}

}  // namespace pako::fuzz
