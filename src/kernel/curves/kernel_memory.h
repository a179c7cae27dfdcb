// Kernel memory: allocation wrappers and the recycling pools of curve objects and of line, arc
// and edge records.
//
// Every kernel allocation goes through MemAlloc / MemFree, or for the small records
// MemAllocSmall / MemFreeSmall, which keep spare blocks. A pool exists only while at least one
// object of its kind is alive: the give that brings the live count to 0 frees every recycled
// object and the slot array. With capacity 0 (the initial state) every take allocates and every
// give frees. Objects come out of a pool uninitialised; the kind's constructor fills them.
// In debug builds a pool tracks its live objects and refuses (VELMORA_NEVER) an object given
// back twice or never taken from it. Every thread has pools of its own, unguarded: an object
// goes back to a pool on the thread that took it (SetCapacity sets the calling thread's).
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"
#include "platform/check.h"

#include <cstddef>
#include <cstdlib>

namespace velmora::kernel {

using CKDestroyFn = void (*)(void* object);

// Inline: the records' constructors and destructors call them once per record, and a list of
// edges makes and frees four records an edge.
// kMemMinBlock (tolerances.h, which kernel_memory.cpp checks this against), here by itself: the
// lists' and records' own headers include this one, and their users need not see the tolerances.
namespace memory_detail {
inline constexpr size_t kMinBlock = 32;
}  // namespace memory_detail

inline void* MemAlloc(size_t size) { return std::malloc(size == 0 ? memory_detail::kMinBlock : size); }  // 0 gets 32; null on failure

// Spare blocks of the small records (nodes, edges, curves, links...), which every operation makes
// and frees by the thousand: glibc's own per-thread cache holds 7 blocks a size, past which each
// free and each allocation take its slower paths. Each thread keeps up to kSpareLimit freed
// blocks of each size class (glibc's chunk sizes 32 .. 128, requests up to 120 bytes) and hands
// them out again, the last freed first. A spare is an ordinary malloc block of its class's size,
// so a block from MemAllocSmall may go back through MemFree; MemFreeSmall takes the blocks of
// MemAllocSmall of `size` bytes or more. The spares of a thread are freed when it ends. Debug
// builds, whose pools track every object, and sanitizer builds, which should see every free,
// keep none.
namespace memory_detail {
inline constexpr size_t kSpareLargest = 120;
inline constexpr int kSpareClasses = 7;
inline constexpr int32_t kSpareLimit = 1024;
struct SpareList {
    void* head;
    int32_t count;
};
inline thread_local SpareList spares[kSpareClasses] = {};
inline thread_local bool sparesKept = false;
// The class whose blocks hold `size` bytes: glibc's chunk of 16 * (class + 2) bytes.
constexpr int SpareClass(size_t size) { return size <= 24 ? 0 : static_cast<int>((size + 8 + 15) / 16) - 2; }
constexpr size_t SpareClassSize(int c) { return 24 + 16 * static_cast<size_t>(c); }
void SparesKeep();  // frees the thread's spares when it ends
#if (defined(VELMORA_DEBUG_CHECKS) && VELMORA_DEBUG_CHECKS) || defined(__SANITIZE_ADDRESS__) || \
    defined(__SANITIZE_THREAD__)
inline constexpr bool kSpares = false;
#else
inline constexpr bool kSpares = true;
#endif
}  // namespace memory_detail

// Frees the calling thread's spares now: a measure of the heap an operation takes then counts
// every block it holds, its own spares with them.
void MemReleaseSpares();

inline void* MemAllocSmall(size_t size) {
    using namespace memory_detail;
    if (!kSpares || size > kSpareLargest) return MemAlloc(size);
    const int c = SpareClass(size);
    SpareList& list = spares[c];
    if (void* block = list.head) {
        void* next = *static_cast<void**>(block);
        list.head = next;
        --list.count;
        // The next take reads the next spare's link and its caller writes the block: both wait
        // on memory a bulk free touched long before, fetched from here on.
        __builtin_prefetch(next, 1);
        return block;
    }
    return std::malloc(SpareClassSize(c));
}

inline void MemFreeSmall(void* block, size_t size) {
    using namespace memory_detail;
    if (!kSpares || size > kSpareLargest || !block) {
        std::free(block);
        return;
    }
    SpareList& list = spares[SpareClass(size)];
    if (list.count >= kSpareLimit) {
        std::free(block);
        return;
    }
    if (!sparesKept) SparesKeep();
    *static_cast<void**>(block) = list.head;
    list.head = block;
    ++list.count;
}
void* MemRealloc(void* block, size_t size);
inline void MemFree(void* block) { std::free(block); }  // null ignored
void MemDiscard(void* block);

CKPoint* PointNew(double x, double y);
void PointFree(CKPoint* point);
CKIntersection* IntersectionAlloc();  // uninitialised

void** PoolSlotsNew(int32_t capacity);  // capacity nulls; null for capacity <= 0
void* PoolTake(CKPool* pool, size_t objectSize);
void PoolGive(void* object, CKPool* pool, CKDestroyFn destroy);
void PoolDestroy(CKPool* pool, CKDestroyFn destroy);

// The take and give of the kinds' own constructors and destructors: where the pool has no slot
// array (capacity 0, the usual state) a take is an allocation and a give a free, done here
// without the call and the slot scans; otherwise, and in debug builds, which track every live
// object, PoolTake and PoolGive. `destroy` is the give's destroy function as a callable the
// compiler can inline; `destroyFn` the same for PoolGive; `objectSize` the size the kind's
// takes ask.
inline void* PoolTakeQuick(CKPool* pool, size_t objectSize) {
#if !(defined(VELMORA_DEBUG_CHECKS) && VELMORA_DEBUG_CHECKS)
    if (!pool->slots && pool->capacity <= 0) {
        void* object = MemAllocSmall(objectSize);
        if (object) ++pool->liveCount;
        return object;
    }
#endif
    return PoolTake(pool, objectSize);
}

template <typename Destroy>
inline void PoolGiveQuick(void* object, CKPool* pool, Destroy destroy, CKDestroyFn destroyFn, size_t objectSize) {
#if !(defined(VELMORA_DEBUG_CHECKS) && VELMORA_DEBUG_CHECKS)
    if (!pool->slots) {
        if (!object || VELMORA_NEVER(pool->liveCount <= 0)) return;
        destroy(object);
        --pool->liveCount;
        MemFreeSmall(object, objectSize);
        return;
    }
#endif
    (void)destroy;
    (void)objectSize;
    PoolGive(object, pool, destroyFn);
}

// The pools of the pooled kinds (edges belong to the region half of the kernel). Each thread its
// own: the counts and slots are touched at every take and give, which an operation running on
// several threads at once would otherwise share unguarded.
namespace pools_detail {
inline thread_local CKPool curvePool{nullptr, 0, 0, 0};
inline thread_local CKPool arcPool{nullptr, 0, 0, 0};
inline thread_local CKPool linePool{nullptr, 0, 0, 0};
inline thread_local CKPool edgePool{nullptr, 0, 0, 0};
}  // namespace pools_detail

inline CKPool* CurvePool() { return &pools_detail::curvePool; }
inline CKPool* ArcPool() { return &pools_detail::arcPool; }
inline CKPool* LinePool() { return &pools_detail::linePool; }
inline CKPool* EdgePool() { return &pools_detail::edgePool; }
void CurvePoolSetCapacity(int32_t capacity);
void ArcPoolSetCapacity(int32_t capacity);
void LinePoolSetCapacity(int32_t capacity);
void EdgePoolSetCapacity(int32_t capacity);

}  // namespace velmora::kernel
