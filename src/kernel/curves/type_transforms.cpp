/*
 * Applies translations, scalings, rotations, mirrors and general affine maps to line, arc and
 * pcurve records. Lines are handled here by moving their two end points, while arcs go to the arc
 * record routines. Pcurves are changed in place, one chunk after another, through a shared walker.
 * Nothing here updates a curve's box; the curve-level callers do that afterwards.
 */
#include "kernel/curves/type_transforms.h"

#include "kernel/curves/kernel_list.h"
#include "kernel/curves/transforms.h"
#include "kernel/curves/vector_math.h"
#include "kernel/splines/record_transforms.h"

namespace velmora::kernel {

void LineTranslate(const CKLine* line, CKPoint v, CKLine* out) {
    *out = CKLine{VecAdd(line->start, v), VecAdd(line->end, v)};
}

// Scales about the origin, then shifts by v. With f = 2 and v = (-10, 0), which is centre (10, 0),
// x = 12 goes to 14.
void LineScale(const CKLine* line, double f, CKPoint v, CKLine* out) {
    *out = CKLine{CKPoint{line->start.x * f + v.x, line->start.y * f + v.y},
                  CKPoint{line->end.x * f + v.x, line->end.y * f + v.y}};
}

void LineRotate(const CKLine* line, CKPoint centre, double c, double s, CKLine* out) {
    const CKLine l = *line;
    PointRotateCosSin(l.start, centre, c, s, &out->start);
    PointRotateCosSin(l.end, centre, c, s, &out->end);
}

void LineMirror(const CKLine* line, CKPoint point, CKPoint n, CKLine* out) {
    const CKLine l = *line;
    PointMirror(l.start, point, n, &out->start);
    PointMirror(l.end, point, n, &out->end);
}

// An affine map takes segments to segments, so moving the end points is enough for any t.
void LineTransform(const CKLine* line, const CKTransform* t, CKLine* out) {
    const CKLine l = *line;
    TransformApplyPoint(l.start, t, &out->start);
    TransformApplyPoint(l.end, t, &out->end);
}

void ArcTranslate(const CKArc* arc, CKPoint v, CKArc* out) { ArcRecordTranslate(arc, v, out); }
// ArcRecordScale takes the shift before the factor, the reverse of the order here.
void ArcScale(const CKArc* arc, double f, CKPoint v, CKArc* out) { ArcRecordScale(arc, v, f, out); }
void ArcRotate(const CKArc* arc, CKPoint centre, double c, double s, CKArc* out) {
    ArcRecordRotate(arc, centre, c, s, out);
}
void ArcMirror(const CKArc* arc, CKPoint point, CKPoint n, CKArc* out) { ArcRecordMirror(arc, point, n, out); }
bool ArcTransform(const CKArc* arc, const CKTransform* t, CKArc* out) { return ArcRecordTransform(arc, t, out); }

namespace {
// The head chunk sits inside the pcurve record and is not in the list, so it is visited
// separately, first.
template <typename Op>
void EachChunk(CKPcurve* pcurve, Op op) {
    op(&pcurve->head);
    for (CKNode* n = ListHead(pcurve->chunks); n; n = n->next) op(static_cast<CKPcurveChunk*>(n->data));
}
}  // namespace

void PcurveTranslate(CKPcurve* pcurve, CKPoint v) {
    EachChunk(pcurve, [&](CKPcurveChunk* c) { PcurveChunkTranslate(c, v); });
}

void PcurveScale(CKPcurve* pcurve, CKPoint centre, double f) {
    EachChunk(pcurve, [&](CKPcurveChunk* c) { PcurveChunkScale(c, centre, f); });
}

void PcurveRotate(CKPcurve* pcurve, CKPoint centre, double c, double s) {
    EachChunk(pcurve, [&](CKPcurveChunk* k) { PcurveChunkRotate(k, centre, c, s, k); });
}

void PcurveMirror(CKPcurve* pcurve, CKPoint point, CKPoint n) {
    EachChunk(pcurve, [&](CKPcurveChunk* c) { PcurveChunkMirror(c, point, n); });
}

// Does not test t against the bulges; CurveTransform refuses a non-conformal map of a pcurve with
// arcs before it calls this.
void PcurveTransform(CKPcurve* pcurve, const CKTransform* t) {
    EachChunk(pcurve, [&](CKPcurveChunk* c) { PcurveChunkTransform(c, t, c); });
}

}  // namespace velmora::kernel
