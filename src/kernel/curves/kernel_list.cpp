/*
 * Builds, edits and walks the doubly linked lists whose structs and inline append live in the
 * headers. Insertion at a place funnels through ListInsertAfter and removal of one node through
 * Unlink, so the rules sit in few spots: head and tail are both null or both set, the outer links
 * of the end nodes are null, and count equals the nodes linked. Concatenation and the two moves
 * relink nodes in place and allocate nothing, so pointers to those nodes stay valid. Functions
 * that take a node trust the caller that it belongs to the list passed with it.
 */
#include "kernel/curves/kernel_list.h"

#include "kernel/curves/kernel_memory.h"

namespace velmora::kernel {

namespace {
// Per thread, as the kernel's pools: every list and node made or freed counts in list_detail.
using list_detail::liveLists;
using list_detail::liveNodes;

// The size must be that of the allocation in NodeNew and ListAppend, since it selects the spare
// class the block returns to.
void NodeFree(CKNode* node) {
    MemFreeSmall(node, sizeof(CKNode));
    --liveNodes;
}

// Unlinks a node that belongs to the list and frees it.
void Unlink(CKList* list, CKNode* node) {
    // A missing neighbour means the node is an end, so the list's own pointer moves instead. For a
    // single node both head and tail become null.
    if (node->prev) node->prev->next = node->next; else list->head = node->next;
    if (node->next) node->next->prev = node->prev; else list->tail = node->prev;
    --list->count;
    NodeFree(node);
}

// Detaches a node without freeing it.
void Detach(CKList* list, CKNode* node) {
    // The count stays as it is, because the callers link the node back into the same list straight
    // away.
    if (node->prev) node->prev->next = node->next; else list->head = node->next;
    if (node->next) node->next->prev = node->prev; else list->tail = node->prev;
    node->prev = node->next = nullptr;
}
}  // namespace

int32_t ListLiveCount() { return liveLists; }
int32_t NodeLiveCount() { return liveNodes; }

CKList* ListNew() {
    auto* list = static_cast<CKList*>(MemAllocSmall(sizeof(CKList)));
    if (!list) return nullptr;
    *list = CKList{nullptr, nullptr, 0};
    ++liveLists;
    return list;
}

// Empties the list but keeps its header, so pointers to the list remain valid and it can be filled
// again.
CKList* ListClear(CKList* list) {
    if (!list) return nullptr;
    CKNode* node = list->head;
    while (node) {
        // Read before the free: a block kept as a spare has its first word overwritten by the
        // spare chain.
        CKNode* next = node->next;
        NodeFree(node);
        node = next;
    }
    *list = CKList{nullptr, nullptr, 0};
    return list;
}

void ListFree(CKList* list) {
    if (!list) return;
    ListClear(list);
    MemFreeSmall(list, sizeof(CKList));
    --liveLists;
}

void ListFreeWith(CKList* list, CKDataFn freeElement) {
    if (!list) return;
    if (freeElement) {
        // All nodes are still linked during this walk, so the element function may read the list,
        // though it must not free the node being visited.
        for (CKNode* n = list->head; n; n = n->next) freeElement(n->data);
    }
    ListFree(list);
}

void ListFreeEach(CKList* list, CKDataFn freeElement) {
    if (!list) return;
    for (CKNode* n = list->head; n;) {
        // Taken before the element function and the free, after which the node can no longer be
        // read.
        CKNode* next = n->next;
        if (freeElement) freeElement(n->data);
        NodeFree(n);
        n = next;
    }
    MemFreeSmall(list, sizeof(CKList));
    --liveLists;
}

CKNode* NodeNew(void* data) {
    auto* node = static_cast<CKNode*>(MemAllocSmall(sizeof(CKNode)));
    if (!node) return nullptr;
    *node = CKNode{nullptr, nullptr, data};
    ++liveNodes;
    return node;
}

// A tail wraps to the head, and a lone node is its own successor. A walk around the ring therefore
// has to stop by comparing with its starting node, not by waiting for null.
CKNode* NodeRingNext(const CKNode* node, const CKList* list) {
    if (!node) return nullptr;
    return node->next ? node->next : ListHead(list);
}

CKNode* NodeRingPrev(const CKNode* node, const CKList* list) {
    if (!node) return nullptr;
    return node->prev ? node->prev : ListTail(list);
}

// The new node is allocated before any link changes, so a failure returns null with the list
// untouched.
CKNode* ListInsertAfter(CKList* list, CKNode* node, void* data) {
    CKNode* n = NodeNew(data);
    if (!n) return nullptr;
    if (!node) {
        n->next = list->head;
        // An empty list has no old head to link back, and the new node becomes its tail as well.
        if (list->head) list->head->prev = n; else list->tail = n;
        list->head = n;
    } else {
        n->prev = node;
        n->next = node->next;
        if (node->next) node->next->prev = n; else list->tail = n;
        node->next = n;
    }
    ++list->count;
    return n;
}

// Before the head, node->prev is null and ListInsertAfter puts the data at the head. Before null,
// the old tail is passed, which in an empty list is null too and leads to the same head insertion.
CKNode* ListInsertBefore(CKList* list, CKNode* node, void* data) {
    if (!node) return ListInsertAfter(list, list->tail, data);
    return ListInsertAfter(list, node->prev, data);
}

CKNode* ListAdd(CKList* list, void* data, uint8_t atHead) {
    return atHead ? ListInsertAfter(list, nullptr, data) : ListAppend(list, data);
}

int ListRemoveNode(CKList* list, CKNode* node) {
    if (!list || !node) return 0;
    if (node == list->head) {
        ListRemoveHead(list);
        return 1;
    }
    if (node == list->tail) {
        ListRemoveTail(list);
        return 1;
    }
    Unlink(list, node);
    return 1;
}

void ListRemoveHead(CKList* list) {
    if (!list || !list->head) return;
    Unlink(list, list->head);
}

void ListRemoveTail(CKList* list) {
    if (!list || !list->tail) return;
    Unlink(list, list->tail);
}

// Removes one node per call, the first from the head that holds the pointer. Further nodes with
// the same data stay.
bool ListRemoveData(CKList* list, void* data) {
    CKNode* node = ListFind(list, data);
    if (!node) return false;
    ListRemoveNode(list, node);
    return true;
}

// The function runs on the data even when the list does not hold it; the result tells only whether
// a node was removed.
bool ListRemoveDataWith(CKList* list, void* data, CKDataFn fn) {
    // Looked up before the function runs and unlinked after it, so the function must not remove
    // this node itself.
    CKNode* node = ListFind(list, data);
    if (fn) fn(data);
    if (!node) return false;
    ListRemoveNode(list, node);
    return true;
}

void ListForEach(const CKList* list, CKDataFn fn) {
    if (!list) return;
    // The next link is read after the call, so the function must not free the node it is called
    // for. Nodes it appends are visited in the same walk.
    for (CKNode* n = list->head; n; n = n->next) fn(n->data);
}

void ListForEachWith(const CKList* list, CKDataUserFn fn, void* user) {
    if (!list) return;
    for (CKNode* n = list->head; n; n = n->next) fn(n->data, user);
}

// Stops at the first element that fails; an empty list passes like a null one.
bool ListAll(const CKList* list, CKPredicate predicate) {
    if (!list) return true;
    for (CKNode* n = list->head; n; n = n->next) {
        if (!predicate(n->data)) return false;
    }
    return true;
}

CKNode* ListFind(const CKList* list, const void* data) {
    if (!list) return nullptr;
    for (CKNode* n = list->head; n; n = n->next) {
        if (n->data == data) return n;
    }
    return nullptr;
}

bool ListContains(const CKList* list, const void* data) { return ListFind(list, data) != nullptr; }

// Tells whether a is met before b from the head: a, b gives true and b, a gives false.
bool ListFindPair(const CKList* list, const void* a, const void* b, CKNode** outNodeA,
                  CKNode** outNodeB) {
    bool seenA = false, seenB = false, aFirst = false;
    if (outNodeA) *outNodeA = nullptr;
    if (outNodeB) *outNodeB = nullptr;
    if (!list) return false;
    for (CKNode* n = list->head; n; n = n->next) {
        if (n->data == a) {
            // Settled at the first a, and only while no b has been seen; later repeats of either
            // cannot change it.
            if (!seenA && !seenB) aFirst = true;
            seenA = true;
            if (outNodeA) *outNodeA = n;
        }
        if (n->data == b) {
            seenB = true;
            if (outNodeB) *outNodeB = n;
        }
    }
    return seenA && aFirst;
}

// Appends the matching data pointers, in order, to the given result or to a new list. Null means
// the result holds nothing or could not be made; a given result that already had elements comes
// back even when nothing matches.
CKList* ListFilter(const CKList* list, CKPredicateWith predicate, void* user, CKList* result) {
    const bool made = result == nullptr;
    if (made) result = ListNew();
    if (!result) return nullptr;
    if (list) {
        for (CKNode* n = list->head; n; n = n->next) {
            if (predicate(n->data, user)) ListAppend(result, n->data);
        }
    }
    if (result->count > 0) return result;
    // Only a list made here is freed; an empty one passed in stays with the caller.
    if (made) ListFree(result);
    return nullptr;
}

// Copies the data pointers, not what they point to. A given target keeps its elements and gets the
// source's after them.
CKList* ListCopy(const CKList* source, CKList* target) {
    if (!source) return nullptr;
    if (!target) target = ListNew();
    if (!target) return nullptr;
    return ListAppendAll(target, source);
}

CKList* ListAppendAll(CKList* target, const CKList* source) {
    if (!target || !source) return target;
    CKNode* last = source->tail;  // a list appended to itself stops at its old tail
    for (CKNode* n = source->head; n; n = n->next) {
        ListAppend(target, n->data);
        if (n == last) break;
    }
    return target;
}

// Moves the source's nodes over in constant time. The source ends empty, but its header is still
// alive and has to be freed by its owner.
CKList* ListConcat(CKList* target, CKList* source) {
    if (!target || !source || !source->head || source == target) return target;
    if (!target->head) {
        target->head = source->head;
    } else {
        target->tail->next = source->head;
        source->head->prev = target->tail;
    }
    target->tail = source->tail;
    target->count += source->count;
    *source = CKList{nullptr, nullptr, 0};
    return target;
}

// Keeps the node itself, so its address, its data and the count do not change.
void ListMoveToHead(CKList* list, CKNode* node) {
    if (!list || !node || node == list->head) return;
    Detach(list, node);
    node->next = list->head;
    if (list->head) list->head->prev = node; else list->tail = node;
    list->head = node;
}

void ListMoveToTail(CKList* list, CKNode* node) {
    if (!list || !node || node == list->tail) return;
    Detach(list, node);
    node->prev = list->tail;
    if (list->tail) list->tail->next = node; else list->head = node;
    list->tail = node;
}

// The nodes keep their places, so the lists' links and counts are unaffected, even when the nodes
// stand in different lists.
void NodeSwapData(CKNode* nodeA, CKNode* nodeB) {
    if (!nodeA || !nodeB) return;
    void* d = nodeA->data;
    nodeA->data = nodeB->data;
    nodeB->data = d;
}

}  // namespace velmora::kernel
