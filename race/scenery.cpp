/*
 * Re-places a cloud or tree group that has scrolled off to the right. It picks a random frame and
 * takes that frame's size, then sets X to minus its width less a random share of five widths.
 * keepClear then pushes it further left past any item it touches.
 */
#include "race/scenery.h"

#include "common/random.h"

#include <cmath>

namespace pako {

namespace {

// Moves item i left of every other item it overlaps or touches, each tested once in order.
template <size_t N>
void keepClear(std::array<CharaRec, N>& items, int i, RandomSource& rnd)
{
    CharaRec& me = items[static_cast<size_t>(i)];
    // Slot 0 holds no item, so the loop starts at 1. Each item is tested once, so a later move can
    // land on an item already passed.
    for (size_t j = 1; j < N; ++j) {
        if (static_cast<int>(j) == i)
            continue;
        const CharaRec& other = items[j];
        // Edges that meet exactly count as touching.
        if (me.X <= other.X + other.W && me.X + me.W >= other.X)
            me.X = roundPx(other.X - me.W - rnd.Rnd() * me.W * 3);
    }
}

}  // namespace

void Reset_Cloud(RaceState& r, RandomSource& rnd, int i)
{
    CharaRec& c = r.Cloud[static_cast<size_t>(i)];
    c.Frame = static_cast<int16_t>(Pick(rnd, 1));
    c.W = r.Cell_Cloud.W;
    c.H = r.Cell_Cloud.H;
    c.X = roundPx(-c.W - rnd.Rnd() * c.W * 5);
    keepClear(r.Cloud, i, rnd);
}

void Reset_Tree(RaceState& r, RandomSource& rnd, int i)
{
    CharaRec& t = r.Tree[static_cast<size_t>(i)];
    t.Frame = static_cast<int16_t>(Pick(rnd, 2));
    // Group 1 stands at Y 163 and group 2 at 160.
    t.Y = t.Frame == 1 ? 163 : 160;
    const Cell& cell = r.Cell_Tree[static_cast<size_t>(t.Frame)];
    t.W = cell.W;
    t.H = cell.H;
    t.X = roundPx(-t.W - rnd.Rnd() * t.W * 5);
    keepClear(r.Tree, i, rnd);
}

}  // namespace pako
