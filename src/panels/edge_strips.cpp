// Leading- and trailing-edge strips of the ribbed panel: where they sit in each rib, the rib
// outline left behind the trailing-edge treatment, their lines on the planform and their
// shapes in the rib drawings.
#include "panels/pannello.h"
#include "panels/point_refill.h"
#include "panels/rib_regions.h"
#include "panels/sheeting.h"

#include <cmath>

namespace velmora {

namespace {

constexpr double kDegree = 0.017453292519943295;

// t is not clamped, so values outside 0..1 extrapolate.
double Lerp(double a, double b, double t)
{
    return (1.0 - t) * a + t * b;
}

} // namespace

void CPannello::ComputeLeadingEdgeStripEnd(int slot)
{
    if (BETipo <= 0) {
        LeadingEdgeStripEnd[slot] = 0.0;
        return;
    }
    const double a = BEAngolo[slot] * kDegree;
    // Half the chordwise extent of the turned rectangle, added to its centre. Width 10, height 6
    // and centre 5 give 10 at 0 degrees and (3 + 8.66) / 2 + 5 = 10.83 at 30 degrees.
    LeadingEdgeStripEnd[slot] = (std::sin(a) * BEHeight[slot] + std::cos(a) * BEWidth[slot]) / 2.0 + BEXPos[slot];
}

void CPannello::ComputeTrailingEdges()
{
    ComputeTrailingEdge(0);
    ComputeTrailingEdge(1);
}

void CPannello::ComputeTrailingEdge(int slot)
{
    // The triangular strip and the plain outline write the outline afresh themselves.
    switch (BUTipo) {
    case 1:
        TrailingEdgeTriangular(slot);
        break;
    case 2:
        // TrailingEdgeComposite appends to the outline point by point, so the previous result has
        // to go first.
        TrailingEdgeOutline[slot].RemoveAll();
        TrailingEdgeComposite(slot);
        break;
    default:
        TrailingEdgeNone(slot);
        break;
    }
}

// All three positions at the full chord mean that nothing is taken off; the outline is the sheeted
// one.
void CPannello::TrailingEdgeNone(int slot)
{
    const double c = SlotChord(slot);
    TrailingEdgeFrontX[slot] = TrailingEdgeUpperX[slot] = TrailingEdgeLowerX[slot] = c;
    TrailingEdgeOutline[slot].CopyFrom(SheetedOutline[slot], 0);
}

// Cuts the sheeted outline along a line through its lower side at chord minus strip width, and
// keeps the part ahead of it. The outline runs from the trailing edge forward along the upper side
// and back along the lower one, and the loops below depend on that order.
void CPannello::TrailingEdgeTriangular(int slot)
{
    const double c = SlotChord(slot);
    CPointArray& sheeted = SheetedOutline[slot];
    CPointArray& out = TrailingEdgeOutline[slot];
    const double x = c - BUTLarghezza[slot];
    TrailingEdgeFrontX[slot] = TrailingEdgeUpperX[slot] = TrailingEdgeLowerX[slot] = x;
    const double y = sheeted.LowerYAtXDirect(x);
    // At BUTAngolo 0 the cut is vertical; a positive angle leans its upper end forward. The line
    // reaches one chord length both ways from the point on the lower side.
    const double b = BUTAngolo * kDegree + M_PI / 2.0;
    CPenPoint a1 { x + c * std::cos(b), y + c * std::sin(b) };
    CPenPoint a2 { x + c * std::cos(b + M_PI), y + c * std::sin(b + M_PI) };
    CPointArray hits;
    if (sheeted.GetSize() >= 2 && std::isfinite(y))
        hits.CollectIntersections(a1, a2, sheeted, 1, 0);
    if (hits.GetSize() < 2) {
        out.CopyFrom(sheeted, 0);
        return;
    }
    const CPenPoint f = *hits[0];
    const CPenPoint l = *hits.GetLast();
    TrailingEdgeUpperX[slot] = f.x;
    TrailingEdgeLowerX[slot] = l.x;
    CPointRefill fill(out);
    fill.Add(f.x, f.y, 1);
    int i = 0;
    const int n = sheeted.GetSize();
    // Skips the upper points at or behind the cut. With the cut at x 80, points at 100, 90 and 80
    // are dropped and the first one kept lies ahead of 80.
    while (i < n && sheeted[i]->x >= f.x)
        ++i;
    for (; i < n; ++i) {
        // The x values fall along the upper side, so the first one that does not fall marks the
        // lower side. Without this test the loop could stop on an upper point when l.x lies ahead
        // of f.x.
        const bool lowerSide = i > 0 && sheeted[i]->x >= sheeted[i - 1]->x;
        if (lowerSide && sheeted[i]->x >= l.x)
            break;
        fill.Add(sheeted[i]->x, sheeted[i]->y, 1);
    }
    fill.Add(l.x, l.y, 1);
    // Repeating the first point closes the outline and puts the lower cut end second to last,
    // where DrawPlanformTrailingEdge looks for it.
    fill.Add(f.x, f.y, 1);
    fill.Finish();
}

// Walks the sheeted outline once and shifts the points under each covering by its thickness, with
// a step where the covering begins. Without a covering, or with a section of five points or fewer,
// the plain outline is used.
void CPannello::TrailingEdgeComposite(int slot)
{
    CPointArray& sheeted = SheetedOutline[slot];
    const bool upper = BUApplicaCoperturaSup != 0;
    const bool lower = BUApplicaCoperturaInf != 0;
    if ((!upper && !lower) || SectionOutline[slot].GetSize() <= 5) {
        TrailingEdgeNone(slot);
        return;
    }
    const double c = SlotChord(slot);
    const double xU = c - BULarghezzaCoperturaSup[slot];
    const double xL = c - BULarghezzaCoperturaInf[slot];
    TrailingEdgeFrontX[slot] = TrailingEdgeUpperX[slot] = TrailingEdgeLowerX[slot] = c;
    if (upper)
        TrailingEdgeUpperX[slot] = xU;
    if (lower)
        TrailingEdgeLowerX[slot] = xL;
    // An uncovered side counts with the full chord. With chord 200 and widths 30 above and 40
    // below the positions are 170 and 160, so the front is 160; with the upper one alone it is
    // 170.
    TrailingEdgeFrontX[slot] = std::min(TrailingEdgeUpperX[slot], TrailingEdgeLowerX[slot]);
    const double tU = BUSpessoreCoperturaSup, tL = BUSpessoreCoperturaInf;
    CPointArray work(sheeted);
    CPointArray& out = TrailingEdgeOutline[slot];
    bool pendingUpper = upper, pendingLower = lower;
    bool lowerSide = false;
    // Larger than any real x, so the first point cannot be taken for the lower side.
    double previousX = 1e60;
    auto addMovedIndex = [&](int i, double d) {
        CPenPoint m;
        if (work.OffsetPointAlongNormal(i, d, m) && std::isfinite(m.x) && std::isfinite(m.y))
            out.Add(m.x, m.y, 1);
    };
    for (int i = 0; i <= work.GetSize() - 2; ++i) {
        const double x = work[i]->x, y = work[i]->y;
        // Strictly greater, so two points with equal x at the nose do not switch sides yet. Once
        // set, the flag stays set for the rest of the walk.
        if (!lowerSide && x > previousX)
            lowerSide = true;
        previousX = x;
        if (!lowerSide) {
            if (x >= xU) {
                if (upper)
                    addMovedIndex(i, tU);
                else
                    out.Add(x, y, 1);
                continue;
            }
            if (pendingUpper) {
                // The first point ahead of xU triggers the step. The walk comes from the rear, so
                // the shifted point goes in before the one on the surface.
                const double ys = work.UpperYAtXDirect(xU);
                CPenPoint m;
                if (sheeting::MoveInsertedPoint(work, i, xU, ys, tU, m)) {
                    out.Add(m.x, m.y, 1);
                    pendingUpper = false;
                }
                out.Add(xU, ys, 1);
            }
            out.Add(x, y, 1);
        } else {
            if (pendingLower && x >= xL) {
                // On the lower side the walk runs rearward, so the order is reversed: the surface
                // point first, then the shifted one.
                const double ys = work.LowerYAtXDirect(xL);
                out.Add(xL, ys, 1);
                CPenPoint m;
                if (sheeting::MoveInsertedPoint(work, i, xL, ys, tL, m)) {
                    out.Add(m.x, m.y, 1);
                    pendingLower = false;
                }
            }
            if (x >= xL && lower)
                addMovedIndex(i, tL);
            else
                out.Add(x, y, 1);
        }
    }
    // The loop leaves out the last point of the outline; the end is made here instead.
    sheeting::CloseAtTrailingEdge(out);
}

void CPannello::DrawPlanformLeadingEdge(CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : PlanformDrawing;
    // In preview each call starts again from the base drawing; in mode -1 the strip is added to
    // what the target already holds. The copy comes before the type test, so switching the strip
    // off also clears the old one.
    if (m_nPreviewMode != -1)
        target.CopyFrom(PlanformBase);
    if (BETipo == 0)
        return;
    auto extent = [this](int e) {
        const double a = BEAngolo[e] * kDegree;
        switch (BETipo) {
        case 1:
            return (std::sin(a) * BEHeight[e] + std::cos(a) * BEWidth[e]) / 2.0;
        case 2:
            return BEWidth[e] * (std::sin(a) + std::cos(a)) / 2.0;
        default:
            return BEWidth[e] / 2.0;
        }
    };
    const double e0 = extent(0), e1 = extent(1);
    const double x0 = BEXPos[0], x1 = BEXPos[1];
    CContour* front = target.m_contours.GetAt(target.m_contours.AddNew());
    CContour* rear = target.m_contours.GetAt(target.m_contours.AddNew());
    if (TipoPianta == 0) {
        // The extents are measured square to the strip, so along the chord they grow by 1 /
        // cos(sweep): 5 becomes 5.77 at 30 degrees. Chord positions are drawn downwards as
        // negative y, hence the front line at e0 / k - x0.
        const double k = std::cos(SweepAngle);
        front->AddPoint(0.0, e0 / k - x0);
        front->AddPoint(LunghezzaST, e1 / k - Freccia - x1);
        rear->AddPoint(0.0, -x0 - e0 / k);
        rear->AddPoint(LunghezzaST, -Freccia - x1 - e1 / k);
    } else {
        const double h = Corda0 / 2.0;
        const double a = alfaTE;
        // Drop of the curved leading edge below its root point: 0 at t = 0, and growing towards
        // the tip.
        auto le = [&](double t) { return std::cos(t) * (h + Freccia) - (h + Freccia); };
        for (int side = 0; side < 2; ++side) {
            CContour* c = side == 0 ? front : rear;
            const double s = side == 0 ? -1.0 : 1.0;
            c->AddPoint(0.0, 0.0);
            // Steps of 0.01 radian up to, but not including, a; the end point is added after the
            // loop so that it is hit exactly. The test on a also keeps t / a from dividing by
            // zero.
            for (int k = 0; a > 0.0; ++k) {
                const double t = 0.01 * k;
                if (t >= a)
                    break;
                const double f = t / a;
                // Position and half extent are blended from root to tip by f; s selects the front
                // edge with -1 and the rear edge with 1.
                c->AddPoint(std::sin(t) * Lunghezza, le(t) - ((1 - f) * (x0 + s * e0) + f * (x1 + s * e1)));
            }
            c->AddPoint(std::sin(a) * Lunghezza, le(a) - (x1 + s * e1));
            if (side == 0)
                c->AddPoint(std::sin(a) * Lunghezza, le(a));
        }
    }
    target.m_contours.RecalcExtents();
}

void CPannello::DrawRibLeadingEdge(int slot, CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : RibDrawing[slot];
    if (m_nPreviewMode != -1)
        target.CopyFrom(RibBase[slot]);
    // Must run before the type test, so that LeadingEdgeStripEnd is also reset to 0 when there is
    // no strip.
    ComputeLeadingEdgeStripEnd(slot);
    if (BETipo < 1 || BETipo > 3)
        return;
    const double w = BEWidth[slot], h = BEHeight[slot];
    const double s = SweepAngle;
    if (!(w > 0.0) || (BETipo == 1 && !(h > 0.0)) || std::fabs(std::cos(s)) < 1e-6)
        return;
    const CContourPoint centre(BEXPos[slot], BEYPos[slot]);
    const double a = BEAngolo[slot] * kDegree;
    CContour* c = target.m_contours.GetAt(target.m_contours.AddNew());
    if (BETipo == 1)
        c->AddRotatedRectangle(centre, w / 2.0, h / 2.0, a, s);
    else if (BETipo == 2)
        c->AddRotatedRectangle(centre, w / 2.0, w / 2.0, a, s);
    else
        c->AddEllipse(centre, (w / 2.0) / std::cos(s), w / 2.0);
    target.m_contours.RecalcExtents();
}

// Leaves the shape empty when there is nothing to cut, which BuildLeadingEdgeCutPolygon uses as
// its test.
void CPannello::LeadingEdgeCutPolygon(int slot, CPointArray& shape)
{
    shape.RemoveAll();
    ComputeLeadingEdgeStripEnd(slot);
    const double hw = BEWidth[slot] / 2.0, hh = BEHeight[slot] / 2.0;
    const double k = std::cos(SweepAngle);
    if (BETipo < 1 || BETipo > 3 || !(hw > 0.0) || (BETipo == 1 && !(hh > 0.0)) || std::fabs(k) < 1e-6)
        return;
    const double cx = BEXPos[slot], cy = BEYPos[slot];
    const double a = BEAngolo[slot] * kDegree;
    auto r = [&](double u, double v) {
        // Rotates the corner first and stretches x for the sweep afterwards, so a turned rectangle
        // comes out skewed.
        shape.Add(cx + (u * std::cos(a) - v * std::sin(a)) / k, cy + u * std::sin(a) + v * std::cos(a), 1);
    };
    if (BETipo == 1) {
        // The cut reaches further forward than the strip itself: with width 10 it spans u from -10
        // to 5 instead of -5 to 5. The last corner repeats the first to close the polygon.
        r(hw, -hh), r(-2 * hw, -hh), r(-2 * hw, hh), r(hw, hh), r(hw, -hh);
    } else if (BETipo == 2) {
        // The square also reaches a full width upwards, from -hw to 2 * hw.
        r(hw, -hw), r(-2 * hw, -hw), r(-2 * hw, 2 * hw), r(hw, 2 * hw), r(hw, -hw);
    } else {
        // Steps of 0.05 stop at 6.25, giving 126 points; the repeated first point closes the ring.
        for (int i = 0;; ++i) {
            const double t = 0.05 * i;
            if (t >= 2 * M_PI)
                break;
            shape.Add(cx + (hw / k) * std::cos(t), cy + hw * std::sin(t), 1);
        }
        shape.Add(shape[0]->x, shape[0]->y, 1);
    }
}

int CPannello::BuildLeadingEdgeCutPolygon(int slot, CVGXCurves& work)
{
    CPointArray shape;
    LeadingEdgeCutPolygon(slot, shape);
    // The profiles are both source and result, so work is changed in place.
    return shape.GetSize() > 0 ? SubtractShapeFromProfiles(work, shape, work) : 0;
}

// d0 and d1 are distances behind the leading edge at root and tip, drawn as negative y.
void CPannello::DrawPlanformEdgeLine(int elliptic, double d0, double d1, CSheetItem& target)
{
    CContour* c = target.m_contours.GetAt(target.m_contours.AddNew());
    if (TipoPianta == 0) {
        c->AddPoint(0.0, -d0);
        c->AddPoint(LunghezzaST, -Freccia - d1);
    } else if (!elliptic) {
        c->AddPoint(0.0, -d0);
        c->AddPoint(LunghezzaST, TipLeadingEdgeY - d1);
    } else {
        BuildEllipticOffsetCurve(Corda0, Corda1, *c);
        for (int i = 0; i < c->GetSize(); ++i) {
            CContourPoint& p = *c->GetAt(i);
            const double t = LunghezzaST != 0.0 ? p.x / LunghezzaST : 0.0;
            // Lifts the curve by the distance left between the line and the chord's end. With
            // chords 200 and 100 and distances 170 and 80 that is 30 at the root, 25 halfway and
            // 20 at the tip.
            p.y += Lerp(Corda0 - d0, Corda1 - d1, t);
        }
        c->RecalcExtents();
    }
}

void CPannello::DrawPlanformTrailingEdge(CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : PlanformDrawing;
    if (m_nPreviewMode != -1)
        target.CopyFrom(PlanformBase);
    // Reads the outlines of both slots, so ComputeTrailingEdges has to run before this.
    const CPointArray& r = TrailingEdgeOutline[0];
    const CPointArray& t = TrailingEdgeOutline[1];
    if (r.GetSize() <= 5 || t.GetSize() <= 5)
        return;
    if (BUTipo == 1) {
        DrawPlanformEdgeLine(BUCoperturaEllitticaSup, r[0]->x, t[0]->x, target);
        // The second to last point is the lower end of the cut, since the last one repeats the
        // first.
        DrawPlanformEdgeLine(BUCoperturaEllitticaSup, r[r.GetSize() - 2]->x, t[t.GetSize() - 2]->x, target);
    } else if (BUTipo == 2) {
        if (BUApplicaCoperturaSup)
            DrawPlanformEdgeLine(BUCoperturaEllitticaSup, Corda0 - BULarghezzaCoperturaSup[0],
                Corda1 - BULarghezzaCoperturaSup[1], target);
        if (BUApplicaCoperturaInf)
            DrawPlanformEdgeLine(BUCoperturaEllitticaInf, Corda0 - BULarghezzaCoperturaInf[0],
                Corda1 - BULarghezzaCoperturaInf[1], target);
    }
    target.m_contours.RecalcExtents();
}

void CPannello::DrawRibTrailingEdge(int slot, CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : RibDrawing[slot];
    if (m_nPreviewMode != -1)
        target.CopyFrom(RibBase[slot]);
    CContour* c = target.m_contours.GetAt(target.m_contours.AddNew());
    // Draws the outline as last computed; a changed setting shows only after ComputeTrailingEdge
    // has run for this slot.
    const CPointArray& o = TrailingEdgeOutline[slot];
    for (int i = 0; i < o.GetSize(); ++i)
        c->AddPoint(o[i]->x, o[i]->y);
    target.m_contours.RecalcExtents();
}

} // namespace velmora
