// pako_bench_history: the history of a year of daily play (365 days x 5 races x 40 sums)
// generated into a temporary children's folder, its size on disk, and the time to open the
// progress window on it, as a ratio to opening an empty window of the same size (Qt's
// offscreen platform; the window is shown and painted whole each time).
#include "common/prompter.h"
#include "history/frm_history.h"
#include "history/history_store.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace pako;

// Together these make 365 × 5 = 1,825 races and 73,000 answers; BM_ProgressWindowOpen expects a
// 30-day view to hold 30 × 5 = 150 of those races.
constexpr int kDays = 365, kRacesPerDay = 5, kSumsPerRace = 40;
// The last day written: day 0 of the loop falls on kToday − 364 and day 364 on kToday. The window
// is opened with this same date, so its periods end on the last day written.
const QDate kToday(2026, 12, 31);

// Answers every message with nothing and every yes/no question with no, so no box waits for a
// click while the window is built or timed.
class SilentPrompter final : public Prompter {
public:
    void exclamation(QWidget*, const QString&, const QString&) override {}
    bool askYesNo(QWidget*, const QString&, const QString&) override { return false; }
};

// A child's year: every day five study races of forty sums of the kinds 1..12, about four in
// five right, a few seconds each.
struct Year {
    // The children's folder; it and the files the store wrote in it are removed when the Year is
    // destroyed at exit.
    QTemporaryDir dir;
    std::unique_ptr<HistoryStore> store;
    // Sum of the sizes of the files directly in the folder; files in subfolders are not counted.
    qint64 bytes = 0;
    double seconds = 0;

    Year()
    {
        // A fixed seed, so every run writes the same year and its figures can be compared between
        // runs.
        QRandomGenerator draw(365);
        store = std::make_unique<HistoryStore>(dir.path());
        QElapsedTimer timer;
        timer.start();
        for (int day = 0; day < kDays; ++day) {
            for (int n = 0; n < kRacesPerDay; ++n) {
                HistoryRace r;
                r.player = QStringLiteral("たろう");
                // Each day's five races start at 16:00, five minutes apart (n × 300 s), so no two
                // races share a start time.
                r.startedAt = QDateTime(kToday.addDays(day - kDays + 1), QTime(16, 0)).addSecs(n * 300);
                r.mode = QStringLiteral("B");
                r.courseMetres = 2000;
                r.timeCs = 9000 + static_cast<int>(draw.bounded(6000));
                r.place = 1 + static_cast<int>(draw.bounded(4));
                for (int k = 1; k <= kSumsPerRace; ++k) {
                    HistoryAnswer a;
                    const int kind = 1 + static_cast<int>(draw.bounded(12));
                    a.order = k;
                    a.num1 = static_cast<int>(draw.bounded(10));
                    a.num2 = static_cast<int>(draw.bounded(10));
                    // Kinds 1..5 are additions, 6..10 subtractions and 11..12 multiplications.
                    a.op = kind <= 5 ? QStringLiteral("+") : kind <= 10 ? QStringLiteral("-") : QStringLiteral("×");
                    a.text = QString::number(a.num1) + a.op + QString::number(a.num2);
                    a.kind = QString::number(kind);
                    a.rightAnswer = a.num1 + a.num2;
                    // One draw in five is 0, so about four answers in five are right. A wrong
                    // answer also counts as a crash and its typed text holds two numbers, e.g. "8
                    // 7" when rightAnswer is 7.
                    a.right = draw.bounded(5) != 0;
                    a.crashed = !a.right;
                    a.typed = a.right ? QString::number(a.rightAnswer)
                                      : QStringLiteral("%1 %2").arg(a.rightAnswer + 1).arg(a.rightAnswer);
                    a.seconds = 1.0 + draw.bounded(600) / 100.0;
                    r.answers.push_back(a);
                    (a.right ? r.right : r.wrong) += 1;
                }
                // A failed write stops the program at once, because timings over a partial year
                // would mean nothing.
                if (!store->recordRace(r)) {
                    std::fprintf(stderr, "bench_history: %s\n", qPrintable(store->lastError()));
                    std::abort();
                }
            }
        }
        seconds = timer.elapsed() / 1000.0;
        // The sizes below are summed only after this reopening, so they are the sizes the folder
        // has at the game's next start.
        store = std::make_unique<HistoryStore>(dir.path());  // the game's next start: the log is folded back
        QDirIterator it(dir.path(), QDir::Files);
        while (it.hasNext())
            bytes += QFileInfo(it.next()).size();
    }
};

Year& year()
{
    // Built on the first call. All three benchmarks and printBudgets share this one year and its
    // store.
    static Year y;
    return y;
}

void openAndPaint(QDialog& w)
{
    w.show();
    // Lets the events queued by show run before grab paints the whole dialog into a pixmap. The
    // pixmap's cache key goes to DoNotOptimize so that the grab cannot be dropped.
    QCoreApplication::processEvents();
    const QPixmap shot = w.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
}

void BM_EmptyWindowOpen(benchmark::State& state)
{
    for (auto _ : state) {
        QDialog w;
        w.resize(980, 660);
        openAndPaint(w);
    }
}
BENCHMARK(BM_EmptyWindowOpen)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ProgressWindowOpen(benchmark::State& state)
{
    Year& y = year();
    SilentPrompter prompter;
    for (auto _ : state) {
        frmHistory w(*y.store, QStringLiteral("たろう"), prompter, nullptr, kToday);
        openAndPaint(w);
        // 30 days × 5 races = 150. Any other count marks the run as an error, and RatioReporter
        // then ignores it.
        if (w.view().races != 30 * kRacesPerDay)
            state.SkipWithError("the window did not show the month");
    }
    state.counters["year_MB"] = static_cast<double>(y.bytes) / 1e6;
}
BENCHMARK(BM_ProgressWindowOpen)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The whole year at once ("ぜんぶ"): every sum read and drawn in weeks.
void BM_ProgressWholeYear(benchmark::State& state)
{
    Year& y = year();
    SilentPrompter prompter;
    frmHistory w(*y.store, QStringLiteral("たろう"), prompter, nullptr, kToday);
    openAndPaint(w);
    for (auto _ : state) {
        w.setPeriod(ProgressPeriod::All);
        const QPixmap shot = w.grab();
        benchmark::DoNotOptimize(shot.cacheKey());
        // Switching back to a week is left outside the timing, so each iteration measures only the
        // change to the whole year and its paint.
        state.PauseTiming();
        w.setPeriod(ProgressPeriod::Week);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProgressWholeYear)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The figures the budgets are judged on: medians where there are repetitions.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    // Keeps one time per benchmark function: its median once one is seen, otherwise its latest
    // plain run. Errored runs and every aggregate other than the median are skipped.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !isMedian)
                continue;
            // Keyed by function name only: first is the time in seconds, second says whether it is
            // a median, so a later plain run never overwrites a median.
            auto& [seconds, median] = m_seconds[run.run_name.function_name];
            if (median && !isMedian)
                continue;
            // The adjusted real time is in the run's unit; dividing by the unit's multiplier gives
            // seconds, e.g. 120 in milliseconds / 1e3 = 0.12 s.
            seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            median = isMedian;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printBudgets() const
    {
        const auto empty = m_seconds.find("BM_EmptyWindowOpen");
        const auto progress = m_seconds.find("BM_ProgressWindowOpen");
        const Year& y = year();
        std::printf("\nHistory of a year (%d days x %d races x %d sums = %d answers), written in %.1f s:\n", kDays,
                    kRacesPerDay, kSumsPerRace, kDays * kRacesPerDay * kSumsPerRace, y.seconds);
        std::printf("  size on disk  %.2f MB   (budget 10 MB)   %s\n", static_cast<double>(y.bytes) / 1e6,
                    y.bytes < 10'000'000 ? "met" : "MISSED");
        // Without both window timings, or with an empty-window time of zero, no ratio can be
        // formed, so only the year's size and write time are printed.
        if (empty == m_seconds.end() || progress == m_seconds.end() || empty->second.first <= 0)
            return;
        const double ms = progress->second.first * 1e3;
        std::printf("  BM_ProgressWindowOpen  %.1f ms   (budget 300 ms)   %s\n", ms, ms <= 300 ? "met" : "MISSED");
        std::printf("  BM_ProgressWindowOpen / BM_EmptyWindowOpen  %.1f x  (empty window %.2f ms)\n",
                    progress->second.first / empty->second.first, empty->second.first * 1e3);
        if (const auto all = m_seconds.find("BM_ProgressWholeYear"); all != m_seconds.end())
            std::printf("  BM_ProgressWholeYear (the period \"ぜんぶ\" chosen)  %.1f ms = %.1f x the empty window\n",
                        all->second.first * 1e3, all->second.first / empty->second.first);
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::pair<double, bool>> m_seconds;
};

}  // namespace

int main(int argc, char** argv)
{
    // Offscreen unless the caller chose a platform, so no display is needed. It has to be set
    // before QApplication is constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    year();  // generated before any timing
    RatioReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                  : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Printed after all runs, because it needs the times the reporter gathered.
    reporter.printBudgets();
    benchmark::Shutdown();
    return 0;
}
