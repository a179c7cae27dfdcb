#include "app/ui/main_frame.h"

#include "app/core/command_table.h"
#include "document/document_kind.h"
#include "app/ui/mdi_background.h"
#include "app/ui/menu_builder.h"
#include "app/ui/tool_icons.h"
#include "app/ui/velmora_app.h"
#include "app/ui/velmora_view.h"
#include "platform/string_table.h"
#include "shared/ui/message_pump.h"
#include "shared/settings/unita_misura.h"

#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/time.h>
#include <wx/utils.h>

namespace velmora {

namespace {
constexpr const char* kBarStateSection = "VelmoraToolBarV2.27c";
const char* const kBarNames[] = {"Principale", "Centine", "Polari", "Cp", "Tavole", "Dxf", "Raster"};

wxString W(const std::string& s)
{
    return wxString::FromUTF8(s);
}
}  // namespace

CMainFrame::CMainFrame(wxDocManager* manager, const wxString& title)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1200, 800),
                          wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU)
{
    m_mgr.SetManagedWindow(this);
    // Seven renderings of the drawing: the window manager takes them once the window is up.
    CallAfter([this] { SetIcons(ProgramIcons()); });
    CreateStatusBar(4);
    int widths[] = {-1, 70, 50, 90};
    GetStatusBar()->SetStatusWidths(4, widths);
    // Menu items and tools show their prompts in the first pane; this text stands in between.
    SetStatusText(W(LoadString(kIdleMessage)), 0);
    UseDocumentMenu(false);

    // The bars draw their own grippers (their style): a pane asking for one has the layout
    // manager lay the bar out a second time to add it.
    m_mainBar = BuildClassicBar(this, 0);
    ShowToolPrompts(m_mainBar);
    m_mgr.AddPane(m_mainBar, wxAuiPaneInfo().Name(kBarNames[0]).ToolbarPane().Gripper(false).Top().Row(0));
    // The layout manager took the MDI client as its centre pane ("mdiclient"); the background
    // shares the centre with it, one of the two shown.
    m_mgr.GetPane(GetClientWindow()).Hide();
    m_background = new CMdiBackground(this);
    m_mgr.AddPane(m_background, wxAuiPaneInfo().Name("WorkspaceBackground").CenterPane());
    // The hidden client keeps the workspace's size: a new document window is sized from it.
    m_background->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        if (!GetClientWindow()->IsShown())
            GetClientWindow()->SetSize(m_background->GetRect());
        event.Skip();
    });
    m_mgr.Update();

    Bind(wxEVT_MENU, &CMainFrame::OnCommand, this, 100, 3887);
    Bind(wxEVT_MENU, &CMainFrame::OnCommand, this, 20000, 24999);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUI, this, 100, 3887);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUI, this, 20000, 24999);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdleIndicators, this);
}

CMainFrame::~CMainFrame()
{
    m_mgr.UnInit();
    // The program's end: the main loop stops when the request is handled, after any job that
    // pumps messages meanwhile has stopped.
    PostQuitRequest(0);
}

wxAuiToolBar* CMainFrame::KindBar(int bar)
{
    wxAuiToolBar*& made = m_kindBars[static_cast<size_t>(bar - 1)];
    if (made)
        return made;
    made = bar <= 3 ? BuildClassicBar(this, bar) : BuildFlatBar(this, bar);
    wxAuiPaneInfo info = wxAuiPaneInfo().Name(kBarNames[bar]).ToolbarPane().Gripper(false).Top().Row(1).Hide();
    if (bar <= 3)
        info.Caption(W(LoadString(bar == 1 ? 62645 : bar == 2 ? 62646 : 62655)));
    m_mgr.AddPane(made, info);
    ShowToolPrompts(made);
    made->Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &CMainFrame::OnDropDown, this);
    return made;
}

void CMainFrame::MakeAllKindBars()
{
    for (int bar = 1; bar <= 6; ++bar)
        KindBar(bar);
}

void CMainFrame::ShowToolPrompts(wxAuiToolBar* bar)
{
    // The bars give no help of their own: the tool under the mouse shows its prompt as a
    // highlighted menu item does, and the text before it comes back when the mouse leaves.
    bar->Bind(wxEVT_MOTION, [this, bar](wxMouseEvent& event) {
        event.Skip();
        wxAuiToolBarItem* item = bar->FindToolByPosition(event.GetX(), event.GetY());
        bool tool = item && item->GetKind() != wxITEM_SEPARATOR && !item->GetLongHelp().empty();
        int id = tool ? item->GetId() : wxID_NONE;
        if (id == m_promptTool)
            return;
        if (m_promptTool != wxID_NONE)
            DoGiveHelp(wxEmptyString, false);
        m_promptTool = id;
        if (tool)
            DoGiveHelp(item->GetLongHelp(), true);
    });
    bar->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        if (m_promptTool != wxID_NONE)
            DoGiveHelp(wxEmptyString, false);
        m_promptTool = wxID_NONE;
    });
}

void CMainFrame::UseDocumentMenu(bool documentMenu)
{
    if (m_documentMenu == static_cast<int>(documentMenu))
        return;
    m_documentMenu = documentMenu;
    // The empty workspace shows the program's dark blue; with windows open the tabs keep the
    // toolkit's colours so that their titles stay readable.
    if (GetClientWindow()) {
        GetClientWindow()->SetBackgroundColour(documentMenu ? wxNullColour : wxColour(0, 64, 128));
        GetClientWindow()->Refresh();
    }
    wxMenuBar* old = GetMenuBar();
    SetMenuBar(BuildMenuBar(documentMenu));
    delete old;
}

void CMainFrame::ShowKindToolbars(const std::array<int, 6>& flags)
{
    bool changed = false;
    for (size_t i = 0; i < 6; ++i) {
        bool show = flags[i] != 0;
        if (!show && !m_kindBars[i])
            continue;  // not made yet: hidden
        wxAuiPaneInfo& pane = m_mgr.GetPane(KindBar(static_cast<int>(i) + 1));
        if (pane.IsShown() != show) {
            pane.Show(show);
            changed = true;
        }
    }
    if (changed)
        m_mgr.Update();
}

bool CMainFrame::IsKindBarShown(int bar) const
{
    if (bar < 1 || bar > 6 || !m_kindBars[static_cast<size_t>(bar - 1)])
        return false;
    return const_cast<wxAuiManager&>(m_mgr).GetPane(m_kindBars[static_cast<size_t>(bar - 1)]).IsShown();
}

void CMainFrame::SetMessageText(const wxString& text)
{
    SetStatusText(text, 0);
    Refresh();
    Update();
}

void CMainFrame::ToggleMainBar()
{
    wxAuiPaneInfo& pane = m_mgr.GetPane(m_mainBar);
    pane.Show(!pane.IsShown());
    m_mgr.Update();
}

void CMainFrame::ToggleStatusBar()
{
    GetStatusBar()->Show(!GetStatusBar()->IsShown());
    SendSizeEvent();
}

void CMainFrame::SaveBarState(IAppProfile& profile)
{
    // The layout names every bar, as a later restore expects, shown in this run or not.
    MakeAllKindBars();
    profile.WriteString(kBarStateSection, "Layout", m_mgr.SavePerspective().utf8_string());
    profile.WriteInt(kBarStateSection, "StatusBar", GetStatusBar()->IsShown() ? 1 : 0);
}

void CMainFrame::RestoreBarState(IAppProfile& profile)
{
    if (profile.GetInt("VelmoraToolBar", "Bars", 0) == 0)
        return;
    std::string layout = profile.GetString(kBarStateSection, "Layout", "");
    if (!layout.empty()) {
        MakeAllKindBars();  // a pane missing from the manager would not take its saved place
        m_mgr.LoadPerspective(W(layout), true);
    }
    GetStatusBar()->Show(profile.GetInt(kBarStateSection, "StatusBar", 1) != 0);
}

void CMainFrame::OnCommand(wxCommandEvent& event)
{
    CVelmoraApp* app = TheVelmoraApp();
    if (!app || !app->HandleCommand(FromWxId(event.GetId())))
        event.Skip();
}

void CMainFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    CVelmoraApp* app = TheVelmoraApp();
    int id = FromWxId(event.GetId());
    if (!app || (!FindCommand(id) && !(id >= kSheetItemFirst && id < 3888))) {
        event.Skip();
        return;
    }
    event.Enable(IsCommandEnabled(id, app->CurrentContext()));
    if (id == 59392)
        event.Check(const_cast<wxAuiManager&>(m_mgr).GetPane(m_mainBar).IsShown());
    else if (id == 59393)
        event.Check(GetStatusBar()->IsShown());
}

void CMainFrame::OnDropDown(wxAuiToolBarEvent& event)
{
    auto* tb = dynamic_cast<wxAuiToolBar*>(event.GetEventObject());
    CVelmoraApp* app = TheVelmoraApp();
    if (!tb || !app || !event.IsDropDownClicked()) {
        event.Skip();
        return;
    }
    int bar = 0;
    for (size_t i = 3; i < 6; ++i)
        if (m_kindBars[i] == tb)
            bar = static_cast<int>(i) + 1;
    bool inches = g_pUnitaMisura && g_pUnitaMisura->IsInches();
    MenuItems items = DropDownItems(FromWxId(event.GetId()), bar, app->ActiveSheetCount, inches, app->ActiveDatExport != 0);
    wxMenu menu;
    for (const auto& [id, text] : items)
        menu.Append(ToWxId(id), W(text));
    wxRect r = tb->GetToolRect(event.GetId());
    tb->PopupMenu(&menu, wxPoint(r.x, r.y + r.height + 1));
}

void CMainFrame::UpdateWorkspace()
{
    // Document windows are the children of the MDI client.
    wxWindow* client = GetClientWindow();
    const bool empty = client->GetChildren().empty();
    if (m_background->IsShown() == empty && client->IsShown() != empty)
        return;
    m_mgr.GetPane(m_background).Show(empty);
    m_mgr.GetPane(client).Show(!empty);
    m_mgr.Update();
}

void CMainFrame::OnIdleIndicators(wxIdleEvent& event)
{
    event.Skip();
    UpdateWorkspace();
    if (!GetStatusBar())
        return;
    wxLongLong now = wxGetLocalTimeMillis();
    if (now - m_lastIndicators < 500)
        return;
    m_lastIndicators = now;
    auto indicator = [](wxKeyCode key, const char* text) { return wxGetKeyState(key) ? wxString(text) : wxString(); };
    GetStatusBar()->SetStatusText(indicator(WXK_CAPITAL, "MAIUSC"), 1);
    GetStatusBar()->SetStatusText(indicator(WXK_NUMLOCK, "NUM"), 2);
    GetStatusBar()->SetStatusText(indicator(WXK_SCROLL, "BLOC SCORR"), 3);
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    CVelmoraApp* app = TheVelmoraApp();
    if (app && event.CanVeto() && !app->SaveAllModified()) {
        event.Veto();
        return;
    }
    if (app)
        SaveBarState(app->Profile());
    // The documents are not asked to save: their data live in the archive and the settings.
    if (wxDocManager* dm = GetDocumentManager())
        dm->CloseDocuments(true);
    Destroy();
}

}  // namespace velmora
