// The settings window's form as data: what a player's settings show as, the course editor's
// swaps, and OK writing everything back in order, sound included.
#include "race/race_params.h"
#include "settings/settings_form.h"
#include "settings/settings_record.h"
#include "tests/support/fakes.h"

#include <gtest/gtest.h>

#include <random>

namespace pako {
namespace {

AppState newPlayer(PlayMode mode = PlayMode::Study)
{
    AppState s;
    s.session.AppPath = QStringLiteral("/play/");
    s.session.UserNM = QStringLiteral("たろう");
    s.session.Play_Mode = mode;
    Dat_Default(s.player, s.session);
    return s;
}

// The parameters the race derives for its next race from the settings as saved.
RaceParams nextRace(const AppState& s)
{
    RaceParams p;
    deriveRaceParameters(p, s.player, s.session.Play_Mode);
    fillCourseTables(p, s.player);
    return p;
}

bool isPermutation(const AppState& s) { return isCoursePermutation(s.player.Own_Course, s.player.Etc_Course); }

TEST(SetteiForm, NewPlayerLoadsAsShown)
{
    // Kankaku_Base is passed as 400 here, so a stored 400 shows as 50 metres and a stored 200 as
    // 25.
    const SettingsForm f = loadSettingsForm(newPlayer().player, 400);
    EXPECT_EQ(f.kyoriEntry, 0);
    // Only question kind 1 starts ticked; slot 0 of qSyu is not a kind and is never checked.
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(f.qSyu[k], k == 1) << k;
    EXPECT_FALSE(f.speeddown);
    EXPECT_FALSE(f.tenkey);
    EXPECT_TRUE(f.koukaOn);
    EXPECT_EQ(f.kankaku1Metres, 50);
    EXPECT_EQ(f.kankaku2Metres, 25);
    EXPECT_EQ(f.ownNM, QStringLiteral("たろう"));
    // umaNo is indexed by course 1 to 4: the player's horse (kOwnHorse) on course 1, then horses
    // 1, 2 and 3 on courses 2 to 4, with slot 0 unused.
    EXPECT_EQ(f.umaNo, (std::array<int, 5>{0, kOwnHorse, 1, 2, 3}));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(f.etcNM[i], QStringLiteral("うま%1").arg(i));
        EXPECT_EQ(f.speedPercent[i], 0);
        EXPECT_EQ(f.jumpPercent[i], 80);
    }
    // courseHorseName reads through umaNo, so course c above 1 shows うま(c-1) and course 1 the
    // player's name.
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(courseHorseName(f, c), c == 1 ? QStringLiteral("たろう") : QStringLiteral("うま%1").arg(c - 1));
}

// Stored values show in single precision: 0.8 is 80 and 22 is 55, not 79 or 54.
TEST(SetteiForm, StoredValuesShowAsWholePercentAndMetres)
{
    // Each row gives a stored speed, jump and two Set_Kankaku values for horse 2, then what the
    // form must show for them.
    struct Case {
        float speed;
        float jump;
        int32_t k1;
        int32_t k2;
        int speedShown;
        int jumpShown;
        int m1;
        int m2;
    };
    // Speed shows as 2.5 times its value (22 gives 55, 12 gives 30), jump as a hundred times (0.29
    // gives 29), and metres as an eighth of the stored value with this base (208 gives 26, 8 gives
    // 1); 404 and 4 land on halves and round to 50 and 0.
    const Case cases[] = {
        {22.0f, 0.8f, 400, 200, 55, 80, 50, 25}, {40.0f, 1.0f, 800, 800, 100, 100, 100, 100},
        {0.0f, 0.1f, 200, 0, 0, 10, 25, 0},      {12.0f, 0.3f, 208, 8, 30, 30, 26, 1},
        {21.0f, 0.29f, 404, 4, 52, 29, 50, 0},  // 52.5 and 50.5 go to the even neighbour
    };
    for (const Case& c : cases) {
        AppState s = newPlayer();
        // Only horse 2 is changed, so only row 2 of the shown percentages is checked.
        s.player.Etc_Speed[2] = c.speed;
        s.player.Etc_Jump[2] = c.jump;
        s.player.Set_Kankaku1 = c.k1;
        s.player.Set_Kankaku2 = c.k2;
        const SettingsForm f = loadSettingsForm(s.player, s.session.Kankaku_Base);
        EXPECT_EQ(f.speedPercent[2], c.speedShown) << c.speed;
        EXPECT_EQ(f.jumpPercent[2], c.jumpShown) << c.jump;
        EXPECT_EQ(f.kankaku1Metres, c.m1) << c.k1;
        EXPECT_EQ(f.kankaku2Metres, c.m2) << c.k2;
    }
}

TEST(SetteiForm, MovedSlidersConvertBackAndUntouchedValuesStayExact)
{
    AppState s = newPlayer();
    s.player.Etc_Speed[1] = 21.0f;  // 52.5 %: shown as 52, which would come back as 20.8
    s.player.Etc_Jump[1] = 0.29f;
    s.player.Set_Kankaku1 = 404;  // 50.5 m
    test::RecordingSound sound;
    // Only horse 2's speed, horse 3's jump and the second distance are moved; everything else must
    // come back bit for bit, not through its rounded shown value.
    SettingsForm f = loadSettingsForm(s.player, s.session.Kankaku_Base);
    f.speedPercent[2] = 55;
    f.jumpPercent[3] = 35;
    f.kankaku2Metres = 100;
    applySettingsForm(f, s.player, s.session, sound);
    // 21.0 and 404 would show as 52 and 50 and come back as 20.8 and 400, so equality here proves
    // untouched values are not converted again.
    EXPECT_EQ(s.player.Etc_Speed[1], 21.0f);
    EXPECT_EQ(s.player.Etc_Jump[1], 0.29f);
    EXPECT_EQ(s.player.Set_Kankaku1, 404);
    // Moved values convert back: 55 % divided by 2.5 is 22, and 100 m times 8 is 800 with this
    // base.
    EXPECT_EQ(s.player.Etc_Speed[2], 22.0f);
    EXPECT_EQ(s.player.Etc_Jump[3], 0.35f);
    EXPECT_EQ(s.player.Set_Kankaku2, 800);
    // Horse 2's jump was never moved and keeps its default 0.8.
    EXPECT_EQ(s.player.Etc_Jump[2], 0.8f);
}

TEST(SetteiForm, DownOfCourseOneThenOkMovesThePlayerToCourseTwo)
{
    AppState s = newPlayer(PlayMode::Game);
    test::RecordingSound sound;
    SettingsForm f = loadSettingsForm(s.player, s.session.Kankaku_Base);
    // The swap happens in the form only; the player record changes only when applySettingsForm
    // runs.
    Down_Click(f, 1);
    EXPECT_EQ(courseHorseName(f, 1), QStringLiteral("うま1"));
    EXPECT_EQ(courseHorseName(f, 2), QStringLiteral("たろう"));
    applySettingsForm(f, s.player, s.session, sound);
    EXPECT_EQ(s.player.Own_Course, 2);
    // Etc_Course is indexed by horse: horse 1 on course 1, horses 2 and 3 on courses 3 and 4, slot
    // 0 unused.
    EXPECT_EQ(s.player.Etc_Course, (std::array<int16_t, 4>{0, 1, 3, 4}));
    EXPECT_EQ(nextRace(s).Horse_NM, (std::array<QString, 5>{QString(), "うま1", "たろう", "うま2", "うま3"}));
    // Course 1 now carries horse 1's default jump of 0.8.
    EXPECT_EQ(nextRace(s).Course_Jump[1], 0.8f);
    // all four horses run in game mode: the race window keeps its first and last course
    EXPECT_EQ(nextRace(s).Horse_First, 1);
    EXPECT_EQ(nextRace(s).Horse_Last, 4);
}

TEST(SetteiForm, DownThenUpRestoresAndOutOfRangeArrowsDoNothing)
{
    SettingsForm f = loadSettingsForm(newPlayer().player, 400);
    const auto before = f.umaNo;
    // Down on course 1 and Up on course 2 are the same swap of courses 1 and 2, so together they
    // restore the order.
    Down_Click(f, 1);
    Up_Click(f, 2);
    EXPECT_EQ(f.umaNo, before);
    // Down on the last course, Down on 0, Up on the first course and Up on 5 have no neighbour in
    // range, so umaNo must stay as it was.
    Down_Click(f, 4);
    Down_Click(f, 0);
    Up_Click(f, 1);
    Up_Click(f, 5);
    EXPECT_EQ(f.umaNo, before);
}

// Whatever the child presses, every course keeps exactly one horse.
TEST(SetteiForm, AnySwapSequenceKeepsAPermutation)
{
    // A fixed seed makes any failing run repeatable; 200 runs of 30 presses each.
    std::mt19937 gen(2024);
    std::uniform_int_distribution<int> arrow(0, 9);
    test::RecordingSound sound;
    for (int run = 0; run < 200; ++run) {
        AppState s = newPlayer(PlayMode::StudyHigh);
        SettingsForm f = loadSettingsForm(s.player, s.session.Kankaku_Base);
        for (int step = 0; step < 30; ++step) {
            // 0 to 4 become Down on courses 0 to 4 and 5 to 9 become Up on courses 1 to 5, so
            // out-of-range arrows are mixed in with real swaps.
            const int a = arrow(gen);
            if (a < 5)
                Down_Click(f, a);
            else
                Up_Click(f, a - 4);
        }
        applySettingsForm(f, s.player, s.session, sound);
        ASSERT_TRUE(isPermutation(s)) << run;
        // In StudyHigh the race window holds only the player's horse: first and last are both its
        // course, wherever the swaps left it.
        EXPECT_EQ(nextRace(s).Horse_NM[s.player.Own_Course], QStringLiteral("たろう"));
        EXPECT_EQ(nextRace(s).Horse_First, s.player.Own_Course);
        EXPECT_EQ(nextRace(s).Horse_Last, s.player.Own_Course);
    }
}

TEST(SetteiForm, DamagedCourseAssignmentStartsFromTheNewPlayersOne)
{
    AppState s = newPlayer();
    s.player.Etc_Course = {0, 1, 3, 4};  // the player's horse and horse 1 both on course 1
    const SettingsForm f = loadSettingsForm(s.player, s.session.Kankaku_Base);
    // The clash is not shown: the form falls back to the new player's order.
    EXPECT_EQ(f.umaNo, (std::array<int, 5>{0, kOwnHorse, 1, 2, 3}));
    test::RecordingSound sound;
    applySettingsForm(f, s.player, s.session, sound);
    // Applying that fallback writes a valid assignment back into the record.
    EXPECT_TRUE(isPermutation(s));
}

// The cheering loop follows the switch; an unchanged "on" leaves a playing loop alone.
TEST(SetteiForm, SoundSwitchStartsAndStopsTheCheer)
{
    struct Case {
        int16_t stored;
        bool checked;
        QStringList calls;
        int16_t after;
    };
    // Turning on stops and then loops the cheer; turning or staying off still stops; only an
    // unchanged on makes no call at all.
    const Case cases[] = {
        {kOff, true, {"stop", "loop:Kansei.wav"}, kOn},
        {kOn, true, {}, kOn},
        {kOn, false, {"stop"}, kOff},
        {kOff, false, {"stop"}, kOff},
    };
    for (const Case& c : cases) {
        AppState s = newPlayer();
        s.player.Set_KoukaOn = c.stored;
        SettingsForm f = loadSettingsForm(s.player, s.session.Kankaku_Base);
        f.koukaOn = c.checked;
        test::RecordingSound sound;
        applySettingsForm(f, s.player, s.session, sound);
        EXPECT_EQ(sound.log, c.calls) << c.stored << c.checked;
        EXPECT_EQ(s.player.Set_KoukaOn, c.after);
    }
}

TEST(SetteiForm, OkWritesEveryShownValueBack)
{
    AppState s = newPlayer();
    SettingsForm f = loadSettingsForm(s.player, s.session.Kankaku_Base);
    // List entry 3, the row shown as 2000m, is stored as Set_Kyori 20.
    f.kyoriEntry = 3;
    f.qSyu[1] = false;
    f.qSyu[11] = true;
    f.qSyu[12] = true;
    f.speeddown = true;
    f.tenkey = true;
    // With this base 25 m becomes 200 and 0 m stays 0; 100 % speed becomes 40 and 10 % jump
    // becomes 0.1.
    f.kankaku1Metres = 25;
    f.kankaku2Metres = 0;
    f.ownNM = QStringLiteral("ぴこ");
    f.etcNM[3] = QStringLiteral("はやて");
    f.speedPercent[3] = 100;
    f.jumpPercent[1] = 10;
    // Kinds 11 and 12 are ticked, so at least one kind remains after unticking kind 1.
    EXPECT_TRUE(hasQuestionKind(f));
    test::RecordingSound sound;
    applySettingsForm(f, s.player, s.session, sound);
    EXPECT_EQ(s.player.Set_Kyori, 20);
    // Expected kinds: only 11 and 12 on, every other entry including slot 0 left zero.
    std::array<int16_t, 13> kinds{};
    kinds[11] = kinds[12] = kOn;
    EXPECT_EQ(s.player.Set_Q_Syu, kinds);
    EXPECT_EQ(s.player.Set_Speeddown, kOn);
    EXPECT_EQ(s.player.Set_Tenkey, kOn);
    EXPECT_EQ(s.player.Set_Kankaku1, 200);
    EXPECT_EQ(s.player.Set_Kankaku2, 0);
    EXPECT_EQ(s.player.Own_NM, QStringLiteral("ぴこ"));
    EXPECT_EQ(s.player.Etc_NM[3], QStringLiteral("はやて"));
    EXPECT_EQ(s.player.Etc_Speed[3], 40.0f);
    EXPECT_EQ(s.player.Etc_Jump[1], 0.1f);
    // With the default order the player is on course 1, horse 3 on course 4 and horse 1 on course
    // 2, so that is where the new name, speed and jump appear.
    EXPECT_EQ(nextRace(s).Horse_NM[1], QStringLiteral("ぴこ"));
    EXPECT_EQ(nextRace(s).Horse_NM[4], QStringLiteral("はやて"));
    EXPECT_EQ(nextRace(s).Course_Speed[4], 40.0f);
    EXPECT_EQ(nextRace(s).Course_Jump[2], 0.1f);

    // no entry selected keeps the length
    f.kyoriEntry = -1;
    applySettingsForm(f, s.player, s.session, sound);
    EXPECT_EQ(s.player.Set_Kyori, 20);
    // With every kind unticked hasQuestionKind reports none.
    f.qSyu.fill(false);
    EXPECT_FALSE(hasQuestionKind(f));
}

}  // namespace
}  // namespace pako
