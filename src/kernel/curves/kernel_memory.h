// Kernel memory: allocation wrappers and the recycling pools of curve objects and of line, arc
// and edge records.
//
// Every kernel allocation goes through MemAlloc / MemFree. A pool exists only while at least one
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
// compiler can inline; `destroyFn` the same for PoolGive.
inline void* PoolTakeQuick(CKPool* pool, size_t objectSize) {
#if !(defined(VELMORA_DEBUG_CHECKS) && VELMORA_DEBUG_CHECKS)
    if (!pool->slots && pool->capacity <= 0) {
        void* object = MemAlloc(objectSize);
        if (object) ++pool->liveCount;
        return object;
    }
#endif
    return PoolTake(pool, objectSize);
}

template <typename Destroy>
inline void PoolGiveQuick(void* object, CKPool* pool, Destroy destroy, CKDestroyFn destroyFn) {
#if !(defined(VELMORA_DEBUG_CHECKS) && VELMORA_DEBUG_CHECKS)
    if (!pool->slots) {
        if (!object || VELMORA_NEVER(pool->liveCount <= 0)) return;
        destroy(object);
        --pool->liveCount;
        MemFree(object);
        return;
    }
#endif
    (void)destroy;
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
