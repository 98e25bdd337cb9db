// The ticks a child notices and the lists a family's computer may hold:
//
// - BM_WholeRaces: whole 2000 m study races, each from a new scene (nothing prepared yet, as
//   when the race window opens), every tick timed with its frame and gauges. Besides the median
//   it reports the 99th percentile and the slowest tick, and the slowest of the ticks on which a
//   question first comes into the picture, as a multiple of the median. These figures are the
//   CPU time of each tick: on a busy machine the scheduler now and then gives the core to
//   another program for its whole slice (4 ms), which a wall clock would count as the tick's.
//   Each race is run three times: the least of a tick's three times is its own work, which a
//   slowest tick of one run hardly ever is on a machine shared with other programs.
// - BM_ReviewTick/N: the tick and its frame in mid-race of a 2000 m review race over a review
//   list of N entries, so that the cost of a long list shows against a child's usual one.
// - BM_ReviewMemory: the heap a review race over 200,000 entries holds (the list, the race's
//   questions and obstacles), per entry.
//
// Figures are counters of the benchmark (microseconds and bytes); the budgets after the table
// set them against each other.
#include "bench/alloc_count.h"
#include "bench/mid_race.h"
#include "common/random.h"
#include "common/text_pool.h"
#include "drawing/race_scene.h"
#include "questions/question_gen.h"
#include "race/race_engine.h"
#include "simulation/race_autopilot.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <ctime>
#include <chrono>
#include <cstdint>
#include <vector>

namespace pako::bench {

namespace {

using Clock = std::chrono::steady_clock;

// What the race window does with the engine's notifications: the scene and the two gauges are
// drawn, and the widgets keep a shared copy of each.
class SceneObserver final : public RaceObserver {
public:
    SceneObserver(const AppState& s, const RaceState& r) : m_s(s), m_r(r) {}

    void Draw_Race() override
    {
        m_shownFrame = m_scene.Draw_Race(m_s.params, m_s.questions, m_s.session.Play_Mode, m_r);
    }
    void Draw_Speed() override
    {
        pako::Draw_Speed(m_speed, m_r.Horse_Speed[static_cast<size_t>(m_s.player.Own_Course)], m_r.Max_Speed);
        m_shownSpeed = m_speed;
    }
    void Draw_Kyori() override
    {
        pako::Draw_Kyori(m_kyori, m_r.Run_Len, m_r.Kyori_Len);
        m_shownKyori = m_kyori;
    }

private:
    const AppState& m_s;
    const RaceState& m_r;
    RaceScene m_scene;
    QImage m_shownFrame;
    QImage m_speed{160, 17, QImage::Format_RGB32};
    QImage m_kyori{160, 17, QImage::Format_RGB32};
    QImage m_shownSpeed;
    QImage m_shownKyori;
};

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    const auto k = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

// The obstacles with a question that are inside the picture.
std::vector<bool> questionsInSight(const AppState& s, const RaceState& r)
{
    std::vector<bool> seen(r.Obstacle.size(), false);
    const int last = std::min<int>(s.questions.QuesCnt, static_cast<int>(r.Obstacle.size()) - 1);
    for (int i = 1; i <= last; ++i) {
        const CharaRec& o = r.Obstacle[static_cast<size_t>(i)];
        if (o.Frame == 0)
            break;
        seen[static_cast<size_t>(i)] = o.X + o.W >= 0 && o.X <= kPictureWidth;
    }
    return seen;
}

// One whole race from a new scene: the CPU time of each tick (microseconds), and whether a
// question first came into the picture on it.
struct TimedRace {
    std::vector<double> ticks;
    std::vector<bool> firstSight;
    double seconds = 0;  // wall time of the ticks
};

TimedRace timeRace(uint64_t seed)
{
    SimSetup setup;
    setup.mode = PlayMode::Study;
    setup.seed = seed;
    setup.accuracy = 0.8;
    setup.kinds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    setup.kyori = 20;
    PreparedRace race(setup);
    SceneObserver window(race.state(), race.race());
    race.engine().setObserver(&window);
    race.start();
    std::vector<bool> seen = questionsInSight(race.state(), race.race());
    TimedRace timed;
    bool over = false;
    while (!over && race.ticks() < 20000) {
        race.beforeTick();
        const auto t0 = Clock::now();
        const double c0 = threadCpuSeconds();
        over = race.tick();
        const double s = threadCpuSeconds() - c0;
        timed.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        timed.ticks.push_back(s * 1e6);
        const std::vector<bool> now = questionsInSight(race.state(), race.race());
        bool first = false;
        for (size_t i = 0; i < now.size() && i < seen.size(); ++i)
            if (now[i] && !seen[i]) {
                first = true;
                seen[i] = true;
            }
        timed.firstSight.push_back(first);
    }
    race.engine().setObserver(nullptr);
    return timed;
}

// Each iteration runs one race (a seed of its own) kRuns times, each time from a new scene.
// A race is the same from the same seed, so its n-th tick does the same work in every run; the
// least of the runs is that work with what the machine adds by chance (another program's turn
// on the core, caches it emptied) taken out. The slowest first-sight tick is reported both
// ways: of the first run, and of each tick's least.
void BM_WholeRaces(benchmark::State& state)
{
    constexpr int kRuns = 3;
    std::vector<double> ticks;       // every tick of every run
    std::vector<double> firstSight;  // the ticks on which a question first came into the picture
    std::vector<double> least;       // each tick's least of the runs
    std::vector<double> leastFirstSight;
    uint64_t seed = 1;
    for (auto _ : state) {
        std::vector<TimedRace> runs;
        double seconds = 0;
        for (int n = 0; n < kRuns; ++n) {
            runs.push_back(timeRace(seed));
            seconds += runs.back().seconds;
            ticks.insert(ticks.end(), runs.back().ticks.begin(), runs.back().ticks.end());
        }
        ++seed;
        const TimedRace& first = runs.front();
        for (size_t t = 0; t < first.ticks.size(); ++t) {
            double leastTick = first.ticks[t];
            for (const TimedRace& run : runs)
                if (t < run.ticks.size())
                    leastTick = std::min(leastTick, run.ticks[t]);
            least.push_back(leastTick);
            if (first.firstSight[t]) {
                firstSight.push_back(first.ticks[t]);
                leastFirstSight.push_back(leastTick);
            }
        }
        state.SetIterationTime(seconds / kRuns);
    }
    const auto maxOf = [](const std::vector<double>& v) {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    };
    const double median = percentile(ticks, 0.5);
    const double leastMedian = percentile(least, 0.5);
    state.counters["ticks"] = static_cast<double>(least.size());  // of the races, each counted once
    state.counters["p50_us"] = median;
    state.counters["p99_us"] = percentile(ticks, 0.99);
    state.counters["max_us"] = maxOf(ticks);
    state.counters["first_max_us"] = maxOf(firstSight);
    state.counters["first_x_p50"] = median > 0 ? maxOf(firstSight) / median : 0;
    state.counters["least_p50_us"] = leastMedian;
    state.counters["least_first_p50_us"] = percentile(leastFirstSight, 0.5);
    state.counters["least_first_max_us"] = maxOf(leastFirstSight);
}

// A review list of `count` entries, sums of every kind as a child misses them.
std::vector<QuesRec> reviewList(int count)
{
    SeededRandom rnd(11);
    RaceQuestions made;
    TextPool texts;  // as the file's reader does: equal texts share one string
    std::vector<QuesRec> list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        MakeQues(made, rnd, 1, i % 12 + 1);
        const QuesRec& q = made.Ques[1];
        list.emplace_back(q.Num1, q.Num2, q.Ans, texts.share(QString(q.QText.constData(), q.QText.size())), 1);
    }
    return list;
}

SimSetup reviewRace(int count)
{
    SimSetup setup;
    setup.mode = PlayMode::Review;
    setup.seed = 20240601;
    setup.accuracy = 1.0;
    setup.kyori = 20;
    setup.wrong = reviewList(count);
    return setup;
}

void BM_ReviewTick(benchmark::State& state)
{
    MidRace race(reviewRace(static_cast<int>(state.range(0))));
    SceneObserver window(race.state(), race.race());
    race.engine().setObserver(&window);
    for (auto _ : state) {
        race.betweenTicks();
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(race.engine().tick());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    race.engine().setObserver(nullptr);
    state.counters["entries"] = static_cast<double>(state.range(0));
}

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The heap held by a review race over 200,000 entries: the list as read, and the race set up
// over it (its questions and obstacles), the engine open as in the race window.
void BM_ReviewMemory(benchmark::State& state)
{
    constexpr int kEntries = 200000;
    double perEntry = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        {
            SimSetup setup;
            setup.mode = PlayMode::Review;
            setup.kyori = 20;
            setup.wrong = reviewList(kEntries);
            PreparedRace race(setup);
            // The race keeps its own copy, as the game keeps only one list (assigning {} would keep
            // the storage).
            std::vector<QuesRec>().swap(setup.wrong);
            race.start();
            const size_t held = heapInUse();
            perEntry = static_cast<double>(held - before) / kEntries;
            benchmark::DoNotOptimize(race.state().questions.Ques.data());
        }
    }
    state.counters["entries"] = kEntries;
    state.counters["bytes_per_entry"] = perEntry;
    state.counters["heap_MB"] = perEntry * kEntries / (1024.0 * 1024.0);
}

}  // namespace

BENCHMARK(BM_WholeRaces)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_ReviewTick)->Arg(40)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReviewMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace pako::bench
