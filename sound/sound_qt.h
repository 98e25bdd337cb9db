// The game's sound player over Qt Multimedia: one QSoundEffect per sound, kept once loaded,
// from the wave files in the folder of the program's sounds. A machine without any audio output gets silent clips, so the game runs on quietly
// without warnings or waiting for a device that is not there.
#pragma once

#include "common/interfaces.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace pako {

// One loaded wave file as the sink needs it.
class SoundClip {
public:
    virtual ~SoundClip() = default;
    // Starts from the beginning, once or looping until stopped; false when the file cannot
    // be played (it exists but is no wave file we can decode).
    virtual bool play(bool loop) = 0;
    virtual void stop() = 0;
    // True from play() until the sound has ended or was stopped.
    virtual bool isPlaying() const = 0;
};

class QtSoundSink final : public SoundSink {
public:
    using Beeper = std::function<void()>;
    // Makes the clip of an existing file; never called for a missing one.
    using ClipLoader = std::function<std::unique_ptr<SoundClip>(const QString& path)>;

    // Plays the wave files in `folder` through the default audio output, or silently when
    // the machine has none. `beeper` stands in for a one-shot sound whose file is missing (the
    // window layer hands in QApplication::beep, which this logic-side class must not call).
    QtSoundSink(const QString& folder, Beeper beeper);
    // The same rules over clips of the caller's making.
    QtSoundSink(const QString& folder, Beeper beeper, ClipLoader loader);
    ~QtSoundSink() override;

    void playOnce(Sound sound) override;
    void playLoopNoInterrupt(Sound sound) override;
    void stop() override;

    // The wave file that plays `sound`.
    const QString& filePath(Sound sound) const { return m_paths[index(sound)]; }
    // False when no audio output was found at construction: every clip is then silent.
    bool hasAudioOutput() const { return m_hasOutput; }

private:
    static size_t index(Sound sound) { return static_cast<size_t>(sound); }
    SoundClip* clipFor(Sound sound);
    bool anyPlaying() const;

    Beeper m_beeper;
    ClipLoader m_loader;
    bool m_hasOutput = false;
    // Made once, so that the request the race repeats on every tick builds no string.
    std::array<QString, kSoundCount> m_paths;
    std::array<std::unique_ptr<SoundClip>, kSoundCount> m_clips;
};

}  // namespace pako
