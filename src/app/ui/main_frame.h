// The main MDI window: status bar, main tool bar, the six document-kind tool bars (the last three
// flat, with drop-down tools), the two menus, and the routing of every command and enable rule.
#pragma once

#include <wx/aui/aui.h>
#include <wx/docmdi.h>
#include <wx/longlong.h>

#include <array>

namespace velmora {

class CMdiBackground;
class IAppProfile;

class CMainFrame : public wxDocMDIParentFrame {
public:
    CMainFrame(wxDocManager* manager, const wxString& title);
    ~CMainFrame() override;

    // One flag per kind bar (1 show, 0 hide), bars 1-6 in the program's order.
    void ShowKindToolbars(const std::array<int, 6>& flags);
    bool IsKindBarShown(int bar) const;
    void SetMessageText(const wxString& text);
    // The menu of the state: with a document window or without.
    void UseDocumentMenu(bool documentMenu);
    void ToggleMainBar();
    void ToggleStatusBar();

    // The bar layout under "VelmoraToolBarV2.27c"; restored when "VelmoraToolBar"/"Bars" is set.
    void SaveBarState(IAppProfile& profile);
    void RestoreBarState(IAppProfile& profile);

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnDropDown(wxAuiToolBarEvent& event);
    void OnIdleIndicators(wxIdleEvent& event);
    void ShowToolPrompts(wxAuiToolBar* bar);
    // The kind bars (1-6) are made when first shown, or when the layout is saved or restored:
    // the first window shows none of them.
    wxAuiToolBar* KindBar(int bar);
    void MakeAllKindBars();
    // Shows the workspace background while no document window is open, the MDI client otherwise.
    void UpdateWorkspace();

    wxAuiManager m_mgr;
    wxAuiToolBar* m_mainBar = nullptr;
    std::array<wxAuiToolBar*, 6> m_kindBars{};  // null until made
    CMdiBackground* m_background = nullptr;
    int m_documentMenu = -1;
    wxLongLong m_lastIndicators = 0;
    int m_promptTool = wxID_NONE;  // the tool whose prompt the status bar shows
};

}  // namespace velmora
