// The kernel's one container: a doubly linked list of untyped data pointers.
//
// A list never owns its data: ListFree frees the nodes and the header only; ListFreeWith first
// calls the element-free function on every data pointer (head to tail). Access, traversal and
// removal tolerate null lists and nodes (they answer 0, null or true); insertion into a null
// list is not allowed. The same data pointer may stand in several nodes; searches find the first
// from the head. Two diagnostic counters follow the live lists and nodes.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

using CKDataFn = void (*)(void* data);
using CKDataUserFn = void (*)(void* data, void* user);
using CKPredicate = bool (*)(void* data);
using CKPredicateWith = bool (*)(void* data, void* user);

CKList* ListNew();
CKList* ListClear(CKList* list);
void ListFree(CKList* list);
void ListFreeWith(CKList* list, CKDataFn freeElement);
// ListFreeWith in one walk: each node is freed after its element, so the element-free function
// must not look at the list (the owners' lists of their own records, whose free functions do not).
void ListFreeEach(CKList* list, CKDataFn freeElement);
CKNode* NodeNew(void* data);

// The live counters (ListLiveCount, NodeLiveCount), here for the inline walk below.
namespace list_detail {
inline thread_local int32_t liveLists = 0;
inline thread_local int32_t liveNodes = 0;
}  // namespace list_detail

// ListFreeEach with the element-free function as a callable the compiler can inline: the owners'
// lists of their own records, freed a node and its record at a time.
template <typename FreeElement>
inline void ListFreeEachInline(CKList* list, FreeElement freeElement) {
    if (!list) return;
    for (CKNode* n = list->head; n;) {
        CKNode* next = n->next;
        freeElement(n->data);
        MemFreeSmall(n, sizeof(CKNode));
        --list_detail::liveNodes;
        n = next;
    }
    MemFreeSmall(list, sizeof(CKList));
    --list_detail::liveLists;
}

// The accessors stand here, inline: every walk of the kernel calls them once a node.
inline CKNode* ListHead(const CKList* list) { return list ? list->head : nullptr; }
inline CKNode* ListTail(const CKList* list) { return list ? list->tail : nullptr; }
inline void* ListFirstData(const CKList* list) { return list && list->head ? list->head->data : nullptr; }
inline void* ListLastData(const CKList* list) { return list && list->tail ? list->tail->data : nullptr; }
inline int32_t ListCount(const CKList* list) { return list ? list->count : 0; }
inline CKNode* ListSecond(const CKList* list) { return list && list->head ? list->head->next : nullptr; }
inline CKNode* NodeNext(const CKNode* node) { return node ? node->next : nullptr; }
inline CKNode* NodePrev(const CKNode* node) { return node ? node->prev : nullptr; }
inline void* NodeData(const CKNode* node) { return node ? node->data : nullptr; }
CKNode* NodeRingNext(const CKNode* node, const CKList* list);
CKNode* NodeRingPrev(const CKNode* node, const CKList* list);

// ListInsertAfter at the tail, spelt out and inline: the kernel's walks append most nodes made.
inline CKNode* ListAppend(CKList* list, void* data) {
    auto* n = static_cast<CKNode*>(MemAllocSmall(sizeof(CKNode)));
    if (!n) return nullptr;
    *n = CKNode{list->tail, nullptr, data};
    ++list_detail::liveNodes;
    if (list->tail) list->tail->next = n; else list->head = n;
    list->tail = n;
    ++list->count;
    return n;
}
CKNode* ListInsertAfter(CKList* list, CKNode* node, void* data);   // at the head for a null node
CKNode* ListInsertBefore(CKList* list, CKNode* node, void* data);  // at the tail for a null node
CKNode* ListAdd(CKList* list, void* data, uint8_t atHead);

int ListRemoveNode(CKList* list, CKNode* node);  // 0 for a null argument
void ListRemoveHead(CKList* list);
void ListRemoveTail(CKList* list);
bool ListRemoveData(CKList* list, void* data);
bool ListRemoveDataWith(CKList* list, void* data, CKDataFn fn);

void ListForEach(const CKList* list, CKDataFn fn);
void ListForEachWith(const CKList* list, CKDataUserFn fn, void* user);
bool ListAll(const CKList* list, CKPredicate predicate);
CKNode* ListFind(const CKList* list, const void* data);
bool ListContains(const CKList* list, const void* data);
bool ListFindPair(const CKList* list, const void* a, const void* b, CKNode** outNodeA,
                  CKNode** outNodeB);
CKList* ListFilter(const CKList* list, CKPredicateWith predicate, void* user, CKList* result);

CKList* ListCopy(const CKList* source, CKList* target);
CKList* ListAppendAll(CKList* target, const CKList* source);
CKList* ListConcat(CKList* target, CKList* source);
void ListMoveToHead(CKList* list, CKNode* node);
void ListMoveToTail(CKList* list, CKNode* node);
void NodeSwapData(CKNode* nodeA, CKNode* nodeB);

// Diagnostic counters: lists and nodes the calling thread created and has not yet freed.
int32_t ListLiveCount();
int32_t NodeLiveCount();

}  // namespace velmora::kernel
