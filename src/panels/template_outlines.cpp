// The printable outlines of the foam templates: each guiding edge with its lead-in and run-out
// ramps closed to the template base, the marker ticks and numbers the two people pulling the wire
// keep in step by, the fixing holes and the name labels; the templates beside the planform, the
// foam block behind a section and the edge cut lines.
#include "panels/pannello.h"

#include "platform/string_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora {

namespace {

constexpr int kBlue = 0xFF0000; // colours are 0x00BBGGRR
constexpr int kPlanformTemplateColor = 0x800000;
// Written to m_nMarker4 of a template outline, so that DrawTemplateBlock can tell an outline from
// the block rectangle.
constexpr int kOutlineDisplay = 2;
// Half length of the construction lines used for ramps; it only has to be far longer than a ramp.
constexpr double kRampReach = 10000.0;

// Repeats the first corner to close the shape. DrawTemplateBlock relies on the resulting five
// points when it looks for an earlier block.
void Rectangle(CContour& c, double x0, double y0, double x1, double y1)
{
    c.RemoveAll();
    c.AddPoint(x0, y0);
    c.AddPoint(x1, y0);
    c.AddPoint(x1, y1);
    c.AddPoint(x0, y1);
    c.AddPoint(x0, y0);
}

// The line through p with direction a, kRampReach long on each side.
void RampLine(const CContourPoint& p, double a, CPenPoint& from, CPenPoint& to)
{
    from = CPenPoint { p.x - kRampReach * std::cos(a), p.y - kRampReach * std::sin(a) };
    to = CPenPoint { p.x + kRampReach * std::cos(a), p.y + kRampReach * std::sin(a) };
}

void AddLabel(CSheetItem& item, std::string text, double x, double y, double height)
{
    CTextLabelParams params;
    params.text = std::move(text);
    params.anchor = CContourPoint(x, y);
    params.color = kBlue;
    params.height = height;
    params.alignment = 2;
    item.m_labels.AddCopy(CTextLabel(std::move(params)));
}

} // namespace

// Draws or refreshes the foam block as contour 0 of the item. Without force it is shown only when
// the span is at least ten times the two template distances together: 1000 against 50 + 50 passes,
// 1000 against 60 + 60 does not. On an early return the item is left untouched.
void CPannelloSchiuma::DrawTemplateBlock(CSheetItem& item, const CContour& prototype, int e, int force)
{
    // A panel with both templates on its ends has no distance to compare against: always shown.
    const double distances = DimaD[0] + DimaD[1];
    if (!force && distances != 0.0 && !(LunghezzaST / distances >= 10.0))
        return;
    // For TipoPianta 1 the tip block takes its length from the root outline; a forced drawing also
    // shifts it by TipLeadingEdgeY.
    const int source = (e == 1 && TipoPianta == 1) ? 0 : e;
    const CPointArray& outline = RotatedOutline[source];
    if (outline.IsEmpty())
        return;
    double xF = outline.FindMinX()->x, xT = outline[0]->x;
    if (e == 1 && TipoPianta == 1 && force) {
        xF += TipLeadingEdgeY;
        xT += TipLeadingEdgeY;
    }
    // The block is the first contour once made; it is never drawn over a template outline.
    CContour* first = item.m_contours.GetSize() > 0 ? item.m_contours.GetAt(0) : nullptr;
    // Recognised by style and point count together. A caller must therefore pass the same colour
    // and pen style each time, or a second block is inserted instead of the first being refilled.
    const bool isBlock = first && first->m_nMarker4 != kOutlineDisplay && first->m_nColor == prototype.m_nColor
        && first->m_nPenStyle == prototype.m_nPenStyle && first->GetSize() == 5;
    if (!isBlock) {
        item.m_contours.InsertCopyAt(0, prototype);
        // Fetched again because the insertion has put a new contour at index 0.
        first = item.m_contours.GetAt(0);
    }
    const double H = DimaH[e], T = DimaT;
    // The section's zero line lies H above the underside of the block: H = 20 and T = 50 give a
    // block from -20 to 30.
    Rectangle(*first, xF, -H, xT, T - H);
    item.m_contours.RecalcExtents();
}

// Replaces the vertical cut lines of one section. Earlier ones are found by their colour, so the
// prototype has to be kBlue for a repeated call not to pile them up.
void CPannelloSchiuma::DrawEdgeCutLines(CSheetItem& item, const CContour& prototype, int e)
{
    // Runs backwards so that a removal does not shift the indices still to be visited.
    for (int i = item.m_contours.GetSize() - 1; i >= 0; --i)
        if (item.m_contours.GetAt(i)->m_nColor == kBlue)
            item.m_contours.RemoveAt(i);
    if (item.m_contours.GetSize() < 3)
        return;
    const CContour& first = *item.m_contours.GetAt(0);
    // The lines span the height of contour 0, so the block must already be there as the first
    // contour.
    const double top = first.m_extents.top, bottom = first.m_extents.bottom;
    // Length of the chord along x once the section is turned: a chord of 200 at 5 degrees gives
    // about 199.2. The trailing cut is measured back from there.
    const double c = std::cos((e == 0 ? Incidenza0 : Incidenza1) * M_PI / 180.0) * (e == 0 ? Corda0 : Corda1);
    auto line = [&](double x) {
        CContour* l = item.m_contours.GetAt(item.m_contours.AddCopy(prototype));
        l->RemoveAll();
        l->AddPoint(x, top);
        l->AddPoint(x, bottom);
    };
    if (TagliaLE)
        line(WidthLE[e]);
    if (TagliaTE)
        line(c - WidthTE[e]);
    item.m_contours.RecalcExtents();
}

void CPannello_Pol::PreviewTemplates()
{
    PreviewOneTemplate(0, nullptr, nullptr);
    PreviewOneTemplate(1, nullptr, nullptr);
}

// Rebuilds the upper and lower template of one end, into the given items or, for null, into the
// previews. It also sets the ramp heights that AddTemplateMarks needs later, so it has to run
// before the markers.
void CPannello_Pol::PreviewOneTemplate(int e, CSheetItem* upperItem, CSheetItem* lowerItem)
{
    CSheetItem& U = upperItem ? *upperItem : TemplatePreview[TemplateItemIndex(e, true)];
    CSheetItem& W = lowerItem ? *lowerItem : TemplatePreview[TemplateItemIndex(e, false)];
    for (CSheetItem* item : { &U, &W }) {
        item->m_contours.RemoveAll();
        item->m_labels.RemoveAll();
    }
    const CPointArray &upper = TemplateUpper[e], &lower = TemplateLower[e];
    if (DimaTipo == 2) {
        // The CNC files want the section as it is: one closed-round outline, no base, no ramps.
        CContour* c = U.m_contours.GetAt(U.m_contours.AddNew());
        // The upper line is walked backwards and the lower one forwards, which makes a single run
        // from the upper trailing edge round the nose to the lower one. It all goes into U; W
        // stays empty.
        for (int i = upper.GetSize() - 1; i >= 0; --i)
            c->AddPoint(upper[i]->x, upper[i]->y);
        for (int i = 0; i < lower.GetSize(); ++i)
            c->AddPoint(lower[i]->x, lower[i]->y);
        c->m_nMarker4 = kOutlineDisplay;
    } else {
        auto build = [&](const CPointArray& line, double rampStart, CSheetItem& item, int isUpper) {
            CContour* c = item.m_contours.GetAt(item.m_contours.AddNew());
            // Points ahead of the ramp start are left out, because AddTemplateRamps puts the
            // lead-in in their place. A start of zero or less keeps the whole line.
            const bool skip = TipoPianta == 0 && rampStart > 0.0;
            for (int i = 0; i < line.GetSize(); ++i)
                if (!(skip && line[i]->x < rampStart))
                    c->AddPoint(line[i]->x, line[i]->y);
            if (c->GetSize() > 0)
                AddTemplateRamps(e, *c, isUpper);
            c->m_nMarker4 = kOutlineDisplay;
        };
        build(upper, RampaLEdxUp[e], U, 1);
        build(lower, RampaLEdxDown[e], W, 0);
    }
    U.m_contours.RecalcExtents();
    W.m_contours.RecalcExtents();
    CContour prototype;
    prototype.m_nColor = kBlue;
    prototype.m_dWidth = 0.0;
    prototype.m_nPenStyle = 2;
    // The blocks go to the previews of both ends even when the caller supplied its own items.
    for (int end : { 0, 1 })
        for (bool up : { true, false })
            DrawTemplateBlock(TemplatePreview[TemplateItemIndex(end, up)], prototype, end, 0);
}

// Extends S, an open guiding edge, with a lead-in and a run-out and closes it down or up to the
// template base. Angles are in radians. S may lack the nose points, while Lg is still the full
// line, so Lg[0] gives the nose height that S no longer has.
void CPannello_Pol::AddTemplateRamps(int e, CContour& S, int isUpper)
{
    if (S.GetSize() == 0)
        return;
    const double H = DimaH[e], T = DimaT;
    // For DimaTipo 1 the upper template hangs from the top of the block; in the other cases
    // handled here the base is the underside.
    const double base = (DimaTipo == 1 && isUpper) ? T - H : -H;
    // Copied by value, since points are inserted ahead of it further down.
    const CContourPoint P0 = *S[0];
    CPointArray& Lg = isUpper ? TemplateUpper[e] : TemplateLower[e];
    const double front = -RampaLElen[e];
    double& height = TemplateRampHeight[e][isUpper ? 1 : 0];
    if (RampaLETipo == 0) {
        S.InsertPointAt(0, front, P0.y);
        height = P0.y;
    } else if (RampaLETipo == 1 && !Lg.IsEmpty()) {
        const double y0 = Lg[0]->y;
        const double a = Lg.SlopeAngleAtX(P0.x);
        CPenPoint from, to, I;
        RampLine(P0, a, from, to);
        const bool rising = isUpper ? a > 0.01 : a < 0.01;
        // The tangent at P0 is followed back to nose height and then continued level. With Lg[0].y
        // = 0, P0 = (10, 8), a slope of 45 degrees and front = -20, the edge runs (-20, 0), (2,
        // 0), (10, 8). The second insertion lands ahead of the first, which gives that order.
        if (IntersectSegmentAtY(y0, from, to, I, 1) && I.x >= front && rising) {
            S.InsertPointAt(0, I.x, I.y);
            S.InsertPointAt(0, front, y0);
        } else if (IntersectSegmentAtX(front, from, to, I, 1, 0)) {
            S.InsertPointAt(0, I.x, I.y);
        }
        // Height used for the first marker, halfway up the ramp: 4 in the example above.
        height = (y0 + P0.y) / 2.0;
    }

    const CContourPoint Pn = *S[S.GetSize() - 1];
    const double rear = Pn.x + RampaTElen[e];
    if (RampaTETipo == 0) {
        S.AddPoint(rear, Pn.y);
    } else if (RampaTETipo == 1 || RampaTETipo == 2) {
        // The slope is taken 1 before the end point, where the line still continues on both sides.
        double a = Lg.SlopeAngleAtX(Pn.x - 1.0);
        if (RampaTETipo == 2)
            a = (TemplateUpper[e].SlopeAngleAtX(Pn.x - 1.0) + TemplateLower[e].SlopeAngleAtX(Pn.x - 1.0)) / 2.0;
        CPenPoint from, to, I;
        RampLine(Pn, a, from, to);
        if (IntersectSegmentAtX(rear, from, to, I, 1, 0))
            S.AddPoint(I.x, I.y);
    }
    // Both ends are copied before the closing points are added, because the last point changes
    // with the first AddPoint.
    const CContourPoint first = *S[0], last = *S[S.GetSize() - 1];
    S.AddPoint(last.x, base);
    S.AddPoint(first.x, base);
    S.AddPoint(first.x, first.y);
}

void CPannello_Pol::PreviewTemplateMarkers()
{
    AddTemplateMarks(0, nullptr, nullptr);
    AddTemplateMarks(1, nullptr, nullptr);
}

namespace {

void AddFixingHoles(CSheetItem& item, double xF, double xL, double inset, double y, double diameter)
{
    for (double x : { xF + inset, xL - inset })
        item.m_contours.GetAt(item.m_contours.AddNew())->AddEllipse(CContourPoint(x, y), diameter / 2.0, diameter / 2.0);
    item.m_contours.RecalcExtents();
}

} // namespace

// Hole heights are measured from the template's base edge. With T = 60, H = 20 and YForiFiss = 10
// they lie at y = 30 for DimaTipo 1, where the base is on top, and at -10 otherwise.
void CPannello_Pol::AddFixingHolesUpper(int e, CSheetItem& item)
{
    if (!ApplicaForiFiss[e] || DimaTipo == 2)
        return;
    const double H = DimaH[e];
    AddFixingHoles(item, TemplateLeadingEnd[e].x, TemplateTrailingEnd[e].x, XForiFiss[e],
        DimaTipo == 1 ? DimaT - H - YForiFiss[e] : YForiFiss[e] - H, DiamForiFiss[e]);
}

void CPannello_Pol::AddFixingHolesLower(int e, CSheetItem& item)
{
    if (!ApplicaForiFiss[e] || DimaTipo == 2)
        return;
    AddFixingHoles(item, TemplateLeadingEnd[e].x, TemplateTrailingEnd[e].x, XForiFiss[e], YForiFiss[e] - DimaH[e],
        DiamForiFiss[e]);
}

// Adds holes, numbered ticks and names to both templates of one end. For the previews, the base
// copies must already hold the finished outlines.
void CPannello_Pol::AddTemplateMarks(int e, CSheetItem* upperItem, CSheetItem* lowerItem)
{
    // Only the previews have base copies to start again from; a sheet's own items are built on.
    if (m_nPreviewMode != -1) {
        if (!upperItem)
            TemplatePreview[TemplateItemIndex(e, true)].CopyFrom(TemplateBase[TemplateItemIndex(e, true)]);
        if (!lowerItem)
            TemplatePreview[TemplateItemIndex(e, false)].CopyFrom(TemplateBase[TemplateItemIndex(e, false)]);
    }
    CSheetItem& U = upperItem ? *upperItem : TemplatePreview[TemplateItemIndex(e, true)];
    CSheetItem& W = lowerItem ? *lowerItem : TemplatePreview[TemplateItemIndex(e, false)];
    AddFixingHolesUpper(e, U);
    AddFixingHolesLower(e, W);
    const double H = DimaH[e], T = DimaT;
    const double xF = TemplateLeadingEnd[e].x, xL = TemplateTrailingEnd[e].x;
    const int N = NumMarcatori;
    // N > 1 also keeps the spacing below from dividing by zero.
    if (ApplicaMarcatori && DimaTipo != 2 && N > 1) {
        auto tick = [&](CSheetItem& item, int i, double x, double y1, double y2) {
            CContour* c = item.m_contours.GetAt(item.m_contours.AddNew());
            c->m_nColor = kBlue;
            c->m_nMarker2 = 1;
            c->AddPoint(x, y1);
            c->AddPoint(x, y2);
            // The number is 1 shorter than its tick and at most 7 high. A full tick of 10 gets 7;
            // a tick of 4 or less, squeezed by the base, gets no number.
            const double A = std::min(std::fabs(y2 - y1) - 1.0, 7.0);
            if (A > 3.0) {
                char text[16];
                std::snprintf(text, sizeof text, "%i", i + 1);
                AddLabel(item, text, x - 2.0, (y1 + y2 + A) / 2.0, A);
            }
        };
        for (int i = 0; i < N; ++i) {
            // Both ends use the same N, so equal numbers mark equal fractions of each chord. With
            // N = 11 and ends at 0 and 200, i = 3 lies at 60 and reads 4.
            const double x = xF + i * (xL - xF) / (N - 1);
            double t = TemplateUpper[e].InterpolateYAtX(x);
            // At the leading end the ramp may have cut the surface away. Taking the lower of the
            // two heights, or the higher one when the template hangs from above, starts the tick
            // inside the material that is left.
            if (i == 0 && DimaTipo == 0)
                t = std::min(t, TemplateRampHeight[e][1]);
            else if (i == 0 && DimaTipo == 1)
                t = std::max(t, TemplateRampHeight[e][1]);
            if (DimaTipo == 1)
                tick(U, i, x, t + 2.0, std::min(t + 12.0, T - H));
            else
                tick(U, i, x, t - 2.0, std::max(t - 12.0, -H));
            t = TemplateLower[e].InterpolateYAtX(x);
            if (i == 0)
                t = std::min(t, TemplateRampHeight[e][0]);
            tick(W, i, x, t - 2.0, std::max(t - 12.0, -H));
        }
    }
    if (ApplicaNome && DimaTipo != 2) {
        // Placed 10 ahead of the rear fixing hole's centre, which keeps the anchor clear of it.
        const double x = xL - XForiFiss[e] - 10.0;
        const std::string end = LoadString(e == 0 ? 62862 : 62863);
        AddLabel(U, m_strNome + " - " + end + " " + LoadString(62864), x, DimaTipo == 1 ? T - H - 1.0 : 8.0 - H, 7.0);
        AddLabel(W, m_strNome + " - " + end + " " + LoadString(62865), x, 7.0 - H, 7.0);
    }
    U.m_contours.RecalcExtents();
    W.m_contours.RecalcExtents();
}

// Refreshes the two template strips beside the planform. Each is 5 wide, stands DimaD away from
// its end of the panel and overhangs the chord by 20 at both edges: a root chord of 200 gives y
// from 20 to -220.
void CPannello_Pol::DrawPlanformTemplates(CSheetItem* item)
{
    CSheetItem& target = item ? *item : PlanformDrawing;
    if (m_nPreviewMode != -1)
        target.CopyFrom(PlanformBase);
    CContourList& list = target.m_contours;
    // The strips are kept as the last two contours and recognised by the colour of the last one.
    // Finding them means they are refilled instead of a new pair being added.
    if (list.GetSize() < 2 || list.GetAt(list.GetSize() - 1)->m_nColor != kPlanformTemplateColor) {
        for (int k = 0; k < 2; ++k) {
            CContour* c = list.GetAt(list.AddNew());
            c->m_nColor = kPlanformTemplateColor;
            c->m_dWidth = 1.0;
        }
    }
    const int n = list.GetSize();
    Rectangle(*list.GetAt(n - 2), -DimaD[0], 20.0, -DimaD[0] - 5.0, -Corda0 - 20.0);
    const double x = LunghezzaST + DimaD[1];
    Rectangle(*list.GetAt(n - 1), x, TipLeadingEdgeY + 20.0, x + 5.0, TipTrailingEdgeY - 20.0);
    list.RecalcExtents();
}

} // namespace velmora
