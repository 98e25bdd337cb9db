/*
 * Scripted randomness returns queued values first, then the fallback if one was set, then draws
 * from the seeded engine; the sound fake logs each request with its file name.
 */
#include "tests/support/fakes.h"

namespace pako::test {

double ScriptedRandom::Rnd()
{
    // Counted for every call, whichever of the three sources supplies the value.
    ++m_draws;
    if (!m_values.empty()) {
        const double v = m_values.front();
        m_values.pop_front();
        return v;
    }
    if (m_hasFallback)
        return m_fallback;
    return std::generate_canonical<double, 53>(m_engine);
}

void RecordingSound::playOnce(Sound sound) { log << QStringLiteral("once:") + soundFileName(sound); }

void RecordingSound::playLoopNoInterrupt(Sound sound) { log << QStringLiteral("loop:") + soundFileName(sound); }

}  // namespace pako::test
