// Brasko's single-document frame (resource 128): the File, Simulate, Options, View and Help
// menus, the tool bar, the status bar with the panes the view fills (59142, the device; 59143,
// the frame rate) and the caption with the program's title alone.
#pragma once

#include "viewer/ui/main_frame.h"

#include <wx/frame.h>

#include <string>

class wxFileHistory;

namespace velmora {

class CBraskoApp;
class CBraskoView;

enum BraskoCommand {
    kBraskoStart = CommandId(32771),
    kBraskoStop = CommandId(32772),
    kBraskoSlow = CommandId(32773),
    kBraskoFast = CommandId(32774),
    kBraskoToBegin = CommandId(32775),
    kBraskoToEnd = CommandId(32776),
    kBraskoStepForward = CommandId(32777),
    kBraskoStepBack = CommandId(32778),
    kBraskoRunBack = CommandId(32785),
    kBraskoShowBlock = CommandId(32798),
    kBraskoShowAxis = CommandId(32799),
    kBraskoBlockColour = CommandId(32802),
    kBraskoBackground = CommandId(32803),
    kBraskoShowPaths = CommandId(32807),
    kBraskoEnglish = CommandId(32811),
    kBraskoItalian = CommandId(32812),
    kBraskoHelp = CommandId(32813),
    kBraskoShowSurface = CommandId(32814),
    kBraskoBlockDialog = CommandId(32816),
    kBraskoShowAreas = CommandId(32818),
};

class CBraskoFrame : public wxFrame {
public:
    explicit CBraskoFrame(CBraskoApp& app);

    void SetPaneString(int pane, const std::string& text);
    CBraskoView& View() { return *m_view; }

    // The file commands, also reached by the tests without their dialogs.
    bool OpenDocumentFile(const std::string& path);
    bool SaveDocumentAs(const std::string& path);

private:
    void BuildMenu();
    void BuildToolBar();
    void OnOpen(wxCommandEvent&);
    void OnSave(wxCommandEvent&);
    void OnSaveAs(wxCommandEvent&);
    void OnRecentFile(wxCommandEvent&);

    CBraskoApp& m_app;
    CBraskoView* m_view = nullptr;
    wxFileHistory* m_history = nullptr;
};

}  // namespace velmora
