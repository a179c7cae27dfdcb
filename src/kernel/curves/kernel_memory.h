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

#include <cstddef>

namespace velmora::kernel {

using CKDestroyFn = void (*)(void* object);

void* MemAlloc(size_t size);  // a request of 0 bytes gets 32; null on failure
void* MemRealloc(void* block, size_t size);
void MemFree(void* block);  // null ignored
void MemDiscard(void* block);

CKPoint* PointNew(double x, double y);
void PointFree(CKPoint* point);
CKIntersection* IntersectionAlloc();  // uninitialised

void** PoolSlotsNew(int32_t capacity);  // capacity nulls; null for capacity <= 0
void* PoolTake(CKPool* pool, size_t objectSize);
void PoolGive(void* object, CKPool* pool, CKDestroyFn destroy);
void PoolDestroy(CKPool* pool, CKDestroyFn destroy);

// The pools of the pooled kinds (edges belong to the region half of the kernel).
CKPool* CurvePool();
CKPool* ArcPool();
CKPool* LinePool();
CKPool* EdgePool();
void CurvePoolSetCapacity(int32_t capacity);
void ArcPoolSetCapacity(int32_t capacity);
void LinePoolSetCapacity(int32_t capacity);
void EdgePoolSetCapacity(int32_t capacity);

}  // namespace velmora::kernel
