// The five play modes and their two-character codes (" B", "WB", "HB", " G", "HG"), which the
// simulator's options and the tests' tables still speak; the program itself uses the enum.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace pako {

enum class PlayMode {
    Study,      // " B": sums on the obstacles
    Review,     // "WB": the sums missed before
    StudyHigh,  // "HB": the study high-score challenge
    Game,       // " G": jump with the space key
    GameHigh,   // "HG": the game high-score challenge
};

// Sums on the obstacles (study, review, study high score).
constexpr bool isStudyMode(PlayMode m)
{
    return m == PlayMode::Study || m == PlayMode::Review || m == PlayMode::StudyHigh;
}
// The space key jumps (game, game high score).
constexpr bool isGameMode(PlayMode m) { return m == PlayMode::Game || m == PlayMode::GameHigh; }
// The two modes with personal records and computer horses of the player's choosing.
constexpr bool isPlainMode(PlayMode m) { return m == PlayMode::Study || m == PlayMode::Game; }
constexpr bool isHighScoreMode(PlayMode m) { return m == PlayMode::StudyHigh || m == PlayMode::GameHigh; }

QString playModeCode(PlayMode m);
// The mode of a code exactly as written above; nothing for any other text.
std::optional<PlayMode> playModeFromCode(QStringView code);

}  // namespace pako
