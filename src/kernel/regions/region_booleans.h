// Region booleans: union, subtraction (the first minus the second) and intersection of two
// regions, their list forms, the merging of a list of regions, and the ray-parity point
// classification they rest on.
//
// Every two-region operation splits both operands against each other (they are changed in
// place: short edges removed, edges and vertices snapped, but stay valid and the caller's),
// classifies the pieces at 0.01 times the caller's resolution, keeps three of the piece lists
// and rebuilds regions from their curves with a tolerance of 10 x resolution. Results are
// appended to `out` (made when null), which is returned. Two polygons in general position go
// through the line overlay instead (line_overlay.h): the same records, the operands unchanged.
//
// The status of the last operation (RegionLastStatus) tells a caller that a result may lack part
// of its outline: a boundary piece without a partner in the other region, a chain that did not
// close, or a classification that stayed undecided. It is cleared at the start of every
// operation and of every list form, and each thread has its own.
//
// Classification codes: 0 inside, 1 outside, 2 on the boundary (within 10 x resolution of a
// curve), 3 undecided (no ray of a full turn of 2.1-degree steps decided).
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/regions/region_records.h"

#include <cstdint>
#include <memory>

namespace velmora::kernel {

inline constexpr double kPieceSampleFraction = 0.3275471;
inline constexpr double kPieceSecondSampleFraction = 0.6724529;
inline constexpr double kClassifyResolutionFactor = 0.01;
inline constexpr double kRayTurn = 0.03665191429188093;  // 2.1 degrees
inline constexpr int kRayTurnLimit = 172;                 // a full turn of such steps

// Status bits of RegionLastStatus.
inline constexpr uint32_t kRegionStatusUnpartnered = 1;  // a boundary piece without partner left out
inline constexpr uint32_t kRegionStatusOpenChain = 2;    // a chain of result curves did not close
inline constexpr uint32_t kRegionStatusUndecided = 4;    // a piece no ray could classify left out
inline constexpr uint32_t kRegionStatusFailed = 8;       // memory or a curve operation failed

uint32_t RegionLastStatus();
void RegionStatusClear();
void RegionStatusAdd(uint32_t bits);

CKList* RegionUnion(CKRegion* a, CKRegion* b, CKList* out);
CKList* RegionSubtract(CKRegion* a, CKRegion* b, CKList* out);
CKList* RegionIntersect(CKRegion* a, CKRegion* b, CKList* out);

CKList* RegionUnionList(const CKRegion* region, CKList* list, CKList* out);
CKList* RegionUnionIntoList(CKRegion* region, CKList* running, CKList* scratch);
CKList* RegionIntersectEach(CKRegion* region, CKList* list, CKList* out);
CKList* RegionIntersectAll(CKList* list, CKList* out);
CKList* RegionSubtractEach(const CKRegion* region, CKList* list, CKList* out);
CKList* RegionSubtractFromList(CKRegion* r, CKList* running, CKList* scratch);
CKList* RegionSubtractList(const CKRegion* region, CKList* list, CKList* out);
CKList* LoopSubtractRegions(CKLoop* loop, CKList* list, CKList* out);
CKList* LoopSubtractLoops(CKLoop* loop, CKList* loops, CKList* out);
CKList* RegionListUnion(CKList* list, CKList* out);

int CurvesClassifyPoint(const CKList* curves, CKPoint point);

// CurvesClassifyPoint for many points against one list of curves: the curves are indexed once,
// by rows over y for the first ray, and every point gets the code CurvesClassifyPoint gives it
// (the resolution in force must stay as it was when the classifier was made).
class CurvesClassifier {
public:
    explicit CurvesClassifier(const CKList* curves);
    ~CurvesClassifier();
    CurvesClassifier(const CurvesClassifier&) = delete;
    CurvesClassifier& operator=(const CurvesClassifier&) = delete;
    int Classify(CKPoint point) const;

private:
    struct Index;
    std::unique_ptr<Index> m_index;
};
int SplitClassifyPoint(const CKSplit* split, CKPoint point, const CKCurve* curve);
bool SplitClassifyEdges(CKSplit* split, CKSplit* other);
CKNode* SplitFindBoundaryPartner(const CKPiece* piece, const CKList* pieces, int* same);

// Sets the resolution for the life of the guard and restores the one in force before on every
// exit (the model size is kept, so the model tolerance follows).
class ResolutionScope {
public:
    explicit ResolutionScope(double resolution);
    ~ResolutionScope();
    ResolutionScope(const ResolutionScope&) = delete;
    ResolutionScope& operator=(const ResolutionScope&) = delete;

private:
    double m_saved;
};

}  // namespace velmora::kernel
