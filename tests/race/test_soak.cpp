// A thousand races in a row through the race engine, in every mode and at every course length,
// as a child who plays all afternoon would run them: every race must end, and nothing may pile
// up from one race to the next (a container that keeps growing, a heap that keeps rising).
#include "simulation/race_autopilot.h"
#include "race/race_engine.h"

#include <QString>

#include <gtest/gtest.h>

#include <malloc.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using namespace pako;

namespace {

const std::array<PlayMode, 5> kModes = {PlayMode::Study, PlayMode::Game, PlayMode::Review, PlayMode::StudyHigh,
                                        PlayMode::GameHigh};
constexpr std::array<int16_t, 4> kLengths = {5, 10, 15, 20};
constexpr int kRaces = 1000;
// Twenty races make one full turn of the five modes and the four lengths; the checkpoints
// below sit on the same place of the turn, so they compare like with like.
constexpr int kFirstCheckpoint = 100;
// The longest race (2000 m with every obstacle hit) stays far below this.
constexpr int64_t kMaxTicks = 20000;

std::vector<QuesRec> reviewList()
{
    std::vector<QuesRec> list;
    for (int i = 1; i <= 40; ++i) {
        QuesRec q;
        q.Num1 = static_cast<int16_t>(i % 10);
        q.Num2 = static_cast<int16_t>(i % 7);
        q.Ans = static_cast<int16_t>(q.Num1 + q.Num2);
        q.QText = QString::number(q.Num1) + u'+' + QString::number(q.Num2);
        list.push_back(q);
    }
    return list;
}

// Room the race keeps reserved between races, in bytes: the containers of the race and of the
// questions. (The texts inside differ with every race's questions; the heap check below
// covers them.)
size_t footprint(const AppState& s, const RaceState& r)
{
    return r.Obstacle.capacity() * sizeof(CharaRec) + r.Kyori_X.capacity() * sizeof(int32_t)
        + (s.questions.Ques.capacity() + s.review.WrongQues.capacity()) * sizeof(QuesRec);
}

bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// Heap bytes in use, as the C library counts them (not meaningful under a sanitizer's allocator).
size_t heapInUse() { return mallinfo2().uordblks; }

struct Window {
    std::unique_ptr<PreparedRace> race;
    std::vector<size_t> footprintAt;  // by checkpoint
};

}  // namespace

TEST(RaceSoak, AThousandRacesInEveryModeAndLengthEndAndLeaveNothingBehind)
{
    // One race window per mode stays open for the whole afternoon; between its races the
    // settings change the course length (and the lanes and computer horses), as they would
    // when the child uses the settings window.
    std::array<Window, kModes.size()> windows;
    for (size_t m = 0; m < kModes.size(); ++m) {
        SimSetup setup;
        setup.mode = kModes[m];
        setup.seed = 1000 + m;
        setup.accuracy = 0.75;  // some crashes, so every path of the tick runs
        setup.kinds = {1, 3, 5, 6, 8, 10, 11, 12};
        setup.wrong = reviewList();
        windows[m].race = std::make_unique<PreparedRace>(setup);
    }

    size_t heapAtFirstCheckpoint = 0;
    for (int n = 0; n < kRaces; ++n) {
        const size_t m = static_cast<size_t>(n) % kModes.size();
        PreparedRace& p = *windows[m].race;
        AppState& s = p.state();
        s.player.Set_Kyori = kLengths[static_cast<size_t>(n / static_cast<int>(kModes.size())) % kLengths.size()];
        const int turn = n / 20;
        s.player.Own_Course = static_cast<int16_t>(1 + turn % 4);
        for (int i = 1; i <= 3; ++i) {
            s.player.Etc_Course[static_cast<size_t>(i)] = static_cast<int16_t>(1 + (turn + i) % 4);
            s.player.Etc_Speed[static_cast<size_t>(i)] = static_cast<float>((turn * 7 + i * 13) % 41);
            s.player.Etc_Jump[static_cast<size_t>(i)] = 0.1f + 0.3f * static_cast<float>(i);
        }
        s.player.Set_Speeddown = toFlag(turn % 2 == 1);
        p.engine().afterSettings();

        ASSERT_TRUE(p.run(kMaxTicks)) << "race " << n << " in mode '" << playModeCode(s.session.Play_Mode).toStdString()
                                      << "' did not end";
        const int horses = s.params.Horse_Last - s.params.Horse_First + 1;
        ASSERT_EQ(s.outcome.Goal_Next, horses + 1) << "race " << n;
        for (int g = 2; g <= horses; ++g)
            ASSERT_LE(s.outcome.Goal_Time[static_cast<size_t>(g - 1)], s.outcome.Goal_Time[static_cast<size_t>(g)])
                << "race " << n;
        p.finish();

        if (n + 1 == kFirstCheckpoint || n + 1 == kRaces) {
            for (Window& w : windows)
                w.footprintAt.push_back(footprint(w.race->state(), w.race->race()));
            if (n + 1 == kFirstCheckpoint)
                heapAtFirstCheckpoint = heapInUse();
        }
    }

    for (size_t m = 0; m < kModes.size(); ++m) {
        ASSERT_EQ(windows[m].footprintAt.size(), 2u);
        EXPECT_EQ(windows[m].footprintAt[0], windows[m].footprintAt[1])
            << "mode '" << playModeCode(kModes[m]).toStdString() << "' keeps more after race " << kRaces
            << " than after race " << kFirstCheckpoint;
    }
    if (!underAddressSanitizer()) {
        // A little slack for the allocator's own bookkeeping; a leak of one string a race
        // would already pass it by far.
        const size_t heapAtEnd = heapInUse();
        RecordProperty("heap_bytes_after_race_100", static_cast<int>(heapAtFirstCheckpoint));
        RecordProperty("heap_bytes_after_race_1000", static_cast<int>(heapAtEnd));
        EXPECT_LE(heapAtEnd, heapAtFirstCheckpoint + 16 * 1024)
            << "heap grew from " << heapAtFirstCheckpoint << " to " << heapAtEnd << " bytes";
    }
}
