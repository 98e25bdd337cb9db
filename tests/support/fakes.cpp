#include "tests/support/fakes.h"

#include <QFileInfo>

namespace pako::test {

double ScriptedRandom::Rnd()
{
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

void RecordingSound::playOnce(const QString& path)
{
    log << QStringLiteral("once:") + QFileInfo(path).fileName();
}

void RecordingSound::playLoopNoInterrupt(const QString& path)
{
    log << QStringLiteral("loop:") + QFileInfo(path).fileName();
}

}  // namespace pako::test
