/*
 * Shows a modeless progress window while a job runs on the same thread. The job calls SetPos,
 * which first pumps events and then moves the bar and the text; the range may be set before or
 * after Create. The window and its owner are held by weak references, since the pumped events may
 * destroy either. DestroyWindow, also called by the destructor, undoes what Create did.
 */
#include "shared/ui/progress_dlg.h"

#include "platform/string_table.h"
#include "shared/ui/message_pump.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velmora {

namespace {
constexpr unsigned kDefaultCaption = 62876;
}

CProgressDlg::CProgressDlg(unsigned captionId) : m_nCaptionId(captionId ? captionId : kDefaultCaption) {}

CProgressDlg::~CProgressDlg()
{
    DestroyWindow();
}

bool CProgressDlg::Create(wxWindow* parent)
{
    wxWindow* owner = parent ? wxGetTopLevelParent(parent) : nullptr;
    // An owner already disabled by someone else is left alone, so DestroyWindow does not enable it
    // too early.
    if (owner && owner->IsEnabled()) {
        owner->Disable();
        m_bOwnerDisabled = true;
        m_pOwner = owner;
    }
    auto* dlg = new wxDialog();
    if (!dlg->Create(parent, wxID_ANY, wxString::FromUTF8(LoadString(static_cast<int>(m_nCaptionId))),
                     wxDefaultPosition, wxDefaultSize, wxCAPTION)) {
        delete dlg;
        if (m_bOwnerDisabled && m_pOwner)
            m_pOwner->Enable();
        m_bOwnerDisabled = false;
        return false;
    }
    m_pWnd = dlg;
    m_progress = new wxGauge(dlg, 1003, 100, wxDefaultPosition, wxSize(300, -1));
    m_stPercent = new wxStaticText(dlg, 1004, wxString::FromUTF8(" 0 %"));
    auto* esci = new wxButton(dlg, wxID_CANCEL, wxString::FromUTF8("Esci"));
    // Nothing the user does closes it.
    dlg->SetEscapeId(wxID_NONE);
    dlg->SetAffirmativeId(wxID_NONE);
    // Handled without Skip, so the press never reaches the dialog's own button handling, which
    // could close it.
    esci->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {});
    dlg->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    dlg->Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
        if (e.GetKeyCode() != WXK_ESCAPE && e.GetKeyCode() != WXK_RETURN && e.GetKeyCode() != WXK_NUMPAD_ENTER)
            e.Skip();
    });
    dlg->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& e) {
        if (e.CanVeto())
            e.Veto();
        else
            e.Skip();
    });
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_progress, 0, wxEXPAND | wxALL, 8);
    top->Add(m_stPercent, 0, wxALIGN_CENTRE | wxALL, 4);
    top->Add(esci, 0, wxALIGN_CENTRE | wxALL, 8);
    dlg->SetSizerAndFit(top);
    dlg->CentreOnParent();
    SetRange(m_nLower, m_nUpper);
    m_progress->SetValue(0);
    dlg->Show();
    return true;
}

void CProgressDlg::SetRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
    // The gauge counts from 0, so only the width is passed: 200 to 700 gives 500. An empty or
    // reversed range gets 1.
    if (m_pWnd && m_progress)
        m_progress->SetRange(upper > lower ? upper - lower : 1);
}

void CProgressDlg::SetPos(int pos)
{
    PumpMessages();
    // Tested after the pump, which may have destroyed the window; the two child pointers are not
    // weak and are valid only while this one is.
    if (!m_pWnd)
        return;
    const long long span = static_cast<long long>(m_nUpper) - m_nLower;
    long long v = static_cast<long long>(pos) - m_nLower;
    v = span <= 0 || v < 0 ? 0 : v > span ? span : v;
    m_progress->SetValue(static_cast<int>(v));
    UpdatePercent(pos);
}

void CProgressDlg::UpdatePercent(int pos)
{
    if (!m_pWnd)
        return;
    // Wide arithmetic, since the product with 100 can pass the int range: 30000000 steps already
    // give 3000000000.
    const long long span = static_cast<long long>(m_nUpper) - m_nLower;
    // An empty range has no percentage; it shows 0 rather than dividing by zero.
    int percent = span != 0 ? static_cast<int>((static_cast<long long>(pos) - m_nLower) * 100 / span) : 0;
    if (percent != 100)
        percent %= 100;
    const wxString text = wxString::Format("%d%c", percent, '%');
    if (m_stPercent->GetLabel() != text)
        m_stPercent->SetLabel(text);
}

wxString CProgressDlg::GetPercentText() const
{
    return m_pWnd && m_stPercent ? m_stPercent->GetLabel() : wxString();
}

void CProgressDlg::DestroyWindow()
{
    if (m_bOwnerDisabled) {
        if (m_pOwner)
            m_pOwner->Enable();
        m_bOwnerDisabled = false;
    }
    if (m_pWnd) {
        wxDialog* dlg = m_pWnd.get();
        // Cleared by hand because Destroy may delete a top-level window only later, and until then
        // the weak reference would still look alive.
        m_pWnd = nullptr;
        dlg->Destroy();
    }
}

}  // namespace velmora
