/*
 * Fills an archive with three airfoils and turns section documents into images, PDF text or DXF
 * files that tests can measure. A request is opened as a loaded document; each drawing method then
 * builds its own frame and hands document, device and frame to CSectionPages. The archive behind
 * g_pDatabase and the folder m_dir are shared by the methods of a test. The free functions work on
 * the results alone, finding the extent of the ink or reading back text.
 */
#include "render_fixture.h"

#include "support/program_runner.h"
#include "support/test_paths.h"

#include <cairo.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velmora::test {

namespace fs = std::filesystem;

void RenderTest::SetUp()
{
    ArchiveTest::SetUp();
    m_naca = Store("aerosandbox_uiuc/naca2412.dat");
    m_clarky = Store("pyaero/clarky.dat");
    m_e387 = Store("xfoil_runs/e387.dat");
}

// Copies the PNG files lying directly in the test's folder before the base tears the fixture down.
// The target folder must exist, as copy_file doesn't create it; a file of the same name is
// replaced.
void RenderTest::TearDown()
{
    if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"))
        for (const auto& e : fs::directory_iterator(m_dir.Path()))
            if (e.path().extension() == ".png")
                fs::copy_file(e.path(), fs::path(keep) / e.path().filename(), fs::copy_options::overwrite_existing);
    ArchiveTest::TearDown();
}

// The result is the name the profile carries, not the file name, and requests look the section up
// by it. A failed read or save is recorded but doesn't stop the test.
std::string RenderTest::Store(const std::string& relative)
{
    CProfilo p;
    EXPECT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / relative, false, true, false)) << relative;
    EXPECT_TRUE(p.Save(-1, 0, g_pDatabase)) << relative;
    return p.m_name;
}

CDocumentRequest RenderTest::RibRequest(const std::string& name, double chord)
{
    CDocumentRequest r;
    r.Kind = 1;
    r.SectionName = name;
    r.SlotChord[0] = chord;
    r.LineWidth = 0.3;
    r.DrawChordLine = 1;
    r.ShowInfo = 1;
    return r;
}

std::unique_ptr<CDocumentContent> RenderTest::Open(const CDocumentRequest& r)
{
    auto doc = std::make_unique<CDocumentContent>(r);
    EXPECT_TRUE(doc->Load());
    return doc;
}

namespace {

// The 10 extra pixels leave 5 on each side of the page: at 4 per millimetre the area is 1158 x
// 810. Images drawn with this frame repeat the size formula, and the two must stay in step.
CDrawingFrame FrameFor(int kind, double pxPerMm)
{
    CDrawingFrame frame;
    frame.SetPage({kPageW, kPageH});
    frame.SetupDrawingArea(kind, static_cast<int>(kPageW * pxPerMm) + 10, static_cast<int>(kPageH * pxPerMm) + 10,
                           false);
    return frame;
}

}  // namespace

std::unique_ptr<CCairoDevice> RenderTest::DrawPng(CDocumentContent& doc, SectionPageOptions options, double pxPerMm)
{
    CDrawingFrame frame = FrameFor(doc.Kind(), pxPerMm);
    auto image = CCairoDevice::CreateImage(static_cast<int>(kPageW * pxPerMm) + 10,
                                           static_cast<int>(kPageH * pxPerMm) + 10);
    CSectionPages pages(doc, *image, frame, nullptr);
    pages.DrawSectionPages(options);
    image->Flush();
    return image;
}

std::string RenderTest::DrawPdfText(CDocumentContent& doc, SectionPageOptions options)
{
    const fs::path pdf = m_dir / "page.pdf";
    {
        // One device unit per 0.1 mm, as on the printer.
        auto device = CCairoDevice::CreatePdf(pdf, kPageW, kPageH, 254.0);
        CDrawingFrame frame;
        frame.SetPage({kPageW, kPageH});
        frame.SetupDrawingArea(doc.Kind(), static_cast<int>(kPageW * 10) + 10, static_cast<int>(kPageH * 10) + 10,
                               false);
        CSectionPages pages(doc, *device, frame, nullptr);
        pages.DrawSectionPages(options);
        // The file must be complete before pdftotext reads it.
        EXPECT_TRUE(device->Finish());
    }
    return PdfToText(pdf);
}

std::string PdfToText(const fs::path& pdf)
{
    ProgramRun run;
    run.program = "/usr/bin/pdftotext";
    run.args = {"-layout", pdf.string(), "-"};
    ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

// Begin must precede the drawing, which feeds the sink, and End closes the export with the rib
// outline: the reduced one when sheeting is used. The image just gives the pages a device to draw
// on and is dropped.
bool RenderTest::Export(CDocumentContent& doc, int page, CDxfExport::Mode mode, const fs::path& file)
{
    CDxfExport sink;
    if (!sink.Begin(file, mode, doc.Request().SectionName, doc.Request().SlotChord[0]))
        return false;
    auto image = CCairoDevice::CreateImage(static_cast<int>(kPageW * 2) + 10, static_cast<int>(kPageH * 2) + 10);
    CDrawingFrame frame = FrameFor(doc.Kind(), 2.0);
    CSectionPages pages(doc, *image, frame, &sink);
    SectionPageOptions options;
    options.page = page;
    options.exporting = true;
    pages.DrawSectionPages(options);
    const CPointArray* rib = doc.Request().UseSheeting ? &doc.ReducedOutline[0] : &doc.Outline[0];
    return sink.End(rib, doc.Request().SlotChord[0]);
}

// The rows are shifted by the 5 pixel margin and clipped to the image. A right edge still at -1
// means no ink, and the two outputs then stay untouched. At 4 pixels per millimetre a leftmost
// column of 45 gives (45 + 0.5 - 5) / 4 = 10.125 mm.
bool InkExtent(CCairoDevice& image, double pxPerMm, double topMm, double bottomMm, double& leftMm, double& rightMm)
{
    const CDeviceImage snap = image.Snapshot();
    int left = snap.width, right = -1;
    const int y0 = static_cast<int>(topMm * pxPerMm + 5), y1 = std::min(snap.height, static_cast<int>(bottomMm * pxPerMm + 5));
    for (int y = std::max(0, y0); y < y1; ++y)
        for (int x = 0; x < snap.width; ++x) {
            const std::uint32_t p = snap.pixels[static_cast<size_t>(y) * snap.width + x];
            const int g = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            if (g < 3 * 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    if (right < 0)
        return false;
    // The page sits 5 pixels in; a pixel's centre is half a pixel past its corner.
    leftMm = (left + 0.5 - 5.0) / pxPerMm;
    rightMm = (right + 0.5 - 5.0) / pxPerMm;
    return true;
}

bool InkWidthOfPng(const fs::path& file, double& width)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const cairo_format_t format = cairo_image_surface_get_format(s);
    int left = w, right = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int g = 0;
            if (format == CAIRO_FORMAT_A8) {
                // An A8 image holds coverage, not colour: 255 is full ink and becomes 0, black, so
                // one threshold serves both branches.
                g = 3 * (255 - data[y * stride + x]);
            } else {
                const auto p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + 4 * x);
                g = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            }
            if (g < 3 * 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    cairo_surface_destroy(s);
    if (right < 0)
        return false;
    width = right - left + 1;
    return true;
}

std::string ReadText(const fs::path& file)
{
    // Binary mode keeps line ends as written; a file that can't be opened gives an empty string.
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace velmora::test
