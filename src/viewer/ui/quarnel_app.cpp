/*
 * Supplies what the common shell asks of the scene viewer: its document, menu bar, tool buttons,
 * view and texts. The menus and tools here merely carry command ids; CreateView ties those ids to
 * methods of the view. CreateDocument has to run before Started or Document(), which use
 * m_document without a null test.
 */
#include "viewer/ui/quarnel_app.h"

#include "viewer/ui/quarnel_view.h"

#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

namespace velmora {

CQuarnelViewerApp::CQuarnelViewerApp() : CQuarnelApp(QuarnelValues()) {}

// The caller owns the returned document. m_document is handed along to be set, and nothing else in
// this class sets it.
std::unique_ptr<CCompanionDocument> CQuarnelViewerApp::CreateDocument(const std::string& blockName)
{
    return MakeCompanionDocument(blockName, m_document);
}

wxMenuBar* CQuarnelViewerApp::CreateMenuBar(CMainFrame&, wxMenu*& recent)
{
    auto* file = new wxMenu;
    file->Append(wxID_NEW, "&New\tCtrl+N", TableText(57600));
    file->Append(wxID_OPEN, "&Open...\tCtrl+O");
    file->Append(kCmdImportStl, TableText(32819) + "...");
    file->Append(wxID_SAVE, "&Save\tCtrl+S");
    file->Append(wxID_SAVEAS, "Save &As...");
    // Hands the submenu back through the reference parameter, for the frame to attach its file
    // history to.
    recent = CMainFrame::AppendFileEnd(*file);

    auto* options = new wxMenu;
    options->Append(kCmdGroupsVisibility, TableText(32814));
    options->Append(kCmdOptionsBackground, TableText(32803));
    options->Append(kCmdTransparency, TableText(32816));
    // The tick comes from the update handler in CreateView, which asks the view, so no state is
    // kept in the menu.
    options->AppendCheckItem(kCmdWireframe, TableText(32818));
    CMainFrame::AppendLanguage(*options);

    auto* view = new wxMenu;
    CMainFrame::AppendBars(*view);

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(options, "&Options");
    bar->Append(view, "&View");
    bar->Append(CMainFrame::CreateHelpMenu(), "&Help");
    return bar;
}

void CQuarnelViewerApp::AddTools(CMainFrame&, wxToolBar& bar)
{
    // Takes the size from the bar, so these icons match the ones the frame has already added.
    auto art = [&](const wxArtID& id) { return wxArtProvider::GetBitmap(id, wxART_TOOLBAR, bar.GetToolBitmapSize()); };
    bar.AddTool(kCmdTransparency, TableText(32816), art(wxART_TIP), TableText(32816));
    bar.AddSeparator();
    bar.AddTool(kCmdGroupsVisibility, TableText(32814), art(wxART_LIST_VIEW), TableText(32814));
}

CCompanionView* CQuarnelViewerApp::CreateView(CMainFrame& frame)
{
    auto* view = new CQuarnelView(frame, *this);
    // The scene commands belong to the view that draws the scene.
    frame.Bind(wxEVT_MENU, [view](wxCommandEvent&) { view->NewScene(); }, wxID_NEW);
    // The handlers hold the bare view pointer, so the view must live as long as the frame can
    // deliver these commands.
    frame.Bind(wxEVT_MENU, [view](wxCommandEvent&) { view->ImportStl(); }, kCmdImportStl);
    frame.Bind(wxEVT_MENU, [view](wxCommandEvent&) { view->ShowGroups(); }, kCmdGroupsVisibility);
    frame.Bind(wxEVT_MENU, [view](wxCommandEvent&) { view->ChooseBackground(); }, kCmdOptionsBackground);
    frame.Bind(wxEVT_MENU, [view](wxCommandEvent&) { view->ShowTransparency(); }, kCmdTransparency);
    frame.Bind(wxEVT_MENU, [view](wxCommandEvent&) { view->ToggleWireframe(); }, kCmdWireframe);
    frame.Bind(wxEVT_UPDATE_UI, [view](wxUpdateUIEvent& e) { e.Check(view->Wireframe()); }, kCmdWireframe);
    return view;
}

// The file dialog reads description and pattern in pairs split by "|", and starts with the first
// pair.
wxString CQuarnelViewerApp::FileFilter() const
{
    // The "<name> (*.qrn)|*.qrn" string-table entry, then every file.
    return TableText(61482) + "|" + "All files (*)|*";
}

wxString CQuarnelViewerApp::AboutDescription() const
{
    return "The 3D viewer of the Velmora suite: wing moulds and STL files.";
}

void CQuarnelViewerApp::Started()
{
    // A scene of three groups without a file gives "quarnel-scene groups=3 path=".
    Trace("quarnel-scene groups=" + std::to_string(m_document->Scene().Groups.size()) +
          " path=" + m_document->GetPathName().string());
}

}  // namespace velmora
