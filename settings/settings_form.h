// The settings window's contents as plain data: the values its controls show (metres,
// percent, list entry, check marks, names) and the course editor. Loading converts the
// player's settings into shown values; applying converts them back in the window's order.
// The window holds one SettingsForm and mirrors its controls onto it.
#pragma once

#include "common/interfaces.h"
#include "common/state.h"
#include "settings/settings_record.h"

#include <QString>

#include <array>

namespace pako {

// The conversions between stored units and shown metres / percent are those of
// settings/settings_record.h (single precision, halves to even).

// Slider ranges (whole numbers).
constexpr int kKankaku1Min = 25, kKankaku1Max = 100;
constexpr int kKankaku2Min = 0, kKankaku2Max = 100;
constexpr int kSpeedMin = 0, kSpeedMax = 100;
constexpr int kJumpMin = 10, kJumpMax = 100;

// The horse number of the player's horse in the course editor; 1..3 are computer horses.
constexpr int kOwnHorse = 4;

struct SettingsForm {
    int kyoriEntry = -1;          // lstKyori selection, -1 none
    std::array<bool, 13> qSyu{};  // chkQ_Syu [1..12]
    bool speeddown = false;
    bool tenkey = false;
    bool koukaOn = false;
    int kankaku1Metres = 0;             // lblKankaku1
    int kankaku2Metres = 0;             // lblKankaku2
    QString ownNM;                      // txtOwn_NM
    std::array<QString, 4> etcNM;       // txtEtc_NM [1..3]
    std::array<int, 4> speedPercent{};  // lblEtc_Speed [1..3]
    std::array<int, 4> jumpPercent{};   // lblEtc_Jump [1..3]
    std::array<int, 5> umaNo{};         // lblUma_No [1..4]: horse number on each course

    // What was loaded, so that a value nobody moved goes back exactly as it was stored:
    // the controls show whole metres and percent within their ranges, and a round trip
    // through them would otherwise change a stored 21 (52.5 %) or a value out of range.
    int32_t storedKankaku1 = 0, storedKankaku2 = 0;
    int loadedKankaku1Metres = 0, loadedKankaku2Metres = 0;
    std::array<float, 4> storedSpeed{}, storedJump{};
    std::array<int, 4> loadedSpeedPercent{}, loadedJumpPercent{};
};

// Fills the form from the player's settings (spacings shown in metres of kankakuBase). A stored
// course assignment that is not a permutation of 1..4 is shown as the new player's one.
SettingsForm loadSettingsForm(const PlayerData& player, int32_t kankakuBase);

// The name shown for course c in the course editor: the player's horse name or the name of
// the computer horse on it, as currently typed.
QString courseHorseName(const SettingsForm& f, int course);

// Course swaps of the editor: exchange the horses of course i and its neighbour below
// (Down, i = 1..3) or above (Up, i = 2..4). Out-of-range indexes change nothing.
void Down_Click(SettingsForm& f, int i);
void Up_Click(SettingsForm& f, int i);

// True when a study race would have at least one question kind to ask.
bool hasQuestionKind(const SettingsForm& f);

// OK: writes the form back into the player's settings, switching the cheering loop through
// the sound sink (the session gives the spacing scale). The race derives its parameters from
// the settings when it prepares the next race.
void applySettingsForm(const SettingsForm& f, PlayerData& player, const Session& session, SoundSink& sound);

}  // namespace pako
