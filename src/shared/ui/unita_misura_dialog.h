// The window in which the user chooses the unit of lengths ("Scegli l'unita di misura:"), over
// the program's one units holder. The radio button whose index equals the unit code is checked
// on opening (none for a stray code); "&Conferma" stores the index of the checked button (-1
// when none is, which means millimetres) and saves it; "&Annulla" changes nothing.
#pragma once

#include "shared/ui/dialog_shim.h"

class wxRadioButton;

namespace velmora {

class CDialUnitaMisura;

class CUnitaMisuraDialog : public CDialogShim {
public:
    CUnitaMisuraDialog(wxWindow* parent, CDialUnitaMisura& units);

    // The modal run of the choice on a units holder (the menu "Impostazioni > Unita' di misura").
    static int DoModal(wxWindow* parent, CDialUnitaMisura& units);

    bool TransferDataToWindow() override;
    wxRadioButton* Button(int index) const { return index == 0 ? m_rbMillimetri : m_rbPollici; }
    // Index of the checked button, -1 for none.
    int CheckedIndex() const;

protected:
    void OnOK() override;

private:
    CDialUnitaMisura& m_units;
    wxRadioButton* m_rbMillimetri;
    wxRadioButton* m_rbPollici;
    wxRadioButton* m_rbNone;  // hidden: the toolkit keeps one button of a group checked
};

}  // namespace velmora
