// Transforms of pcurve chunks and arc records.
//
// A bulge keeps its sign under a map that keeps the orientation of the plane and changes sign
// under one that reverses it (a mirror, a transform of negative determinant). Arc records map
// only under conformal transforms (circles stay circles). The output may be the input record.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

void PcurveChunkRotate(const CKPcurveChunk* chunk, CKPoint centre, double c, double s,
                       CKPcurveChunk* out);
void PcurveChunkTransform(const CKPcurveChunk* chunk, const CKTransform* t, CKPcurveChunk* out);
void PcurveChunkTranslate(CKPcurveChunk* chunk, CKPoint v);
void PcurveChunkScale(CKPcurveChunk* chunk, CKPoint centre, double k);
void PcurveChunkMirror(CKPcurveChunk* chunk, CKPoint linePoint, CKPoint n);
void ArcRecordTranslate(const CKArc* arc, CKPoint v, CKArc* out);
void ArcRecordScale(const CKArc* arc, CKPoint t, double k, CKArc* out);
void ArcRecordRotate(const CKArc* arc, CKPoint centre, double c, double s, CKArc* out);
void ArcRecordMirror(const CKArc* arc, CKPoint linePoint, CKPoint n, CKArc* out);
bool ArcRecordTransform(const CKArc* arc, const CKTransform* t, CKArc* out);

}  // namespace velmora::kernel
