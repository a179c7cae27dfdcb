// Lightening holes: one automatic hole per free gap between the leading-edge zone, the spars and
// the trailing-edge zone, and the holes cut into the ribs of the ribbed panel.
#include "panels/hole_shapes.h"
#include "panels/pannello.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora {

namespace {

// Places lightening holes between the parts of a section that must stay solid and draws them for a
// rib. ComputeAutomaticHoles lets the panel type list the occupied stretches at root and tip,
// pairs the gaps between them and stores one record per accepted pair. CutLighteningHoles later
// turns the records into contours, using ProfileHole or EllipseHole by the hole's type. Despite
// its name, FreeIntervals holds the occupied stretches: a gap runs from one entry's y to the next
// entry's x, so the list must be in ascending order.
constexpr int kHighlight = 0xFF4000;

} // namespace

void CPannelloBase::ComputeAutomaticHoles()
{
    if (!Alleggerimenti.Automatico)
        return;
    // The records are copied before the list is emptied: the first one supplies type and rim for
    // all new holes, and the elliptic path values are handed back by index at the end.
    std::vector<CAlleggerimento> old;
    for (int i = 0; i < Alleggerimenti.GetSize(); ++i)
        old.push_back(Alleggerimenti[i]);
    int type = 0;
    double rim = 20.0;
    if (!old.empty()) {
        type = old[0].TipoSezione > 0 ? 1 : 0;
        rim = old[0].SpessBordoPerc;
    }
    if (rim >= 33.0)
        rim = 33.0;
    // The rim is held between 2 and 33 percent: 40 was already cut to 33, and 1 becomes 2 here. A
    // value that is not a number passes the earlier test and falls back to 20.
    if (rim <= 2.0 || !std::isfinite(rim))
        rim = std::isfinite(rim) ? 2.0 : 20.0;
    Alleggerimenti.RemoveAll();
    ComputeFreeIntervals(0);
    ComputeFreeIntervals(1);
    const int nr = FreeIntervals[0].GetSize(), nt = FreeIntervals[1].GetSize();
    int counter = 1;
    // With equal counts each root gap is joined to the tip gap of the same number. Otherwise only
    // the first gaps are paired, and the last ones too if both ends have at least two: 4 entries
    // at the root and 3 at the tip give the pairs 1-1 and 3-2.
    if (nr == nt && nr > 1) {
        for (int i = 1; i < nr; ++i)
            AddAutomaticHole(i, i, counter, type, rim);
    } else if (nr != nt) {
        if (nr > 1 && nt > 1)
            AddAutomaticHole(1, 1, counter, type, rim);
        if (nr > 2 && nt > 2)
            AddAutomaticHole(nr - 1, nt - 1, counter, type, rim);
    }
    for (int i = 0; i < Alleggerimenti.GetSize() && i < static_cast<int>(old.size()); ++i) {
        Alleggerimenti[i].PercorsoEllitticoX1 = old[static_cast<size_t>(i)].PercorsoEllitticoX1;
        Alleggerimenti[i].PercorsoEllitticoX2 = old[static_cast<size_t>(i)].PercorsoEllitticoX2;
    }
}

void CPannelloBase::AddAutomaticHole(int rootGap, int tipGap, int& counter, int type, double rim)
{
    const CPointArray& r = FreeIntervals[0];
    const CPointArray& t = FreeIntervals[1];
    if (rootGap < 1 || rootGap >= r.GetSize() || tipGap < 1 || tipGap >= t.GetSize())
        return;
    const double r1 = r[rootGap - 1]->y, r2 = r[rootGap]->x;
    const double t1 = t[tipGap - 1]->y, t2 = t[tipGap]->x;
    // Both ends need a gap of at least 5 percent of their chord; on a chord of 200 a gap of 9 is
    // refused. The negated comparisons also refuse values that are not numbers. The counter moves
    // only for a stored hole, so the names stay consecutive.
    if (!(r2 - r1 >= 0.05 * Corda0) || !(t2 - t1 >= 0.05 * Corda1))
        return;
    CAlleggerimento hole;
    char name[32];
    std::snprintf(name, sizeof name, "Num. %i", counter);
    hole.Nome = name;
    hole.TipoSezione = type;
    hole.SpessBordoPerc = rim;
    hole.x1_0 = r1;
    hole.x2_0 = r2;
    hole.x1_1 = t1;
    hole.x2_1 = t2;
    Alleggerimenti.AddCopy(hole);
    ++counter;
}

namespace {

void AddSparIntervals(CPannelloBase& panel, int end, double g)
{
    for (int i = 0; i < panel.Spars.GetSize(); ++i) {
        const CSpar& s = panel.Spars.GetAt(i);
        const double x = s.m_dPosXCalc[end], w = s.m_dWidth[end];
        // The clearance g is kept on both sides of the spar: centre 60, width 10 and g = 4 block
        // 51 to 69.
        if (std::isfinite(x) && std::isfinite(w))
            panel.FreeIntervals[end].AddInterval(x - w / 2.0 - g, x + w / 2.0 + g);
    }
}

} // namespace

void CPannello::ComputeFreeIntervals(int end)
{
    CPointArray& list = FreeIntervals[end];
    list.RemoveAll();
    const double c = SlotChord(end), g = 0.02 * c;
    list.AddInterval(0.0, g + LeadingEdgeStripEnd[end]);
    AddSparIntervals(*this, end, g);
    // The trailing zone starts a tenth of the chord ahead of the trailing edge part: with a chord
    // of 200 and its front at 180, everything from 160 on is blocked.
    list.AddInterval(TrailingEdgeFrontX[end] - 0.1 * c, c);
}

void CPannelloSchiuma::ComputeFreeIntervals(int end)
{
    CPointArray& list = FreeIntervals[end];
    list.RemoveAll();
    const double c = SlotChord(end), g = 0.02 * c;
    // Foam has no edge strips to clear here, so 2 percent of the chord is blocked at each end: 0
    // to 4 and 196 to 200 on a chord of 200.
    list.AddInterval(0.0, g);
    AddSparIntervals(*this, end, g);
    list.AddInterval(c - g, c);
}

namespace {

// Rounds the corner at index k of the hole outline; returns the number of points inserted.
int RoundCorner(CContour& c, int k, double chord)
{
    const int n = c.GetSize();
    // The points k and k + 1 bevel the corner, and the edges before and after them give the
    // directions, so one point ahead and two behind k must exist.
    if (!(k > 0 && k <= n - 3))
        return 0;
    const CContourPoint p0 = *c[k - 1], p1 = *c[k], p2 = *c[k + 1], p3 = *c[k + 2];
    auto normal = [](const CContourPoint& a, const CContourPoint& b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        if (std::fabs(dx) < 1e-5 && std::fabs(dy) < 1e-5)
            return 0.0;
        return std::atan2(dy, dx) + M_PI / 2.0;
    };
    const double a1 = normal(p0, p1), a2 = normal(p2, p3);
    // The turn is brought into 0 to 2 pi, and corners turning less than 60 degrees stay as they
    // are. An edge running right followed by one running down has normals at 90 and 0 degrees, a
    // turn of 90, and is rounded.
    double turn = std::fmod(a1 - a2, 2 * M_PI);
    if (turn < 0)
        turn += 2 * M_PI;
    if (turn < 1.0471975511965976)
        return 0;
    CPenPoint k1 { p1.x - chord * std::cos(a1), p1.y - chord * std::sin(a1) };
    CPenPoint k2 { p1.x + chord * std::cos(a1), p1.y + chord * std::sin(a1) };
    CPenPoint m1 { p2.x - chord * std::cos(a2), p2.y - chord * std::sin(a2) };
    CPenPoint m2 { p2.x + chord * std::cos(a2), p2.y + chord * std::sin(a2) };
    CPenPoint x;
    if (!IntersectSegments(k1, k2, m1, m2, x, 1, 1))
        return 0;
    // The arc's centre is where the normals through both bevel points meet. Its distances to the
    // two can differ, so the radius is their mean.
    const double r = (std::hypot(x.x - p1.x, x.y - p1.y) + std::hypot(x.x - p2.x, x.y - p2.y)) / 2.0;
    // The arc runs with falling angle, so b1 must exceed b2: -170 and 100 degrees become 190 and
    // 100, a sweep of 90. A sweep over 180 degrees would bulge the wrong way and is refused.
    double b1 = std::atan2(p1.y - x.y, p1.x - x.x);
    const double b2 = std::atan2(p2.y - x.y, p2.x - x.x);
    if (b1 < b2)
        b1 += 2 * M_PI;
    if (b1 - b2 > M_PI || !(r > 0.0))
        return 0;
    int inserted = 0;
    for (int i = 1;; ++i) {
        // Points come every 0.1 radian and stop while more than 0.1 remains, so none crowds the
        // end point. A quarter circle gets 14.
        const double t = b1 - 0.1 * i;
        if (!(t > b2 + 0.1))
            break;
        c.InsertPointAt(k + 1 + inserted, x.x + r * std::cos(t), x.y + r * std::sin(t));
        ++inserted;
    }
    return inserted;
}

} // namespace

void ProfileHole(CPointArray& o, double b, double x1, double x2, double chord, CContour& c, bool closeByStep)
{
    auto U = [&](double x) { return o.UpperYAtXInset(x, b); };
    auto L = [&](double x) { return o.LowerYAtXInset(x, b); };
    double d = U(x1), a = L(x1), t2 = U(x2), v = L(x2);
    double j = x2 - x1;
    bool accepted = false;
    // Each round shrinks the span by 5 percent, so the loop ends within a few hundred rounds.
    for (int round = 0; round < 2000 && j >= 1.5 * b; ++round) {
        // The end that is too thin moves while the other stays: with x1 = 20 and x2 = 120 a thin
        // front moves x1 to 25. The front needs a height of b / 2, the rear only a non-negative
        // one. A span under 1.5 b leaves the contour empty.
        if (d - a >= b / 2.0) {
            if (t2 - v >= 0.0) {
                accepted = true;
                break;
            }
            x2 = x1 + 0.95 * j;
        } else {
            x1 = x2 - 0.95 * j;
        }
        d = U(x1), a = L(x1), t2 = U(x2), v = L(x2);
        j = x2 - x1;
    }
    if (!accepted)
        return;
    const double w = 0.05 * j;
    const double m1 = (d + a) / 2.0, m2 = (t2 + v) / 2.0;
    // The corner set-back is the height beyond b / 2, limited to 0 to b / 2: for b = 8 a height of
    // 20 gives 4, a height of 6 gives 2, and one of 3 gives 0.
    const double p = std::max(0.0, std::min(b / 2.0, (d - a) - b / 2.0));
    const double q = std::max(0.0, std::min(b / 2.0, (t2 - v) - b / 2.0));
    const double xm = (x1 + x2) / 2.0;
    if (!(w > 0.0))
        return;
    // The outline starts at mid-span on the upper surface, which keeps all four corners away from
    // its ends, where RoundCorner lacks the neighbours it needs.
    for (int i = 0;; ++i) {
        const double u = xm + w * i;
        if (!(u < x2 - q - w))
            break;
        c.AddPoint(u, U(u));
    }
    int corner[4];
    corner[0] = c.AddPoint(x2 - q, U(x2 - q));
    c.AddPoint(x2, std::max(m2, t2 - q));
    corner[1] = c.AddPoint(x2, std::min(m2, v + q));
    for (int i = 0;; ++i) {
        const double u = x2 - q - w * i;
        if (!(u >= x1 + p + w))
            break;
        c.AddPoint(u, L(u));
    }
    corner[2] = c.AddPoint(x1 + p, L(x1 + p));
    c.AddPoint(x1, std::min(m1, a + p));
    c.AddPoint(x1, m1);
    corner[3] = c.AddPoint(x1, std::max(m1, d - p));
    // The rib's outline ends on its start point; the template's runs on by up to one step.
    const double last = closeByStep ? xm + w : xm;
    for (int i = 0;; ++i) {
        const double u = x1 + p + w * i;
        if (!(u <= last))
            break;
        c.AddPoint(u, U(u));
    }
    if (!closeByStep)
        c.AddPoint(xm, U(xm));
    for (int k = 0; k < 4; ++k) {
        // Points are inserted behind the corner just handled, so the stored indices of the later
        // corners must move on by that number.
        const int added = RoundCorner(c, corner[k], chord);
        for (int r = k + 1; r < 4; ++r)
            corner[r] += added;
    }
    for (int i = 0; i < c.GetSize(); ++i)
        if (!std::isfinite(c[i]->x) || !std::isfinite(c[i]->y)) {
            c.RemoveAll();
            return;
        }
}

void EllipseHole(CPointArray& o, double thickness, double rimPercent, double x1, double x2, double chord,
    CContour& c)
{
    // The rim counts twice, above and below. Thickness 20 with 10 percent gives p = 4, and a
    // section 20 high at mid-span leaves a half-height of 8.
    const double p = 2.0 * thickness * rimPercent * 0.01;
    for (int round = 0; round < 2000; ++round) {
        const double xm = (x1 + x2) / 2.0;
        const double yu = o.UpperYAtXDirect(xm), yl = o.LowerYAtXDirect(xm);
        const double yc = (yu + yl) / 2.0;
        const double a = (x2 - x1) / 2.0;
        const double e = (yu - yl - p) / 2.0;
        if (!(a >= 0.005 * chord) || !std::isfinite(e))
            return;
        const double h2 = o.UpperYAtXDirect(x2) - o.LowerYAtXDirect(x2);
        const double xq = (xm + x2) / 2.0;
        const double hq = o.UpperYAtXDirect(xq) - o.LowerYAtXDirect(xq);
        // The ellipse is tested against the section's height at x2 and halfway to it. On failure
        // only x2 moves: a span of 0 to 100 becomes 0 to 95, which also shifts the centre forward.
        if (2 * e > h2 || 1.3 * e + p > hq) {
            x2 = xm + 0.9 * a;
            continue;
        }
        if (e > 0.0)
            c.AddEllipse(CContourPoint(xm, yc), a, e);
        return;
    }
}

void CPannello::CutLighteningHoles(int slot, int highlighted, int rib, CSheetItem* drawing)
{
    CSheetItem& target = drawing ? *drawing : RibDrawing[slot];
    if (m_nPreviewMode != -1)
        target.CopyFrom(RibBase[slot]);
    // The thicker of the applied skins is added to the profile hole's rim, in the same units as
    // the section's thickness.
    double t = 0.0;
    if (ApplicaCoperturaSup)
        t = std::max(t, SpessoreCoperturaSup);
    if (ApplicaCoperturaInf)
        t = std::max(t, SpessoreCoperturaInf);
    const double chord = SlotChord(slot);
    const double thickness = Sections[slot].m_maxThickness * chord * 0.01;
    CPointArray& o = SectionOutline[slot];
    for (int i = 0; i < Alleggerimenti.GetSize(); ++i) {
        const CAlleggerimento& hole = Alleggerimenti[i];
        // Each hole gets its contour before the tests, so a skipped hole leaves an empty one and
        // the contours added here stay in step with the hole list.
        CContour* c = target.m_contours.GetAt(target.m_contours.AddNew());
        c->m_nColor = i == highlighted ? kHighlight : 0;
        // Rib indices start at 0 but DaCentina and ACentina at 1, hence the + 1: rib 0 is skipped
        // for a hole starting at rib 2. A negative rib turns this filter off.
        if (rib >= 0 && hole.SoloAlcuneCentine == 1 && (rib + 1 < hole.DaCentina || rib + 1 > hole.ACentina))
            continue;
        // The shrinking works on copies: the hole record keeps what the user entered.
        double x1 = 0.0, x2 = 0.0;
        if (slot == 0) {
            x1 = hole.x1_0, x2 = hole.x2_0;
        } else if (slot == 1) {
            x1 = hole.x1_1, x2 = hole.x2_1;
        } else if (i < CurrentHoleSpans.GetSize()) {
            x1 = CurrentHoleSpans[i]->x, x2 = CurrentHoleSpans[i]->y;
        } else {
            continue;
        }
        if (!std::isfinite(x1) || !std::isfinite(x2) || o.GetSize() < 6 || !(chord > 0.0))
            continue;
        const double b = thickness * hole.SpessBordoPerc * 0.01 + t;
        if (hole.TipoSezione == 0)
            ProfileHole(o, b, x1, x2, chord, *c, false);
        else
            EllipseHole(o, thickness, hole.SpessBordoPerc, x1, x2, chord, *c);
    }
    target.m_contours.RecalcExtents();
}

} // namespace velmora
