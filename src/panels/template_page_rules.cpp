/*
 * Holds the rules behind the panel pages for sheeting, templates, ramps, markers, corrections and
 * machine placement: typed values are limited, stored in the panel and shown in its previews. The
 * panel's Kind() decides which class it is cast to and so which fields take part. On the sheeting
 * page, values are read from the panel, applied with limits and written back to the caller, after
 * which outlines and drawing are redone and the enable flags derived. The template pages build on
 * each other: outlines must exist before SaveTemplateBases copies them, and the marker preview
 * starts again from those copies.
 */
#include "panels/template_page_rules.h"

#include "panels/panel_settings.h"
#include "panels/panel_wizard_rules.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/settings/unita_misura.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora {

namespace {

constexpr double kDegree = 0.017453292519943295;
// Not the same value as kMarkerBlue, so DrawEdgeCutLines, which clears by colour, does not take a
// placement rectangle for an old cut line.
constexpr int kPlacementBlue = 0x800000; // colour values are 0xBBGGRR: red 0, green 0, blue 128
constexpr int kMarkerBlue = 0xFF0000; // blue 255
constexpr int kUncorrectedRed = 0x0000FF;

// CNC panels count as foam here, since the test only excludes the ribbed kind.
bool IsFoamKind(const CPannelloBase& panel) { return panel.Kind() != PanelKind::Ribbed; }

// Section thickness at maximum, mm.
double SectionThickness(const CPannelloBase& panel, int slot)
{
    // The section stores its thickness as a percentage of the chord: 12 on a chord of 200 gives 24
    // mm.
    return panel.SlotChord(slot) * panel.Sections[slot].m_maxThickness * 0.01;
}

// The box being typed in is left as typed; a finite value only reaches the panel.
double Finite(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// Carries style only and has no points; the drawing methods fill in their own.
CContour Prototype(int colour, double width, int penStyle)
{
    CContour c;
    c.m_nColor = colour;
    c.m_dWidth = width;
    c.m_nPenStyle = penStyle;
    return c;
}

// A warning and the question after it; true when the user goes on.
bool WarnThenAsk(int id, const std::string& text)
{
    // An id of 0 means that the ready-made text is shown instead of a message from the table.
    if (id != 0)
        ReportMessage(MessageKind::Error, MessageButtons::Ok, id);
    else
        ReportText(MessageKind::Error, MessageButtons::Ok, text);
    return AskYesNo(kMsgContinueAnyway);
}

// The skin values the ribbed and foam panels share.
template <class Panel>
void ReadSkins(const Panel& p, CSheetingValues& v)
{
    v.applyTop = p.ApplicaCoperturaSup;
    v.applyBottom = p.ApplicaCoperturaInf;
    v.wholeChordTop = p.ApplicaCoperturaATuttaCordaSup;
    v.wholeChordBottom = p.ApplicaCoperturaATuttaCordaInf;
    v.thicknessTop = p.SpessoreCoperturaSup;
    v.thicknessBottom = p.SpessoreCoperturaInf;
}

// With wholeChord false the panel's two whole-chord flags are left as stored, whatever v holds.
template <class Panel>
void StoreSkins(Panel& p, const CSheetingValues& v, bool wholeChord)
{
    p.ApplicaCoperturaSup = v.applyTop;
    p.ApplicaCoperturaInf = v.applyBottom;
    if (wholeChord) {
        p.ApplicaCoperturaATuttaCordaSup = v.wholeChordTop;
        p.ApplicaCoperturaATuttaCordaInf = v.wholeChordBottom;
    }
    p.SpessoreCoperturaSup = v.thicknessTop;
    p.SpessoreCoperturaInf = v.thicknessBottom;
}

} // namespace

// ---- sheeting pages -------------------------------------------------------------------------------

CSheetingValues ReadSheetingValues(const CPannelloBase& panel)
{
    // Fields that do not apply to the panel's kind keep the defaults of CSheetingValues.
    CSheetingValues v;
    if (panel.Kind() == PanelKind::Ribbed) {
        const auto& p = static_cast<const CPannello&>(panel);
        ReadSkins(p, v);
        v.ellipticTop = p.CoperturaEllitticaSup;
        v.ellipticBottom = p.CoperturaEllitticaInf;
        for (int e : { 0, 1 }) {
            v.extentTop[e] = p.LarghezzaCoperturaSup[e];
            v.extentBottom[e] = p.LarghezzaCoperturaInf[e];
        }
        return v;
    }
    const auto& p = static_cast<const CPannelloSchiuma&>(panel);
    ReadSkins(p, v);
    // A foam panel has one extent per side for the whole span, so only element 0 is used.
    v.extentTop[0] = p.LarghezzaCoperturaSup;
    v.extentBottom[0] = p.LarghezzaCoperturaInf;
    if (panel.Kind() == PanelKind::Cnc) {
        const auto& c = static_cast<const CPannello_Pol_Cnc&>(panel);
        v.kerfMode = c.ModoKerf;
        v.kerf[0] = c.m_Kerf0;
        v.kerf[1] = c.m_Kerf1;
        v.inOutLength = c.m_InOutLen;
    }
    return v;
}

// A skin may take a third of the section's maximum thickness, so that two skins still leave a
// third between them. The thinner end decides: 24 mm at the root and 12 mm at the tip give 4 mm.
// Foam and CNC panels with TipoPianta 1 are judged by the root alone.
double SheetingThicknessLimit(const CPannelloBase& panel)
{
    const double root = SectionThickness(panel, 0);
    const double t = IsFoamKind(panel) && panel.TipoPianta == 1 ? root : std::min(root, SectionThickness(panel, 1));
    return t / 3.0;
}

// Brings an excessive value just under the limit: with a limit of 4, a skin of 5 becomes 3.9,
// while exactly 4 is kept. The floor of zero matters when the limit is below 0.1. NaN fails the
// comparison and comes back unchanged, so callers filter it first.
double LimitedSkinThickness(double thickness, double limit)
{
    if (!(thickness > limit))
        return thickness;
    return std::max(0.0, limit - 0.1);
}

// Stores the whole sheeting page. v is corrected along the way, so the caller can show the
// thicknesses, kerfs and whole-chord flags that were really kept.
void ApplySheetingValues(CPannelloBase& panel, CSheetingValues& v)
{
    const bool ribbed = panel.Kind() == PanelKind::Ribbed;
    // With TipoPianta 1 a foam panel is skinned over the whole chord, whatever was ticked.
    if (panel.Kind() == PanelKind::Foam && panel.TipoPianta == 1)
        v.wholeChordTop = v.wholeChordBottom = 1;
    const double limit = SheetingThicknessLimit(panel);
    const auto limited = [&](double& t, int applied, int message) {
        t = Finite(t, 0.0);
        // Ribbed panels have the thickness limited even for a skin that is switched off; foam and
        // CNC panels only for one that is applied.
        if ((ribbed || applied) && t > limit) {
            t = LimitedSkinThickness(t, limit);
            ReportInformation(message);
        }
    };
    limited(v.thicknessTop, v.applyTop, kMsgTopSkinLowered);
    limited(v.thicknessBottom, v.applyBottom, kMsgBottomSkinLowered);

    if (ribbed) {
        auto& p = static_cast<CPannello&>(panel);
        StoreSkins(p, v, true);
        p.CoperturaEllitticaSup = v.ellipticTop;
        p.CoperturaEllitticaInf = v.ellipticBottom;
        for (int e : { 0, 1 }) {
            // A box that does not hold a finite number leaves the stored extent alone, unlike the
            // thicknesses, which fall back to 0.
            p.LarghezzaCoperturaSup[e] = Finite(v.extentTop[e], p.LarghezzaCoperturaSup[e]);
            p.LarghezzaCoperturaInf[e] = Finite(v.extentBottom[e], p.LarghezzaCoperturaInf[e]);
        }
        return;
    }
    auto& p = static_cast<CPannelloSchiuma&>(panel);
    // The CNC page has no whole-chord checks: the file's values stay as they are.
    StoreSkins(p, v, panel.Kind() == PanelKind::Foam);
    if (panel.Kind() == PanelKind::Foam) {
        p.LarghezzaCoperturaSup = Finite(v.extentTop[0], p.LarghezzaCoperturaSup);
        p.LarghezzaCoperturaInf = Finite(v.extentBottom[0], p.LarghezzaCoperturaInf);
        return;
    }
    auto& c = static_cast<CPannello_Pol_Cnc&>(panel);
    // Reduced to 0 or 1, because SheetingEnables compares the mode with 1 exactly.
    c.ModoKerf = v.kerfMode != 0 ? 1 : 0;
    v.kerfMode = c.ModoKerf;
    for (int e : { 0, 1 })
        v.kerf[e] = std::fabs(Finite(v.kerf[e], 0.0));
    v.inOutLength = std::fabs(Finite(v.inOutLength, 0.0));
    c.m_Kerf0 = v.kerf[0];
    c.m_Kerf1 = v.kerf[1];
    c.m_InOutLen = v.inOutLength;
}

// Stores just the check boxes and the kerf mode. Thicknesses and extents in values are ignored and
// no limit message appears, so it can run while a number is still half typed.
void ApplySheetingFlags(CPannelloBase& panel, const CSheetingValues& values)
{
    // Starting from the stored state makes StoreSkins write the panel's own thicknesses back
    // unchanged.
    CSheetingValues v = ReadSheetingValues(panel);
    v.applyTop = values.applyTop;
    v.applyBottom = values.applyBottom;
    v.wholeChordTop = values.wholeChordTop;
    v.wholeChordBottom = values.wholeChordBottom;
    v.ellipticTop = values.ellipticTop;
    v.ellipticBottom = values.ellipticBottom;
    v.kerfMode = values.kerfMode;
    if (panel.Kind() == PanelKind::Foam && panel.TipoPianta == 1)
        v.wholeChordTop = v.wholeChordBottom = 1;
    if (panel.Kind() == PanelKind::Ribbed) {
        auto& p = static_cast<CPannello&>(panel);
        StoreSkins(p, v, true);
        p.CoperturaEllitticaSup = v.ellipticTop;
        p.CoperturaEllitticaInf = v.ellipticBottom;
        return;
    }
    StoreSkins(static_cast<CPannelloSchiuma&>(panel), v, panel.Kind() == PanelKind::Foam);
    if (panel.Kind() == PanelKind::Cnc)
        static_cast<CPannello_Pol_Cnc&>(panel).ModoKerf = v.kerfMode != 0 ? 1 : 0;
}

// The outlines are recomputed before the drawing so that it shows the values just stored. The two
// panel classes are handled apart because each has its own pair of methods.
void PreviewSheetingStage(CPannelloBase& panel)
{
    if (panel.Kind() == PanelKind::Ribbed) {
        auto& p = static_cast<CPannello&>(panel);
        p.ComputeSheetedOutlines();
        p.PreviewSheeting();
        return;
    }
    auto& p = static_cast<CPannelloSchiuma&>(panel);
    p.ComputeSheetedOutlines();
    p.PreviewSheeting();
}

// Works out which controls are live from what the panel holds, so changed flags have to be stored
// first. An extent box needs its skin applied and not spread over the whole chord.
CSheetingEnables SheetingEnables(CPannelloBase& panel)
{
    CSheetingEnables e;
    if (panel.Kind() == PanelKind::Ribbed) {
        auto& p = static_cast<CPannello&>(panel);
        e.ellipticChecksShown = p.TipoPianta != 0;
        if (!e.ellipticChecksShown)
            p.CoperturaEllitticaSup = p.CoperturaEllitticaInf = 0;
        e.thicknessTop = e.wholeChordTop = p.ApplicaCoperturaSup != 0;
        e.thicknessBottom = e.wholeChordBottom = p.ApplicaCoperturaInf != 0;
        e.extentTop = p.ApplicaCoperturaSup && !p.ApplicaCoperturaATuttaCordaSup;
        e.extentBottom = p.ApplicaCoperturaInf && !p.ApplicaCoperturaATuttaCordaInf;
        return e;
    }
    auto& p = static_cast<CPannelloSchiuma&>(panel);
    e.thicknessTop = p.ApplicaCoperturaSup != 0;
    e.thicknessBottom = p.ApplicaCoperturaInf != 0;
    if (panel.Kind() == PanelKind::Cnc) {
        // The CNC page returns here, so its whole-chord and extent flags stay at their defaults.
        e.kerfBoxes = static_cast<CPannello_Pol_Cnc&>(panel).ModoKerf == 1;
        return e;
    }
    const bool straight = p.TipoPianta == 0;
    e.wholeChordTop = e.thicknessTop && straight;
    e.wholeChordBottom = e.thicknessBottom && straight;
    e.extentTop = e.wholeChordTop && !p.ApplicaCoperturaATuttaCordaSup;
    e.extentBottom = e.wholeChordBottom && !p.ApplicaCoperturaATuttaCordaInf;
    return e;
}

// Sets up skins above and below that reach 5 percent of the chord past the thickest point. With a
// chord of 200 and the thickest point at 30 percent, the width is 60 + 10 = 70.
void SetDeltaBoxSheeting(CPannello& panel)
{
    panel.ApplicaCoperturaSup = panel.ApplicaCoperturaInf = 1;
    panel.ApplicaCoperturaATuttaCordaSup = panel.ApplicaCoperturaATuttaCordaInf = 0;
    for (int e : { 0, 1 }) {
        const double chord = panel.SlotChord(e);
        const double w = chord * panel.Sections[e].m_maxThicknessPosition * 0.01 + chord * 0.05;
        panel.LarghezzaCoperturaSup[e] = panel.LarghezzaCoperturaInf[e] = w;
    }
}

std::string SettingsKerfText(const CDialOpzioniFiloCaldo& settings)
{
    CDialUnitaMisura millimetres;
    // Without a global unit setting, a default-constructed one is used. It is declared outside the
    // expression so that the reference stays valid.
    const CDialUnitaMisura& u = g_pUnitaMisura ? *g_pUnitaMisura : millimetres;
    return "(" + u.FormatFromMm(settings.Kerf0) + " - " + u.FormatFromMm(settings.Kerf1) + " " + u.GetUnitAbbrev()
        + ")";
}

// ---- template type page ---------------------------------------------------------------------------

bool IncidenceWarningShown(const CPannelloBase& panel)
{
    // Tested by size, so a negative incidence counts too; one end is enough.
    return std::fabs(panel.Incidenza0) >= 0.01 || std::fabs(panel.Incidenza1) >= 0.01;
}

// Turns each line feed into carriage return plus line feed, so the stored text is expected to hold
// bare line feeds.
std::string TemplateAdviceText()
{
    const std::string text = LoadString(kMsgTemplateAdvice);
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// ---- template placement pages ---------------------------------------------------------------------

int StoredNoseTemplateCount(int typed) { return typed < 3 ? 2 : std::min(typed, CPannelloBase::kMaxNoseTemplates); }

// Stores the block and template positions typed for a foam panel. Values that are not finite leave
// the stored ones in place, and the distances are then capped from above only.
void ApplyFoamPlacement(CPannelloSchiuma& panel, double t, const double h[2], const double d[2], int noseTemplates)
{
    panel.DimaT = Finite(t, panel.DimaT);
    for (int e : { 0, 1 }) {
        panel.DimaH[e] = Finite(h[e], panel.DimaH[e]);
        panel.DimaD[e] = Finite(d[e], panel.DimaD[e]);
    }
    // Counts below 3 are stored as 2, and larger ones are capped at kMaxNoseTemplates.
    panel.NumDimeNaso = StoredNoseTemplateCount(noseTemplates);
    // A zero root chord gives the tip no scale to be limited by: it keeps only the span's half.
    const double tipScale = panel.Corda0 > 0.0 ? panel.Corda1 / panel.Corda0 : 1.0;
    // The root may stand off by half the span, the tip by that half scaled with the taper. A span
    // of 1000 with chords of 200 and 100 allows 500 at the root and 250 at the tip.
    panel.DimaD[1] = std::min(panel.DimaD[1], 0.5 * panel.LunghezzaST * tipScale);
    panel.DimaD[0] = std::min(panel.DimaD[0], 0.5 * panel.LunghezzaST);
}

// Turns what is already in the two section drawings about the point of greatest thickness on the
// zero line. The turn adds to the present state, so it needs freshly drawn sections; a second call
// would turn them again.
void TurnSectionsByIncidence(CPannelloSchiuma& panel)
{
    for (int e : { 0, 1 }) {
        const double incidence = e == 0 ? panel.Incidenza0 : panel.Incidenza1;
        if (!(std::fabs(incidence) > 0.001))
            continue;
        CContourList& list = panel.RibDrawing[e].m_contours;
        for (int i = 0; i < list.GetSize(); ++i)
            list.GetAt(i)->Rotate(-incidence * kDegree, CContourPoint(panel.MaxThicknessX[e], 0.0));
        list.RecalcExtents();
    }
}

// The wire diameter and kerfs are passed on only when the preview setting asks for them; otherwise
// the templates are built with zeros. Mode 1 also makes the marker stage restart from its base
// copies.
void BuildTemplatesForNext(CPannello_Pol& panel, const CDialOpzioniFiloCaldo& settings)
{
    panel.m_nPreviewMode = 1;
    if (settings.ApplicaPreview)
        panel.BuildTemplates(settings.DiamFilo, settings.Kerf0, settings.Kerf1);
    else
        panel.BuildTemplates(0.0, 0.0, 0.0);
}

double PlacedLength(CPannello_Pol_Cnc& panel) { return panel.IsAligned() ? panel.GetAlignedLength() : panel.Lunghezza; }

// Keeps root distance, panel length and tip distance adding up to the carriage distance. The end
// being edited is taken as typed and the other one follows: carriages 1000 apart, a length of 600
// and 150 at the root leave 250 at the tip.
void ApplyCncPlacement(CPannello_Pol_Cnc& panel, double t, const double h[2], const double d[2],
    PlacementFocus focus, bool takeRoot)
{
    panel.DimaT = Finite(t, panel.DimaT);
    for (int e : { 0, 1 })
        panel.DimaH[e] = Finite(h[e], panel.DimaH[e]);
    const double length = PlacedLength(panel);
    // takeRoot wins even when the tip box has the focus. With neither condition met, both
    // distances stay as stored.
    if (focus == PlacementFocus::Root || takeRoot) {
        panel.DimaD[0] = Finite(d[0], panel.DimaD[0]);
        panel.DimaD[1] = panel.DistanzaCarrelli - length - panel.DimaD[0];
    } else if (focus == PlacementFocus::Tip) {
        panel.DimaD[1] = Finite(d[1], panel.DimaD[1]);
        panel.DimaD[0] = panel.DistanzaCarrelli - length - panel.DimaD[1];
    }
}

void CentreUnplacedPanel(CPannello_Pol_Cnc& panel)
{
    // A negative root distance stands for a panel not yet placed. Carriages 1000 apart and a
    // length of 600 give 200 on each side.
    if (panel.DimaD[0] < 0.0)
        panel.DimaD[0] = panel.DimaD[1] = (panel.DistanzaCarrelli - panel.Lunghezza) * 0.5;
}

void ApplyMachineSettings(CPannello_Pol_Cnc& panel, double carriageDistance, double maxX, double maxY)
{
    // Read before it is overwritten, because only a real change of the distance re-centres the
    // panel. New travel limits alone leave a placement chosen by the user in place.
    const double before = panel.DistanzaCarrelli;
    panel.DistanzaCarrelli = carriageDistance;
    panel.MaxXCarrello = maxX;
    panel.MaxYCarrello = maxY;
    if (std::fabs(carriageDistance - before) > 0.01)
        panel.DimaD[0] = panel.DimaD[1] = (panel.DistanzaCarrelli - panel.Lunghezza) * 0.5;
}

// Redraws the panel on the machine and returns whether the placement succeeded. message may be
// null; otherwise it is emptied first, so that no text from an earlier attempt remains.
bool DrawMachinePlacement(CPannello_Pol_Cnc& panel, std::string* message)
{
    if (message)
        message->clear();
    bool ok = panel.IsAligned() ? panel.BuildMachinePreview(nullptr, message)
                                : panel.DrawBlockDimensions(nullptr, message) != 0;
    const CContour prototype = Prototype(kPlacementBlue, 1.0, 0);
    // The block rectangles follow the redraw and are added even if the placement failed, so the
    // user can see what does not fit.
    for (int e : { 0, 1 })
        panel.DrawBlockRectangle(panel.RibDrawing[e], prototype, e, 1);
    return ok;
}

std::string MachineValueText(double mm)
{
    CDialUnitaMisura millimetres;
    const CDialUnitaMisura& u = g_pUnitaMisura ? *g_pUnitaMisura : millimetres;
    char text[64];
    std::snprintf(text, sizeof text, "%.3f %s", u.FromMm(mm), u.GetUnitAbbrev().c_str());
    return text;
}

// Asks about each problem in turn and stops at the first refusal. A block exactly as high as the
// carriage travel raises no question.
bool ConfirmCncPlacement(const CPannello_Pol_Cnc& panel, bool placementError, const std::string& message)
{
    if (placementError && !WarnThenAsk(0, message))
        return false;
    if (panel.DimaT > panel.MaxYCarrello && !WarnThenAsk(kMsgBlockTooThick, {}))
        return false;
    return true;
}

// ---- ramp page --------------------------------------------------------------------------------------

CRampValues ReadRampValues(const CPannello_Pol& panel)
{
    CRampValues v;
    v.leadingType = panel.RampaLETipo;
    v.trailingType = panel.RampaTETipo;
    for (int e : { 0, 1 }) {
        v.leadingLength[e] = panel.RampaLElen[e];
        v.upperStart[e] = panel.RampaLEdxUp[e];
        v.lowerStart[e] = panel.RampaLEdxDown[e];
        v.trailingLength[e] = panel.RampaTElen[e];
    }
    return v;
}

// Stores the ramp page within the limits that AddTemplateRamps works with. Any TipoPianta other
// than 0 allows only the level ramps of type 0.
void ApplyRampValues(CPannello_Pol& panel, const CRampValues& v)
{
    const bool straight = panel.TipoPianta == 0;
    panel.RampaLETipo = straight ? std::clamp(v.leadingType, 0, 1) : 0;
    panel.RampaTETipo = straight ? std::clamp(v.trailingType, 0, 2) : 0;
    for (int e : { 0, 1 }) {
        // A ramp may start at most a fifth of the chord behind the nose: 40 on a chord of 200.
        // Negative starts pass, and the template builder treats them as no cut at all.
        const double fifth = 0.2 * std::max(0.0, panel.SlotChord(e));
        panel.RampaLEdxUp[e] = std::min(Finite(v.upperStart[e], panel.RampaLEdxUp[e]), fifth);
        panel.RampaLEdxDown[e] = std::min(Finite(v.lowerStart[e], panel.RampaLEdxDown[e]), fifth);
        panel.RampaLElen[e] = v.leadingLength[e] > 0.0 && std::isfinite(v.leadingLength[e]) ? v.leadingLength[e] : 0.0;
        panel.RampaTElen[e] = v.trailingLength[e] > 0.0 && std::isfinite(v.trailingLength[e]) ? v.trailingLength[e] : 0.0;
        // A sloping lead-in needs some nose points removed. With a start of 0, the first remaining
        // point would be the nose itself and there would be no height to climb. This minimum comes
        // after the cap and so wins on a tiny chord.
        if (panel.RampaLETipo == 1) {
            panel.RampaLEdxUp[e] = std::max(panel.RampaLEdxUp[e], 1.0);
            panel.RampaLEdxDown[e] = std::max(panel.RampaLEdxDown[e], 1.0);
        }
    }
}

int LeadingRampBitmap(const CPannello_Pol& panel)
{
    static const int bitmaps[] = { 263, 265, 264, 266 };
    // Pairs of pictures, one pair per template type: leading type 1 with DimaTipo 1 gives index 3,
    // bitmap 266. DimaTipo 2 is clamped and shares the pictures of 1.
    const int i = std::clamp(panel.RampaLETipo, 0, 1) + 2 * std::clamp(panel.DimaTipo, 0, 1);
    return bitmaps[i];
}

int TrailingRampBitmap(const CPannello_Pol& panel)
{
    static const int bitmaps[] = { 267, 268, 269, 270, 271, 272 };
    // Three pictures per template type: trailing type 2 with DimaTipo 1 gives index 5, bitmap 272.
    const int i = std::clamp(panel.RampaTETipo, 0, 2) + 3 * std::clamp(panel.DimaTipo, 0, 1);
    return bitmaps[i];
}

// ---- marker page ------------------------------------------------------------------------------------

void SaveTemplateBases(CPannello_Pol& panel)
{
    // Has to run while the previews hold no markers yet. Taken later, the copies would contain the
    // ticks, and each marker preview would add another set on top.
    for (int i = 0; i < 4; ++i)
        panel.TemplateBase[i].CopyFrom(panel.TemplatePreview[i]);
}

void PreviewMarkerStage(CPannello_Pol& panel)
{
    // Counts of 0 and 1 remain allowed; AddTemplateMarks simply draws no ticks for them.
    panel.NumMarcatori = std::clamp(panel.NumMarcatori, 0, CPannelloBase::kMaxMarkers);
    panel.PreviewTemplateMarkers();
    // Same colour and pen style as the block drawn by PreviewOneTemplate, so the copy restored
    // from the base is recognised and refilled instead of doubled.
    const CContour prototype = Prototype(kMarkerBlue, 0.0, 2);
    for (int e : { 0, 1 })
        for (bool upper : { true, false })
            panel.DrawTemplateBlock(panel.TemplatePreview[CPannello_Pol::TemplateItemIndex(e, upper)], prototype, e, 0);
}

// ---- option page --------------------------------------------------------------------------------------

void PrepareTemplateOptions(CPannello_Pol& panel)
{
    // Options for holes or spars are cleared when the panel has none, because their controls are
    // then disabled and the user could not switch them off.
    if (panel.Alleggerimenti.GetSize() == 0)
        panel.ApplicaEntraAllegg = 0;
    if (panel.Spars.GetSize() == 0)
        panel.ApplicaEntraSpars = 0;
}

void ApplyTemplateOptions(CPannello_Pol& panel)
{
    for (double* len : { &panel.LenRampaEntraSup, &panel.LenRampaEntraInf })
        if (!(*len >= 0.0))
            *len = 0.0;
    // Grouping holes together with spars includes grouping the spars, which is why
    // TemplateOptionEnables then locks the spar box.
    if (panel.RaggruppaAlleggSpars)
        panel.RaggruppaSpars = 1;
}

CTemplateOptionEnables TemplateOptionEnables(const CPannello_Pol& panel)
{
    CTemplateOptionEnables e;
    const bool holes = panel.Alleggerimenti.GetSize() > 0;
    int fromBelow = 0, fromAbove = 0;
    panel.Spars.CountByKind(fromBelow, fromAbove);
    e.sparEntry = panel.Spars.GetSize() > 0;
    e.holeEntry = holes;
    // Grouping makes sense only with spars entered from both sides.
    e.groupSpars = fromBelow > 0 && fromAbove > 0 && !panel.RaggruppaAlleggSpars;
    e.holeWire = holes && panel.ApplicaEntraAllegg && panel.DimaTipo == 0;
    e.rampLengths = panel.ApplicaEntraAllegg || panel.ApplicaEntraSpars;
    return e;
}

// ---- corrections page -------------------------------------------------------------------------------

void LimitCorrections(CPannello_Pol& panel)
{
    // Caps from above only; a negative correction goes through as typed.
    const auto limit = [](double& v, double most) {
        if (!std::isfinite(v))
            v = 0.0;
        if (v >= most)
            v = most;
    };
    const double leadingFront = 0.8 * std::fabs(panel.TipLeadingEdgeY);
    const double halfTip = 0.5 * panel.Corda1;
    // With Corda0 = 200 and a tip trailing edge at -160, the cap is 0.7 * 40 = 28. Element 0 of
    // each pair takes the cap for the front, element 1 the one for the back.
    const double trailingBack = 0.7 * (panel.Corda0 - std::fabs(panel.TipTrailingEdgeY));
    for (double* c : { panel.CorrLESup, panel.CorrLEInf }) {
        limit(c[0], leadingFront);
        limit(c[1], halfTip);
    }
    for (double* c : { panel.CorrTESup, panel.CorrTEInf }) {
        limit(c[0], halfTip);
        limit(c[1], trailingBack);
    }
}

// Shows the tip templates before and after correction. The outlines are rebuilt first, so
// corrections start from the plain shape each time and do not add up.
void PreviewCorrections(CPannello_Pol& panel)
{
    panel.PreviewTemplates();
    for (bool upper : { true, false }) {
        CContourList& list = panel.TemplatePreview[CPannello_Pol::TemplateItemIndex(1, upper)].m_contours;
        if (list.GetSize() == 0)
            continue;
        // The outline is the last contour, because the block is inserted at the front of the list.
        CContour* last = list.GetAt(list.GetSize() - 1);
        // Copied before the recolouring, so the new last contour keeps the normal colour while the
        // red one under it keeps the uncorrected shape.
        CContour copy = *last;
        last->m_nColor = kUncorrectedRed;
        *list.GetAt(list.AddNew()) = copy;
        list.RecalcExtents();
    }
    panel.ApplyEllipticCorrections(nullptr, nullptr);
}

// ---- edge cut page ----------------------------------------------------------------------------------

bool WireTravelsAboveBlock(const CPannello_Pol_Cnc& panel)
{
    int fromBelow = 0, fromAbove = 0;
    panel.Spars.CountByKind(fromBelow, fromAbove);
    // Spars entered from above, edge cuts and holes each send the wire over the top; spars from
    // below alone do not.
    return fromAbove > 0 || panel.TagliaLE || panel.TagliaTE || panel.Alleggerimenti.GetSize() > 0;
}

bool ConfirmEdgeCuts(const CPannello_Pol_Cnc& panel)
{
    // The wire passes OffsetOverBlock above the block: an offset of 20 over a thickness of 60
    // needs 80 of travel, so a limit of 75 brings up the question.
    if (WireTravelsAboveBlock(panel) && panel.OffsetOverBlock + panel.DimaT > panel.MaxYCarrello)
        return WarnThenAsk(kMsgOffsetTooHigh, {});
    return true;
}

void PreviewEdgeCuts(CPannello_Pol_Cnc& panel)
{
    // The count may have been changed directly in the panel, so it is brought back to a storable
    // value before anything is drawn.
    panel.NumDimeNaso = StoredNoseTemplateCount(panel.NumDimeNaso);
    if (panel.IsAligned())
        panel.BuildMachinePreview(nullptr, nullptr);
    else
        panel.DrawBlockDimensions(nullptr, nullptr);
    // This must be the pure blue that DrawEdgeCutLines removes by, or the lines of the previous
    // preview would stay. It runs after the redraw because it takes its height from the first
    // contour.
    const CContour prototype = Prototype(kMarkerBlue, 1.0, 0);
    for (int e : { 0, 1 })
        panel.DrawEdgeCutLines(panel.RibDrawing[e], prototype, e);
}

} // namespace velmora
