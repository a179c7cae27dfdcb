// links: velmora_app PkgConfig::CAIRO
//
// The document windows' mouse and the export of a drawing to a picture, on the grid drawing of
// import_dxf_bench_file.h (100,000 entities as 10,000 small parts over 1000 x 1000 units):
// - one rubber-band move as the window paints it: the back buffer of a 1600 x 1000 window copied
//   and the band drawn over it, beside a full repaint of the same DXF page (the ratio is the
//   figure that matters: at least ten times);
// - the export of the drawing printed on an A3 sheet (420 x 297 mm) at 300 dpi into a 1-bit
//   bitmap written as PNG, beside pdftoppm rasterising the same drawing's PDF at 300 dpi into a
//   one-bit PBM (the peer); the bitmap's bytes are reported, the 1-bit one staying about 1.7 MB.
#include "app/core/dxf_raster_export.h"
#include "app/core/view_mouse.h"
#include "document/picture_documents.h"
#include "platform/device/cairo_device.h"
#include "render/picture_pages.h"
#include "app/ui/raster_file_writer.h"
#include "import/raster/raster_image.h"
#include "import_dxf_bench_file.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace velmora;
namespace fs = std::filesystem;

constexpr int kWidth = 1600, kHeight = 1000;

const fs::path& DrawingFile()
{
    return bench::GridFile();
}

CDxfDocument& Document()
{
    static CDxfDocument* doc = [] {
        auto* d = new CDxfDocument;
        if (!LoadDxfDocument(*d, DrawingFile()))
            std::abort();
        return d;
    }();
    return *doc;
}

void DrawPage(CCairoDevice& image)
{
    CDrawingFrame frame;
    PictureDrawOptions o;
    o.scrollWidth = kWidth;
    o.scrollHeight = kHeight;
    DrawDxfDrawing(image, frame, &Document(), o);
    image.Flush();
}

void BM_FullRepaintOfTheDxfPage(benchmark::State& state)
{
    auto image = CCairoDevice::CreateImage(kWidth, kHeight);
    image->SetDirectThinLines(true);
    for (auto _ : state)
        DrawPage(*image);
}
BENCHMARK(BM_FullRepaintOfTheDxfPage)->Unit(benchmark::kMillisecond);

// What a paint does when only the band moved: the back buffer onto the window, the band over it.
void BM_RubberBandMoveOverlayOnly(benchmark::State& state)
{
    auto back = CCairoDevice::CreateImage(kWidth, kHeight);
    back->SetDirectThinLines(true);
    DrawPage(*back);
    auto window = CCairoDevice::CreateImage(kWidth, kHeight);
    // The back buffer stays a surface of the display's kind, as the window's bitmap does.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_surface(cr, cairo_get_target(back->Cairo()), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    CViewMouse m;
    m.MouseMode = kMouseSecondCorner;
    m.AnchorPixel = {200, 150};
    int step = 0;
    for (auto _ : state) {
        const PixelPoint cursor{900 + step % 400, 600 + step % 300};
        ++step;
        const RubberBand band = BandForMove(m, cursor, {});
        cairo_t* cr = window->Cairo();
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_restore(cr);
        window->SelectPen({PenStyle::Solid, 0, {0, 0, 0}});
        window->SelectBrush({BrushStyle::Null});
        window->Rectangle(band.from.x, band.from.y, band.to.x + 1, band.to.y + 1);
        window->Flush();
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_RubberBandMoveOverlayOnly)->Unit(benchmark::kMillisecond);

// A print window of the drawing's width and an A3 sheet's shape, with the unit factor that makes
// it 420 x 297 mm.
CViewExtents A3Window(double& unit)
{
    const CViewExtents& e = Document().Extents;
    unit = 420.0 / e.Width();
    return CViewExtents(e.left, e.bottom + e.Width() * 297.0 / 420.0, e.right, e.bottom);
}

void BM_ExportA3At300DpiOneBitPng(benchmark::State& state)
{
    double unit = 1;
    const CViewExtents window = A3Window(unit);
    Document().Settings.unit = unit;
    Document().Settings.blackAndWhite = 1;
    const fs::path out = fs::temp_directory_path() / "velmora-bench-export.png";
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto size = ExportBitmapSize(window.Width() * unit, window.Height() * unit, 300);
        std::unique_ptr<CDibSection> dib = RenderDxfToDib(Document(), window, (*size)[0], (*size)[1], 1);
        if (!dib || !SaveDibByTypeCode(*dib, out, kRasterPng, 300)) {
            state.SkipWithError("export failed");
            break;
        }
        bytes = dib->Pixels().size();
        state.counters["width"] = dib->Width();
        state.counters["height"] = dib->Height();
    }
    state.counters["bitmap_MB"] = static_cast<double>(bytes) / 1e6;
    fs::remove(out);
}
BENCHMARK(BM_ExportA3At300DpiOneBitPng)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: the same drawing on an A3 PDF page, rasterised by pdftoppm at 300 dpi in one bit.
void BM_PeerPdftoppmA3At300Dpi(benchmark::State& state)
{
    const fs::path pdf = fs::temp_directory_path() / "velmora-bench-export.pdf";
    {
        double unit = 1;
        const CViewExtents window = A3Window(unit);
        const double heightMm = window.Height() * unit;
        auto device = CCairoDevice::CreatePdf(pdf, 420, heightMm, 300);
        if (!device) {
            state.SkipWithError("no PDF");
            return;
        }
        const auto size = ExportBitmapSize(420, heightMm, 300);
        CDxfDrawing& d = Document().Drawing;
        DxfRect r;
        r.left = window.left;
        r.right = window.right;
        r.top = window.top;
        r.bottom = window.bottom;
        d.SetViewport(0, 0, (*size)[0], (*size)[1]);
        d.ZoomTo(&r);
        DxfViewState v;
        d.GetView(v);
        v.printMode = 2;
        v.blackAndWhite = 1;
        d.SetView(v);
        d.Draw(*device);
        if (!device->Finish()) {
            state.SkipWithError("no PDF");
            return;
        }
    }
    const fs::path out = fs::temp_directory_path() / "velmora-bench-peer";
    const std::string command = "pdftoppm -r 300 -mono '" + pdf.string() + "' '" + out.string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("pdftoppm failed");
            break;
        }
    fs::remove(pdf);
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
        if (e.path().filename().string().rfind("velmora-bench-peer", 0) == 0)
            fs::remove(e.path());
}
BENCHMARK(BM_PeerPdftoppmA3At300Dpi)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::RemoveGridFile();
    return 0;
}
