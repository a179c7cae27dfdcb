/*
 * Moves the polar set-ups between the settings store and their holders, brings them within range
 * before a run, and fills the archive with missing default polars. Type 2 and type 4 holders load
 * themselves on construction, while a type 3 holder waits for an explicit LoadSettings.
 * ApplyGenerateRules changes the values in place and reports what blocks generation.
 * PolarRowEditsFrom and ApplyPolarRowEdits convert type 4 rows between stored fractions and editor
 * percentages. CPreelaboraPolari needs Count before its first Run, as Count supplies the Reynolds
 * list; Run checks a stop flag between its steps, which Suspend sets.
 */
#include "xfoil/polars/polar_setup_types.h"

#include "platform/process.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/database/database.h"
#include "shared/database/table_count.h"
#include "shared/database/table_polari_header.h"
#include "shared/database/table_velmora.h"
#include "shared/section/profilo.h"
#include "xfoil/polars/polar_rules.h"
#include "xfoil/polars/polar_runner.h"
#include "xfoil/settings_store.h"
#include "xfoil/xfoil_settings.h"

#include <algorithm>

namespace velmora {

namespace {

// Joins a key and a zero-based row: "Checked" and 3 give "Checked3". Loading and saving both build
// their keys here, so another format would leave the rows already stored unread.
std::string RowKey(const char* key, int row)
{
    return StrFormat("%s%i", key, row);
}

// Spreads the default colours evenly over the 24-bit range, starting at 0: of 5 rows, row 1 gets
// 16777216 / 5 = 3355443 and row 4 gets 13421772. A row below `rows` keeps the result under
// 16777216; `rows` must not be zero. The product is taken in long long so that it cannot overflow
// an int before the division.
int RowColor(int row, int rows)
{
    return static_cast<int>(static_cast<long long>(row) * 16777216 / rows);
}

// Answers by loading the section into a temporary object, so a call costs an archive read. A blank
// name or a database that is not open gives false.
bool SectionInArchive(const std::string& name)
{
    if (TrimBlanks(name).empty() || !g_pDatabase)
        return false;
    CProfilo section;
    return section.LoadByName(name, true, g_pDatabase);
}

// A value that is not a number ends at lo, because the comparison inside std::max fails and its
// first argument is returned.
double Clamp(double v, double lo, double hi)
{
    return std::min(hi, std::max(lo, v));
}

}  // namespace

void ApplyAngleRules(double& minimum, double& maximum, double& step)
{
    // Both bounds are worked out before either reference is written, since the two may have to
    // trade places. An input of 15, -10 and a step of 0.2 gives lo = -10 and hi = 15, which become
    // -8 and 13, with a step of 0.5.
    double lo = RoundHalf(std::min(minimum, maximum));
    double hi = RoundHalf(std::max(minimum, maximum));
    minimum = lo > -8.0 ? lo : -8.0;
    maximum = hi < 13.0 ? hi : 13.0;
    step = RoundHalf(step);
    // The negated comparison also catches a step that is not a number, which a plain `step <= 0.5`
    // would let through.
    if (!(step > 0.5))
        step = 0.5;
}

int ReynoldsFromText(const std::string& text)
{
    return RoundReToThousands(ParseLeadingInt(TrimBlanks(text)));
}

std::vector<std::string> PrecomputedReynoldsTexts()
{
    // Sized up front, so the caller gets kPolarRows texts, all of them empty, even when there is
    // no settings store.
    std::vector<std::string> texts(kPolarRows);
    if (const CSettingsStore* s = CurrentSettingsStore()) {
        CSettingsBatch batch(*s);
        for (int i = 0; i < kPolarRows; ++i)
            texts[i] = s->GetString("PolariPre", RowKey("Value", i), "");
    }
    return texts;
}

// ---- type 2

CDialPolariTipo2::CDialPolariTipo2()
{
    // The rows get their defaults before loading, because LoadSettings returns without touching
    // anything when there is no settings store.
    for (int i = 0; i < kRows; ++i) {
        Checked[i] = 1;
        Color[i] = RowColor(i, kRows);
    }
    LoadSettings();
}

// A missing key falls back to the same default that the constructor or the member initialiser
// gives. Loading into a holder already in use therefore resets the fields that have no stored
// value.
void CDialPolariTipo2::LoadSettings()
{
    const CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return;
    CSettingsBatch batch(*s);
    // Written as reals, read as reals: -7.5 stays -7.5.
    AngoloMinimo = s->GetDouble(kSection, "AngoloMinimo", -8.0);
    AngoloMassimo = s->GetDouble(kSection, "AngoloMassimo", 13.0);
    AngoloPasso = s->GetDouble(kSection, "AngoloPasso", 0.5);
    Re = s->GetInt(kSection, "Re", 100000);
    for (int i = 0; i < kRows; ++i) {
        Checked[i] = s->GetInt(kSection, RowKey("Checked", i), 1);
        NomeProfilo[i] = s->GetString(kSection, RowKey("NomeProfilo", i), "");
        Color[i] = s->GetInt(kSection, RowKey("Color", i), RowColor(i, kRows));
    }
    Clip = s->GetInt(kSection, "Clip", 0);
}

// Writes the keys that LoadSettings reads; the two must stay in step. `ok &=` still performs the
// remaining writes after one has failed, which `&&` would skip. The result is true when the writes
// and the commit all succeed. Forza is not stored.
bool CDialPolariTipo2::SaveSettings()
{
    CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return false;
    CSettingsBatch batch(*s);
    bool ok = true;
    ok &= s->WriteDouble(kSection, "AngoloMinimo", AngoloMinimo);
    ok &= s->WriteDouble(kSection, "AngoloMassimo", AngoloMassimo);
    ok &= s->WriteDouble(kSection, "AngoloPasso", AngoloPasso);
    ok &= s->WriteInt(kSection, "Re", Re);
    for (int i = 0; i < kRows; ++i) {
        ok &= s->WriteInt(kSection, RowKey("Checked", i), Checked[i]);
        ok &= s->WriteString(kSection, RowKey("NomeProfilo", i), NomeProfilo[i]);
        ok &= s->WriteInt(kSection, RowKey("Color", i), Color[i]);
    }
    ok &= s->WriteInt(kSection, "Clip", Clip);
    ok &= batch.Commit();
    return ok;
}

// Adjusts first and judges afterwards, so the holder is changed even when a problem is returned. A
// missing section is reported ahead of a Reynolds number that is too low.
CDialPolariTipo2::GenerateProblem CDialPolariTipo2::ApplyGenerateRules(const std::string& reynoldsText,
                                                                     const std::array<bool, kRows>& selected)
{
    ApplyAngleRules(AngoloMinimo, AngoloMassimo, AngoloPasso);
    Re = ReynoldsFromText(reynoldsText);
    bool any = false;
    for (int i = 0; i < kRows; ++i) {
        // The row's own check is not consulted for `any`: a selected row with a name counts even
        // when it is unchecked. A row that fails here loses its check but keeps its name.
        if (!selected[i] || TrimBlanks(NomeProfilo[i]).empty())
            Checked[i] = 0;
        else
            any = true;
    }
    if (!any)
        return GenerateProblem::NoSection;
    // Tests the rounded number, not the text: "abc" reads 0 and gives ReynoldsTooLow.
    return Re < kMinPolarReynolds ? GenerateProblem::ReynoldsTooLow : GenerateProblem::None;
}

// ---- type 3

CDialPolariTipo3::CDialPolariTipo3(std::string sectionName)
    : ProfiloSelezionato(std::move(sectionName)), m_preselected(!ProfiloSelezionato.empty())
{
    // m_preselected is initialised from the member, because the parameter's contents have been
    // moved away by then. This relies on ProfiloSelezionato being declared before m_preselected in
    // the class. Stored settings are not read here.
    for (int i = 0; i < kAlphaRows; ++i) {
        CheckedAlfa[i] = 1;
        // Whole degrees over the range that ApplyGenerateRules enforces: row 0 gives -8 and row 21
        // gives 13.
        ValueAlfa[i] = i - 8;
        ColorAlfa[i] = RowColor(i, kAlphaRows);
    }
    for (int i = 0; i < kPolarRows; ++i) {
        Checked[i] = 1;
        Value[i] = DefaultReynolds(i);
    }
}

void CDialPolariTipo3::LoadSettings()
{
    const CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return;
    CSettingsBatch batch(*s);
    for (int i = 0; i < kAlphaRows; ++i) {
        CheckedAlfa[i] = s->GetInt(kSection, RowKey("CheckedAlfa", i), 1);
        ValueAlfa[i] = s->GetDouble(kSection, RowKey("ValueAlfa", i), i - 8);
        ColorAlfa[i] = s->GetInt(kSection, RowKey("ColorAlfa", i), RowColor(i, kAlphaRows));
    }
    // A section handed to the constructor wins over the stored one, on repeated loads too.
    // SaveSettings later writes it as the stored choice.
    if (!m_preselected)
        ProfiloSelezionato = s->GetString(kSection, "ProfiloSelezionato", "");
    Clip = s->GetInt(kSection, "Clip", 0);
    Logaritmico = s->GetInt(kSection, "Logaritmico", 0);
    for (int i = 0; i < kPolarRows; ++i) {
        Checked[i] = s->GetInt(kSection, RowKey("Checked", i), 1);
        Value[i] = s->GetInt(kSection, RowKey("Value", i), DefaultReynolds(i));
    }
}

// Saves into [Polari], the section from which the type 4 holder takes its Clip as well, so a
// change of Clip here shows up there at its next load. Forza and m_preselected are not stored.
bool CDialPolariTipo3::SaveSettings()
{
    CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return false;
    CSettingsBatch batch(*s);
    bool ok = true;
    for (int i = 0; i < kAlphaRows; ++i) {
        ok &= s->WriteInt(kSection, RowKey("CheckedAlfa", i), CheckedAlfa[i]);
        ok &= s->WriteDouble(kSection, RowKey("ValueAlfa", i), ValueAlfa[i]);
        ok &= s->WriteInt(kSection, RowKey("ColorAlfa", i), ColorAlfa[i]);
    }
    ok &= s->WriteString(kSection, "ProfiloSelezionato", ProfiloSelezionato);
    ok &= s->WriteInt(kSection, "Clip", Clip);
    ok &= s->WriteInt(kSection, "Logaritmico", Logaritmico);
    for (int i = 0; i < kPolarRows; ++i) {
        ok &= s->WriteInt(kSection, RowKey("Checked", i), Checked[i]);
        ok &= s->WriteInt(kSection, RowKey("Value", i), Value[i]);
    }
    ok &= batch.Commit();
    return ok;
}

// Resets the angles and the Reynolds numbers; checks, colours and the chosen section stay as they
// are. The store is unchanged until SaveSettings.
void CDialPolariTipo3::ResetValues()
{
    for (int i = 0; i < kAlphaRows; ++i)
        ValueAlfa[i] = i - 8;
    Value = LoadDefaultReynolds();
}

// Rounds and limits all rows, checked or not, before looking for a problem, so the holder changes
// even if generation is refused. An angle of 20 becomes 13.
CDialPolariTipo3::GenerateProblem CDialPolariTipo3::ApplyGenerateRules()
{
    for (double& a : ValueAlfa)
        a = std::max(-8.0, std::min(13.0, RoundHalf(a)));
    for (int& v : Value)
        v = RoundReToThousands(v);
    // Counts checks alone, without looking at the Reynolds numbers beside them. Too few rows are
    // reported ahead of a missing section.
    if (std::count_if(Checked.begin(), Checked.end(), [](int c) { return c != 0; }) < 2)
        return GenerateProblem::TooFewReynolds;
    if (TrimBlanks(ProfiloSelezionato).empty())
        return GenerateProblem::NoSection;
    return GenerateProblem::None;
}

// ---- type 4

CDialPolariTipo4::CDialPolariTipo4()
{
    // Read before the rows are filled: the Mach and NCrit placed in Conditions here serve as the
    // fallback values of the LoadSettings call below.
    CDialImpostazioniXFoil xfoil;
    xfoil.LoadSettings();
    for (int i = 0; i < kRows; ++i) {
        Checked[i] = 1;
        Color[i] = RowColor(i, kRows);
        ValueRe[i] = 100000;
        Conditions[i] = CPolarConditions(xfoil.Mach, xfoil.NCrit);
    }
    LoadSettings();
}

// For Mach and NCrit the fallback is what the row holds at the moment; the other keys have fixed
// ones. On a repeated load, a row without a stored Mach thus keeps its present value.
void CDialPolariTipo4::LoadSettings()
{
    const CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return;
    CSettingsBatch batch(*s);
    const char* k = kSection;
    // Written as reals, read as reals: -7.5 stays -7.5.
    AngoloMinimo = s->GetDouble(k, "AngoloMinimo", -8.0);
    AngoloMassimo = s->GetDouble(k, "AngoloMassimo", 13.0);
    AngoloPasso = s->GetDouble(k, "AngoloPasso", 0.5);
    // Clip is read from [Polari], not from [Polari4], and is thereby shared with the type 3
    // holder.
    Clip = s->GetInt("Polari", "Clip", 0);
    for (int i = 0; i < kRows; ++i) {
        CPolarConditions& c = Conditions[i];
        Checked[i] = s->GetInt(k, RowKey("Checked", i), 1);
        Profilo[i] = s->GetString(k, RowKey("Profilo", i), "");
        ValueRe[i] = s->GetInt(k, RowKey("ValueRe", i), 100000);
        Color[i] = s->GetInt(k, RowKey("Color", i), RowColor(i, kRows));
        c.m_mach = s->GetDouble(k, RowKey("Mach", i), c.m_mach);
        c.m_nCrit = s->GetDouble(k, RowKey("NCrit", i), c.m_nCrit);
        c.m_topTransitionFlag = s->GetInt(k, RowKey("XTRSupOK", i), 0);
        c.m_topTransition = s->GetDouble(k, RowKey("XTRSup", i), 0.2);
        c.m_bottomTransitionFlag = s->GetInt(k, RowKey("XTRInfOK", i), 0);
        // The key of the bottom transition is spelt XTRIng, while its flag is under XTRInfOK.
        // SaveSettings uses the same spelling; changing one side alone would make the load fall
        // back to 0.2.
        c.m_bottomTransition = s->GetDouble(k, RowKey("XTRIng", i), 0.2);
        c.m_flapFlag = s->GetInt(k, RowKey("FlapOK", i), 0);
        c.m_flapAngle = s->GetDouble(k, RowKey("FlapAngle", i), 0.0);
        // Despite its ending, XTRIngOK holds a real number, the flap hinge as a fraction of chord,
        // and not a flag.
        c.m_flapHinge = s->GetDouble(k, RowKey("XTRIngOK", i), 0.8);
        c.m_noseFlag = s->GetInt(k, RowKey("NoseOK", i), 0);
        c.m_noseRadiusRatio = s->GetDouble(k, RowKey("NoseRadiusR", i), 1.0);
        c.m_noseBlending = s->GetDouble(k, RowKey("NoseBlending", i), 0.1);
        c.m_teFlag = s->GetInt(k, RowKey("TEOK", i), 0);
        c.m_teGap = s->GetDouble(k, RowKey("TESpess", i), 0.0);
        c.m_teBlending = s->GetDouble(k, RowKey("TEBlending", i), 0.6);
        c.m_thicknessFlag = s->GetInt(k, RowKey("SpessMaxOK", i), 0);
        c.m_maxThickness = s->GetDouble(k, RowKey("SpessMax", i), 0.1);
        c.m_thicknessPosFlag = s->GetInt(k, RowKey("SpessMaxPOK", i), 0);
        c.m_thicknessPos = s->GetDouble(k, RowKey("SpessMaxP", i), 0.3);
        c.m_camberFlag = s->GetInt(k, RowKey("CurvMaxOK", i), 0);
        c.m_maxCamber = s->GetDouble(k, RowKey("CurvMax", i), 0.02);
        c.m_camberPosFlag = s->GetInt(k, RowKey("CurvMaxPOK", i), 0);
        c.m_camberPos = s->GetDouble(k, RowKey("CurvMaxP", i), 0.3);
        // The archive may have changed since the row was saved. The row's Reynolds number, colour
        // and conditions survive; its name and check do not. With no database open, all named rows
        // are cleared this way.
        if (!Profilo[i].empty() && !SectionInArchive(Profilo[i])) {
            Checked[i] = 0;
            Profilo[i].clear();
        }
    }
}

// The keys and their types must match LoadSettings one for one, including the odd pair XTRIng and
// XTRIngOK and the Clip in [Polari]. As with the other holders, a failed write does not keep the
// later ones from being tried.
bool CDialPolariTipo4::SaveSettings()
{
    CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return false;
    CSettingsBatch batch(*s);
    const char* k = kSection;
    bool ok = true;
    ok &= s->WriteDouble(k, "AngoloMinimo", AngoloMinimo);
    ok &= s->WriteDouble(k, "AngoloMassimo", AngoloMassimo);
    ok &= s->WriteDouble(k, "AngoloPasso", AngoloPasso);
    ok &= s->WriteInt("Polari", "Clip", Clip);
    for (int i = 0; i < kRows; ++i) {
        const CPolarConditions& c = Conditions[i];
        ok &= s->WriteInt(k, RowKey("Checked", i), Checked[i]);
        ok &= s->WriteString(k, RowKey("Profilo", i), Profilo[i]);
        ok &= s->WriteInt(k, RowKey("ValueRe", i), ValueRe[i]);
        ok &= s->WriteInt(k, RowKey("Color", i), Color[i]);
        ok &= s->WriteDouble(k, RowKey("Mach", i), c.m_mach);
        ok &= s->WriteDouble(k, RowKey("NCrit", i), c.m_nCrit);
        ok &= s->WriteInt(k, RowKey("XTRSupOK", i), c.m_topTransitionFlag);
        ok &= s->WriteDouble(k, RowKey("XTRSup", i), c.m_topTransition);
        ok &= s->WriteInt(k, RowKey("XTRInfOK", i), c.m_bottomTransitionFlag);
        ok &= s->WriteDouble(k, RowKey("XTRIng", i), c.m_bottomTransition);
        ok &= s->WriteInt(k, RowKey("FlapOK", i), c.m_flapFlag);
        ok &= s->WriteDouble(k, RowKey("FlapAngle", i), c.m_flapAngle);
        ok &= s->WriteDouble(k, RowKey("XTRIngOK", i), c.m_flapHinge);
        ok &= s->WriteInt(k, RowKey("NoseOK", i), c.m_noseFlag);
        ok &= s->WriteDouble(k, RowKey("NoseRadiusR", i), c.m_noseRadiusRatio);
        ok &= s->WriteDouble(k, RowKey("NoseBlending", i), c.m_noseBlending);
        ok &= s->WriteInt(k, RowKey("TEOK", i), c.m_teFlag);
        ok &= s->WriteDouble(k, RowKey("TESpess", i), c.m_teGap);
        ok &= s->WriteDouble(k, RowKey("TEBlending", i), c.m_teBlending);
        ok &= s->WriteInt(k, RowKey("SpessMaxOK", i), c.m_thicknessFlag);
        ok &= s->WriteDouble(k, RowKey("SpessMax", i), c.m_maxThickness);
        ok &= s->WriteInt(k, RowKey("SpessMaxPOK", i), c.m_thicknessPosFlag);
        ok &= s->WriteDouble(k, RowKey("SpessMaxP", i), c.m_thicknessPos);
        ok &= s->WriteInt(k, RowKey("CurvMaxOK", i), c.m_camberFlag);
        ok &= s->WriteDouble(k, RowKey("CurvMax", i), c.m_maxCamber);
        ok &= s->WriteInt(k, RowKey("CurvMaxPOK", i), c.m_camberPosFlag);
        ok &= s->WriteDouble(k, RowKey("CurvMaxP", i), c.m_camberPos);
    }
    ok &= batch.Commit();
    return ok;
}

std::string CDialPolariTipo4::FormatRowText(int row) const
{
    // The range is tested before the row indexes the array, so a row number out of range gets the
    // same text as an empty row.
    if (row < 0 || row >= kRows || Profilo[row].empty())
        return LoadString(kMsgRowWithoutSection);
    return FormatString(kMsgRowCaption, Profilo[row].c_str(), ValueRe[row]) + Conditions[row].Describe();
}

// Row 0 is the source of the copy commands and rows 1 to 7 receive them; the check and clear
// commands act on row 0 too. The changes stay in the holder until SaveSettings.
bool CDialPolariTipo4::ApplyMenuCommand(int id)
{
    // One change: its flag with its values.
    using Change = void (*)(CPolarConditions& to, const CPolarConditions& from);
    // An entry's position is the command's offset from 32948, so the order must follow the menu
    // ids: 32950 gives index 2, the flap. The lambdas capture nothing, which lets them convert to
    // plain function pointers.
    static const Change kChanges[9] = {
        [](CPolarConditions& t, const CPolarConditions& f) {
            t.m_topTransitionFlag = f.m_topTransitionFlag;
            t.m_topTransition = f.m_topTransition;
        },
        [](CPolarConditions& t, const CPolarConditions& f) {
            t.m_bottomTransitionFlag = f.m_bottomTransitionFlag;
            t.m_bottomTransition = f.m_bottomTransition;
        },
        [](CPolarConditions& t, const CPolarConditions& f) {
            t.m_flapFlag = f.m_flapFlag;
            t.m_flapAngle = f.m_flapAngle;
            t.m_flapHinge = f.m_flapHinge;
        },
        [](CPolarConditions& t, const CPolarConditions& f) {
            t.m_noseFlag = f.m_noseFlag;
            t.m_noseRadiusRatio = f.m_noseRadiusRatio;
            t.m_noseBlending = f.m_noseBlending;
        },
        [](CPolarConditions& t, const CPolarConditions& f) {
            t.m_teFlag = f.m_teFlag;
            t.m_teGap = f.m_teGap;
            t.m_teBlending = f.m_teBlending;
        },
        [](CPolarConditions& t, const CPolarConditions& f) {
            t.m_thicknessFlag = f.m_thicknessFlag;
            t.m_maxThickness = f.m_maxThickness;
        },
        [](CPolarConditions& t, const CPolarConditions& f) {
            t.m_thicknessPosFlag = f.m_thicknessPosFlag;
            t.m_thicknessPos = f.m_thicknessPos;
        },
        [](CPolarConditions& t, const CPolarConditions& f) {
            t.m_camberFlag = f.m_camberFlag;
            t.m_maxCamber = f.m_maxCamber;
        },
        [](CPolarConditions& t, const CPolarConditions& f) {
            t.m_camberPosFlag = f.m_camberPosFlag;
            t.m_camberPos = f.m_camberPos;
        },
    };
    // Lists the flags in the same order as kChanges, so that one index means the same change for
    // copying and clearing. Returns a reference for the caller to write through; the index must
    // lie in 0 .. 8.
    auto flagOf = [](CPolarConditions& c, int change) -> int& {
        int* flags[9] = {&c.m_topTransitionFlag, &c.m_bottomTransitionFlag, &c.m_flapFlag,
                         &c.m_noseFlag,          &c.m_teFlag,               &c.m_thicknessFlag,
                         &c.m_thicknessPosFlag,  &c.m_camberFlag,           &c.m_camberPosFlag};
        return *flags[change];
    };
    const CPolarConditions first = Conditions[0];
    // Starts at row 1, so that Profilo[0] and ValueRe[0] are not assigned to while they are being
    // copied from.
    auto copy = [&](const std::function<void(int row)>& one) {
        for (int r = 1; r < kRows; ++r)
            one(r);
    };
    if (id == 32932 || id == 32933) {
        Checked.fill(id == 32932 ? 1 : 0);
    } else if (id == 32934) {
        // Takes the whole conditions, Mach and NCrit included, which the single-change commands
        // below leave alone.
        copy([&](int r) {
            Profilo[r] = Profilo[0];
            ValueRe[r] = ValueRe[0];
            Conditions[r] = first;
        });
    } else if (id == 32946) {
        copy([&](int r) { Profilo[r] = Profilo[0]; });
    } else if (id == 32947) {
        copy([&](int r) { ValueRe[r] = ValueRe[0]; });
    } else if (id == 33049) {
        copy([&](int r) { Conditions[r].m_nCrit = first.m_nCrit; });
    } else if (id == 33050) {
        copy([&](int r) { Conditions[r].m_mach = first.m_mach; });
    } else if (id >= 32948 && id <= 32956) {
        // The range test keeps the index valid: the last id gives 32956 - 32948 = 8.
        copy([&](int r) { kChanges[id - 32948](Conditions[r], first); });
    } else if (id == 32957) {
        // Clearing drops the flags and leaves the values, so a change switched on again still has
        // its former numbers.
        for (CPolarConditions& c : Conditions)
            for (int change = 0; change < 9; ++change)
                flagOf(c, change) = 0;
    } else if (id >= 32958 && id <= 32966) {
        // The same offsets as for copying, from another base: 32960 - 32958 = 2 clears the flap
        // flag in all rows.
        for (CPolarConditions& c : Conditions)
            flagOf(c, id - 32958) = 0;
    } else {
        return false;
    }
    return true;
}

bool CDialPolariTipo4::ApplyGenerateRules(const std::function<void(int, int, const std::string&)>& tell)
{
    ApplyAngleRules(AngoloMinimo, AngoloMassimo, AngoloPasso);
    bool any = false;
    for (int i = 0; i < kRows; ++i) {
        // An empty row is unchecked without a message, whether or not it was checked before.
        if (TrimBlanks(Profilo[i]).empty()) {
            Checked[i] = 0;
            continue;
        }
        // A row that is already off is not tested, so a missing section in it raises no message.
        if (!Checked[i])
            continue;
        int problem = 0;
        // One problem is told per row. The archive is asked first, so a row that fails both tests
        // is reported for its section.
        if (!SectionInArchive(Profilo[i]))
            problem = kMsgRowSectionMissing;
        else if (ValueRe[i] < kMinPolarReynolds)
            problem = kMsgRowReynoldsTooLow;
        if (problem) {
            Checked[i] = 0;
            // The callback may be empty; the rows are unchecked all the same. Its row number
            // counts from 1, unlike the index here.
            if (tell)
                tell(problem, i + 1, Profilo[i]);
            continue;
        }
        any = true;
    }
    return any;
}

// ---- row editor

PolarRowEdits PolarRowEditsFrom(const std::string& name, int re, const CPolarConditions& c)
{
    // Fractions become percentages, while Mach and the flap angle pass unchanged.
    // ApplyPolarRowEdits is the inverse, and a field added to one needs its counterpart in the
    // other.
    PolarRowEdits e;
    e.name = name;
    e.reynoldsText = StrFormat("%i", re);
    e.mach = c.m_mach;
    // Two decimals are all that the editor carries: an NCrit of 9.125 does not survive the way
    // through the text and back.
    e.nCritText = StrFormat("%.2f", c.m_nCrit);
    e.topFlag = c.m_topTransitionFlag;
    e.bottomFlag = c.m_bottomTransitionFlag;
    e.flapFlag = c.m_flapFlag;
    e.noseFlag = c.m_noseFlag;
    e.teFlag = c.m_teFlag;
    e.thicknessFlag = c.m_thicknessFlag;
    e.thicknessPosFlag = c.m_thicknessPosFlag;
    e.camberFlag = c.m_camberFlag;
    e.camberPosFlag = c.m_camberPosFlag;
    e.top = c.m_topTransition * 100.0;
    e.bottom = c.m_bottomTransition * 100.0;
    e.flapAngle = c.m_flapAngle;
    // Measured from the trailing edge: a stored hinge at 0.8 shows as 100 - 80 = 20. The
    // trailing-edge blending below is turned round likewise, 0.6 showing as 40.
    e.flapHinge = 100.0 - c.m_flapHinge * 100.0;
    e.noseRadius = c.m_noseRadiusRatio * 100.0;
    e.noseBlending = c.m_noseBlending * 100.0;
    e.teGap = c.m_teGap * 100.0;
    e.teBlending = 100.0 - c.m_teBlending * 100.0;
    e.thickness = c.m_maxThickness * 100.0;
    e.thicknessPos = c.m_thicknessPos * 100.0;
    e.camber = c.m_maxCamber * 100.0;
    e.camberPos = c.m_camberPos * 100.0;
    return e;
}

void ApplyPolarRowEdits(const PolarRowEdits& e, std::string& name, int& re, CPolarConditions& c)
{
    name = e.name;
    // Rounded but not limited from below; a number too low, like an unknown section name, is
    // caught later by ApplyGenerateRules.
    re = ReynoldsFromText(e.reynoldsText);
    c.m_mach = Clamp(e.mach, 0.0, 2.0);
    c.m_nCrit = Clamp(ParseLeadingDouble(TrimBlanks(e.nCritText)), 0.01, 30.0);
    c.m_topTransitionFlag = e.topFlag;
    c.m_bottomTransitionFlag = e.bottomFlag;
    c.m_flapFlag = e.flapFlag;
    c.m_noseFlag = e.noseFlag;
    c.m_teFlag = e.teFlag;
    c.m_thicknessFlag = e.thicknessFlag;
    c.m_thicknessPosFlag = e.thicknessPosFlag;
    c.m_camberFlag = e.camberFlag;
    c.m_camberPosFlag = e.camberPosFlag;
    c.m_topTransition = Clamp(e.top / 100.0, 0.0, 1.0);
    c.m_bottomTransition = Clamp(e.bottom / 100.0, 0.0, 1.0);
    c.m_flapAngle = Clamp(e.flapAngle, -10.0, 10.0);
    // Turned back to a distance from the leading edge before the limits apply: 20 gives 0.8, while
    // 70 gives 0.3 and is raised to 0.4. The limits 0.4 and 0.99 thus stand for edits of 60 and 1.
    c.m_flapHinge = Clamp(1.0 - e.flapHinge / 100.0, 0.4, 0.99);
    c.m_noseRadiusRatio = Clamp(e.noseRadius / 100.0, 0.1, 10.0);
    c.m_noseBlending = Clamp(e.noseBlending / 100.0, 0.001, 0.6);
    c.m_teGap = Clamp(e.teGap / 100.0, 0.0, 0.05);
    c.m_teBlending = Clamp(1.0 - e.teBlending / 100.0, 0.4, 0.99);
    c.m_maxThickness = Clamp(e.thickness / 100.0, 0.005, 0.25);
    c.m_thicknessPos = Clamp(e.thicknessPos / 100.0, 0.1, 0.99);
    c.m_maxCamber = Clamp(e.camber / 100.0, 0.005, 0.25);
    c.m_camberPos = Clamp(e.camberPos / 100.0, 0.1, 0.99);
}

// Loads the section afresh at each call and gives an empty text when that fails, so the caller
// needs no error path.
std::string PolarRowSectionInfo(const std::string& name)
{
    if (name.empty() || !g_pDatabase)
        return {};
    CProfilo section;
    if (!section.LoadByName(name, true, g_pDatabase))
        return {};
    std::string text = FormatString(62550, section.m_maxThickness, section.m_maxThicknessPosition,
                                    section.m_maxCamber, section.m_maxCamberPosition);
    std::string out;
    // The message text may have several lines; they are joined with " - " to fit on one.
    for (char ch : text) {
        if (ch == '\n')
            out += " - ";
        else
            out += ch;
    }
    return out;
}

// ---- pre-processing

CPreelaboraPolari::CPreelaboraPolari() = default;
// Defined here and not in the header, where CGenerazionePolari is only declared: destroying the
// unique_ptr needs the complete type.
CPreelaboraPolari::~CPreelaboraPolari() = default;

// Sets the resume id back to 1, so a Run after it starts from the first section again. Without a
// database the list of Reynolds numbers is still filled and the three counts stay 0.
void CPreelaboraPolari::Count()
{
    // The one default set of the program; places without a Reynolds number are no polar.
    m_reynolds.clear();
    for (int re : LoadDefaultReynolds())
        if (re >= kMinPolarReynolds && std::find(m_reynolds.begin(), m_reynolds.end(), re) == m_reynolds.end())
            m_reynolds.push_back(re);
    m_stored = m_missing = m_sections = 0;
    m_resumeId = 1;
    if (!g_pDatabase)
        return;
    std::string filter;
    std::vector<CSqlValue> params;
    for (int re : m_reynolds) {
        filter += filter.empty() ? "[Re] = ?" : " OR [Re] = ?";
        // The table holds Reynolds numbers in thousands: 100000 is looked up as 100.
        params.emplace_back(re / 1000);
    }
    int atDefault = 0;
    // With no Reynolds number the filter would be an empty pair of brackets, which is not valid
    // SQL.
    if (!m_reynolds.empty()) {
        params.emplace_back(1);
        // The brackets are needed because AND binds tighter than OR; without them [NoMod] would
        // restrict the last Reynolds number alone. The parameters follow the order of the question
        // marks, so the 1 comes last.
        atDefault = CTableCount(g_pDatabase).Count("PolariHeader", "(" + filter + ") AND [NoMod] = ?", params);
    }
    // Counts plain polars at any Reynolds number, so it can exceed those at the default ones that
    // m_missing is based on.
    m_stored = CTableCount(g_pDatabase).Count("PolariHeader", "[NoMod] = ?", {1});
    m_sections = CTableCount(g_pDatabase).Count("Velmora", "");
    // Wanted minus present: 3 Reynolds numbers and 200 sections make 600, and with 450 found 150
    // are missing.
    m_missing = static_cast<int>(m_reynolds.size()) * m_sections - atDefault;
}

// A live m_runner marks a run under way. The test on it turns away a second call made from within
// `pump`, where window messages are handled.
void CPreelaboraPolari::Run(const std::function<void()>& pump, const std::function<void()>& progress)
{
    if (!g_pDatabase || m_runner)
        return;
    // Drops the request of an earlier Suspend, which would otherwise end the resumed run at its
    // first section.
    m_stop = 0;
    m_runner = std::make_unique<CGenerazionePolari>();
    std::string filter;
    std::vector<CSqlValue> params;
    for (int re : m_reynolds) {
        filter += filter.empty() ? "[Re] = ?" : " OR [Re] = ?";
        params.emplace_back(re / 1000);
    }
    const int n = static_cast<int>(m_reynolds.size());
    {
        // Ids and names first: the scan keeps no recordset open while the solver runs and the
        // archive takes its polars.
        std::vector<std::pair<long, std::string>> sections;
        CTableVelmora table(g_pDatabase);
        // The comparison includes the resume id itself, because the section at which a run was
        // suspended may still lack some of its polars. Sorting by id makes the resume point
        // meaningful.
        table.m_strFilter = "[Id] >= ?";
        table.m_filterParams = {m_resumeId};
        table.m_strSort = "[Id]";
        // If the table cannot be opened, the list stays empty and the run ends without computing
        // anything.
        if (table.SafeOpen(CMioRecordset::snapshot))
            for (; !table.IsEOF(); table.MoveNext())
                sections.emplace_back(table.m_Id, table.m_Nome);
        table.Close();
        for (const auto& [id, name] : sections) {
            if (m_stop)
                break;
            ++m_scanned;
            // Noted before the work on the section begins, so that a suspension in the middle
            // comes back to it.
            m_resumeId = id;
            CTablePolariHeader header(g_pDatabase);
            // A single count settles a complete section; the Reynolds numbers are looked up one by
            // one when it differs from n.
            if (n > 0 && header.CountPolars(id, filter, 1, params) != n) {
                for (int re : m_reynolds) {
                    if (m_stop)
                        break;
                    // Takes the plain Reynolds number, not the thousands used in the filter.
                    if (!header.PolarExists(id, re, 1, nullptr)) {
                        m_runner->RunSingle(name, re);
                        // The counts move by what the runner reports, not by one per call, so a
                        // run that made nothing leaves them unchanged.
                        const int made = m_runner->m_computed;
                        m_missing -= made;
                        m_stored += made;
                        m_computed += made;
                        if (progress)
                            progress();
                    }
                    if (pump)
                        pump();
                }
            }
            if (progress)
                progress();
            if (pump)
                pump();
        }
    }
    // A suspended run can leave the solver process behind; a positive id means that there is one
    // to close.
    if (m_stop && XFoilBatchProcessId > 0)
        CloseProcess(XFoilBatchProcessId, 1000);
    // Makes Running() false and lets the next Run through.
    m_runner.reset();
}

// Only sets flags: m_stop ends the loops of Run, and the runner's own flag reaches the polar being
// computed. Run itself closes the solver process and releases the runner. Harmless when nothing is
// running, since Run clears m_stop at its start.
void CPreelaboraPolari::Suspend()
{
    m_stop = 1;
    if (m_runner)
        m_runner->m_stop = 1;
}

}  // namespace velmora
