// The two G-code settings dialogs over their records: "Impostazione parametri per creazione file
// G-Code" (section GCODE, stored only) and the 4-axis one over the program's G-code writer
// (section GCode4Assi). Lengths are shown in the user's unit and stored in millimetres; OK
// stores the whole section, Cancel leaves the record and the file as they were.
#pragma once

#include "shared/ui/dialog_shim.h"
#include "shared/ui/length_edit.h"

#include <string>

class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace velmora {

class CDialGCode;
class CDialGCode4Assi;

// The blank options exclude each other: checking one clears the other.
void BindExclusiveBlanks(wxCheckBox* between, wxCheckBox* afterG);

class CGCodeDialog : public CDialogShim {
public:
    CGCodeDialog(wxWindow* parent, CDialGCode& settings);
    static int DoModal(wxWindow* parent, CDialGCode& settings);

    // Reads the controls' choices and enables and shows the fields they govern: the block
    // numbers with their check box, the largest error with the arc optimisation, and the group of
    // the vertical axis kind.
    void UpdateControls();

    wxTextCtrl* m_header;
    wxTextCtrl* m_footer;
    wxCheckBox* m_numbered;
    wxTextCtrl* m_firstBlock;
    wxTextCtrl* m_blockStep;
    wxTextCtrl* m_feedCtrl;
    wxCheckBox* m_relative;
    wxChoice* m_axisKind;
    wxStaticText* m_pLabel;
    wxTextCtrl* m_p;
    wxRadioButton* m_onUp;
    wxRadioButton* m_onDown;
    wxStaticText* m_liftLabel;
    wxTextCtrl* m_liftCtrl;
    wxStaticText* m_liftUnit;
    wxStaticText* m_upLabel;
    wxTextCtrl* m_up;
    wxStaticText* m_downLabel;
    wxTextCtrl* m_down;
    wxCheckBox* m_arcs;
    wxTextCtrl* m_arcErrorCtrl;
    wxCheckBox* m_blanks;
    wxCheckBox* m_blanksAfterG;
    wxCheckBox* m_twoDigits;

protected:
    void OnOK() override;

private:
    void ShowValues();
    CDialGCode& m_settings;
    CLengthEdit m_feed, m_lift, m_arcError;
};

class CGCode4AssiDialog : public CDialogShim {
public:
    CGCode4AssiDialog(wxWindow* parent, CDialGCode4Assi& writer);
    static int DoModal(wxWindow* parent, CDialGCode4Assi& writer);

    wxTextCtrl* m_header;
    wxTextCtrl* m_footer;
    wxCheckBox* m_numbered;
    wxTextCtrl* m_firstBlock;
    wxTextCtrl* m_blockStep;
    wxCheckBox* m_relative;
    wxCheckBox* m_blanks;
    wxCheckBox* m_blanksAfterG;
    wxCheckBox* m_twoDigits;
    wxCheckBox* m_oneFeed;
    wxTextCtrl* m_feedCtrl;
    wxComboBox* m_axes[4]; // left horizontal, left vertical, right horizontal, right vertical
    wxRadioButton* m_rootLeft;
    wxRadioButton* m_rootRight;
    wxTextCtrl* m_points;
    wxComboBox* m_wireOn;
    wxComboBox* m_wireOff;
    wxTextCtrl* m_warmUpCtrl;
    wxTextCtrl* m_offsetXCtrl;
    wxTextCtrl* m_offsetYCtrl;
    wxCheckBox* m_comments;
    wxTextCtrl* m_commentPrefix;

protected:
    void OnOK() override;

private:
    CDialGCode4Assi& m_writer;
    CLengthEdit m_feed, m_warmUp, m_offsetX, m_offsetY;
};

}  // namespace velmora
