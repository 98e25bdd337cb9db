// Races written down tick by tick: every field the race moves or shows, so that a change to the
// engine can be held against races recorded before it, and the first tick that differs named.
#pragma once

#include "simulation/race_autopilot.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace pako {

// Everything of a race at one moment, as text: the race state (horses, obstacles, scenery,
// posts, clock, timers, display texts), the race parameters, the questions and the outcome.
// Speeds are written in full precision, so equal text means equal state.
QString raceStateText(const RaceState& r, const AppState& s);

// One line of a trace: where in the run it is, a readable summary of the horses and the
// display, the sound requests so far, and a digest of raceStateText.
QString traceLine(const QString& where, const PreparedRace& p);

// A run of races that the trace holds: a name for its lines, the setup, how many races.
struct TraceRun {
    QString name;
    SimSetup setup;
    int races = 1;
};

// The runs of the recorded trace: every mode, fixed seeds, with misses so that crashes and
// the answers after them are in it.
std::vector<TraceRun> recordedTraceRuns();

// The lines of one run: after the countdown, then after every tick, for each race in turn;
// a race that has not ended after maxTicks ticks is cut there.
QStringList traceRun(const TraceRun& run, int64_t maxTicks = 20000);

}  // namespace pako
