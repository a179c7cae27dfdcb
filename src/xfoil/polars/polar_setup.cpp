/*
 * Holds the values of the polar set-up between the settings store and the run: the constructor
 * fills built-in values, LoadSettings replaces them from [Polari], ApplyGenerateRules tidies them,
 * and SaveSettings writes them back. The load, save and default-list functions fetch the current
 * store anew and still give a result when none is installed. The free functions at the end keep
 * the list of default Reynolds numbers, which ResetValues copies into the rows.
 */
#include "xfoil/polars/polar_setup.h"

#include "platform/text_format.h"
#include "xfoil/polars/polar_rules.h"
#include "xfoil/settings_store.h"

#include <algorithm>
#include <vector>

namespace velmora {

namespace {

std::string RowKey(const char* key, int row)
{
    return StrFormat("%s%i", key, row);
}

// The fallback works row by row, so a list with some keys missing mixes stored numbers with the
// built-in ones of the other rows.
std::array<int, kPolarRows> LoadReynolds(const char* key)
{
    std::array<int, kPolarRows> v{};
    const CSettingsStore* s = CurrentSettingsStore();
    if (s) {
        CSettingsBatch batch(*s);
        for (int i = 0; i < kPolarRows; ++i)
            v[i] = s->GetInt(CDialPolariTipo1::kSection, RowKey(key, i), DefaultReynolds(i));
    } else {
        for (int i = 0; i < kPolarRows; ++i)
            v[i] = DefaultReynolds(i);
    }
    return v;
}

}  // namespace

int DefaultRowColor(int row)
{
    // Rows 0 to 19 stay below 16777216, the end of the 24-bit colour range: row 1 gives 838860,
    // row 19 gives 15938355.
    return static_cast<int>(static_cast<long long>(row) * 16777216 / 20);
}

// The flag tests the member, because the parameter has already been moved from; this relies on
// ProfiloSelezionato being declared before m_preselected.
CDialPolariTipo1::CDialPolariTipo1(std::string sectionName)
    : ProfiloSelezionato(std::move(sectionName)), m_preselected(!ProfiloSelezionato.empty())
{
    for (int i = 0; i < kPolarRows; ++i) {
        Checked[i] = 1;
        Value[i] = DefaultReynolds(i);
        Color[i] = DefaultRowColor(i);
    }
}

void CDialPolariTipo1::LoadSettings()
{
    const CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return;
    CSettingsBatch batch(*s);
    // Written as reals, read as reals: -7.5 stays -7.5.
    AngoloMinimo = s->GetDouble(kSection, "AngoloMinimo", -8.0);
    AngoloMassimo = s->GetDouble(kSection, "AngoloMassimo", 13.0);
    AngoloPasso = s->GetDouble(kSection, "AngoloPasso", 0.5);
    for (int i = 0; i < kPolarRows; ++i) {
        Checked[i] = s->GetInt(kSection, RowKey("Checked", i), 1);
        Value[i] = s->GetInt(kSection, RowKey("Value", i), DefaultReynolds(i));
        Color[i] = s->GetInt(kSection, RowKey("Color", i), DefaultRowColor(i));
    }
    if (!m_preselected)
        ProfiloSelezionato = s->GetString(kSection, "ProfiloSelezionato", "");
    Clip = s->GetInt(kSection, "Clip", 0);
}

bool CDialPolariTipo1::SaveSettings()
{
    CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return false;
    CSettingsBatch batch(*s);
    // With &= the write on the right runs even after an earlier one failed, so one bad key does
    // not keep the others from being written; && would stop there.
    bool ok = true;
    ok &= s->WriteDouble(kSection, "AngoloMinimo", AngoloMinimo);
    ok &= s->WriteDouble(kSection, "AngoloMassimo", AngoloMassimo);
    ok &= s->WriteDouble(kSection, "AngoloPasso", AngoloPasso);
    ok &= s->WriteString(kSection, "ProfiloSelezionato", ProfiloSelezionato);
    ok &= s->WriteInt(kSection, "Clip", Clip);
    for (int i = 0; i < kPolarRows; ++i) {
        ok &= s->WriteInt(kSection, RowKey("Checked", i), Checked[i]);
        ok &= s->WriteInt(kSection, RowKey("Value", i), Value[i]);
        ok &= s->WriteInt(kSection, RowKey("Color", i), Color[i]);
    }
    ok &= batch.Commit();
    return ok;
}

void CDialPolariTipo1::ResetValues()
{
    AngoloMinimo = -8.0;
    AngoloMassimo = 13.0;
    AngoloPasso = 0.5;
    Value = LoadDefaultReynolds();
}

void CDialPolariTipo1::SelectAll(bool checked)
{
    Checked.fill(checked ? 1 : 0);
}

CDialPolariTipo1::GenerateProblem CDialPolariTipo1::ApplyGenerateRules()
{
    double lo = std::min(AngoloMinimo, AngoloMassimo);
    double hi = std::max(AngoloMinimo, AngoloMassimo);
    lo = RoundHalf(lo);
    // The negated test also catches NaN, which fails every comparison. Angles entered as 20 and
    // -12 come out as -8 and 13.
    if (!(lo > -8.0))
        lo = -8.0;
    hi = RoundHalf(hi);
    if (!(hi < 13.0))
        hi = 13.0;
    AngoloMinimo = lo;
    AngoloMassimo = hi;
    AngoloPasso = RoundHalf(AngoloPasso);
    if (!(AngoloPasso > 0.5))
        AngoloPasso = 0.5;
    // Returning here leaves the angles already tidied but the Reynolds numbers as typed. The
    // trimmed name serves only for the test.
    if (TrimBlanks(ProfiloSelezionato).empty())
        return GenerateProblem::NoSection;
    for (int& v : Value)
        v = RoundReToThousands(v);
    if (std::none_of(Checked.begin(), Checked.end(), [](int c) { return c != 0; }))
        return GenerateProblem::NoReynolds;
    return GenerateProblem::None;
}

std::array<int, kPolarRows> LoadDefaultReynolds()
{
    return LoadReynolds("ValueDefault");
}

std::array<int, kPolarRows> LoadResetReynolds()
{
    return LoadReynolds("ValueReset");
}

std::array<int, kPolarRows> SortDistinctReynolds(const std::array<int, kPolarRows>& values)
{
    std::vector<int> kept;
    // Dropping the small values before sorting keeps the zeros of empty places from coming first:
    // 200000, 0, 50000, 200000 becomes 50000, 200000 and then zeros.
    for (int v : values)
        if (v >= kMinPolarReynolds)
            kept.push_back(v);
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    std::array<int, kPolarRows> out{};
    std::copy(kept.begin(), kept.end(), out.begin());
    return out;
}

bool SaveDefaultReynolds(const std::array<int, kPolarRows>& values)
{
    CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return false;
    const std::array<int, kPolarRows> sorted = SortDistinctReynolds(values);
    CSettingsBatch batch(*s);
    bool ok = true;
    // Zeros are written too, so an emptied row reads back as 0 and not as its built-in default.
    // The Checked and Color keys are untouched and stay with the row number, even where sorting
    // moved another value into that row.
    for (int i = 0; i < kPolarRows; ++i) {
        ok &= s->WriteInt(CDialPolariTipo1::kSection, RowKey("Value", i), sorted[i]);
        ok &= s->WriteInt(CDialPolariTipo1::kSection, RowKey("ValueDefault", i), sorted[i]);
        ok &= s->WriteInt("PolariPre", RowKey("Value", i), sorted[i]);
    }
    ok &= batch.Commit();
    return ok;
}

}  // namespace velmora
