/*
 * Builds the window shared by value prompts and later fills in its texts. The caller creates the
 * field and button row, and passes the returned labels back for each showing.
 */
#include "shared/ui/value_prompt_layout.h"

#include "shared/ui/dialog_shim.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

namespace velmora {

ValuePromptLabels LayOutValuePrompt(CDialogShim& dialog, wxTextCtrl* field, wxSizer* buttons)
{
    ValuePromptLabels l;
    l.prompt = new wxStaticText(&dialog, 1443, wxString());
    // The fixed width of 60 keeps the field from shifting with the unit's length.
    l.unit = new wxStaticText(&dialog, 1445, wxString(), wxDefaultPosition, wxSize(60, -1));
    l.note = new wxStaticText(&dialog, 1446, wxString());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(field, 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    row->Add(l.unit, 0, wxALIGN_CENTRE_VERTICAL);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(l.prompt, 0, wxEXPAND | wxALL, 8);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(l.note, 0, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxALIGN_CENTRE | wxALL, 4);
    top->SetMinSize(wxSize(320, -1));
    // From here the dialog owns the sizer tree.
    dialog.SetSizer(top);
    return l;
}

void ShowValuePromptTexts(CDialogShim& dialog, const ValuePromptLabels& labels, const std::string& prompt,
                          const std::string& unit, const std::string& note, bool allowCancel)
{
    labels.prompt->SetLabel(wxString::FromUTF8(prompt));
    labels.unit->SetLabel(wxString::FromUTF8(unit));
    labels.note->SetLabel(wxString::FromUTF8(note));
    // A dialog without a cancel button is accepted.
    if (wxWindow* cancel = dialog.FindWindow(wxID_CANCEL))
        cancel->Show(allowCancel);
    // Fit follows the label and button changes because they alter the needed size; centring comes
    // last because it depends on that size.
    dialog.Fit();
    dialog.CentreOnParent();
}

}  // namespace velmora
