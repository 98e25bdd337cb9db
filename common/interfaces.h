// The three things a race needs from outside the program's logic. main.cpp wires the real
// ones; tests and the race simulator hand in scripted or recording ones.
#pragma once

#include <QString>

#include <cstdint>

namespace pako {

// Uniform random numbers in [0, 1): the game's Rnd. One source, seeded once at start-up.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double Rnd() = 0;
};

// A monotonic millisecond clock (never jumps, never wraps in practice).
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual int64_t nowMs() = 0;
};

// The game's sounds, each one wave file in the folder of the program's sounds.
enum class Sound { Start1, Start2, Jump, Crash, Run, Kansei };
inline constexpr int kSoundCount = 6;

// The wave file of a sound, without its folder.
inline QString soundFileName(Sound sound)
{
    switch (sound) {
    case Sound::Start1: return QStringLiteral("Start1.wav");
    case Sound::Start2: return QStringLiteral("Start2.wav");
    case Sound::Jump: return QStringLiteral("Jump.wav");
    case Sound::Crash: return QStringLiteral("Crash.wav");
    case Sound::Run: return QStringLiteral("run.wav");
    case Sound::Kansei: return QStringLiteral("Kansei.wav");
    }
    return {};
}

// Plays the game's sounds.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    // Once, asynchronously, replacing whatever plays. A missing file gives the system beep.
    virtual void playOnce(Sound sound) = 0;
    // Looping, asynchronously; dropped while another sound plays; a missing file is silent.
    virtual void playLoopNoInterrupt(Sound sound) = 0;
    // Stops any playing sound.
    virtual void stop() = 0;
};

}  // namespace pako
