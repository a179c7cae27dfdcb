// Curve/curve intersection algorithms on the per-type geometry records.
//
// The analytic algorithms (lines, circles, bulge segments) work on the unbounded geometry (the
// whole line, the whole circle of an arc: arc parameters 0 .. 2, 1 .. 2 on the complementary
// half) unless a range is an argument, and fill caller arrays with room for four hits: the
// parameter on the first geometry, on the second, the point, the kind and, where asked, a
// tangency flag. Kinds: 1 crossing, 2 tangential contact, -2 an end of a coincident stretch,
// -1 a single touching point of two geometries on one line or circle. A flag is set when two
// crossings were found within the model tolerance of tangency. Results: the number of hits, or
// -1 when the two geometries coincide over a stretch (the caller then runs an overlap algorithm
// over its ranges). Points compare with the model tolerance, parameters with the resolution.
// The pcurve walks append CKIntersection records (owned by the list, freed with MemFree) with
// pcurve parameter = chunk base + segment index + segment parameter and the segment index.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_records.h"

#include <cstdint>

namespace velmora::kernel {

// Caller arrays of one intersection call (flags may be null).
struct CKHitArrays {
    double* t1;
    double* t2;
    CKPoint* points;
    int* kinds;
    uint8_t* flags;
};

int IntersectLineLine(const CKLine* l1, const CKLine* l2, CKHitArrays hits);
int IntersectLineLineBounded(const CKLine* l1, double a, double b, const CKLine* l2, double c,
                             double d, CKHitArrays hits);
int IntersectLineOverlap(const CKLine* l1, double a, double b, const CKLine* l2, double c,
                         double d, CKHitArrays hits);
int IntersectLineCircle(const CKLine* line, const CKArc* arc, CKHitArrays hits);
int IntersectLineArcBounded(const CKLine* line, double a, double b, const CKArc* arc, double c,
                            double d, CKHitArrays hits);
int IntersectCircleCircle(const CKArc* a1, const CKArc* a2, CKHitArrays hits);
int IntersectArcArcBounded(const CKArc* a1, double a, double b, const CKArc* a2, double c,
                           double d, CKHitArrays hits);
int IntersectArcOverlap(const CKArc* a1, double a, double b, const CKArc* a2, double c, double d,
                        CKHitArrays hits);
int OverlapSortByFirst(CKHitArrays hits, int n);
bool OverlapKeepEnd(const double* t1, const double* t2, int kind, int i);

int BulgeLineIntersect(const CKBulgeSegment* seg, const CKLine* line, CKHitArrays hits);
int BulgeBulgeIntersect(const CKBulgeSegment* s1, const CKBulgeSegment* s2, CKHitArrays hits);
int BulgeBulgeSolve(const CKBulgeSegment* x, const CKBulgeSegment* y, double* tx, double* ty,
                    CKPoint* points, int* kinds);
int BulgeOverlap(const CKBulgeSegment* s1, const CKBulgeSegment* s2, CKHitArrays hits);

// Pcurve walks; each returns the number of records appended to the list.
int IntersectPcurveLine(const CKPcurve* pcurve, const CKLine* line, CKList* list);
int IntersectPcurveArc(const CKPcurve* pcurve, const CKArc* arc, bool withComplement, CKList* list);
int IntersectPcurvePcurve(const CKPcurve* p1, const CKPcurve* p2, CKList* list);
int IntersectPcurveSelf(const CKPcurve* pcurve, CKList* list);
int ChunkLineIntersect(const CKPcurveChunk* chunk, const CKLine* line, int* base, CKList* list);
int ChunkArcIntersect(const CKPcurveChunk* chunk, const CKArc* arc, bool withComplement, int* base,
                      CKList* list);
int ChunkChunkIntersect(const CKPcurveChunk* c1, int base1, const CKPcurveChunk* c2, int base2,
                        CKList* list);
int ChunkSelfIntersect(const CKPcurveChunk* chunk, int base, CKList* list);
bool PcurveHitAdd(double t1, int i1, double t2, int i2, CKPoint point, int kind, int passCount,
                  CKList* list);

}  // namespace velmora::kernel
