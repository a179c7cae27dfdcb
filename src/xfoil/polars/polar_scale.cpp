#include "xfoil/polars/polar_scale.h"

#include "shared/util/value_utils.h"
#include "xfoil/settings_store.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// 10 to the power of the integer part of log10(v) (plus `up`), 0 for a value that has no
// logarithm.
int Decade(int v, int up)
{
    if (v <= 0)
        return 0;
    int e = static_cast<int>(std::log10(static_cast<double>(v))) + up;
    return e >= 10 ? 1000000000 : static_cast<int>(std::lround(std::pow(10.0, e)));
}

}  // namespace

void CScalaGraficiPolari::SetDefaults()
{
    *this = CScalaGraficiPolari();
}

void CScalaGraficiPolari::Normalize()
{
    const CScalaGraficiPolari defaults;
    for (int p = 0; p < kPairs; ++p) {
        double& lo = Value(2 * p);
        double& hi = Value(2 * p + 1);
        // A limit that is no number (a broken settings file) would leave an axis no grid can
        // divide: it takes the default.
        if (!std::isfinite(lo))
            lo = defaults.Value(2 * p);
        if (!std::isfinite(hi))
            hi = defaults.Value(2 * p + 1);
        if (lo > hi)
            std::swap(lo, hi);
        lo = RoundToStep(lo, kSteps[p], false);
        hi = RoundToStep(hi, kSteps[p], true);
        if (hi - lo < 1e-8)
            hi = lo + kFallbacks[p];
    }
    if (ReMin > ReMax)
        std::swap(ReMin, ReMax);
    ReDecadeMin = Decade(ReMin, 0);
    ReDecadeMax = Decade(ReMax, 1);
    // The rounded multiple comes back as a real a hair off the whole number: taken to the
    // nearest integer, not truncated a whole unit below it.
    ReMin = static_cast<int>(std::lround(RoundToStep(ReMin, kReStep, false)));
    ReMax = static_cast<int>(std::lround(RoundToStep(ReMax, kReStep, true)));
    if (ReMax <= ReMin)
        ReMax = ReMin + kReStep;
}

CDialScalaGraficiPolari::CDialScalaGraficiPolari(CScalaGraficiPolari* scale, bool load) : m_scale(scale)
{
    if (load)
        LoadSettings();
}

void CDialScalaGraficiPolari::LoadSettings()
{
    const CScalaGraficiPolari defaults;
    const CSettingsStore* s = CurrentSettingsStore();
    if (!s) {
        Reset();
        return;
    }
    CSettingsBatch batch(*s);
    for (int i = 0; i < 12; ++i)
        m_scale->Value(i) = s->GetDouble(kSection, kKeys[static_cast<size_t>(i)], defaults.Value(i));
}

bool CDialScalaGraficiPolari::SaveSettings() const
{
    CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return false;
    CSettingsBatch batch(*s);
    bool ok = true;
    for (int i = 0; i < 12; ++i)
        ok = s->WriteDouble(kSection, kKeys[static_cast<size_t>(i)], m_scale->Value(i)) && ok;
    return batch.Commit() && ok;
}

void CDialScalaGraficiPolari::Reset()
{
    const CScalaGraficiPolari defaults;
    for (int i = 0; i < 12; ++i)
        m_scale->Value(i) = defaults.Value(i);
}

bool CDialScalaGraficiPolari::Confirm()
{
    m_scale->Normalize();
    return !m_setDefault || SaveSettings();
}

}  // namespace velmora
