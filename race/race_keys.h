// The keys of the race window: which input code a key press stands for. The child's hand is on
// a physical key, so a digit key is that digit whatever Shift does to its symbol.
#pragma once

#include <QString>
#include <QStringView>
#include <Qt>

#include <cstdint>
#include <optional>

namespace pako {

// What the player's keys ask of the race: faster, slower, jump (game modes), clear the typed
// answer, or type a digit (study modes).
enum class RaceKey {
    Faster,
    Slower,
    Jump,
    Clear,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9
};

constexpr RaceKey digitKey(int digit) { return static_cast<RaceKey>(static_cast<int>(RaceKey::Digit0) + digit); }
// The digit of a digit key, -1 for the others.
constexpr int keyDigit(RaceKey key)
{
    const int d = static_cast<int>(key) - static_cast<int>(RaceKey::Digit0);
    return d >= 0 && d <= 9 ? d : -1;
}
// The keys by their one-letter codes, as the simulator's autopilot and the tests write them:
// "L" faster, "R" slower, "J" jump, "C" clear, "0".."9" digits; nothing for any other letter.
std::optional<RaceKey> raceKeyFromCode(QChar code);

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

// What a key asks of the race: the left arrow faster, the right arrow slower, space jumps (game
// modes), backspace clears and digit keys type (study modes); nothing for a key that does
// nothing in the mode.
std::optional<RaceKey> raceKeyOf(const RaceKeyPress& press, bool studyMode, QStringView platform);

}  // namespace pako
