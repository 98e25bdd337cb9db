/*
 * Tests for the settings record: Dat_Default builds a new player's settings and empty records from
 * the session, sanitizeSettings repairs fields a race cannot use, isCoursePermutation checks
 * lanes, and helpers convert between stored values and the units the settings window shows. The
 * scrambled helper gives a state where every field differs from the defaults, so each reset or
 * repair shows up as a change. Each test builds its own AppState, so no state is shared between
 * tests.
 */
#include "settings/settings_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace pako;

namespace {

// A state whose every setting and record differs from a new player's.
AppState scrambled()
{
    // A default session is kept, so its Kankaku_Base is what sets the 400 / 200 spacing that the
    // first test expects after Dat_Default.
    AppState s;
    // Dat_Default copies this name into Own_NM, so a non-default name proves the copy happens.
    s.session.UserNM = QStringLiteral("ひろし");
    s.player.Set_Kyori = 20;
    // Every kind is on, so the reset has to clear kinds 2 to 12 rather than find them already off.
    s.player.Set_Q_Syu.fill(kOn);
    s.player.Set_Speeddown = kOn;
    s.player.Set_Tenkey = kOn;
    s.player.Set_KoukaOn = kOff;
    // 800 is the highest Kankaku1 sanitize keeps (801 is replaced), so this value also tests the
    // upper edge.
    s.player.Set_Kankaku1 = 800;
    // 0 is the lowest Kankaku2 kept (-1 is replaced).
    s.player.Set_Kankaku2 = 0;
    s.player.Own_Course = 4;
    s.player.Own_NM = QStringLiteral("ほし");
    // Index 0 is unused; with Own_Course 4 the lanes are 4, 3, 2, 1, each once, which is valid but
    // differs from the default 1, 2, 3, 4.
    s.player.Etc_Course = {0, 3, 2, 1};
    s.player.Etc_NM = {QString(), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Speeds lie inside 0 to 40, so sanitize keeps them; index 0 is unused.
    s.player.Etc_Speed = {0.0f, 10.0f, 20.0f, 30.0f};
    // 0.1 and 1.0 are the lowest and highest chances kept, since 0.05 and 1.01 are replaced.
    s.player.Etc_Jump = {0.0f, 0.1f, 0.5f, 1.0f};
    // Rows 1 to 8 hold distinct non-default values, so a reset to SeisekiRec{} shows and sanitize
    // can be seen to leave them alone.
    for (int r = 1; r <= 8; ++r)
        s.player.Seiseki[r] = SeisekiRec{r, 1000 + r, 900, 1100, {0, 1, 2, 3, 4}};
    return s;
}

}  // namespace

// A new player: 500 m, addition level 1 only, 50 m / 25 m spacing, sound on, horse on lane 1
// named after the player, うま1..3 on lanes 2..4 keeping pace and jumping 80 %, no records.
TEST(SettingsRecord, DatDefaultGivesTheNewPlayerSettingsAndEmptyRecords)
{
    AppState s = scrambled();
    Dat_Default(s.player, s.session);

    EXPECT_EQ(s.player.Set_Kyori, 5);
    EXPECT_EQ(s.player.Set_Q_Syu[1], kOn);
    for (int k = 2; k <= 12; ++k)
        EXPECT_EQ(s.player.Set_Q_Syu[k], kOff) << "kind " << k;
    EXPECT_EQ(s.player.Set_Speeddown, kOff);
    EXPECT_EQ(s.player.Set_Tenkey, kOff);
    EXPECT_EQ(s.player.Set_KoukaOn, kOn);
    EXPECT_EQ(s.player.Set_Kankaku1, 400);
    EXPECT_EQ(s.player.Set_Kankaku2, 200);
    EXPECT_EQ(s.player.Own_Course, 1);
    EXPECT_EQ(s.player.Own_NM, QStringLiteral("ひろし"));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(s.player.Etc_Course[i], i + 1);
        EXPECT_EQ(s.player.Etc_NM[i], QStringLiteral("うま") + QString::number(i));
        EXPECT_EQ(s.player.Etc_Speed[i], 0.0f);
        EXPECT_EQ(s.player.Etc_Jump[i], 0.8f);
    }
    for (int r = 1; r <= 8; ++r) {
        EXPECT_EQ(s.player.Seiseki[r], SeisekiRec{}) << "row " << r;
        // Comparing with SeisekiRec{} alone would still pass if the default record changed; this
        // pins the empty best time at 359999.
        EXPECT_EQ(s.player.Seiseki[r].Best_Time, 359999);
    }
}

// The spread default is half the base rounded with ties to even, and follows the base.
TEST(SettingsRecord, DatDefaultSpacingFollowsTheBase)
{
    struct Case {
        int32_t base;
        int32_t k1;
        int32_t k2;
    };
    // Kankaku2 is half the base with ties to even: 401 / 2 = 200.5 gives 200, and 403 / 2 = 201.5
    // gives 202.
    const Case cases[] = {{400, 400, 200}, {401, 401, 200}, {403, 403, 202}};
    for (const Case& c : cases) {
        AppState s;
        s.session.Kankaku_Base = c.base;
        Dat_Default(s.player, s.session);
        EXPECT_EQ(s.player.Set_Kankaku1, c.k1) << c.base;
        EXPECT_EQ(s.player.Set_Kankaku2, c.k2) << c.base;
    }
}

// Values a race cannot run with are replaced by the new player's value, field by field; the
// edges of every range, the records and the other fields stay as they were.
TEST(SettingsRecord, SanitizeRepairsOnlyTheBrokenField)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(AppState&)> damage;
        std::function<void(AppState&)> expectedRepair;  // applied to the undamaged state
    };
    // These flags are kOn in the scrambled state, so cases using none expect any nonzero flag (1,
    // 5, -2) to come back as kOn, while 0 is kept.
    const auto none = [](AppState&) {};
    // One bad lane resets all four lanes together, not only the field that was damaged.
    const auto defaultLanes = [](AppState& s) {
        s.player.Own_Course = 1;
        s.player.Etc_Course = {0, 2, 3, 4};
    };
    const Case cases[] = {
        {"kyori 7", [](AppState& s) { s.player.Set_Kyori = 7; }, [](AppState& s) { s.player.Set_Kyori = 5; }},
        {"kyori 0", [](AppState& s) { s.player.Set_Kyori = 0; }, [](AppState& s) { s.player.Set_Kyori = 5; }},
        {"kyori 15 kept", [](AppState& s) { s.player.Set_Kyori = 15; }, [](AppState& s) { s.player.Set_Kyori = 15; }},
        {"kind flag 1", [](AppState& s) { s.player.Set_Q_Syu[3] = 1; }, none},
        {"kind flag off kept", [](AppState& s) { s.player.Set_Q_Syu[3] = 0; },
         [](AppState& s) { s.player.Set_Q_Syu[3] = 0; }},
        {"speeddown 5", [](AppState& s) { s.player.Set_Speeddown = 5; }, none},
        {"tenkey -2", [](AppState& s) { s.player.Set_Tenkey = -2; }, none},
        {"kouka 32767", [](AppState& s) { s.player.Set_KoukaOn = 32767; },
         [](AppState& s) { s.player.Set_KoukaOn = kOn; }},
        {"kankaku1 199", [](AppState& s) { s.player.Set_Kankaku1 = 199; },
         [](AppState& s) { s.player.Set_Kankaku1 = 400; }},
        {"kankaku1 801", [](AppState& s) { s.player.Set_Kankaku1 = 801; },
         [](AppState& s) { s.player.Set_Kankaku1 = 400; }},
        {"kankaku1 200 kept", [](AppState& s) { s.player.Set_Kankaku1 = 200; },
         [](AppState& s) { s.player.Set_Kankaku1 = 200; }},
        {"kankaku2 -1", [](AppState& s) { s.player.Set_Kankaku2 = -1; },
         [](AppState& s) { s.player.Set_Kankaku2 = 200; }},
        {"kankaku2 801", [](AppState& s) { s.player.Set_Kankaku2 = 801; },
         [](AppState& s) { s.player.Set_Kankaku2 = 200; }},
        {"kankaku2 0 kept", [](AppState& s) { s.player.Set_Kankaku2 = 0; },
         [](AppState& s) { s.player.Set_Kankaku2 = 0; }},
        {"lane twice", [](AppState& s) { s.player.Etc_Course[2] = 4; }, defaultLanes},
        {"lane 0", [](AppState& s) { s.player.Own_Course = 0; }, defaultLanes},
        {"lane 5", [](AppState& s) { s.player.Etc_Course[3] = 5; }, defaultLanes},
        {"lane -1", [](AppState& s) { s.player.Etc_Course[1] = -1; }, defaultLanes},
        {"speed 40.5", [](AppState& s) { s.player.Etc_Speed[2] = 40.5f; },
         [](AppState& s) { s.player.Etc_Speed[2] = 0.0f; }},
        {"speed -1", [](AppState& s) { s.player.Etc_Speed[1] = -1.0f; },
         [](AppState& s) { s.player.Etc_Speed[1] = 0.0f; }},
        {"speed NaN", [=](AppState& s) { s.player.Etc_Speed[3] = nan; },
         [](AppState& s) { s.player.Etc_Speed[3] = 0.0f; }},
        {"speed 40 kept", [](AppState& s) { s.player.Etc_Speed[3] = 40.0f; },
         [](AppState& s) { s.player.Etc_Speed[3] = 40.0f; }},
        {"jump 0.05", [](AppState& s) { s.player.Etc_Jump[1] = 0.05f; },
         [](AppState& s) { s.player.Etc_Jump[1] = 0.8f; }},
        {"jump 1.01", [](AppState& s) { s.player.Etc_Jump[2] = 1.01f; },
         [](AppState& s) { s.player.Etc_Jump[2] = 0.8f; }},
        {"jump NaN", [=](AppState& s) { s.player.Etc_Jump[3] = nan; },
         [](AppState& s) { s.player.Etc_Jump[3] = 0.8f; }},
        {"jump inf", [=](AppState& s) { s.player.Etc_Jump[3] = inf; },
         [](AppState& s) { s.player.Etc_Jump[3] = 0.8f; }},
        {"jump 10 % kept", [](AppState& s) { s.player.Etc_Jump[1] = jumpFromPercent(10); },
         [](AppState& s) { s.player.Etc_Jump[1] = jumpFromPercent(10); }},
    };
    for (const Case& c : cases) {
        // Damaged and expected states both start from scrambled, so only the damaged field can
        // differ, and each field is compared on its own to name the one that went wrong.
        AppState s = scrambled();
        c.damage(s);
        // The session's base supplies the replacement spacing, here 400 and 200.
        sanitizeSettings(s.player, s.session.Kankaku_Base);
        AppState expected = scrambled();
        c.expectedRepair(expected);
        EXPECT_EQ(s.player.Set_Kyori, expected.player.Set_Kyori) << c.what;
        EXPECT_EQ(s.player.Set_Q_Syu, expected.player.Set_Q_Syu) << c.what;
        EXPECT_EQ(s.player.Set_Speeddown, expected.player.Set_Speeddown) << c.what;
        EXPECT_EQ(s.player.Set_Tenkey, expected.player.Set_Tenkey) << c.what;
        EXPECT_EQ(s.player.Set_KoukaOn, expected.player.Set_KoukaOn) << c.what;
        EXPECT_EQ(s.player.Set_Kankaku1, expected.player.Set_Kankaku1) << c.what;
        EXPECT_EQ(s.player.Set_Kankaku2, expected.player.Set_Kankaku2) << c.what;
        EXPECT_EQ(s.player.Own_Course, expected.player.Own_Course) << c.what;
        EXPECT_EQ(s.player.Etc_Course, expected.player.Etc_Course) << c.what;
        EXPECT_EQ(s.player.Etc_Speed, expected.player.Etc_Speed) << c.what;
        EXPECT_EQ(s.player.Etc_Jump, expected.player.Etc_Jump) << c.what;
        EXPECT_EQ(s.player.Own_NM, expected.player.Own_NM) << c.what;
        EXPECT_EQ(s.player.Etc_NM, expected.player.Etc_NM) << c.what;
        // Records must come through every repair unchanged.
        EXPECT_EQ(s.player.Seiseki, expected.player.Seiseki) << c.what;
    }
}

// The own lane and Etc_Course[1..3] must cover lanes 1 to 4 once each; index 0 is ignored. A
// duplicate, a 0 or a 5 all fail.
TEST(SettingsRecord, CoursePermutationNeedsEachLaneOnce)
{
    EXPECT_TRUE(isCoursePermutation(1, {0, 2, 3, 4}));
    EXPECT_TRUE(isCoursePermutation(4, {0, 3, 1, 2}));
    EXPECT_FALSE(isCoursePermutation(1, {0, 1, 3, 4}));
    EXPECT_FALSE(isCoursePermutation(1, {0, 2, 3, 3}));
    EXPECT_FALSE(isCoursePermutation(0, {0, 2, 3, 4}));
    EXPECT_FALSE(isCoursePermutation(1, {0, 2, 3, 5}));
}

// What the settings window shows against what is stored: 25 m is 200 px, 100 m 800 px,
// a stored chance of 0.8 shows as 80 % and a speed of 22 as 55 %.
TEST(SettingsRecord, ShownUnitsConvertBothWays)
{
    struct Spacing {
        int metres;
        int32_t pixels;
    };
    // With a base of 400, one metre is 8 px (pixels = metres × base / 50): 25 m gives 200 px, and
    // 200 px gives back 25 m.
    for (const Spacing& c : {Spacing{25, 200}, Spacing{100, 800}, Spacing{0, 0}, Spacing{50, 400}}) {
        EXPECT_EQ(pixelsFromMetres(c.metres, 400), c.pixels) << c.metres;
        EXPECT_EQ(metresFromPixels(c.pixels, 400), c.metres) << c.pixels;
    }
    // 204 × 50 / 400 = 25.5 and 196 × 50 / 400 = 24.5, two ties that go to the even neighbour.
    EXPECT_EQ(metresFromPixels(204, 400), 26);  // 25.5 -> 26 (ties to even)
    EXPECT_EQ(metresFromPixels(196, 400), 24);  // 24.5 -> 24
    // A base of 0 yields 0 metres.
    EXPECT_EQ(metresFromPixels(400, 0), 0);

    // A chance is stored as a fraction of 1, and speed as a share of 40: 22 / 40 = 55 %.
    EXPECT_EQ(percentFromJump(0.8f), 80);
    EXPECT_EQ(percentFromJump(jumpFromPercent(10)), 10);
    EXPECT_EQ(jumpFromPercent(80), 0.8f);
    EXPECT_EQ(percentFromSpeed(22.0f), 55);
    EXPECT_EQ(percentFromSpeed(40.0f), 100);
    EXPECT_EQ(speedFromPercent(55), 22.0f);
    EXPECT_EQ(speedFromPercent(100), 40.0f);
    // Every percent must survive the round trip. For the jump chance this is checked only from 10
    // %, the lowest value that sanitize keeps.
    for (int p = 0; p <= 100; ++p) {
        EXPECT_EQ(percentFromSpeed(speedFromPercent(p)), p);
        if (p >= 10) {
            EXPECT_EQ(percentFromJump(jumpFromPercent(p)), p);
        }
    }

    // Entries 0 to 3 map to 5, 10, 15 and 20. An entry past the end gives 5, and an unknown
    // distance such as 7 gives entry 0.
    const int16_t kyori[] = {5, 10, 15, 20};
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(kyoriFromEntry(e), kyori[e]);
        EXPECT_EQ(entryFromKyori(kyori[e]), e);
    }
    EXPECT_EQ(kyoriFromEntry(4), 5);
    EXPECT_EQ(entryFromKyori(7), 0);
}

TEST(SettingsRecord, RoundHalfEvenTiesGoToTheEvenNeighbour)
{
    struct Case {
        double v;
        int64_t r;
    };
    // Ties go to the even neighbour for negative values too (-0.5 gives 0, -1.5 gives -2); values
    // off the tie round normally.
    for (const Case& c : {Case{100.5, 100}, Case{101.5, 102}, Case{-0.5, 0}, Case{-1.5, -2}, Case{2.4999, 2},
                          Case{2.5001, 3}, Case{0.0, 0}}) {
        EXPECT_EQ(roundHalfEven(c.v), c.r) << c.v;
    }
    // NaN maps to 0 instead of an undefined integer.
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
}
