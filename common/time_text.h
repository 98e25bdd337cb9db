#pragma once

#include <QString>

#include <cstdint>

namespace pako {

// Race times are hundredths of a second; their text is "mm:ss:cc", two digits at least each.
QString Time_Str(int32_t hundredths);
// Reads "mm:ss:cc" back. Anything that does not read gives 0 for the part that does not.
int32_t Time_Val(const QString& text);
// The clock display: minutes, seconds and Int(ms / 10), each with at least two digits.
QString clockText(int64_t minutes, int32_t seconds, int32_t milliseconds);

}  // namespace pako
