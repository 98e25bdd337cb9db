// What every window is handed: the program-wide state and the narrow interfaces to the outside,
// built once in main.cpp (tests build their own with fakes).
#pragma once

#include "common/interfaces.h"
#include "common/learning_aids.h"
#include "common/prompter.h"
#include "common/state.h"

class QSettings;

namespace pako {

class HistoryStore;
class ViewZoom;

struct AppServices {
    AppState& state;
    RandomSource& rnd;
    MonotonicClock& clock;
    SoundSink& sound;
    Prompter& prompter;
    QSettings& highStore;       // per-user settings store of the high-score tables
    ViewZoom* zoom = nullptr;   // the windows' zoom; none: every window at 1x
    AidsStore* aids = nullptr;  // each child's learning aids; none: all off
    // The history of races in the children's folder; null where there is none (most tests).
    HistoryStore* history = nullptr;
};

}  // namespace pako
