// The program's command line: --help, --version, --folder DIR and --export-history NAME FILE.
#pragma once

#include <QString>
#include <QStringList>

namespace pako {

struct CommandLine {
    enum class Action { Run, Help, Version, Error, ExportHistory };
    Action action = Action::Run;
    // --folder as given (may be relative); empty: the per-user data folder.
    QString folder;
    // --export-history: the child whose history is written, and the file it goes to.
    QString exportName;
    QString exportFile;
    // What to print: the usage for Help (stdout) and Error (stderr, after the error), the
    // version line for Version.
    QString text;
};

// Reads the arguments (the program's own name first). Runs before any application object
// exists, so that --help and --version work without a display.
CommandLine parseCommandLine(const QStringList& arguments);

}  // namespace pako
