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

// Plays the game's wave files. Paths are full paths (AppPath & file name).
class SoundSink {
public:
    virtual ~SoundSink() = default;
    // Once, asynchronously, replacing whatever plays. A missing file gives the system beep.
    virtual void playOnce(const QString& path) = 0;
    // Looping, asynchronously; dropped while another sound plays; a missing file is silent.
    virtual void playLoopNoInterrupt(const QString& path) = 0;
    // Stops any playing sound.
    virtual void stop() = 0;
};

}  // namespace pako
