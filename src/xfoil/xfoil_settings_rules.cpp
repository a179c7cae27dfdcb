#include "xfoil/xfoil_settings_rules.h"

#include "platform/reporter.h"
#include "platform/text_format.h"
#include "shared/settings/ini_file.h"
#include "xfoil/session/xfoil_files.h"
#include "xfoil/xfoil_settings.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The settings were typed as text and read the way the C library's atof reads: "nan" is no
// number to it, so it must not reach the limits (which a NaN passes) or the solver's script.
void NanToZero(double& v)
{
    if (std::isnan(v))
        v = 0.0;
}

}  // namespace

int TimeoutFromText(std::string_view text)
{
    const int seconds = ParseLeadingInt(text);
    return seconds < 5 ? 60 : seconds;
}

double NCritFromText(std::string_view text)
{
    double n = ParseLeadingDouble(text);
    NanToZero(n);
    return std::clamp(n, 0.01, 30.0);
}

XFoilTimeoutControls TimeoutControlsFor(int tipoTimeout)
{
    const bool fixed = tipoTimeout == 0;
    return {fixed, !fixed};
}

void ResetXFoilSettings(CDialImpostazioniXFoil& s)
{
    s.Type = 1;
    s.m_typeIndex = 0;
    s.Hide1 = 1;
    s.Hide2 = 0;
    s.TipoTimeout = 1;
    s.Timeout = 60;
    s.m_timeoutText = "60";
    s.Rielabora = 0;
    s.ChiediConfermaPerKill = 1;
    s.Iterazioni = 10;
    s.PassoAlfa = 0.1;
    s.RangeAlfa = 36.0;
    s.Filt = 1;
    s.FiltValue = 1.0;
    s.NCrit = 9.0;
    s.m_ncritText = "9.00";
    s.Mach = 0.0;
    s.VAcc = 0.01;
    s.PPARN = 1;
    s.PPARNValue = 80;
    s.MaxTimeCoord = 5;
    s.Startup = 6;
}

bool ConfirmXFoilSettings(CDialImpostazioniXFoil& s)
{
    s.Timeout = TimeoutFromText(s.m_timeoutText);
    s.NCrit = NCritFromText(s.m_ncritText);
    if (s.Rielabora && !AskYesNo(kMsgConfirmRielabora))
        s.Rielabora = 0;
    for (double* v : {&s.PassoAlfa, &s.RangeAlfa, &s.FiltValue, &s.Mach, &s.VAcc})
        NanToZero(*v);
    s.Eseguibile = TrimBlanks(s.Eseguibile);
    if (s.Eseguibile.empty())
        s.Eseguibile = CDialImpostazioniXFoil::kDefaultProgram;
    if (s.SaveSettings())
        return true;
    ReportFileException(CIniFile::DefaultFileName().string(), kFileGeneric);
    return false;
}

}  // namespace velmora
