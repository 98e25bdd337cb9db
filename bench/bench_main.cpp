// pako_bench: Google Benchmark over the race's per-tick work, the text fit, the data file and
// the race set-up, on Qt's offscreen platform (fonts need a GUI application, not a display).
// After the usual table it prints the budgets of the race tick against the medians of this
// very run, as ratios, so figures from different machines stay comparable.
#include "bench/alloc_count.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// One figure of a benchmark: its median over the repetitions (or its only run) in seconds,
// and its allocations per iteration.
struct Figure {
    double seconds = 0;
    double cpuSeconds = -1;  // CPU time of the measured part; -1: not counted
    double allocs = -1;      // -1: not counted
    bool median = false;
    std::map<std::string, double> counters;  // of the median (or of the only run)
};

class BudgetReporter final : public benchmark::ConsoleReporter {
public:
    explicit BudgetReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !isMedian)
                continue;
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            Figure& f = m_figures[name];
            if (f.median && !isMedian)
                continue;
            f.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            f.median = isMedian;
            const auto a = run.counters.find("allocs");
            f.allocs = a == run.counters.end() ? -1 : static_cast<double>(a->second);
            const auto c = run.counters.find("cpu_us");
            f.cpuSeconds = c == run.counters.end() ? -1 : static_cast<double>(c->second) * 1e-6;
            f.counters.clear();
            for (const auto& [key, counter] : run.counters)
                f.counters[key] = static_cast<double>(counter);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printBudgets() const
    {
        const Figure* tickAndDraw = find("BM_TickAndDraw");
        const Figure* frameCopy = find("BM_FrameCopy");
        const Figure* tick = find("BM_RaceTick");
        if (tickAndDraw == nullptr) {
            printWorstTicks();
            printLongLists();
            std::fflush(stdout);
            return;
        }
        constexpr double tickPeriod = 0.030;
        const double ms = tickAndDraw->seconds * 1e3;
        std::printf("\nBudgets (%s of this run; wall-clock time):\n", tickAndDraw->median ? "medians" : "single runs");
        std::printf("  BM_TickAndDraw            %8.3f ms = %5.2f %% of the 30 ms tick   (budget 3 %%)    %s\n", ms,
                    100.0 * tickAndDraw->seconds / tickPeriod,
                    tickAndDraw->seconds <= 0.03 * tickPeriod ? "met" : "MISSED");
        if (frameCopy != nullptr && frameCopy->seconds > 0) {
            const double ratio = tickAndDraw->seconds / frameCopy->seconds;
            std::printf("  BM_TickAndDraw / BM_FrameCopy  %6.2f x  (frame copy %.3f ms)  (budget 10 x)   %s\n", ratio,
                        frameCopy->seconds * 1e3, ratio <= 10.0 ? "met" : "MISSED");
        }
        if (tickAndDraw->cpuSeconds > 0 && frameCopy != nullptr && frameCopy->cpuSeconds > 0)
            std::printf(
                "  CPU time of the measured parts: BM_TickAndDraw %.3f ms, BM_FrameCopy %.3f ms, ratio %.2f x\n",
                tickAndDraw->cpuSeconds * 1e3, frameCopy->cpuSeconds * 1e3,
                tickAndDraw->cpuSeconds / frameCopy->cpuSeconds);
        for (const char* zoom : {"2x", "3x"}) {
            const Figure* z = find(std::string("BM_TickAndDraw") + zoom);
            const Figure* copy = find(std::string("BM_FrameCopy") + zoom);
            if (z == nullptr || copy == nullptr || copy->seconds <= 0)
                continue;
            const double ratio = z->seconds / copy->seconds;
            std::printf(
                "  at %s: BM_TickAndDraw %.3f ms = %5.2f %% of the tick (budget 3 %%) %s; / frame copy %.3f ms "
                "= %.2f x (budget 10 x) %s\n",
                zoom, z->seconds * 1e3, 100.0 * z->seconds / tickPeriod,
                z->seconds <= 0.03 * tickPeriod ? "met" : "MISSED", copy->seconds * 1e3, ratio,
                ratio <= 10.0 ? "met" : "MISSED");
        }
        if (tick != nullptr && tick->allocs >= 0 && pako::bench::allocationCountingWorks())
            std::printf("  BM_RaceTick allocations per tick  %.3f                       (budget 0)      %s\n",
                        tick->allocs, tick->allocs == 0 ? "met" : "MISSED");
        if (tickAndDraw->allocs >= 0 && pako::bench::allocationCountingWorks())
            std::printf("  BM_TickAndDraw allocations per tick and frame  %.3f\n", tickAndDraw->allocs);
        printWorstTicks();
        printLongLists();
        std::fflush(stdout);
    }

    // The slow ticks of whole races from a new scene, against their median.
    void printWorstTicks() const
    {
        const Figure* races = find("BM_WholeRaces");
        if (races == nullptr)
            return;
        const double p50 = counter(*races, "p50_us");
        const double first = counter(*races, "first_max_us");
        std::printf(
            "\nWhole races from a new scene (BM_WholeRaces, %.0f ticks a run; CPU time of tick, frame and gauges):\n",
            counter(*races, "ticks"));
        std::printf("  median %.3f ms, 99th percentile %.3f ms, slowest %.3f ms\n", p50 * 1e-3,
                    counter(*races, "p99_us") * 1e-3, counter(*races, "max_us") * 1e-3);
        if (p50 > 0)
            std::printf("  slowest tick showing a question first  %.3f ms = %5.2f x the median\n", first * 1e-3,
                        first / p50);
        // A race runs three times alike: each tick's least time is its own work, without the
        // slices and caches other programs take now and then.
        const double leastP50 = counter(*races, "least_p50_us");
        const double leastFirst = counter(*races, "least_first_max_us");
        if (leastP50 > 0)
            std::printf(
                "  each tick its least of 3 runs: median %.3f ms; ticks showing a question first: median %.3f ms,\n"
                "  slowest %.3f ms = %5.2f x the median  (budget 3 x)   %s\n",
                leastP50 * 1e-3, counter(*races, "least_first_p50_us") * 1e-3, leastFirst * 1e-3, leastFirst / leastP50,
                leastFirst <= 3 * leastP50 ? "met" : "MISSED");
    }

    // A school's folder of players and a review list far beyond a child's, against the usual.
    void printLongLists() const
    {
        const Figure* title0 = find("BM_TitleWindow/0");
        const Figure* title5000 = find("BM_TitleWindow/5000");
        const Figure* review40 = find("BM_ReviewTick/40");
        const Figure* review100k = find("BM_ReviewTick/100000");
        const Figure* memory = find("BM_ReviewMemory");
        if (title0 == nullptr && review40 == nullptr && memory == nullptr)
            return;
        std::printf("\nLong lists:\n");
        // The window alone opens in a few milliseconds here, against a start-up of a tenth of a
        // second: the 1.3 x budget of 5,000 players is the start-up's (tools/measure-startup).
        if (title0 != nullptr && title5000 != nullptr && title0->seconds > 0)
            std::printf("  title window, 5,000 players / none   %6.2f x  (%.2f ms / %.2f ms, %.1f us a player)\n",
                        title5000->seconds / title0->seconds, title5000->seconds * 1e3, title0->seconds * 1e3,
                        (title5000->seconds - title0->seconds) / 5000 * 1e6);
        if (review40 != nullptr && review100k != nullptr && review40->seconds > 0)
            std::printf("  review tick, 100,000 entries / 40    %6.2f x  (%.3f ms / %.3f ms)  (budget 1.2 x)   %s\n",
                        review100k->seconds / review40->seconds, review100k->seconds * 1e3, review40->seconds * 1e3,
                        review100k->seconds <= 1.2 * review40->seconds ? "met" : "MISSED");
        if (memory != nullptr)
            std::printf("  review race over 200,000 entries: heap %.1f MB, %.0f bytes an entry\n",
                        counter(*memory, "heap_MB"), counter(*memory, "bytes_per_entry"));
    }

private:
    static double counter(const Figure& f, const std::string& name)
    {
        const auto it = f.counters.find(name);
        return it == f.counters.end() ? 0 : it->second;
    }

    const Figure* find(const std::string& name) const
    {
        const auto it = m_figures.find(name);
        return it == m_figures.end() ? nullptr : &it->second;
    }

    std::map<std::string, Figure> m_figures;
};

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Colours only on a terminal, so that a log or a pipe gets plain text.
    BudgetReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printBudgets();
    benchmark::Shutdown();
    return 0;
}
