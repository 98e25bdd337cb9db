#include "settings/settings_form.h"

#include <algorithm>
#include <cmath>

namespace pako {

// The list shows the four lengths; a length that is none of them selects nothing, and
// then OK keeps it.
static int kyoriEntryOf(int16_t setKyori)
{
    const int entry = entryFromKyori(setKyori);
    return kyoriFromEntry(entry) == setKyori ? entry : -1;
}

SettingsForm loadSettingsForm(const PlayerData& player, int32_t kankakuBase)
{
    SettingsForm f;
    f.kyoriEntry = kyoriEntryOf(player.Set_Kyori);
    for (int k = 1; k <= 12; ++k)
        f.qSyu[k] = player.Set_Q_Syu[k] == kOn;
    f.speeddown = player.Set_Speeddown == kOn;
    f.tenkey = player.Set_Tenkey == kOn;
    f.koukaOn = player.Set_KoukaOn == kOn;

    f.storedKankaku1 = player.Set_Kankaku1;
    f.storedKankaku2 = player.Set_Kankaku2;
    f.kankaku1Metres = std::clamp(metresFromPixels(player.Set_Kankaku1, kankakuBase), kKankaku1Min, kKankaku1Max);
    f.kankaku2Metres = std::clamp(metresFromPixels(player.Set_Kankaku2, kankakuBase), kKankaku2Min, kKankaku2Max);
    f.loadedKankaku1Metres = f.kankaku1Metres;
    f.loadedKankaku2Metres = f.kankaku2Metres;

    f.ownNM = player.Own_NM;
    for (int i = 1; i <= 3; ++i) {
        f.etcNM[i] = player.Etc_NM[i];
        f.storedSpeed[i] = player.Etc_Speed[i];
        f.storedJump[i] = player.Etc_Jump[i];
        f.speedPercent[i] = std::clamp(percentFromSpeed(player.Etc_Speed[i]), kSpeedMin, kSpeedMax);
        f.jumpPercent[i] = std::clamp(percentFromJump(player.Etc_Jump[i]), kJumpMin, kJumpMax);
        f.loadedSpeedPercent[i] = f.speedPercent[i];
        f.loadedJumpPercent[i] = f.jumpPercent[i];
    }

    // The editor only ever swaps, so it must start from a permutation; a damaged file that
    // puts two horses on one course would otherwise lose a horse for good on OK.
    if (isCoursePermutation(player.Own_Course, player.Etc_Course)) {
        f.umaNo[player.Own_Course] = kOwnHorse;
        for (int i = 1; i <= 3; ++i)
            f.umaNo[player.Etc_Course[i]] = i;
    } else {
        f.umaNo = {0, kOwnHorse, 1, 2, 3};
    }
    return f;
}

QString courseHorseName(const SettingsForm& f, int course)
{
    if (course < 1 || course > 4)
        return QString();
    const int n = f.umaNo[course];
    if (n == kOwnHorse)
        return f.ownNM;
    return n >= 1 && n <= 3 ? f.etcNM[n] : QString();
}

static void swapCourses(SettingsForm& f, int i, int j)
{
    if (i < 1 || i > 4 || j < 1 || j > 4)
        return;
    std::swap(f.umaNo[i], f.umaNo[j]);
}

void Down_Click(SettingsForm& f, int i)
{
    if (i >= 1 && i <= 3)
        swapCourses(f, i, i + 1);
}

void Up_Click(SettingsForm& f, int i)
{
    if (i >= 2 && i <= 4)
        swapCourses(f, i, i - 1);
}

bool hasQuestionKind(const SettingsForm& f)
{
    return std::any_of(f.qSyu.begin() + 1, f.qSyu.end(), [](bool b) { return b; });
}

void applySettingsForm(const SettingsForm& f, PlayerData& player, const Session& session, SoundSink& sound)
{
    // Length, question kinds, options.
    if (f.kyoriEntry >= 0 && f.kyoriEntry <= 3)
        player.Set_Kyori = kyoriFromEntry(f.kyoriEntry);
    for (int k = 1; k <= 12; ++k)
        player.Set_Q_Syu[k] = toFlag(f.qSyu[k]);
    player.Set_Speeddown = toFlag(f.speeddown);
    player.Set_Tenkey = toFlag(f.tenkey);

    // The cheering loop follows the sound switch; an unchanged "on" leaves it playing.
    if (f.koukaOn) {
        if (player.Set_KoukaOn == kOff) {
            sound.stop();
            sound.playLoopNoInterrupt(Sound::Kansei);
        }
        player.Set_KoukaOn = kOn;
    } else {
        sound.stop();
        player.Set_KoukaOn = kOff;
    }

    // Obstacle spacing: a value nobody moved goes back exactly as it was stored.
    player.Set_Kankaku1 = f.kankaku1Metres == f.loadedKankaku1Metres
        ? f.storedKankaku1
        : pixelsFromMetres(f.kankaku1Metres, session.Kankaku_Base);
    player.Set_Kankaku2 = f.kankaku2Metres == f.loadedKankaku2Metres
        ? f.storedKankaku2
        : pixelsFromMetres(f.kankaku2Metres, session.Kankaku_Base);

    // Horses: names, and speed and jump chance with the same care.
    player.Own_NM = f.ownNM;
    for (int i = 1; i <= 3; ++i) {
        player.Etc_NM[i] = f.etcNM[i];
        player.Etc_Speed[i] =
            f.speedPercent[i] == f.loadedSpeedPercent[i] ? f.storedSpeed[i] : speedFromPercent(f.speedPercent[i]);
        player.Etc_Jump[i] =
            f.jumpPercent[i] == f.loadedJumpPercent[i] ? f.storedJump[i] : jumpFromPercent(f.jumpPercent[i]);
    }

    // Courses from the editor.
    for (int c = 1; c <= 4; ++c) {
        const int n = f.umaNo[c];
        if (n == kOwnHorse)
            player.Own_Course = static_cast<int16_t>(c);
        else if (n >= 1 && n <= 3)
            player.Etc_Course[n] = static_cast<int16_t>(c);
    }
}

}  // namespace pako
