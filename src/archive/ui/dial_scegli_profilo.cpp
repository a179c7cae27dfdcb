/*
 * Puts a CArchiveBrowser into a modal picker: the browser supplies the list, the preview and the
 * filters, the dialog the buttons and the result. Selection changes come back through
 * m_onSelectionChanged to UpdateSelectionState, and the name is copied out of the browser only in
 * OnOK.
 */
#include "archive/ui/dial_scegli_profilo.h"

#include "archive/ui/archive_trace.h"
#include "archive/ui/dial_anteprima_profilo.h"
#include "archive/ui/section_list_ctrl.h"
#include "shared/database/database.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace velmora {

namespace {

wxString U8(const char* s)
{
    return wxString::FromUTF8(s);
}

}  // namespace

std::string PickSection(wxWindow* parent)
{
    CDialScegliProfilo picker(parent, g_pDatabase);
    return picker.ShowModal() == wxID_OK ? picker.m_strSelectedName : std::string();
}

CDialScegliProfilo::CDialScegliProfilo(wxWindow* parent, CDatabase* database)
    : CDialogShim(parent, U8("Scegli Profilo")), m_browser(this, database, false, true, "picker")
{
    m_previewDialog = new wxButton(this, kIdPreviewDialog, U8("&Anteprima profilo selezionato"));
    m_ok = new wxButton(this, wxID_OK, U8("&Conferma"));
    auto* cancel = new wxButton(this, wxID_CANCEL, U8("&Annulla"));
    // Enter filters by name: the filter button is the default one.
    if (auto* filter = wxDynamicCast(FindWindow(CArchiveBrowser::kIdFilterButton), wxButton))
        filter->SetDefault();

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_browser.PreviewColumn(), 0, wxEXPAND | wxBOTTOM, 8);
    right->Add(m_previewDialog, 0, wxEXPAND | wxBOTTOM, 8);
    right->AddStretchSpacer();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_ok, 0, wxRIGHT, 6);
    buttons->Add(cancel, 0);
    right->Add(buttons, 0, wxALIGN_RIGHT);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_browser.ListColumn(), 1, wxEXPAND | wxALL, 8);
    top->Add(right, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 8);

    Bind(wxEVT_CHAR_HOOK, &CDialScegliProfilo::OnCharHook, this);
    m_previewDialog->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const std::string name = m_browser.GetSelectedName();
        if (name.empty())
            return;
        CDialAnteprimaProfilo card(name, m_browser.Database(), this);
        card.ShowModal();
    });
    // Hooked once both buttons exist, since the handler enables them, and before ApplyLastFilter,
    // so that a selection change reported during that first fill is not missed.
    m_browser.m_onSelectionChanged = [this] { UpdateSelectionState(); };
    // No reminder here, whatever filter is active.
    m_browser.ApplyLastFilter();
    FinishLayout(top);
}

// The base destructor would destroy the child windows only after the member m_browser is gone, so
// they are destroyed here while it still lives. The callback is cleared first, so that no
// selection change during the teardown reaches UpdateSelectionState and its buttons.
CDialScegliProfilo::~CDialScegliProfilo()
{
    // The controls look at the browser's rows and section: they go first.
    m_browser.m_onSelectionChanged = nullptr;
    DestroyChildren();
}

void CDialScegliProfilo::UpdateSelectionState()
{
    const bool selected = m_browser.SelectedCount() > 0;
    m_ok->Enable(selected);
    m_previewDialog->Enable(selected);
    DrawPreview();
    m_browser.WriteControls();
    ArchiveTrace("velmora-picker-selection " + m_browser.GetSelectedName());
}

void CDialScegliProfilo::OnOK()
{
    const std::string name = m_browser.GetSelectedName();
    // Without a selected name the dialog stays open, so an OK result always carries a name.
    if (name.empty())
        return;
    m_strSelectedName = name;
    ArchiveTrace("velmora-picker-chosen " + name);
    EndDialog(wxID_OK);
}

void CDialScegliProfilo::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        wxWindow* focus = FindFocus();
        auto* button = wxDynamicCast(focus, wxButton);
        // Enter filters when the focus is on the filter button, on a control that is no button, or
        // nowhere. On another button, such as Cancel, the key is skipped on and keeps its usual
        // effect. Returning without Skip consumes the key.
        if (button == nullptr || button->GetId() == CArchiveBrowser::kIdFilterButton) {
            m_browser.ApplyNameFilter();
            return;
        }
    }
    event.Skip();
}

}  // namespace velmora
