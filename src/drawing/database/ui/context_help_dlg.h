// The base of the drawing dialogs: every control has a context-help pop-up from the program's
// help book, and the Help button opens the book at the dialog's own topic.
//
// The book is an HTML help book (a zip, .htb or .zip) whose "cshelp.txt" holds the pop-up texts
// (".topic <number>" lines). The caller names the book and how the program opens it, so the
// drawing database does not link the application. Without a book on disk there is no
// context-help button, and Help says the book is missing.
#pragma once

#include "shared/ui/dialog_shim.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class wxHelpEvent;
class wxSizer;
class wxTipWindow;

namespace velmora {

struct CContextHelpBook {
    std::filesystem::path book;
    // Opens the book at a context (the program's help); none: the book itself is not opened.
    std::function<void(std::uint32_t context)> showHelp;
};

// Stand-ins for the toolkit's own choosers, for the window tests: when set they answer in
// place of the file and colour dialogs (false: the user cancelled).
struct CDrawingDialogHooks {
    static std::function<bool(bool save, std::string& path)> chooseFile;
    static std::function<bool(std::uint32_t& colorRef)> chooseColor;
};

class CContextHelpDlg : public CDialogShim {
public:
    CContextHelpDlg(wxWindow* parent, int templateId, const wxString& title, CContextHelpBook help);
    ~CContextHelpDlg() override;

    int TemplateId() const { return m_nTemplateId; }
    bool HasHelpBook() const { return !m_help.book.empty(); }
    // The text of the last pop-up shown (for the tests and the logs).
    const std::string& LastPopupText() const { return m_strLastPopup; }
    // The help request for a control (null: the one under the mouse).
    void ShowControlHelp(wxWindow* control);

protected:
    // The row of the confirm, cancel and help buttons, and the context-help button with a book.
    wxSizer* CreateButtonRow();
    // A path from the save or open chooser (filter: a string-table filter text), or empty.
    std::string ChooseFile(bool save, int filterId, const char* extension);
    // The colour chooser, started from `c`; false when cancelled.
    bool ChooseColor(std::uint32_t& c);

private:
    void OnHelpEvent(wxHelpEvent& event);
    void OnHelpButton();
    void ShowPopup(std::uint32_t topic);

    int m_nTemplateId;
    CContextHelpBook m_help;
    std::string m_strLastPopup;
    wxTipWindow* m_tip = nullptr;  // the pop-up on screen, cleared when it closes
};

}  // namespace velmora
