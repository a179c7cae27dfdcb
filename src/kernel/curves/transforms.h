// The affine transform CKTransform and the transforms of curves.
//
// x' = m00 x + m01 y + m02, y' = m10 x + m11 y + m12; the linear part's determinant is
// m00 m11 - m01 m10. Builders fill a given transform and return it. Curve transforms work in
// place, return the curve (null and the curve unchanged on failure), keep range values and
// indices (except where an arc becomes an ellipse) and recompute the box. Arcs stay arcs under
// conformal maps (circles stay circles) and become ellipses (rational splines, type 3) under
// others. The offset distance of a spline-family curve lies to the right of travel: a reflection
// negates it, a similarity of factor k scales it by k. Determinants compare with the resolution,
// the conformal test relative to the squared column lengths. Corners are never transformed.
#pragma once

#include "kernel/curves/kernel_records.h"

namespace velmora::kernel {

CKTransform* TransformNew();
void TransformFree(CKTransform* t);
CKTransform* TransformSetIdentity(CKTransform* t);
CKTransform* TransformCopy(const CKTransform* source, CKTransform* target);
void TransformApplyPoint(CKPoint p, const CKTransform* t, CKPoint* out);
void TransformApplyVector(CKPoint v, const CKTransform* t, CKPoint* out);
void TransformApplyHomogeneous(const CKHomogPoint* p, const CKTransform* t, CKHomogPoint* out);
CKPoint TransformGetTranslation(const CKTransform* t);
double TransformDeterminant(const CKTransform* t);
bool TransformPreservesOrientation(const CKTransform* t);
bool TransformIsConformal(const CKTransform* t);
CKTransform* TransformTranslation(CKPoint v, CKTransform* t);
CKTransform* TransformRotationAbout(CKPoint centre, double angle, CKTransform* t);
CKTransform* TransformRotationAboutCosSin(CKPoint centre, double c, double s, CKTransform* t);
CKTransform* TransformScaleAbout(CKPoint centre, double sx, double sy, CKTransform* t);
CKTransform* TransformReflection(CKPoint point, CKPoint n, CKTransform* t);
CKTransform* TransformMirrorLine(CKPoint a, CKPoint b, CKTransform* t);
// out = first, then second; out may be either operand.
CKTransform* TransformCompose(const CKTransform* first, const CKTransform* second, CKTransform* out);
CKTransform* TransformComposeInto(const CKTransform* first, const CKTransform* second, CKTransform* out);
CKTransform* TransformComposeIntoFirst(CKTransform* first, const CKTransform* second);
CKTransform* TransformComposeIntoSecond(const CKTransform* first, CKTransform* second);
CKTransform* TransformInvert(const CKTransform* t, CKTransform* out);  // null when singular
CKTransform* TransformToFrame(CKPoint origin, CKPoint u, CKPoint v, CKTransform* out);
bool TransformFitPoints(const CKPoint* source, const CKPoint* target, int n, int first,
                        CKTransform* out);

CKCurve* CurveTranslate(CKCurve* curve, CKPoint v);
CKCurve* CurveRotate(CKCurve* curve, CKPoint centre, double angle);
CKCurve* CurveRotateCosSin(CKCurve* curve, CKPoint centre, double c, double s);
CKCurve* CurveScale(CKCurve* curve, CKPoint centre, double s);
CKCurve* CurveMirror(CKCurve* curve, CKPoint a, CKPoint b);
CKCurve* CurveMirrorNormal(CKCurve* curve, CKPoint point, CKPoint n);
CKCurve* CurveTransform(CKCurve* curve, const CKTransform* t);

CKCurve* CurveCopyTranslated(const CKCurve* curve, CKPoint v);
CKCurve* CurveCopyRotated(const CKCurve* curve, CKPoint centre, double angle);
CKCurve* CurveCopyRotatedCosSin(const CKCurve* curve, CKPoint centre, double c, double s);
CKCurve* CurveCopyScaled(const CKCurve* curve, CKPoint centre, double s);
CKCurve* CurveCopyMirrored(const CKCurve* curve, CKPoint a, CKPoint b);
CKCurve* CurveCopyMirroredNormal(const CKCurve* curve, CKPoint point, CKPoint n);
CKCurve* CurveCopyTransformed(const CKCurve* curve, const CKTransform* t);

}  // namespace velmora::kernel
