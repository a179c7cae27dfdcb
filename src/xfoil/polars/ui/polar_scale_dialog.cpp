/*
 * Edits the twelve graph limits and the two flags of a scale holder in one window. The constructor
 * builds six rows of minimum and maximum, and ShowRecord copies the holder into the controls.
 * Typed values stay in the controls until OnOK, which stores them and then calls the holder's
 * Confirm. RunPolarScaleDialog keeps only a reference to the holder, which must outlive the call.
 */
#include "xfoil/polars/ui/polar_scale_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velmora {

namespace {

wxString W(const char* s)
{
    return wxString::FromUTF8(s);
}

int EditId(int i)
{
    // The ids form two blocks, because 1336 and 1337 belong to the Reset button and the default
    // check: index 9 gives 1335, index 10 gives 1338 and index 11 gives 1339.
    return i < 10 ? CDialScalaGraficiPolariWindow::kIdFirstEdit + i : 1338 + (i - 10);
}

}  // namespace

CDialScalaGraficiPolariWindow::CDialScalaGraficiPolariWindow(wxWindow* parent, CDialScalaGraficiPolari& holder)
    : CDialogShim(parent, W("Scalatura grafici polari")), m_holder(holder)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, wxSize(8, 4));
    grid->Add(new wxStaticText(this, wxID_ANY, wxString()));
    grid->Add(new wxStaticText(this, wxID_ANY, W("Minimo")));
    grid->Add(new wxStaticText(this, wxID_ANY, W("Massimo")));
    static const char* kNames[6] = {"Alfa", "Cl", "Cd", "Cm", "Cl/Cd", "Power Factor"};
    for (int p = 0; p < 6; ++p) {
        grid->Add(new wxStaticText(this, wxID_ANY, W(kNames[p])), 0, wxALIGN_CENTER_VERTICAL);
        for (int k = 0; k < 2; ++k) {
            // Even indices are minima and odd ones maxima. The Cd row, p = 2, gets 4 and 5, the
            // pair that is shown with two decimals instead of one.
            const int i = 2 * p + k;
            grid->Add(m_edits[static_cast<size_t>(i)].Create(this, EditId(i), wxString(), wxDefaultPosition,
                                                             wxSize(90, -1)));
        }
    }
    top->Add(grid, 0, wxALL, 10);
    m_clip = new wxCheckBox(this, kIdClip, W("Limita i grafici entro la griglia"));
    m_setDefault = new wxCheckBox(this, kIdSetDefault, W("Imposta come valore di default"));
    top->Add(m_clip, 0, wxLEFT | wxRIGHT, 10);
    top->Add(m_setDefault, 0, wxALL, 10);
    auto* reset = new wxButton(this, kIdReset, W("Reset"));
    // The defaults go into the edits only: the window's limits change on "&Conferma" alone.
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const CScalaGraficiPolari defaults;
        for (int i = 0; i < 12; ++i)
            m_edits[static_cast<size_t>(i)].SetValue(defaults.Value(i), i == 4 || i == 5 ? 2 : 1);
    });
    top->Add(reset, 0, wxLEFT | wxRIGHT, 10);
    top->Add(CreateOkCancelRow(), 0, wxALL | wxEXPAND, 10);
    ShowRecord();
    FinishLayout(top);
}

void CDialScalaGraficiPolariWindow::ShowRecord()
{
    for (int i = 0; i < 12; ++i)
        m_edits[static_cast<size_t>(i)].SetValue(m_holder.m_scale->Value(i), i == 4 || i == 5 ? 2 : 1);
    m_clip->SetValue(m_holder.m_clip != 0);
    m_setDefault->SetValue(m_holder.m_setDefault != 0);
}

void CDialScalaGraficiPolariWindow::OnOK()
{
    for (int i = 0; i < 12; ++i)
        m_holder.m_scale->Value(i) = m_edits[static_cast<size_t>(i)].GetValue();
    m_holder.m_clip = m_clip->GetValue() ? 1 : 0;
    m_holder.m_setDefault = m_setDefault->GetValue() ? 1 : 0;
    // Confirm comes after the limits and both flags are stored, so that it works on the new
    // values.
    m_holder.Confirm();
    EndDialog(wxID_OK);
}

bool RunPolarScaleDialog(wxWindow* parent, CDialScalaGraficiPolari& holder)
{
    CDialScalaGraficiPolariWindow dialog(parent, holder);
    return dialog.ShowModal() == wxID_OK;
}

}  // namespace velmora
