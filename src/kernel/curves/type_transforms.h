// Per-type transforms of line, arc and pcurve records (each writes into a destination record,
// which may be the source). Arc forms copy the zero-radius mark; pcurve forms run over the head
// chunk and every continuation chunk, pairing source and destination chunks in order. Mirrors
// and orientation-reversing transforms negate bulges; arcs need a conformal transform.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

void LineTranslate(const CKLine* line, CKPoint v, CKLine* out);
void LineScale(const CKLine* line, double f, CKPoint v, CKLine* out);  // v = (1 - f) centre
void LineRotate(const CKLine* line, CKPoint centre, double c, double s, CKLine* out);
void LineMirror(const CKLine* line, CKPoint point, CKPoint n, CKLine* out);
void LineTransform(const CKLine* line, const CKTransform* t, CKLine* out);
void ArcTranslate(const CKArc* arc, CKPoint v, CKArc* out);
void ArcScale(const CKArc* arc, double f, CKPoint v, CKArc* out);
void ArcRotate(const CKArc* arc, CKPoint centre, double c, double s, CKArc* out);
void ArcMirror(const CKArc* arc, CKPoint point, CKPoint n, CKArc* out);
bool ArcTransform(const CKArc* arc, const CKTransform* t, CKArc* out);
void PcurveTranslate(CKPcurve* pcurve, CKPoint v);
void PcurveScale(CKPcurve* pcurve, CKPoint centre, double f);
void PcurveRotate(CKPcurve* pcurve, CKPoint centre, double c, double s);
void PcurveMirror(CKPcurve* pcurve, CKPoint point, CKPoint n);
void PcurveTransform(CKPcurve* pcurve, const CKTransform* t);

}  // namespace velmora::kernel
