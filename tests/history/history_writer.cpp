// A child process for the crash test: writes `races` races of 40 sums into the history of
// `folder` as the game does, and kills itself (SIGKILL, no clean-up of any kind) right after
// statement number `killAfter` of its writes (0: never).
//
//   history_writer <folder> <first race number> <races> <killAfter>
#include "history/history_store.h"
#include "tests/history/history_fixtures.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fputs("usage: history_writer <folder> <first race number> <races> <killAfter>\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int first = std::atoi(argv[2]);
    const int races = std::atoi(argv[3]);
    const long killAfter = std::atol(argv[4]);
    pako::HistoryStore store(folder);
    long statements = 0;
    store.setAfterStatement([&] {
        if (++statements == killAfter)
            std::raise(SIGKILL);
    });
    for (int i = 0; i < races; ++i) {
        pako::HistoryRace race = pako::test::handMadeRace(
            QStringLiteral("たろう"), QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(60 * (first + i)), 40);
        race.timeCs = first + i;  // the race's number, for the test to find it
        if (!store.recordRace(race)) {
            std::fprintf(stderr, "history_writer: %s\n", qPrintable(store.lastError()));
            return 1;
        }
    }
    return 0;
}
