// Kernel curves as entities of the kernel's DXF module.
//
// A line becomes a LINE; an arc an ARC (centre, radius, start and end angles in degrees,
// counter-clockwise from start to end) or, over a whole turn, a CIRCLE; a pcurve a POLYLINE with
// one VERTEX per vertex carrying its bulge (closed when its ends meet); a spline or Bezier
// spline of order 3 or 4 a spline-fit POLYLINE of control vertices (flag 16) and fit vertices
// at the knots (flag 8); an ellipse the POLYLINE of its arc approximation by quadrants.
// Corners and other orders give no entity. Points compare with
// the model tolerance. The entity belongs to the caller (DxfEntityFree).
#pragma once

#include "kernel/curves/kernel_records.h"
#include "kernel/dxf/dxf_entity.h"

namespace velmora::kernel {

CKDxfEntity* DxfEntityFromCurve(CKDxfFile* file, const CKCurve* curve);

}  // namespace velmora::kernel
