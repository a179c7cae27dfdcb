// The render tests' world: a real archive in a temporary folder holding three public sections
// (NACA 2412, Clark Y, E387), a document of a kind loaded from it, its pages drawn on an image or
// a PDF device through the view's drawing frame, and its exports written into the folder.
#pragma once

#include "document/document_content.h"
#include "document/drawing_frame.h"
#include "platform/device/cairo_device.h"
#include "render/dxf_export.h"
#include "render/section_pages.h"
#include "shared/section/archive_fixture.h"

#include <filesystem>
#include <memory>
#include <string>

namespace velmora::test {

// The landscape page of a 200 x 287 mm printer.
constexpr double kPageW = 287.0;
constexpr double kPageH = 200.0;

class RenderTest : public ArchiveTest {
protected:
    void SetUp() override;
    // With VELMORA_KEEP_SCREENSHOTS naming a folder, the pages drawn as PNG are copied there.
    void TearDown() override;

    // Stores a public section file (path under the shared airfoils folder); its archive name.
    std::string Store(const std::string& relative);
    // A kind-1 request for `name` at `chord` mm.
    static CDocumentRequest RibRequest(const std::string& name, double chord);
    // Loads a document of the request's kind.
    std::unique_ptr<CDocumentContent> Open(const CDocumentRequest& r);

    // Draws one page on an image of `pxPerMm` pixels per millimetre; the image device.
    std::unique_ptr<CCairoDevice> DrawPng(CDocumentContent& doc, SectionPageOptions options, double pxPerMm = 4.0);
    // Draws one page into a PDF and returns the text pdftotext reads from it.
    std::string DrawPdfText(CDocumentContent& doc, SectionPageOptions options);
    // The export repaint of one page into `file`; false when it failed.
    bool Export(CDocumentContent& doc, int page, CDxfExport::Mode mode, const std::filesystem::path& file);

    std::string m_naca, m_clarky, m_e387;
};

// Leftmost and rightmost ink (pixels darker than mid grey) within the rows [top, bottom), in
// millimetres on the page; false when there is none.
bool InkExtent(CCairoDevice& image, double pxPerMm, double topMm, double bottomMm, double& leftMm, double& rightMm);

// The width in pixels of the ink (pixels darker than mid grey) of a PNG file.
bool InkWidthOfPng(const std::filesystem::path& file, double& width);

std::string ReadText(const std::filesystem::path& file);

// The texts of a PDF file as pdftotext lays them out.
std::string PdfToText(const std::filesystem::path& pdf);

}  // namespace velmora::test
