#pragma once

#include "common/interfaces.h"

#include <cstdint>
#include <random>

namespace pako {

// Rand(N): integer part of Rnd x N, 0..N-1 (0 for N <= 0). Cut to N-1 should a source ever return 1.
// Both always draw one number, also for N = 0.
int Rand(RandomSource& rnd, int n);
// Pick(N): Rand(N) + 1 cut to N: 1..N, and 0 for N = 0.
int Pick(RandomSource& rnd, int n);

// The game's generator: a Mersenne twister seeded once from the clock (or a given seed).
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(uint64_t seed);
    static uint64_t seedFromClock();
    double Rnd() override;

private:
    std::mt19937_64 m_engine;
};

}  // namespace pako
