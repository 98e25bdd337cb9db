/*
 * Turns the argument list into one CommandLine that the caller acts on. The checks run in a fixed
 * order: a parse failure first, then --export-history, then stray arguments, then an empty
 * --folder, and last the choice between help and version. --help and --version keep the export
 * branch from running. Each error text has the same form: program name, message, a blank line,
 * then the usage.
 */
#include "shell/command_line.h"

#include "common/version.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace pako {

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("ピコリン！ (Pako_Rin): an arithmetic race game for children aged 4 to 8.\n"
                       "The players' files are kept in the per-user data folder\n"
                       "(~/.local/share/Pako_Rin/ on Linux) unless --folder names another."));
    // Help and version of our own, without Qt's --help-all: Qt's own options are not taken
    // here, since the line is read before Qt starts (its environment variables still work).
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption folder(QStringLiteral("folder"),
                                    QStringLiteral("Keep the players' files in <dir> (created when missing), "
                                                   "for example a school's shared folder or a USB stick."),
                                    QStringLiteral("dir"));
    // The option carries only the child's name; the file name arrives as the single positional
    // argument.
    const QCommandLineOption exportHistory(
        QStringLiteral("export-history"),
        QStringLiteral("Write every race and sum of the child <name> to a spreadsheet file (CSV, UTF-8) "
                       "and exit; the file follows: --export-history <name> <file>."),
        QStringLiteral("name"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(folder);
    parser.addOption(exportHistory);

    // Without an application object Qt cannot name the program in the usage line; it is ours.
    const QString program = arguments.isEmpty() ? QStringLiteral("pako-rin") : QFileInfo(arguments.first()).fileName();
    const QString usage = QStringLiteral("Usage: %1 [options]\n").arg(program) + parser.helpText().section(u'\n', 1);

    CommandLine result;
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Error;
        result.text = program + QStringLiteral(": ") + parser.errorText() + QStringLiteral("\n\n") + usage;
        return result;
    }
    if (parser.isSet(exportHistory) && !parser.isSet(help) && !parser.isSet(version)) {
        const QStringList rest = parser.positionalArguments();
        // Exactly one positional argument, the file, is required, and both it and the name must be
        // non-empty.
        if (parser.value(exportHistory).isEmpty() || rest.size() != 1 || rest.first().isEmpty()) {
            result.action = CommandLine::Action::Error;
            result.text =
                program + QStringLiteral(": --export-history needs a child's name and a file name.\n\n") + usage;
            return result;
        }
        result.action = CommandLine::Action::ExportHistory;
        result.exportName = parser.value(exportHistory);
        result.exportFile = rest.first();
        result.folder = parser.value(folder);
        // An explicitly empty folder is rejected here as well, because an empty value would
        // otherwise silently mean the per-user folder.
        if (parser.isSet(folder) && result.folder.isEmpty()) {
            result.action = CommandLine::Action::Error;
            result.text = program + QStringLiteral(": --folder needs a folder name.\n\n") + usage;
        }
        return result;
    }
    // In every mode except export, any positional argument is an error, and the text names only
    // the first one.
    if (!parser.positionalArguments().isEmpty()) {
        result.action = CommandLine::Action::Error;
        result.text = program + QStringLiteral(": unexpected argument '") + parser.positionalArguments().first()
            + QStringLiteral("'.\n\n") + usage;
        return result;
    }
    // Passing --folder "" is refused rather than treated as the default folder.
    if (parser.isSet(folder) && parser.value(folder).isEmpty()) {
        result.action = CommandLine::Action::Error;
        result.text = program + QStringLiteral(": --folder needs a folder name.\n\n") + usage;
        return result;
    }
    // When both flags are given, help takes precedence over version.
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        result.text = usage;
    } else if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
        result.text = programVersionText() + u'\n';
    }
    // The folder is kept for Help and Version too, not only for Run.
    result.folder = parser.value(folder);
    return result;
}

}  // namespace pako
