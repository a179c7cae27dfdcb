// The options of the loop offset: per-edge (or per-loop) distances and the corner style, and the
// short-edge factor setting of the offset clean-up and the link tracing.
// Conventions: x to the right, y up; lengths in model units (millimetres).
#pragma once

#include "kernel/curves/kernel_records.h"

#include <cstdint>

namespace velmora::kernel {

// A distance of its own for one edge or loop (key), or for the edge nearest to a point (no key).
struct CKEdgeDistance {
    const void* key;
    CKPoint point;
    double distance;
};

// Corner styles: 0 arcs, 1 the arc's three-point control polygon, other values four points.
struct CKOffsetOptions {
    CKList* distances;  // of CKEdgeDistance*, owned; may be null
    int32_t cornerStyle;
};

CKEdgeDistance* EdgeDistanceNew(const void* key, CKPoint point, double distance);
void EdgeDistanceFree(CKEdgeDistance* entry);
CKOffsetOptions* OffsetOptionsNew();
void OffsetOptionsFree(CKOffsetOptions* options);

// The clean-up tolerance of the offset and the joins of link tracing are this factor times the
// model tolerance (100 unless changed).
double OffsetShortEdgeFactor();
void OffsetSetShortEdgeFactor(double factor);

}  // namespace velmora::kernel
