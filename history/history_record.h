// One race of the history of races as the history store keeps it: the race's own columns and
// what the child did with each of its sums. Plain data, read and written whole.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

namespace pako {

struct HistoryAnswer {
    int order = 0;  // 1.. in the race, as the obstacles stand
    QString text;   // the sum as shown, "7+2"
    int num1 = 0;
    int num2 = 0;
    QString op;    // "+", "-", "×" or "÷"
    QString kind;  // "1".."12", or "review" for a sum from the review list
    int rightAnswer = 0;
    QString typed;        // the whole answers typed, in order, separated by spaces
    bool right = false;   // cleared without a crash
    double seconds = -1;  // from the sum first shown to the last answer typed; < 0: none typed
    bool crashed = false;
    friend bool operator==(const HistoryAnswer&, const HistoryAnswer&) = default;
};

struct HistoryRace {
    int64_t id = 0;  // the store's number; 0 before it is stored
    QString player;
    QDateTime startedAt;  // local time of the start signal, to the second
    QString mode;         // "B", "WB", "HB", "G" or "HG"
    int courseMetres = 0;
    int timeCs = 0;  // the player's time in hundredths (so far, in an abandoned race)
    int place = 0;   // 1..4 in a race against the computer horses; 0 otherwise
    int right = 0;
    int wrong = 0;
    bool finished = true;  // false: the window was closed in the middle of the race
    QString aids;          // the learning aids that were on, by name, separated by spaces
    std::vector<HistoryAnswer> answers;
    friend bool operator==(const HistoryRace&, const HistoryRace&) = default;
};

}  // namespace pako
