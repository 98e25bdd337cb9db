#include "common/random.h"

#include <chrono>

namespace pako {

// Every call draws, also for N = 0, so that a routine always takes the same number of draws
// and a seed repeats a race whatever the numbers drawn.
int Rand(RandomSource& rnd, int n)
{
    const double x = rnd.Rnd();
    if (n <= 0)
        return 0;
    int r = static_cast<int>(x * n);
    return r >= n ? n - 1 : (r < 0 ? 0 : r);
}

int Pick(RandomSource& rnd, int n)
{
    const int r0 = Rand(rnd, n);
    if (n <= 0)
        return 0;
    int r = r0 + 1;
    return r > n ? n : r;
}

SeededRandom::SeededRandom(uint64_t seed) : m_engine(seed) {}

uint64_t SeededRandom::seedFromClock()
{
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())
        ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

double SeededRandom::Rnd() { return std::generate_canonical<double, 53>(m_engine); }

}  // namespace pako
