// pako_bench: Google Benchmark over the race's per-tick work, the text fit, the data file and
// the race set-up, on Qt's offscreen platform (fonts need a GUI application, not a display).
// After the usual table it prints the budgets of the race tick against the medians of this
// very run, as ratios, so figures from different machines stay comparable.
#include "bench/alloc_count.h"

#include <QGuiApplication>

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
            Figure& f = m_figures[run.run_name.function_name];
            if (f.median && !isMedian)
                continue;
            f.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            f.median = isMedian;
            const auto a = run.counters.find("allocs");
            f.allocs = a == run.counters.end() ? -1 : static_cast<double>(a->second);
            const auto c = run.counters.find("cpu_us");
            f.cpuSeconds = c == run.counters.end() ? -1 : static_cast<double>(c->second) * 1e-6;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printBudgets() const
    {
        const Figure* tickAndDraw = find("BM_TickAndDraw");
        const Figure* frameCopy = find("BM_FrameCopy");
        const Figure* tick = find("BM_RaceTick");
        if (tickAndDraw == nullptr)
            return;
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
        std::fflush(stdout);
    }

private:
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
    QGuiApplication app(argc, argv);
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
