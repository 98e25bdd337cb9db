// Wires the game together: the state, the one random source (seeded once from the clock), the
// monotonic clock, the sound layer, the message boxes and the per-user settings store.
#include "assets/assets.h"
#include "common/look.h"
#include "widgets/message_box_prompter.h"
#include "common/random.h"
#include "common/services.h"
#include "sound/sound_qt.h"
#include "common/state.h"
#include "shell/frm_title.h"
#include "shell/qt_translations.h"
#include "shell/single_instance.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>

namespace {

class SteadyClock final : public pako::MonotonicClock {
public:
    SteadyClock() { m_timer.start(); }
    int64_t nowMs() override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pako_Rin"));
    QApplication::setOrganizationName(QStringLiteral("Pako_Rin"));
    QApplication::setWindowIcon(pako::programIcon());
    QApplication::setFont(pako::gothicFont(9));
    // Yes / No and Qt's other texts in Japanese; without the catalogue they stay English.
    const std::unique_ptr<QTranslator> qtTexts = pako::loadQtTranslations();

    pako::MessageBoxPrompter prompter;

    // A second copy says so and stops before touching any file.
    pako::SingleInstance instance;
    if (!instance.acquire()) {
        prompter.exclamation(nullptr, pako::kDoubleStartTitle, pako::kDoubleStartText);
        return 0;
    }

    pako::SeededRandom rnd(pako::SeededRandom::seedFromClock());
    SteadyClock clock;
    pako::QtSoundSink sound(QDir::currentPath(), [] { QApplication::beep(); });
    QSettings highStore(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Pako_Rin"),
                        QStringLiteral("Pako_Rin"));
    pako::AppState state;
    pako::AppServices services{state, rnd, clock, sound, prompter, highStore};

    pako::frmTitle title(services);
    title.startUp(QDir::currentPath());
    title.show();
    return app.exec();
}
