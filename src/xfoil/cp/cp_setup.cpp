/*
 * Moves the set-up between memory and the settings store and brings raw input into the form a run
 * expects. Loading and saving walk the same two tables, so their keys and members cannot drift
 * apart. Mach and NCrit are taken from the XFoil settings at construction and are neither read nor
 * written with this section. ApplyGenerateRules changes the members in place, so a save after it
 * stores the adjusted values.
 */
#include "xfoil/cp/cp_setup.h"

#include "platform/text_format.h"
#include "xfoil/polars/polar_rules.h"
#include "xfoil/settings_store.h"
#include "xfoil/xfoil_settings.h"

#include <algorithm>

namespace velmora {

namespace {

// Indexed by CpDump, so the order must follow that enum. The texts are the stored keys: a renamed
// one no longer finds the value saved before.
constexpr const char* kDumpKeys[kCpDumpCount] = {"Cd", "Cf", "Ct", "H", "N", "Rt", "Ue", "Dstar", "Theta"};

// A flag and its values, in the order of the settings keys.
struct ModificationKeys {
    const char* flagKey;
    // Pointers to members let one loop reach a different field of Conditions for each row.
    int CPolarConditions::*flag;
    const char* key1;
    double CPolarConditions::*value1;
    double default1;
    // Null when the modification has a single value; value2 is then null too and must not be
    // applied.
    const char* key2;
    double CPolarConditions::*value2;
    double default2;
};
const ModificationKeys kModifications[] = {
    {"XTRSupOK", &CPolarConditions::m_topTransitionFlag, "XTRSup", &CPolarConditions::m_topTransition, 0.2, nullptr, nullptr, 0.0},
    {"XTRInfOK", &CPolarConditions::m_bottomTransitionFlag, "XTRInf", &CPolarConditions::m_bottomTransition, 0.2, nullptr, nullptr, 0.0},
    {"FlapOK", &CPolarConditions::m_flapFlag, "FlapAngle", &CPolarConditions::m_flapAngle, 0.0, "FlapHinge",
     &CPolarConditions::m_flapHinge, 0.8},
    {"NoseOK", &CPolarConditions::m_noseFlag, "NoseRadiusR", &CPolarConditions::m_noseRadiusRatio, 1.0,
     "NoseBlending", &CPolarConditions::m_noseBlending, 0.1},
    {"TEOK", &CPolarConditions::m_teFlag, "TESpess", &CPolarConditions::m_teGap, 0.0, "TEBlending",
     &CPolarConditions::m_teBlending, 0.5},
    {"SpessMaxOK", &CPolarConditions::m_thicknessFlag, "SpessMax", &CPolarConditions::m_maxThickness, 0.1, nullptr, nullptr, 0.0},
    {"SpessMaxPOK", &CPolarConditions::m_thicknessPosFlag, "SpessMaxP", &CPolarConditions::m_thicknessPos, 0.3, nullptr, nullptr, 0.0},
    {"CurvMaxOK", &CPolarConditions::m_camberFlag, "CurvMax", &CPolarConditions::m_maxCamber, 0.0, nullptr, nullptr, 0.0},
    {"CurvMaxPOK", &CPolarConditions::m_camberPosFlag, "CurvMaxP", &CPolarConditions::m_camberPos, 0.3, nullptr, nullptr, 0.0},
};

}  // namespace

// The flag is worked out from the member because the parameter has been moved from by then; this
// relies on ProfiloSelezionato being declared before m_preselected.
CDialDistribuzioneCp::CDialDistribuzioneCp(std::string sectionName)
    : ProfiloSelezionato(std::move(sectionName)), m_preselected(!ProfiloSelezionato.empty())
{
    CDialImpostazioniXFoil xfoil;
    xfoil.LoadSettings();
    Conditions.LoadDefaults(xfoil.Mach, xfoil.NCrit);
}

void CDialDistribuzioneCp::LoadSettings()
{
    const CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return;
    CSettingsBatch batch(*s);
    Avanzate = s->GetInt(kSection, "AVANZATE", 0);
    // Written as reals, read as reals: -7.5 stays -7.5.
    AngoloMinimo = s->GetDouble(kSection, "AngoloMinimo", -8.0);
    AngoloMassimo = s->GetDouble(kSection, "AngoloMassimo", 13.0);
    AngoloPasso = s->GetDouble(kSection, "AngoloPasso", 0.5);
    if (!m_preselected)
        ProfiloSelezionato = s->GetString(kSection, "ProfiloSelezionato", "");
    Re = s->GetInt(kSection, "Re", 100000);
    for (const ModificationKeys& m : kModifications) {
        Conditions.*m.flag = s->GetInt(kSection, m.flagKey, 0);
        Conditions.*m.value1 = s->GetDouble(kSection, m.key1, m.default1);
        if (m.key2)
            Conditions.*m.value2 = s->GetDouble(kSection, m.key2, m.default2);
    }
    for (int i = 0; i < kCpDumpCount; ++i)
        Dump[i] = s->GetInt(kSection, kDumpKeys[i], 0);
}

bool CDialDistribuzioneCp::SaveSettings()
{
    CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return false;
    CSettingsBatch batch(*s);
    bool ok = true;
    // The &= does not short-circuit, so later writes are still tried after one has failed.
    ok &= s->WriteInt(kSection, "AVANZATE", Avanzate);
    ok &= s->WriteDouble(kSection, "AngoloMinimo", AngoloMinimo);
    ok &= s->WriteDouble(kSection, "AngoloMassimo", AngoloMassimo);
    ok &= s->WriteDouble(kSection, "AngoloPasso", AngoloPasso);
    ok &= s->WriteString(kSection, "ProfiloSelezionato", ProfiloSelezionato);
    ok &= s->WriteInt(kSection, "Re", Re);
    for (const ModificationKeys& m : kModifications) {
        ok &= s->WriteInt(kSection, m.flagKey, Conditions.*m.flag);
        ok &= s->WriteDouble(kSection, m.key1, Conditions.*m.value1);
        if (m.key2)
            ok &= s->WriteDouble(kSection, m.key2, Conditions.*m.value2);
    }
    for (int i = 0; i < kCpDumpCount; ++i)
        ok &= s->WriteInt(kSection, kDumpKeys[i], Dump[i]);
    ok &= batch.Commit();  // a batch not committed writes nothing
    return ok;
}

bool CDialDistribuzioneCp::ApplyGenerateRules()
{
    // Ends given the wrong way round are put in order first: 6 and -3 become -3 and 6.
    double lo = RoundHalf(std::min(AngoloMinimo, AngoloMassimo));
    double hi = RoundHalf(std::max(AngoloMinimo, AngoloMassimo));
    AngoloMinimo = lo > -8.0 ? lo : -8.0;
    AngoloMassimo = hi < 13.0 ? hi : 13.0;
    AngoloPasso = RoundHalf(AngoloPasso);
    // Also catches zero and negative steps, for which both sweeps would be empty. On half-degree
    // steps the one decimal of the angle texts is exact.
    if (!(AngoloPasso > 0.5))
        AngoloPasso = 0.5;
    Re = RoundReToThousands(Re);
    // Blanks alone count as no name; the other members have been adjusted even when this is false.
    return !TrimBlanks(ProfiloSelezionato).empty();
}

void CDialDistribuzioneCp::ClearModifications()
{
    // LoadDefaults takes Mach and NCrit, so the present ones are handed back to it; Dump is left
    // as it is.
    Conditions.LoadDefaults(Conditions.m_mach, Conditions.m_nCrit);
}

}  // namespace velmora
