// The keys of the race window: which input code a key press stands for. The child's hand is on
// a physical key, so a digit key is that digit whatever Shift does to its symbol.
#pragma once

#include <QString>
#include <QStringView>
#include <Qt>

#include <cstdint>

namespace pako {

// One key press as the window receives it (QKeyEvent's key, modifiers and native codes).
struct RaceKeyPress {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    uint32_t nativeScanCode = 0;
    uint32_t nativeVirtualKey = 0;
};

// The digit 0..9 of a key of the number row or the numeric keypad, Shift or not; -1 for any
// other key. `platform` is the name of Qt's platform plugin, which decides what the native
// codes mean ("xcb" and "wayland": X key codes; "windows": virtual keys).
int answerDigit(const RaceKeyPress& press, QStringView platform);

// The input code of a key: "L" left arrow, "R" right arrow, "J" space (game modes), "C"
// backspace and "0".."9" digits (study modes); empty for a key that does nothing in the mode.
QString raceInputCode(const RaceKeyPress& press, bool studyMode, QStringView platform);

}  // namespace pako
