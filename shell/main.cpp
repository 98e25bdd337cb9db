// Wires the game together: the command line, the children's folder and the program's own data,
// the state, the one random source (seeded once from the clock), the monotonic clock, the sound
// layer, the message boxes and the per-user settings store.
#include "assets/assets.h"
#include "common/look.h"
#include "widgets/message_box_prompter.h"
#include "widgets/view_zoom.h"
#include "common/random.h"
#include "common/services.h"
#include "sound/sound_qt.h"
#include "common/state.h"
#include "history/history_store.h"
#include "records/high_scores.h"
#include "records/record_messages.h"
#include "shell/command_line.h"
#include "shell/folders.h"
#include "shell/history_export.h"
#include "shell/frm_title.h"
#include "shell/qt_translations.h"
#include "shell/single_instance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include <cstdio>

namespace {

// Where the game found its files, for whoever needs to know (QT_LOGGING_RULES="pako.start.info=true").
Q_LOGGING_CATEGORY(lcStart, "pako.start", QtWarningMsg)

class SteadyClock final : public pako::MonotonicClock {
public:
    SteadyClock() { m_timer.start(); }
    int64_t nowMs() override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

void print(FILE* stream, const QString& text) { std::fputs(text.toLocal8Bit().constData(), stream); }

}  // namespace

int main(int argc, char** argv)
{
    // The command line first, before Qt looks for a display: --help, --version and a mistyped
    // option work on a text console too, and no window ever opens for them.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const pako::CommandLine commandLine = pako::parseCommandLine(arguments);
    switch (commandLine.action) {
    case pako::CommandLine::Action::Help:
    case pako::CommandLine::Action::Version: print(stdout, commandLine.text); return 0;
    case pako::CommandLine::Action::Error: print(stderr, commandLine.text); return 2;
    case pako::CommandLine::Action::ExportHistory: {
        // No window: Qt's core is enough to find the children's folder and the SQLite driver.
        QCoreApplication core(argc, argv);
        pako::setProgramNames();
        const pako::ChildrenFolder children = pako::prepareChildrenFolder(commandLine.folder, QDir::currentPath());
        const pako::ExportOutcome done =
            pako::exportChildHistory(children.path, commandLine.exportName, commandLine.exportFile);
        print(done.ok ? stdout : stderr,
              (done.ok ? QString() : QFileInfo(arguments.first()).fileName() + QStringLiteral(": ")) + done.message
                  + u'\n');
        return done.ok ? 0 : 1;
    }
    case pako::CommandLine::Action::Run: break;
    }

    QApplication app(argc, argv);
    pako::setProgramNames();
    QApplication::setWindowIcon(pako::programIcon());
    pako::setApplicationZoomFont(1);
    // Yes / No and Qt's other texts in Japanese; without the catalogue they stay English.
    const std::unique_ptr<QTranslator> qtTexts = pako::loadQtTranslations();

    pako::MessageBoxPrompter prompter;

    // The children's folder first: its lock lives in it. One that takes no files (the title
    // window says so) needs no lock, for nothing is written there.
    const pako::ChildrenFolder children = pako::prepareChildrenFolder(commandLine.folder, QDir::currentPath());
    const QString data = pako::programDataFolder(QApplication::applicationDirPath());
    qCInfo(lcStart).noquote() << "children's folder:" << children.path
                              << (children.problem.isEmpty() ? QStringLiteral("(ok)") : children.problem.simplified());
    qCInfo(lcStart).noquote() << "program data:" << data;
    const pako::HighStorePlace storePlace = pako::highStorePlace();
    const bool storeOnDisk = storePlace.problem == pako::HighStorePlace::Problem::None;

    // A second copy says so and stops before touching any player's file. The children's
    // folder and the settings store each have their lock.
    pako::SingleInstance instance(
        {children.problem.isEmpty() ? pako::SingleInstance::folderLockPath(children.path) : QString(),
         storeOnDisk ? pako::SingleInstance::storeLockPath(storePlace.file) : QString()});
    switch (instance.acquire()) {
    case pako::SingleInstance::Result::AnotherCopyRuns:
        prompter.exclamation(nullptr, pako::kDoubleStartTitle, pako::kDoubleStartText);
        return 0;
    case pako::SingleInstance::Result::Unguarded:
        prompter.exclamation(nullptr, pako::kNoLockTitle, pako::kNoLockText);
        break;
    case pako::SingleInstance::Result::Alone: break;
    }

    // Without a usable store (no home folder, or a file there far beyond any real store,
    // which is left as it is) the tables live in a temporary folder for this run.
    std::unique_ptr<QTemporaryDir> runOnly;
    if (!storeOnDisk)
        runOnly = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/Pako_Rin-XXXXXX"));
    const QString storeFile = storeOnDisk ? storePlace.file : runOnly->filePath(QStringLiteral("Pako_Rin.conf"));
    QSettings highStore(storeFile, QSettings::NativeFormat);
    qCInfo(lcStart).noquote() << "high-score store:" << storeFile << (storeOnDisk ? "" : "(for this run only)");
    if (!storeOnDisk)
        prompter.exclamation(nullptr, pako::kDataErrorTitle, pako::kHighStoreForThisRunText);

    pako::SeededRandom rnd(pako::SeededRandom::seedFromClock());
    SteadyClock clock;
    pako::QtSoundSink sound(pako::soundFolder(data), [] { QApplication::beep(); });
    // What the start found, for whoever turned the log on (pako.start.info); the look at the
    // files costs the start nothing otherwise.
    if (lcStart().isInfoEnabled()) {
        int soundsFound = 0;
        for (int i = 0; i < pako::kSoundCount; ++i)
            soundsFound += QFileInfo(sound.filePath(static_cast<pako::Sound>(i))).isFile() ? 1 : 0;
        qCInfo(lcStart).noquote() << "sound files found:" << soundsFound << "of" << pako::kSoundCount << "in"
                                  << pako::soundFolder(data);
    }
    // The windows' zoom: the largest whole step at which the race window fits the screen the
    // game opens on, unless the family picked another (kept in the settings store). The
    // application's font follows it, so that message boxes and standard dialogs grow too.
    pako::ViewZoom zoom(highStore);
    pako::setApplicationZoomFont(zoom.zoom());
    QObject::connect(&zoom, &pako::ViewZoom::changed, [](int z) { pako::setApplicationZoomFont(z); });

    pako::AppState state;
    pako::AppServices services{state, rnd, clock, sound, prompter, highStore, &zoom};
    // The history of races lives beside the players' files, and keeps each child's learning
    // aids; without a usable folder there is none, and the aids stay off.
    pako::HistoryStore history(children.problem.isEmpty() ? children.path : QString());
    if (children.problem.isEmpty()) {
        services.history = &history;
        services.aids = &history;
    }

    pako::frmTitle title(services);
    title.setHelpFolder(pako::helpFolder(data));
    if (lcStart().isInfoEnabled()) {
        qCInfo(lcStart).noquote() << "help document:" << title.helpDocument()
                                  << (QFileInfo(title.helpDocument()).isFile() ? "(found)" : "(missing)");
    }
    title.startUp(children.path, children.problem);
    title.show();
    qCInfo(lcStart) << "title window shown";
    return app.exec();
}
