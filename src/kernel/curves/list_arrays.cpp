/*
 * Converts between linked lists and contiguous memory. A list built from an array stores addresses
 * inside that array, so the array must outlive the list; in the other direction the item bytes or
 * the node pointers are gathered, in list order, into one new block.
 */
#include "kernel/curves/list_arrays.h"

#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"

#include <cstdlib>
#include <cstring>

namespace velmora::kernel {

// The stride is in bytes. When an append fails the result is null, yet the elements appended
// before it stay in the list.
CKList* ListAppendArray(void* array, int count, size_t stride, CKList* list) {
    if (!list) return nullptr;
    auto* base = static_cast<unsigned char*>(array);
    for (int i = 0; i < count; ++i) {
        if (!ListAppend(list, base + static_cast<size_t>(i) * stride)) return nullptr;
    }
    return list;
}

CKList* ListFromArray(void* array, int count, size_t stride) {
    CKList* list = ListNew();
    if (!list) return nullptr;
    if (!ListAppendArray(array, count, stride, list)) {
        ListFree(list);
        return nullptr;
    }
    return list;
}

// Each data pointer must lead to at least elementSize readable bytes.
void* ListToArrayBytes(const CKList* list, size_t elementSize) {
    const int n = ListCount(list);
    auto* block = static_cast<unsigned char*>(MemAlloc(static_cast<size_t>(n) * elementSize));
    if (!block) return nullptr;
    size_t at = 0;
    for (CKNode* node = ListHead(list); node; node = NodeNext(node), at += elementSize) {
        std::memcpy(block + at, NodeData(node), elementSize);
    }
    return block;
}

CKNode** ListToNodeArray(const CKList* list) {
    const int n = ListCount(list);
    if (n <= 0) return nullptr;
    auto** out = static_cast<CKNode**>(MemAlloc(sizeof(CKNode*) * n));
    if (!out) return nullptr;
    int i = 0;
    for (CKNode* node = ListHead(list); node; node = NodeNext(node)) out[i++] = node;
    return out;
}

CKNode* ListNodeAt(const CKList* list, int index, int hintIndex, CKNode* hint) {
    const int n = ListCount(list);
    if (n <= 0 || index < 0 || index >= n) return nullptr;
    const int fromHead = index, fromTail = n - 1 - index;
    CKNode* node;
    int steps;
    bool forward;
    if (fromTail <= fromHead) {
        node = ListTail(list);
        steps = fromTail;
        forward = false;
    } else {
        node = ListHead(list);
        steps = fromHead;
        forward = true;
    }
    // The hint, which must really stand at hintIndex, is used only when it saves steps. With 10
    // items, index 6 lies 3 steps from the tail, but a hint at 5 reaches it in 1 step forward.
    if (hint && std::abs(index - hintIndex) < steps) {
        node = hint;
        steps = std::abs(index - hintIndex);
        forward = index > hintIndex;
    }
    for (int i = 0; i < steps && node; ++i) node = forward ? NodeNext(node) : NodePrev(node);
    return node;
}

void PointArrayCopy(const double* source, int count, double* destination) {
    // memmove lets the two ranges overlap.
    if (count > 0) std::memmove(destination, source, sizeof(double) * 2 * count);
}

}  // namespace velmora::kernel
