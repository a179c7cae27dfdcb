// "Opzioni di apertura file :": after the program wrote a file, the user chooses whether to open
// it, with the default application for its type or in the maker's CAD program Fenvik.
//
// Choices: 0 do not open, 1 the default application, 2 a new instance of Fenvik (enabled when
// its executable is set, see file_hand_off.h), 3 the running instance of Fenvik (never enabled
// here: this platform offers no safe way to reach another program's window). Below a separator
// the strip advertises Fenvik with a picture and a link to the maker's page; it is cut off when
// Fenvik is installed.
#pragma once

#include "shared/ui/dialog_shim.h"

#include <filesystem>
#include <string>

class wxRadioButton;
class wxStaticLine;

namespace velmora {

class CHyperlinkStatic;

// The maker's page, the only address the link opens: setting "Fenvik"/"SitoWeb" (empty: no link).
std::string MakerWebPage();

class CDialOpzioniApertura : public CDialogShim {
public:
    explicit CDialOpzioniApertura(wxWindow* parent);

    int m_nChoice = 0;
    std::filesystem::path m_strCadPath;
    std::filesystem::path m_strFile;

    // Runs the dialog for a file just written; true when the user confirmed (whatever the choice).
    bool RunForFile(const std::filesystem::path& path);

    bool TransferDataToWindow() override;
    wxRadioButton* Choice(int index) const { return m_rb[index]; }
    bool IsAdvertShown() const;

protected:
    void OnOK() override;

private:
    wxRadioButton* m_rb[4];
    wxStaticLine* m_stSeparator;
    wxWindow* m_stPicture;
    CHyperlinkStatic* m_link;
    wxWindow* m_stAdvert;
};

}  // namespace velmora
