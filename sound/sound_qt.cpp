#include "sound/sound_qt.h"

#include <QAudioDevice>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <utility>

namespace pako {

namespace {

// A wave file on the real output. QSoundEffect decodes in the background, so the first
// request for a file may come before it is known to be broken; a one-shot asked for then
// still gets its beep when the decoder gives up.
class EffectClip final : public SoundClip {
public:
    EffectClip(const QString& path, const QAudioDevice& device, std::function<void()> onOnceFailed)
        : m_effect(device), m_onOnceFailed(std::move(onOnceFailed))
    {
        QObject::connect(&m_effect, &QSoundEffect::statusChanged, &m_effect, [this] {
            if (m_effect.status() == QSoundEffect::Error && m_oncePending) {
                m_oncePending = false;
                m_onOnceFailed();
            }
        });
        m_effect.setSource(QUrl::fromLocalFile(path));
    }

    bool play(bool loop) override
    {
        if (m_effect.status() == QSoundEffect::Error)
            return false;
        m_effect.stop();
        m_effect.setLoopCount(loop ? QSoundEffect::Infinite : 1);
        m_oncePending = !loop && m_effect.status() == QSoundEffect::Loading;
        m_effect.play();
        return true;
    }

    void stop() override
    {
        m_oncePending = false;
        m_effect.stop();
    }

    bool isPlaying() const override { return m_effect.isPlaying(); }

private:
    QSoundEffect m_effect;
    std::function<void()> m_onOnceFailed;
    bool m_oncePending = false;
};

// Without an output device nothing is ever heard, so nothing is ever "playing" either.
class SilentClip final : public SoundClip {
public:
    bool play(bool) override { return true; }
    void stop() override {}
    bool isPlaying() const override { return false; }
};

}  // namespace

namespace {

std::array<QString, kSoundCount> soundPaths(const QString& folder)
{
    std::array<QString, kSoundCount> paths;
    const QDir dir(folder);
    for (size_t i = 0; i < paths.size(); ++i)
        paths[i] = dir.filePath(soundFileName(static_cast<Sound>(i)));
    return paths;
}

}  // namespace

QtSoundSink::QtSoundSink(const QString& folder, Beeper beeper)
    : m_beeper(std::move(beeper)), m_paths(soundPaths(folder))
{
    // Asking once is enough: a device plugged in later is picked up at the next start.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    m_hasOutput = !device.isNull();
    if (m_hasOutput) {
        m_loader = [this, device](const QString& path) -> std::unique_ptr<SoundClip> {
            return std::make_unique<EffectClip>(path, device, [this] { m_beeper(); });
        };
    } else {
        m_loader = [](const QString&) -> std::unique_ptr<SoundClip> { return std::make_unique<SilentClip>(); };
    }
}

QtSoundSink::QtSoundSink(const QString& folder, Beeper beeper, ClipLoader loader)
    : m_beeper(std::move(beeper)), m_loader(std::move(loader)), m_hasOutput(true), m_paths(soundPaths(folder))
{}

QtSoundSink::~QtSoundSink() = default;

void QtSoundSink::playOnce(Sound sound)
{
    stop();
    SoundClip* clip = clipFor(sound);
    if (!clip || !clip->play(false))
        m_beeper();
}

void QtSoundSink::playLoopNoInterrupt(Sound sound)
{
    // The race asks for the gallop every tick; it must wait for a jump or a start signal
    // to end, and must not restart itself.
    if (anyPlaying())
        return;
    if (SoundClip* clip = clipFor(sound))
        clip->play(true);
}

void QtSoundSink::stop()
{
    for (auto& clip : m_clips) {
        if (clip)
            clip->stop();
    }
}

SoundClip* QtSoundSink::clipFor(Sound sound)
{
    std::unique_ptr<SoundClip>& clip = m_clips[index(sound)];
    if (clip)
        return clip.get();
    // A missing file is looked for again next time: it may be copied in while the game runs.
    const QString& path = filePath(sound);
    if (!QFileInfo(path).isFile())
        return nullptr;
    clip = m_loader(path);
    return clip.get();
}

bool QtSoundSink::anyPlaying() const
{
    for (const auto& clip : m_clips) {
        if (clip && clip->isPlaying())
            return true;
    }
    return false;
}

}  // namespace pako
