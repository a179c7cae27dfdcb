/*
 * Plugs the cutting simulator into the shell shared by the companion programs: overrides supply
 * the document, the menus, the tool buttons and the view. Menu entries and tool buttons use the
 * same command ids, so one handler per id, bound in CreateView, serves both. Playback and display
 * commands go to the view's Command, and their enabled and checked states come back through
 * UpdateCommand. The handlers read the document through Document() when they run, so it has to
 * exist before a command that needs it is used.
 */
#include "simulator/ui/brasko_app.h"

#include "simulator/ui/brasko_view.h"

#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

namespace velmora {

namespace {

// The status-bar prompt of a "prompt\ntool tip" entry, or the tool tip.
wxString Prompt(int id, bool tip = false)
{
    // For an entry "Run the cut\nRun" the prompt is "Run the cut" and the tool tip is "Run". An
    // entry without a line break is returned whole as the prompt but gives an empty tool tip, so
    // an entry used for a tool button needs both halves.
    wxString text = TableText(id);
    return tip ? text.AfterFirst('\n') : text.BeforeFirst('\n');
}

}  // namespace

CBraskoApp::CBraskoApp() : CQuarnelApp(BraskoValues()) {}

// Passes m_document along with the block name, so that the typed pointer behind Document() and the
// document handed to the shell belong together.
std::unique_ptr<CCompanionDocument> CBraskoApp::CreateDocument(const std::string& blockName)
{
    return MakeCompanionDocument(blockName, m_document);
}

// Builds the menus in display order and returns the bar for the shell to attach. The submenu for
// recent files goes back through the reference parameter, so it must be set before returning.
wxMenuBar* CBraskoApp::CreateMenuBar(CMainFrame&, wxMenu*& recent)
{
    // No New entry: Ctrl+N alone reads the block again.
    auto* file = new wxMenu;
    file->Append(wxID_OPEN, "&Open...\tCtrl+O");
    file->Append(wxID_SAVE, "&Save\tCtrl+S");
    file->Append(wxID_SAVEAS, "Save &As...");
    recent = CMainFrame::AppendFileEnd(*file);

    auto* simulate = new wxMenu;
    simulate->Append(kBraskoStart, "Start", Prompt(32771));
    simulate->Append(kBraskoStop, "Stop");
    simulate->Append(kBraskoRunBack, "Run Back", Prompt(32785));
    simulate->Append(kBraskoSlow, "Slow");
    simulate->Append(kBraskoFast, "Fast");
    simulate->Append(kBraskoToBegin, "To Begin");
    simulate->Append(kBraskoToEnd, "To End");
    simulate->Append(kBraskoStepBack, "Step Back");
    simulate->Append(kBraskoStepForward, "Step Forward");

    auto* options = new wxMenu;
    options->Append(kBraskoBlockColour, "Set Material Block color...");
    options->Append(kCmdOptionsBackground, "Set Background color...");
    CMainFrame::AppendLanguage(*options);

    auto* view = new wxMenu;
    // The five display entries are check items because their update handler sets a tick, which a
    // plain item cannot show.
    view->AppendCheckItem(kBraskoShowBlock, "Material Block");
    view->AppendCheckItem(kBraskoShowPaths, "Cutting Paths");
    view->AppendCheckItem(kBraskoShowSurface, "Cutting Surface");
    view->AppendCheckItem(kBraskoShowAxis, "Axis");
    view->AppendCheckItem(kBraskoShowAreas, "Available CNC Path Areas", Prompt(32818));
    view->Append(kBraskoBlockDialog, "Foam block size and placement...", Prompt(32816));
    view->AppendSeparator();
    CMainFrame::AppendBars(*view);

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(simulate, "&Simulate");
    bar->Append(options, "&Options");
    bar->Append(view, "&View");
    bar->Append(CMainFrame::CreateHelpMenu(), "&Help");
    return bar;
}

void CBraskoApp::AddTools(CMainFrame&, wxToolBar& bar)
{
    // The label is passed twice, as the button's text and as its tool tip. Pictures are requested
    // at the bar's own bitmap size, so the bar must already have its size when this runs.
    auto tool = [&](int id, const wxString& label, const wxArtID& picture, wxItemKind kind = wxITEM_NORMAL) {
        bar.AddTool(id, label, wxArtProvider::GetBitmap(picture, wxART_TOOLBAR, bar.GetToolBitmapSize()), label,
                    kind);
    };
    tool(kBraskoShowBlock, "Material Block", wxART_NORMAL_FILE, wxITEM_CHECK);
    tool(kBraskoShowPaths, "Cutting Paths", wxART_LIST_VIEW, wxITEM_CHECK);
    tool(kBraskoShowSurface, "Cutting Surface", wxART_REPORT_VIEW, wxITEM_CHECK);
    tool(kBraskoShowAxis, "Axis", wxART_PLUS, wxITEM_CHECK);
    // This label comes from the second half of the string entry, while the menu takes the first
    // half of the same entry for the status bar.
    tool(kBraskoShowAreas, Prompt(32818, true), wxART_HELP_SETTINGS, wxITEM_CHECK);
    tool(kBraskoBlockDialog, Prompt(32816, true), wxART_INFORMATION);
    bar.AddSeparator();
    tool(kBraskoToBegin, "To Begin", wxART_GOTO_FIRST);
    tool(kBraskoStepBack, "Step Back", wxART_GO_BACK);
    tool(kBraskoRunBack, Prompt(32785, true), wxART_UNDO);
    tool(kBraskoStop, "Stop", wxART_CROSS_MARK);
    tool(kBraskoStart, Prompt(32771, true), wxART_REDO);
    tool(kBraskoStepForward, "Step Forward", wxART_GO_FORWARD);
    tool(kBraskoToEnd, "To End", wxART_GOTO_LAST);
    bar.AddSeparator();
    tool(kBraskoFast, "Fast", wxART_GO_UP);
    tool(kBraskoSlow, "Slow", wxART_GO_DOWN);
}

// Creates the view as a child window of the frame and connects the commands to it. The handlers
// keep a raw pointer to the view, so they must not fire once it is gone.
CCompanionView* CBraskoApp::CreateView(CMainFrame& frame)
{
    auto* view = new CBraskoView(frame, *this);
    // Ctrl+N reads the block again, when it still exists.
    frame.Bind(wxEVT_MENU, [this, view](wxCommandEvent&) {
        wxBusyCursor wait;
        // The document is read first because RebuildScene makes its geometry from whatever the
        // document holds at that moment.
        Document().OnNewDocument();
        view->RebuildScene();
    }, wxID_NEW);
    frame.Bind(wxEVT_MENU, [view](wxCommandEvent&) { view->ChooseBlockColour(); }, kBraskoBlockColour);
    frame.Bind(wxEVT_MENU, [view](wxCommandEvent&) { view->ChooseBackground(); }, kCmdOptionsBackground);
    frame.Bind(wxEVT_MENU, [view](wxCommandEvent&) { view->ShowBlockDialog(); }, kBraskoBlockDialog);
    for (int id : {kBraskoStart, kBraskoStop, kBraskoRunBack, kBraskoSlow, kBraskoFast, kBraskoToBegin, kBraskoToEnd,
                   kBraskoStepBack, kBraskoStepForward, kBraskoShowBlock, kBraskoShowPaths, kBraskoShowSurface,
                   kBraskoShowAxis, kBraskoShowAreas}) {
        // The id is captured by value: the handler outlives the loop, so a reference to the loop
        // variable would dangle.
        frame.Bind(wxEVT_MENU, [view, id](wxCommandEvent&) { view->Command(id); }, id);
    }
    // Slow and Fast are missing from this list, so they stay enabled at all times. The block
    // dialog is in it although Command does not handle it, since its entry is greyed while no
    // record is loaded.
    for (int id : {kBraskoStart, kBraskoStop, kBraskoRunBack, kBraskoToBegin, kBraskoToEnd, kBraskoStepBack,
                   kBraskoStepForward, kBraskoShowBlock, kBraskoShowPaths, kBraskoShowSurface, kBraskoShowAxis,
                   kBraskoShowAreas, kBraskoBlockDialog}) {
        frame.Bind(wxEVT_UPDATE_UI, [view, id](wxUpdateUIEvent& e) {
            // These defaults are overwritten by UpdateCommand, which sets both values on every
            // call.
            bool enabled = true, checked = false;
            view->UpdateCommand(id, enabled, checked);
            e.Enable(enabled);
            // Start, Stop and the stepping commands are plain items without a check state, so the
            // tick is passed on only where the control can show one.
            if (e.IsCheckable())
                e.Check(checked);
        }, id);
    }
    return view;
}

wxString CBraskoApp::FileFilter() const
{
    return "Brasko file (*.bks)|*.bks|All files (*)|*";
}

wxString CBraskoApp::AboutDescription() const
{
    return "The cutting simulator of the Velmora suite: a 4-axis hot-wire cut over its foam block.";
}

}  // namespace velmora
