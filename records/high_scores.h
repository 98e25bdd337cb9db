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
// the whole slot, since a name without a time cannot be ranked. The table is then in order
// of time (equal times as stored), empty slots last.
void High_Read(HighTable& table, QSettings& store, PlayMode mode);

// Enters time t (hundredths, taken as 0..kNoTime) for the player's horse name ownName at `now`
// when it is at least as fast as one of the ten (above an equal time), and saves all ten slots
// whether or not it entered. True when entered; the caller tells the player (kHighEntered... /
// kHighMissed... messages) and, when `saved` comes back false, that the table was not saved.
bool High_Check(HighTable& table, QSettings& store, PlayMode mode, const QString& ownName, int32_t t,
                const QDateTime& now, bool* saved = nullptr);

// Writes the ten slots of `table` to the keys of playMode's table. False when the store did
// not take them: another writer held it for longer than a moment, its lock or its file cannot
// be used, it is far larger than any real store, or QSettings could not write it. Never waits
// for long, whatever lies beside the store.
bool High_Save(PlayMode playMode, const HighTable& table, QSettings& store);

// A real store holds a few kilobytes; one beyond this is neither read nor written.
constexpr qint64 kMaxStoreBytes = 1024 * 1024;

// Where the per-user store lives: application "Pako_Rin" in the user's configuration folder.
struct HighStorePlace {
    enum class Problem {
        None,
        NoHome,    // no usable home folder (HOME unset, "/", or not a folder): no file at all
        Unusable,  // the file is there but is not a file or is beyond kMaxStoreBytes
    };
    QString file;
    Problem problem = Problem::None;
};
HighStorePlace highStorePlace();

// The first key number of the table of a mode: 1 for "HB", 11 for any other.
int highKeyBase(PlayMode playMode);

// The stored text of an entry's date, "yyyy/MM/dd HH:mm:ss", and its reading back, which also
// takes other common forms (ISO, date only, "yyyy/M/d H:mm:ss", "M/d/yyyy h:mm:ss AP" ...).
QString highDateText(const QDateTime& when);
std::optional<QDateTime> parseHighDate(const QString& text);
// A stored time: a decimal count of hundredths, 0 to kNoTime, with surrounding blanks allowed.
std::optional<int32_t> parseHighTime(const QString& text);

}  // namespace pako
