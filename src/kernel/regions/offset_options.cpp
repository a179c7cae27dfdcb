/*
 * Makes and frees the heap records that carry offset options, and holds one short-edge factor
 * shared by the whole process.
 */
#include "kernel/regions/offset_options.h"

#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"

namespace velmora::kernel {

namespace {
double g_shortEdgeFactor = 100.0;
}  // namespace

// Keeps the key as a bare pointer without owning it; null when allocation fails.
CKEdgeDistance* EdgeDistanceNew(const void* key, CKPoint point, double distance) {
    auto* e = static_cast<CKEdgeDistance*>(MemAlloc(sizeof(CKEdgeDistance)));
    if (!e) return nullptr;
    e->key = key;
    e->point = point;
    e->distance = distance;
    return e;
}

void EdgeDistanceFree(CKEdgeDistance* entry) { MemFree(entry); }

CKOffsetOptions* OffsetOptionsNew() {
    auto* o = static_cast<CKOffsetOptions*>(MemAlloc(sizeof(CKOffsetOptions)));
    if (!o) return nullptr;
    o->distances = nullptr;
    o->cornerStyle = 0;
    return o;
}

void OffsetOptionsFree(CKOffsetOptions* options) {
    if (!options) return;
    // Frees entries as EdgeDistanceFree does, so an entry that gains owned memory needs both
    // places changed.
    ListFreeWith(options->distances, MemFree);
    MemFree(options);
}

double OffsetShortEdgeFactor() { return g_shortEdgeFactor; }
void OffsetSetShortEdgeFactor(double factor) { g_shortEdgeFactor = factor; }

}  // namespace velmora::kernel
