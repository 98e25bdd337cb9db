#include "race/race_keys.h"

#include <array>

namespace pako {

namespace {

// X key codes (evdev's codes + 8, the same under Wayland): the number row 1..9, 0, and the
// keypad.
constexpr uint32_t kXRowOne = 10, kXRowZero = 19;
struct KeypadCode {
    uint32_t code;
    int digit;
};
constexpr std::array<KeypadCode, 10> kXKeypad{{
    {79, 7},
    {80, 8},
    {81, 9},
    {83, 4},
    {84, 5},
    {85, 6},
    {87, 1},
    {88, 2},
    {89, 3},
    {90, 0},
}};

// Windows virtual keys: '0'..'9' of the number row (the same with Shift) and the keypad.
constexpr uint32_t kVkZero = 0x30, kVkNine = 0x39, kVkNumpadZero = 0x60, kVkNumpadNine = 0x69;

bool isX11Codes(QStringView platform) { return platform == u"xcb" || platform.startsWith(u"wayland"); }

}  // namespace

int answerDigit(const RaceKeyPress& press, QStringView platform)
{
    if (press.key >= Qt::Key_0 && press.key <= Qt::Key_9)
        return press.key - Qt::Key_0;

    // Shift turns a digit of the number row into its sign ("!", "\"", "#" ...) and, with Num
    // Lock on, a keypad digit into its arrow or Home / End: the key itself tells the digit.
    const bool shifted = press.modifiers.testFlag(Qt::ShiftModifier);
    if (isX11Codes(platform)) {
        const uint32_t code = press.nativeScanCode;
        if (code >= kXRowOne && code < kXRowZero)
            return static_cast<int>(code - kXRowOne) + 1;
        if (code == kXRowZero)
            return 0;
        // Without Shift a keypad key that gives no digit is Num Lock off: an arrow stays an arrow.
        if (shifted && press.modifiers.testFlag(Qt::KeypadModifier)) {
            for (const KeypadCode& k : kXKeypad) {
                if (k.code == code)
                    return k.digit;
            }
        }
    } else if (platform == u"windows") {
        const uint32_t vk = press.nativeVirtualKey;
        if (vk >= kVkZero && vk <= kVkNine)
            return static_cast<int>(vk - kVkZero);
        if (vk >= kVkNumpadZero && vk <= kVkNumpadNine)
            return static_cast<int>(vk - kVkNumpadZero);
    }
    return -1;
}

std::optional<RaceKey> raceKeyOf(const RaceKeyPress& press, bool studyMode, QStringView platform)
{
    // A digit key is a digit before anything else: Shift with keypad 4 or 6 is not an arrow.
    if (const int digit = answerDigit(press, platform); digit >= 0)
        return studyMode ? std::optional(digitKey(digit)) : std::nullopt;
    switch (press.key) {
    case Qt::Key_Left: return RaceKey::Faster;
    case Qt::Key_Right: return RaceKey::Slower;
    case Qt::Key_Space: return studyMode ? std::nullopt : std::optional(RaceKey::Jump);
    case Qt::Key_Backspace: return studyMode ? std::optional(RaceKey::Clear) : std::nullopt;
    default: return std::nullopt;
    }
}

std::optional<RaceKey> raceKeyFromCode(QChar code)
{
    switch (code.unicode()) {
    case u'L': return RaceKey::Faster;
    case u'R': return RaceKey::Slower;
    case u'J': return RaceKey::Jump;
    case u'C': return RaceKey::Clear;
    default: break;
    }
    if (code >= u'0' && code <= u'9')
        return digitKey(code.unicode() - u'0');
    return std::nullopt;
}

}  // namespace pako
