// Counts the heap allocations of this process: malloc, calloc and realloc are taken over here
// and passed on to the C library's own allocator, so allocations through operator new and
// through Qt's containers (which call malloc directly) are all seen. Only for the benchmark
// and the allocation test, never for the game.
#pragma once

#include <cstdint>

namespace pako::bench {

// Allocations since the start of the process (this thread and every other), and the bytes
// they asked for.
uint64_t allocationCount();
uint64_t allocatedBytes();

// False where the counting cannot work (a sanitizer owns malloc); counts then stay at 0.
bool allocationCountingWorks();

}  // namespace pako::bench
