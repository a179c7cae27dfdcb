// Spars: their position in every rib or core section, their edges on the planform, their seats
// in the section drawings and the seat polygons cut from the rib's cut contour.
#include "panels/pannello.h"
#include "panels/rib_regions.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kDegree = M_PI / 180.0;
constexpr int kHighlight = 0xFF4000;

double Lerp(double a, double b, double t)
{
    return (1.0 - t) * a + t * b;
}

bool Finite(double v)
{
    return std::isfinite(v);
}

// The notch of either surface; `side` +1 upper (depth downwards), -1 lower (depth upwards).
int SparNotch(int side, int follow, double x, double width, double depth, CPointArray& outline,
    CPointArray* corners, CPenPoint& centre, double& tilt, double phi)
{
    // A spar that crosses the section at the angle phi cuts it wider by 1 / cos(phi): a width of
    // 10 at 60 degrees gives a notch 20 wide.
    const double k = std::cos(phi);
    if (outline.GetSize() < 3 || !(width > 0.0) || !Finite(x) || !Finite(depth) || std::fabs(k) < 1e-6)
        return 0;
    auto surface = [&](double at) { return side > 0 ? outline.UpperYAtXDirect(at) : outline.LowerYAtXDirect(at); };
    CPenPoint c[4];
    if (follow) {
        const double yl = surface(x - width / 2.0), yr = surface(x + width / 2.0);
        const double v = std::atan2(yr - yl, width);
        // The edge is tilted by v, the slope between the surface heights at half the width on
        // either side. The factor cos(v) makes the slanted edge, not its run in x, match the width
        // before the widening for phi.
        const double u = width * std::cos(v) / 2.0 / k;
        const double h = x - u, f = x + u;
        double g = surface(h), l = surface(f);
        // If the surface at either corner is 0.5 or more off the height used for the tilt, both
        // corners take those earlier heights.
        if (std::fabs(g - yl) >= 0.5 || std::fabs(l - yr) >= 0.5) {
            g = yl;
            l = yr;
        }
        // The depth is measured at right angles to the tilted edge. Corners 0 and 1 lie at the
        // surface, 2 and 3 at depth below 1 and 0 (above them on the lower side); SparCutPolygon
        // relies on this order.
        const double dx = depth * std::sin(v), dy = depth * std::cos(v);
        c[0] = { h, g };
        c[1] = { f, l };
        c[2] = { f + side * dx, l - side * dy };
        c[3] = { h + side * dx, g - side * dy };
        tilt = v;
    } else {
        const double u = (width / 2.0) / k;
        const double h = x - u, f = x + u;
        const double g = surface(x);
        c[0] = { h, g };
        c[1] = { f, g };
        c[2] = { f, g - side * depth };
        c[3] = { h, g - side * depth };
        tilt = 0.0;
    }
    // A corner that is not finite refuses the notch. By then `tilt` is already written, while
    // `corners` and `centre` are still untouched.
    for (const CPenPoint& p : c)
        if (!Finite(p.x) || !Finite(p.y))
            return 0;
    if (corners) {
        corners->RemoveAll();
        for (const CPenPoint& p : c)
            corners->Add(p.x, p.y, 1);
    }
    centre.x = (c[0].x + c[2].x) / 2.0;
    centre.y = (c[0].y + c[2].y) / 2.0;
    return 1;
}

// `rib` counts from 0 and the spar's limits from 1: limits 2 and 4 keep ribs 1 to 3. A negative
// rib is not outside any range, and neither is a spar whose m_nTipoLunghezza is not 1.
bool OutsideRibRange(const CSpar& spar, int rib)
{
    return rib >= 0 && spar.m_nTipoLunghezza == 1
        && (rib + 1 < spar.m_nLunghezzaDaCentina || rib + 1 > spar.m_nLunghezzaACentina);
}

} // namespace

int SparNotchUpper(int follow, double x, double width, double depth, CPointArray& outline, CPointArray* corners,
    CPenPoint& centre, double& tilt, double phi)
{
    return SparNotch(1, follow, x, width, depth, outline, corners, centre, tilt, phi);
}

int SparNotchLower(int follow, double x, double width, double depth, CPointArray& outline, CPointArray* corners,
    CPenPoint& centre, double& tilt, double phi)
{
    return SparNotch(-1, follow, x, width, depth, outline, corners, centre, tilt, phi);
}

int SparNotchLowerPol(int follow, double x, double width, double depth, CPointArray& outline, CPointArray* corners,
    CPenPoint& centre, double& tilt, double phi)
{
    return SparNotch(-1, follow, x, width, depth, outline, corners, centre, tilt, phi);
}

// The list grows to the number of spars on demand and does not shrink here. Growth can move the
// entries, so a reference must not be kept across a call made after spars were added.
CPannelloBase::CSparDerived& CPannelloBase::SparDerived(int i)
{
    if (static_cast<int>(SparDerivedValues.size()) < Spars.GetSize())
        SparDerivedValues.resize(static_cast<size_t>(Spars.GetSize()));
    return SparDerivedValues[static_cast<size_t>(i)];
}

// The entered position stays as it is and the result goes to the Calc fields. x comes first
// because a percentage y is measured at that x.
void CPannelloBase::ComputeSparPosition(CSpar& spar, int end)
{
    double x = spar.m_dPosX[end];
    if (spar.m_nPosXPerc)
        x = spar.m_dPosX[end] * SlotChord(end) * 0.01;
    double y = spar.m_dPosY[end];
    if (spar.m_nPosYPerc) {
        CPointArray& outline = PartOutline(end);
        const double yu = outline.UpperYAtXDirect(x), yl = outline.LowerYAtXDirect(x);
        // 0 percent is the lower surface and 100 the upper: with yl = -4, yu = 12 and 50 percent,
        // y is 4. An empty outline gives 0.
        y = outline.GetSize() > 0 ? yl + (yu - yl) * spar.m_dPosY[end] * 0.01 : 0.0;
    }
    spar.m_dPosXCalc[end] = x;
    spar.m_dPosYCalc[end] = y;
}

// Must run after the spars or the planform change and before drawing or cutting, which read the
// positions and the cosine stored here.
void CPannelloBase::ComputeSparGeometry()
{
    const double span = m_kind == PanelKind::Cnc ? Lunghezza : LunghezzaST;
    for (int i = 0; i < Spars.GetSize(); ++i) {
        CSpar& spar = Spars.GetAt(i);
        ComputeSparPosition(spar, 0);
        ComputeSparPosition(spar, 1);
        CSparDerived& d = SparDerived(i);
        // The spar's shift between its two ends is compared with Freccia. With 50 at end 0, 30 at
        // end 1 and a Freccia of 20 the difference is 0, so the angle is 0 and the cosine 1.
        d.planformAngle = -std::atan2(spar.m_dPosXCalc[0] - spar.m_dPosXCalc[1] - Freccia, span);
        d.cosine = std::cos(d.planformAngle);
    }
}

void CPannello::TrimSparToRibRange(const CSpar& spar, CContourPoint& start, CContourPoint& end) const
{
    // The limits count ribs from 1 and are cut to the stations that exist. A first limit above the
    // second is accepted, since the two are put in order below.
    const int last = std::max(0, std::min(NumCentine, RibStations.GetSize()) - 1);
    const int a = std::min(std::max(0, spar.m_nLunghezzaDaCentina - 1), last);
    const int b = std::min(std::max(0, spar.m_nLunghezzaACentina - 1), last);
    if (RibStations.GetSize() == 0)
        return;
    const double xa = RibStations[std::min(a, b)]->x, xb = RibStations[std::max(a, b)]->x;
    // Both crossings are taken on the line as given, before either end is replaced. An end without
    // a crossing stays where it was.
    const CPenPoint s { start.x, start.y }, e { end.x, end.y };
    CPenPoint p;
    CPenPoint q;
    const bool hasA = IntersectSegmentAtX(xa, s, e, p, 1, 0) != 0;
    const bool hasB = IntersectSegmentAtX(xb, s, e, q, 1, 0) != 0;
    if (hasA)
        start = CContourPoint(p.x, p.y);
    if (hasB)
        end = CContourPoint(q.x, q.y);
}

void CPannello::DrawPlanformSpars(CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : PlanformDrawing;
    if (m_nPreviewMode != -1)
        target.CopyFrom(PlanformBase);
    for (int i = 0; i < Spars.GetSize(); ++i) {
        const CSpar& spar = Spars.GetAt(i);
        const double k = SparDerived(i).cosine;
        // The widths are divided by the cosine to measure them along the chord, which a spar
        // running almost along the ribs would make boundless.
        if (std::fabs(k) < 1e-6)
            continue;
        const double x0 = spar.m_dPosXCalc[0], x1 = spar.m_dPosXCalc[1];
        const double h0 = spar.m_dWidth[0] / (2 * k), h1 = spar.m_dWidth[1] / (2 * k);
        auto edge = [&](double y0, double y1, bool trim) {
            CContourPoint s(0.0, y0), e(LunghezzaST, y1);
            if (trim)
                TrimSparToRibRange(spar, s, e);
            CContour* c = target.m_contours.GetAt(target.m_contours.AddNew());
            c->AddPoint(s.x, s.y);
            c->AddPoint(e.x, e.y);
        };
        // Only a spar with m_nTipoLunghezza 0 and the elliptic form, on a planform other than type
        // 0, follows the curve. The rest get two straight edges, trimmed to the rib range unless
        // m_nTipoLunghezza is 0.
        if (spar.m_nTipoLunghezza != 0 || !spar.m_nApplicaFormaEllittica || TipoPianta == 0) {
            const bool trim = spar.m_nTipoLunghezza != 0;
            edge(h0 - x0, TipLeadingEdgeY - x1 + h1, trim);
            edge(-x0 - h0, TipLeadingEdgeY - x1 - h1, trim);
            continue;
        }
        CContour curve;
        BuildEllipticOffsetCurve(x0, x1, curve);
        // One curve serves both edges, so the order of the passes matters: the first lowers it by
        // half the width, the second raises it by the whole width. With h0 = 5 the root goes down
        // 5, then up 10, and ends 5 above the centre line.
        for (int side = 0; side < 2; ++side) {
            for (int p = 0; p < curve.GetSize(); ++p) {
                CContourPoint& pt = *curve.GetAt(p);
                const double t = LunghezzaST != 0.0 ? pt.x / LunghezzaST : 0.0;
                pt.y += side == 0 ? -Lerp(h0, h1, t) : Lerp(2 * h0, 2 * h1, t);
            }
            curve.RecalcExtents();
            target.m_contours.AddCopy(curve);
        }
    }
    target.m_contours.RecalcExtents();
}

void CPannelloSchiuma::DrawPlanformSpars(CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : PlanformDrawing;
    if (m_nPreviewMode != -1)
        target.CopyFrom(PlanformBase);
    const double tipX = m_kind == PanelKind::Cnc ? Lunghezza : LunghezzaST;
    for (int i = 0; i < Spars.GetSize(); ++i) {
        const CSpar& spar = Spars.GetAt(i);
        const double k = SparDerived(i).cosine;
        if (std::fabs(k) < 1e-6)
            continue;
        const double x0 = spar.m_dPosXCalc[0], x1 = spar.m_dPosXCalc[1];
        const double h0 = spar.m_dWidth[0] / (2 * k), h1 = spar.m_dWidth[1] / (2 * k);
        double tip = TipLeadingEdgeY;
        // For these spars the tip height comes from half the chord difference on planform 1 and
        // from Freccia on the others, in place of TipLeadingEdgeY.
        if (spar.m_nTipoLunghezza != 0)
            tip = TipoPianta == 1 ? -(Corda0 - Corda1) / 2.0 : -Freccia;
        for (const double s : { 1.0, -1.0 }) {
            CContour* c = target.m_contours.GetAt(target.m_contours.AddNew());
            c->AddPoint(0.0, s * h0 - x0);
            c->AddPoint(tipX, tip - x1 + s * h1);
        }
    }
    target.m_contours.RecalcExtents();
}

namespace {

// The seat drawn into `c`: the shapes of the three kinds, with the kerf taken off the CNC
// seats (0 elsewhere). False when there is nothing to draw.
bool DrawSeat(CPannelloBase& panel, int slot, int index, double kerf, int ellipsePoints, CContour& c)
{
    CSpar& spar = panel.Spars.GetAt(index);
    CPannelloBase::CSparDerived& d = panel.SparDerived(index);
    CPointArray& o = panel.PartOutline(slot);
    const double phi = d.planformAngle, k = d.cosine;
    const double x = spar.m_dPosXCalc[slot], y = spar.m_dPosYCalc[slot];
    // The kerf comes off half on each side: a width of 10 with a kerf of 1 gives hw = 4.5. A kerf
    // as large as the size gives 0 or less, which the cases using these values refuse.
    const double hw = (spar.m_dWidth[slot] - kerf) / 2.0, hh = (spar.m_dHeight[slot] - kerf) / 2.0;
    const double a = spar.m_dAngolo[slot] * kDegree;
    const CContourPoint centre(x, y);
    if (!Finite(x) || !Finite(y) || std::fabs(k) < 1e-6 || o.GetSize() < 3)
        return false;
    switch (spar.m_nTipoSezione) {
    case 2:
    case 3:
        if (!(hw > 0.0) || !(hh > 0.0))
            return false;
        if (ellipsePoints > 0)
            c.AddRotatedEllipseN(centre, hw, hh, a, phi, ellipsePoints);
        else
            c.AddRotatedEllipse(centre, hw, hh, a, phi);
        return true;
    case 4:
    case 5: {
        if (!(hw > 0.0))
            return false;
        // The slot runs from the surface to the middle of the section's thickness at x, and the
        // spar's height plays no part in its depth. Each side starts at the surface height of its
        // own x, and the repeated first point closes the contour.
        const double u = hw / k;
        auto s = [&](double at) { return spar.m_nTipoSezione == 4 ? o.LowerYAtXDirect(at) : o.UpperYAtXDirect(at); };
        const double m = (o.LowerYAtXDirect(x) + o.UpperYAtXDirect(x)) / 2.0;
        c.AddPoint(x + u, s(x + u));
        c.AddPoint(x - u, s(x - u));
        c.AddPoint(x - u, m);
        c.AddPoint(x + u, m);
        c.AddPoint(x + u, s(x + u));
        return true;
    }
    case 0:
    case 1:
        if (spar.m_nTipoPosY != 0) {
            CPointArray corners;
            CPenPoint mid;
            double tilt = 0.0;
            const int made = spar.m_nTipoPosY == 1
                ? SparNotchUpper(1, x, spar.m_dWidth[slot], spar.m_dHeight[slot], o, &corners, mid, tilt, phi)
                : SparNotchLower(1, x, spar.m_dWidth[slot], spar.m_dHeight[slot], o, &corners, mid, tilt, phi);
            // SparNotch accepts a depth of zero or less, so it is tested here.
            if (!made || !(spar.m_dHeight[slot] > 0.0))
                return false;
            for (int i = 0; i < 4; ++i)
                c.AddPoint(corners[i]->x, corners[i]->y);
            c.AddPoint(corners[0]->x, corners[0]->y);
            // The tilt is derived: the spar's angle field is the user's, saved to the file.
            if (panel.Kind() != PanelKind::Ribbed)
                d.notchTilt[slot] = std::atan2(corners[1]->y - corners[0]->y, corners[1]->x - corners[0]->x);
            return true;
        }
        if (!(hw > 0.0) || !(hh > 0.0))
            return false;
        c.AddRotatedRectangle(centre, hw, hh, a, phi);
        return true;
    default:
        return false;
    }
}

// The contour is built apart and joins the target only when the seat could be made, so a refused
// spar leaves no empty contour behind.
int DrawSeatInto(CPannelloBase& panel, int slot, int highlighted, int index, double kerf, int ellipsePoints,
    CSheetItem& target)
{
    CContour c;
    c.m_nColor = index == highlighted ? kHighlight : 0;
    if (!DrawSeat(panel, slot, index, kerf, ellipsePoints, c))
        return 0;
    target.m_contours.AddCopy(c);
    return 1;
}

} // namespace

void CPannello::DrawRibSpars(int slot, int highlighted, int rib, CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : RibDrawing[slot];
    if (m_nPreviewMode != -1)
        target.CopyFrom(RibBase[slot]);
    for (int i = 0; i < Spars.GetSize(); ++i)
        DrawRibSpar(slot, highlighted, i, rib, target);
    target.m_contours.RecalcExtents();
}

void CPannello::DrawRibSpar(int slot, int highlighted, int index, int rib, CSheetItem& target)
{
    if (OutsideRibRange(Spars.GetAt(index), rib))
        return;
    DrawSeatInto(*this, slot, highlighted, index, 0.0, 0, target);
}

void CPannello_Pol::DrawSectionSpars(int slot, int highlighted, CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : RibDrawing[slot];
    if (m_nPreviewMode != -1)
        target.CopyFrom(RibBase[slot]);
    for (int i = 0; i < Spars.GetSize(); ++i)
        DrawSectionSpar(slot, highlighted, i, target);
    target.m_contours.RecalcExtents();
}

void CPannello_Pol::DrawSectionSpar(int slot, int highlighted, int index, CSheetItem& target)
{
    DrawSeatInto(*this, slot, highlighted, index, 0.0, 0, target);
}

void CPannello_Pol_Cnc::DrawSectionSpars(int slot, int highlighted, CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : RibDrawing[slot];
    if (m_nPreviewMode != -1)
        target.CopyFrom(RibBase[slot]);
    for (int i = 0; i < Spars.GetSize(); ++i)
        CutSparSlots(slot, highlighted, i, target, 0.0);
    target.m_contours.RecalcExtents();
}

int CPannello_Pol_Cnc::CutSparSlots(int slot, int highlighted, int index, CSheetItem& target, double kerf)
{
    if (index < 0 || index >= Spars.GetSize())
        return 0;
    return DrawSeatInto(*this, slot, highlighted, index, kerf, 50, target);
}

// Leaves `shape` empty when there is nothing to cut, which AddSparCutPolygon relies on. Seats that
// open on a surface are drawn past it, so that the subtraction does not leave a thin strip along
// the edge.
void CPannello::SparCutPolygon(int slot, int index, int rib, CPointArray& shape)
{
    shape.RemoveAll();
    const CSpar& spar = Spars.GetAt(index);
    if (OutsideRibRange(spar, rib))
        return;
    const CSparDerived& d = SparDerived(index);
    CPointArray& o = TrailingEdgeOutline[slot];
    const double phi = d.planformAngle, k = d.cosine;
    const double x = spar.m_dPosXCalc[slot], y = spar.m_dPosYCalc[slot];
    const double hw = spar.m_dWidth[slot] / 2.0, hh = spar.m_dHeight[slot] / 2.0;
    const double a = spar.m_dAngolo[slot] * kDegree;
    if (!Finite(x) || !Finite(y) || std::fabs(k) < 1e-6 || o.GetSize() < 3 || !(hw > 0.0) || !(hh > 0.0))
        return;
    auto away = [&shape](int moved, int from, double by) {
        CPenPoint p = *shape[moved];
        MovePointAway(*shape[from], p, by);
        shape[moved]->x = p.x;
        shape[moved]->y = p.y;
    };
    switch (spar.m_nTipoSezione) {
    case 2:
    case 3:
        shape.AddEllipse(x, y, hw, hh, a, phi);
        break;
    case 4:
    case 5: {
        const double u = hw / k;
        const bool lower = spar.m_nTipoSezione == 4;
        // The cut starts half the height beyond the surface: with a height of 6 and the lower
        // surface at -4 it starts at -7.
        auto s = [&](double at) { return lower ? o.LowerYAtXDirect(at) - hh : o.UpperYAtXDirect(at) + hh; };
        const double m = (o.LowerYAtXDirect(x) + o.UpperYAtXDirect(x)) / 2.0;
        shape.Add(x + u, s(x + u), 1);
        shape.Add(x - u, s(x - u), 1);
        shape.Add(x - u, m, 1);
        shape.Add(x + u, m, 1);
        shape.Add(x + u, s(x + u), 1);
        break;
    }
    case 0:
    case 1:
        if (spar.m_nTipoPosY != 0) {
            CPenPoint mid;
            double tilt = 0.0;
            const double w = spar.m_dWidth[slot], h = spar.m_dHeight[slot];
            const int made = spar.m_nTipoPosY == 1 ? SparNotchUpper(1, x, w, h, o, &shape, mid, tilt, phi)
                                                   : SparNotchLower(1, x, w, h, o, &shape, mid, tilt, phi);
            if (!made) {
                shape.RemoveAll();
                return;
            }
            // Corners 0 and 1 lie on the surface; moving them away from the corners at depth makes
            // the polygon cross the outline. The closing point is added afterwards, so it repeats
            // corner 0 in its new place.
            away(0, 3, h);
            away(1, 2, h);
            shape.Add(shape[0]->x, shape[0]->y, 1);
            break;
        }
        shape.AddRectangle(x, y, hw, hh, a, phi);
        // A rectangle turned by less than 20 degrees may lie close to a surface. The loop finds
        // the smallest vertical distance from its points to either one.
        if (std::fabs(spar.m_dAngolo[slot]) < 20.0 && shape.GetSize() >= 5) {
            double up = 1e10, down = 1e10;
            for (int i = 0; i < shape.GetSize(); ++i) {
                up = std::min(up, std::fabs(o.UpperYAtXDirect(shape[i]->x) - shape[i]->y));
                down = std::min(down, std::fabs(shape[i]->y - o.LowerYAtXDirect(shape[i]->x)));
            }
            // Closer than 1.0, the seat is opened through that surface. With distances of 6 up and
            // 0.4 down, corners 0 and 1 are moved; equal distances go the same way.
            if (std::min(up, down) < 1.0) {
                const double h = spar.m_dHeight[slot];
                if (down <= up) {
                    away(0, 3, h);
                    away(1, 2, h);
                } else {
                    away(2, 1, h);
                    away(3, 0, h);
                }
                // The fifth point closes the rectangle and must follow corner 0, or the polygon
                // would no longer close.
                shape[4]->x = shape[0]->x;
                shape[4]->y = shape[0]->y;
            }
        }
        break;
    default:
        break;
    }
}

int CPannello::AddSparCutPolygon(int slot, int index, int rib, CVGXCurves& work)
{
    CPointArray shape;
    SparCutPolygon(slot, index, rib, shape);
    // `work` is both source and result; an empty polygon leaves it untouched and counts as 0.
    return shape.GetSize() > 0 ? SubtractShapeFromProfiles(work, shape, work) : 0;
}

// Each spar is cut from what the earlier ones left, and the results are added up.
int CPannello::AddSparCutPolygons(int slot, int rib, CVGXCurves& work)
{
    int cut = 0;
    for (int i = 0; i < Spars.GetSize(); ++i)
        cut += AddSparCutPolygon(slot, i, rib, work);
    return cut;
}

} // namespace velmora
