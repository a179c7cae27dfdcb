// The templates the hot wire is led along to cut the lightening holes and the spar slots into the
// foam: the block's cross-section in the template plane as a frame, the holes or slots moved to
// that plane, and the entry cuts by which the wire reaches them, each marked with the side its
// opening lies on.
#include "panels/line_segment.h"
#include "panels/pannello.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Fills a sheet item with one template for panel end e, either whole or as an upper or lower sheet
// split at y = 0. Each builder works out the ramp heights, has AddTemplateFrame draw the frame,
// marks the ramps if that frame is new, sets the label and then adds holes or slots. Whole
// templates and spar sheets take separate outlines, with entry cuts where these are called for,
// while split hole templates have the holes notched into the frame itself. The frame must come
// first, because later steps read contour 0, its corner order and the item's extents.
constexpr int kBlue = 0xFF0000; // colours are 0x00BBGGRR
constexpr int kOutlineDisplay = 2;

bool IsEllipticSpar(const CSpar& spar)
{
    return spar.m_nTipoSezione == 2 || spar.m_nTipoSezione == 3;
}

// Points of a closed outline without its repeated closing point.
int DistinctCount(const CContour& c)
{
    // Extreme-point searches can return the index of the repeated closing point, so callers reduce
    // indices modulo this count before stepping to a neighbour. A square stored as 5 points counts
    // 4, and index 4 becomes 0.
    const int n = c.GetSize();
    if (n > 1 && c[0]->x == c[n - 1]->x && c[0]->y == c[n - 1]->y)
        return n - 1;
    return n;
}

// The side mark is 1 when the opening lies towards greater x, -1 towards smaller x and 0 when
// neither is stated. The index is returned so that a caller can still change the mark once it
// knows more about the cut.
int VerticalCut(CSheetItem& item, double x, double y0, double y1, int side)
{
    const int index = item.m_contours.AddNew();
    CContour* c = item.m_contours.GetAt(index);
    c->AddPoint(x, y0);
    c->AddPoint(x, y1);
    c->m_nMarker3 = side;
    return index;
}

} // namespace

// The two ticks start on the frame's ends and point inwards, at the height where the template
// would end without its ramp.
void CPannello_Pol::EntryRampMarks(CSheetItem& item, double x1, double x2, double y)
{
    CContour* a = item.m_contours.GetAt(item.m_contours.AddNew());
    a->AddPoint(x1, y);
    a->AddPoint(x1 + 3.0, y);
    CContour* b = item.m_contours.GetAt(item.m_contours.AddNew());
    b->AddPoint(x2, y);
    b->AddPoint(x2 - 3.0, y);
}

bool CPannello_Pol::AddTemplateFrame(int e, CSheetItem& item, double bottom, double top, TemplateRows rows)
{
    // An item that already has contours has its frame, so a further call only adds holes or slots.
    // Callers draw the ramp marks only on a true result, which keeps those from doubling as well.
    if (item.m_contours.GetSize() > 0)
        return false;
    const double xF = TemplateLeadingEnd[e].x, xL = TemplateTrailingEnd[e].x;
    CContour* c = item.m_contours.GetAt(item.m_contours.AddNew());
    c->m_nMarker4 = kOutlineDisplay;
    // Split hole templates rely on this corner order: 0 front bottom, 1 back bottom, 2 back top, 3
    // front top, 4 the closing point. Changing it would put their notches on the wrong edge.
    c->AddPoint(xF, bottom);
    c->AddPoint(xL, bottom);
    c->AddPoint(xL, top);
    c->AddPoint(xF, top);
    c->AddPoint(xF, bottom);
    if (rows != TemplateRows::Lower)
        AddFixingHolesUpper(e, item);
    if (rows != TemplateRows::Upper)
        AddFixingHolesLower(e, item);
    item.m_contours.RecalcExtents();
    return true;
}

void CPannello_Pol::SetTemplateLabel(int e, CSheetItem& item, LabelAt at)
{
    if (!ApplicaNome || DimaTipo == 2)
        return;
    const std::string text = m_strNome + " - " + item.m_strName;
    // A template filled in several calls keeps one label: the later call renews its text and
    // leaves its place alone.
    if (item.m_labels.GetSize() > 0) {
        item.m_labels.GetAt(0)->m_strText = text;
        return;
    }
    item.m_contours.RecalcExtents();
    const CViewExtents& x = item.m_contours.m_extents;
    CTextLabelParams params;
    params.text = text;
    params.color = kBlue;
    params.height = 7.0;
    params.alignment = 2;
    // BelowChord measures from the bottom without a ramp, the other two from the item's current
    // extents. With DimaH 30 and a lower ramp of 10 the frame's bottom is at -40: BelowChord gives
    // y = -22, AboveBottom gives -32.
    const double y = at == LabelAt::BelowChord ? 8.0 - DimaH[e] : at == LabelAt::BelowTop ? x.top - 1.0 : x.bottom + 8.0;
    params.anchor = CContourPoint(TemplateTrailingEnd[e].x - XForiFiss[e] - 10.0, y);
    item.m_labels.AddCopy(CTextLabel(std::move(params)));
}

// Only the side that some spar enters from is written; the other argument keeps its value.
// HoleTemplate depends on this, since it may already have stored the holes' own ramp there.
void CPannello_Pol::SparsOfSide(double& s, double& i) const
{
    for (int k = 0; k < Spars.GetSize(); ++k) {
        if (Spars.GetAt(k).m_nTipoEntrataFiloCaldo == 0)
            s = LenRampaEntraSup;
        else
            i = LenRampaEntraInf;
    }
}

// Grouped spars share one template, so both sides may need a ramp. Otherwise key selects the side,
// 1 for entry from above and other values for entry from below.
void CPannello_Pol::SparRamps(int key, double& s, double& i) const
{
    s = i = 0.0;
    if (ApplicaEntraSpars) {
        if (RaggruppaSpars)
            SparsOfSide(s, i);
        else if (key == 1)
            s = LenRampaEntraSup;
        else
            i = LenRampaEntraInf;
    }
    // Holes sharing the template need their ramp too. Taking the larger value means a ramp the
    // spars already asked for is not added twice.
    if (RaggruppaAlleggSpars && Alleggerimenti.GetSize() > 0 && ApplicaEntraAllegg) {
        if (Alleggerimenti.TipoEntrataFiloCaldo == 0)
            s = std::max(s, LenRampaEntraSup);
        else
            i = std::max(i, LenRampaEntraInf);
    }
}

void CPannello_Pol::TemplateHoleOutlines(int e, CSheetItem& into)
{
    // Turning starts at the first newly added contour, so outlines already in the item are not
    // rotated a second time.
    const int first = into.m_contours.GetSize();
    CutTemplateHoles(e, -1, TemplateSection[e], &into, 1);
    const bool ellipticTip = e == 1 && TipoPianta == 1;
    for (int k = first; k < into.m_contours.GetSize(); ++k) {
        CContour& c = *into.m_contours.GetAt(k);
        c.Rotate(-TemplateAngle[e], CContourPoint(MaxThicknessX[e], 0.0));
        if (ellipticTip)
            c.Translate(-TipLeadingEdgeY, 0.0);
        c.RecalcExtents();
    }
}

void CPannello_Pol::HoleTemplate(int e, CSheetItem& item)
{
    const double H = DimaH[e], T = DimaT;
    const bool above = Alleggerimenti.TipoEntrataFiloCaldo == 0;
    double s = 0.0, i = 0.0;
    if (ApplicaEntraAllegg && above)
        s = LenRampaEntraSup;
    else if (ApplicaEntraAllegg)
        i = LenRampaEntraInf;
    if (RaggruppaAlleggSpars && ApplicaEntraSpars)
        SparsOfSide(s, i);
    // The frame spans from DimaH below y = 0 to DimaT above that bottom, plus the ramps. With H =
    // 30, T = 80 and an upper ramp of 10 it runs from -30 to 60, and the ramp marks sit at 50.
    if (AddTemplateFrame(e, item, -H - i, T - H + s, TemplateRows::Both)) {
        if (s > 0.01)
            EntryRampMarks(item, TemplateLeadingEnd[e].x, TemplateTrailingEnd[e].x, T - H);
        if (i > 0.01)
            EntryRampMarks(item, TemplateLeadingEnd[e].x, TemplateTrailingEnd[e].x, -H);
    }
    SetTemplateLabel(e, item, LabelAt::BelowChord);

    CSheetItem holes;
    TemplateHoleOutlines(e, holes);
    item.m_contours.RecalcExtents();
    // The edges are read before the holes are copied in, so the entry cuts end on the frame's
    // extents whatever the holes add to them.
    const double top = item.m_contours.m_extents.top, bottom = item.m_contours.m_extents.bottom;
    // One entry per hole, -1 for an empty outline, so that k still matches the hole's record and
    // the last-hole test below counts empty holes too.
    std::vector<int> made;
    for (int k = 0; k < holes.m_contours.GetSize(); ++k) {
        const CContour& hole = *holes.m_contours.GetAt(k);
        made.push_back(hole.GetSize() > 0 ? item.m_contours.AddCopy(hole) : -1);
    }
    if (ApplicaEntraAllegg) {
        const int zone = Alleggerimenti.ZonaEntrataFiloCaldo;
        for (int k = 0; k < static_cast<int>(made.size()); ++k) {
            if (made[static_cast<size_t>(k)] < 0)
                continue;
            const CContour& c = *item.m_contours.GetAt(made[static_cast<size_t>(k)]);
            int index = -1, side = 0;
            // The zone picks where the wire enters: 0 at the hole's front, with the opening behind
            // the cut, 1 at its rear, with the opening ahead of it, 2 at the extreme on the entry
            // side, with no side marked. Other values leave index at -1 and the hole gets no cut.
            if (zone == 0) {
                c.FindExtremePoint(index, 1);
                side = 1;
            } else if (zone == 1) {
                c.FindExtremePoint(index, 2);
                side = -1;
            } else if (zone == 2) {
                c.FindExtremePoint(index, above ? 3 : 4);
            }
            if (index < 0)
                continue;
            double x = c[index]->x;
            if (zone == 1 && k == static_cast<int>(made.size()) - 1 && Alleggerimenti[k].TipoSezione == 0)
                x -= 10.0;
            VerticalCut(item, x, c[index]->y, above ? top : bottom, side);
        }
    }
    item.m_contours.RecalcExtents();
}

namespace {

// The points of the hole's half beyond the split plane, walked from its greatest-x point to its
// least-x point, framed by the two points on the sheet edge below (above) them.
std::vector<CContourPoint> NotchIntoEdge(const CContour& hole, int direction, bool upperHalf, double edge)
{
    // An empty run is returned when the hole has no extreme points or fewer than three distinct
    // ones, and the callers then leave the frame's edge straight.
    std::vector<CContourPoint> run;
    int iL = -1, iR = -1;
    hole.FindExtremePoint(iL, 1);
    hole.FindExtremePoint(iR, 2);
    const int n = DistinctCount(hole);
    if (iL < 0 || iR < 0 || n < 3)
        return run;
    iL %= n;
    iR %= n;
    run.emplace_back(hole[iR]->x, edge);
    // Adding n before the modulo lets a backward walk pass from point 0 to point n - 1. The step
    // limit ends the walk even if iL is not met. Points lying exactly on y = 0 are dropped, as the
    // comparisons are strict.
    for (int k = iR, steps = 0; steps <= n; k = (k + direction + n) % n, ++steps) {
        const CContourPoint& p = *hole[k];
        if (upperHalf ? p.y > 0.0 : p.y < 0.0)
            run.push_back(p);
        if (k == iL)
            break;
    }
    run.emplace_back(hole[iL]->x, edge);
    return run;
}

} // namespace

void CPannello_Pol::HoleTemplateUpperSheet(int e, CSheetItem& item)
{
    double s = 0.0, i = 0.0;
    if (RaggruppaAlleggSpars && ApplicaEntraSpars)
        SparsOfSide(s, i);
    const double H = DimaH[e], T = DimaT;
    // With an entry ramp the sheet's edge moves below the split plane by the ramp's length, and
    // the notches then reach down to that lower edge.
    const double bottom = ApplicaEntraAllegg ? -LenRampaEntraSup : 0.0;
    if (AddTemplateFrame(e, item, bottom, T - H + s, TemplateRows::Upper)) {
        if (s > 0.01)
            EntryRampMarks(item, TemplateLeadingEnd[e].x, TemplateTrailingEnd[e].x, T - H);
        if (-bottom > 0.01)
            EntryRampMarks(item, TemplateLeadingEnd[e].x, TemplateTrailingEnd[e].x, 0.0);
    }
    SetTemplateLabel(e, item, LabelAt::BelowTop);
    CSheetItem holes;
    TemplateHoleOutlines(e, holes);
    CContour& frame = *item.m_contours.GetAt(0);
    const double edge = frame[0]->y;
    // From the last hole to the first, each run inserted after the frame's first corner: the
    // bottom edge then runs front to back over every hole's upper half.
    for (int k = holes.m_contours.GetSize() - 1; k >= 0; --k) {
        // ProfileHole runs back along the upper surface and forward... its points go towards
        // greater x above and return below, so reaching the front over the top means walking them
        // backwards. Other hole types are walked forwards here. The lower sheet uses the opposite
        // signs.
        const int direction = Alleggerimenti[k].TipoSezione != 0 ? 1 : -1;
        // Inserting each point at index 1 reverses the run: A, B, C, walked back to front, end up
        // as corner, C, B, A, which is front to back as the bottom edge needs.
        for (const CContourPoint& p : NotchIntoEdge(*holes.m_contours.GetAt(k), direction, true, edge))
            frame.InsertPointAt(1, p.x, p.y);
    }
    frame.RecalcExtents();
    item.m_contours.RecalcExtents();
}

void CPannello_Pol::HoleTemplateLowerSheet(int e, CSheetItem& item)
{
    double s = 0.0, i = 0.0;
    if (RaggruppaAlleggSpars && ApplicaEntraSpars)
        SparsOfSide(s, i);
    const double H = DimaH[e];
    const double top = ApplicaEntraAllegg ? LenRampaEntraSup : 0.0;
    if (AddTemplateFrame(e, item, -H - i, top, TemplateRows::Lower)) {
        if (i > 0.01)
            EntryRampMarks(item, TemplateLeadingEnd[e].x, TemplateTrailingEnd[e].x, -H);
        if (top > 0.01)
            EntryRampMarks(item, TemplateLeadingEnd[e].x, TemplateTrailingEnd[e].x, 0.0);
    }
    SetTemplateLabel(e, item, LabelAt::BelowChord);
    CSheetItem holes;
    TemplateHoleOutlines(e, holes);
    CContour& frame = *item.m_contours.GetAt(0);
    // Corner 2 is the back end of the top edge. Insertions start at index 3, so they never shift
    // it, and the increasing index keeps each run in its walked order.
    const double edge = frame[2]->y;
    // The top edge runs from the back corner to the front one: each hole's run, back to front,
    // goes in after the back corner, the first hole first so that it ends up in front.
    for (int k = 0; k < holes.m_contours.GetSize(); ++k) {
        const int direction = Alleggerimenti[k].TipoSezione == 0 ? 1 : -1;
        int at = 3;
        for (const CContourPoint& p : NotchIntoEdge(*holes.m_contours.GetAt(k), direction, false, edge))
            frame.InsertPointAt(at++, p.x, p.y);
    }
    frame.RecalcExtents();
    item.m_contours.RecalcExtents();
}

void CPannello_Pol::BuildSparTemplateOutline(int e, int index, CContour& S)
{
    if (index < 0 || index >= Spars.GetSize())
        return;
    const int o = 1 - e;
    const CSpar& spar = Spars.GetAt(index);
    // Span positions count from end e towards the other end, so a negative one lies outside the
    // panel, on the template's plane. With DimaD 10, a span of 1000 and a coordinate of 100 here
    // and 80 at the far end, the template gets 100.2.
    const double at = -DimaD[e];
    CLineSegment r;
    if (!IsEllipticSpar(spar)) {
        CSheetItem slots;
        DrawSectionSpar(e, -1, index, slots);
        DrawSectionSpar(o, -1, index, slots);
        if (slots.m_contours.GetSize() != 2)
            return;
        CContour& se = *slots.m_contours.GetAt(0);
        CContour& so = *slots.m_contours.GetAt(1);
        // Both ends are turned by this template's angle, each about its own MaxThicknessX, so that
        // the points joined along the span are in the same orientation. Points are paired by
        // index, which needs both slots to list their corners in the same order.
        se.Rotate(-TemplateAngle[e], CContourPoint(MaxThicknessX[e], 0.0));
        so.Rotate(-TemplateAngle[e], CContourPoint(MaxThicknessX[o], 0.0));
        for (int k = 0; k < se.GetSize() && k < so.GetSize(); ++k)
            if (r.SetAtX(CLineSegment(0.0, se[k]->x, se[k]->y), CLineSegment(LunghezzaST, so[k]->x, so[k]->y), at))
                S.AddPoint(r.y, r.z);
        return;
    }
    CContourPoint centre[2];
    for (int end : { 0, 1 }) {
        centre[end] = CContourPoint(spar.m_dPosXCalc[end], spar.m_dPosYCalc[end]);
        centre[end].Rotate(-TemplateAngle[e], CContourPoint(MaxThicknessX[end], 0.0));
    }
    CLineSegment radii;
    // The half-width and half-height are extended along the span like the centre. A strong taper
    // can bring them to zero beyond the small end: 2 here and 202 at the far end of a 1000 span
    // give 0 at -10, and no ellipse is drawn.
    if (!r.SetAtX(CLineSegment(0.0, centre[e].x, centre[e].y), CLineSegment(LunghezzaST, centre[o].x, centre[o].y), at)
        || !radii.SetAtX(CLineSegment(0.0, spar.m_dWidth[e] / 2.0, spar.m_dHeight[e] / 2.0),
            CLineSegment(LunghezzaST, spar.m_dWidth[o] / 2.0, spar.m_dHeight[o] / 2.0), at))
        return;
    if (!(radii.y > 0.0) || !(radii.z > 0.0))
        return;
    const double incidence = e == 0 ? Incidenza0 : Incidenza1;
    // The spar's angle is scaled as the template's angle is to the panel's incidence: a template
    // turned 3.3 degrees at incidence 3 makes a 10 degree spar angle 11. Near zero incidence the
    // ratio is taken as 1 to avoid the division.
    const double f = std::fabs(incidence) > 0.00001 ? (TemplateAngle[e] * 180.0 / M_PI) / incidence : 1.0;
    const double angle = spar.m_dAngolo[e] * f * M_PI / 180.0;
    const double sweep = SparDerived(index).planformAngle;
    if (!std::isfinite(angle) || std::fabs(std::cos(sweep)) < 1e-6)
        return;
    S.AddRotatedEllipse(CContourPoint(r.y, r.z), radii.y, radii.z, angle, sweep);
}

// S must have current extents, which TemplateSlot provides. Nothing is added when spar entries are
// switched off or no extreme point is found.
void CPannello_Pol::AddSparEntryCut(int e, int index, double top, double bottom, const CContour& S, CSheetItem& item)
{
    if (!ApplicaEntraSpars || S.GetSize() < 2)
        return;
    const CSpar& spar = Spars.GetAt(index);
    const bool above = spar.m_nTipoEntrataFiloCaldo == 0;
    int p = -1;
    S.FindExtremePoint(p, above ? 3 : 4);
    if (p < 0)
        return;
    const double target = above ? top : bottom;
    const CContourPoint P = *S[p];
    const int cut = VerticalCut(item, P.x, P.y, target, 0);
    if (!IsEllipticSpar(spar)) {
        const double middle = (S.m_extents.top + S.m_extents.bottom) / 2.0;
        item.m_contours.GetAt(cut)->m_nMarker3 = middle >= P.y ? 1 : -1;
    }
    // A second cut is made only on request, and only for non-elliptic spars with a positive
    // m_nTipoPosY. It starts from a neighbour of P, so the opening between both cuts can be
    // removed as a strip.
    if (!ApplicaEntraSparsDoppio || spar.m_nTipoPosY <= 0 || IsEllipticSpar(spar))
        return;
    const int n = DistinctCount(S);
    if (n < 3)
        return;
    const int at = p % n;
    const CContourPoint before = *S[(at - 1 + n) % n], after = *S[(at + 1) % n];
    // The tilt the notch was cut with, against the template's own turn.
    const double d = SparDerived(index).notchTilt[e] - TemplateAngle[e];
    CContourPoint N;
    if (d > 0.1 && spar.m_nTipoSezione < 4)
        N = (spar.m_nTipoPosY == 2 ? -d : d) >= 0.0 ? before : after;
    else
        N = std::fabs(after.y - P.y) < std::fabs(before.y - P.y) ? after : before;
    // The two marks face each other: if N lies at greater x than P, N's cut gets -1 and P's gets
    // 1, placing the opening between them.
    const bool behind = N.x > P.x;
    VerticalCut(item, N.x, N.y, target, behind ? -1 : 1);
    item.m_contours.GetAt(cut)->m_nMarker3 = behind ? 1 : -1;
}

bool CPannello_Pol::TemplateSlot(int e, int index, double kerfOffset, CContour& slot)
{
    BuildSparTemplateOutline(e, index, slot);
    // Fewer than three points means no usable outline, and the caller skips the spar. The count is
    // tested again at the end because it is taken after the offset.
    if (slot.GetSize() < 3)
        return false;
    slot.RecalcExtents();
    slot.Offset(kerfOffset, 1, 1);
    if (e == 1 && TipoPianta == 1)
        slot.Translate(-TipLeadingEdgeY, 0.0);
    slot.RecalcExtents();
    return slot.GetSize() >= 3;
}

void CPannello_Pol::SparSlots(int e, CSheetItem& item, int key, int sheet)
{
    const CDialOpzioniFiloCaldo wire;
    // Half the difference between kerf and wire diameter: a kerf of 1.6 with a wire of 1.0 gives
    // 0.3. The value turns negative when the kerf is the smaller.
    const double offset = ((e == 0 ? wire.Kerf0 : wire.Kerf1) - wire.DiamFilo) / 2.0;
    item.m_contours.RecalcExtents();
    const double top = item.m_contours.m_extents.top, bottom = item.m_contours.m_extents.bottom;
    for (int k = 0; k < Spars.GetSize(); ++k) {
        // Key names the entry type to leave out: 1 keeps the spars entered from above (type 0),
        // while 0 drops those.
        if (Spars.GetAt(k).m_nTipoEntrataFiloCaldo == key)
            continue;
        CContour slot;
        if (!TemplateSlot(e, k, offset, slot))
            continue;
        if ((sheet > 0 && !(slot.m_extents.top > 0.0)) || (sheet < 0 && !(slot.m_extents.bottom < 0.0)))
            continue;
        item.m_contours.AddCopy(slot);
        // A slot that reaches the sheet's split edge is already open there and needs no entry cut.
        // With the upper sheet's bottom at 0, a slot from -4 to 12 is drawn without one, a slot
        // from 3 to 12 gets one.
        if ((sheet > 0 && !(slot.m_extents.bottom > bottom)) || (sheet < 0 && !(slot.m_extents.top < top)))
            continue;
        AddSparEntryCut(e, k, top, bottom, slot, item);
    }
    item.m_contours.RecalcExtents();
}

void CPannello_Pol::SparTemplate(int e, CSheetItem& item, int key)
{
    int fromBelow = 0, fromAbove = 0;
    Spars.CountByKind(fromBelow, fromAbove);
    // Without a spar for this key the item stays untouched, with neither frame nor label.
    if ((key == 1 ? fromAbove : fromBelow) == 0)
        return;
    double s = 0.0, i = 0.0;
    SparRamps(key, s, i);
    const double H = DimaH[e], T = DimaT;
    if (AddTemplateFrame(e, item, -H - i, T - H + s, TemplateRows::Both)) {
        if (s > 0.01)
            EntryRampMarks(item, TemplateLeadingEnd[e].x, TemplateTrailingEnd[e].x, T - H);
        if (i > 0.01)
            EntryRampMarks(item, TemplateLeadingEnd[e].x, TemplateTrailingEnd[e].x, -H);
    }
    SetTemplateLabel(e, item, LabelAt::AboveBottom);
    SparSlots(e, item, key, 0);
}

void CPannello_Pol::SparTemplateUpperSheet(int e, CSheetItem& item, int key)
{
    int lowerAbove = 0, lowerBelow = 0, upperAbove = 0, upperBelow = 0;
    // Spars are counted against y = 0 at this end, so a sheet that no spar of this key reaches is
    // not started.
    Spars.CountCrossing(lowerAbove, lowerBelow, upperAbove, upperBelow, e, 0.0);
    if ((key == 1 ? upperAbove : upperBelow) == 0)
        return;
    double s = 0.0, i = 0.0;
    SparRamps(key, s, i);
    const double H = DimaH[e], T = DimaT;
    if (AddTemplateFrame(e, item, -i, T - H + s, TemplateRows::Upper)) {
        if (s > 0.01)
            EntryRampMarks(item, TemplateLeadingEnd[e].x, TemplateTrailingEnd[e].x, T - H);
        if (i > 0.01)
            EntryRampMarks(item, TemplateLeadingEnd[e].x, TemplateTrailingEnd[e].x, 0.0);
    }
    SetTemplateLabel(e, item, LabelAt::BelowTop);
    SparSlots(e, item, key, 1);
}

void CPannello_Pol::SparTemplateLowerSheet(int e, CSheetItem& item, int key)
{
    int lowerAbove = 0, lowerBelow = 0, upperAbove = 0, upperBelow = 0;
    Spars.CountCrossing(lowerAbove, lowerBelow, upperAbove, upperBelow, e, 0.0);
    if ((key == 1 ? lowerAbove : lowerBelow) == 0)
        return;
    double s = 0.0, i = 0.0;
    SparRamps(key, s, i);
    const double H = DimaH[e];
    // The sheet's top edge lies on the split plane, raised by the upper ramp if there is one; the
    // mark at 0 then shows where the plane runs.
    if (AddTemplateFrame(e, item, -H - i, s, TemplateRows::Lower)) {
        if (i > 0.01)
            EntryRampMarks(item, TemplateLeadingEnd[e].x, TemplateTrailingEnd[e].x, -H);
        if (s > 0.01)
            EntryRampMarks(item, TemplateLeadingEnd[e].x, TemplateTrailingEnd[e].x, 0.0);
    }
    SetTemplateLabel(e, item, LabelAt::AboveBottom);
    SparSlots(e, item, key, -1);
}

} // namespace velmora
