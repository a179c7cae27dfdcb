// The assistant: one object for the whole program (g_Assistente) that shows a tip in the
// "Consigli dall'assistente...." window when the assistant is on and the tip was not silenced,
// and gives back the button pressed. Its switches live in the settings file (assistente_tips.h).
//
// ShowTip returns 6 for "&Si'", 7 for "&No", 2 for "&Chiudi", -1 when the tip was not shown or
// the window was closed with Escape or the close box. Each button stores the two check boxes:
// "Abilita l'assistente" switches the whole assistant, "Questo consiglio mi ha stufato, non
// mostrarlo piu'!" silences this tip. Tip 0 (the assistant speaking of itself) has no check boxes.
#pragma once

#include <string>

class wxWindow;

namespace velmora {

class CDialAssistente {
public:
    static constexpr int kYes = 6, kNo = 7, kClose = 2, kNotShown = -1;

    bool m_bEnable = true;
    bool m_bDontShow = false;
    std::string m_strText;
    int m_nTip = 0;
    int m_nResult = kNotShown;
    bool m_bShowYes = false, m_bShowNo = false, m_bShowClose = false;

    bool IsEnabled() const;
    void SetEnabled(bool value);
    bool IsTipShown() const;
    void HideTip();
    void ResetTips();

    int ShowTip(int tip, const std::string& text, bool showYes, bool showNo, bool showClose,
                wxWindow* parent = nullptr);
};

extern CDialAssistente g_Assistente;

}  // namespace velmora
