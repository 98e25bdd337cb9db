#include "bench/alloc_count.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PAKO_NO_MALLOC_COUNT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define PAKO_NO_MALLOC_COUNT 1
#endif
#endif
#if !defined(PAKO_NO_MALLOC_COUNT) && !defined(__GLIBC__)
#define PAKO_NO_MALLOC_COUNT 1
#endif

namespace {
std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_bytes{0};

void count(size_t bytes)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(bytes, std::memory_order_relaxed);
}
}  // namespace

namespace pako::bench {

uint64_t allocationCount() { return g_allocations.load(std::memory_order_relaxed); }
uint64_t allocatedBytes() { return g_bytes.load(std::memory_order_relaxed); }

#if defined(PAKO_NO_MALLOC_COUNT)
bool allocationCountingWorks() { return false; }
#else
bool allocationCountingWorks() { return true; }
#endif

}  // namespace pako::bench

#if !defined(PAKO_NO_MALLOC_COUNT)
// glibc's own entry points; every other allocation function of the C library ends in them or
// in the aligned ones, which are rare and left uncounted.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* ptr, size_t size);

void* malloc(size_t size)
{
    count(size);
    return __libc_malloc(size);
}

void* calloc(size_t n, size_t size)
{
    count(n * size);
    return __libc_calloc(n, size);
}

void* realloc(void* ptr, size_t size)
{
    count(size);
    return __libc_realloc(ptr, size);
}
}
#endif
