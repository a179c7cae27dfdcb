/*
 * Reorders, merges, splits and chains lists of untyped items. Sorting and nearest-neighbour
 * ordering exchange data between nodes that stay in place, while reversal, rotation and merging
 * relink the nodes and leave their data alone. A node pointer held by the caller therefore keeps
 * its position in the first case and its item in the second. Greedy chaining takes items off a
 * work list one by one, and the gap measurement runs it on a duplicate.
 */
#include "kernel/curves/list_ordering.h"

#include "kernel/curves/kernel_list.h"
#include "kernel/curves/vector_math.h"

namespace velmora::kernel {

void ListReverse(CKList* list) {
    if (!list || list->count < 2) return;
    for (CKNode* n = list->head; n;) {
        // Read before the swap, because n->next leads backwards afterwards.
        CKNode* next = n->next;
        n->next = n->prev;
        n->prev = next;
        n = next;
    }
    CKNode* h = list->head;
    list->head = list->tail;
    list->tail = h;
}

// Closes the list into a ring and cuts it just before the node: 1 2 3 4 rotated to 3 becomes 3 4 1
// 2. The head has no prev and needs no change. The node must belong to this list, as only its
// links are looked at.
void ListRotateTo(CKList* list, CKNode* node) {
    if (!list || !node || !node->prev) return;
    CKNode* newTail = node->prev;
    list->tail->next = list->head;
    list->head->prev = list->tail;
    newTail->next = nullptr;
    node->prev = nullptr;
    list->head = node;
    list->tail = newTail;
}

// The comparator should answer true for equal items. A strict one would swap equal neighbours on
// every pass, losing their order and the early exit; the pass limit of count - 1 still ends the
// loop.
void ListSortBubble(CKList* list, CKCompareFn compare) {
    if (!list) return;
    for (int pass = 0; pass < list->count - 1; ++pass) {
        bool swapped = false;
        for (CKNode* n = list->head; n && n->next; n = n->next) {
            if (!compare(n->data, n->next->data)) {
                NodeSwapData(n, n->next);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

void ListSortBubbleWith(CKList* list, CKCompareWithFn compare, void* user) {
    if (!list) return;
    for (int pass = 0; pass < list->count - 1; ++pass) {
        bool swapped = false;
        for (CKNode* n = list->head; n && n->next; n = n->next) {
            if (!compare(n->data, n->next->data, user)) {
                NodeSwapData(n, n->next);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

CKNode* ListInsertBracketed(CKList* list, void* data, CKCompareFn compare) {
    for (CKNode* n = list->head; n; n = n->next) {
        // The new item goes into the first gap that brackets it. With a less-or-equal comparator,
        // 4 enters 1 3 5 after the 3, and a second 3 goes in before the existing one.
        if (compare(n->data, data) && (!n->next || compare(data, n->next->data))) {
            return ListInsertAfter(list, n, data);
        }
    }
    return ListAppend(list, data);
}

// Looks only from start onwards, so items before it keep their places. The strict comparison lets
// the earliest of equally near items win.
void ListMoveNearestFirst(CKList* list, CKNode* start, CKDistanceFn distance, const void* reference) {
    if (!list || !reference) return;
    if (!start) start = list->head;
    if (!start) return;
    CKNode* best = start;
    double bestDistance = distance(reference, start->data);
    for (CKNode* n = start->next; n; n = n->next) {
        const double d = distance(reference, n->data);
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    NodeSwapData(start, best);
}

CKNode* ListNearestAfter(const CKList* list, const CKNode* node, CKDistanceFn distance) {
    if (!list) return nullptr;
    if (!node) node = list->head;
    if (!node) return nullptr;
    CKNode* best = nullptr;
    double bestDistance = 0.0;
    for (CKNode* n = node->next; n; n = n->next) {
        const double d = distance(node->data, n->data);
        // The first candidate is taken whatever its distance, so the initial 0.0 is not compared.
        // A node with no successor yields null.
        if (!best || d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
    return best;
}

// Each step fixes one more position: the item nearest to n is swapped into n->next, and the loop
// then continues from there. Without a reference the item at start keeps its place and begins the
// order. The choice is greedy, so the total distance need not be the smallest possible.
void ListOrderNearest(CKList* list, CKNode* start, CKDistanceFn distance, const void* reference) {
    if (!list) return;
    if (!start) start = list->head;
    ListMoveNearestFirst(list, start, distance, reference);
    if (list->count <= 2) return;
    for (CKNode* n = start; n && n->next; n = n->next) {
        CKNode* nearest = ListNearestAfter(list, n, distance);
        if (nearest) NodeSwapData(n->next, nearest);
    }
}

CKList* ListDuplicate(const CKList* list) { return ListCopy(list, nullptr); }

CKList* ListMap(const CKList* list, CKMapFn f) {
    if (!list) return nullptr;
    CKList* result = ListNew();
    if (!result) return nullptr;
    for (CKNode* n = list->head; n; n = n->next) ListAppend(result, f(n->data));
    return result;
}

// Both lists must already be sorted. The nodes of b are relinked into a without allocation, and b
// is left as an empty header that its owner still has to free.
CKList* ListMergeSorted(CKList* a, CKList* b, CKCompareFn compare) {
    if (!a || !b || b == a || !b->head) return a;
    CKNode* pa = a->head;
    CKNode* pb = b->head;
    const int32_t total = a->count + b->count;
    CKNode* head = nullptr;
    CKNode* tail = nullptr;
    auto take = [&](CKNode* n) {
        n->prev = tail;
        n->next = nullptr;
        if (tail) tail->next = n; else head = n;
        tail = n;
    };
    while (pa && pb) {
        // An item of b goes first only when it is strictly before the one of a, so equal items
        // keep those of a in front. Asking both ways makes this hold for strict and less-or-equal
        // comparators alike.
        if (compare(pb->data, pa->data) && !compare(pa->data, pb->data)) {
            CKNode* next = pb->next;
            take(pb);
            pb = next;
        } else {
            CKNode* next = pa->next;
            take(pa);
            pa = next;
        }
    }
    while (pa) {
        CKNode* next = pa->next;
        take(pa);
        pa = next;
    }
    while (pb) {
        CKNode* next = pb->next;
        take(pb);
        pb = next;
    }
    a->head = head;
    a->tail = tail;
    a->count = total;
    *b = CKList{nullptr, nullptr, 0};
    return a;
}

// The range is half open: the node at to stays, and a null to means through the tail. The callback
// sees each item before its node is removed.
void ListRemoveRangeWith(CKList* list, CKNode* from, const CKNode* to, void (*fn)(void* data)) {
    if (!list) return;
    if (!from) from = list->head;
    while (from && from != to) {
        CKNode* next = from->next;
        if (fn) fn(from->data);
        ListRemoveNode(list, from);
        from = next;
    }
}

void ListRemoveRange(CKList* list, CKNode* from, const CKNode* to) {
    ListRemoveRangeWith(list, from, to, nullptr);
}

// Items get new nodes in the target, so node pointers into the moved range must not be used
// afterwards.
CKList* ListMoveRange(CKList* list, CKNode* from, const CKNode* to, CKList* target) {
    if (!target) target = ListNew();
    if (!target || !list) return target;
    if (!from) from = list->head;
    while (from && from != to) {
        CKNode* next = from->next;
        ListAppend(target, from->data);
        ListRemoveNode(list, from);
        from = next;
    }
    return target;
}

// Grows a chain from the first item, where s and e are its two free ends. Each round scans all
// remaining items and attaches the one with the shortest join, so the work grows with the square
// of the item count.
CKList* ListChainNearest(CKList* items, CKEndPointFn startPoint, CKEndPointFn endPoint,
                         uint8_t sameDirection, CKList* output, double* largestGap,
                         void** gapBefore, void** gapAfter) {
    if (!output) output = ListNew();
    if (!output) return nullptr;
    CKList* work = items;
    bool ownWork = false;
    // Reading and filling the same list would mix the two, so the items are first moved to a
    // private work list.
    if (items == output) {
        work = ListDuplicate(items);
        if (!work) return output;
        ownWork = true;
        ListClear(output);
    }
    double gap = 0.0;
    void* before = nullptr;
    void* after = nullptr;
    if (work && work->head) {
        void* first = work->head->data;
        CKPoint s, e;
        startPoint(first, &s);
        endPoint(first, &e);
        ListAppend(output, first);
        ListRemoveHead(work);
        void* previous = first;
        while (work->head) {
            CKNode* bestNode = nullptr;
            int bestJoin = 0;
            double bestDistance = 0.0;
            for (CKNode* n = work->head; n; n = n->next) {
                CKPoint qs, qe;
                startPoint(n->data, &qs);
                endPoint(n->data, &qe);
                // The order matters: the first two joins keep the item's direction, the last two
                // need it reversed. With the chain ending at e = (10,0) and starting at s = (0,0),
                // an item from (20,0) to (11,0) gives 10, 11, 1 and 20, so join 2 wins.
                const double d[4] = {PointDistance(e, qs), PointDistance(s, qe), PointDistance(e, qe),
                                     PointDistance(s, qs)};
                const int joins = sameDirection ? 2 : 4;
                for (int j = 0; j < joins; ++j) {
                    if (!bestNode || d[j] < bestDistance) {
                        bestNode = n;
                        bestJoin = j;
                        bestDistance = d[j];
                    }
                }
            }
            void* item = bestNode->data;
            CKPoint qs, qe;
            startPoint(item, &qs);
            endPoint(item, &qe);
            switch (bestJoin) {
            case 0: e = qe; ListAppend(output, item); break;
            case 1: s = qs; ListInsertAfter(output, nullptr, item); break;
            // The item is attached by its end, so its start becomes the free end. Its data is not
            // turned round; the caller must work out the direction.
            case 2: e = qs; ListAppend(output, item); break;
            default: s = qe; ListInsertAfter(output, nullptr, item); break;
            }
            // Testing after records the first join even when its distance is 0.
            if (!after || bestDistance > gap) {
                gap = bestDistance;
                before = previous;
                after = item;
            }
            previous = item;
            ListRemoveNode(work, bestNode);
        }
    }
    if (ownWork) ListFree(work);
    if (largestGap) *largestGap = gap;
    if (gapBefore) *gapBefore = before;
    if (gapAfter) *gapAfter = after;
    return output;
}

// Both orientations are allowed in the joins. The input list is left as it was, and the trial
// chain is thrown away.
double ListChainLargestGap(const CKList* items, CKEndPointFn startPoint, CKEndPointFn endPoint,
                           void** first, void** last) {
    CKList* work = ListDuplicate(items);
    CKList* chain = ListNew();
    double gap = 0.0;
    if (work && chain) ListChainNearest(work, startPoint, endPoint, 0, chain, &gap, first, last);
    ListFree(work);
    ListFree(chain);
    return gap;
}

}  // namespace velmora::kernel
