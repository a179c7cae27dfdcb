// The loop offset: a chain of edges, closed or open, moved sideways by a distance, with proper
// corners. Convex junctions get corner arcs of radius |d| (or their control polygons), the
// overlaps that concave junctions and narrow places make are cut away through the link records,
// and every piece that comes nearer to the input than the distance is dropped.
//
// A positive distance lies to the right of the edge direction (outward for a counter-clockwise
// loop), a negative one to the left. The input loop keeps its direction; it is cleaned in place
// once (loop flag 0x2000). Result loops are new records the caller frees; each has the input's
// source (or the input itself) as source and the input's flag word OR'ed into its own.
//
// Junction classes (on the edge before a junction): 0 not classified, 1 convex, 2 tangent,
// 3 concave. Edge flag 0x400 marks the caps of an open loop while the offset runs.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/regions/offset_options.h"
#include "kernel/regions/region_records.h"

namespace velmora::kernel {

inline constexpr int32_t kJunctionNone = 0;
inline constexpr int32_t kJunctionConvex = 1;
inline constexpr int32_t kJunctionTangent = 2;
inline constexpr int32_t kJunctionConcave = 3;
inline constexpr int32_t kEdgeCap = 0x400;
inline constexpr int32_t kEdgeEndCap = 0x800;
inline constexpr double kJunctionAngleTolerance = 0.000174532925199433;

// How a junction was classified: the class, the reason (1-11, the trace's reason texts), the unit
// tangents, their cross and dot values, and the curvatures with their sign classes (-99 each
// when the curvature test did not run).
struct CKJunctionInfo {
    int32_t junctionClass;
    int32_t reason;
    CKPoint t1;
    CKPoint t2;
    double s;
    double c;
    double k1;
    double k2;
    int32_t c1;
    int32_t c2;
};

// The class of the junction from e1's end to e2's start; false when a tangent is missing (the
// class is then tangent, reason 11).
bool OffsetJunctionInfo(const CKEdge* e1, const CKEdge* e2, CKJunctionInfo* info);
// Classifies, stores the class on e1 and, while the junction trace is open, writes its record.
int32_t OffsetClassifyJunction(CKEdge* e1, CKEdge* e2);

// Whether P lies at the offset distance of the loop: at the foot of its nearest point along the
// right normal times the edge's distance, or, facing a corner, at that distance from it.
bool OffsetPointValid(const CKLoop* loop, double distance, const CKOffsetOptions* options, CKPoint point);

// The distance the offset of the loop is decided by: the largest-magnitude per-edge distance with
// the given distance's sign, or the given distance.
double OffsetEffectiveDistance(double distance, const CKOffsetOptions* options);

// The offset loops appended to out (made when null); null on failure.
CKList* LoopOffset(CKLoop* loop, double distance, const CKOffsetOptions* options, CKList* out);

// Caps of an open loop on its own edge list: a corner curve at each end turning the path back on
// itself (start cap flag 0x400, end cap 0x800; the start cap and the last input edge tangent).
bool OffsetAddCapsMarked(CKLoop* loop);

}  // namespace velmora::kernel
