// Quarnel on the companions' shell: its document (the scene), its view, its menus and tool
// buttons.
#pragma once

#include "viewer/quarnel_doc.h"
#include "viewer/ui/companion_app.h"
#include "viewer/ui/main_frame.h"

namespace velmora {

class CQuarnelView;

// The numbers are also the string-table ids of the labels: 32814 names the groups entry, and
// CommandId makes it command 10046.
enum QuarnelCommand {
    kCmdGroupsVisibility = CommandId(32814),
    kCmdTransparency = CommandId(32816),
    kCmdWireframe = CommandId(32818),
    kCmdImportStl = CommandId(32819),
};

class CQuarnelViewerApp : public CQuarnelApp {
public:
    CQuarnelViewerApp();

    // Valid once CreateDocument has run; the pointer is not tested.
    CQuarnelDoc& Document() { return *m_document; }

    std::unique_ptr<CCompanionDocument> CreateDocument(const std::string& blockName) override;
    const char* BlockBase() const override { return kQuarnelBlockBase; }
    wxMenuBar* CreateMenuBar(CMainFrame& frame, wxMenu*& recent) override;
    void AddTools(CMainFrame& frame, wxToolBar& bar) override;
    CCompanionView* CreateView(CMainFrame& frame) override;
    // Includes the dot, because SaveDocumentAs appends it to the name unchanged.
    std::string DocumentExtension() const override { return ".qrn"; }
    wxString FileFilter() const override;
    wxString AboutDescription() const override;

protected:
    void Started() override;

private:
    // Not owned: CreateDocument returns the owning pointer to its caller. Null until then.
    CQuarnelDoc* m_document = nullptr;
};

}  // namespace velmora
