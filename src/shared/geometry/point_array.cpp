/*
 * Stores a point list and answers the questions put to it: y at x, extremes, slopes, index
 * look-ups, sorting and interval merging. YAtX, UpperYAtX and LowerYAtX let BuildResampled fill a
 * dense copy from cubic spline samples, then run the matching direct walk on that copy, which
 * stays in place until an edit or a rebuild request drops it. Resample puts the same samples into
 * the array itself. The walks rely on the order of the points: ascending x for the plain look-up,
 * falling and then rising x for a whole outline.
 */
#include "shared/geometry/point_array.h"

#include "shared/geometry/cubic_spline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kYAtXTolerance = 0.001;
constexpr double kRepeatTolerance = 1e-6;
constexpr double kIndexTolerance = 1e-6;
constexpr int kResampledCount = 1000;
constexpr int kMaxYResampleCount = 400;

// The curve kernel's tolerance settings as the program start-up sets them (model size 1000,
// resolution 1e-8). They move here from the kernel's own globals once the kernel is linked in.
constexpr double kKernelModelSize = 1000.0;
constexpr double kKernelResolution = 1e-8;
constexpr double kKernelModelTolerance = kKernelModelSize * kKernelResolution;

double Interpolate(const CPenPoint& a, const CPenPoint& b, double x)
{
    // A nearly vertical segment would divide by almost 0, so the first point's y stands for it. An
    // x outside the segment is extrapolated along its line.
    if (std::fabs(b.x - a.x) < kYAtXTolerance)
        return a.y;
    return a.y + (b.y - a.y) / (b.x - a.x) * (x - a.x);
}

}  // namespace

CPointArray::CPointArray(const CPointArray& other)
{
    // The resampled copy of the source is not taken over; the new array builds its own at its
    // first query.
    CopyFrom(other, 0);
}

CPointArray& CPointArray::operator=(const CPointArray& other)
{
    if (this != &other)
        CopyFrom(other, 0);
    return *this;
}

CPointArray::~CPointArray()
{
    RemoveAll();
}

void CPointArray::CopyFrom(const CPointArray& source, int append)
{
    if (&source == this) {
        // Emptying first would destroy the source here, so replacing an array by itself leaves it
        // as it is.
        if (append == 0)
            return;
        // Appending to itself would grow the vector while the loop below iterates over it, so the
        // points come from a temporary.
        const CPointArray copy(source);
        CopyFrom(copy, append);
        return;
    }
    if (append == 0)
        RemoveAll();
    DropResampled();
    m_points.reserve(m_points.size() + source.m_points.size());
    for (const auto& p : source.m_points)
        m_points.push_back(std::make_unique<CPenPoint>(*p));
}

int CPointArray::Add(double x, double y, std::uint8_t pen)
{
    DropResampled();
    auto p = std::make_unique<CPenPoint>();
    p->x = x;
    p->y = y;
    p->pen = pen;
    // Growing the vector moves the owning pointers but not the points, so addresses handed out by
    // GetAt survive an add or insert.
    m_points.push_back(std::move(p));
    return GetSize() - 1;
}

int CPointArray::AddTagged(double x, double y, std::int32_t tag)
{
    DropResampled();
    auto p = std::make_unique<CPenPoint>();
    p->x = x;
    p->y = y;
    p->tag = tag;
    m_points.push_back(std::move(p));
    return GetSize() - 1;
}

int CPointArray::AddCopy(const CPenPoint& point)
{
    DropResampled();
    m_points.push_back(std::make_unique<CPenPoint>(point));
    return GetSize() - 1;
}

void CPointArray::InsertAt(int index, double x, double y, std::uint8_t pen)
{
    DropResampled();
    auto p = std::make_unique<CPenPoint>();
    p->x = x;
    p->y = y;
    p->pen = pen;
    // An index equal to the size is valid and appends. The points from index on move up by one.
    m_points.insert(m_points.begin() + index, std::move(p));
}

void CPointArray::InsertCopyAt(int index, const CPenPoint& point)
{
    DropResampled();
    m_points.insert(m_points.begin() + index, std::make_unique<CPenPoint>(point));
}

void CPointArray::RemoveAt(int index)
{
    DropResampled();
    m_points.erase(m_points.begin() + index);
}

void CPointArray::RemoveAll()
{
    DropResampled();
    m_points.clear();
}

// Distances are measured from the last survivor, not from the direct neighbour. With d = 1 and x =
// 0, 0.4, 0.8, 1.2 on a line, 0.4 and 0.8 go and 1.2 stays, being 1.2 from the first. A d of 0 or
// less removes nothing.
void CPointArray::RemoveClosePoints(double d)
{
    if (m_points.empty())
        return;
    const CPenPoint* kept = GetAt(0);
    int i = 1;
    while (i < GetSize()) {
        const CPenPoint* p = GetAt(i);
        if (std::hypot(p->x - kept->x, p->y - kept->y) < d) {
            // Frees p and moves the next point into position i, so i must not advance. The record
            // behind kept does not move.
            RemoveAt(i);
        } else {
            kept = p;
            ++i;
        }
    }
}

void CPointArray::RemoveRepeatedPoints()
{
    if (m_points.empty())
        return;
    size_t kept = 0;
    for (size_t i = 1; i < m_points.size();) {
        const CPenPoint& k = *m_points[kept];
        const CPenPoint& p = *m_points[i];
        if (std::fabs(p.x - k.x) <= kRepeatTolerance && std::fabs(p.y - k.y) <= kRepeatTolerance) {
            RemoveAt(static_cast<int>(i));
        } else {
            kept = i;
            ++i;
        }
    }
}

// Fits one spline through the points and samples it segment by segment. The array must not be
// empty, because its size is the divisor below; both callers make sure of at least two points.
void CPointArray::AppendSplineSamples(int n, CPointArray& target) const
{
    const int count = GetSize();
    CCubicSpline spline(count);
    for (int i = 0; i < count; ++i) {
        spline.x[static_cast<size_t>(i)] = GetAt(i)->x;
        spline.y[static_cast<size_t>(i)] = GetAt(i)->y;
    }
    spline.Compute();
    // The integer division rounds down and the 1 makes up for it: 50 points and n = 1000 give 21
    // steps for each of the 49 segments.
    const int steps = n / count + 1;
    for (int j = 0; j + 1 < count; ++j)
        spline.Segment(j, steps).SampleSegment(GetAt(j)->x, GetAt(j)->y, target);
}

// Replaces the stored points, so pointers obtained from GetAt are invalid after a resampling. With
// fewer than two distinct points there is no segment to sample, and what is left stays unsampled.
void CPointArray::Resample(int n)
{
    if (GetSize() >= n)
        return;
    RemoveRepeatedPoints();
    if (GetSize() < 2)
        return;
    CPointArray samples;
    AppendSplineSamples(n, samples);
    RemoveAll();
    m_points = std::move(samples.m_points);
}

void CPointArray::BuildResampled(int n)
{
    // An existing copy is kept whatever n it was built for; a different density needs
    // DropResampled first.
    if (m_resampled)
        return;
    if (GetSize() >= n) {
        // An array that is already dense enough is copied point for point, without a spline.
        m_resampled = std::make_unique<CPointArray>(*this);
        return;
    }
    RemoveRepeatedPoints();
    if (GetSize() < 2) {
        m_resampled = std::make_unique<CPointArray>(*this);
        return;
    }
    auto copy = std::make_unique<CPointArray>();
    AppendSplineSamples(n, *copy);
    m_resampled = std::move(copy);
}

// Walks from the back and removes runs of k - 1 neighbours, leaving one point between runs. For 10
// points and n = 4, k is 3: the originals 4 and 5 go, then 1 and 2, so 0, 3, 6, 7, 8 and 9 remain.
// The result can thus stay above n.
void CPointArray::ReducePoints(int n)
{
    const int total = GetSize();
    if (total < n || n <= 0)
        return;
    const int k = total / n + 1;
    int c = total - k - 2;
    int p = total - k - 3;
    while (c > 0 && GetSize() >= n) {
        for (int r = 0; r < k - 1 && GetSize() > 2; ++r)
            RemoveAt(std::clamp(p, 1, GetSize() - 2));
        c -= k;
        p -= k;
    }
}

void CPointArray::AddInterval(double start, double end)
{
    bool placed = false;
    for (int i = 0; i < GetSize(); ++i) {
        CPenPoint* iv = GetAt(i);
        // The list is sorted by start, so an interval that starts after the new end shows that the
        // new one belongs before it.
        if (iv->x > end) {
            InsertAt(i, start, end, 1);
            placed = true;
            break;
        }
        if (start <= iv->y) {
            // Here iv->x <= end, so the two overlap or touch.
            iv->x = std::min(iv->x, start);
            iv->y = std::max(iv->y, end);
            placed = true;
            break;
        }
    }
    if (!placed)
        Add(start, end, 1);
    // A widened interval can now reach its followers. Adding [1, 6] to [0, 2], [5, 7] first gives
    // [0, 6], [5, 7], and this pass turns them into [0, 7].
    int i = 0;
    while (i + 1 < GetSize()) {
        CPenPoint* a = GetAt(i);
        const CPenPoint* b = GetAt(i + 1);
        if (a->y >= b->x) {
            a->x = std::min(a->x, b->x);
            a->y = std::max(a->y, b->y);
            RemoveAt(i + 1);
        } else {
            ++i;
        }
    }
}

void CPointArray::DropResampled()
{
    m_resampled.reset();
}

// Outside the range of the points the y of the nearer end is returned, not an extrapolation. An
// empty array gives 0.
double CPointArray::InterpolateYAtX(double x) const
{
    if (m_points.empty())
        return 0.0;
    for (int i = 0; i < GetSize(); ++i) {
        const CPenPoint& p = *GetAt(i);
        if (std::fabs(p.x - x) < kYAtXTolerance)
            return p.y;
        if (p.x > x) {
            if (i == 0)
                return p.y;
            return Interpolate(*GetAt(i - 1), p, x);
        }
    }
    return GetLast()->y;
}

double CYAtXWalk::At(double x)
{
    // Written as a negated comparison so that a NaN, for x or for the previous query, also
    // restarts the walk.
    if (!(x >= m_lastX))
        m_index = 0;
    m_lastX = x;
    const int size = m_array.GetSize();
    if (size == 0)
        return 0.0;
    for (; m_index < size; ++m_index) {
        const CPenPoint& p = *m_array.GetAt(m_index);
        // A hit leaves m_index on the point it stopped at, so an equal or slightly larger x tests
        // that point again.
        if (std::fabs(p.x - x) < kYAtXTolerance)
            return p.y;
        if (p.x > x)
            return m_index == 0 ? p.y : Interpolate(*m_array.GetAt(m_index - 1), p, x);
    }
    return m_array.GetLast()->y;
}

double CPointArray::YAtX(double x, bool rebuild)
{
    if (rebuild)
        DropResampled();
    BuildResampled(kResampledCount);
    // BuildResampled leaves a copy in place on each of its paths, even for an empty array, so the
    // pointer is not null here.
    return m_resampled->InterpolateYAtX(x);
}

// Walks forward while x falls from the trailing edge and stops at the first point below x, which
// closes the bracketing segment. An x beyond the first point is extrapolated along the first
// segment. When no point lies below x, the y of the least-x point passed is the answer.
double CPointArray::UpperYAtXDirect(double x)
{
    if (GetSize() < 2)
        return 0.0;
    double leastX = 999.0;
    double leastY = 0.0;
    for (int i = 1; i < GetSize(); ++i) {
        m_searchHint = i;
        const CPenPoint& p = *GetAt(i);
        if (std::fabs(p.x - x) < kYAtXTolerance)
            return p.y;
        if (x > p.x)
            return Interpolate(*GetAt(i - 1), p, x);
        if (p.x < leastX) {
            leastX = p.x;
            leastY = p.y;
        }
    }
    return leastY;
}

// Mirror of the upper walk: it starts at the end of the outline and goes back towards the leading
// edge, so the bracketing segment runs from i to i + 1.
double CPointArray::LowerYAtXDirect(double x)
{
    if (GetSize() < 2)
        return 0.0;
    double leastX = 999.0;
    double leastY = 0.0;
    for (int i = GetSize() - 2; i >= 0; --i) {
        m_searchHint = i + 1;
        const CPenPoint& p = *GetAt(i);
        if (std::fabs(p.x - x) < kYAtXTolerance)
            return p.y;
        if (x > p.x)
            return Interpolate(p, *GetAt(i + 1), x);
        if (p.x < leastX) {
            leastX = p.x;
            leastY = p.y;
        }
    }
    return leastY;
}

double CPointArray::UpperYAtX(double x, bool rebuild)
{
    if (rebuild)
        DropResampled();
    BuildResampled(kResampledCount);
    // The walk records its search hint in the resampled copy; SearchHint of this array does not
    // change.
    return m_resampled->UpperYAtXDirect(x);
}

double CPointArray::LowerYAtX(double x, bool rebuild)
{
    if (rebuild)
        DropResampled();
    BuildResampled(kResampledCount);
    return m_resampled->LowerYAtXDirect(x);
}

int CPointArray::FindMinMaxX(int& minIndex, int& maxIndex) const
{
    minIndex = 0;
    maxIndex = 0;
    if (m_points.empty())
        return 0;
    for (int i = 1; i < GetSize(); ++i) {
        if (GetAt(i)->x < GetAt(minIndex)->x)
            minIndex = i;
        if (GetAt(i)->x > GetAt(maxIndex)->x)
            maxIndex = i;
    }
    return 1;
}

int CPointArray::GetLeadingTrailingEdge(CPenPoint& leadingEdge, CPenPoint& trailingEdge) const
{
    int minIndex = 0;
    int maxIndex = 0;
    if (FindMinMaxX(minIndex, maxIndex) == 0)
        return 0;
    leadingEdge = *GetAt(minIndex);
    trailingEdge = *GetAt(maxIndex);
    // The tolerance is relative to the chord: 0.01 for a chord of 100.
    const double t = std::fabs(trailingEdge.x - leadingEdge.x) * 0.0001;
    const int count = GetSize();
    const auto average = [&](CPenPoint& edge, int at) {
        // The indices wrap round, so the first and last points of the outline count as neighbours.
        // Adding count keeps the left index from going negative at position 0.
        for (const int neighbour : {(at - 1 + count) % count, (at + 1) % count}) {
            const CPenPoint& q = *GetAt(neighbour);
            if (std::fabs(q.x - edge.x) <= t)
                edge.y = (edge.y + q.y) / 2.0;
        }
    };
    average(leadingEdge, minIndex);
    average(trailingEdge, maxIndex);
    return 1;
}

CPenPoint* CPointArray::FindMinY() const
{
    CPenPoint* best = nullptr;
    double value = 99999.0;
    for (int i = 0; i < GetSize(); ++i) {
        CPenPoint* p = GetAt(i);
        if (p->y < value) {
            value = p->y;
            // Stamps the position into the point itself, although the method is const. Earlier
            // candidates of the same scan keep their stamps as well.
            p->index = i;
            best = p;
        }
    }
    return best;
}

CPenPoint* CPointArray::FindMaxY() const
{
    CPenPoint* best = nullptr;
    double value = -99999.0;
    for (int i = 0; i < GetSize(); ++i) {
        CPenPoint* p = GetAt(i);
        if (p->y > value) {
            value = p->y;
            p->index = i;
            best = p;
        }
    }
    return best;
}

CPenPoint* CPointArray::FindMinX() const
{
    CPenPoint* best = nullptr;
    FindMinXIndex(&best);
    return best;
}

int CPointArray::FindMinXIndex(CPenPoint** point) const
{
    CPenPoint* best = nullptr;
    int bestIndex = -1;
    double value = 99999.0;
    for (int i = 0; i < GetSize(); ++i) {
        CPenPoint* p = GetAt(i);
        if (p->x < value) {
            value = p->x;
            p->index = i;
            best = p;
            bestIndex = i;
        }
    }
    if (point != nullptr)
        *point = best;
    return bestIndex;
}

double CPointArray::XAtMaxY()
{
    // Samples between the stored points bring the result closer to the crest of the curve than the
    // stored points alone.
    Resample(kMaxYResampleCount);
    double best = -9999.0;
    double x = 0.0;
    for (const auto& p : m_points) {
        if (p->y > best) {
            best = p->y;
            x = p->x;
        }
    }
    return x;
}

double CPointArray::XAtMinY() const
{
    double best = 9999.0;
    double x = 0.0;
    for (const auto& p : m_points) {
        if (p->y < best) {
            best = p->y;
            x = p->x;
        }
    }
    return x;
}

double CPointArray::NormalAngleAtX(double x, int side) const
{
    // This close to the leading edge the normal is taken as pointing straight forward, towards
    // negative x.
    if (std::fabs(x) < 0.012)
        return std::numbers::pi;
    // The window of 0.01 to either side is cut at the ends of the chord: at x = 100 it runs from
    // 99.99 to 100.
    const double a = std::max(0.0, x - 0.01);
    const double b = std::min(100.0, x + 0.01);
    const double slope = std::atan2(InterpolateYAtX(b) - InterpolateYAtX(a), b - a);
    // A quarter turn from the slope: on a level stretch a nonzero side gives pi/2, upwards, and 0
    // gives -pi/2, downwards.
    return side != 0 ? slope + std::numbers::pi / 2.0 : slope - std::numbers::pi / 2.0;
}

double CPointArray::SlopeAngleAtX(double x)
{
    // The limit exceeds the half window of 0.1 used below, so for a positive x the left sample
    // stays behind the leading edge.
    if (std::fabs(x) < 0.12)
        return std::numbers::pi / 2.0;
    // The empty test has to come first, because GetLast returns null for an empty array.
    if (m_points.empty() || x > GetLast()->x)
        return 0.0;
    const double y1 = YAtX(x + 0.1, false);
    const double y0 = YAtX(x - 0.1, false);
    return std::atan2(y1 - y0, 0.2);
}

int CPointArray::FindIndexAscending(double x, int& index) const
{
    for (int i = 0; i + 1 < GetSize(); ++i) {
        const CPenPoint& p = *GetAt(i);
        if (std::fabs(p.x - x) < kIndexTolerance) {
            index = i;
            return 2;
        }
        if (p.x > x) {
            if (i == 0)
                return 0;
            index = i;
            return 1;
        }
    }
    return 0;
}

// For a result of 1 the position x lies between index - 1 and index, so inserting at index keeps
// the falling order. For 0 the index is left untouched.
int CPointArray::FindIndexUpper(double x, int& index) const
{
    for (int i = 0; i + 1 < GetSize(); ++i) {
        const CPenPoint& p = *GetAt(i);
        if (std::fabs(p.x - x) < kIndexTolerance) {
            index = i;
            return 2;
        }
        if (x > p.x) {
            if (i == 0)
                return 0;
            index = i;
            return 1;
        }
    }
    return 0;
}

int CPointArray::FindIndexLower(double x, int& index) const
{
    for (int i = GetSize() - 1; i >= 0; --i) {
        const CPenPoint& p = *GetAt(i);
        if (std::fabs(p.x - x) < kIndexTolerance) {
            index = i;
            return 2;
        }
        if (x > p.x) {
            index = i + 1;
            // With x beyond the last point the index already equals the size, so it may be used
            // only when the result is not 0.
            return index < GetSize() ? 1 : 0;
        }
    }
    return 0;
}

// Repeats passes at one gap until none of them swaps, then halves the gap: 10 points use gaps 5, 2
// and 1. The strict comparison never swaps equal keys, without which the passes would not end.
// Swapping the owning pointers keeps the address of each point while its position changes.
template <typename Key>
void CPointArray::ShellSort(Key key, int ascending)
{
    const int count = GetSize();
    int gap = count / 2;
    while (gap > 0) {
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (int i = 0; i + gap < count; ++i) {
                const double a = key(*m_points[static_cast<size_t>(i)]);
                const double b = key(*m_points[static_cast<size_t>(i + gap)]);
                if (ascending != 0 ? a > b : a < b) {
                    std::swap(m_points[static_cast<size_t>(i)], m_points[static_cast<size_t>(i + gap)]);
                    swapped = true;
                }
            }
        }
        if (gap < 2)
            break;
        gap /= 2;
    }
}

void CPointArray::SortByX(int ascending)
{
    ShellSort([](const CPenPoint& p) { return p.x; }, ascending);
}

void CPointArray::SortByDistance(double cx, double cy, int ascending)
{
    // The squared distance sorts in the same order as the distance and saves the root.
    ShellSort([cx, cy](const CPenPoint& p) { return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy); },
              ascending);
}

bool CPointArray::IsWithinModelTolerance(double v)
{
    // Both limits are the same product, 1000 * 1e-8 = 1e-5; the second comparison also admits a
    // value equal to it. A NaN gives false.
    return std::fabs(v) < kKernelModelSize * kKernelResolution || std::fabs(v) <= kKernelModelTolerance;
}
