/*
 * Edits how exported polylines are optimised: a choice of three kinds, two of which have a maximum
 * error of their own. COttimizzaDxfDialog works on a reference to the record held by
 * CDialOttimizzaDxf, so values accepted with OK are at once those that Settings() returns. Clicks
 * change just the controls; the record is written in TransferDataFromWindow, which OnOK calls
 * before saving.
 */
#include "import/dxf/ui/dial_ottimizza_dxf.h"

#include "import/dxf/ui/settings_dialog_parts.h"
#include "shared/settings/ini_file.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velmora {

COttimizzaDxfDialog::COttimizzaDxfDialog(wxWindow* parent, DxfExportOptimisation& settings)
    : CDialogShim(parent, wxString::FromUTF8("Parametri ottimizzazione DXF esportato da Pannelli alari:")), m_settings(settings)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Builds one error row, label, edit and unit, for either kind; the edit is passed by reference
    // because it is a member that the transfer methods use later.
    auto errorRow = [this](CLengthEdit& edit, int id, int unitId) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Massimo errore ammesso =")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        row->Add(edit.Create(this, id, wxString(), wxDefaultPosition, wxSize(90, -1)), 0);
        row->Add(new wxStaticText(this, unitId, DisplayUnitAbbreviation()), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
        return row;
    };
    // wxRB_GROUP opens the group, and the two later buttons join it by leaving the flag out, so
    // choosing one clears the others. Their order in m_kinds gives the number stored in polylines.
    m_kinds[0] = new wxRadioButton(this, kIdEveryVertex, wxString::FromUTF8("Scrivi polilinee con massima precisione (tutti i vertici)"),
                                   wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    top->Add(m_kinds[0], 0, wxALL, 8);
    m_kinds[1] = new wxRadioButton(this, kIdArcs, wxString::FromUTF8("Applica ottimizzazione convertendo Polilinee in Archi e Cerchi"));
    top->Add(m_kinds[1], 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(errorRow(m_arcError, kIdArcError, kIdArcUnit), 0, wxLEFT, 32);
    m_kinds[2] = new wxRadioButton(this, kIdFewerVertices,
                                   wxString::FromUTF8("Applica ottimizzazione diminuendo il numero dei vertici Polilinee"));
    top->Add(m_kinds[2], 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(errorRow(m_vertexError, kIdVertexError, kIdVertexUnit), 0, wxLEFT, 32);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 8);
    for (wxRadioButton* kind : m_kinds)
        kind->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateEdits(); });
    FinishLayout(top);
}

int COttimizzaDxfDialog::ChosenKind() const
{
    // The index of the checked button is the stored kind; with none checked the result is 0, every
    // vertex written.
    for (int i = 0; i < 3; ++i)
        if (m_kinds[i]->GetValue())
            return i;
    return 0;
}

bool COttimizzaDxfDialog::TransferDataToWindow()
{
    // A value outside 0 to 2 would index past m_kinds, so it selects kind 0. A stored 7 thus shows
    // as the first choice, and OK then stores 0.
    const int kind = m_settings.polylines >= 0 && m_settings.polylines <= 2 ? m_settings.polylines : 0;
    m_kinds[kind]->SetValue(true);
    m_arcError.SetValue(m_settings.arcError, 4);
    m_vertexError.SetValue(m_settings.vertexError, 4);
    // Setting a radio button from code sends no wxEVT_RADIOBUTTON, so the edits have to be brought
    // in line by hand.
    UpdateEdits();
    return true;
}

bool COttimizzaDxfDialog::TransferDataFromWindow()
{
    m_settings.polylines = ChosenKind();
    m_settings.arcError = m_arcError.GetValue();
    m_settings.vertexError = m_vertexError.GetValue();
    return true;
}

void COttimizzaDxfDialog::UpdateEdits()
{
    // A temporary record carries the current choice to the rules that decide which edit is usable.
    // Using m_settings instead would change the held values before OK.
    DxfExportOptimisation chosen;
    chosen.polylines = ChosenKind();
    m_arcError.GetCtrl()->Enable(chosen.ArcErrorEditable());
    m_vertexError.GetCtrl()->Enable(chosen.VertexErrorEditable());
}

void COttimizzaDxfDialog::OnOK()
{
    // The controls must be read first, since SaveToSettings receives the record and not the
    // window.
    TransferDataFromWindow();
    SaveToSettings(m_settings);
    EndDialog(wxID_OK);
}

CDialOttimizzaDxf::CDialOttimizzaDxf()
{
    m_settings.Load(CIniFile());
}

int CDialOttimizzaDxf::DoModal(wxWindow* parent)
{
    COttimizzaDxfDialog dialog(parent, m_settings);
    return dialog.ShowModal();
}

}  // namespace velmora
