// The assistant's switches in the settings file (section "Wizard"): "Abilita" turns the whole
// assistant on or off (default on); "Mostra_<n>" for tips 0 to 99 says whether tip n may still
// be shown (default yes). The dialog that shows a tip works on these; they need no window.
#pragma once

namespace velmora {

class CAssistenteTips {
public:
    static constexpr int kTipCount = 100;

    static bool IsEnabled();
    static void SetEnabled(bool value);
    static bool IsTipShown(int tip);
    static void HideTip(int tip);
    // Switches the assistant on and writes 1 to every tip key that reads 0 (keys already 1 or
    // absent are left as they are).
    static void ResetTips();
};

}  // namespace velmora
