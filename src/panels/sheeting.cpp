// Sheeted outlines: the rib or core outline under the sheeting, the sheeting lines of the
// planform and the sheeted previews.
#include "panels/sheeting.h"

#include "panels/pannello.h"
#include "panels/point_refill.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace velmora {

namespace sheeting {

// The outline holds one more point during the call and loses it before returning, whether or not
// the offset worked, so a caller's indices still fit.
bool MoveInsertedPoint(CPointArray& outline, int i, double x, double y, double d, CPenPoint& moved)
{
    outline.InsertAt(i, x, y, 1);
    const int ok = outline.OffsetPointAlongNormal(i, d, moved);
    outline.RemoveAt(i);
    // A reported success is not enough: an infinite or NaN coordinate also counts as failure and
    // so stays out of the outline being built.
    return ok != 0 && std::isfinite(moved.x) && std::isfinite(moved.y);
}

namespace {

// The box of segment (a, b) widened by 1e-6 on every side, computed as IntersectSegments
// computes the boxes its bounded crossing must lie in: where two such boxes are apart, it can
// only give 0, and the searches below pass over the pair without calling it.
struct SegmentBox {
    double x0, x1, y0, y1;
};

constexpr double kCrossingBoxWidening = 1e-6;

SegmentBox BoxOf(const CPenPoint& a, const CPenPoint& b)
{
    return { std::min(a.x, b.x) - kCrossingBoxWidening, std::max(a.x, b.x) + kCrossingBoxWidening,
        std::min(a.y, b.y) - kCrossingBoxWidening, std::max(a.y, b.y) + kCrossingBoxWidening };
}

bool Apart(const SegmentBox& p, const SegmentBox& q)
{
    return p.x0 > q.x1 || q.x0 > p.x1 || p.y0 > q.y1 || q.y0 > p.y1;
}

// The boxes of the segments (i - 1, i) for i in first .. last, at [i - first].
std::vector<SegmentBox> BoxesOf(const CPointArray& a, int first, int last)
{
    std::vector<SegmentBox> boxes;
    if (last >= first)
        boxes.reserve(static_cast<size_t>(last - first + 1));
    for (int i = first; i <= last; ++i)
        boxes.push_back(BoxOf(*a[i - 1], *a[i]));
    return boxes;
}

// The boxes of a run of segments by columns of x, so that a search for the segments that may
// cross another one visits only those whose boxes share its x, in the order of the plain search
// (descending position). Boxes that span too many columns, or are not finite, leave it to the
// plain search over every position.
class BoxColumns {
public:
    // Builds one flat list: m_items holds the positions column after column, and m_start tells
    // where each column begins. Every early return leaves m_columns at 0, which makes Near list
    // every position.
    explicit BoxColumns(const std::vector<SegmentBox>& boxes) : m_boxes(boxes)
    {
        const int m = static_cast<int>(boxes.size());
        if (m < 16)
            return;
        double width = 0.0;
        for (const SegmentBox& b : boxes) {
            if (!std::isfinite(b.x0) || !std::isfinite(b.x1) || !std::isfinite(b.y0) || !std::isfinite(b.y1))
                return;
            m_lo = std::min(m_lo, b.x0);
            m_hi = std::max(m_hi, b.x1);
            width += b.x1 - b.x0;
        }
        const double mean = width / m;
        if (!(m_hi > m_lo) || !(mean > 0.0))
            return;
        // A column is about as wide as the mean box, with at least one column and at most four per
        // box. For 100 boxes of mean width 4 over an extent of 200 this gives 50 columns.
        m_columns = static_cast<int>(std::min(static_cast<double>(4 * m), std::max(1.0, (m_hi - m_lo) / mean)));
        m_width = (m_hi - m_lo) / m_columns;
        m_start.assign(static_cast<size_t>(m_columns) + 1, 0);
        long long entries = 0;
        for (const SegmentBox& b : boxes) {
            // Counts go one place past their column, so that the running sum below turns them into
            // starts. Counts of 2, 0 and 3 become 0, 2, 2, 5: column 2 then holds entries 2 to 4.
            for (int c = Column(b.x0); c <= Column(b.x1); ++c)
                ++m_start[static_cast<size_t>(c) + 1];
            entries += Column(b.x1) - Column(b.x0) + 1;
        }
        // A long box is entered once per column it crosses. Past eight entries per box on average
        // the columns are given up, and m_columns must return to 0 because m_items is not filled.
        if (entries > 8LL * m) {
            m_columns = 0;
            return;
        }
        for (int c = 0; c < m_columns; ++c)
            m_start[static_cast<size_t>(c) + 1] += m_start[static_cast<size_t>(c)];
        m_items.resize(static_cast<size_t>(entries));
        std::vector<int> fill(m_start.begin(), m_start.end() - 1);
        for (int i = 0; i < m; ++i)
            for (int c = Column(boxes[static_cast<size_t>(i)].x0); c <= Column(boxes[static_cast<size_t>(i)].x1); ++c)
                m_items[static_cast<size_t>(fill[static_cast<size_t>(c)]++)] = i;
        m_seen.assign(static_cast<size_t>(m), -1);
    }

    // The positions whose boxes may meet `box`, descending: all of them without columns.
    const std::vector<int>& Near(const SegmentBox& box)
    {
        m_near.clear();
        const int m = static_cast<int>(m_boxes.size());
        const bool finite = std::isfinite(box.x0) && std::isfinite(box.x1) && std::isfinite(box.y0) && std::isfinite(box.y1);
        if (m_columns == 0 || !finite) {
            for (int i = m - 1; i >= 0; --i)
                m_near.push_back(i);
            return m_near;
        }
        // Each query has its own number, and a box marked with it in m_seen is already listed. A
        // box in several columns thus comes out once without clearing m_seen between calls.
        ++m_query;
        // A box outside [lo, hi] meets no box of the run in x.
        if (!(box.x1 >= m_lo && box.x0 <= m_hi))
            return m_near;
        const int c1 = Column(std::min(box.x1, m_hi));
        for (int c = Column(std::max(box.x0, m_lo)); c <= c1; ++c) {
            for (int k = m_start[static_cast<size_t>(c)]; k < m_start[static_cast<size_t>(c) + 1]; ++k) {
                const int i = m_items[static_cast<size_t>(k)];
                if (m_seen[static_cast<size_t>(i)] != m_query) {
                    m_seen[static_cast<size_t>(i)] = m_query;
                    m_near.push_back(i);
                }
            }
        }
        // The columns give positions in mixed order. Callers act on the first crossing they meet,
        // so without the sort they could pick another one than the plain search.
        std::sort(m_near.begin(), m_near.end(), std::greater<int>());
        return m_near;
    }

private:
    // Monotone in x, so that boxes that share an x share a column.
    int Column(double x) const
    {
        const int c = static_cast<int>((x - m_lo) / m_width);
        return std::clamp(c, 0, m_columns - 1);
    }

    // Held by reference: the vector must outlive this object and keep its boxes unchanged.
    const std::vector<SegmentBox>& m_boxes;
    double m_lo = std::numeric_limits<double>::infinity();
    double m_hi = -std::numeric_limits<double>::infinity();
    double m_width = 0.0;
    int m_columns = 0;
    int m_query = 0;
    std::vector<int> m_start;
    std::vector<int> m_items;
    std::vector<int> m_seen;
    std::vector<int> m_near;
};

// Cuts out the loop that moved lines can form around the leading edge. The first crossing found
// takes away the points from one segment to the other, and the points on either side join without
// the crossing being added.
void TrimLeadingEdge(CPointArray& out, int le)
{
    const int n = out.GetSize();
    const int e = n / 8;
    // With n = 80 and le = 40, e is 10: p runs from 30 to 44 and k from 36 to 50.
    const int kFirst = std::max(1, le - 5 + 1), kLast = std::min(n - 1, le + e);
    const std::vector<SegmentBox> boxes = BoxesOf(out, kFirst, kLast);
    BoxColumns columns(boxes);
    for (int p = std::max(0, le - e); p < std::min(le + 5, n - 1); ++p) {
        const SegmentBox box = BoxOf(*out[p], *out[p + 1]);
        for (const int position : columns.Near(box)) {
            const int k = kFirst + position;
            // A segment is not tested against itself or against one that shares an end with it,
            // where the shared point could count as a crossing.
            if (p == k - 1 || p + 1 == k - 1 || p == k || p + 1 >= n)
                continue;
            if (Apart(box, boxes[static_cast<size_t>(k - kFirst)]))
                continue;
            CPenPoint x;
            if (!IntersectSegments(*out[p], *out[p + 1], *out[k - 1], *out[k], x, 1, 1))
                continue;
            // The two ranges overlap, so p may lie after k. Removal runs from the higher index
            // down to keep the lower ones valid, and the search ends here because the boxes no
            // longer match the outline.
            const int from = std::min(p, k), to = std::max(p, k);
            for (int r = to; r >= from; --r)
                out.RemoveAt(r);
            return;
        }
    }
}

} // namespace

// For each early segment the late ones are tried from the outline's end backwards. With n = 40, w
// covers 0 to 9 and i covers 39 down to 31; below 4 points q is 0 and nothing is searched.
bool CloseAtTrailingEdge(CPointArray& out)
{
    const int n = out.GetSize();
    const int q = n / 4;
    const int iFirst = std::max(1, n - q + 1);
    const std::vector<SegmentBox> boxes = BoxesOf(out, iFirst, n - 1);
    BoxColumns columns(boxes);
    for (int w = 0; w < q; ++w) {
        const SegmentBox box = BoxOf(*out[w], *out[w + 1]);
        for (const int position : columns.Near(box)) {
            const int i = iFirst + position;
            // A late point lying 1.0 or more below the early one is passed over, and at least two
            // points must remain between the two crossings.
            if (!(out[i]->y + 1.0 > out[w]->y) || i - 1 <= w + 1)
                continue;
            if (Apart(box, boxes[static_cast<size_t>(i - iFirst)]))
                continue;
            CPenPoint x;
            if (!IntersectSegments(*out[w], *out[w + 1], *out[i - 1], *out[i], x, 1, 1))
                continue;
            // The crossing, points w + 1 .. i - 1, the crossing again: the kept points move to
            // the front in place and the rest goes from the end, where removing costs nothing;
            // removing the points before w one by one would move the whole outline each time.
            const CPenPoint crossing { x.x, x.y, 1 };
            // With n = 40, w = 2 and i = 37, 34 points are kept: 3 to 36 move to 1 to 34, 35 to 39
            // go, and the crossing at both ends makes 36 points.
            const int kept = i - 1 - w;
            *out[0] = crossing;
            for (int k = 1; k <= kept; ++k)
                *out[k] = *out[w + k];
            for (int r = n - 1; r > kept; --r)
                out.RemoveAt(r);
            out.Add(x.x, x.y, 1);
            return true;
        }
    }
    return false;
}

// Follows the section with x falling to the leading edge, then with x growing along the lower
// side. Points within a sheeted width are moved by the thickness, the others are copied, and a
// step joins the two where the sheeting ends before the trailing edge.
void Build(const CPointArray& section, const Params& p, CPointArray& out)
{
    CPointRefill fill(out);
    // The section is read as it stands; the look-ups at the sheeting's ends, which note where
    // they stopped and insert a point for a moment, work on a copy made when first needed.
    std::optional<CPointArray> copy;
    auto writable = [&]() -> CPointArray& {
        if (!copy)
            copy.emplace(section);
        return *copy;
    };
    const CPointArray& work = section;
    const int n = work.GetSize();
    bool pendingUpper = p.upper && !p.wholeUpper;
    bool pendingLower = p.lower && !p.wholeLower;
    const bool filterUpper = p.upper && !p.lower;
    const bool filterLower = p.lower && !p.upper;
    double lastMovedX = 1e60;
    // A moved point goes through the filter that keeps a one-sided offset from folding back.
    auto addMoved = [&](const CPenPoint& m) {
        const bool drop = (filterUpper && m.x > lastMovedX) || (filterLower && m.x < lastMovedX);
        // The x is noted even for a dropped point. With upper sheeting only, moved points at x 30,
        // 31 and 30.5 lose the 31 and keep the 30.5.
        lastMovedX = m.x;
        if (!drop)
            fill.Add(m.x, m.y, 1);
    };
    // A point whose move fails is left out of the result; it is not copied unmoved.
    auto moveIndex = [&](int i, double d) {
        CPenPoint m;
        if (work.OffsetPointAlongNormal(i, d, m) && std::isfinite(m.x) && std::isfinite(m.y))
            addMoved(m);
    };
    fill.Add(work[0]->x, work[0]->y, 1);
    bool lowerSide = false;
    double previousX = 1e60;
    int le = 0;
    for (int i = 1; i <= n - 2; ++i) {
        const double x = work[i]->x;
        if (!lowerSide && x > previousX) {
            lowerSide = true;
            // This is a place in the output, not in the section, since the step adds points and
            // the filter drops some. The current point is not written yet, so the last one written
            // is the leading edge.
            le = fill.GetSize() - 1;
        }
        previousX = x;
        if (!lowerSide) {
            if (!p.upper || x > p.widthUpper) {
                fill.Add(x, work[i]->y, 1);
                continue;
            }
            // With a width of 60 and section points at x 65 and 58, the output gets 65 as it is,
            // the surface point at 60, that point moved, then 58 moved. After a failed move the
            // flag stays set and the next point tries again.
            if (pendingUpper) {
                const double y = writable().UpperYAtXDirect(p.widthUpper);
                fill.Add(p.widthUpper, y, 1);
                CPenPoint m;
                if (MoveInsertedPoint(writable(), i, p.widthUpper, y, p.thicknessUpper, m)) {
                    addMoved(m);
                    pendingUpper = false;
                }
            }
            moveIndex(i, p.thicknessUpper);
        } else {
            // Here the sheeting is left, not entered, so the order is reversed: the moved end
            // point comes first, then the same point on the surface.
            if (pendingLower && x > p.widthLower) {
                const double y = writable().LowerYAtXDirect(p.widthLower);
                CPenPoint m;
                if (MoveInsertedPoint(writable(), i, p.widthLower, y, p.thicknessLower, m)) {
                    addMoved(m);
                    pendingLower = false;
                }
                fill.Add(p.widthLower, y, 1);
            }
            if (!p.lower || x > p.widthLower)
                fill.Add(x, work[i]->y, 1);
            else
                moveIndex(i, p.thicknessLower);
        }
    }
    fill.Finish();
    if (le > 0)
        TrimLeadingEdge(out, le);
    CloseAtTrailingEdge(out);
}

} // namespace sheeting

namespace {

double MinX(const CPointArray& a)
{
    double m = 0.0;
    for (int i = 0; i < a.GetSize(); ++i)
        m = i == 0 ? a[i]->x : std::min(m, a[i]->x);
    return m;
}

void AppendOutline(CSheetItem& target, const CPointArray& outline)
{
    CContour* c = target.m_contours.GetAt(target.m_contours.AddNew());
    for (int i = 0; i < outline.GetSize(); ++i)
        c->AddPoint(outline[i]->x, outline[i]->y);
    target.m_contours.RecalcExtents();
}

} // namespace

void CPannello::ComputeSheetedOutlines()
{
    ComputeSheetedOutline(0);
    ComputeSheetedOutline(1);
}

void CPannello::ComputeSheetedOutline(int slot)
{
    // Both ways below write the outline afresh.
    CPointArray& out = SheetedOutline[slot];
    SheetedLeadingEdgeX[slot] = 0.0;
    const CPointArray& section = SectionOutline[slot];
    // Without sheeting, or with fewer points than Build accepts, the section is taken over as it
    // is and the leading edge x stays 0.
    if ((!ApplicaCoperturaSup && !ApplicaCoperturaInf) || section.GetSize() < 6) {
        out.CopyFrom(section, 0);
        return;
    }
    const double chord = SlotChord(slot);
    sheeting::Params p;
    p.upper = ApplicaCoperturaSup != 0;
    p.lower = ApplicaCoperturaInf != 0;
    p.wholeUpper = ApplicaCoperturaATuttaCordaSup != 0;
    p.wholeLower = ApplicaCoperturaATuttaCordaInf != 0;
    p.widthUpper = p.wholeUpper ? 2.0 * chord : LarghezzaCoperturaSup[slot];
    p.widthLower = p.wholeLower ? 2.0 * chord : LarghezzaCoperturaInf[slot];
    p.thicknessUpper = SpessoreCoperturaSup;
    p.thicknessLower = SpessoreCoperturaInf;
    sheeting::Build(section, p, out);
    SheetedLeadingEdgeX[slot] = MinX(out);
}

void CPannello::BuildEllipticOffsetCurve(double d0, double d1, CContour& curve) const
{
    const double h = Corda0 / 2.0;
    // With Corda0 = 200, Freccia = 20 and d0 = 50, yc is -120 and m is 70, so the curve starts at
    // y = -50, which is -d0.
    const double yc = -h - Freccia;
    const double m = Freccia + h - d0;
    const double c = std::cos(alfaTE);
    // Chosen so that the height at alfaTE comes out as TipLeadingEdgeY - d1. The loop passes
    // gradually from m to this value; with a cosine near 0 the division is avoided and 0 is used.
    const double o = std::fabs(c) > 1e-12 ? (TipLeadingEdgeY - d1 - yc) / c : 0.0;
    curve.AddPoint(0.0, -d0);
    if (alfaTE > 0.0) {
        // The step is counted, not accumulated, so that the last point below alfaTE is exact.
        for (int k = 0;; ++k) {
            const double t = 0.01 * k;
            if (t >= alfaTE)
                break;
            const double f = t / alfaTE;
            curve.AddPoint(std::sin(t) * Lunghezza, yc + std::cos(t) * ((1.0 - f) * m + f * o));
        }
    }
    curve.AddPoint(LunghezzaST, TipLeadingEdgeY - d1);
}

void CPannello::DrawPlanformSheetingLine(int elliptic, double w0, double w1, CSheetItem& target)
{
    CContour* c = target.m_contours.GetAt(target.m_contours.AddNew());
    if (TipoPianta == 0) {
        c->AddPoint(0.0, -w0);
        c->AddPoint(LunghezzaST, -Freccia - w1);
    } else if (elliptic) {
        BuildEllipticOffsetCurve(w0, w1, *c);
    } else {
        c->AddPoint(0.0, -w0);
        c->AddPoint(LunghezzaST, TipLeadingEdgeY - w1);
    }
}

void CPannello::DrawPlanformSheeting(CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : PlanformDrawing;
    // Mode -1 adds to what the target already holds; any other mode starts again from the base, so
    // lines of an earlier call do not pile up.
    if (m_nPreviewMode != -1)
        target.CopyFrom(PlanformBase);
    if (ApplicaCoperturaSup && !ApplicaCoperturaATuttaCordaSup)
        DrawPlanformSheetingLine(CoperturaEllitticaSup, LarghezzaCoperturaSup[0], LarghezzaCoperturaSup[1], target);
    if (ApplicaCoperturaInf && !ApplicaCoperturaATuttaCordaInf)
        DrawPlanformSheetingLine(CoperturaEllitticaInf, LarghezzaCoperturaInf[0], LarghezzaCoperturaInf[1], target);
    target.m_contours.RecalcExtents();
}

void CPannello::DrawSheetedRib(int slot, CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : RibDrawing[slot];
    if (m_nPreviewMode != -1)
        target.CopyFrom(RibBase[slot]);
    AppendOutline(target, SheetedOutline[slot]);
}

void CPannelloSchiuma::ComputeSheetedOutlines()
{
    ComputeSheetedOutline(0);
    ComputeSheetedOutline(1);
}

void CPannelloSchiuma::ComputeSheetedOutline(int slot)
{
    CPointArray& out = SheetedOutline[slot];
    out.RemoveAll();
    // The slot may be above 1 here, while the rotated outline is written for slots 0 and 1 only.
    if (slot < 2)
        RotatedOutline[slot].RemoveAll();
    SheetedLeadingEdgeX[slot] = 0.0;
    const CPointArray& section = SectionOutline[slot];
    const bool plain = (!ApplicaCoperturaSup && !ApplicaCoperturaInf) || section.GetSize() < 6
        || (TipoPianta == 1 && slot == 1);
    if (plain) {
        out.CopyFrom(section, 0);
    } else {
        const double chord = SlotChord(slot);
        sheeting::Params p;
        p.upper = ApplicaCoperturaSup != 0;
        p.lower = ApplicaCoperturaInf != 0;
        p.wholeUpper = ApplicaCoperturaATuttaCordaSup != 0;
        p.wholeLower = ApplicaCoperturaATuttaCordaInf != 0;
        // The width is a percentage of the chord: 30 on a chord of 200 gives 60. The ribbed panel
        // takes its widths as lengths, one per slot.
        p.widthUpper = p.wholeUpper ? 2.0 * chord : LarghezzaCoperturaSup * chord * 0.01;
        p.widthLower = p.wholeLower ? 2.0 * chord : LarghezzaCoperturaInf * chord * 0.01;
        p.thicknessUpper = SpessoreCoperturaSup;
        p.thicknessLower = SpessoreCoperturaInf;
        sheeting::Build(section, p, out);
        SheetedLeadingEdgeX[slot] = MinX(out);
    }
    if (slot > 1)
        return;
    CPointArray& rotated = RotatedOutline[slot];
    rotated.CopyFrom(out, 0);
    const double incidence = slot == 0 ? Incidenza0 : Incidenza1;
    if (std::fabs(incidence) > 0.01)
        rotated.Rotate(-incidence * M_PI / 180.0, MaxThicknessX[slot], 0.0);
    // The cast relies on m_kind telling the real class. The extent is measured after the rotation,
    // from the foremost point to the outline's last one.
    if (m_kind == PanelKind::Cnc && rotated.GetSize() > 0)
        static_cast<CPannello_Pol_Cnc*>(this)->CoreChordExtent[slot] = rotated.GetLast()->x - MinX(rotated);
}

void CPannelloSchiuma::DrawPlanformSheeting(CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : PlanformDrawing;
    if (m_nPreviewMode != -1)
        target.CopyFrom(PlanformBase);
}

void CPannelloSchiuma::DrawSheetedSection(int slot, CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : RibDrawing[slot];
    if (m_nPreviewMode != -1)
        target.CopyFrom(RibBase[slot]);
    AppendOutline(target, SheetedOutline[slot]);
}

} // namespace velmora
