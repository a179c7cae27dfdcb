// The peak of heap bytes in use while one operation runs, for a benchmark's memory counter: the
// program's malloc family is replaced by glibc's own entries with a running count, so that the
// kernel's MemAlloc and GEOS's operator new are counted alike. Include in one benchmark file only.
#pragma once

#include "kernel/curves/kernel_memory.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace velmora::bench {

inline std::atomic<long long> g_heapInUse{0};
inline std::atomic<long long> g_heapPeak{0};
inline std::atomic<bool> g_heapCounting{false};

// Counted only while PeakBytesOf runs: the count costs as much as a small allocation itself.
inline void HeapCount(void* block, long long sign) {
    if (!block || !g_heapCounting.load(std::memory_order_relaxed)) return;
    const long long now = g_heapInUse.fetch_add(sign * static_cast<long long>(malloc_usable_size(block))) +
                          sign * static_cast<long long>(malloc_usable_size(block));
    long long peak = g_heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
}

// Runs the operation once and gives the most bytes it held above what was in use before. The
// kernel's spare blocks are given back first, so that the blocks the operation takes from them
// count as its own.
template <class Op>
long long PeakBytesOf(Op&& op) {
    velmora::kernel::MemReleaseSpares();
    const long long base = g_heapInUse.load();
    g_heapPeak.store(base);
    g_heapCounting.store(true);
    op();
    g_heapCounting.store(false);
    return g_heapPeak.load() - base;
}

}  // namespace velmora::bench

extern "C" {
void* malloc(size_t size) {
    void* p = __libc_malloc(size);
    velmora::bench::HeapCount(p, 1);
    return p;
}
void* calloc(size_t count, size_t size) {
    void* p = __libc_calloc(count, size);
    velmora::bench::HeapCount(p, 1);
    return p;
}
void* realloc(void* block, size_t size) {
    velmora::bench::HeapCount(block, -1);
    void* p = __libc_realloc(block, size);
    velmora::bench::HeapCount(p ? p : (size ? block : nullptr), 1);
    return p;
}
void* memalign(size_t alignment, size_t size) {
    void* p = __libc_memalign(alignment, size);
    velmora::bench::HeapCount(p, 1);
    return p;
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
    *out = memalign(alignment, size);
    return *out ? 0 : 12;
}
void free(void* block) {
    velmora::bench::HeapCount(block, -1);
    __libc_free(block);
}
}
