/*
 * Keeps the player's stored settings usable and translates them to and from the settings window's
 * units. Dat_Default writes every setting afresh, while sanitizeSettings replaces only the fields
 * that fail their check. The lane check in isCoursePermutation is shared with the form loader.
 * Each conversion rounds through roundHalfEven and clampToInt, so huge or non-finite inputs end at
 * the int limits or at 0 instead of overflowing a cast.
 */
#include "settings/settings_record.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace pako {

namespace {

// The race window's top speed; the settings window shows it as 100 %.
constexpr float kTopSpeed = 40.0f;
constexpr float kDefaultJump = 0.8f;

int32_t defaultKankaku1(int32_t kankakuBase) { return kankakuBase; }
// Half the base with ties to even: a base of 5 gives 2.5, which becomes 2.
int32_t defaultKankaku2(int32_t kankakuBase) { return static_cast<int32_t>(roundHalfEven(kankakuBase / 2.0)); }

bool isKyori(int16_t kyori) { return kyori == 5 || kyori == 10 || kyori == 15 || kyori == 20; }

int16_t asFlag(int16_t v) { return v == kOff ? kOff : kOn; }

int clampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

// Ties go up only when the floor is odd. 2.5 has floor 2 and stays 2, 3.5 becomes 4, and -2.5 has
// floor -3 (odd), so it becomes -2. NaN and infinities give 0.
int64_t roundHalfEven(double v)
{
    if (!std::isfinite(v))
        return 0;
    const double down = std::floor(v);
    const double diff = v - down;
    double r = down;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(down, 2.0) != 0.0))
        r = down + 1.0;
    // Results from 9.2e18 upward saturate, which keeps the cast to int64_t below 2^63.
    if (r >= 9.2e18)
        return INT64_MAX;
    if (r <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(r);
}

void Dat_Default(PlayerData& player, const Session& session)
{
    player.Set_Kyori = 5;
    player.Set_Q_Syu.fill(kOff);
    player.Set_Q_Syu[1] = kOn;
    player.Set_Speeddown = kOff;
    player.Set_Tenkey = kOff;
    player.Set_KoukaOn = kOn;
    player.Set_Kankaku1 = defaultKankaku1(session.Kankaku_Base);
    player.Set_Kankaku2 = defaultKankaku2(session.Kankaku_Base);
    player.Own_Course = 1;
    player.Own_NM = session.UserNM;
    for (int i = 1; i <= 3; ++i) {
        player.Etc_Course[i] = static_cast<int16_t>(i + 1);
        player.Etc_NM[i] = QStringLiteral("うま") + QString::number(i);
        player.Etc_Speed[i] = 0.0f;
        player.Etc_Jump[i] = kDefaultJump;
    }
    player.Seiseki.fill(SeisekiRec{});
}

bool isCoursePermutation(int16_t ownCourse, const std::array<int16_t, 4>& etcCourse)
{
    // Indexed by lane 1..4. The range test runs before taken[c] is read, so a lane of 0 or 7 ends
    // the check without indexing past the array.
    std::array<bool, 5> taken{};
    for (int16_t c : {ownCourse, etcCourse[1], etcCourse[2], etcCourse[3]}) {
        if (c < 1 || c > 4 || taken[c])
            return false;
        taken[c] = true;
    }
    return true;
}

void sanitizeSettings(PlayerData& player, int32_t kankakuBase)
{
    if (!isKyori(player.Set_Kyori))
        player.Set_Kyori = 5;
    for (int k = 1; k <= 12; ++k)
        player.Set_Q_Syu[k] = asFlag(player.Set_Q_Syu[k]);
    player.Set_Speeddown = asFlag(player.Set_Speeddown);
    player.Set_Tenkey = asFlag(player.Set_Tenkey);
    player.Set_KoukaOn = asFlag(player.Set_KoukaOn);
    // A spacing outside these bounds falls back to the new-player value derived from kankakuBase.
    if (player.Set_Kankaku1 < 200 || player.Set_Kankaku1 > 800)
        player.Set_Kankaku1 = defaultKankaku1(kankakuBase);
    if (player.Set_Kankaku2 < 0 || player.Set_Kankaku2 > 800)
        player.Set_Kankaku2 = defaultKankaku2(kankakuBase);
    // Lanes index the per-course arrays of the race: only a true permutation is usable, and
    // there is no telling which of the four numbers was the wrong one.
    if (!isCoursePermutation(player.Own_Course, player.Etc_Course)) {
        player.Own_Course = 1;
        for (int i = 1; i <= 3; ++i)
            player.Etc_Course[i] = static_cast<int16_t>(i + 1);
    }
    for (int i = 1; i <= 3; ++i) {
        // Written so that NaN fails every comparison and is replaced.
        if (!(player.Etc_Speed[i] >= 0.0f && player.Etc_Speed[i] <= kTopSpeed))
            player.Etc_Speed[i] = 0.0f;
        if (!(player.Etc_Jump[i] >= 0.1f && player.Etc_Jump[i] <= 1.0f))
            player.Etc_Jump[i] = kDefaultJump;
    }
}

int16_t kyoriFromEntry(int entry)
{
    // Entry 2 gives (2 + 1) * 5 = 15.
    return entry >= 0 && entry <= 3 ? static_cast<int16_t>((entry + 1) * 5) : int16_t{5};
}

// 15 gives 15 / 5 - 1 = 2; a length outside the list gives 0.
int entryFromKyori(int16_t kyori) { return isKyori(kyori) ? kyori / 5 - 1 : 0; }

int32_t pixelsFromMetres(int metres, int32_t kankakuBase)
{
    // 2 x kankakuBase pixels make 100 m, so with a base of 300, 50 m gives 50 * 600 / 100 = 300
    // pixels.
    return clampToInt(roundHalfEven(double(metres) * (2.0 * kankakuBase) / 100.0));
}

int metresFromPixels(int32_t pixels, int32_t kankakuBase)
{
    // A zero or negative base gives 0 and avoids dividing by zero.
    if (kankakuBase <= 0)
        return 0;
    return clampToInt(roundHalfEven(double(pixels) * 100.0 / (2.0 * kankakuBase)));
}

float speedFromPercent(int percent) { return float(percent) / 100.0f * kTopSpeed; }

int percentFromSpeed(float speed)
{
    // A stored 21 gives 52.5, and the tie rounds to the even 52.
    const float percent = speed * 100.0f / kTopSpeed;
    return clampToInt(roundHalfEven(percent));
}

float jumpFromPercent(int percent) { return float(percent) / 100.0f; }

int percentFromJump(float jump)
{
    const float percent = jump * 100.0f;
    return clampToInt(roundHalfEven(percent));
}

}  // namespace pako
