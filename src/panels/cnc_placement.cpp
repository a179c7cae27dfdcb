// The geometry the CNC foam core needs before its wire path: the wire-centre lines of the root
// and tip sections half the kerf outside the core, the panel's place between the two carriages,
// and the drawing of the block in the machine with the warnings of a placement that cannot be cut.
#include "panels/line_offset.h"
#include "panels/pannello.h"

#include "drawing/model/segment.h"
#include "platform/string_table.h"
#include "shared/settings/unita_misura.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora {

namespace {

constexpr int kBlue = 0xFF0000; // colours are 0x00BBGGRR
constexpr int kMachineColor = 255;
constexpr double kFitTolerance = 0.005;
// The wire runs straight from point to point: an arc is divided so that no chord stands off it
// by more than this, which with the fit keeps every move within 0.01 mm of the true offset.
constexpr double kChordTolerance = 0.002;

// The points after the start of an arc segment up to its end, spaced so that the chords keep to
// kChordTolerance.
void AddArcPoints(const CSegment& g, CPointArray& out)
{
    const double r = std::fabs(g.radius);
    int n = 1;
    if (r > kChordTolerance) {
        // A chord over the angle s stands r * (1 - cos(s / 2)) off the arc; solving for the
        // tolerance gives the step. For r = 10 the step is about 0.04 rad, so a quarter turn of
        // 1.571 takes 40 chords. A radius within the tolerance keeps one chord, which also avoids
        // a division by zero.
        const double step = 2.0 * std::acos(1.0 - kChordTolerance / r);
        n = std::max(1, static_cast<int>(std::ceil(std::fabs(g.sweep) / step)));
    }
    // The start is left out because the caller has already added it. The end comes from the stored
    // coordinates, not from the angles, so the next segment joins without a rounding gap.
    for (int j = 1; j < n; ++j) {
        const double a = g.startAngle + g.sweep * j / n;
        out.Add(g.centreX + r * std::cos(a), g.centreY + r * std::sin(a), 1);
    }
    out.Add(g.endX, g.endY, 1);
}

void AddPath(CSheetItem& target, std::initializer_list<CContourPoint> points, int color)
{
    CContour* c = target.m_contours.GetAt(target.m_contours.AddNew());
    c->m_nColor = color;
    for (const CContourPoint& p : points)
        c->AddPoint(p.x, p.y);
}

void AddLabel(CSheetItem& target, const std::string& text, double x, double y, int color, double height)
{
    CTextLabelParams params;
    params.text = text;
    params.anchor = CContourPoint(x, y);
    params.color = color;
    params.height = height;
    target.m_labels.AddCopy(CTextLabel(std::move(params)));
}

// The drawing's extents grown over its labels (their text about 0.62 of its height a character),
// so that a preview fitted to the drawing shows the labels whole.
void WidenOverLabels(CSheetItem& target)
{
    // This changes the drawing's own extents, so it has to run after RecalcExtents and after the
    // last label is added.
    CViewExtents& e = target.m_contours.m_extents;
    if (e.IsZero())
        return;
    // The box may have its top above or below its bottom; either way it must grow outwards. A
    // label of 20 characters with height 10 reaches 124 to the right of its anchor and 10 above
    // and below it.
    const bool up = e.top >= e.bottom;
    for (int i = 0; i < target.m_labels.GetSize(); ++i) {
        const CTextLabel& l = *target.m_labels.GetAt(i);
        const double h = l.m_dHeight;
        const double x0 = l.m_anchor.x, x1 = x0 + 0.62 * h * static_cast<double>(l.m_strText.size());
        const double y0 = l.m_anchor.y - h, y1 = l.m_anchor.y + h;
        e.left = std::min(e.left, x0);
        e.right = std::max(e.right, x1);
        e.top = up ? std::max(e.top, y1) : std::min(e.top, y0);
        e.bottom = up ? std::min(e.bottom, y0) : std::max(e.bottom, y1);
    }
}

// The two wire lines from carriage to carriage and the machine's travel.
void AddWireLinesAndArea(CSheetItem& target, const CPoint3D le[2], const CPoint3D te[2], double D, double maxX)
{
    AddPath(target, { { le[0].x, le[0].y }, { le[1].x, le[1].y } }, kBlue);
    AddPath(target, { { te[0].x, te[0].y }, { te[1].x, te[1].y } }, kBlue);
    AddPath(target, { { 0.0, 0.0 }, { 0.0, maxX }, { D, maxX }, { D, 0.0 }, { 0.0, 0.0 } }, kMachineColor);
}

} // namespace

// Offsets one surface line through the curve kernel: the points become a polyline with fitted
// arcs, that curve is offset, and the result is turned back into points. If this does not give
// exactly one usable curve, the points themselves are copied and offset as a contour instead.
// Fewer than two points or a zero distance also take that second way, and a zero distance leaves a
// plain copy.
void CPannello_Pol_Cnc::OffsetSurfaceLine(const CPointArray& points, CPointArray& out, double distance, int isUpper)
{
    if (points.GetSize() >= 2 && std::fabs(distance) > 0.0) {
        CCurveEntity line;
        line.BeginPolyline(points[0]->x, points[0]->y);
        for (int i = 1; i < points.GetSize(); ++i)
            line.LineTo(points[i]->x, points[i]->y);
        line.FitArcs(kFitTolerance);
        line.SimplifyPolyline(kFitTolerance);
        CVGXCurves work;
        // An offset that vanishes or falls into several pieces cannot serve as one wire path. The
        // distance is negated for this call but not for OffsetLineAsContour below.
        if (line.GetCurve(0) && line.OffsetCurveInto(work, -distance, line.GetCurve(0)) && work.GetSize() == 1) {
            CCurveEntity& made = *work.GetAt(0);
            double sx = 0, sy = 0, ex = 0, ey = 0;
            made.GetEndPoint(0, sx, sy);
            made.GetEndPoint(1, ex, ey);
            // The path must start at its smaller x, because MergePathStarts takes point 0 as the
            // leading edge.
            if (sx > ex)
                made.Reverse();
            CSegmentArray segments;
            if (made.GetSegments(segments, true) > 0 && segments.GetSize() > 0) {
                out.RemoveAll();
                out.Add(segments[0]->startX, segments[0]->startY, 1);
                for (int i = 0; i < segments.GetSize(); ++i) {
                    const CSegment& g = *segments[i];
                    if (g.arcFlag)
                        AddArcPoints(g, out);
                    else
                        out.Add(g.endX, g.endY, 1);
                }
                return;
            }
        }
    }
    out.CopyFrom(points, 0);
    if (distance != 0.0)
        OffsetLineAsContour(out, distance, isUpper);
}

// Makes the upper and lower paths begin at one common point and removes the pairs behind it that
// lie almost on each other. Starts at (0.1, 0.4) and (0.3, -0.2) both become (0.2, 0.1). An empty
// path leaves both unchanged.
void CPannello_Pol_Cnc::MergePathStarts(CPointArray& upper, CPointArray& lower)
{
    if (upper.IsEmpty() || lower.IsEmpty())
        return;
    const double x = (upper[0]->x + lower[0]->x) / 2.0, y = (upper[0]->y + lower[0]->y) / 2.0;
    upper[0]->x = lower[0]->x = x;
    upper[0]->y = lower[0]->y = y;
    upper.DropResampled();
    lower.DropResampled();
    // The shorter path sets the limit, so each keeps at least its start: paths of 5 and 3 points
    // lose at most 2 each.
    const int rounds = std::min(upper.GetSize(), lower.GetSize()) - 1;
    for (int r = 0; r < rounds && upper.GetSize() > 1 && lower.GetSize() > 1; ++r) {
        // Removing index 1 brings the next pair into its place, so the test always looks at index
        // 1. It stops at the first pair 0.1 or more apart in y; closer pairs further back stay.
        if (!(std::fabs(upper[1]->y - lower[1]->y) < 0.1))
            break;
        upper.RemoveAt(1);
        lower.RemoveAt(1);
    }
}

// Splits each section at its point of smallest x, offsets the halves by half the kerf to opposite
// sides, joins their starts and lays a spline through each. In an outline of 7 points with the
// smallest x at index 3, the upper half takes 3, 2, 1, 0 and the lower 3, 4, 5, 6, so both run
// away from the leading edge and share its point.
void CPannello_Pol_Cnc::BuildKerfOutlines()
{
    for (int e : { 0, 1 }) {
        const CPointArray& r = RotatedOutline[e];
        const int lead = r.FindMinXIndex(nullptr);
        CPointArray upper, lower;
        for (int i = lead; i >= 0; --i)
            upper.AddCopy(*r[i]);
        // A negative index, meaning no point was found, must leave the lower half empty too; the
        // upper loop already does nothing for it.
        if (lead >= 0)
            for (int i = lead; i < r.GetSize(); ++i)
                lower.AddCopy(*r[i]);
        const double k = GetKerf(e);
        CPointArray& u = KerfPoints[KerfIndex(e, true)];
        CPointArray& l = KerfPoints[KerfIndex(e, false)];
        u.RemoveAll();
        l.RemoveAll();
        OffsetSurfaceLine(upper, u, k / 2.0, 1);
        OffsetSurfaceLine(lower, l, -k / 2.0, 0);
        // The starts have to be merged before the splines are built from these points, or the two
        // outlines would not meet.
        MergePathStarts(u, l);
        for (bool up : { true, false }) {
            CCurveEntity& spline = KerfOutlines[KerfIndex(e, up)];
            spline.Reset(false, false);
            // With fewer than two points the outline stays as Reset left it.
            if (KerfPoints[KerfIndex(e, up)].GetSize() >= 2)
                spline.SetSpline(&KerfPoints[KerfIndex(e, up)]);
        }
    }
}

// A negative setting means the distance follows from the panel: gaps of 100 and 150 with a length
// of 600 give 850. Zero counts as a given distance.
double CPannello_Pol_Cnc::CarriageDistance() const
{
    return DistanzaCarrelli < 0.0 ? DimaD[0] + DimaD[1] + LunghezzaST : DistanzaCarrelli;
}

// Extends the straight line through a and b to the carriages at x = 0 and x = D. For a = (100,
// 50), b = (600, 100) and D = 1000 the slope is 0.1, which gives y = 40 on the left and 140 on the
// right.
void CPannello_Pol_Cnc::ProjectToCarriagePlanes(const CPoint3D& a, const CPoint3D& b, CPoint3D& left,
    CPoint3D& right) const
{
    const double D = CarriageDistance();
    const double span = b.x - a.x;
    // A wire across no span has no slope: it stands where it is at both carriages.
    const double k = std::fabs(span) > 1e-9 ? (b.y - a.y) / span : 0.0;
    left = CPoint3D { 0.0, a.y - a.x * k, 0.0, 0 };
    right = CPoint3D { D, a.y + (D - a.x) * k, 0.0, 0 };
}

// Places the panel unrotated: x runs from carriage to carriage and y along their travel. Corners 0
// and 1 are the trailing edge at root and tip, 2 and 3 the leading edge. The block sizes, the
// warnings and the drawings read these members, so a placement has to be computed before them.
void CPannello_Pol_Cnc::ComputeMachinePlacement()
{
    const double L = LunghezzaST, y0 = m_InOutLen;
    // With y0 = 20, chord extents of 200 and 150 and Freccia 30, the tip starts at 40. If Corda0
    // and Corda1 equal those extents, the leading edge runs from 220 to 190, set back by exactly
    // Freccia.
    const double y1 = y0 + CoreChordExtent[0] - CoreChordExtent[1] - Freccia;
    PlacedCorners[0] = CPoint3D { DimaD[0], y0, 0.0, 0 };
    PlacedCorners[1] = CPoint3D { DimaD[0] + L, y1, 0.0, 0 };
    PlacedCorners[2] = CPoint3D { DimaD[0], y0 + Corda0, 0.0, 0 };
    PlacedCorners[3] = CPoint3D { DimaD[0] + L, y1 + Corda1, 0.0, 0 };
    ProjectToCarriagePlanes(PlacedCorners[0], PlacedCorners[1], TrailingEdgeCarriage[0], TrailingEdgeCarriage[1]);
    ProjectToCarriagePlanes(PlacedCorners[2], PlacedCorners[3], LeadingEdgeCarriage[0], LeadingEdgeCarriage[1]);
    PlacementShift = 0.0;
    const double s = std::min({ LeadingEdgeCarriage[0].y, LeadingEdgeCarriage[1].y, TrailingEdgeCarriage[0].y,
        TrailingEdgeCarriage[1].y });
    // Carriages cannot be placed below zero here: a lowest position of -12 lifts everything by 12.
    // Corners and carriage points move together, so the projected lines still pass through the
    // corners.
    if (s < 0.0) {
        for (CPoint3D* p : { &PlacedCorners[0], &PlacedCorners[1], &PlacedCorners[2], &PlacedCorners[3],
                 &LeadingEdgeCarriage[0], &LeadingEdgeCarriage[1], &TrailingEdgeCarriage[0], &TrailingEdgeCarriage[1] })
            p->y -= s;
    }
}

// The placement previews' warnings: a panel longer than the carriage distance, outside the
// valid area, or with its leading edge beyond the travel of either carriage.
std::vector<int> CPannello_Pol_Cnc::PlacementWarnings(double D, double length) const
{
    std::vector<int> warnings;
    // When CarriageDistance derives D from LunghezzaST and that same length is passed, this is
    // true only if the two gaps add up to less than zero.
    if (D < length)
        warnings.push_back(62951);
    if (DimaD[0] < 0.0 || DimaD[1] < 0.0)
        warnings.push_back(62952);
    if (LeadingEdgeCarriage[0].y > MaxXCarrello)
        warnings.push_back(62956);
    if (LeadingEdgeCarriage[1].y > MaxXCarrello)
        warnings.push_back(62957);
    return warnings;
}

double CPannello_Pol_Cnc::GetBlockWidth() const
{
    return std::max(PlacedCorners[1].x, PlacedCorners[3].x) - std::min(PlacedCorners[0].x, PlacedCorners[2].x);
}

double CPannello_Pol_Cnc::GetBlockHeight() const
{
    return std::max(PlacedCorners[2].y, PlacedCorners[3].y) - std::min(PlacedCorners[0].y, PlacedCorners[1].y);
}

// Draws the unrotated placement with its dimensions and warnings, and returns 1 when there are no
// warnings, otherwise 0. The order matters: placement first, then the contours and their extents,
// and from these the size and position of the labels.
int CPannello_Pol_Cnc::DrawBlockDimensions(CSheetItem* item, std::string* messages)
{
    ComputeMachinePlacement();
    CSheetItem& target = item ? *item : PlanformDrawing;
    if (m_nPreviewMode != -1)
        target.CopyFrom(PlanformBase);
    // Contours and labels are cleared after the copy, so those of the base do not show under the
    // new ones.
    target.m_contours.RemoveAll();
    target.m_labels.RemoveAll();
    const double D = CarriageDistance();
    AddWireLinesAndArea(target, LeadingEdgeCarriage, TrailingEdgeCarriage, D, MaxXCarrello);
    const CPoint3D *P = PlacedCorners;
    // The block is the upright rectangle round the panel, so a tapered or swept panel leaves waste
    // at its corners.
    const double yF = std::min(P[0].y, P[1].y), yB = std::max(P[2].y, P[3].y);
    AddPath(target, { { P[0].x, yF }, { P[2].x, yB }, { P[3].x, yB }, { P[1].x, yF }, { P[0].x, yF } }, 0);
    target.m_contours.RecalcExtents();

    const CViewExtents& x = target.m_contours.m_extents;
    const double W = std::fabs(x.right - x.left), H = std::fabs(x.top - x.bottom);
    // Text height follows the width only for drawings more than four times as wide as high: 1200
    // by 200 gives 25, and 600 by 300 gives 25 from the height. At exactly four both rules agree,
    // so the size does not jump.
    const double h = H > 0.0 && W / H > 4.0 ? W / 48.0 : H / 12.0;
    const double E = W / 2.0 >= 2.0 * H ? W / 2.0 : 2.0 * H;
    const double column = D / 2.0 - E;
    auto label = [&](const std::string& text, double y, int color) { AddLabel(target, text, column, y, color, h); };
    const CDialUnitaMisura units;
    const CDialUnitaMisura& unit = g_pUnitaMisura ? *g_pUnitaMisura : units;
    // The heading and the three values stand 1.2 text heights apart, at 4.6, 3.4, 2.2 and 1 times
    // h; the warnings continue downwards from -0.5 h in steps of 1.5 h.
    label(LoadString(62953), h + 3.6 * h, kBlue);
    label(FormatString(62954, unit.FormatFromMm(GetBlockWidth()).c_str()), h + 2.4 * h, kBlue);
    label(FormatString(62955, unit.FormatFromMm(GetBlockHeight()).c_str()), h + 1.2 * h, kBlue);
    char dx[96];
    std::snprintf(dx, sizeof dx, "Dx = %.3f %s", unit.FromMm(yF), unit.GetUnitAbbrev().c_str());
    label(dx, h, kBlue);

    const std::vector<int> warnings = PlacementWarnings(D, LunghezzaST);
    Warnings.clear();
    for (size_t k = 0; k < warnings.size(); ++k) {
        Warnings.push_back(LoadString(warnings[k]));
        label(Warnings.back(), h - 1.5 * h * static_cast<double>(k + 1), kMachineColor);
    }
    WidenOverLabels(target);
    if (messages) {
        messages->clear();
        for (const std::string& w : Warnings)
            *messages += w + "\n\r";
    }
    return warnings.empty() ? 1 : 0;
}

// Refreshes AlignAngle first, so the answer fits the current panel; angles up to 1e-7 rad count as
// none.
bool CPannello_Pol_Cnc::IsAligned()
{
    UpdateAlignAngle();
    return std::fabs(AlignAngle) > 1e-7;
}

// Length measured along the slanted edge: 1000 at an angle of 0.2 rad becomes about 1020.3.
double CPannello_Pol_Cnc::GetAlignedLength()
{
    UpdateAlignAngle();
    return Lunghezza / std::cos(AlignAngle);
}

// Places the panel turned by AlignAngle, so that its trailing edge lies at one y for both
// carriages and the chords lean instead. A root chord extent of 200 at 0.1 rad puts the leading
// corner about 20 across and 199 forward of the trailing one.
void CPannello_Pol_Cnc::ComputeAlignedPlacement()
{
    UpdateAlignAngle();
    const double c = std::cos(AlignAngle), s = std::sin(AlignAngle);
    const double L = Lunghezza, m = m_InOutLen, D0 = DimaD[0];
    const double c0 = CoreChordExtent[0], c1 = CoreChordExtent[1];
    PlacedCorners[0] = CPoint3D { D0, m, 0.0, 0 };
    PlacedCorners[1] = CPoint3D { D0 + L / c, m, 0.0, 0 };
    PlacedCorners[2] = CPoint3D { D0 + s * c0, m + c * c0, 0.0, 0 };
    PlacedCorners[3] = CPoint3D { D0 + L / c + s * c1, m + c * c1, 0.0, 0 };
    ProjectToCarriagePlanes(PlacedCorners[0], PlacedCorners[1], TrailingEdgeCarriage[0], TrailingEdgeCarriage[1]);
    ProjectToCarriagePlanes(PlacedCorners[2], PlacedCorners[3], LeadingEdgeCarriage[0], LeadingEdgeCarriage[1]);
    PlacementShift = 0.0;
    // On a tapered panel the extended leading edge can drop behind the trailing edge before it
    // reaches a carriage. With positive chords this happens at one carriage at most, so one branch
    // is enough. If the trailing edge is at 20 and the leading one at 5, the shift is 15, and they
    // end at 35 and 20.
    if (TrailingEdgeCarriage[0].y > LeadingEdgeCarriage[0].y)
        PlacementShift = TrailingEdgeCarriage[0].y - LeadingEdgeCarriage[0].y;
    else if (TrailingEdgeCarriage[1].y > LeadingEdgeCarriage[1].y)
        PlacementShift = TrailingEdgeCarriage[1].y - LeadingEdgeCarriage[1].y;
    for (CPoint3D* p : { &PlacedCorners[0], &PlacedCorners[1], &PlacedCorners[2], &PlacedCorners[3],
             &LeadingEdgeCarriage[0], &LeadingEdgeCarriage[1], &TrailingEdgeCarriage[0], &TrailingEdgeCarriage[1] })
        p->y += PlacementShift;
}

// Draws the turned placement like DrawBlockDimensions, but with the outline through the real
// corners instead of a rectangle. True means there are no warnings; their texts go to the optional
// string, which is cleared first.
bool CPannello_Pol_Cnc::BuildMachinePreview(CSheetItem* item, std::string* text)
{
    CSheetItem& target = item ? *item : PlanformDrawing;
    ComputeAlignedPlacement();
    target.m_contours.RemoveAll();
    target.m_labels.RemoveAll();
    const double D = CarriageDistance();
    const CPoint3D* P = PlacedCorners;
    AddWireLinesAndArea(target, LeadingEdgeCarriage, TrailingEdgeCarriage, D, MaxXCarrello);
    AddPath(target, { { P[0].x, P[0].y }, { P[2].x, P[2].y }, { P[3].x, P[3].y }, { P[1].x, P[1].y }, { P[0].x, P[0].y } }, 0);
    target.m_contours.RecalcExtents();

    const CViewExtents& x = target.m_contours.m_extents;
    const double W = std::fabs(x.right - x.left), H = std::fabs(x.top - x.bottom);
    const double h = W > 4.0 * H ? W / 48.0 : H / 12.0;
    const double column = D / 2.0 - std::max(W / 2.0, 2.0 * H);
    // The label helper captures y by reference, so each lowering of y moves the next line down.
    // The first stands two text heights below the drawing.
    double y = x.bottom - 2.0 * h;
    auto label = [&](const std::string& words, int color) { AddLabel(target, words, column, y, color, h); };
    const CDialUnitaMisura units;
    const CDialUnitaMisura& unit = g_pUnitaMisura ? *g_pUnitaMisura : units;
    label(LoadString(62953), kBlue);
    y -= 1.2 * h;
    char dx[96];
    // This sum is the y of the trailing edge after the shift: 20 of m_InOutLen and a shift of 15
    // show 35.
    std::snprintf(dx, sizeof dx, "Dx = %.3f %s", unit.FromMm(PlacementShift + m_InOutLen), unit.GetUnitAbbrev().c_str());
    label(dx, kBlue);

    const std::vector<int> warnings = PlacementWarnings(D, Lunghezza);
    if (text)
        text->clear();
    for (int id : warnings) {
        y -= 1.5 * h;
        label(LoadString(id), kMachineColor);
        if (text)
            *text += LoadString(id) + "\n\r";
    }
    WidenOverLabels(target);
    return warnings.empty();
}

} // namespace velmora
