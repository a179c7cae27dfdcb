// The one document class: a window's copy of the request and its loaded data. Documents are
// never files: the only question on closing is the edit kinds' one about their changed section.
#pragma once

#include "cnc/dial_stampa_avanzata.h"
#include "document/document_content.h"
#include "render/dxf_export.h"

#include <wx/docview.h>

#include <filesystem>

namespace velmora {

// The progress window of the DXF loads.
void InstallDxfLoadWindows();
// The displayed-DXF parameters dialog over the settings file's section "DXF", as a DXF window
// opens.
void RunDxfParameters(wxWindow* parent);

class CVelmoraDoc : public wxDocument {
public:
    CVelmoraDoc();

    bool OnNewDocument() override;
    bool IsModified() const override { return false; }
    // Kinds 8 and 9 with changes ask whether to store them; false keeps the window open.
    bool OnSaveModified() override { return m_content.SaveModified(); }

    CDocumentContent& Content() { return m_content; }
    const CDocumentContent& Content() const { return m_content; }

    // Asks for the export file of `page` and opens it; false when cancelled or failed (the file
    // message has been shown then).
    bool BeginExport(int page, std::filesystem::path& path);
    // Writes what is left and puts the file in place; false (after the message) when it failed.
    bool EndExport();
    CDxfExport& Export() { return m_export; }
    // The tiling of this document's prints, from the settings when the document was made.
    CDialStampaAvanzata& Tiling() { return m_tiling; }

    // "Esporta Profilo da DXF a .DAT" of a DXF window: the drawing's lines, arcs, polylines and
    // splines as contours, handed to the DXF-to-section wizard, which writes the .dat file.
    // Nothing happens in another kind of window or without a loaded drawing.
    void ExportDxfSection();

private:
    CDocumentContent m_content;  // copies the global request at construction
    CDxfExport m_export;
    CDialStampaAvanzata m_tiling;
    wxDECLARE_DYNAMIC_CLASS(CVelmoraDoc);
};

}  // namespace velmora
