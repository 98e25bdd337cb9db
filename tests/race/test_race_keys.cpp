// The race window's keys: arrows, space, backspace and the digits, whose Shift state is ignored.
#include "race/race_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace pako;

namespace {

struct Row {
    const char* what;
    const char* platform;
    int key;
    Qt::KeyboardModifiers mods;
    uint32_t scanCode;
    uint32_t virtualKey;
    const char* study;  // the code in a study mode
    const char* game;   // the code in a game mode
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;
const Qt::KeyboardModifiers kShiftPad = Qt::ShiftModifier | Qt::KeypadModifier;

// A key as its one-letter code, for the tables below; "" for no key.
std::string codeOf(std::optional<RaceKey> key)
{
    if (!key)
        return {};
    switch (*key) {
    case RaceKey::Faster: return "L";
    case RaceKey::Slower: return "R";
    case RaceKey::Jump: return "J";
    case RaceKey::Clear: return "C";
    default: return std::string(1, static_cast<char>('0' + keyDigit(*key)));
    }
}

}  // namespace

// A digit key gives its digit with or without Shift, on the number row (whatever the layout
// prints above it) and on the keypad with Num Lock on; the keypad's arrows without Num Lock stay
// arrows, and every other key keeps its meaning.
TEST(RaceKeys, DigitKeysAreDigitsWithOrWithoutShift)
{
    const Row rows[] = {
        {"1", "xcb", Qt::Key_1, kNone, 10, 0x31, "1", ""},
        {"Shift+1 (US and JIS: !)", "xcb", Qt::Key_Exclam, kShift, 10, 0x21, "1", ""},
        {"Shift+2 (US: @)", "xcb", Qt::Key_At, kShift, 11, 0x40, "2", ""},
        {"Shift+2 (JIS: \")", "xcb", Qt::Key_QuoteDbl, kShift, 11, 0x22, "2", ""},
        {"Shift+7 (JIS: ')", "xcb", Qt::Key_Apostrophe, kShift, 16, 0x27, "7", ""},
        {"Shift+9 (US: ()", "xcb", Qt::Key_ParenLeft, kShift, 18, 0x28, "9", ""},
        {"Shift+0 (US: ))", "xcb", Qt::Key_ParenRight, kShift, 19, 0x29, "0", ""},
        {"Shift+0 (JIS: no sign)", "xcb", 0, kShift, 19, 0, "0", ""},
        {"Shift+1 under Wayland", "wayland", Qt::Key_Exclam, kShift, 10, 0x21, "1", ""},
        {"keypad 3", "xcb", Qt::Key_3, kPad, 89, 0xffb3, "3", ""},
        {"Shift+keypad 1 (End)", "xcb", Qt::Key_End, kShiftPad, 87, 0xff9c, "1", ""},
        {"Shift+keypad 4 (an arrow)", "xcb", Qt::Key_Left, kShiftPad, 83, 0xff96, "4", ""},
        {"Shift+keypad 0 (Insert)", "xcb", Qt::Key_Insert, kShiftPad, 90, 0xff9e, "0", ""},
        {"keypad 4, Num Lock off", "xcb", Qt::Key_Left, kPad, 83, 0xff96, "L", "L"},
        {"keypad 1, Num Lock off", "xcb", Qt::Key_End, kPad, 87, 0xff9c, "", ""},
        {"Shift+1 on Windows", "windows", Qt::Key_Exclam, kShift, 2, 0x31, "1", ""},
        {"Shift+0 on Windows", "windows", Qt::Key_ParenRight, kShift, 11, 0x30, "0", ""},
        {"keypad 7 on Windows", "windows", Qt::Key_7, kPad, 0x47, 0x67, "7", ""},
        {"a letter", "xcb", Qt::Key_A, kNone, 38, 0x61, "", ""},
        {"Shift+a letter", "xcb", Qt::Key_A, kShift, 38, 0x41, "", ""},
        {"left arrow", "xcb", Qt::Key_Left, kNone, 113, 0xff51, "L", "L"},
        {"Shift+left arrow", "xcb", Qt::Key_Left, kShift, 113, 0xff51, "L", "L"},
        {"right arrow", "xcb", Qt::Key_Right, kNone, 114, 0xff53, "R", "R"},
        {"space", "xcb", Qt::Key_Space, kNone, 65, 0x20, "", "J"},
        {"Shift+space", "xcb", Qt::Key_Space, kShift, 65, 0x20, "", "J"},
        {"backspace", "xcb", Qt::Key_Backspace, kNone, 22, 0xff08, "C", ""},
        {"a made-up event (no native codes)", "offscreen", Qt::Key_5, kNone, 0, 0, "5", ""},
        {"a made-up Shift+1 (no native codes)", "offscreen", Qt::Key_Exclam, kShift, 0, 0, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RaceKeyPress press{row.key, row.mods, row.scanCode, row.virtualKey};
        const QString platform = QString::fromLatin1(row.platform);
        EXPECT_EQ(codeOf(raceKeyOf(press, true, platform)), row.study);
        EXPECT_EQ(codeOf(raceKeyOf(press, false, platform)), row.game);
    }
}
