// The nose sheets: one template per station that fits round the front of the section, to check
// and sand a rib's (ribbed panel) or a foam core's (foam and CNC panels) leading edge.

#include "panels/cut_contours.h"
#include "panels/pannello.h"
#include "panels/rib_regions.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/settings/unita_misura.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velmora {

namespace {

constexpr int kMsgNoseName = 62866;
constexpr int kMsgElementFailed = 62944;
constexpr double kProfileTolerance = 0.005;
// Where the template ends behind the leading edge, percent of the chord.
constexpr double kNoseDepth = 12.5;

CSheetItem& LastNoseItem(CPannelloBase& panel)
{
    CSheetItemList& items = panel.Sheets[1].Items;
    if (items.GetSize() == 0)
        throw std::invalid_argument("the nose sheet has no item to fill");
    return *items.GetAt(items.GetSize() - 1);
}

// The reach of the template ahead of the leading edge: a tenth of the chord, at least 20 mm.
double NoseReach(double chord)
{
    return chord * 0.1 > 20.0 ? chord * 0.1 : 20.0;
}

// The template's closed outline round the nose of the section (surfaces in percent of the
// chord c): the rectangle from -D to 12.5 % of the chord, one percent of the chord below the
// lowest point of the nose and above the upper surface at 12.5 %, minus the nose. yU is the
// upper surface at 12.5 % in millimetres.
void NoseOutline(CProfilo& section, double c, double D, CContour& outline, double& yU)
{
    const CPointArray& upper = section.m_upper;
    const CPointArray& lower = section.m_lower;
    int iU = 0, iL = 0;
    if (!upper.FindIndexAscending(kNoseDepth, iU) || !lower.FindIndexAscending(kNoseDepth, iL))
        throw std::invalid_argument("the section does not reach 12.5 % of its chord");
    --iU;
    --iL;
    if (iU < 0 || iL < 0)
        throw std::invalid_argument("the section has no point ahead of 12.5 % of its chord");
    const double s = c * 0.01;
    yU = upper.InterpolateYAtX(kNoseDepth) * s;
    const double yL = lower.InterpolateYAtX(kNoseDepth) * s;
    const double x12 = kNoseDepth * s;
    outline.AddPoint(x12, yU);
    for (int k = iU; k >= 0; --k)
        outline.AddPoint(upper[k]->x * s, upper[k]->y * s);
    double yMin = 1e30;
    for (int k = 0; k <= iL; ++k) {
        outline.AddPoint(lower[k]->x * s, lower[k]->y * s);
        yMin = std::min(yMin, lower[k]->y * s);
    }
    const double yB = std::min(yL, yMin);
    outline.AddPoint(x12, yB);
    outline.AddPoint(x12, yB - s);
    outline.AddPoint(-D, yB - s);
    outline.AddPoint(-D, yU + s);
    outline.AddPoint(x12, yU + s);
    outline.AddPoint(x12, yU);
    for (int k = 0; k < outline.GetSize(); ++k)
        if (!std::isfinite(outline[k]->x) || !std::isfinite(outline[k]->y))
            throw std::invalid_argument("the section's nose has no finite outline");
}

void AddLabel(CSheetItem& item, std::string text, double x, double y, double height, int alignment)
{
    CTextLabelParams params;
    params.text = std::move(text);
    params.anchor = CContourPoint(x, y);
    params.height = height;
    params.weight = 300;
    params.alignment = alignment;
    item.m_labels.AddCopy(CTextLabel(params));
}

void CheckChord(double c, int index)
{
    if (!(c > 0.0) || !std::isfinite(c))
        throw std::invalid_argument(StrFormat("nose template %i has no chord", index + 1));
}

void CheckSections(const CPannelloBase& panel)
{
    if (panel.Sections[0].m_upper.GetSize() < 2 || panel.Sections[0].m_lower.GetSize() < 2
        || panel.Sections[1].m_upper.GetSize() < 2 || panel.Sections[1].m_lower.GetSize() < 2)
        throw std::invalid_argument("the root and tip sections are not loaded");
}

// The foam and CNC template a at station y: outline, cutter path (always), breaks, texts.
void BuildFoamNoseTemplate(CPannelloSchiuma& panel, CSheetItem& item, int a, double y)
{
    const double c = panel.CurrentChord;
    panel.InterpolateSection(a);
    const double D = NoseReach(c);
    CContour outline;
    double yU = 0.0;
    NoseOutline(panel.Sections[2], c, D, outline, yU);
    outline.m_nMarker1 = 0;

    CCurveEntity profile;
    if (!ContourFromContourPoints(profile, outline)) {
        ReportError(kMsgElementFailed, a + 1);
        return;
    }
    profile.FitArcs(kProfileTolerance);
    profile.SimplifyProfile(kProfileTolerance);
    CVGXCurves work;
    work.AddEntityCopy(profile, -998);

    const CDialImpostazionePannelli& settings = panel.Impostazioni;
    CContourList& list = item.m_contours;
    AppendCutterPaths(work, settings.DiametroFresa, false, list);
    if (settings.ApplicaFustellatura)
        ApplyPerforationBreaks(list, true, true, settings.LenFustellaturaOn, settings.LenFustellaturaOff);
    list.AddCopy(outline);
    list.RecalcExtents();

    const CDialUnitaMisura units;
    const CDialUnitaMisura& unit = g_pUnitaMisura ? *g_pUnitaMisura : units;
    AddLabel(item, StrFormat("#%2.2i", a + 1), 2.0 - D, yU - 8.0, 5.0, 0);
    AddLabel(item, StrFormat("%.2lf %s", unit.FromMm(y), unit.GetUnitAbbrev().c_str()), 2.0 - D, yU + 1.0, 5.0, 0);
}

void StartNoseItem(CSheetItem& item, int index)
{
    item.m_nKey = index;
    item.m_strName = FormatString(kMsgNoseName, index + 1);
    item.m_contours.RemoveAll();
    item.m_labels.RemoveAll();
}

// Template a of NumDimeNaso over `span` (the first at the root, none at the tip), with the
// chord the panel's planform gives at station y and span fraction t.
template <class ChordAt>
void BuildFoamNoseTemplateItem(CPannelloSchiuma& panel, int a, double span, ChordAt chordAt)
{
    CSheetItem& item = LastNoseItem(panel);
    StartNoseItem(item, a);
    if (panel.NumDimeNaso <= 0 || a < 0 || a >= panel.NumDimeNaso)
        throw std::invalid_argument(
            StrFormat("nose template %i is not one of the panel's %i", a + 1, panel.NumDimeNaso));
    if (!(span > 0.0) || !std::isfinite(span))
        throw std::invalid_argument("the panel has no span");
    CheckSections(panel);
    const double y = span * a / panel.NumDimeNaso;
    panel.CurrentChord = chordAt(y, y / span);
    CheckChord(panel.CurrentChord, a);
    BuildFoamNoseTemplate(panel, item, a, y);
}

} // namespace

void CPannello::BuildNoseRibItems(int i)
{
    CSheetItem& item = LastNoseItem(*this);
    StartNoseItem(item, i);
    if (i < 0 || i >= RibStations.GetSize())
        throw std::invalid_argument(StrFormat("rib %i is not one of the panel's %i ribs", i + 1, RibStations.GetSize()));
    if (!(LunghezzaST > 0.0) || !std::isfinite(LunghezzaST))
        throw std::invalid_argument("the panel has no span");
    CheckSections(*this);
    const double y = RibStations[i]->x;
    const double t = y / LunghezzaST;
    CurrentChord = TipoPianta == 0 ? (1.0 - t) * Corda0 + t * Corda1 : EllipticChordAt(y);
    const double c = CurrentChord;
    CheckChord(c, i);
    InterpolateRibSection(i);

    const double D = NoseReach(c);
    CContour outline;
    double yU = 0.0;
    NoseOutline(Sections[2], c, D, outline, yU);
    outline.m_nClosedLoop = 0;
    outline.m_nMarker1 = Impostazioni.ApplicaCorrezioneFresa ? 0 : 1;

    Curves.RemoveAll();
    CCurveEntity profile;
    if (!ContourFromContourPoints(profile, outline)) {
        ReportText(MessageKind::Error, MessageButtons::Ok, "Impossible to Create Region for Nose-rib");
        return;
    }
    profile.FitArcs(kProfileTolerance);
    profile.SimplifyProfile(kProfileTolerance);
    Curves.AddEntityCopy(profile, -998);

    CContourList& list = item.m_contours;
    if (Impostazioni.ApplicaCorrezioneFresa)
        AppendCutterPaths(Curves, Impostazioni.DiametroFresa, false, list);
    if (Impostazioni.ApplicaFustellatura)
        ApplyPerforationBreaks(list, true, true, Impostazioni.LenFustellaturaOn, Impostazioni.LenFustellaturaOff);
    list.AddCopy(outline);
    list.RecalcExtents();
    AddLabel(item, StrFormat("#%2.2i", i + 1), 10.0 - D, yU, 7.0, 1);
}

double CPannello_Pol::EllipticChordAt(double y) const
{
    return Corda0 * std::cos(std::asin(std::clamp(y / Lunghezza, -1.0, 1.0)));
}

void CPannello_Pol::BuildNoseTemplateItems(int a)
{
    BuildFoamNoseTemplateItem(*this, a, LunghezzaST, [this](double y, double t) {
        return TipoPianta == 0 ? (1.0 - t) * Corda0 + t * Corda1 : EllipticChordAt(y);
    });
}

void CPannello_Pol_Cnc::BuildNoseTemplateItems(int a)
{
    // The CNC planform is always a trapezoid over its full length.
    BuildFoamNoseTemplateItem(*this, a, Lunghezza, [this](double, double t) { return (1.0 - t) * Corda0 + t * Corda1; });
}

} // namespace velmora
