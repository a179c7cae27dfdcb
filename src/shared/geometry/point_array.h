// The owning point container of the whole program.
//
// Depending on its owner an array holds one surface of a section (percent of chord, x ascending
// 0..100), a whole section outline (trailing edge over the upper side to the leading edge and
// back along the lower side), a polyline with pen-up breaks (millimetres), or an interval list
// (x = start, y = end). The section queries assume those orders; nothing checks them.
//
// Ownership: every point is its own heap record owned by the array; GetAt hands out the stored
// pointer so callers can edit points in place. The resampled copy (1000 points for the y-at-x
// queries) is owned too and is dropped by every add, insert and remove; in-place edits, sorts
// and rotations do not drop it, so callers that query after such edits pass the rebuild flag or
// call DropResampled. Building the copy removes repeated points (within 1e-6) from the array
// itself.
//
// Tolerances (absolute, in the array's units): 0.001 for the y-at-x look-ups, 1e-6 for repeated
// points and the index searches. Indices are not checked: callers pass indices inside the array.
#pragma once

#include "shared/geometry/pen_point.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace velmora {
class CAtomicFileWriter;
class CByteReader;
class CByteWriter;
}  // namespace velmora

class CPointArray {
public:
    CPointArray() = default;
    CPointArray(const CPointArray& other);
    CPointArray& operator=(const CPointArray& other);
    ~CPointArray();

    // Copies every point of the source (tag, source and index included); append 0 empties first.
    void CopyFrom(const CPointArray& source, int append);
    void Assign(const CPointArray& source, int append) { CopyFrom(source, append); }

    int GetSize() const { return static_cast<int>(m_points.size()); }
    bool IsEmpty() const { return m_points.empty(); }
    CPenPoint* GetAt(int i) const { return m_points[static_cast<size_t>(i)].get(); }
    CPenPoint* operator[](int i) const { return GetAt(i); }
    CPenPoint* GetLast() const { return m_points.empty() ? nullptr : m_points.back().get(); }

    // Editing; each drops the resampled copy.
    int Add(double x, double y, std::uint8_t pen = 1);
    int AddTagged(double x, double y, std::int32_t tag);
    int AddCopy(const CPenPoint& point);
    void InsertAt(int index, double x, double y, std::uint8_t pen = 1);
    void InsertCopyAt(int index, const CPenPoint& point);
    void RemoveAt(int index);
    void RemoveAll();
    // Removes every point closer than d to the last point kept before it.
    void RemoveClosePoints(double d);
    // Resamples the array itself through the cubic spline when it has fewer than n points.
    void Resample(int n);
    // Thins an array of N >= n points towards n points, keeping the first and the last.
    void ReducePoints(int n);
    // Adds [start, end] to an interval list sorted by start, merging overlapping and touching
    // intervals.
    void AddInterval(double start, double end);

    // The resampled copy.
    void DropResampled();
    void BuildResampled(int n);
    const CPointArray* Resampled() const { return m_resampled.get(); }

    // y at x on an array read as ascending in x (interpolated between the bracketing points).
    double InterpolateYAtX(double x) const;
    // The same on the 1000-point resampled copy; rebuild drops the copy first.
    double YAtX(double x, bool rebuild);
    // y on the upper or lower side of a whole outline, walked on this array.
    double UpperYAtXDirect(double x);
    double LowerYAtXDirect(double x);
    double UpperYAtX(double x, bool rebuild);
    double LowerYAtX(double x, bool rebuild);

    // 0 when empty (both outs 0), else 1; the first of equal points wins.
    int FindMinMaxX(int& minIndex, int& maxIndex) const;
    // Copies of the leading- and trailing-edge points of a closed outline (blunt ends averaged);
    // 0 when empty, else 1.
    int GetLeadingTrailingEdge(CPenPoint& leadingEdge, CPenPoint& trailingEdge) const;
    CPenPoint* FindMinY() const;
    CPenPoint* FindMaxY() const;
    CPenPoint* FindMinX() const;
    // The least-x point through `point` (null when none); its index, -1 when none.
    int FindMinXIndex(CPenPoint** point) const;
    // x of the highest point; resamples the array itself to 400 points first when it has fewer.
    double XAtMaxY();
    double XAtMinY() const;
    // Angle (radians) of the outward normal of a surface array at x (percent of chord).
    double NormalAngleAtX(double x, int side) const;
    // Slope angle (radians) of a surface array at x, on its resampled copy.
    double SlopeAngleAtX(double x);

    // Index searches: 2 on a point within 1e-6 of x, 1 on a bracketing point, 0 otherwise.
    int FindIndexAscending(double x, int& index) const;
    int FindIndexUpper(double x, int& index) const;
    int FindIndexLower(double x, int& index) const;

    void SortByX(int ascending);
    void SortByDistance(double cx, double cy, int ascending);

    // True when |v| is not above the curve kernel's model tolerance.
    static bool IsWithinModelTolerance(double v);

    // Where the last upper-side walk stopped (the index tested last), or the last lower-side walk
    // (one more than that index).
    int SearchHint() const { return m_searchHint; }

    // ---- Geometry (point_array_geometry.cpp) ----------------------------------------------------
    // Tolerances are absolute, in the array's units: 0.00001 for the segment intersections, 0.1
    // for "lies on a side" and for the chord levelling.

    // Appends every crossing of the segment (a, b) with the consecutive segments of `other`
    // (bounded, the end-point flag passed on), each with pen flag 1 and tag i + 1 for the segment
    // (other[i], other[i + 1]); clear empties this array first.
    void CollectIntersections(CPenPoint a, CPenPoint b, const CPointArray& other, int clear, int endFlag);
    // Where an outline that passes through the circle enters it (on the segment ending at the
    // first point inside) and leaves it (on the segment starting at the last point inside); 1 when
    // both are found, else 0 (also when the outline starts or ends inside).
    int CircleCrossings(double cx, double cy, double r, double& entryX, double& entryY, double& exitX,
                        double& exitY) const;

    // Cut-outs on a section outline. Each removed span leaves the stroke ending at one position
    // and a new stroke (pen flag 0) starting at the other.
    // 1 when the span was cut on the upper side (else the lower side) on which both (xa, ya) and
    // (xb, yb) lie within 0.1 in y; 0 when they lie on neither.
    int CutOutSpan(double xa, double xb, double ya, double yb);
    // 1 when both points lie on the upper side within 0.1 in y, or both on the lower side.
    int SpanOnOutline(double xa, double xb, double ya, double yb);
    // Index of the first removed position; 0 when a position is not found on that side.
    int CutOutUpperSpan(double xa, double xb);
    int CutOutLowerSpan(double xa, double xb);
    // Keeps the outline in front of x (from x on the upper side over the leading edge to x on the
    // lower side); returns the index of the last point, 0 when x is not found on a side.
    int CutBehindX(double x);
    // Removes the nose between xu on the upper side and xl on the lower side, leaving two strokes
    // (the second starting at xl); returns the index where xl was found before the removal, 0
    // when a position is not found.
    int CutOutNose(double xu, double xl);

    // The point at distance d from point i along the normal of the chord between its neighbours
    // (positive d to the left of the array's direction); 0 for an index outside the array.
    int OffsetPointAlongNormal(int i, double d, CPenPoint& out) const;
    // y on the upper (lower) side moved inwards by a thickness measured along the local normal.
    double UpperYAtXInset(double x, double t);
    double LowerYAtXInset(double x, double t);
    // Signed area of the closed polygon through the points: positive when they run clockwise with
    // y up; 0 for an empty array.
    double SignedArea() const;
    // Rotates every point in place by the angle (radians, counter-clockwise) about (cx, cy).
    void Rotate(double angle, double cx, double cy);
    // Shears the y values so that the least-x point and the first point end up at y = 0.
    void LevelChord();

    // Outlines appended with pen flag 1; lengths in the array's units, angles in radians.
    // 201 points at steps of pi/100 from angle 0, the last almost on the first.
    void AddCircle(double cx, double cy, double r);
    // A closed ellipse flattened within PanelChordTolerance (the step between 0.02 and pi/2
    // radians). Refused (0, nothing appended) for a semi-axis that is not above 0 or not finite,
    // and for a tilt whose cosine is within 1e-6 of 0; else 1.
    int AddEllipse(double cx, double cy, double ra, double rb, double theta, double tilt);
    // A closed rectangle of half-sizes a, b (five points). Refused like AddEllipse for a tilt whose
    // cosine is within 1e-6 of 0 or a value that is not finite; else 1.
    int AddRectangle(double cx, double cy, double a, double b, double theta, double tilt);

    // ---- Output (point_array_output.cpp) --------------------------------------------------------
    // Lengths are millimetres, shown in the program's unit (g_pUnitaMisura; millimetres when there
    // is none). Numbers carry a decimal point whatever the user's locale. Each returns false when
    // the file has failed.

    // True for an outline that closes: at least three points, the last within `distance` of the
    // first (never for a distance of 0 or less) and another farther than that from it.
    bool IsClosedWithin(double distance) const;
    // The points as DXF POLYLINE entities on layer 7, line type CONTINUOUS: a new entity starts
    // at every point with pen flag 0; vertices "%.3f". An entity whose own points close within
    // `closeWithin` (as IsClosedWithin) carries the closed flag, 70 bit 1, so that a cutter takes
    // it as one closed outline.
    bool WriteDxfPolyline(velmora::CAtomicFileWriter& file, double closeWithin = 0.0) const;
    // One line "%10.5f\t%10.5f\n" per point: points in percent of chord scaled to the chord
    // (millimetres).
    bool WriteCoordinates(velmora::CAtomicFileWriter& file, double chord) const;
    // The binary point list: int32 count, then x and y as doubles per point, little-endian. Pen
    // flags, tags, sources and indices are not stored.
    void SaveToFile(velmora::CByteWriter& stream) const;
    bool SaveToFile(velmora::CAtomicFileWriter& file) const;
    // Replaces the points by a binary point list (each with pen flag 1). A negative count, a count
    // beyond the bytes left or a coordinate that is not finite is refused before anything is
    // allocated: the array is left empty, the reader is marked failed and the result is false.
    bool LoadFromFile(velmora::CByteReader& stream);

private:
    template <typename Key>
    void ShellSort(Key key, int ascending);
    // Removes every point within 1e-6 in x and y of the point kept before it.
    void RemoveRepeatedPoints();
    // Appends to `target` the spline samples through this array's points.
    void AppendSplineSamples(int n, CPointArray& target) const;

    std::vector<std::unique_ptr<CPenPoint>> m_points;
    std::unique_ptr<CPointArray> m_resampled;
    int m_searchHint = 0;
};

// CPointArray::InterpolateYAtX for a series of queries on one array: a point skipped for one x
// lies more than the tolerance below it, so it is skipped for every larger x as well, and the walk
// goes on where it stopped. A smaller x (or a NaN) starts from the first point again. The same
// answers as the scan from the start, without its cost for ascending queries. The array must not
// change while the walk is in use.
class CYAtXWalk {
public:
    explicit CYAtXWalk(const CPointArray& array) : m_array(array) {}
    double At(double x);

private:
    const CPointArray& m_array;
    int m_index = 0;
    double m_lastX = -std::numeric_limits<double>::infinity();
};

// ---- Segment operations (point_array_geometry.cpp) ------------------------------------------------
// A segment is two points taken by value: the end-point adjustments below change only the copies.
// Results go to out.x and out.y. A segment shorter than 0.00001 in both axes gives 0.
//
// End-point flag clear: a crossing within 0.00001 of an end point does not count; the operation
// retries with the line shifted (or the segment shortened) by 0.00001, a bounded number of times,
// and gives 0 when the crossing still sits on an end point.

// The segment against the vertical line at x: 1 with the point, or 0. No-bounds set: the point of
// the segment's line, whatever the segment's extent.
int IntersectSegmentAtX(double x, CPenPoint a, CPenPoint b, CPenPoint& out, int endFlag, int noBounds);
// The segment against the horizontal line at y.
int IntersectSegmentAtY(double y, CPenPoint a, CPenPoint b, CPenPoint& out, int endFlag);
// The crossing of the lines through (a1, a2) and (b1, b2); bounds set: only inside both segments
// (widened by 1e-6). Parallel segments give 0, except collinear overlapping ones with the
// end-point flag set whose start points and end points come from different sources: then the
// middle of their common stretch.
int IntersectSegments(CPenPoint a1, CPenPoint a2, CPenPoint b1, CPenPoint b2, CPenPoint& out, int endFlag,
                      int bounds);
// The same with end points given as coordinates (pen flag 1, source 0: collinear segments never
// overlap for them).
int IntersectSegmentAtXEx(double x, double x1, double y1, double x2, double y2, CPenPoint& out, int endFlag,
                          int noBounds);
int IntersectSegmentAtYEx(double y, double x1, double y1, double x2, double y2, CPenPoint& out, int endFlag);
int IntersectSegmentsEx(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                        CPenPoint& out, int endFlag, int bounds);
// Moves the point by d along the direction from the centre to it (negative d: towards the centre).
void MovePointAway(const CPenPoint& centre, CPenPoint& point, double d);
// Distance from (px, py) to the segment measured along the segment's normal; bounds set: -1.0
// when the foot lies outside the segment (and for a degenerate segment).
double DistanceAlongNormal(double x1, double y1, double x2, double y2, double px, double py, int bounds);

