/*
 * Holds the out-of-line half of the kernel's memory: freeing a thread's spare blocks, small
 * allocation wrappers, and the pools that recycle objects through an array of slots. A take looks
 * for a waiting object before it allocates; a give parks the object in an empty slot or frees it.
 * The live count steers a pool's life: the slot array is made by a take with nothing alive and
 * freed by the give that brings the count back to 0. Spares and pools are per thread, so nothing
 * here locks.
 */
#include "kernel/curves/kernel_memory.h"

#include "kernel/curves/tolerances.h"
#include "platform/check.h"

#include <cstdlib>

#if defined(VELMORA_DEBUG_CHECKS) && VELMORA_DEBUG_CHECKS
#include <unordered_map>
#include <unordered_set>
#endif

namespace velmora::kernel {

static_assert(memory_detail::kMinBlock == kMemMinBlock, "MemAlloc's answer to a request of 0 bytes");

namespace {

#if defined(VELMORA_DEBUG_CHECKS) && VELMORA_DEBUG_CHECKS
// The objects each pool has handed out and not yet taken back (the pools are the thread's).
std::unordered_map<const CKPool*, std::unordered_set<void*>>& LiveObjects() {
    thread_local std::unordered_map<const CKPool*, std::unordered_set<void*>> live;
    return live;
}
#endif

}  // namespace

namespace memory_detail {
namespace {
void FreeSpares() {
    for (SpareList& list : spares) {
        while (void* block = list.head) {
            // The link to the next spare lies in the block's own first word, so it is read before
            // the block is freed.
            list.head = *static_cast<void**>(block);
            std::free(block);
        }
        list.count = 0;
    }
}

// Frees the thread's spares as it ends; a free after that goes back to malloc.
struct SpareKeeper {
    ~SpareKeeper() {
        FreeSpares();
        // A full count with an empty chain turns the cache off: MemFreeSmall sees 1024 >= 1024 and
        // frees at once, and MemAllocSmall finds no head and allocates.
        for (SpareList& list : spares) list.count = kSpareLimit;
    }
};
}  // namespace

void SparesKeep() {
    // Passing this declaration registers the destructor for the thread's end. The flag set below
    // spares later frees the call.
    thread_local SpareKeeper keeper;
    (void)keeper;
    sparesKept = true;
}
}  // namespace memory_detail

void MemReleaseSpares() { memory_detail::FreeSpares(); }

// On failure the result is null and the old block is still allocated, so the caller must keep its
// pointer until the result is checked.
void* MemRealloc(void* block, size_t size) { return std::realloc(block, size); }

void MemDiscard(void* block) { std::free(block); }

CKPoint* PointNew(double x, double y) {
    auto* p = static_cast<CKPoint*>(MemAlloc(sizeof(CKPoint)));
    if (p) *p = CKPoint{x, y};
    return p;
}

void PointFree(CKPoint* point) { MemFree(point); }

CKIntersection* IntersectionAlloc() {
    return static_cast<CKIntersection*>(MemAlloc(sizeof(CKIntersection)));
}

void** PoolSlotsNew(int32_t capacity) {
    if (capacity <= 0) return nullptr;
    auto** slots = static_cast<void**>(MemAlloc(sizeof(void*) * static_cast<size_t>(capacity)));
    if (!slots) return nullptr;
    // Null marks an empty slot, which both the take and the give search for.
    for (int32_t i = 0; i < capacity; ++i) slots[i] = nullptr;
    return slots;
}

void* PoolTake(CKPool* pool, size_t objectSize) {
    // Without memory for the array, slotCount is 0 and the pool works on unpooled, each take
    // allocating.
    if (pool->liveCount == 0 && !pool->slots) {
        pool->slots = PoolSlotsNew(pool->capacity);
        pool->slotCount = pool->slots ? pool->capacity : 0;
    }
    void* object = nullptr;
    if (pool->slots) {
        for (int32_t i = 0; i < pool->slotCount; ++i) {
            if (pool->slots[i]) {
                object = pool->slots[i];
                pool->slots[i] = nullptr;
                break;
            }
        }
    }
    if (!object) object = MemAllocSmall(objectSize);
    if (!object) return nullptr;
    // Counted only once there is an object, so a failed take needs no give.
    ++pool->liveCount;
#if defined(VELMORA_DEBUG_CHECKS) && VELMORA_DEBUG_CHECKS
    LiveObjects()[pool].insert(object);
#endif
    return object;
}

// Frees the waiting objects and the array, not objects still in use. PoolGive has already run
// destroy on a waiting object, so destroy must cope with a second call on it.
void PoolDestroy(CKPool* pool, CKDestroyFn destroy) {
    if (pool->slots) {
        for (int32_t i = 0; i < pool->slotCount; ++i) {
            if (pool->slots[i]) {
                if (destroy) destroy(pool->slots[i]);
                MemFree(pool->slots[i]);
                pool->slots[i] = nullptr;
            }
        }
        MemFree(pool->slots);
    }
    pool->slots = nullptr;
    pool->slotCount = 0;
}

void PoolGive(void* object, CKPool* pool, CKDestroyFn destroy) {
    if (!object) return;
#if defined(VELMORA_DEBUG_CHECKS) && VELMORA_DEBUG_CHECKS
    if (VELMORA_NEVER(LiveObjects()[pool].erase(object) == 0)) return;
#endif
    // An object already waiting in a slot, or a give with nothing alive, is a double free:
    // recycling it would hand one object to two owners.
    if (VELMORA_NEVER(pool->liveCount <= 0)) return;
    if (pool->slots) {
        for (int32_t i = 0; i < pool->slotCount; ++i) {
            if (VELMORA_NEVER(pool->slots[i] == object)) return;
        }
    }
    if (destroy) destroy(object);
    --pool->liveCount;
    // With capacity 2 and five objects alive, five gives in a row park two, free the next two, and
    // the last one frees its object, both parked ones and the array.
    if (pool->liveCount == 0) {
        PoolDestroy(pool, destroy);
        MemFree(object);
        return;
    }
    if (pool->slots) {
        for (int32_t i = 0; i < pool->slotCount; ++i) {
            if (!pool->slots[i]) {
                pool->slots[i] = object;
                return;
            }
        }
    }
    // Reached when there is no slot array or every slot is taken.
    MemFree(object);
}

// A new capacity does not resize an existing slot array; it counts when a take next builds one,
// with nothing alive.
void CurvePoolSetCapacity(int32_t capacity) { CurvePool()->capacity = capacity; }
void ArcPoolSetCapacity(int32_t capacity) { ArcPool()->capacity = capacity; }
void LinePoolSetCapacity(int32_t capacity) { LinePool()->capacity = capacity; }
void EdgePoolSetCapacity(int32_t capacity) { EdgePool()->capacity = capacity; }

}  // namespace velmora::kernel
