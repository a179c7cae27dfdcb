// Curve offsets: a curve moved sideways by a signed distance d (positive to the right of the
// direction of travel, negative to the left).
//
// Lines and arcs are offset exactly (an arc that would collapse onto or past its centre is
// refused); a corner becomes the arc of radius |d| about its point between the offset
// directions of its two tangents; the spline family records the distance in its record (offsets
// accumulate) and grows its box by |d|; a pcurve is rebuilt segment by segment and may fall
// apart into several pieces, as may a spline whose offset has cusps. Offset curves are new
// objects carrying the source's user word; the source is never changed. Distances compare with
// the model tolerance.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

// One offset curve, or null (a pcurve or spline that breaks into several pieces included).
CKCurve* CurveOffset(const CKCurve* curve, double d);
bool CurveOffsetInto(const CKCurve* curve, double d, CKCurve* target);
// CurveOffset of a line whose record's unit direction the caller has already worked out, as
// LineRecordOffsetAlong takes it; null for any other curve.
CKCurve* CurveLineOffsetAlong(const CKCurve* line, CKPoint unit, double d);
// Appends every piece; returns how many were appended.
int CurveOffsetToList(const CKCurve* curve, double d, CKList* list);
int PcurveCurveOffsetToList(const CKCurve* curve, double d, CKList* list);
int SplineCurveOffsetToList(const CKCurve* curve, double d, CKList* list);
int LinearSplineOffsetToList(const CKCurve* curve, double d, CKList* list);
CKCurve* CurveOffsetThroughPoint(const CKCurve* curve, CKPoint point);
int CurveOffsetThroughPointToList(const CKCurve* curve, CKPoint point, CKList* list);
// The pcurve records of the offset of a whole pcurve record, in order (a new list).
CKList* PcurveRecordOffsetPieces(const CKPcurve* record, double d);
int ChunkOffsetPieces(const CKPcurveChunk* chunk, double d, CKList* list);

}  // namespace velmora::kernel
