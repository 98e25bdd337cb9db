// The program's command line: --help, --version and --folder DIR.
#pragma once

#include <QString>
#include <QStringList>

namespace pako {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // --folder as given (may be relative); empty: the per-user data folder.
    QString folder;
    // What to print: the usage for Help (stdout) and Error (stderr, after the error), the
    // version line for Version.
    QString text;
};

// Reads the arguments (the program's own name first). Runs before any application object
// exists, so that --help and --version work without a display.
CommandLine parseCommandLine(const QStringList& arguments);

}  // namespace pako
