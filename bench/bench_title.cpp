// The title window as the game opens it, over a children's folder of N players: the window made,
// the folder tidied and listed, the list filled, the window shown and painted once (Qt's
// offscreen platform, so the list lays out its entries as on a screen). N = 0 and N = 5,000,
// a school's shared folder; the budget sets the second against the first.
#include "common/services.h"
#include "common/state.h"
#include "records/player_file.h"
#include "shell/frm_title.h"
#include "simulation/race_autopilot.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace pako::bench {

namespace {

// Message boxes would wait for a click: none comes up while the title window opens.
class SilentPrompter final : public Prompter {
public:
    void exclamation(QWidget*, const QString&, const QString&) override {}
    bool askYesNo(QWidget*, const QString&, const QString&) override { return false; }
};

void BM_TitleWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const QString folder = dir.filePath(QStringLiteral("play"));
    QDir().mkpath(folder);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        writePlayerData(buffer, PlayerData{});
    }
    const auto players = static_cast<int>(state.range(0));
    for (int i = 0; i < players; ++i) {
        QFile file(folder + QStringLiteral("/player%1.dat").arg(i, 4, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("the players' files could not be written");
            return;
        }
    }
    AppState appState;
    SeededRandom rnd(3);
    SteppingClock clock;
    SilentSound sound;
    SilentPrompter prompter;
    QSettings store(dir.filePath(QStringLiteral("store.ini")), QSettings::IniFormat);
    AppServices services{appState, rnd, clock, sound, prompter, store};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto title = std::make_unique<frmTitle>(services);
        title->startUp(folder);
        title->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(title->lstTitle()->count());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        title.reset();  // the window's end is not timed
        QApplication::processEvents();
    }
    state.counters["players"] = players;
}

}  // namespace

BENCHMARK(BM_TitleWindow)->Arg(0)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace pako::bench
