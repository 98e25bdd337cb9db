// One fit of a question text into its obstacle (the largest size from 40 points down), and one
// write and one read of a player's data file in a temporary folder.
#include "bench/alloc_count.h"
#include "drawing/paint.h"
#include "records/player_file.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace pako::bench {

namespace {

void BM_FitFontSize(benchmark::State& state)
{
    // Texts of every kind and length; the fit measures on the race picture, as the race does.
    const QStringList texts{QStringLiteral("3+4"), QStringLiteral("12+9"), QStringLiteral("47+38"),
                            QStringLiteral("9-6"), QStringLiteral("15-8"), QStringLiteral("83-27"),
                            QStringLiteral("6×7"), QStringLiteral("56÷8"), QStringLiteral("0+0")};
    QImage picture(489, 321, QImage::Format_RGB32);
    const QString font = QStringLiteral("ＭＳ Ｐゴシック");
    qsizetype i = 0;
    const uint64_t a0 = allocationCount();
    for (auto _ : state) {
        const QString& text = texts[i];
        i = (i + 1) % texts.size();
        benchmark::DoNotOptimize(fitFontSizeOn(&picture, text, true, false, 49, 20, font));
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocationCount() - a0), benchmark::Counter::kAvgIterations);
}

void BM_DatReadWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    AppState out;
    out.session.UserNM = QStringLiteral("たろう");
    out.session.UserFile = dir.filePath(QStringLiteral("たろう.dat"));
    out.player.Own_NM = QStringLiteral("ピコリン");
    for (int j = 1; j <= 3; ++j)
        out.player.Etc_NM[static_cast<size_t>(j)] = QStringLiteral("うま") + QString::number(j);
    out.player.Seiseki[1].Kaisu = 12;
    out.player.Seiseki[1].Best_Time = 6543;
    AppState in;
    in.session.UserFile = out.session.UserFile;
    for (auto _ : state) {
        if (!Dat_Write(out.session, out.player) || !Dat_Read(in.session, in.player)) {
            state.SkipWithError("the data file could not be written or read");
            return;
        }
        benchmark::DoNotOptimize(in.player.Seiseki[1].Kaisu);
    }
}

}  // namespace

BENCHMARK(BM_FitFontSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DatReadWrite)->Unit(benchmark::kMicrosecond);

}  // namespace pako::bench
