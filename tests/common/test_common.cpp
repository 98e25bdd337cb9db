#include "common/app_path.h"
#include "common/play_mode.h"
#include "common/random.h"
#include "common/time_text.h"
#include "tests/support/fakes.h"

#include <gtest/gtest.h>

using namespace pako;

// The working folder always ends in exactly one separator, also at the root.
TEST(AppPath, EndsInExactlyOneSeparator)
{
    EXPECT_EQ(makeAppPath(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(makeAppPath(QStringLiteral("/home/taro/games")), QStringLiteral("/home/taro/games/"));
    EXPECT_EQ(makeAppPath(QStringLiteral("C:/")), QStringLiteral("C:/"));
}

TEST(TimeText, FormatsAndReadsBack)
{
    struct Case {
        int32_t t;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"}, {8345, "01:23:45"}, {6537, "01:05:37"}, {359999, "59:59:99"}, {600000, "100:00:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Time_Str(c.t), QString::fromLatin1(c.text));
        EXPECT_EQ(Time_Val(QString::fromLatin1(c.text)), c.t);
    }
    EXPECT_EQ(clockText(1, 5, 379), QStringLiteral("01:05:37"));
    EXPECT_EQ(Time_Val(QStringLiteral("garbage")), 0);
}

// Rand and Pick stay inside their ranges even for a source that returns 1, and Pick(0) = 0.
TEST(RandomDraws, StayInRangeAtTheEdges)
{
    test::ScriptedRandom rnd{0.0, 0.999999, 1.0, 0.3, 0.5, 1.0, 0.0};
    EXPECT_EQ(Rand(rnd, 3), 0);
    EXPECT_EQ(Rand(rnd, 3), 2);
    EXPECT_EQ(Rand(rnd, 3), 2);
    EXPECT_EQ(Pick(rnd, 0), 0);  // draws all the same
    EXPECT_EQ(Pick(rnd, 9), 5);
    EXPECT_EQ(Pick(rnd, 9), 9);
    EXPECT_EQ(Pick(rnd, 1), 1);
}

TEST(RandomDraws, SeededSourceRepeatsAndStaysBelowOne)
{
    SeededRandom a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        const double x = a.Rnd();
        EXPECT_EQ(x, b.Rnd());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
    }
}

// Each mode has one code and each code one mode; a code with a lost blank, a lower-case code or
// any other text is no mode, so nothing read from outside can fall into a mode by accident.
TEST(PlayModes, CodesRoundTripAndOthersAreRefused)
{
    for (PlayMode m : {PlayMode::Study, PlayMode::Review, PlayMode::StudyHigh, PlayMode::Game, PlayMode::GameHigh}) {
        SCOPED_TRACE(playModeCode(m).toStdString());
        EXPECT_EQ(playModeCode(m).size(), 2);
        EXPECT_EQ(playModeFromCode(playModeCode(m)), m);
    }
    for (const char* other : {"", "B", "G", "wb", "  B", "XB", "HBX"})
        EXPECT_FALSE(playModeFromCode(QString::fromLatin1(other)).has_value()) << other;
}
