// The section picker "Scegli Profilo": the archive's list with the same filters, sort order,
// drawing and figures as the archive dialog, without its menu. After an OK run
// m_strSelectedName holds the exact name of the chosen section; after Cancel it is empty.
// Enter applies the name filter (it never confirms); "&Conferma" needs a selected row.
#pragma once

#include "archive/ui/archive_browser.h"
#include "shared/ui/dialog_shim.h"

#include <string>

class CDatabase;
class wxButton;

namespace velmora {

class CDialScegliProfilo : public CDialogShim {
public:
    enum : int { kIdPreviewDialog = 1003 };

    CDialScegliProfilo(wxWindow* parent, CDatabase* database);
    ~CDialScegliProfilo() override;

    void ApplyNameFilter() { m_browser.ApplyNameFilter(); }
    void ApplyAdvancedFilter() { m_browser.ApplyAdvancedFilter(); }
    void UpdateSelectionState();
    void DrawPreview() { m_browser.DrawPreview(m_browser.GetSelectedName()); }

    CArchiveBrowser& Browser() { return m_browser; }

    std::string m_strSelectedName;

protected:
    void OnOK() override;

private:
    void OnCharHook(wxKeyEvent& event);

    CArchiveBrowser m_browser;
    wxButton* m_ok;
    wxButton* m_previewDialog;
};

// Runs the picker on the program's archive; the chosen name, empty after Cancel.
std::string PickSection(wxWindow* parent);

}  // namespace velmora
