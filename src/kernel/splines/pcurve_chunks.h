// Pcurve chunks: storage of pcurve vertices and the per-chunk queries.
//
// A chunk holds `count` vertices (x, y, bulge of the segment that starts there) in room for
// `capacity`; segment i (0 <= i <= count - 2) runs from vertex i to vertex i + 1 over local
// parameters i .. i + 1. Chunk k of a pcurve covers the pcurve parameters o_k .. o_k + count_k - 1
// (o_0 = 0, o_(k+1) = o_k + count_k - 1; empty chunks cover nothing). Range operations receive the
// chunk's offset o_k and clip the range to the chunk themselves; single-parameter operations
// receive the parameter and hand on what lies beyond the chunk. Parameters compare with the
// resolution; points with the model tolerance.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

// The bulge segment read at vertex v (v and v + 1 must exist).
CKBulgeSegment VertexSegment(const CKVertex* v);

CKPcurveChunk* PcurveChunkNew(CKPcurveChunk* chunk, int capacity);
bool PcurveChunkInit(CKPcurveChunk* chunk, int capacity, int count);
CKPcurveChunk* PcurveChunkCopy(const CKPcurveChunk* chunk);
bool PcurveChunkCopyData(const CKPcurveChunk* source, CKPcurveChunk* target);
void PcurveChunkFree(CKPcurveChunk* chunk);
void PcurveChunkDestroy(CKPcurveChunk* chunk);
int PcurveChunkCount(const CKPcurveChunk* chunk);
int PcurveChunkCapacity(const CKPcurveChunk* chunk);
CKVertex* PcurveChunkFirstVertex(const CKPcurveChunk* chunk);
CKVertex* PcurveChunkLastSegment(const CKPcurveChunk* chunk);
bool PcurveChunkStartPoint(const CKPcurveChunk* chunk, CKPoint* out);
bool PcurveChunkEndPoint(const CKPcurveChunk* chunk, CKPoint* out);
// The vertex that starts segment *index, or null after lowering *index by count - 1.
CKVertex* PcurveChunkSegmentAt(const CKPcurveChunk* chunk, int* index);
bool PcurveChunkLocate(const CKPcurveChunk* chunk, double* param, int* index);
bool PcurveChunkEval(const CKPcurveChunk* chunk, double* param, int order, CKPoint* out);
bool PcurveChunkPointAt(const CKPcurveChunk* chunk, double* param, CKPoint* point,
                        CKPoint* derivative);
bool PcurveChunkCurvatureAt(const CKPcurveChunk* chunk, double* param, double* out);
bool PcurveChunkBox(const CKPcurveChunk* chunk, double t0, double t1, double offset, CKBox* box);
bool PcurveChunkBoxExtend(const CKPcurveChunk* chunk, double t0, double t1, double offset,
                          CKBox* box);
void PcurveChunkBoxRest(const CKPcurveChunk* chunk, double a, double b, CKBox* box);
double PcurveChunkLength(const CKPcurveChunk* chunk, double t0, double t1, double offset);
int PcurveChunkExtremes(const CKPcurveChunk* chunk, double t0, double t1, double offset, int axis,
                        CKList* list);
bool PcurveChunkNearest(const CKPcurveChunk* chunk, double t0, double t1, double offset,
                        CKPoint point, double tolerance, double* bestParam, double* bestDistance);
bool PcurveChunkProject(const CKPcurveChunk* chunk, double t0, double t1, double offset,
                        CKPoint point, double* param, CKPoint* foot);

}  // namespace velmora::kernel
