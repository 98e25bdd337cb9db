// The race's per-tick work on a 2000 m study race in mid-race: the engine tick alone, the
// frame alone, both as the race window runs them every 30 ms, the floor that any frame costs
// (one copy of the whole picture), and the preparation of a new race.
//
// The measured part of each iteration is timed by hand (UseManualTime): the child's keys and
// the return to the saved mid-race state happen between two measurements, not in them.
// Counters, per iteration of the measured part: "allocs", heap allocations; "cpu_us", the CPU
// time of this thread in microseconds, which on a busy machine stays what the work costs while
// the wall-clock time also holds the waits for a free core.
#include "bench/alloc_count.h"
#include "bench/mid_race.h"
#include "drawing/race_scene.h"
#include "race/race_engine.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <ctime>

namespace pako::bench {

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What the measured parts of a benchmark add up to, beside their wall-clock time.
struct Tally {
    uint64_t allocs = 0;
    double cpuSeconds = 0;
};

// Times one call of f as the iteration's time and adds its allocations and CPU time.
template <class F>
void measure(benchmark::State& state, Tally& tally, F&& f)
{
    const uint64_t a0 = allocationCount();
    const double c0 = threadCpuSeconds();
    const auto t0 = Clock::now();
    f();
    const auto t1 = Clock::now();
    tally.cpuSeconds += threadCpuSeconds() - c0;
    tally.allocs += allocationCount() - a0;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
}

void report(benchmark::State& state, const Tally& tally)
{
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(tally.allocs), benchmark::Counter::kAvgIterations);
    state.counters["cpu_us"] = benchmark::Counter(tally.cpuSeconds * 1e6, benchmark::Counter::kAvgIterations);
}

// What the race window does with the engine's notifications: the scene and the two gauges are
// drawn and handed to the widgets that show them, which keep a (shared) copy of each image.
class WindowLikeObserver final : public RaceObserver {
public:
    explicit WindowLikeObserver(MidRace& race, int zoom = 1)
        : m_race(race), m_speed(160 * zoom, 17 * zoom, QImage::Format_RGB32),
          m_kyori(160 * zoom, 17 * zoom, QImage::Format_RGB32)
    {
        m_scene.setScale(zoom);
    }

    void Draw_Race() override
    {
        m_shownFrame = m_scene.Draw_Race(m_race.state().params, m_race.state().questions,
                                         m_race.state().session.Play_Mode, m_race.race());
    }
    void Draw_Speed() override
    {
        const RaceState& r = m_race.race();
        pako::Draw_Speed(m_speed, r.Horse_Speed[static_cast<size_t>(m_race.state().player.Own_Course)], r.Max_Speed);
        m_shownSpeed = m_speed;
    }
    void Draw_Kyori() override
    {
        const RaceState& r = m_race.race();
        pako::Draw_Kyori(m_kyori, r.Run_Len, r.Kyori_Len);
        m_shownKyori = m_kyori;
    }

    const QImage& shownFrame() const { return m_shownFrame; }

private:
    MidRace& m_race;
    RaceScene m_scene;
    QImage m_shownFrame;
    QImage m_speed;  // the gauges, 2400 x 255 twips at 1x
    QImage m_kyori;
    QImage m_shownSpeed;
    QImage m_shownKyori;
};

void BM_RaceTick(benchmark::State& state)
{
    MidRace race;
    Tally tally;
    for (auto _ : state) {
        race.betweenTicks();
        measure(state, tally, [&] { benchmark::DoNotOptimize(race.engine().tick()); });
    }
    report(state, tally);
}

void BM_DrawRace(benchmark::State& state)
{
    MidRace race;
    WindowLikeObserver window(race);
    Tally tally;
    for (auto _ : state) {
        race.betweenTicks();
        race.engine().tick();  // no observer: moves the race, draws nothing
        measure(state, tally, [&] { window.Draw_Race(); });
    }
    benchmark::DoNotOptimize(window.shownFrame().constBits());
    report(state, tally);
}

// The two gauges as the tick draws them after every frame, the window keeping a copy of each.
void BM_Gauges(benchmark::State& state)
{
    MidRace race;
    WindowLikeObserver window(race);
    Tally tally;
    for (auto _ : state) {
        race.betweenTicks();
        race.engine().tick();  // no observer: moves the race, draws nothing
        measure(state, tally, [&] {
            window.Draw_Kyori();
            window.Draw_Speed();
        });
    }
    report(state, tally);
}

// A tick with its frame and gauges at a zoom (2x, 3x: the picture 4 and 9 times as many pixels).
void BM_TickAndDrawAt(benchmark::State& state, int zoom)
{
    MidRace race;
    WindowLikeObserver window(race, zoom);
    race.engine().setObserver(&window);
    Tally tally;
    for (auto _ : state) {
        race.betweenTicks();
        measure(state, tally, [&] { benchmark::DoNotOptimize(race.engine().tick()); });
    }
    race.engine().setObserver(nullptr);
    report(state, tally);
}

// The least that any frame costs: one copy of the whole 489 x 321 32-bit picture (times the
// zoom each way).
void BM_FrameCopyAt(benchmark::State& state, int zoom)
{
    QImage from(kPictureWidth * zoom, kPictureHeight * zoom, QImage::Format_RGB32);
    from.fill(Qt::cyan);
    QImage to(from.size(), QImage::Format_RGB32);
    to.fill(Qt::black);
    const auto bytes = static_cast<size_t>(from.sizeInBytes());
    Tally tally;
    for (auto _ : state) {
        measure(state, tally, [&] {
            std::memcpy(to.bits(), from.constBits(), bytes);
            benchmark::ClobberMemory();
        });
    }
    report(state, tally);
}

void BM_TickAndDraw(benchmark::State& state) { BM_TickAndDrawAt(state, 1); }

void BM_FrameCopy(benchmark::State& state) { BM_FrameCopyAt(state, 1); }

// Race_Reset of a 2000 m study race: posts, horses, scenery, obstacles and their questions.
void BM_RaceSetup(benchmark::State& state)
{
    MidRace race;
    Tally tally;
    for (auto _ : state) {
        measure(state, tally, [&] { race.engine().Race_Reset(); });
        benchmark::DoNotOptimize(race.state().questions.Ques.data());
    }
    state.counters["questions"] = race.state().questions.QuesCnt;
    report(state, tally);
}

}  // namespace

BENCHMARK(BM_RaceTick)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawRace)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickAndDraw)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gauges)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCopy)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaceSetup)->UseManualTime()->Unit(benchmark::kMicrosecond);

// BM_TickAndDraw2x, BM_FrameCopy2x, ... 3x: the budgets hold at each zoom against a copy of a
// frame of the same size.
const bool kZoomedRegistered = [] {
    for (const int zoom : {2, 3}) {
        const std::string z = std::to_string(zoom) + "x";
        benchmark::RegisterBenchmark(("BM_TickAndDraw" + z).c_str(), BM_TickAndDrawAt, zoom)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_FrameCopy" + z).c_str(), BM_FrameCopyAt, zoom)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace pako::bench
