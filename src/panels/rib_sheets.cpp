// The rib sheets and the cut-contour sheets of the ribbed panel: the values of an intermediate
// rib interpolated between root and tip, and the two drawings of one rib.

#include "panels/cut_contours.h"
#include "panels/pannello.h"
#include "panels/rib_regions.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace velmora {

namespace {

constexpr int kMsgRibName = 62824;
constexpr int kMsgElementFailed = 62944;
// BuildContourSheetItems uses this one tolerance both for fitting arcs to the outline and for
// simplifying the fitted profile.
constexpr double kProfileTolerance = 0.005;

// t is not clamped, so a value slightly outside 0..1 extrapolates. At t = 0 and t = 1 the weights
// are exactly 1 and 0, so finite end values come back unchanged.
double Lerp(double a, double b, double t)
{
    return (1.0 - t) * a + t * b;
}

// The target is emptied before the source is read, so the two must be different drawings.
void CopyEntities(CVGXCurves& from, CVGXCurves& to)
{
    to.RemoveAll();
    for (int i = 0; i < from.GetSize(); ++i)
        to.AddEntityCopy(*from.GetAt(i), -998);
}

// An entity of kind 12 counts as a closed profile; open lines and arcs left by a step do not.
bool HasClosedProfile(const CVGXCurves& work)
{
    for (int i = 0; i < work.GetSize(); ++i)
        if (work.GetAt(i)->GetKind() == 12)
            return true;
    return false;
}

// Runs one region step on the work drawing; a step that fails, or that leaves no closed
// profile, gives the drawing back as it was before the step.
template <class Step> void RegionStep(CVGXCurves& work, Step step)
{
    // The steps write straight into the work drawing, so the copy has to be taken before the step
    // runs.
    CVGXCurves before;
    CopyEntities(work, before);
    // The second test catches a step that reports success but leaves nothing closed, for example
    // when the cut shape covers the whole rib.
    if (!step() || !HasClosedProfile(work))
        CopyEntities(before, work);
}

} // namespace

// In every such triple, index 0 is the root value, 1 the tip value and 2 the value at the current
// rib.
void CPannello::InterpolateRootTip(double* triple, double t)
{
    triple[2] = Lerp(triple[0], triple[1], t);
}

// cos(asin(r)) is the height of a unit ellipse at r, so y at 0.6 of Lunghezza gives 0.8 of Corda0.
// The clamp keeps asin defined when rounding puts y just past the end.
double CPannello::EllipticChordAt(double y) const
{
    return Corda0 * std::cos(std::asin(std::clamp(y / Lunghezza, -1.0, 1.0)));
}

void CPannello::EllipticEdgeOffsets(double y, double& leading, double& trailing) const
{
    EllipticEdgesAtStation(y, leading, trailing);
}

// Blends the distances from mid-chord over the angle theta and returns the result measured from
// the leading edge. At the root f is 0, so with c = Corda0 = 200 and vr = 50 the result is 100 -
// (100 - 50) = 50, the root value itself.
double CPannello::EllipticPathOffset(double y, double vr, double vt, double c) const
{
    const double theta = std::asin(std::clamp(y / Lunghezza, -1.0, 1.0));
    // A panel whose last rib sits at the root has nothing to blend towards.
    const double f = alfaTE > 0.0 ? theta / alfaTE : 0.0;
    // Dividing the tip distance by this cosine cancels the final cos(theta) where theta reaches
    // alfaTE, so the path passes through vt there when c equals Corda1.
    const double tipCos = std::cos(alfaTE);
    return c / 2.0 - ((Corda1 / 2.0 - vt) / tipCos * f + (Corda0 / 2.0 - vr) * (1.0 - f)) * std::cos(theta);
}

// Fills index 2 of the value triples, the slot 2 section and the hole spans for rib i. Both sheet
// builders call it before their compute and draw steps, which work on slot 2. Unusable input is
// thrown as invalid_argument, with the rib counted from 1 in the text.
void CPannello::SetUpRib(int i)
{
    if (i < 0 || i >= RibStations.GetSize())
        throw std::invalid_argument(StrFormat("rib %i is not one of the panel's %i ribs", i + 1, RibStations.GetSize()));
    // Written as a negated comparison so that NaN is refused too; the span is a divisor below.
    if (!(LunghezzaST > 0.0) || !std::isfinite(LunghezzaST))
        throw std::invalid_argument("the panel has no span");
    if (SectionOutline[0].GetSize() < 6 || SectionOutline[1].GetSize() < 6 || Sections[0].m_upper.GetSize() < 2
        || Sections[0].m_lower.GetSize() < 2)
        throw std::invalid_argument("the root and tip sections are not loaded");
    const double y = RibStations[i]->x;
    // The margin admits stations at the root or tip that rounding has moved slightly off the span.
    if (!std::isfinite(y) || y < -1e-9 || y > LunghezzaST + 1e-9)
        throw std::invalid_argument(StrFormat("rib %i lies off the span", i + 1));
    const double t = y / LunghezzaST;
    const bool elliptic = TipoPianta != 0;

    // The chord comes before the section: the thickness scale and the outline scale both read
    // CurrentChord.
    CurrentChord = elliptic ? EllipticChordAt(y) : Lerp(Corda0, Corda1, t);
    if (!(CurrentChord > 0.0) || !std::isfinite(CurrentChord))
        throw std::invalid_argument(StrFormat("rib %i has no chord", i + 1));
    CurrentIncidence = Lerp(Incidenza0, Incidenza1, t);
    const double c = CurrentChord;

    // The first call writes the interpolated section in percent of chord, the second scales it
    // into SectionOutline[2]. LoadSection returns true for slot 2 whatever the points, so the
    // outline size is tested instead.
    InterpolateRibSection(i);
    LoadSection(2);
    if (SectionOutline[2].GetSize() < 6)
        throw std::invalid_argument(StrFormat("rib %i has no section", i + 1));

    double eLE = 0.0, eTE = 0.0;
    if (elliptic)
        EllipticEdgeOffsets(y, eLE, eTE);
    const double xLE = TipLeadingEdgeY;
    // The rules for chordwise values: L straight between root and tip values, E along the
    // elliptic path, S a straight planform line from the leading edge, T one from the trailing.
    auto L = [&](double* v) { InterpolateRootTip(v, t); };
    auto E = [&](double vr, double vt) { return EllipticPathOffset(y, vr, vt, c); };
    // The tip value is taken relative to the tip's leading edge before blending. With t = 0.5, vr
    // = 20, vt = 30 and xLE = 10 this gives 20 plus the edge offset eLE.
    auto S = [&](double vr, double vt) { return (1.0 - t) * vr + t * (vt - xLE) + eLE; };
    // Interpolates the distance from the trailing edge and subtracts it from the chord, so the
    // result is again measured from the leading edge.
    auto T = [&](double vr, double vt) {
        return c - ((1.0 - t) * (Corda0 - vr) + t * (Corda1 - vt - xLE) + eLE);
    };
    // The flag matters only on an elliptic planform; a straight one interpolates linearly whatever
    // it says.
    auto leadingRule = [&](double* v, int ellipticFlag) {
        if (!elliptic)
            L(v);
        else
            v[2] = ellipticFlag ? E(v[0], v[1]) : S(v[0], v[1]);
    };
    // Here a set flag selects plain interpolation, unlike in leadingRule, where it selects the
    // elliptic path.
    auto trailingRule = [&](double* v, int ellipticFlag) {
        if (!elliptic || ellipticFlag)
            L(v);
        else
            v[2] = T(v[0], v[1]);
    };

    leadingRule(LarghezzaCoperturaSup, CoperturaEllitticaSup);
    leadingRule(LarghezzaCoperturaInf, CoperturaEllitticaInf);
    // These values vary linearly along the span on both planforms.
    for (double* v : { BEWidth, BEHeight, BEXPos, BEYPos, BEAngolo, LeadingEdgeStripEnd })
        L(v);
    trailingRule(BUTLarghezza, BUCoperturaEllitticaSup);
    trailingRule(BULarghezzaCoperturaSup, BUCoperturaEllitticaSup);
    trailingRule(BULarghezzaCoperturaInf, BUCoperturaEllitticaInf);

    for (int k = 0; k < Spars.GetSize(); ++k) {
        CSpar& spar = Spars[k];
        double x[3] = { spar.m_dPosXCalc[0], spar.m_dPosXCalc[1], 0.0 };
        leadingRule(x, spar.m_nApplicaFormaEllittica);
        // x is a length at this point; a spar placed in percent gets it converted back, so 45 on a
        // chord of 150 is stored as 30.
        spar.m_dPosX[2] = spar.m_nPosXPerc ? x[2] / c * 100.0 : x[2];
        for (double* v : { spar.m_dWidth, spar.m_dHeight, spar.m_dPosY, spar.m_dAngolo })
            L(v);
    }

    // Rebuilt for each rib in the order of Alleggerimenti, so the indices match. A span keeps its
    // start in x and its end in y, which is why AddRibNumber reads y for the rear of the first
    // hole.
    CurrentHoleSpans.RemoveAll();
    for (int k = 0; k < Alleggerimenti.GetSize(); ++k) {
        const CAlleggerimento& hole = Alleggerimenti[k];
        double x1[3] = { hole.x1_0, hole.x1_1, 0.0 };
        double x2[3] = { hole.x2_0, hole.x2_1, 0.0 };
        leadingRule(x1, hole.PercorsoEllitticoX1);
        leadingRule(x2, hole.PercorsoEllitticoX2);
        CurrentHoleSpans.Add(x1[2], x2[2], 1);
    }
}

namespace {

// "#NN" above the rib's mean line: at the thickest point, or just behind the first hole.
void AddRibNumber(CPannello& p, int i, CSheetItem& item)
{
    const double c = p.CurrentChord;
    CProfilo& section = p.Sections[2];
    double x = section.m_maxThicknessPosition * c * 0.01;
    if (p.Alleggerimenti.GetSize() > 0 && p.CurrentHoleSpans.GetSize() > 0)
        x = p.CurrentHoleSpans[0]->y + 8.0;
    const double percent = x * 100.0 / c;
    // The surfaces are in percent of chord: 0.005 is the half for the mean times the hundredth for
    // percent. With ordinates 8 and -2 on a chord of 200 the mean line lies at 6 and the label at
    // 9.
    const double y = (section.m_upper.InterpolateYAtX(percent) + section.m_lower.InterpolateYAtX(percent)) * c * 0.005 + 3.0;
    CTextLabelParams params;
    params.text = StrFormat("#%2.2i", i + 1);
    params.anchor = CContourPoint(x, y);
    params.height = 7.0;
    params.weight = 300;
    params.alignment = 1;
    item.m_labels.AddCopy(CTextLabel(params));
}

// The sheet builders fill the newest item and do not add one, so the caller must have added it.
CSheetItem& LastItem(CPanelSheet& sheet)
{
    if (sheet.Items.GetSize() == 0)
        throw std::invalid_argument("the sheet has no item to fill");
    return *sheet.Items.GetAt(sheet.Items.GetSize() - 1);
}

// Runs one build step on a panel it owns. Successive calls reuse that panel and its sheet list, so
// calls on one builder must not overlap.
class CRibItemCopy final : public CItemBuilder {
public:
    CRibItemCopy(std::unique_ptr<CPannello> panel, int slot, void (CPannello::*step)(int))
        : m_panel(std::move(panel))
        , m_slot(slot)
        , m_step(step)
    {
    }

    std::vector<std::unique_ptr<CSheetItem>> Build(int i) override
    {
        CSheetItemList& items = m_panel->Sheets[m_slot].Items;
        // Leaves exactly one item in the list, the one LastItem then hands to the step.
        items.RemoveAll();
        items.AddNewWithKey(i);
        CPannelloBase::BuildIsolated(i, [&] { (m_panel.get()->*m_step)(i); });
        return items.ReleaseOwned();
    }

private:
    std::unique_ptr<CPannello> m_panel;
    int m_slot;
    void (CPannello::*m_step)(int);
};

} // namespace

// The slot must match the sheet the step writes to: 0 for BuildRibSheetItems, 2 for
// BuildContourSheetItems. Otherwise the step looks for its item in another list than the one
// prepared. A slot outside 0..2 or a null step gives null.
std::unique_ptr<CItemBuilder> CPannello::CopyForItems(int slot, void (CPannello::*step)(int)) const
{
    if (slot < 0 || slot > 2 || !step)
        return nullptr;
    std::unique_ptr<CPannello> copy(new CPannello(*this));
    copy->SheetProgress = nullptr;
    copy->StopFlag = 0;
    return std::make_unique<CRibItemCopy>(std::move(copy), slot, step);
}

void CPannello::BuildRibSheetItems(int i)
{
    m_nPreviewMode = -1;
    CSheetItem& item = LastItem(Sheets[0]);
    item.m_nKey = i;
    item.m_strName = FormatString(kMsgRibName, i + 1);
    SetUpRib(i);

    // Comes first because it empties the item's contours and labels; anything drawn earlier would
    // be lost.
    DrawSectionPreview(2, &item);
    ComputeSheetedOutline(2);
    DrawSheetedRib(2, &item);
    DrawRibLeadingEdge(2, &item);
    ComputeTrailingEdge(2);
    if (BUTipo != 0)
        DrawRibTrailingEdge(2, &item);
    for (int k = 0; k < Spars.GetSize(); ++k)
        ComputeSparPosition(Spars[k], 2);
    DrawRibSpars(2, -1, i, &item);
    CutLighteningHoles(2, -1, i, &item);
    ComputeBuildingTabs();
    ComputeRibTabs(2, i);
    DrawRibTabs(2, &item);
    AddRibNumber(*this, i, item);
    item.m_contours.RecalcExtents();
}

void CPannello::BuildContourSheetItems(int i)
{
    m_nPreviewMode = -1;
    CSheetItem& item = LastItem(Sheets[2]);
    item.m_nKey = i;
    item.m_strName = FormatString(kMsgRibName, i + 1);
    // No section preview is drawn on this sheet, so the item is emptied here.
    item.m_contours.RemoveAll();
    item.m_labels.RemoveAll();
    SetUpRib(i);

    ComputeSheetedOutline(2);
    ComputeLeadingEdgeStripEnd(2);
    ComputeTrailingEdge(2);
    for (int k = 0; k < Spars.GetSize(); ++k)
        ComputeSparPosition(Spars[k], 2);
    ComputeBuildingTabs();
    ComputeRibTabs(2, i);

    const CPointArray& outline = TrailingEdgeOutline[2];
    Curves.RemoveAll();
    CCurveEntity profile;
    // On failure the item keeps its key and name but has no contours.
    if (!ContourFromPointArray(profile, outline)) {
        ReportError(kMsgElementFailed, i + 1);
        return;
    }
    profile.FitArcs(kProfileTolerance);
    profile.SimplifyProfile(kProfileTolerance);
    Curves.AddEntityCopy(profile, -998);

    // Each step is undone on its own, so a failed tab or cut leaves the profile usable for the
    // next one.
    if (TabTipo != 0)
        RegionStep(Curves, [&] { return AddTabPolygons(2, Curves); });
    RegionStep(Curves, [&] { return BuildLeadingEdgeCutPolygon(2, Curves); });
    RegionStep(Curves, [&] { return AddSparCutPolygons(2, i, Curves); });

    // The holes are drawn into a scratch item because they serve only as shapes to subtract.
    CSheetItem holes;
    CutLighteningHoles(2, -1, i, &holes);
    CContourList shapes;
    for (int k = 0; k < holes.m_contours.GetSize(); ++k)
        if (holes.m_contours.GetAt(k)->GetSize() >= 3)
            shapes.AddCopy(*holes.m_contours.GetAt(k));
    if (shapes.GetSize() > 0)
        RegionStep(Curves, [&] { return SubtractContoursFromProfiles(Curves, shapes, Curves); });

    CContourList& list = item.m_contours;
    int cutterPaths = 0;
    if (Impostazioni.ApplicaCorrezioneFresa)
        cutterPaths = AppendCutterPaths(Curves, Impostazioni.DiametroFresa, true, list);
    // Runs while the list holds nothing but cutter paths, so the outlines appended below stay
    // unbroken.
    ApplyPerforationBreaks(list, Impostazioni.ApplicaFustellatura != 0, Impostazioni.ApplicaFustellatura2 != 0,
        Impostazioni.LenFustellaturaOn, Impostazioni.LenFustellaturaOff);

    // Separates the two groups: with 2 cutter contours in the list, outlines start at index 2, and
    // only those have their marker cleared.
    const int firstOutline = list.GetSize();
    for (int k = 0; k < Curves.GetSize(); ++k)
        ContourListFromProfile(*Curves.GetAt(k), list);
    if (cutterPaths > 0)
        for (int k = firstOutline; k < list.GetSize(); ++k)
            list.GetAt(k)->m_nMarker1 = 0;
    list.RecalcExtents();
    AddRibNumber(*this, i, item);
}

} // namespace velmora
