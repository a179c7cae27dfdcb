// Building pcurves segment by segment, trimming and copying them, and turning pcurves, lines and
// arcs into quadratic rational spline records.
//
// A chunk's vertex i carries the bulge of the segment from vertex i to vertex i + 1. Growth:
// when count + n exceeds the capacity, the capacity becomes count + n + 10. Chunk operations
// return the chunk, or null when growing fails or the input does not fit (the chunk is then
// unchanged); record operations act on the record's last non-empty chunk. Joining tolerances are
// Euclidean distances in model units; parameters compare with the resolution.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

CKPcurveChunk* ChunkGrow(CKPcurveChunk* chunk, int n);
CKPcurveChunk* ChunkAppendVertex(CKPcurveChunk* chunk, CKPoint point, double bulge);
CKPcurveChunk* ChunkAppendLine(CKPcurveChunk* chunk, CKPoint point);
CKPcurveChunk* ChunkAppendBulge(CKPcurveChunk* chunk, const CKBulgeSegment* segment);
// Appends (and counts) the segment only when the flag is 1.
CKPcurveChunk* ChunkAppendBulgeIf(CKPcurveChunk* chunk, const CKBulgeSegment* segment,
                                  uint8_t flag);
CKPcurveChunk* ChunkAppendSegment(CKPcurveChunk* chunk, CKPoint a, CKPoint b, double bulge,
                                  double tolerance);
CKPcurveChunk* ChunkAppendArcThrough(CKPcurveChunk* chunk, CKPoint middle, CKPoint end);
CKPcurveChunk* ChunkAppendArcCentre(CKPcurveChunk* chunk, CKPoint centre, CKPoint end);
CKPcurveChunk* ChunkAppendTangentArc(CKPcurveChunk* chunk, CKPoint end);
CKPcurveChunk* ChunkAppendArcWithTangent(CKPcurveChunk* chunk, CKPoint end, CKPoint tangent);
CKPcurveChunk* ChunkAppendTangentLine(CKPcurveChunk* chunk, CKPoint point);
CKPcurveChunk* ChunkRemoveLast(CKPcurveChunk* chunk);
CKPcurveChunk* ChunkClose(CKPcurveChunk* chunk);
// The part of the chunk between pcurve parameters a and b (chunk base c) into the target (a new
// chunk when null); the target unchanged when the chunk is empty, null when nothing is left.
CKPcurveChunk* ChunkSubRange(const CKPcurveChunk* chunk, double a, double b, double c,
                             CKPcurveChunk* target);
CKPcurveChunk* ChunkFromPoints(const CKPoint* points, int n, CKPcurveChunk* chunk);
void ChunkSetFirstVertex(CKPcurveChunk* chunk, CKPoint point);
int ChunkSplineSpanCount(const CKPcurveChunk* chunk);

CKPcurve* PcurveRecordAppendSegment(CKPcurve* record, CKPoint a, CKPoint b, double bulge,
                                    double tolerance);
CKPcurve* PcurveRecordAppendArc(CKPcurve* record, CKPoint middle, CKPoint end);
CKPcurve* PcurveRecordAppendArcCentre(CKPcurve* record, CKPoint centre, CKPoint end);
CKPcurve* PcurveRecordAppendTangentArc(CKPcurve* record, CKPoint end);
CKPcurve* PcurveRecordAppendArcWithTangent(CKPcurve* record, CKPoint end, CKPoint tangent);
CKPcurve* PcurveRecordAppendLine(CKPcurve* record, CKPoint end);
CKPcurve* PcurveRecordAppendTangentLine(CKPcurve* record, CKPoint point);
CKPcurve* PcurveRecordRemoveLast(CKPcurve* record);
CKPcurve* PcurveRecordClose(CKPcurve* record);
void PcurveRecordSetStart(CKPcurve* record, CKPoint point);
CKPcurve* PcurveRecordFromPoints(const CKPoint* points, int n);
CKPcurve* PcurveRecordCopy(const CKPcurve* record);
CKPcurve* PcurveRecordSubRange(const CKPcurve* record, double a, double b);
// Reverses the vertex order in place (bulges negated); the chunks are joined into the head.
CKPcurve* PcurveRecordReverse(CKPcurve* record);

CKSpline* LineRecordToSpline(const CKLine* line);
CKSpline* ArcRecordToSpline(const CKArc* arc, bool fullCircle);
CKSpline* PcurveRecordToSpline(const CKPcurve* record);

}  // namespace velmora::kernel
