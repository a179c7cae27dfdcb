// Closed outlines of rib, nose and template drawings as profiles of a curve drawing, with the
// region booleans that unite them with tabs and cut strips, spar seats and holes from them, and
// the flattening of profiles back into contours for printing. No state: everything passes
// through the arguments. Each result is 1 on success and 0 on failure, with no message; a
// failure leaves the drawings as they were unless said otherwise.
#pragma once

#include "drawing/model/contour_list.h"
#include "drawing/model/curve_entity.h"
#include "drawing/model/vgx_curves.h"
#include "shared/geometry/point_array.h"

namespace velmora {

namespace kernel {
struct CKList;
}

// The contour's (array's) points as a closed profile in `target`; 0 for fewer than 3 points or
// points that form no valid closed loop (the target unchanged).
int ContourFromContourPoints(CCurveEntity& target, const CContour& contour);
int ContourFromPointArray(CCurveEntity& target, const CPointArray& points);
// Closes an open polyline with a straight segment back to its start.
void ContourCloseIfOpen(CCurveEntity& entity);
// Appends the entity's outline to the contour, arcs flattened within the drawing tolerance;
// 0 for an entity of fewer than 2 segments.
int ContourToPolyline(CCurveEntity& entity, CContour& contour);
// One contour per loop of a closed profile, outer loop first; 0 for an entity that is no
// closed profile.
int ContourListFromProfile(CCurveEntity& entity, CContourList& list);
// The closed profiles of `work` minus the shape(s), as profiles of `result` (emptied first).
int SubtractShapeFromProfiles(CVGXCurves& work, const CPointArray& shape, CVGXCurves& result);
int SubtractContoursFromProfiles(CVGXCurves& work, const CContourList& shapes, CVGXCurves& result);
// Every closed profile region of `work` united with the shape, as profiles of `result`.
int UnionShapeWithProfile(CVGXCurves& work, const CPointArray& shape, CVGXCurves& result);
// Kernel regions of both drawings' closed profiles; 1 only when each drawing has one (the lists
// are left empty otherwise). The caller owns the lists.
int RegionsOfTwoDrawings(CVGXCurves& a, CVGXCurves& b, kernel::CKList* regionsA, kernel::CKList* regionsB);
// Every region of A minus all of B as profiles of `result`; frees both lists. 0 when a boolean
// lost part of an outline (the result then holds what was made before).
int SubtractRegionLists(kernel::CKList* regionsA, kernel::CKList* regionsB, CVGXCurves& result);
// The regions as closed profiles with holes appended to `result`; 0 when a loop gave no
// closed outline.
int ProfilesFromRegions(kernel::CKList* regions, CVGXCurves& result);
// Frees a list of regions with its regions.
void FreeRibRegions(kernel::CKList* regions);

} // namespace velmora
