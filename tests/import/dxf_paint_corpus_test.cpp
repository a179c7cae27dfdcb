// The renderer over the public corpus: every ASCII file paints to a PNG without a crash (the
// sanitizer build runs the same test), and the extents of the line, arc and polyline drawings
// equal ezdxf's bbox.extents (tests/import/ezdxf_extents.py, Debian's python3).
#include "dxf_recording_device.h"
#include "import/dxf/dxf_reader.h"
#include "import/dxf/dxf_render.h"
#include "import_scripts.h"
#include "platform/device/cairo_device.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace velmora {
namespace {

std::vector<fs::path> AsciiCorpus()
{
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(test::SharedTestDataDir() / "dxf")) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (!e.is_regular_file() || ext != ".dxf")
            continue;
        const std::string bytes = test::ReadFileBytes(e.path());
        if (!DxfIsBinarySentinel(bytes.data(), bytes.size()))
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(DxfPaintCorpus, EveryAsciiFilePaintsToAPng)
{
    test::TempDir dir;
    const auto files = AsciiCorpus();
    EXPECT_EQ(files.size(), 36u);
    for (const auto& file : files) {
        test::RecordingReporter reporter;
        auto drawing = DxfDrawingCreate();
        DxfLoadDrawing(*drawing, 0, file);
        auto device = CCairoDevice::CreateImage(600, 400);
        device->SetDirectThinLines(true);
        DxfDrawingSetViewport(drawing.get(), 0, 0, 600, 400);
        EXPECT_EQ(DxfDrawingZoomTo(drawing.get(), nullptr), 1) << file;
        EXPECT_EQ(DxfDrawingPaint(drawing.get(), *device), 1) << file;
        const fs::path png = dir / (file.parent_path().filename().string() + "_" + file.stem().string() + ".png");
        EXPECT_TRUE(device->WritePng(png)) << file;
    }
}

std::string RunPython(const std::string& script, const std::string& args)
{
    return test::RunImportScript(script, args);
}

struct Pt {
    double x, y;
};

double DistanceToPolyline(Pt p, const std::vector<Pt>& line)
{
    double best = 1e300;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const double dx = line[i + 1].x - line[i].x, dy = line[i + 1].y - line[i].y;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((p.x - line[i].x) * dx + (p.y - line[i].y) * dy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - line[i].x - t * dx, p.y - line[i].y - t * dy));
    }
    return best;
}

// The wing sections of foamslicer are splines of control points only: drawn from their knots,
// they lie within a device pixel of ezdxf's flattening on a 2000 x 2000 view of the section.
TEST(DxfPaintCorpus, FoamslicerSplinesLieWithinAPixelOfEzdxf)
{
    int checked = 0;
    for (const auto& e : fs::directory_iterator(test::SharedTestDataDir() / "dxf" / "foamslicer")) {
        if (e.path().extension() != ".DXF")
            continue;
        test::RecordingReporter reporter;
        auto drawing = DxfDrawingCreate();
        ASSERT_EQ(DxfLoadDrawing(*drawing, 0, e.path()), 1);
        DxfDrawingSetViewport(drawing.get(), 0, 0, 2000, 2000);
        DxfDrawingZoomTo(drawing.get(), nullptr);
        const DxfViewState& v = drawing->view;
        const double k = v.scale * v.zoom;
        auto device = [&](double x, double y) { return Pt { (x - v.viewLeft) * k, 2000 - (y - v.viewBottom) * k }; };
        std::istringstream in(RunPython("ezdxf_spline_flatten.py", "'" + e.path().string() + "' " + std::to_string(0.02 / k)));
        std::vector<Pt> reference;
        for (std::string line; std::getline(in, line) && !line.empty();) {
            double x = 0, y = 0;
            std::istringstream(line) >> x >> y;
            reference.push_back(device(x, y));
        }
        ASSERT_GT(reference.size(), 10u) << e.path();
        const DxfSplineData* spline = nullptr;
        for (const auto& h : drawing->top.records)
            if (h.kind == kDxfSpline && !spline)
                spline = &drawing->top.splines.at(static_cast<std::size_t>(h.dataIndex));
        ASSERT_TRUE(spline);
        ASSERT_TRUE(spline->fitPoints.empty());
        std::vector<double> xs, ys;
        DxfSplinePoints(*spline, 0.5 / k, xs, ys);
        std::vector<Pt> ours;
        for (std::size_t i = 0; i < xs.size(); ++i)
            ours.push_back(device(xs[i], ys[i]));
        for (const Pt& p : ours)
            ASSERT_LE(DistanceToPolyline(p, reference), 1.0) << e.path();
        for (const Pt& p : reference)
            ASSERT_LE(DistanceToPolyline(p, ours), 1.0) << e.path();
        // Painted: each device point names the pixel its true point falls in, so the curve
        // passes within a pixel of that pixel's square.
        test::DxfRecordingDevice dev(2000, 2000);
        DxfDrawingDrawAll(drawing.get(), dev);
        int painted = 0;
        for (const auto& c : dev.calls) {
            if (c.kind != test::DxfDeviceCall::Line)
                continue;
            ++painted;
            EXPECT_LE(DistanceToPolyline(Pt { c.x + 0.5, c.y - 0.5 }, reference) - std::sqrt(0.5), 1.0) << e.path();
        }
        EXPECT_GT(painted, 10);
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

// A picture's ink (pixels darker than the threshold), trimmed to its bounding box.
struct Ink {
    int w = 0, h = 0;
    std::vector<std::uint8_t> on;
    int Count() const { return static_cast<int>(std::count(on.begin(), on.end(), 1)); }
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[std::size_t(y) * w + x]; }
};

Ink Trimmed(int w, int h, const std::function<int(int, int)>& grey, int threshold)
{
    int l = w, t = h, r = -1, b = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (grey(x, y) < threshold) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
    Ink ink;
    if (r < l)
        return ink;
    ink.w = r - l + 1;
    ink.h = b - t + 1;
    ink.on.assign(std::size_t(ink.w) * ink.h, 0);
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x)
            ink.on[std::size_t(y - t) * ink.w + (x - l)] = grey(x, y) < threshold;
    return ink;
}

// Painted at 1:1 (device units per millimetre = dpi / 25.4) and rasterised by LibreCAD at the same
// resolution, both trimmed to their ink: nearly all of our ink lies within 3 pixels of LibreCAD's.
TEST(DxfPaintCorpus, OneToOnePaintMatchesLibreCad)
{
    struct Case {
        const char* file;
        int paperW, paperH, dpi;
    } cases[] = { { "ezdxf/AC1003_LINE_Example.dxf", 8, 6, 2400 }, { "foamslicer/diamond.dxf", 100, 100, 300 },
        { "hotwing_dash/jw48_nose_back.dxf", 420, 100, 150 } };
    test::TempDir dir;
    for (const auto& c : cases) {
        const fs::path file = test::SharedTestDataDir() / "dxf" / c.file;
        const fs::path png = dir / (file.stem().string() + "-librecad.png");
        RunPython("librecad_raster.py", "'" + file.string() + "' '" + png.string() + "' " + std::to_string(c.paperW) + " "
                      + std::to_string(c.paperH) + " " + std::to_string(c.dpi));
        cairo_surface_t* ref = cairo_image_surface_create_from_png(png.c_str());
        ASSERT_EQ(cairo_surface_status(ref), CAIRO_STATUS_SUCCESS) << c.file << ": no LibreCAD raster";
        const unsigned char* data = cairo_image_surface_get_data(ref);
        const int stride = cairo_image_surface_get_stride(ref);
        const Ink theirs = Trimmed(cairo_image_surface_get_width(ref), cairo_image_surface_get_height(ref),
                                   [&](int x, int y) {
                                       const auto* p = data + std::size_t(y) * stride + 4 * x;
                                       return (p[0] + p[1] + p[2]) / 3;
                                   }, 230);
        cairo_surface_destroy(ref);

        test::RecordingReporter reporter;
        auto drawing = DxfDrawingCreate();
        ASSERT_EQ(DxfLoadDrawing(*drawing, 0, file), 1);
        DxfRect e;
        DxfDrawingGetExtents(drawing.get(), e);
        const double k = c.dpi / 25.4;
        const int w = static_cast<int>(std::ceil((e.right - e.left) * k)) + 20;
        const int h = static_cast<int>(std::ceil((e.top - e.bottom) * k)) + 20;
        DxfDrawingSetViewport(drawing.get(), 0, 0, w, h);
        DxfViewState v = drawing->view;
        v.scale = k;
        v.viewLeft = e.left - 10 / k;
        v.viewBottom = e.bottom - 10 / k;
        DxfDrawingSetView(drawing.get(), v);
        // Hard edges, and soft ones with the lines drawn straight into the pixels (as a window's
        // bitmap draws).
        for (const bool direct : { false, true }) {
            SCOPED_TRACE(direct ? "direct thin lines" : "hard edges");
            auto device = CCairoDevice::CreateImage(w, h);
            device->SetAntialias(direct);
            device->SetDirectThinLines(direct);
            DxfDrawingDrawAll(drawing.get(), *device);
            const Ink ours = Trimmed(w, h, [&](int x, int y) {
                const CDeviceColor p = *device->GetPixel(x, y);
                return (p.r + p.g + p.b) / 3;
            }, 230);
            ASSERT_GT(ours.Count(), 100) << c.file;
            ASSERT_GT(theirs.Count(), 100) << c.file;
            EXPECT_NEAR(ours.w, theirs.w, 6) << c.file << ": the same size at 1:1";
            EXPECT_NEAR(ours.h, theirs.h, 6) << c.file;
            int near = 0;
            for (int y = 0; y < ours.h; ++y)
                for (int x = 0; x < ours.w; ++x) {
                    if (!ours.At(x, y))
                        continue;
                    bool hit = false;
                    for (int dy = -3; dy <= 3 && !hit; ++dy)
                        for (int dx = -3; dx <= 3 && !hit; ++dx)
                            hit = dx * dx + dy * dy <= 9 && theirs.At(x + dx, y + dy);
                    near += hit;
                }
            const double share = double(near) / ours.Count();
            EXPECT_GE(share, 0.95) << c.file;
            std::printf("%s (%s): %d of our %d ink pixels (%.4f) within 3 pixels of LibreCAD's; sizes %dx%d and %dx%d\n",
                        c.file, direct ? "direct" : "hard", near, ours.Count(), share, ours.w, ours.h, theirs.w, theirs.h);
        }
    }
}

TEST(DxfPaintCorpus, ExtentsEqualEzdxf)
{
    for (const char* name : { "ezdxf/AC1003_LINE_Example.dxf", "foamslicer/diamond.dxf", "hotwing_dash/jw48_nose_back.dxf" }) {
        const fs::path file = test::SharedTestDataDir() / "dxf" / name;
        const std::string out = RunPython("ezdxf_extents.py", "'" + file.string() + "'");
        std::istringstream in(out);
        double l = 0, b = 0, r = 0, t = 0;
        ASSERT_TRUE(in >> l >> b >> r >> t) << name << ": " << out;
        test::RecordingReporter reporter;
        auto drawing = DxfDrawingCreate();
        ASSERT_EQ(DxfLoadDrawing(*drawing, 0, file), 1) << name;
        DxfRect e;
        ASSERT_EQ(DxfDrawingGetExtents(drawing.get(), e), 1);
        const double tol = 1e-6 * std::max(r - l, t - b);
        EXPECT_NEAR(e.left, l, tol) << name;
        EXPECT_NEAR(e.bottom, b, tol) << name;
        EXPECT_NEAR(e.right, r, tol) << name;
        EXPECT_NEAR(e.top, t, tol) << name;
    }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The pixels of one paint, on an image device drawing thin lines straight into its pixels (as
// a DXF window's bitmap does), painted on `threads` threads.
std::vector<std::uint32_t> PaintPixels(DxfDrawingData& drawing, int width, int height, int threads,
                                       double zoomBy = 1.0, const DxfCancel& cancel = {})
{
    auto device = CCairoDevice::CreateImage(width, height);
    device->SetDirectThinLines(true);
    DxfDrawingSetViewport(&drawing, 0, 0, width, height);
    DxfDrawingZoomTo(&drawing, nullptr);
    if (zoomBy != 1.0) {
        DxfViewState v = drawing.view;
        v.zoom *= zoomBy;
        DxfDrawingSetView(&drawing, v);
    }
    EXPECT_EQ(DxfDrawingPaint(&drawing, *device, cancel, threads), 1);
    return device->Snapshot().pixels;
}

std::size_t Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    std::size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        n += a[i] != b[i];
    return n;
}

std::size_t Inked(const std::vector<std::uint32_t>& a)
{
    return static_cast<std::size_t>(std::count_if(a.begin(), a.end(), [](std::uint32_t p) { return (p & 0xFFFFFF) != 0xFFFFFF; }));
}

TEST(DxfPaintCorpus, BandsPaintTheSamePixelsOnAnyNumberOfThreads)
{
    // Texts, fills, splines, inserts and dimensions cross the band edges (every 100 rows here),
    // whole and zoomed in. Against one thread the texts come over later entities' ink.
    for (const auto& file : AsciiCorpus()) {
        auto drawing = DxfDrawingCreate();
        DxfLoadDrawing(*drawing, 0, file);
        for (double zoom : { 1.0, 3.0 }) {
            const auto one = PaintPixels(*drawing, 600, 400, 1, zoom);
            const auto two = PaintPixels(*drawing, 600, 400, 2, zoom);
            const auto four = PaintPixels(*drawing, 600, 400, 4, zoom);
            EXPECT_EQ(Differing(two, four), 0u) << file << " zoom " << zoom;
            EXPECT_LE(Differing(one, four), Inked(one) / 50) << file << " zoom " << zoom;
        }
    }
}

// Random long lines, bulged closed polylines, circles and (unless told) texts in every colour:
// every band crosses hundreds of them.
std::string CrowdedDrawing(int entities, bool texts = true)
{
    std::ostringstream f;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    f << "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < entities; ++i) {
        const int colour = 1 + i % 9;
        switch (i % 4) {
        case 0:
            f << "0\nLINE\n8\n0\n62\n" << colour << "\n10\n" << u(rng) << "\n20\n" << u(rng) << "\n11\n" << u(rng)
              << "\n21\n" << u(rng) << "\n";
            break;
        case 1:
            f << "0\nCIRCLE\n8\n0\n62\n" << colour << "\n10\n" << u(rng) << "\n20\n" << u(rng) << "\n40\n"
              << 0.5 + u(rng) / 10 << "\n";
            break;
        case 2:
            f << "0\nPOLYLINE\n8\n0\n62\n" << colour << "\n66\n1\n70\n1\n";
            for (int v = 0; v < 5; ++v)
                f << "0\nVERTEX\n8\n0\n10\n" << u(rng) << "\n20\n" << u(rng) << "\n42\n" << (v % 2 ? 0.4 : 0.0) << "\n";
            f << "0\nSEQEND\n";
            break;
        default:
            if (!texts) {
                f << "0\nLINE\n8\n0\n62\n" << colour << "\n10\n" << u(rng) << "\n20\n" << u(rng) << "\n11\n"
                  << u(rng) << "\n21\n" << u(rng) << "\n";
                break;
            }
            f << "0\nTEXT\n8\n0\n62\n" << colour << "\n10\n" << u(rng) << "\n20\n" << u(rng) << "\n40\n2.5\n1\nRib "
              << i << "\n50\n" << u(rng) * 3.6 << "\n";
            break;
        }
    }
    f << "0\nENDSEC\n0\nEOF\n";
    return f.str();
}

TEST(DxfPaintCorpus, BandsWithoutTextsPaintThePixelsOfOneThread)
{
    const std::string text = CrowdedDrawing(6000, false);
    auto drawing = DxfDrawingCreate();
    ASSERT_EQ(DxfLoadDrawingFromMemory(*drawing, 0, text.data(), text.size()), 1);
    const auto one = PaintPixels(*drawing, 800, 700, 1);
    EXPECT_GT(Inked(one), 100000u);
    EXPECT_EQ(Differing(one, PaintPixels(*drawing, 800, 700, 6)), 0u);
    // Zoomed in, lines far longer than the view.
    EXPECT_EQ(Differing(PaintPixels(*drawing, 800, 700, 1, 4.0), PaintPixels(*drawing, 800, 700, 3, 4.0)), 0u);
}

TEST(DxfPaintCorpus, BandsPaintTheTextsAsIfDrawnAfterTheGeometry)
{
    // The texts, laid out beside the bands, come over every entity's ink as if one thread had
    // drawn them after all the geometry, whole and zoomed in (the view still showing hundreds):
    // within one of 255 per channel where a text's soft edge rounds once more, and within three
    // on the few pixels where the soft edges of several texts meet.
    const std::string text = CrowdedDrawing(6000);
    auto drawing = DxfDrawingCreate();
    ASSERT_EQ(DxfLoadDrawingFromMemory(*drawing, 0, text.data(), text.size()), 1);
    for (double zoom : { 1.0, 1.6 }) {
        const auto bands = PaintPixels(*drawing, 800, 700, 6, zoom);
        auto device = CCairoDevice::CreateImage(800, 700);
        device->SetDirectThinLines(true);
        std::vector<std::uint32_t> geometry;
        for (auto part : { DxfPaint::Part::Geometry, DxfPaint::Part::Texts }) {
            if (part == DxfPaint::Part::Texts)
                geometry = device->Snapshot().pixels;
            DxfPaint paint(*drawing, *device);
            paint.part = part;
            DxfDrawingDrawAll(paint);
        }
        const auto after = device->Snapshot().pixels;
        ASSERT_EQ(after.size(), bands.size());
        int most = 0;
        std::size_t beyondOne = 0;
        for (std::size_t i = 0; i < after.size(); ++i) {
            int here = 0;
            for (int shift : { 0, 8, 16 })
                here = std::max(here, std::abs(int((after[i] >> shift) & 0xFF) - int((bands[i] >> shift) & 0xFF)));
            most = std::max(most, here);
            beyondOne += here > 1;
        }
        // The texts drew, over lines too.
        const std::size_t texts = Differing(geometry, after);
        EXPECT_GT(texts, 50000u) << "zoom " << zoom;
        EXPECT_LE(most, 3) << "zoom " << zoom;
        EXPECT_LE(beyondOne, texts / 200) << "zoom " << zoom;
    }
}

TEST(DxfPaintCorpus, BandsPaintFillsPointsAndTheirPensAsOneThread)
{
    // Small solids and points in every colour between long lines and bulged polylines: a band
    // passing over the far parts of an entity still takes up each entity's own pen.
    std::ostringstream f;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    f << "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 6000; ++i) {
        const int colour = 1 + i % 13;
        const double x = u(rng), y = u(rng);
        switch (i % 4) {
        case 0:
            f << "0\nSOLID\n8\n0\n62\n" << colour << "\n10\n" << x << "\n20\n" << y << "\n11\n" << x + 1.5
              << "\n21\n" << y << "\n12\n" << x << "\n22\n" << y + 1.2 << "\n13\n" << x + 1.5 << "\n23\n" << y + 1.2 << "\n";
            break;
        case 1:
            f << "0\nPOINT\n8\n0\n62\n" << colour << "\n10\n" << x << "\n20\n" << y << "\n";
            break;
        case 2:
            f << "0\nLINE\n8\n0\n62\n" << colour << "\n10\n" << x << "\n20\n" << y << "\n11\n" << u(rng)
              << "\n21\n" << u(rng) << "\n";
            break;
        default:
            f << "0\nPOLYLINE\n8\n0\n62\n" << colour << "\n66\n1\n70\n1\n";
            for (int v = 0; v < 6; ++v)
                f << "0\nVERTEX\n8\n0\n10\n" << u(rng) << "\n20\n" << u(rng) << "\n42\n" << (v % 2 ? 0.3 : 0.0) << "\n";
            f << "0\nSEQEND\n";
            break;
        }
    }
    f << "0\nENDSEC\n0\nEOF\n";
    const std::string text = f.str();
    auto drawing = DxfDrawingCreate();
    ASSERT_EQ(DxfLoadDrawingFromMemory(*drawing, 0, text.data(), text.size()), 1);
    for (double zoom : { 1.0, 3.0 }) {
        const auto one = PaintPixels(*drawing, 700, 900, 1, zoom);
        EXPECT_GT(Inked(one), 50000u);
        EXPECT_EQ(Differing(one, PaintPixels(*drawing, 700, 900, 7, zoom)), 0u) << "zoom " << zoom;
    }
}

TEST(DxfPaintCorpus, BandsPaintThePixelsOfOneThreadOverManySlicesOfEntities)
{
    // More entities than the bands work out at a time (32768): the later slices' geometry is played on
    // pens and pixels that the earlier ones left.
    const std::string text = CrowdedDrawing(70000, false);
    auto drawing = DxfDrawingCreate();
    ASSERT_EQ(DxfLoadDrawingFromMemory(*drawing, 0, text.data(), text.size()), 1);
    const auto one = PaintPixels(*drawing, 500, 400, 1);
    EXPECT_EQ(Differing(one, PaintPixels(*drawing, 500, 400, 5)), 0u);
    EXPECT_EQ(Differing(PaintPixels(*drawing, 500, 400, 1, 3.0), PaintPixels(*drawing, 500, 400, 2, 3.0)), 0u);
}

TEST(DxfPaintCorpus, BandsStopAfterTheEntityTheCancelWasAskedBefore)
{
    const std::string text = CrowdedDrawing(6000);
    auto drawing = DxfDrawingCreate();
    ASSERT_EQ(DxfLoadDrawingFromMemory(*drawing, 0, text.data(), text.size()), 1);
    ASSERT_EQ(drawing->top.Count(), 6000);
    const auto all = PaintPixels(*drawing, 800, 700, 2);
    EXPECT_EQ(Differing(all, PaintPixels(*drawing, 800, 700, 6)), 0u);
    // Stopped after the 4500th entity, beyond the first chunks the bands paint at a time; the
    // callback is asked once per entity drawn, on this thread.
    const auto caller = std::this_thread::get_id();
    const auto stopAt = [caller](int* asked, bool* elsewhere) {
        return [=] {
            *elsewhere = *elsewhere || std::this_thread::get_id() != caller;
            return ++*asked == 4500;
        };
    };
    int askedOne = 0, askedBands = 0;
    bool elsewhere = false;
    const auto one = PaintPixels(*drawing, 800, 700, 2, 1.0, stopAt(&askedOne, &elsewhere));
    const auto bands = PaintPixels(*drawing, 800, 700, 6, 1.0, stopAt(&askedBands, &elsewhere));
    EXPECT_EQ(askedOne, 4500);
    EXPECT_EQ(askedBands, 4500);
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(Differing(one, bands), 0u);
    EXPECT_GT(Inked(all), Inked(one));
}

}  // namespace
}  // namespace velmora
