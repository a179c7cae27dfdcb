/*
 * Fills a polar document from the archive for the rows checked in the set-up of the window's type.
 * Load picks one of four loaders; each reads its set-up, prepares the graph limits, finds the
 * stored polar of each checked row and copies its points. Types 1, 2 and 4 walk an angle grid
 * through ReadPolarRows, while type 3 turns the polars round into one curve per angle. All of them
 * count wanted and found points in PolarGridPoints and PolarRowsFound, which MissingPointsHint
 * later compares, so it is meaningful only after a load.
 */
#include "document/polar_documents.h"

#include "platform/string_table.h"
#include "shared/database/database.h"
#include "shared/database/table_polari_coordinate.h"
#include "shared/database/table_polari_header.h"
#include "xfoil/polars/polar_setup.h"
#include "xfoil/polars/polar_setup_types.h"
#include "xfoil/xfoil_settings.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Largest difference in degrees at which a stored angle still counts as the wanted one; exact
// comparison would miss angles changed by rounding.
constexpr double kAlphaTolerance = 0.00001;
constexpr int kMsgHintClose = 62596;
constexpr int kMsgHintFiltOff = 62597;
constexpr int kMsgHintFiltLow = 62598;

// Gives -1 when there is no database or the section id is negative; callers take any negative id
// as "not stored" and leave the curve empty.
long FindPolar(long sectionId, int re, int noMod, const CPolarConditions* conditions)
{
    if (!g_pDatabase || sectionId < 0)
        return -1;
    CTablePolariHeader header(g_pDatabase);
    return header.FindPolarId(sectionId, re, noMod, conditions);
}

// Opens the points of one stored polar in ascending alpha (one prepared query).
bool OpenPoints(CTablePolariCoordinate& table, long polarId)
{
    // The value for the filter's "?" has to be in place before the query opens. The ascending sort
    // is what lets ReadPolarRows pass over the points just once.
    table.m_paramFkIdPolare = static_cast<std::int32_t>(polarId);
    table.m_strFilter = "[Fk_Id_Polare] = ?";
    table.m_strSort = "[Alfa]";
    return table.SafeOpen();
}

PolarRow RowOf(const CTablePolariCoordinate& t, double first)
{
    return {first, t.GetCL(), t.GetCD(), t.GetCM(), t.GetSpare1(), t.GetSpare2()};
}

}  // namespace

int PolarGridCount(double a0, double a1, double da)
{
    // Written as !(da > 0) so that a NaN step is refused along with zero and negative ones.
    if (!(da > 0) || !std::isfinite(a0) || !std::isfinite(a1) || !std::isfinite(da) || a1 < a0 - 1e-9)
        return 0;
    // The slack saves the last angle: 0 to 0.3 by 0.1 divides to just under 3, which floor alone
    // would make 2; with it there are 3 steps and 4 angles.
    const double steps = std::floor((a1 - a0) / da + 1e-6);
    // More than 100000 steps count as no grid at all, which also keeps the cast to int in range.
    return steps > 100000 ? 0 : static_cast<int>(steps) + 1;
}

bool CPolarDocument::Load(CDocumentRequest& request)
{
    switch (request.Kind) {
    case 3: LoadPolarsType1(request); return true;
    case 4: LoadPolarsType2(request); return true;
    case 5: LoadPolarsType3(request); return true;
    case 7: LoadPolarsType4(request); return true;
    default: return false;
    }
}

// Walks the grid and the sorted points together: the table cursor only moves forward, skipping
// stored angles below the wanted one. With 0, 0.5 and 1 stored and a grid of 0, 1, 2, it adds two
// rows, counts three grid points and two found.
void CPolarDocument::ReadPolarRows(long polarId, double a0, double a1, double da, PolarSeriesRecord& series)
{
    const int n = PolarGridCount(a0, a1, da);
    if (n == 0 || !g_pDatabase)
        return;
    series.SeriesRows.reserve(static_cast<size_t>(n));
    CTablePolariCoordinate table(g_pDatabase, true);
    if (!OpenPoints(table, polarId)) {
        // The polar exists but its points can't be read: the whole grid counts as wanted and none
        // of it as found.
        PolarGridPoints += n;
        return;
    }
    for (int k = 0; k < n; ++k) {
        // Computed from k each time, so rounding errors do not add up along the grid.
        const double a = a0 + k * da;
        ++PolarGridPoints;
        while (!table.IsEOF() && table.GetAlfa() < a - kAlphaTolerance)
            table.MoveNext();
        if (!table.IsEOF() && std::fabs(table.GetAlfa() - a) <= kAlphaTolerance) {
            series.SeriesRows.push_back(RowOf(table, table.GetAlfa()));
            ++PolarRowsFound;
        }
    }
    table.Close();
}

void CPolarDocument::PrepareScale(double alphaMin, double alphaMax)
{
    // The order matters: the saved limits come first, the set-up's angles then replace their alpha
    // range, and Normalize works on the final values.
    Scale = CScalaGraficiPolari();
    CDialScalaGraficiPolari(&Scale, true);
    Scale.AlfaMin = alphaMin;
    Scale.AlfaMax = alphaMax;
    Scale.Normalize();
}

void CPolarDocument::CapByXFoilRange(double da)
{
    if (!(da > 0))
        return;
    CDialImpostazioniXFoil xfoil;
    xfoil.LoadSettings();
    // With RangeAlfa 10 and a step of 0.5 the cap is 22. It can only lower the counter, and it
    // works on the total, so the loaders call it after their last row.
    const double cap = std::trunc(xfoil.RangeAlfa / da) + 2;
    if (std::isfinite(cap) && cap < PolarGridPoints)
        PolarGridPoints = static_cast<int>(std::max(0.0, cap));
}

void CPolarDocument::LoadPolarsType1(CDocumentRequest& request)
{
    PolarSeries.assign(kSeries, {});
    PolarGridPoints = PolarRowsFound = 0;
    CDialPolariTipo1 setup;
    setup.LoadSettings();
    request.Clip = setup.Clip;
    PrepareScale(setup.AngoloMinimo, setup.AngoloMassimo);
    for (int i = 0; i < kSeries; ++i) {
        PolarSeriesRecord& s = PolarSeries[static_cast<size_t>(i)];
        s.SeriesRe = setup.Value[static_cast<size_t>(i)];
        s.SeriesColour = setup.Color[static_cast<size_t>(i)];
        s.SeriesChecked = setup.Checked[static_cast<size_t>(i)];
        // An unchecked row keeps its place, number and colour, so that a series index stays the
        // row index of the set-up.
        if (!s.SeriesChecked)
            continue;
        const long id = FindPolar(request.SectionId, s.SeriesRe, 1, nullptr);
        if (id >= 0)
            ReadPolarRows(id, setup.AngoloMinimo, setup.AngoloMassimo, setup.AngoloPasso, s);
    }
    CapByXFoilRange(setup.AngoloPasso);
}

void CPolarDocument::LoadPolarsType2(CDocumentRequest& request)
{
    // Allocates kSeries records though the loop fills only the set-up's kRows; the others stay
    // unchecked and empty.
    PolarSeries.assign(kSeries, {});
    PolarGridPoints = PolarRowsFound = 0;
    CDialPolariTipo2 setup;
    setup.LoadSettings();
    PrepareScale(setup.AngoloMinimo, setup.AngoloMassimo);
    request.Clip = setup.Clip;
    for (int i = 0; i < CDialPolariTipo2::kRows; ++i) {
        PolarSeriesRecord& s = PolarSeries[static_cast<size_t>(i)];
        s.SeriesRe = request.Reynolds;
        s.SeriesColour = setup.Color[static_cast<size_t>(i)];
        s.SeriesChecked = setup.Checked[static_cast<size_t>(i)];
        if (!s.SeriesChecked)
            continue;
        const long id = FindPolar(request.SeriesIds[static_cast<size_t>(i)], setup.Re, 1, nullptr);
        if (id >= 0)
            ReadPolarRows(id, setup.AngoloMinimo, setup.AngoloMassimo, setup.AngoloPasso, s);
    }
    CapByXFoilRange(setup.AngoloPasso);
}

void CPolarDocument::LoadPolarsType4(CDocumentRequest& request)
{
    PolarSeries.assign(kType4Series, {});
    SeriesLabels = {};
    PolarGridPoints = PolarRowsFound = 0;
    CDialPolariTipo4 setup;
    setup.LoadSettings();
    request.Clip = setup.Clip;
    PrepareScale(setup.AngoloMinimo, setup.AngoloMassimo);
    for (int i = 0; i < kType4Series; ++i) {
        const size_t u = static_cast<size_t>(i);
        PolarSeriesRecord& s = PolarSeries[u];
        s.SeriesRe = setup.ValueRe[u];
        s.SeriesColour = setup.Color[u];
        s.SeriesChecked = setup.Checked[u];
        if (!s.SeriesChecked)
            continue;
        // Unlike the other types, this one searches with noMod 0 and the row's own conditions, so
        // each row can name a different section, Reynolds number and set of conditions.
        const long id = FindPolar(request.SeriesIds[u], s.SeriesRe, 0, &setup.Conditions[u]);
        if (id < 0)
            continue;
        // Set only once the polar is found; the label of a missing or unchecked row stays empty.
        SeriesLabels[u] = setup.FormatRowText(i);
        ReadPolarRows(id, setup.AngoloMinimo, setup.AngoloMassimo, setup.AngoloPasso, s);
    }
    CapByXFoilRange(setup.AngoloPasso);
}

void CPolarDocument::LoadPolarsType3(CDocumentRequest& request)
{
    AlphaSeries.assign(kAlphaSeries, {});
    CDialPolariTipo3 setup;
    setup.LoadSettings();
    request.Clip = setup.Clip;
    request.Logarithmic = setup.Logaritmico;
    Scale = CScalaGraficiPolari();
    CDialScalaGraficiPolari(&Scale, true);
    // Zero means "no polar yet": the first one found sets both limits. Finding 200000 and then
    // 100000 leaves 100000 to 200000.
    Scale.ReMin = Scale.ReMax = 0;
    PolarGridPoints = PolarRowsFound = 0;
    for (int i = 0; i < kAlphaSeries; ++i) {
        AlphaSeriesRecord& a = AlphaSeries[static_cast<size_t>(i)];
        a.Alpha = setup.ValueAlfa[static_cast<size_t>(i)];
        a.Colour = setup.ColorAlfa[static_cast<size_t>(i)];
        a.Checked = setup.CheckedAlfa[static_cast<size_t>(i)];
    }
    for (int r = 0; r < kPolarRows; ++r) {
        const int re = setup.Value[static_cast<size_t>(r)];
        if (!setup.Checked[static_cast<size_t>(r)])
            continue;
        const long id = FindPolar(request.SectionId, re, 1, nullptr);
        if (id < 0)
            continue;
        Scale.ReMin = Scale.ReMin == 0 ? re : std::min(Scale.ReMin, re);
        Scale.ReMax = Scale.ReMax == 0 ? re : std::max(Scale.ReMax, re);
        // The polar's points once, then each checked angle looked up among them: the curves
        // are the angles the user chose, whatever grid the polar was computed on.
        std::vector<PolarRow> points;
        CTablePolariCoordinate table(g_pDatabase, true);
        if (OpenPoints(table, id)) {
            for (; !table.IsEOF(); table.MoveNext())
                points.push_back(RowOf(table, table.GetAlfa()));
            table.Close();
        }
        for (AlphaSeriesRecord& a : AlphaSeries) {
            if (!a.Checked)
                continue;
            // Counted per checked angle of each polar found; a Reynolds number with no stored
            // polar has already been skipped and adds nothing.
            ++PolarGridPoints;
            auto it = std::find_if(points.begin(), points.end(), [&](const PolarRow& p) {
                return std::fabs(p.First - a.Alpha) <= kAlphaTolerance;
            });
            if (it == points.end() || a.Rows.size() >= static_cast<size_t>(AlphaSeriesRecord::kMaxRows))
                continue;
            PolarRow row = *it;
            // The angle is the same along the whole curve, so the Reynolds number takes its place
            // as the abscissa.
            row.First = re;
            a.Rows.push_back(row);
            ++PolarRowsFound;
        }
    }
    // Drawn against the Reynolds number: in ascending order, whatever the order of the rows.
    for (AlphaSeriesRecord& a : AlphaSeries)
        std::stable_sort(a.Rows.begin(), a.Rows.end(),
                         [](const PolarRow& x, const PolarRow& y) { return x.First < y.First; });
    Scale.Normalize();
}

CPolarDocument::Hint CPolarDocument::MissingPointsHint() const
{
    Hint hint;
    if (MissingPointsShown)
        return hint;
    // 13 points of 20 are enough for no hint, 11 are not. When nothing was counted the division is
    // skipped and a hint is made.
    if (PolarGridPoints > 0 && static_cast<double>(PolarRowsFound) / PolarGridPoints >= 0.6)
        return hint;
    CDialImpostazioniXFoil xfoil;
    xfoil.LoadSettings();
    // Smoothing off, or on but below 1.0, can be changed from here, so those hints ask yes or no;
    // at 1.0 or more there is nothing to offer and the hint only informs.
    if (xfoil.Filt == 0) {
        hint.message = kMsgHintFiltOff;
        hint.yesNo = true;
    } else if (xfoil.FiltValue >= 1.0) {
        hint.message = kMsgHintClose;
    } else {
        hint.message = kMsgHintFiltLow;
        hint.yesNo = true;
    }
    hint.text = FormatString(hint.message, PolarRowsFound, PolarGridPoints);
    return hint;
}

bool CPolarDocument::AcceptMissingPointsHint(const Hint& hint)
{
    if (!hint.yesNo)
        return true;
    // Reads the settings again before changing them, so that saving keeps the other values as they
    // are now.
    CDialImpostazioniXFoil xfoil;
    xfoil.LoadSettings();
    if (hint.message == kMsgHintFiltOff)
        xfoil.Filt = 1;
    xfoil.FiltValue = 1.0;
    return xfoil.SaveSettings();
}

}  // namespace velmora
