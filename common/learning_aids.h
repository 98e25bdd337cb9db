// The learning aids a parent can switch on per child. All off is the plain game: with every aid
// off the race, its records and its files are exactly those of a game without aids.
#pragma once

#include <QString>
#include <QStringList>

namespace pako {

struct LearningAids {
    bool showAnswer = false;     // after a miss the board shows the sum with its answer
    bool waitingHorses = false;  // the computer horses wait while the child's horse stands
    bool firstHint = false;      // a blinking prompt until the child first presses ←

    bool any() const { return showAnswer || waitingHorses || firstHint; }
    // The aids that are on, by the names the simulator, the history and its export use.
    QStringList names() const
    {
        QStringList n;
        if (showAnswer)
            n << QStringLiteral("show-answer");
        if (waitingHorses)
            n << QStringLiteral("wait");
        if (firstHint)
            n << QStringLiteral("hint");
        return n;
    }
    friend bool operator==(const LearningAids&, const LearningAids&) = default;
};

// Where each child's aids are kept (the history database). A store that cannot be read gives
// all off; saving reports whether the choice was kept.
class AidsStore {
public:
    virtual ~AidsStore() = default;
    virtual LearningAids loadAids(const QString& player) = 0;
    virtual bool saveAids(const QString& player, const LearningAids& aids) = 0;
};

}  // namespace pako
