/*
 * Reads and writes the assistant's switches as integers through a CIniFile made in each method, so
 * no state is kept between calls.
 */
#include "shared/settings/assistente_tips.h"

#include "platform/text_format.h"
#include "shared/settings/ini_file.h"

namespace velmora {

namespace {
constexpr char kSection[] = "Wizard";
std::string TipKey(int tip) { return StrFormat("Mostra_%i", tip); }
}  // namespace

bool CAssistenteTips::IsEnabled()
{
    return CIniFile().GetInt(kSection, "Abilita", 1) != 0;
}

void CAssistenteTips::SetEnabled(bool value)
{
    CIniFile().WriteInt(kSection, "Abilita", value ? 1 : 0);
}

bool CAssistenteTips::IsTipShown(int tip)
{
    return CIniFile().GetInt(kSection, TipKey(tip), 1) != 0;
}

void CAssistenteTips::HideTip(int tip)
{
    CIniFile().WriteInt(kSection, TipKey(tip), 0);
}

void CAssistenteTips::ResetTips()
{
    SetEnabled(true);
    CIniFile ini;
    // With no batch open, each write loads and replaces the whole file, so only keys that read 0
    // are written.
    for (int n = 0; n < kTipCount; ++n)
        if (ini.GetInt(kSection, TipKey(n), 1) == 0)
            ini.WriteInt(kSection, TipKey(n), 1);
}

}  // namespace velmora
