// Test tables name the play modes by their codes (" B", "WB", ...), as players and the
// simulator's options do; modeOf turns a code into the mode and refuses a misspelt one.
#pragma once

#include "common/play_mode.h"

#include <QString>

#include <ostream>
#include <stdexcept>

namespace pako {

inline void PrintTo(PlayMode m, std::ostream* os) { *os << '"' << playModeCode(m).toStdString() << '"'; }

namespace test {

inline PlayMode modeOf(const char* code)
{
    if (const auto m = playModeFromCode(QString::fromLatin1(code)))
        return *m;
    throw std::invalid_argument(std::string("no play mode has the code '") + code + "'");
}

}  // namespace test
}  // namespace pako
