// Conversions between kernel lists and contiguous arrays, and an indexed node lookup.
//
// Lists never own their data: the lists made here point into the caller's array. Blocks and
// node arrays come from the kernel allocator and belong to the caller (MemFree).
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

#include <cstddef>

namespace velmora::kernel {

CKList* ListFromArray(void* array, int count, size_t stride);
CKList* ListAppendArray(void* array, int count, size_t stride, CKList* list);
// Null when the block cannot be allocated.
void* ListToArrayBytes(const CKList* list, size_t elementSize);
CKNode** ListToNodeArray(const CKList* list);
CKNode* ListNodeAt(const CKList* list, int index, int hintIndex, CKNode* hint);
void PointArrayCopy(const double* source, int count, double* destination);

}  // namespace velmora::kernel
