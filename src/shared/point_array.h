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

#include "shared/pen_point.h"

#include <cstdint>
#include <memory>
#include <vector>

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
