/*
 * Edits the criteria of an advanced section filter that belongs to the caller, working on a
 * reference and not on a copy. ShowCriteria moves the record into the controls and ReadCriteria
 * moves the controls back; both walk the eight number fields in the order given by Values, where
 * even places are centres and odd ones tolerances. Confirming reads, saves and closes in that
 * order, while the clear button changes the record and shows it again without closing. The library
 * list and m_entries run in parallel, so a list index is also an index into the entries.
 */
#include "archive/ui/filtraggio_avanzato_dialog.h"

#include "platform/string_table.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace velmora {

namespace {

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

// The record's values in edit order: centre and tolerance of thickness, its position, camber,
// its position.
std::array<double*, 8> Values(CDialFiltraggioAvanzato& f)
{
    // Pointers into the record let the same order serve reading and writing. It must match the
    // edits: index 5 is the camber tolerance, index 6 the centre of the camber position.
    return {&f.m_thickness,          &f.m_thicknessTolerance, &f.m_thicknessPosition, &f.m_thicknessPositionTolerance,
            &f.m_camber,             &f.m_camberTolerance,    &f.m_camberPosition,    &f.m_camberPositionTolerance};
}

}  // namespace

bool RunFiltraggioAvanzato(wxWindow* parent, CDialFiltraggioAvanzato& filter, CDatabase* database)
{
    CFiltraggioAvanzatoDialog dlg(parent, filter, database);
    return dlg.ShowModal() == wxID_OK;
}

CFiltraggioAvanzatoDialog::CFiltraggioAvanzatoDialog(wxWindow* parent, CDialFiltraggioAvanzato& filter,
                                                     CDatabase* database)
    : CDialogShim(parent, U8("Filtraggio avanzato velmora")), m_filter(filter), m_entries(LibraryChoiceEntries(database))
{
    m_library = new wxChoice(this, kIdLibrary);
    for (const LibraryChoiceEntry& e : m_entries)
        m_library->Append(U8(e.text));
    m_nameTest = new wxChoice(this, kIdNameTest);
    m_nameTest->Append(U8(LoadString(62775)));
    m_nameTest->Append(U8(LoadString(62776)));
    m_nameText = new wxTextCtrl(this, kIdNameText, wxString(), wxDefaultPosition, wxSize(FromDIP(200), -1));
    const wxSize numberSize(FromDIP(70), -1);
    // The ids follow the index from 1022 to 1029, and the fields have to exist before rangeRow
    // places them.
    for (size_t i = 0; i < m_edits.size(); ++i)
        m_edits[i].Create(this, kIdFirstRange + static_cast<int>(i), wxString(), wxDefaultPosition, numberSize);

    auto label = [this](const char* text) { return new wxStaticText(this, wxID_ANY, U8(text)); };
    auto* show = new wxBoxSizer(wxHORIZONTAL);
    show->Add(label("Mostra"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    show->Add(m_library, 1, wxALIGN_CENTRE_VERTICAL);
    auto* name = new wxBoxSizer(wxHORIZONTAL);
    name->Add(label("il cui nome"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    name->Add(m_nameTest, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    name->Add(m_nameText, 1, wxALIGN_CENTRE_VERTICAL);
    // One row takes four consecutive fields from `edit` on: starting at 4 it uses 4 and 5 for the
    // camber, 6 and 7 for its position.
    auto rangeRow = [&](const char* first, int edit, const char* middle) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(label(first), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
        row->Add(m_edits[static_cast<size_t>(edit)].GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL);
        row->Add(label("±"), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT | wxRIGHT, 4);
        row->Add(m_edits[static_cast<size_t>(edit + 1)].GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL);
        row->Add(label(middle), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT | wxRIGHT, 4);
        row->Add(m_edits[static_cast<size_t>(edit + 2)].GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL);
        row->Add(label("±"), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT | wxRIGHT, 4);
        row->Add(m_edits[static_cast<size_t>(edit + 3)].GetCtrl(), 0, wxALIGN_CENTRE_VERTICAL);
        row->Add(label("% della corda"), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);
        return row;
    };

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, U8("&Conferma"));
    ok->SetDefault();
    auto* clear = new wxButton(this, kIdClear, U8("Togli filtraggio"));
    clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Works on the owner's record straight away; the fields are then refilled from it, so that
        // a later confirmation reads the cleared criteria and not the old text.
        ClearFiltraggioAvanzato(m_filter);
        ShowCriteria();
    });
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(clear, 0, wxALL, 5);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, U8("&Annulla")), 0, wxALL, 5);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(show, 0, wxALL | wxEXPAND, 6);
    top->Add(name, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 6);
    top->Add(rangeRow("con SPESSORE massimo percentuale = ", 0, "posto al "), 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    top->Add(rangeRow("e con CAMBER percentuale = ", 4, "posto al"), 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    top->Add(buttons, 0, wxALL | wxEXPAND, 2);
    ShowCriteria();
    FinishLayout(top);
}

void CFiltraggioAvanzatoDialog::ShowCriteria()
{
    const auto values = Values(m_filter);
    for (size_t i = 0; i < m_edits.size(); ++i) {
        const double v = *values[i];
        // ChangeValue sets the text without sending a text event. With i = 3 the tolerance form is
        // used, with i = 4 the centre form.
        m_edits[i].GetCtrl()->ChangeValue(U8(i % 2 == 0 ? CentreText(v) : ToleranceText(v)));
    }
    // Any stored value other than 1 selects the first test, and ReadCriteria writes back only 0 or
    // 1.
    m_nameTest->SetSelection(m_filter.m_nameTest == 1 ? 1 : 0);
    m_nameText->ChangeValue(U8(m_filter.m_nameText));
    // A stored choice beyond the list names no library: the list shows every section's entry,
    // which is what the filter does with it.
    const int choice = m_filter.m_libraryChoice;
    m_library->SetSelection(choice >= 0 && choice < static_cast<int>(m_entries.size()) ? choice : 0);
}

void CFiltraggioAvanzatoDialog::ReadCriteria()
{
    m_filter.m_nameTest = m_nameTest->GetSelection() == 1 ? 1 : 0;
    m_filter.m_nameText = m_nameText->GetValue().utf8_string();
    // No selection is -1 (wxNOT_FOUND) and becomes 0, the first entry.
    m_filter.m_libraryChoice = std::max(0, m_library->GetSelection());
    // Runs after the choice is stored, because the record is the only way the new choice reaches
    // it.
    ResolveLibraryCode(m_filter, m_entries);
    const auto values = Values(m_filter);
    for (size_t i = 0; i < m_edits.size(); ++i) {
        const std::string text = m_edits[i].GetCtrl()->GetValue().utf8_string();
        *values[i] = i % 2 == 0 ? CentreFromText(text) : ToleranceFromText(text);
    }
}

void CFiltraggioAvanzatoDialog::OnOK()
{
    ReadCriteria();
    SaveFiltraggioAvanzato(m_filter);
    EndDialog(wxID_OK);
}

}  // namespace velmora
