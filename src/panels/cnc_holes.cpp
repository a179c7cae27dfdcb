// The lightening holes of the CNC foam core as closed wire paths: an ellipse fitted into the
// section, or the band of the section between the hole's front and rear positions shrunk by the
// rim and half the kerf with rounded corners, restarted straight above its centre and divided
// into evenly spaced points.
#include "panels/line_segment.h"
#include "panels/pannello.h"
#include "panels/rib_regions.h"

#include "kernel/curves/kernel_list.h"
#include "kernel/regions/region_booleans.h"
#include "kernel/regions/region_records.h"

#include <cmath>
#include <vector>

namespace velmora {

using namespace kernel;

namespace {

constexpr int kEllipsePoints = 100;
constexpr int kBandPoints = 300;
constexpr int kShrinkAttempts = 10;

// The section between x1 and x2 as closed profiles of `band`; false when nothing is left.
bool SectionBand(const CPointArray& outline, double x1, double x2, CVGXCurves& band)
{
    CCurveEntity section;
    if (!ContourFromPointArray(section, outline))
        return false;
    const CViewExtents box = section.GetExtents();
    CPointArray rectangle;
    rectangle.Add(x1, box.bottom - 10.0);
    rectangle.Add(x2, box.bottom - 10.0);
    rectangle.Add(x2, box.top + 10.0);
    rectangle.Add(x1, box.top + 10.0);
    CCurveEntity cutter;
    if (!ContourFromPointArray(cutter, rectangle))
        return false;
    CVGXCurves a, b;
    a.AddEntityCopy(section, -998);
    b.AddEntityCopy(cutter, -998);
    CKList* ra = ListNew();
    CKList* rb = ListNew();
    if (!RegionsOfTwoDrawings(a, b, ra, rb)) {
        ListFree(ra);
        ListFree(rb);
        return false;
    }
    CKList* common = ListNew();
    for (CKNode* n = ListHead(ra); n; n = NodeNext(n))
        RegionIntersect(static_cast<CKRegion*>(NodeData(n)), static_cast<CKRegion*>(NodeData(ListHead(rb))), common);
    const int ok = ProfilesFromRegions(common, band);
    FreeRibRegions(common);
    FreeRibRegions(ra);
    FreeRibRegions(rb);
    return ok && band.GetSize() > 0;
}

// The largest outline of the entity offset inwards by d (outwards for a negative d); false when
// the offset leaves nothing. A profile's own offset grows it for a positive distance, as a
// cutter's path round a part does.
bool OffsetLargest(CCurveEntity& entity, double d, CVGXCurves& out)
{
    out.RemoveAll();
    CVGXCurves made;
    if (!entity.OffsetProfile(made, -d) || made.GetSize() == 0)
        return false;
    const int k = CPannello_Pol_Cnc::FindLargestOutline(made);
    out.AddEntityCopy(*made.GetAt(k), -998);
    return true;
}

// The closed ring restarted at the point of its edges nearest to (px, py).
std::vector<CContourPoint> StartAtNearestPoint(const CContour& ring, double px, double py)
{
    std::vector<CContourPoint> v;
    for (int i = 0; i < ring.GetSize(); ++i)
        if (v.empty() || ring[i]->x != v.back().x || ring[i]->y != v.back().y)
            v.push_back(*ring[i]);
    while (v.size() > 1 && v.back().x == v[0].x && v.back().y == v[0].y)
        v.pop_back();
    const size_t n = v.size();
    if (n < 3)
        return {};
    size_t best = 0;
    double bestDistance = INFINITY;
    CContourPoint foot;
    for (size_t i = 0; i < n; ++i) {
        const CContourPoint &a = v[i], &b = v[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        const double t = l2 > 0.0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
        const CContourPoint q(a.x + t * dx, a.y + t * dy);
        const double d = std::hypot(q.x - px, q.y - py);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            foot = q;
        }
    }
    std::vector<CContourPoint> out { foot };
    for (size_t k = 1; k <= n; ++k) {
        const CContourPoint& p = v[(best + k) % n];
        if (p.x != out.back().x || p.y != out.back().y)
            out.push_back(p);
    }
    return out;
}

// n points evenly spaced along the closed ring from its first point.
void DivideRing(const std::vector<CContourPoint>& ring, int n, CContour& out)
{
    const size_t m = ring.size();
    double length = 0.0;
    for (size_t i = 0; i < m; ++i)
        length += ring[i].DistanceTo(ring[(i + 1) % m]);
    if (!(length > 0.0))
        return;
    const double step = length / n;
    size_t edge = 0;
    double before = 0.0; // length up to the start of `edge`
    for (int k = 0; k < n; ++k) {
        const double at = k * step;
        while (edge + 1 < m && before + ring[edge].DistanceTo(ring[(edge + 1) % m]) < at) {
            before += ring[edge].DistanceTo(ring[(edge + 1) % m]);
            ++edge;
        }
        const CContourPoint &a = ring[edge], &b = ring[(edge + 1) % m];
        const double l = a.DistanceTo(b);
        const double t = l > 0.0 ? std::clamp((at - before) / l, 0.0, 1.0) : 0.0;
        out.AddPoint(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
    }
}

void EllipseHole(const CPointArray& section, double x1, double x2, double m, double c, CContour& out)
{
    CPointArray& s = const_cast<CPointArray&>(section);
    for (int round = 0; round < 10000; ++round) {
        const double xc = (x1 + x2) / 2.0;
        const double yu = s.UpperYAtXDirect(xc), yl = s.LowerYAtXDirect(xc);
        const double yc = (yu + yl) / 2.0;
        const double rx = (x2 - x1) / 2.0, ry = (yu - yl - 2.0 * m) / 2.0;
        if (!(rx >= 0.005 * c) || !std::isfinite(ry))
            return;
        const double t2 = s.UpperYAtXDirect(x2) - s.LowerYAtXDirect(x2);
        const double xq = (xc + x2) / 2.0;
        const double tm = s.UpperYAtXDirect(xq) - s.LowerYAtXDirect(xq);
        if (2.0 * ry > t2 || 1.3 * ry + 2.0 * m > tm) {
            x2 = xc + 0.9 * rx;
            continue;
        }
        if (ry > 0.0)
            out.AddRotatedEllipseN(CContourPoint(xc, yc), rx, ry, 0.0, 0.0, kEllipsePoints);
        return;
    }
}

} // namespace

int CPannello_Pol_Cnc::FindLargestOutline(CVGXCurves& drawing)
{
    int best = -1;
    double largest = -1.0;
    for (int i = 0; i < drawing.GetSize(); ++i) {
        const CViewExtents e = drawing.GetAt(i)->GetExtents();
        const double area = std::fabs(e.Width() * e.Height());
        if (area > largest) {
            largest = area;
            best = i;
        }
    }
    return best;
}

void CPannello_Pol_Cnc::BuildSectionHoles(int end, int selected, const CPointArray& section, CSheetItem* item,
    int toDrivePlanes, double kerf)
{
    CSheetItem& target = item ? *item : RibDrawing[end];
    if (m_nPreviewMode != -1 && !item)
        target.CopyFrom(RibBase[end]);
    if (section.GetSize() < 3)
        return;
    const CPenPoint* lead = section.FindMinX();
    const double c = std::fabs(lead->x - section[0]->x);
    const double t = c * Sections[end].m_maxThickness * 0.01;
    const int other = 1 - end;
    for (int i = 0; i < Alleggerimenti.GetSize(); ++i) {
        const CAlleggerimento hole = Alleggerimenti[i];
        // The hole positions are millimetres along the chord, as the hole pages enter them.
        double x1 = end == 0 ? hole.x1_0 : hole.x1_1, x2 = end == 0 ? hole.x2_0 : hole.x2_1;
        if (toDrivePlanes) {
            CLineSegment r;
            const double x1o = other == 0 ? hole.x1_0 : hole.x1_1, x2o = other == 0 ? hole.x2_0 : hole.x2_1;
            if (r.SetAtX(CLineSegment(0.0, x1, x2), CLineSegment(LunghezzaST, x1o, x2o), -DimaD[end])) {
                x1 = r.y;
                x2 = r.z;
            }
        }
        const double m = hole.SpessBordoPerc * t * 0.01;
        const double d = m + kerf / 2.0;
        CContour outline;
        outline.m_nColor = i == selected ? kSheetHighlightColor : 0;
        if (std::isfinite(x1) && std::isfinite(x2) && std::isfinite(d) && x2 > x1) {
            if (hole.TipoSezione == 1) {
                EllipseHole(section, x1, x2, m, c, outline);
            } else if (hole.TipoSezione == 0) {
                CVGXCurves band;
                if (!SectionBand(SheetedOutline[end], x1, x2, band))
                    continue;
                CCurveEntity& whole = *band.GetAt(FindLargestOutline(band));
                const double bandTop = whole.GetExtents().top;
                CVGXCurves shrunk;
                bool made = false;
                if (d <= 0.0) {
                    shrunk.AddEntityCopy(whole, -998);
                    made = true;
                } else {
                    // Twice the rim in and back out rounds the inner corners; a band too thin
                    // for that takes less, never less than the rim itself.
                    double w = 2.0 * d;
                    for (int attempt = 0; attempt < kShrinkAttempts && !made; ++attempt) {
                        CVGXCurves inner;
                        if (!OffsetLargest(whole, w, inner)) {
                            w *= 0.9;
                            if (w < d)
                                break;
                            continue;
                        }
                        made = OffsetLargest(*inner.GetAt(0), -(w - d), shrunk);
                        if (!made)
                            break; // the same offsets again would fail the same way
                    }
                    if (!made)
                        made = OffsetLargest(whole, d, shrunk);
                }
                if (!made || shrunk.GetSize() == 0)
                    continue;
                CContour ring;
                if (!ContourToPolyline(*shrunk.GetAt(0), ring) || ring.GetSize() < 3)
                    continue;
                ring.RecalcExtents();
                const double cx = (ring.m_extents.left + ring.m_extents.right) / 2.0;
                const double cy = (ring.m_extents.top + ring.m_extents.bottom) / 2.0;
                // The first crossing of the line from the centre up past the band's top.
                const double reach = 2.0 * t + bandTop + 2.0;
                double above = INFINITY;
                for (int k = 0; k < ring.GetSize(); ++k) {
                    const CContourPoint &a = *ring[k], &b = *ring[(k + 1) % ring.GetSize()];
                    if ((a.x - cx) * (b.x - cx) > 0.0 || a.x == b.x)
                        continue;
                    const double y = a.y + (b.y - a.y) * (cx - a.x) / (b.x - a.x);
                    if (y >= cy && y <= reach)
                        above = std::min(above, y);
                }
                if (!std::isfinite(above))
                    continue;
                const std::vector<CContourPoint> restarted = StartAtNearestPoint(ring, cx, above);
                if (restarted.size() < 3)
                    continue;
                DivideRing(restarted, kBandPoints, outline);
                if (outline.GetSize() == 0)
                    continue;
            }
        }
        target.m_contours.AddCopy(outline);
    }
    target.m_contours.RecalcExtents();
}

} // namespace velmora
