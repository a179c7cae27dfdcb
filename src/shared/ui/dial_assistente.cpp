/*
 * Shows one tip at a time in a modal window and hands the user's answer back through the shared
 * object. ShowTip copies its arguments into the members, clears the result and opens the window
 * only if the assistant is on and this tip is not silenced. The window builds itself from those
 * members; its buttons all end in Answer, which writes the result and check boxes back and stores
 * them through CAssistenteTips. The members therefore describe the latest ShowTip call and are
 * overwritten by the next.
 */
#include "shared/ui/dial_assistente.h"

#include "shared/settings/assistente_tips.h"
#include "shared/ui/dialog_shim.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace velmora {

CDialAssistente g_Assistente;

namespace {

class AssistenteWindow : public CDialogShim {
public:
    AssistenteWindow(wxWindow* parent, CDialAssistente& a)
        : CDialogShim(parent, wxString::FromUTF8("Consigli dall'assistente....")), m_a(a)
    {
        auto* picture = new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX));
        auto* text = new wxStaticText(this, 1021, wxString::FromUTF8(a.m_strText));
        // Wrapped before FinishLayout measures the window; a long tip would otherwise stretch it
        // to one very wide line.
        text->Wrap(360);
        m_chkEnable = new wxCheckBox(this, 1254, wxString::FromUTF8("Abilita l'assistente"));
        m_chkDontShow = new wxCheckBox(this, 1255, wxString::FromUTF8("Questo consiglio mi ha stufato, non mostrarlo piu'!"));
        m_chkEnable->SetValue(a.m_bEnable);
        m_chkDontShow->SetValue(a.m_bDontShow);
        auto* yes = new wxButton(this, 1256, wxString::FromUTF8("&Si'"));
        auto* no = new wxButton(this, 1253, wxString::FromUTF8("&No"));
        auto* close = new wxButton(this, 1258, wxString::FromUTF8("&Chiudi"));
        yes->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Answer(CDialAssistente::kYes); });
        no->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Answer(CDialAssistente::kNo); });
        close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Answer(CDialAssistente::kClose); });
        // Hidden before FinishLayout, because a sizer gives hidden controls no space and the
        // window then fits the visible ones.
        yes->Show(a.m_bShowYes);
        no->Show(a.m_bShowNo);
        close->Show(a.m_bShowClose);
        // The boxes are hidden but still exist, since Answer reads them. For tip 0 they keep the
        // values set above, so any button stores "enabled" and silences nothing.
        if (a.m_nTip == 0) {
            m_chkEnable->Hide();
            m_chkDontShow->Hide();
        }
        auto* body = new wxBoxSizer(wxHORIZONTAL);
        body->Add(picture, 0, wxALL, 8);
        auto* right = new wxBoxSizer(wxVERTICAL);
        right->Add(text, 1, wxEXPAND | wxALL, 8);
        right->Add(m_chkEnable, 0, wxLEFT | wxRIGHT, 8);
        right->Add(m_chkDontShow, 0, wxALL, 8);
        body->Add(right, 1, wxEXPAND);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(yes, 0, wxALL, 4);
        buttons->Add(no, 0, wxALL, 4);
        buttons->Add(close, 0, wxALL, 4);
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(body, 1, wxEXPAND);
        top->Add(buttons, 0, wxALIGN_CENTRE | wxALL, 4);
        FinishLayout(top);
    }

private:
    void Answer(int result)
    {
        m_a.m_nResult = result;
        m_a.m_bEnable = m_chkEnable->GetValue();
        m_a.m_bDontShow = m_chkDontShow->GetValue();
        m_a.SetEnabled(m_a.m_bEnable);
        if (m_a.m_bDontShow)
            m_a.HideTip();
        // All three buttons end with the same code; the answer travels in m_nResult. Escape and
        // the close box go through CDialogShim::OnCancel, which leaves m_nResult at kNotShown.
        EndDialog(wxID_OK);
    }

    CDialAssistente& m_a;
    wxCheckBox* m_chkEnable;
    wxCheckBox* m_chkDontShow;
};

}  // namespace

bool CDialAssistente::IsEnabled() const { return CAssistenteTips::IsEnabled(); }
void CDialAssistente::SetEnabled(bool value) { CAssistenteTips::SetEnabled(value); }
// Asks about m_nTip, so ShowTip must set that member before it calls this.
bool CDialAssistente::IsTipShown() const { return CAssistenteTips::IsTipShown(m_nTip); }
void CDialAssistente::HideTip() { CAssistenteTips::HideTip(m_nTip); }
void CDialAssistente::ResetTips() { CAssistenteTips::ResetTips(); }

int CDialAssistente::ShowTip(int tip, const std::string& text, bool showYes, bool showNo, bool showClose,
                             wxWindow* parent)
{
    m_nTip = tip;
    m_strText = text;
    m_bShowYes = showYes;
    m_bShowNo = showNo;
    m_bShowClose = showClose;
    // The box can start ticked because the window opens only while the assistant is on.
    m_bEnable = true;
    m_bDontShow = false;
    m_nResult = kNotShown;
    if (IsEnabled() && IsTipShown()) {
        AssistenteWindow window(parent, *this);
        window.ShowModal();
    }
    return m_nResult;
}

}  // namespace velmora
