// What a document window holds apart from the window: its copy of the request, its title, its
// pages and the loaded data of its kind, and the dispatch to the loader of the kind.
//
// Kinds 1-11 never refuse a window (a section missing from the archive opens an empty one);
// kinds 12-22 refuse it when their data cannot be made, after reporting why. The loaders of the
// kinds whose data come from the archive, the panels and the DXF reader fill this class as their
// subsystems arrive; until then those windows open with what they have.
#pragma once

#include "app/core/document_request.h"
#include "app/core/polar_documents.h"

#include <array>
#include <string>

namespace velmora {

class CDocumentContent {
public:
    static constexpr int kSlots = CDocumentRequest::kMaxSlots;

    // Copies the program's global request (the request as it is at the time of the open).
    CDocumentContent();
    explicit CDocumentContent(const CDocumentRequest& request);

    // Runs the loader of the kind; false when the window must not open.
    bool Load();

    const CDocumentRequest& Request() const { return m_request; }
    CDocumentRequest& Request() { return m_request; }
    int Kind() const { return m_request.Kind; }
    const std::string& Title() const { return m_title; }
    // The title a window shows (its tab): the title, but only the file's name for the kinds
    // whose title is a file's whole path (DXF and raster).
    std::string WindowTitle() const;

    int PageCount = 0;
    int CurrentPageIndex = 0;
    int CpGraphKind = 1;
    int EditModified = 0;
    std::array<int, kSlots> SlotFlags{};
    // Polar graph scale (section "ScalaGraficiPolari" order), then the Re range.
    std::array<double, 12> PolarScale{};
    int ReMin = 1000, ReMax = 0, ReDecadeMin = 0, ReDecadeMax = 0;
    CPolarDocument Polars;  // kinds 3, 4, 5, 7

private:
    bool LoadPanel();
    bool LoadDxf();
    bool LoadRaster();

    CDocumentRequest m_request;
    std::string m_title;
};

}  // namespace velmora
