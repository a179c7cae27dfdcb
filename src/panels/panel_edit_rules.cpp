/*
 * Turns values typed for a panel into consistent fields of the panel object in memory, clamping or
 * refusing what does not fit. Rib functions keep the stations in RibStations, measured along
 * LunghezzaST, in step with NumCentine. Spar positions carry a percent flag per axis, and the
 * stored number means nothing without it; a Y percentage also depends on the surface heights at
 * the spar's X, so X is brought to millimetres first. Placing a spar against the surface goes
 * through Notch, which picks the routine for the side and panel kind. Hole and edge changes end in
 * a recomputation by the panel where other data depends on them.
 */
#include "panels/panel_edit_rules.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/settings/unita_misura.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kInchesPerMm = 0.03937007874015748;
// The hole's start may not reach its end: the hole would have no extent, or a negative one.
const char* const kHoleStartPastEnd
    = "Errore: la posizione X iniziale dell'alleggerimento raggiunge quella finale; valori non applicati.";

double ChordOf(const CPannelloBase& panel, int end)
{
    return end == 0 ? panel.Corda0 : panel.Corda1;
}

// Ascending, each once, within the list.
std::vector<int> DistinctIndexes(std::vector<int> indexes, int size)
{
    // Sorting comes first because unique() drops only neighbouring duplicates. With size 3, the
    // indexes {3, 1, 3, -1} come out as {1}.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    indexes.erase(std::remove_if(indexes.begin(), indexes.end(), [size](int i) { return i < 0 || i >= size; }),
        indexes.end());
    return indexes;
}

// The upper side uses one routine for all kinds, while the lower side has one for ribbed panels
// and another for the rest. The outline is that of the given end, and callers use centre and tilt
// only when the result is true.
int Notch(CPannelloBase& panel, bool upper, int follow, double x, double width, double height, int end,
    CPenPoint& centre, double& tilt, double phi)
{
    CPointArray& outline = panel.PartOutline(end);
    if (upper)
        return SparNotchUpper(follow, x, width, height, outline, nullptr, centre, tilt, phi);
    if (panel.Kind() == PanelKind::Ribbed)
        return SparNotchLower(follow, x, width, height, outline, nullptr, centre, tilt, phi);
    return SparNotchLowerPol(follow, x, width, height, outline, nullptr, centre, tilt, phi);
}

} // namespace

// ---- rib spacing ------------------------------------------------------------------------------

void SpreadRibsEvenly(CPannello& panel)
{
    panel.RibStations.RemoveAll();
    // At least two ribs are assumed, which keeps the divisor above zero. Five ribs over 1000 mm
    // stand at 0, 250, 500, 750 and 1000.
    const int n = std::max(2, panel.NumCentine);
    const double step = panel.LunghezzaST / (n - 1);
    for (int i = 0; i < n; ++i)
        panel.RibStations.Add(i * step, 0.0, 1);
}

void SetRibCount(CPannello& panel, int typed)
{
    // The count is clamped and stored before the spreading, which reads it from the panel. All
    // earlier station positions, including manual ones, are replaced.
    panel.NumCentine = std::max(2, std::min(typed, CPannelloBase::kMaxRibs));
    panel.TipoSpaziatura = 0;
    SpreadRibsEvenly(panel);
}

// Rib numbers count from 1 and stations from 0. Rib `from` stays put, the ribs up to `to` follow
// at the given spacing, and the rest share the remaining length. With six ribs 200 apart over 1000
// mm, spacing 100 from 2 to 4 gives 0, 200, 300, 400, 700, 1000.
void ApplyManualSpacing(CPannello& panel, double spacing, int from, int to)
{
    const int n = panel.NumCentine;
    if (n < 3 || panel.RibStations.GetSize() != n)
        return;
    int a = std::clamp(from, 1, n);
    int b = std::clamp(to, 1, n);
    if (a > b)
        std::swap(a, b);
    // A single rib has no gap to set, so the run is widened to the next rib, or to the previous
    // one at the end of the panel. As there are at least three ribs, a stays 1 or more and the i -
    // 1 below is valid.
    if (a == b) {
        if (b < n)
            ++b;
        else
            --a;
    }
    // The sign of the spacing is dropped, and a value that is not finite counts as zero.
    const double c = std::isfinite(spacing) ? std::fabs(spacing) : 0.0;
    for (int i = a; i < b; ++i)
        panel.RibStations[i]->x = panel.RibStations[i - 1]->x + c;
    const double last = panel.RibStations[b - 1]->x;
    if (last > panel.LunghezzaST)
        ReportError(kMsgSpacingTooWide);
    // A run that ends at the last rib has no ribs after it to spread.
    if (b < n) {
        const double step = (panel.LunghezzaST - last) / (n - b);
        for (int i = b; i < n; ++i)
            panel.RibStations[i]->x = panel.RibStations[i - 1]->x + step;
    }
}

bool CheckRibSpacing(const CPannello& panel)
{
    const CPenPoint* last = panel.RibStations.GetLast();
    // The last rib may miss the panel's length by up to 1 mm. Writing the test as a negated "<="
    // makes a NaN position fail as well, and an empty station list is also an error.
    if (last == nullptr || !(std::fabs(last->x - panel.LunghezzaST) <= 1.0)) {
        ReportError(kMsgSpacingWrong);
        return false;
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> RibGapRows(const CPannello& panel)
{
    const bool inches = g_pUnitaMisura && g_pUnitaMisura->IsInches();
    std::vector<std::pair<std::string, std::string>> rows;
    // There is one row per gap, so three stations give "1-2" and "2-3", and fewer than two give
    // none. Without a unit object the gaps stay in millimetres.
    for (int i = 1; i < panel.RibStations.GetSize(); ++i) {
        const double gap = panel.RibStations[i]->x - panel.RibStations[i - 1]->x;
        rows.emplace_back(StrFormat("%i-%i", i, i + 1), StrFormat("%.3f", inches ? gap * kInchesPerMm : gap));
    }
    return rows;
}

// ---- lists --------------------------------------------------------------------------------------

int AddSpar(CPannelloBase& panel)
{
    // The default name goes into the panel's own edited spar before it is added, so it remains
    // there afterwards.
    if (panel.Spar.m_strNome.empty())
        panel.Spar.m_strNome = LoadString(kMsgUnnamed);
    return panel.Spars.Add(panel.Spar);
}

int AddHole(CPannelloBase& panel)
{
    if (panel.Allegg.Nome.empty())
        panel.Allegg.Nome = LoadString(kMsgUnnamed);
    return panel.Alleggerimenti.AddCopy(panel.Allegg);
}

void DeleteSpars(CPannelloBase& panel, std::vector<int> indexes)
{
    const std::vector<int> sorted = DistinctIndexes(std::move(indexes), panel.Spars.GetSize());
    // Removing from the highest index down keeps the smaller indexes valid: for {1, 3}, taking out
    // 1 first would move the spar at 3 to 2.
    for (auto i = sorted.rbegin(); i != sorted.rend(); ++i)
        panel.Spars.RemoveAt(*i);
}

void DeleteHoles(CPannelloBase& panel, std::vector<int> indexes)
{
    const std::vector<int> sorted = DistinctIndexes(std::move(indexes), panel.Alleggerimenti.GetSize());
    // Highest first, for the same reason as in DeleteSpars.
    for (auto i = sorted.rbegin(); i != sorted.rend(); ++i)
        panel.Alleggerimenti.RemoveAt(*i);
}

// ---- spars --------------------------------------------------------------------------------------

void ClampSparRibRange(CSpar& spar, int first, int last, int ribCount)
{
    spar.m_nLunghezzaDaCentina = std::min(std::max(first, 1), ribCount);
    // The last rib is raised to the first one already clamped, so the range never runs backwards:
    // 7 to 3 on a panel of 5 ribs becomes 5 to 5.
    spar.m_nLunghezzaACentina = std::min(std::max(last, spar.m_nLunghezzaDaCentina), ribCount);
}

// 50 mm on a chord of 200 is 25 percent. A zero chord has no percentage, so the value is returned
// unchanged instead of dividing by zero.
double SparXToPercent(double mm, double chord)
{
    return chord != 0.0 ? mm / chord * 100.0 : mm;
}

double SparXFromPercent(double percent, double chord)
{
    return percent * chord * 0.01;
}

// The lower surface is 0 percent and the upper one 100. With surfaces at 12 and -4, a height of 8
// is (8 + 4) / 16, or 75 percent. Where the thickness is practically zero or not finite, the
// millimetres are returned as they are.
double SparYToPercent(double mm, double upper, double lower)
{
    const double t = upper - lower;
    if (!std::isfinite(t) || std::fabs(t) < 1e-9)
        return mm;
    return (mm - lower) / t * 100.0;
}

double SparYFromPercent(double percent, double upper, double lower)
{
    return lower + percent * (upper - lower) * 0.01;
}

void SparSurfaceAt(CPannelloBase& panel, int end, double x, double& upper, double& lower)
{
    CPointArray& outline = panel.PartOutline(end);
    // An empty outline gives both surfaces as 0, hence no thickness, and SparYToPercent then
    // leaves the height alone.
    if (outline.GetSize() == 0) {
        upper = lower = 0.0;
        return;
    }
    upper = outline.UpperYAtXDirect(x);
    lower = outline.LowerYAtXDirect(x);
}

double SparXMm(const CPannelloBase& panel, const CSpar& spar, int end)
{
    return spar.m_nPosXPerc ? SparXFromPercent(spar.m_dPosX[end], ChordOf(panel, end)) : spar.m_dPosX[end];
}

void SetSparXPercent(CPannelloBase& panel, CSpar& spar, bool percent)
{
    // Values are converted only when the mode really changes; a repeated call would otherwise
    // scale numbers already converted. The flag is switched after both ends are done.
    if ((spar.m_nPosXPerc != 0) == percent)
        return;
    for (int end = 0; end < 2; ++end) {
        const double chord = ChordOf(panel, end);
        spar.m_dPosX[end]
            = percent ? SparXToPercent(spar.m_dPosX[end], chord) : SparXFromPercent(spar.m_dPosX[end], chord);
    }
    spar.m_nPosXPerc = percent ? 1 : 0;
}

void SetSparYPercent(CPannelloBase& panel, CSpar& spar, bool percent)
{
    if ((spar.m_nPosYPerc != 0) == percent)
        return;
    for (int end = 0; end < 2; ++end) {
        double u = 0.0, l = 0.0;
        // The surfaces are sampled at the spar's X in millimetres, whatever the X mode. X and its
        // flag must therefore agree before this runs.
        SparSurfaceAt(panel, end, SparXMm(panel, spar, end), u, l);
        spar.m_dPosY[end] = percent ? SparYToPercent(spar.m_dPosY[end], u, l) : SparYFromPercent(spar.m_dPosY[end], u, l);
    }
    spar.m_nPosYPerc = percent ? 1 : 0;
}

void ApplySparSectionType(CSpar& spar, int type, bool foam)
{
    spar.m_nTipoSezione = std::clamp(type, 0, 5);
    switch (spar.m_nTipoSezione) {
    case 0:
    case 2:
        // Types 0 and 2 have a single dimension, so the height follows the width at each end and
        // any height typed before is overwritten.
        spar.m_dHeight[0] = spar.m_dWidth[0];
        spar.m_dHeight[1] = spar.m_dWidth[1];
        break;
    case 4:
    case 5: {
        const bool fromBelow = spar.m_nTipoSezione == 4;
        // Types 4 and 5 start a quarter of the thickness from the lower or the upper surface. The
        // percent flag must be set with these numbers, or they would read as 25 or 75 mm. The
        // values 2 and 1 of m_nTipoPosY are the ones AlignSparToSurface takes as lower and upper.
        spar.m_dPosY[0] = spar.m_dPosY[1] = fromBelow ? 25.0 : 75.0;
        spar.m_nPosYPerc = 1;
        spar.m_nTipoPosY = fromBelow ? 2 : 1;
        if (foam)
            spar.m_nTipoEntrataFiloCaldo = fromBelow ? 1 : 0;
        break;
    }
    default:
        break;
    }
}

void SetDeltaBox(CPannelloBase& panel, CSpar& spar, bool upper, double planformAngle)
{
    for (int end = 0; end < 2; ++end) {
        // The box goes where the section is thickest, a percentage of the chord: 30 percent of 200
        // is 60 mm. If no notch is found there, X still takes this position.
        const double x = ChordOf(panel, end) * panel.Sections[end].m_maxThicknessPosition * 0.01;
        CPenPoint centre;
        double tilt = 0.0;
        if (Notch(panel, upper, 0, x, spar.m_dWidth[end], spar.m_dHeight[end], end, centre, tilt, planformAngle)) {
            spar.m_dPosX[end] = centre.x;
            spar.m_dPosY[end] = centre.y;
        } else {
            spar.m_dPosX[end] = x;
        }
        spar.m_dAngolo[end] = 0.0;
    }
    // Zero makes AlignSparToSurface leave this spar alone. The positions computed above are in
    // millimetres, so both percent flags go off.
    spar.m_nTipoPosY = 0;
    spar.m_nPosXPerc = 0;
    spar.m_nPosYPerc = 0;
    if (panel.Kind() != PanelKind::Ribbed)
        spar.m_nTipoEntrataFiloCaldo = upper ? 0 : 1;
}

void AlignSparToSurface(CPannelloBase& panel, CSpar& spar, double planformAngle)
{
    if (spar.m_nTipoPosY != 1 && spar.m_nTipoPosY != 2)
        return;
    for (int end = 0; end < 2; ++end) {
        const double x = SparXMm(panel, spar, end);
        CPenPoint centre;
        double tilt = 0.0;
        // Unlike in SetDeltaBox, the notch follows the surface here, so its tilt is used as the
        // spar's angle. X is only read, so its percent mode survives.
        if (!Notch(panel, spar.m_nTipoPosY == 1, 1, x, spar.m_dWidth[end], spar.m_dHeight[end], end, centre, tilt,
                planformAngle))
            continue;
        spar.m_dPosY[end] = centre.y;
        // Radians become degrees rounded to two decimals, so a tilt of 0.1 is stored as 5.73.
        spar.m_dAngolo[end] = std::round(tilt * kDegreesPerRadian * 100.0) / 100.0;
    }
    spar.m_nPosYPerc = 0;
}

double SelectedSparAngle(CPannelloBase& panel, int selected)
{
    if (selected < 0 || selected >= panel.Spars.GetSize())
        return 0.0;
    return panel.SparDerived(selected).planformAngle;
}

int FirstSparUnderKerf(const CPannello_Pol_Cnc& panel)
{
    // Each end has its own kerf, lowered by 0.001 so that a spar exactly as wide as the kerf
    // passes despite rounding. With a kerf of 1.2, a width of 1.19 is too thin and 1.2 is not.
    const double k0 = panel.GetKerf(0) - 0.001, k1 = panel.GetKerf(1) - 0.001;
    for (int i = 0; i < panel.Spars.GetSize(); ++i) {
        const CSpar& s = panel.Spars[i];
        bool thin = s.m_dWidth[0] < k0 || s.m_dWidth[1] < k1;
        // For section types 4 and 5 the width alone is compared.
        if (s.m_nTipoSezione < 4)
            thin = thin || s.m_dHeight[0] < k0 || s.m_dHeight[1] < k1;
        if (thin)
            return i;
    }
    return -1;
}

bool CheckSparsAgainstKerf(const CPannello_Pol_Cnc& panel)
{
    const int i = FirstSparUnderKerf(panel);
    if (i < 0)
        return true;
    // The message counts spars from 1 and names only the first thin one. The user's answer then
    // becomes the result, so true can also mean that a thin spar was accepted.
    ReportError(kMsgSparUnderKerf, i + 1, panel.Spars[i].m_strNome.c_str());
    return AskYesNo(kMsgContinueAnyway);
}

// ---- lightening holes ---------------------------------------------------------------------------

double HoleEdgeLimit(PanelKind kind)
{
    return kind == PanelKind::Cnc ? 1.0 : 10.0;
}

bool ApplyHolePositions(const CPannelloBase& panel, CAlleggerimento& hole, const double start[2],
    const double end[2])
{
    const double limit = HoleEdgeLimit(panel.Kind());
    double s[2], e[2];
    for (int i = 0; i < 2; ++i) {
        // Each hole end keeps the limit distance from its edge of the chord, and a value that is
        // not finite falls back to that limit. On a foam chord of 200, 5 to 195 becomes 10 to 190.
        // A chord of 15 leaves 10 to 5 and is refused.
        s[i] = start[i] <= limit || !std::isfinite(start[i]) ? limit : start[i];
        const double last = ChordOf(panel, i) - limit;
        e[i] = end[i] >= last || !std::isfinite(end[i]) ? last : end[i];
        if (!(s[i] < e[i])) {
            ReportText(MessageKind::Error, MessageButtons::Ok, kHoleStartPastEnd);
            return false;
        }
    }
    // The hole is written only after both panel ends have passed, so a refusal leaves it as it
    // was.
    hole.x1_0 = s[0];
    hole.x1_1 = s[1];
    hole.x2_0 = e[0];
    hole.x2_1 = e[1];
    return true;
}

void SetAutomaticHoles(CPannelloBase& panel, bool on)
{
    panel.Alleggerimenti.Automatico = on ? 1 : 0;
    // An empty list is given one hole, from the panel's edited one, before the computation. The
    // computation also runs when the mode is switched off.
    if (on && panel.Alleggerimenti.GetSize() == 0)
        AddHole(panel);
    panel.ComputeAutomaticHoles();
}

// ---- leading and trailing edge ------------------------------------------------------------------

void PlaceLeadingEdgeAutomatically(CPannello& panel)
{
    if (panel.BEPosizionamentoManuale || panel.BETipo <= 0)
        return;
    const double cosSweep = std::cos(panel.SweepAngle);
    for (int i = 0; i < 2; ++i) {
        CPointArray& section = panel.SectionOutline[i];
        CPointArray& sheeted = panel.SheetedOutline[i];
        // An end without a section outline keeps its old values, as do both ends when the sweep's
        // cosine is near zero, since it is a divisor below.
        if (section.GetSize() == 0 || std::fabs(cosSweep) < 1e-9)
            continue;
        const double n = panel.SheetedLeadingEdgeX[i], w = panel.BEWidth[i];
        // The angle is that of the line from the origin to the section's mid-height just behind
        // the strip. With n = 2 and w = 8, x is 10; a mid-height of 1 there gives 5.71 degrees for
        // type 1 and 50.71 for type 2.
        const double x = n + w;
        const double m = (section.UpperYAtXDirect(x) + section.LowerYAtXDirect(x)) / 2.0;
        const double theta = std::atan2(m, x);
        if (panel.BETipo == 1)
            panel.BEAngolo[i] = theta * kDegreesPerRadian;
        else if (panel.BETipo == 2)
            panel.BEAngolo[i] = theta * kDegreesPerRadian + 45.0;
        // The strip's centre lies at half its width, corrected for sweep, along a line at 0.4 of
        // that angle. With the same numbers and no sweep, r is 6.
        const double r = (n + w / 2.0) / cosSweep;
        panel.BEXPos[i] = r * std::cos(0.4 * theta);
        panel.BEYPos[i] = r * std::sin(0.4 * theta);
        // When the covering is thin compared with n, the height is taken midway between the
        // sheeted surfaces, at the X just computed. Two 1.5 mm sheets give 1.8, which is below an
        // n of 2, so this applies.
        if (0.6 * (panel.SpessoreCoperturaSup + panel.SpessoreCoperturaInf) < n && sheeted.GetSize() > 0)
            panel.BEYPos[i] = (sheeted.UpperYAtXDirect(panel.BEXPos[i]) + sheeted.LowerYAtXDirect(panel.BEXPos[i])) / 2.0;
    }
}

double ClampTrailingEdgeAngle(double degrees)
{
    // Infinite values also become 0 and not the 70 degree limit.
    if (!std::isfinite(degrees))
        return 0.0;
    return std::max(std::min(degrees, 70.0), -70.0);
}

void ApplyTrailingEdgeValues(CPannello& panel)
{
    panel.BUTAngolo = ClampTrailingEdgeAngle(panel.BUTAngolo);
    if (panel.BUTipo == 2) {
        // For type 2, a covering that is switched off loses its thickness and both widths before
        // the edges are computed. Switching it on again does not bring the old numbers back.
        if (!panel.BUApplicaCoperturaSup) {
            panel.BUSpessoreCoperturaSup = 0.0;
            panel.BULarghezzaCoperturaSup[0] = panel.BULarghezzaCoperturaSup[1] = 0.0;
        }
        if (!panel.BUApplicaCoperturaInf) {
            panel.BUSpessoreCoperturaInf = 0.0;
            panel.BULarghezzaCoperturaInf[0] = panel.BULarghezzaCoperturaInf[1] = 0.0;
        }
    }
    panel.ComputeTrailingEdges();
}

// ---- building tabs ------------------------------------------------------------------------------

CTabControlStates TabControlStates(int type, bool dihedralOn)
{
    CTabControlStates s;
    // Types 2 and 4 enable the front controls too, while any other positive type has only the rear
    // ones. The dihedral value also needs its check box on, so type 3 keeps it disabled even then.
    const bool twoTabs = type == 2 || type == 4;
    s.elevation = s.frontWidth = s.frontDistance = s.dihedralCheck = twoTabs;
    s.dihedral = twoTabs && dihedralOn;
    s.rearWidth = s.rearDistance = type > 0;
    return s;
}

} // namespace velmora
