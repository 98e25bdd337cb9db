// The race tick and its frame run every 30 ms for the whole race: in the middle of a race the
// tick must not touch the heap at all, and the frame must not copy or rebuild any picture
// while the window keeps the last one; the texts the tick writes into their own buffers must
// read exactly as the shared formatting routines write them, and a frame of a long-lived
// scene must be the frame a fresh scene paints.
#include "bench/alloc_count.h"
#include "bench/mid_race.h"
#include "common/time_text.h"
#include "drawing/race_scene.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace pako::bench {

namespace {

TEST(TickAllocation, MidRaceTicksAllocateNothingAndShowTheRightTexts)
{
    if (!allocationCountingWorks())
        GTEST_SKIP() << "allocations cannot be counted in this build";
    MidRace race;
    const RaceState& r = race.race();
    const AppState& s = race.state();
    int counted = 0;
    int passed = 0;
    const int32_t rightBefore = s.outcome.Right_Su;
    for (int tick = 0; tick < 300; ++tick) {
        if (race.betweenTicks())
            continue;  // the return to mid-race is set-up, not a tick
        const uint64_t before = allocationCount();
        race.engine().tick();
        const uint64_t allocations = allocationCount() - before;
        EXPECT_EQ(allocations, 0u) << "tick " << tick << ", Run_Len " << r.Run_Len;
        ++counted;
        EXPECT_EQ(r.D_Time, clockText(r.Time_Min, r.Time_Sec, r.Time_MS));
        EXPECT_EQ(r.D_Right_Su, QString::number(s.outcome.Right_Su));
        EXPECT_EQ(r.D_Wrong_Su, QString::number(s.outcome.Wrong_Su));
        passed = std::max(passed, s.outcome.Right_Su - rightBefore);
    }
    EXPECT_GT(counted, 200);
    EXPECT_GT(passed, 3) << "the measured ticks should include obstacles cleared";
}

// The clock display for times the race can reach and some it cannot, against clockText.
TEST(TickAllocation, ClockDisplayReadsAsClockText)
{
    struct Case {
        int64_t min;
        int32_t sec;
        int32_t ms;
    };
    const Case cases[] = {{0, 0, 0},   {0, 0, 9},     {0, 5, 10},     {1, 5, 379}, {9, 59, 999},   {10, 0, 990},
                          {99, 59, 5}, {100, 1, 120}, {12345, 7, 80}, {-3, 0, 0},  {0, 0, 1000000}};
    MidRace race;
    RaceState& r = race.race();
    for (const Case& c : cases) {
        r.Time_Min = c.min;
        r.Time_Sec = c.sec;
        r.Time_MS = c.ms;
        r.Last_Tick = race.clock().nowMs();  // no time passes: the clock shows what was set
        race.engine().clockUpdate();
        EXPECT_EQ(r.D_Time, clockText(r.Time_Min, r.Time_Sec, r.Time_MS)) << c.min << " " << c.sec << " " << c.ms;
    }
}

// The window keeps the last frame and the last gauges it was given, as shared copies. A frame
// then costs no picture copied, no raster engine set up, no text fitted or printed again: only
// the few small allocations with which a QPainter begins (its private data and state).
TEST(TickAllocation, FramesWhileTheWindowKeepsTheLastOnesAllocateNoPicture)
{
    if (!allocationCountingWorks())
        GTEST_SKIP() << "allocations cannot be counted in this build";
    MidRace race;
    RaceScene scene;
    QImage shown;
    QImage speed(160, 17, QImage::Format_RGB32);
    QImage shownSpeed;
    // A first pass over the stretch of course that is measured: post boards and questions are
    // printed once, when they first come into sight.
    do {
        race.engine().tick();
        shown =
            scene.Draw_Race(race.state().params, race.state().questions, race.state().session.Play_Mode, race.race());
    } while (!race.betweenTicks());
    Draw_Speed(speed, 40, 40);
    shownSpeed = speed;
    for (int tick = 0; tick < 100; ++tick) {
        if (race.betweenTicks())
            continue;
        race.engine().tick();
        const QImage before = shown;
        const uint64_t a0 = allocationCount();
        const uint64_t b0 = allocatedBytes();
        shown =
            scene.Draw_Race(race.state().params, race.state().questions, race.state().session.Play_Mode, race.race());
        Draw_Speed(speed, 40, 40);  // full speed all along: the gauge does not change
        shownSpeed = speed;
        EXPECT_LE(allocationCount() - a0, 4u) << "tick " << tick;
        EXPECT_LT(allocatedBytes() - b0, 4096u) << "tick " << tick;
        EXPECT_NE(shown.constBits(), before.constBits()) << "a frame the window shows is never painted over";
    }
}

// A gauge that changes is written into its own copy: the window's copy keeps what it showed.
TEST(TickAllocation, ChangedGaugeLeavesTheShownCopyAlone)
{
    QImage gauge(160, 17, QImage::Format_RGB32);
    Draw_Speed(gauge, 40, 40);
    const QImage shown = gauge;
    const QImage full = gauge.copy();
    Draw_Speed(gauge, 8, 40);
    EXPECT_EQ(shown, full);
    EXPECT_EQ(gauge.pixel(31, 8), qRgb(255, 0, 0));
    EXPECT_EQ(gauge.pixel(32, 8), qRgb(255, 255, 255));
}

// A scene paints its frames in turn into two pictures and keeps what it printed once; every
// frame must still be the one a brand-new scene paints of the same race, drawn from scratch
// (no cached pictures) as well as with them.
TEST(TickAllocation, FramesOfAKeptSceneAreThoseOfAFreshScene)
{
    MidRace race;
    for (const bool caching : {true, false}) {
        RaceScene kept;
        kept.setCaching(caching);
        QImage shown;
        for (int tick = 0; tick < 60; ++tick) {
            race.betweenTicks();
            race.engine().tick();
            RaceState copy = race.race();
            shown = kept.Draw_Race(race.state().params, race.state().questions, race.state().session.Play_Mode,
                                   race.race());
            if (tick % 6 != 0)
                continue;
            RaceScene fresh;
            fresh.setCaching(caching);
            EXPECT_EQ(
                shown,
                fresh.Draw_Race(race.state().params, race.state().questions, race.state().session.Play_Mode, copy))
                << "tick " << tick << (caching ? " cached" : "");
        }
    }
}

}  // namespace

}  // namespace pako::bench
