// race_trace: the recorded races of tests/race/data/plain_races.trace, tick by tick, on stdout.
// The test PlainRaceTrace holds the engine to that file; after a deliberate change to how a
// race runs, write it anew:
//
//   build/race_trace > tests/race/data/plain_races.trace
#include "simulation/race_trace.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace pako;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    for (const TraceRun& run : recordedTraceRuns())
        for (const QString& line : traceRun(run))
            out << line << '\n';
    return 0;
}
