// Ordering of kernel lists: reversal, ring rotation, bubble sort, nearest-neighbour ordering,
// mapping, merging, range removal and the greedy chaining of items end to end.
//
// Comparators answer true when their two arguments are in order; distance functions return a
// non-negative distance. The lists hold untyped data pointers that these operations never free.
// Chaining measures joins by the Euclidean distance between end points (model units).
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

using CKCompareFn = bool (*)(const void* a, const void* b);
using CKCompareWithFn = bool (*)(const void* a, const void* b, void* user);
using CKDistanceFn = double (*)(const void* reference, const void* data);
using CKMapFn = void* (*)(void* data);
using CKEndPointFn = void (*)(const void* item, CKPoint* out);

void ListReverse(CKList* list);
void ListRotateTo(CKList* list, CKNode* node);
void ListSortBubble(CKList* list, CKCompareFn compare);
void ListSortBubbleWith(CKList* list, CKCompareWithFn compare, void* user);
CKNode* ListInsertBracketed(CKList* list, void* data, CKCompareFn compare);
void ListMoveNearestFirst(CKList* list, CKNode* start, CKDistanceFn distance, const void* reference);
CKNode* ListNearestAfter(const CKList* list, const CKNode* node, CKDistanceFn distance);
void ListOrderNearest(CKList* list, CKNode* start, CKDistanceFn distance, const void* reference);
CKList* ListDuplicate(const CKList* list);
CKList* ListMap(const CKList* list, CKMapFn f);
CKList* ListMergeSorted(CKList* a, CKList* b, CKCompareFn compare);
void ListRemoveRange(CKList* list, CKNode* from, const CKNode* to);
void ListRemoveRangeWith(CKList* list, CKNode* from, const CKNode* to, void (*fn)(void* data));
CKList* ListMoveRange(CKList* list, CKNode* from, const CKNode* to, CKList* target);
// Chains the items (the work list is the input, which ends empty, unless input and output are
// the same list). With sameDirection set only joins end-to-start and start-to-end are tried.
// The largest join distance and the items on both sides of it go to the optional outputs.
CKList* ListChainNearest(CKList* items, CKEndPointFn startPoint, CKEndPointFn endPoint,
                         uint8_t sameDirection, CKList* output, double* largestGap,
                         void** gapBefore, void** gapAfter);
double ListChainLargestGap(const CKList* items, CKEndPointFn startPoint, CKEndPointFn endPoint,
                           void** first, void** last);

}  // namespace velmora::kernel
