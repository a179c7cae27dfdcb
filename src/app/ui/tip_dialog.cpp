/*
 * Shows one tip at a time in a modal dialog, with m_tips holding both the current tip and the
 * start-up flag. The constructor fills the controls from it, ShowNextTip advances it and refreshes
 * the text, and OnClose writes the check box back. g_active lets code outside reach the dialog on
 * screen.
 */
#include "app/ui/tip_dialog.h"

#include "app/ui/velmora_app.h"
#include "platform/string_table.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velmora {

namespace {
CTipDialog* g_active = nullptr;
wxString W(const std::string& s)
{
    return wxString::FromUTF8(s);
}
}  // namespace

CTipDialog::CTipDialog(wxWindow* parent, const std::filesystem::path& tipsFile, IAppProfile& profile)
    : wxDialog(parent, wxID_ANY, W(LoadString(64003))), m_tips(tipsFile, profile)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* panel = new wxPanel(this);
    panel->SetBackgroundColour(*wxWHITE);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    auto* header = new wxStaticText(panel, wxID_ANY, W(LoadString(107)));
    header->SetFont(wxFontInfo(14).Bold());
    m_text = new wxStaticText(panel, 1004, W(m_tips.TipText()), wxDefaultPosition, wxSize(420, 90));
    // Wrap puts line breaks into the label itself, at the control's own width of 420.
    m_text->Wrap(420);
    inner->Add(header, 0, wxALL, 10);
    inner->Add(m_text, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    panel->SetSizer(inner);
    top->Add(panel, 1, wxEXPAND | wxALL, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_showAtStartup = new wxCheckBox(this, 1001, W(LoadString(64004)));
    m_showAtStartup->SetValue(m_tips.ShowAtStartup());
    m_next = new wxButton(this, 1002, W(LoadString(64005)));
    // Without a tips file there is nothing to step through.
    m_next->Enable(m_tips.HasFile());
    auto* close = new wxButton(this, wxID_OK, W(LoadString(64006)));
    row->Add(m_showAtStartup, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(m_next, 0, wxRIGHT, 8);
    row->Add(close, 0);
    top->Add(row, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowNextTip(); });
    // The handler does not skip the event, so the dialog's default OK handling does not run and
    // OnClose has to end the dialog itself.
    close->Bind(wxEVT_BUTTON, &CTipDialog::OnClose, this);
    g_active = this;
    if (CVelmoraApp* app = TheVelmoraApp())
        app->Trace("velmora-tip " + m_tips.TipText());
}

CTipDialog::~CTipDialog()
{
    // Clears the pointer only if it is still this dialog's, so a later one stays registered.
    if (g_active == this)
        g_active = nullptr;
}

CTipDialog* CTipDialog::Active()
{
    return g_active;
}

wxString CTipDialog::TipText() const
{
    return W(m_tips.TipText());
}

void CTipDialog::ShowNextTip()
{
    m_tips.NextTip();
    m_text->SetLabel(W(m_tips.TipText()));
    // SetLabel replaced the wrapped text, so the new tip needs wrapping again.
    m_text->Wrap(420);
    if (CVelmoraApp* app = TheVelmoraApp())
        app->Trace("velmora-tip " + m_tips.TipText());
}

void CTipDialog::OnClose(wxCommandEvent&)
{
    // The only place the check box is stored; ending the dialog from outside with EndModal leaves
    // the setting as it was.
    m_tips.SetShowAtStartup(m_showAtStartup->GetValue());
    EndModal(wxID_OK);
}

}  // namespace velmora
