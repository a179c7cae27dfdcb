// The window "Filtraggio avanzato velmora" over an owner's advanced filter record: the library,
// the name test and text, and the four ranges (centre and tolerance). "&Conferma" reads the
// criteria into the record and writes them to "FiltraggioAvanzato"; "Togli filtraggio" clears
// the record at once (the owner keeps the cleared criteria even when the window is then
// cancelled; the settings keep the old ones until a confirmation); "&Annulla" changes nothing.
#pragma once

#include "archive/archive_settings.h"
#include "shared/ui/dialog_shim.h"
#include "shared/ui/real_edit.h"

#include <array>
#include <vector>

class CDatabase;
class wxChoice;
class wxTextCtrl;

namespace velmora {

class CFiltraggioAvanzatoDialog : public CDialogShim {
public:
    enum : int {
        kIdClear = 1110,
        kIdNameTest = 1111,
        kIdLibrary = 1198,
        kIdNameText = 1021,
        kIdFirstRange = 1022,  // 1022 .. 1029: centre and tolerance of the four ranges
    };

    // database: the connection whose libraries the list offers.
    CFiltraggioAvanzatoDialog(wxWindow* parent, CDialFiltraggioAvanzato& filter, CDatabase* database);

    void ShowCriteria();
    void ReadCriteria();
    const std::vector<LibraryChoiceEntry>& LibraryEntries() const { return m_entries; }

protected:
    void OnOK() override;

private:
    CDialFiltraggioAvanzato& m_filter;
    std::vector<LibraryChoiceEntry> m_entries;
    wxChoice* m_library;
    wxChoice* m_nameTest;
    wxTextCtrl* m_nameText;
    std::array<CRealEdit, 8> m_edits;
};

// Runs the window modally; true when it ended with "&Conferma".
bool RunFiltraggioAvanzato(wxWindow* parent, CDialFiltraggioAvanzato& filter, CDatabase* database);

}  // namespace velmora
