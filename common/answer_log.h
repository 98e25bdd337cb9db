// What the child did with each sum of a race, for the history of races: when the sum first
// showed, the answers typed, when the last one was typed and whether the horse crashed. The
// race engine fills it with plain numbers while the race runs; its room is made when the race
// is set up, so that the race tick never allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pako {

struct AnswerLogEntry {
    // Every whole answer typed is kept up to this many; a child who types more is counted on.
    static constexpr int kMaxTyped = 6;

    int16_t kind = 0;         // 1..12 as drawn; 0 for a sum from the review list
    int32_t shownMs = -1;     // race time when the sum first showed, in ms; -1 never shown
    int32_t answeredMs = -1;  // race time when the last whole answer was typed; -1 none
    int16_t typedCount = 0;   // whole answers typed (may exceed kMaxTyped)
    std::array<int32_t, kMaxTyped> typed{};
    bool crashed = false;  // the player's horse ran into its obstacle

    friend bool operator==(const AnswerLogEntry&, const AnswerLogEntry&) = default;
};

// Entries [1..QuesCnt] by obstacle, as the questions of the race; element 0 is never used.
struct AnswerLog {
    std::vector<AnswerLogEntry> entries{AnswerLogEntry{}};

    // A fresh log for a race of `count` sums (at set-up: this is where it allocates).
    void reset(int32_t count) { entries.assign(static_cast<std::size_t>(count < 0 ? 0 : count) + 1, AnswerLogEntry{}); }
    AnswerLogEntry* at(int index)
    {
        return index >= 1 && static_cast<std::size_t>(index) < entries.size()
            ? &entries[static_cast<std::size_t>(index)]
            : nullptr;
    }
    const AnswerLogEntry* at(int index) const { return const_cast<AnswerLog*>(this)->at(index); }
};

}  // namespace pako
