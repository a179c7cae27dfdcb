// "Genera nuovo profilo NACA": the series, the code and, for a cambered 6-series code, the mean
// line; "&Conferma" generates the section and opens the section data dialog pre-filled with it.
// The dialog ends with OK only when that dialog stored the section (m_strResultName then holds
// its name); leaving the data dialog with "Annulla" keeps this one open for another code.
#pragma once

#include "shared/ui/dialog_shim.h"

#include <wx/timer.h>

#include <string>

class CDatabase;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

namespace velmora {

class CDialDatiProfilo;

class CDialGeneraNaca : public CDialogShim {
public:
    enum : int { kIdCode = 1035, kIdNote = 1017, kIdSeries = 1033, kIdMeanLine0 = 1036, kIdMeanLine1 = 1037 };

    CDialGeneraNaca(wxWindow* parent, CDatabase* database);
    ~CDialGeneraNaca() override;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // The 250 ms check of the mean-line buttons, callable from the window tests.
    void UpdateMeanLineButtons();

    std::string m_strCode;
    std::string m_strNote;
    int m_nSeries = 0;
    int m_nMeanLine = 1;
    std::string m_strResultName;

protected:
    void OnOK() override;

private:
    void OnCodeChanged();
    void OnSeriesChanged();

    CDatabase* m_database;
    wxTextCtrl* m_edCode;
    wxTextCtrl* m_edNote;
    wxChoice* m_series;
    wxRadioButton* m_meanLine0;
    wxRadioButton* m_meanLine1;
    wxTimer m_timer;
};

// "&Genera nuovo profilo NACA...": the stored name after OK, else empty.
std::string RunGeneraNaca(wxWindow* parent, CDatabase* database);

} // namespace velmora
