// links: velmora_render PkgConfig::CAIRO
//
// The DXF and raster windows' work: opening the 100,000-entity file of import_dxf_bench_file.h as
// a DXF document (read, extents, the window's first paint at 1600 x 1000 into its own image with
// thin lines drawn straight into the pixels) beside the read and the paint measured alone; and a
// 6000 x 4000 picture drawn scaled into 1600 x 1000 by the raster window beside cairo scaling the
// same pixels (the floor), with the heap the raster document holds for its picture.
// bench/import_dxf_librecad_time.sh times `librecad dxf2pdf` on the DXF file for the record.
#include "document/picture_documents.h"
#include "import/dxf/dxf_reader.h"
#include "import/dxf/dxf_render.h"
#include "import_dxf_bench_file.h"
#include "peak_memory.h"
#include "platform/device/cairo_device.h"
#include "render/picture_pages.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

using namespace velmora;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1600, kHeight = 1000;

double Ms(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

std::unique_ptr<CCairoDevice> WindowImage()
{
    auto image = CCairoDevice::CreateImage(kWidth, kHeight);
    image->SetDirectThinLines(true);
    return image;
}

// The document as the DXF window opens it: load, extents, first paint.
double OpenDocumentMs()
{
    const auto t0 = Clock::now();
    CDxfDocument doc;
    if (!LoadDxfDocument(doc, bench::File()))
        return -1;
    auto image = WindowImage();
    CDrawingFrame frame;
    PictureDrawOptions o;
    o.scrollWidth = kWidth;
    o.scrollHeight = kHeight;
    DrawDxfDrawing(*image, frame, &doc, o);
    image->Flush();
    return Ms(t0);
}

double ReadAloneMs(DxfDrawingHandle& keep)
{
    const auto t0 = Clock::now();
    keep = DxfDrawingCreate();
    DxfLoadDrawing(*keep, 0, bench::File());
    return Ms(t0);
}

double PaintAloneMs(DxfDrawingData& d)
{
    auto image = WindowImage();
    const auto t0 = Clock::now();
    DxfDrawingSetViewport(&d, 0, 0, kWidth, kHeight);
    DxfDrawingZoomTo(&d, nullptr);
    DxfDrawingPaint(&d, *image);
    image->Flush();
    return Ms(t0);
}

// A scanned drawing of 6000 x 4000: white with random black strokes, true colour.
CRasterDocument& Picture()
{
    static CRasterDocument doc = [] {
        CRasterDocument d;
        d.Image.Create(6000, 4000, 0);
        std::mt19937 rng(3);
        std::uniform_int_distribution<int> x(0, 5999), y(0, 3999);
        for (int i = 0; i < 4000; ++i) {
            const int x0 = x(rng), y0 = y(rng);
            for (int k = 0; k < 300 && x0 + k < 6000; ++k)
                d.Image.SetRawTop(x0 + k, y0, 0);
        }
        d.Scale = 25.4 / 600;
        d.Extents = d.Window = CViewExtents(0, 4000 * d.Scale, 6000 * d.Scale, 0);
        return d;
    }();
    return doc;
}

double DrawRasterMs(CCairoDevice& target)
{
    CDrawingFrame frame;
    const CRasterDocument& doc = Picture();
    frame.SetPage({doc.Window.Width(), doc.Window.Height()});
    frame.SetupDrawingArea(21, kWidth + 10, kHeight + 10, false);
    const auto t0 = Clock::now();
    DrawRaster(target, frame, &doc, PictureDrawOptions{});
    target.Flush();
    return Ms(t0);
}

// The floor: the same pixels in a cairo image surface painted scaled (cairo's good filter, a box
// filter when shrinking). The surface is made outside the timing.
double CairoScaleMs(cairo_surface_t* source)
{
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(target);
    const auto t0 = Clock::now();
    cairo_scale(cr, double(kWidth) / 6000, double(kHeight) / 4000);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_surface_flush(target);
    const double ms = Ms(t0);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    return ms;
}

cairo_surface_t* PictureSurface()
{
    static cairo_surface_t* s = [] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 6000, 4000);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < 4000; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            const std::uint32_t* src = Picture().Image.RowTop(y);
            for (int x = 0; x < 6000; ++x)
                row[x] = src[x];
        }
        cairo_surface_mark_dirty(surface);
        return surface;
    }();
    return s;
}

void BM_OpenDxfDocument(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(OpenDocumentMs() / 1000);
}
BENCHMARK(BM_OpenDxfDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DrawRaster(benchmark::State& state)
{
    auto target = CCairoDevice::CreateImage(kWidth + 20, kHeight + 20);
    for (auto _ : state)
        state.SetIterationTime(DrawRasterMs(*target) / 1000);
}
BENCHMARK(BM_DrawRaster)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CairoScaleFloor(benchmark::State& state)
{
    cairo_surface_t* source = PictureSurface();
    for (auto _ : state)
        state.SetIterationTime(CairoScaleMs(source) / 1000);
}
BENCHMARK(BM_CairoScaleFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void SideBySide()
{
    constexpr int kRuns = 3;
    double open = 0, read = 0, paint = 0;
    for (int i = 0; i < kRuns; ++i) {
        open += OpenDocumentMs() / kRuns;
        DxfDrawingHandle d;
        read += ReadAloneMs(d) / kRuns;
        paint += PaintAloneMs(*d) / kRuns;
    }
    std::printf("DXF window, %d entities at %d x %d: open %.0f ms; read %.0f + paint %.0f = %.0f ms alone "
                "(open / alone %.2f)\n",
                bench::kEntities, kWidth, kHeight, open, read, paint, read + paint, open / (read + paint));
    auto target = CCairoDevice::CreateImage(kWidth + 20, kHeight + 20);
    double raster = 1e9, floor = 1e9;
    for (int i = 0; i < 5; ++i) {
        raster = std::min(raster, DrawRasterMs(*target));
        floor = std::min(floor, CairoScaleMs(PictureSurface()));
    }
    const long long held = bench::PeakBytesOf([] {
        CRasterDocument d;
        d.Image.Create(6000, 4000, 0);
    });
    std::printf("raster window, 6000 x 4000 into %d x %d: %.1f ms, cairo scaling the same pixels %.1f ms (%.2fx); "
                "the picture document holds %.1f MB (its pixels %.1f MB)\n",
                kWidth, kHeight, raster, floor, raster / floor, held / 1e6, 6000.0 * 4000 * 4 / 1e6);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (bench::File().empty()) {
        std::fprintf(stderr, "cannot write the bench file\n");
        return 1;
    }
    SideBySide();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::RemoveBenchFile();
    return 0;
}
