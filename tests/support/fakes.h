// Test doubles of the outside world: scripted randomness, a hand-driven clock, a sound sink
// that records every request, and a prompter that answers message boxes.
#pragma once

#include "common/interfaces.h"
#include "common/learning_aids.h"
#include "common/prompter.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <ostream>
#include <random>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace pako::test {

// Returns the given values in order, then `fallback` (or seeded values when none is given).
class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<double> values) : m_values(values) {}
    void push(double v) { m_values.push_back(v); }
    void setFallback(double v)
    {
        m_fallback = v;
        m_hasFallback = true;
    }
    size_t remaining() const { return m_values.size(); }
    int draws() const { return m_draws; }
    double Rnd() override;

private:
    std::deque<double> m_values;
    double m_fallback = 0.0;
    bool m_hasFallback = false;
    std::mt19937_64 m_engine{12345};
    int m_draws = 0;
};

class FakeClock final : public MonotonicClock {
public:
    int64_t now = 1000;
    void advance(int64_t ms) { now += ms; }
    int64_t nowMs() override { return now; }
};

// Records requests as "once:<file>", "loop:<file>" and "stop" (the sound's file name).
class RecordingSound final : public SoundSink {
public:
    QStringList log;
    void playOnce(Sound sound) override;
    void playLoopNoInterrupt(Sound sound) override;
    void stop() override { log << QStringLiteral("stop"); }
};

// Answers message boxes: records "title|text" and answers questions with `answerYes`.
class FakePrompter final : public Prompter {
public:
    QStringList shown;
    bool answerYes = false;
    void exclamation(QWidget*, const QString& title, const QString& text) override { shown << title + u'|' + text; }
    bool askYesNo(QWidget*, const QString& title, const QString& text) override
    {
        shown << title + u'|' + text;
        return answerYes;
    }
};

// Keeps each child's learning aids in memory; can be told to refuse saves.
class FakeAidsStore final : public AidsStore {
public:
    QHash<QString, LearningAids> kept;
    bool refuseSaves = false;
    int saves = 0;
    LearningAids loadAids(const QString& player) override { return kept.value(player); }
    bool saveAids(const QString& player, const LearningAids& aids) override
    {
        ++saves;
        if (refuseSaves)
            return false;
        kept.insert(player, aids);
        return true;
    }
};

}  // namespace pako::test
