// The two high-score tables ("HB" and "HG"), ten entries each, kept in the per-user settings
// store under group "Setting" with the keys "High_NM"k, "High_YMD"k and "High_Time"k: k = 1..10
// for "HB", 11..20 for "HG". Every value is stored as text.
#pragma once

#include "common/state.h"

#include <QDateTime>
#include <QSettings>
#include <QString>

#include <cstdint>
#include <optional>

namespace pako {

// Fills High[1..10] from the store, for the table of `mode`. A missing key, or a value
// that does not convert, gives the empty entry's value; a time that does not convert empties
// the whole slot, since a name without a time cannot be ranked.
void High_Read(HighTable& table, QSettings& store, PlayMode mode);

// Enters time t (hundredths) for the player's horse name ownName at `now` when it is at least as fast as one of the
// ten (above an equal time), and saves all ten slots whether or not it entered. True when
// entered; the caller tells the player (kHighEntered... / kHighMissed... messages).
bool High_Check(HighTable& table, QSettings& store, PlayMode mode, const QString& ownName, int32_t t,
                const QDateTime& now);

// The first key number of the table of a mode: 1 for "HB", 11 for any other.
int highKeyBase(PlayMode playMode);

// The stored text of an entry's date, "yyyy/MM/dd HH:mm:ss", and its reading back, which also
// takes other common forms (ISO, date only, "yyyy/M/d H:mm:ss", "M/d/yyyy h:mm:ss AP" ...).
QString highDateText(const QDateTime& when);
std::optional<QDateTime> parseHighDate(const QString& text);
// A stored time: a decimal count of hundredths, 0 or more, with surrounding blanks allowed.
std::optional<int32_t> parseHighTime(const QString& text);

}  // namespace pako
