// An edge's end points and a line's tangents, bit for bit those of EdgeStartPoint, EdgeEndPoint
// and EdgeTangentAt (and a loop's closed flag as LoopUpdateClosed finds it from them), without the calls through the curve kernel where the answer is plain. The
// offsets and their clean-up ask for the ends of every edge several times (joints of neighbours,
// gaps, links), and most ask of a line or of an arc's own end.
#pragma once

#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_records.h"
#include "kernel/curves/tolerances.h"
#include "kernel/regions/edge_loop_queries.h"

#include <cmath>

namespace velmora::kernel {

namespace offset_ends_detail {

// The point of a line at t as its record's evaluation works it out: (1 - t) a + t b.
inline CKPoint LinePoint(const CKLine* line, double t) {
    return CKPoint{(1.0 - t) * line->start.x + t * line->end.x, (1.0 - t) * line->start.y + t * line->end.y};
}

inline bool PlainPoint(const CKEdge* edge, CKParam t, CKPoint* point) {
    const CKCurve* c = edge->curve;
    if (!c->geometry) return false;
    if (c->type == kCurveLine) {
        *point = LinePoint(static_cast<const CKLine*>(c->geometry), t.value);
        return true;
    }
    return c->type == kCurveArc && ArcRecordEndExact(static_cast<const CKArc*>(c->geometry), t.value, point);
}

}  // namespace offset_ends_detail

inline bool EdgeStartPointFast(const CKEdge* edge, CKPoint* point) {
    if (edge && edge->curve &&
        offset_ends_detail::PlainPoint(edge, edge->sense == 1 ? edge->curve->start : edge->curve->end, point))
        return true;
    return EdgeStartPoint(edge, point);
}

inline bool EdgeEndPointFast(const CKEdge* edge, CKPoint* point) {
    if (edge && edge->curve &&
        offset_ends_detail::PlainPoint(edge, edge->sense == 1 ? edge->curve->end : edge->curve->start, point))
        return true;
    return EdgeEndPoint(edge, point);
}

// LoopFirstEdge and LoopLastEdge without the calls: every chain's closed flag and box start here.
inline bool LoopStartPointFast(const CKLoop* loop, CKPoint* point) {
    return EdgeStartPointFast(loop ? static_cast<const CKEdge*>(ListFirstData(loop->edges)) : nullptr, point);
}
inline bool LoopEndPointFast(const CKLoop* loop, CKPoint* point) {
    return EdgeEndPointFast(loop ? static_cast<const CKEdge*>(ListLastData(loop->edges)) : nullptr, point);
}

inline bool LoopUpdateClosedFast(CKLoop* loop) {
    CKPoint s, e;
    if (!LoopStartPointFast(loop, &s) || !LoopEndPointFast(loop, &e)) return false;
    const double m = ModelTol();
    loop->closed = std::fabs(s.x - e.x) <= m && std::fabs(s.y - e.y) <= m;
    return loop->closed != 0;
}

// A line's tangent is its record's end minus its start wherever it is asked, turned with a
// reversed edge.
inline bool LineEdgeTangent(const CKEdge* edge, CKPoint* tangent) {
    if (!edge || !edge->curve || edge->curve->type != kCurveLine || !edge->curve->geometry) return false;
    const auto* line = static_cast<const CKLine*>(edge->curve->geometry);
    const CKPoint v{line->end.x - line->start.x, line->end.y - line->start.y};
    *tangent = edge->sense == 1 ? v : CKPoint{-v.x, -v.y};
    return true;
}

inline bool EdgeTangentAtFast(const CKEdge* edge, const CKParam* t, CKPoint* tangent) {
    if (t && LineEdgeTangent(edge, tangent)) return true;
    return EdgeTangentAt(edge, t, tangent);
}

inline bool EdgeStartTangentFast(const CKEdge* edge, CKPoint* tangent) {
    return LineEdgeTangent(edge, tangent) || EdgeStartTangent(edge, tangent);
}

inline bool EdgeEndTangentFast(const CKEdge* edge, CKPoint* tangent) {
    return LineEdgeTangent(edge, tangent) || EdgeEndTangent(edge, tangent);
}

}  // namespace velmora::kernel
