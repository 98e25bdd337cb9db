// Everything a window of the game is handed, with fakes of the outside world: a temporary
// folder, scripted randomness, a hand-driven clock, a recording sound sink, a prompter that
// answers message boxes and a settings store of its own. Fixtures of window tests derive from it.
#pragma once

#include "common/services.h"
#include "common/state.h"
#include "tests/support/fakes.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

namespace pako::test {

struct FakeServices {
    QTemporaryDir dir;
    AppState state;
    ScriptedRandom rnd;
    FakeClock clock;
    RecordingSound sound;
    FakePrompter prompter;
    QSettings store{dir.filePath(QStringLiteral("store.ini")), QSettings::IniFormat};
    AppServices services{state, rnd, clock, sound, prompter, store};
};

}  // namespace pako::test
