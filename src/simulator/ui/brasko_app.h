// Brasko on the companions' shell: its document (the cut-path record), its view with the
// simulation clock, its File, Simulate, Options, View and Help menus and its tool buttons.
#pragma once

#include "simulator/brasko_doc.h"
#include "viewer/ui/companion_app.h"
#include "viewer/ui/main_frame.h"

namespace velmora {

class CBraskoView;

// Values are listed by number, not by menu position. The number inside CommandId also serves as a
// string id where a prompt exists: 32771 is both Start and the entry read by Prompt(32771), so
// changing one means changing the other.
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
    kBraskoShowPaths = CommandId(32807),
    kBraskoShowSurface = CommandId(32814),
    kBraskoBlockDialog = CommandId(32816),
    kBraskoShowAreas = CommandId(32818),
};

// Keeps a typed pointer to its document beside the shell's general one, so the view can reach the
// cut-path record without casts.
class CBraskoApp : public CQuarnelApp {
public:
    CBraskoApp();

    // Dereferences without a check; call it only once the document exists.
    CBraskoDoc& Document() { return *m_document; }

    std::unique_ptr<CCompanionDocument> CreateDocument(const std::string& blockName) override;
    const char* BlockBase() const override { return kBraskoBlockBase; }
    wxMenuBar* CreateMenuBar(CMainFrame& frame, wxMenu*& recent) override;
    void AddTools(CMainFrame& frame, wxToolBar& bar) override;
    CCompanionView* CreateView(CMainFrame& frame) override;
    std::string DocumentExtension() const override { return ".bks"; }
    wxString FileFilter() const override;
    wxString AboutDescription() const override;

private:
    // This class does not delete it: CreateDocument hands ownership to its caller as a unique_ptr.
    CBraskoDoc* m_document = nullptr;
};

}  // namespace velmora
