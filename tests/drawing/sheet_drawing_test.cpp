// A sheet page drawn at true scale into a PDF through the cairo device, at the printer mapping
// of 10 device units a millimetre, and measured on the rasterised page (pdftoppm at 300 dpi) and
// in the text layer (pdftotext -bbox).
#include "drawing/model/sheet_page.h"
#include "platform/device/cairo_device.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr double kDpi = 300.0;
constexpr double kPxPerMm = kDpi / 25.4;
// A4 landscape with the 278 x 203 page centred on it.
constexpr double kPaperW = 297.0, kPaperH = 210.0;
constexpr double kMarginX = (kPaperW - 278.0) / 2, kMarginY = (kPaperH - 203.0) / 2;
constexpr int kMain = 0x0000C0;     // COLORREF: dark red
constexpr int kOutline = 0x00C000;  // green

CContour Rib(double chord)
{
    CContour c;
    std::ifstream in(test::SharedTestDataDir() / "airfoils/xfoil_runs/e387.dat");
    std::string line;
    std::getline(in, line);
    double x = 0, y = 0;
    while (in >> x >> y)
        c.AddPoint(x * chord, y * chord);
    if (c.GetSize() > 0)
        c.AddPointCopy(*c.GetAt(0));
    return c;
}

CTextLabel Label(const std::string& text, double x, double y, int alignment)
{
    CTextLabelParams p;
    p.text = text;
    p.anchor = CContourPoint(x, y);
    p.alignment = alignment;
    p.height = 7.0;
    return CTextLabel(p);
}

// The page of the test: a plain rib with a dashed chord line over a wide outline pass, and the
// same rib mirrored left to right and selected; each with a left-aligned label.
void FillPage(CSheetPage& page)
{
    const int a = page.m_items.AddNewWithKey(1);
    CSheetItem& first = *page.m_items.GetAt(a);
    first.m_contours.AddCopy(Rib(120));
    CContour chord;
    chord.AddPoint(0, 0);
    chord.AddPoint(120, 0);
    chord.m_nPenStyle = 1;
    chord.m_nColor = kMain;
    chord.m_dWidth = 0.3;
    chord.m_nOutlineColor = kOutline;
    chord.m_dOutlineWidth = 1.0;
    first.m_contours.AddCopy(chord);
    first.m_labels.AddCopy(Label("R01", 10, 30, 0));
    first.m_dOffsetX = 20;
    first.m_dOffsetY = 140;

    const int b = page.m_items.AddNewWithKey(2);
    CSheetItem& second = *page.m_items.GetAt(b);
    second.m_contours.AddCopy(Rib(120));
    second.m_labels.AddCopy(Label("R02", 10, 30, 0));
    second.m_dOffsetX = 140;
    second.m_dOffsetY = 50;
    second.m_nMirrorX = 1;
    second.m_nSelected = 1;
}

struct Raster {
    int w = 0, h = 0, stride = 0;
    std::vector<unsigned char> data;
    // RGB of a pixel.
    std::array<int, 3> At(int x, int y) const
    {
        const auto* p = reinterpret_cast<const std::uint32_t*>(data.data() + static_cast<size_t>(y) * stride) + x;
        return { static_cast<int>((*p >> 16) & 0xFF), static_cast<int>((*p >> 8) & 0xFF), static_cast<int>(*p & 0xFF) };
    }
    bool Dark(int x, int y) const
    {
        const auto c = At(x, y);
        return c[0] + c[1] + c[2] < 384;
    }
};

Raster ReadPng(const fs::path& file)
{
    Raster r;
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(s),
                                                          cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(img);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(img);
        r.w = cairo_image_surface_get_width(img);
        r.h = cairo_image_surface_get_height(img);
        r.stride = cairo_image_surface_get_stride(img);
        const unsigned char* d = cairo_image_surface_get_data(img);
        r.data.assign(d, d + static_cast<size_t>(r.stride) * r.h);
        cairo_surface_destroy(img);
    }
    cairo_surface_destroy(s);
    return r;
}

class SheetDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new test::TempDir("velmora-sheet");
        const fs::path pdf = s_dir->Path() / "page.pdf";
        auto dc = CCairoDevice::CreatePdf(pdf, kPaperW, kPaperH, 254.0);
        ASSERT_NE(dc, nullptr);
        CSheetPage page;
        FillPage(page);
        ASSERT_GT(page.m_items.GetAt(0)->m_contours.GetAt(0)->GetSize(), 50);
        const CViewExtents world(0, 203, 278, 0);
        const CSheetRect device { static_cast<int>(kMarginX * 10), static_cast<int>(kMarginY * 10),
                                  static_cast<int>(kMarginX * 10) + 2780, static_cast<int>(kMarginY * 10) + 2030 };
        const CSheetRect clip { 0, 0, 2970, 2100 };
        page.Draw(*dc, device, world, clip);
        ASSERT_TRUE(dc->Finish());
        test::ProgramRun run;
        run.program = "/usr/bin/pdftoppm";
        run.args = { "-r", "300", "-png", "-singlefile", pdf.string(), (s_dir->Path() / "page").string() };
        const auto ppm = test::RunProgram(run);
        ASSERT_EQ(ppm.exitCode, 0) << ppm.err;
        run.program = "/usr/bin/pdftotext";
        run.args = { "-bbox", pdf.string(), "-" };
        const auto txt = test::RunProgram(run);
        ASSERT_EQ(txt.exitCode, 0) << txt.err;
        s_text = new std::string(txt.out);
    }
    static void TearDownTestSuite()
    {
        delete s_text;
        delete s_dir;
    }
    static test::TempDir* s_dir;
    static std::string* s_text;
};

test::TempDir* SheetDrawing::s_dir = nullptr;
std::string* SheetDrawing::s_text = nullptr;

TEST_F(SheetDrawing, TheBorderMeasures278By203Millimetres)
{
    const Raster r = ReadPng(s_dir->Path() / "page.png");
    ASSERT_GT(r.w, 3000);
    // Columns and rows that are dark over most of the page's height or width: the border.
    auto centre = [](const std::vector<int>& hits, bool low) {
        std::vector<int> run;
        for (const int h : hits)
            if (low ? h - hits.front() < 5 : hits.back() - h < 5)
                run.push_back(h);
        double sum = 0;
        for (const int v : run)
            sum += v;
        return sum / static_cast<double>(run.size());
    };
    std::vector<int> cols, rows;
    for (int x = 0; x < r.w; ++x) {
        int dark = 0;
        for (int y = 0; y < r.h; ++y)
            dark += r.Dark(x, y) ? 1 : 0;
        if (dark > r.h * 0.8)
            cols.push_back(x);
    }
    for (int y = 0; y < r.h; ++y) {
        int dark = 0;
        for (int x = 0; x < r.w; ++x)
            dark += r.Dark(x, y) ? 1 : 0;
        if (dark > r.w * 0.8)
            rows.push_back(y);
    }
    ASSERT_FALSE(cols.empty());
    ASSERT_FALSE(rows.empty());
    const double width = centre(cols, false) - centre(cols, true);
    const double height = centre(rows, false) - centre(rows, true);
    EXPECT_NEAR(width, 278.0 * kPxPerMm, 1.0);
    EXPECT_NEAR(height, 203.0 * kPxPerMm, 1.0);
    EXPECT_NEAR(centre(cols, true), kMarginX * kPxPerMm, 1.5);
    std::printf("border %.2f x %.2f px (278 x 203 mm are %.2f x %.2f)\n", width, height, 278 * kPxPerMm,
                203 * kPxPerMm);
}

TEST_F(SheetDrawing, LabelsStandAtTheirAnchorsWithTheMirrorsAlignment)
{
    // Word boxes in points from the paper's top-left corner.
    auto box = [&](const std::string& word) {
        const std::regex re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">" + word
                            + "</word>");
        std::smatch m;
        std::array<double, 4> b {};
        if (std::regex_search(*s_text, m, re))
            for (int i = 0; i < 4; ++i)
                b[static_cast<size_t>(i)] = std::stod(m[i + 1]) * 25.4 / 72.0;
        return b;
    };
    const auto r1 = box("R01");
    const auto r2 = box("R02");
    ASSERT_GT(r1[2], 0) << *s_text;
    ASSERT_GT(r2[2], 0) << *s_text;
    // Page point (x, y) is on paper at (margin + x, margin + 203 - y).
    // R01: left-aligned at (20 + 10, 140 + 30).
    EXPECT_NEAR(r1[0], kMarginX + 30, 0.6);
    EXPECT_NEAR(r1[1], kMarginY + 203 - 170, 1.5);
    // R02 mirrored in x within its rib's extents: right-aligned at 140 + (right + left - 10).
    const CContour rib = Rib(120);
    const double mirrored = 140 + rib.m_extents.right + rib.m_extents.left - 10;
    EXPECT_NEAR(r2[2], kMarginX + mirrored, 0.6);
    EXPECT_NEAR(r2[1], kMarginY + 203 - 80, 1.5);
    // 7 mm characters.
    EXPECT_NEAR(r1[3] - r1[1], 7.0, 1.5);
}

TEST_F(SheetDrawing, TheDashedMainPassLiesOverItsOutlinePass)
{
    const Raster r = ReadPng(s_dir->Path() / "page.png");
    // The chord line of the first item: page y = 140, x from 20 to 140.
    const int row = static_cast<int>(std::lround((kMarginY + 203 - 140) * kPxPerMm));
    auto isMain = [](std::array<int, 3> c) { return c[0] > 120 && c[1] < 80 && c[2] < 80; };
    auto isOutline = [](std::array<int, 3> c) { return c[1] > 120 && c[0] < 80 && c[2] < 80; };
    // Along the centre: dashes of 18 pen widths (5.4 mm) and gaps of 6 (1.8 mm).
    std::vector<std::pair<bool, int>> runs;
    const int x0 = static_cast<int>((kMarginX + 30) * kPxPerMm), x1 = static_cast<int>((kMarginX + 130) * kPxPerMm);
    for (int x = x0; x < x1; ++x) {
        int best = row;
        for (int dy = -2; dy <= 2; ++dy)
            if (isMain(r.At(x, row + dy)))
                best = row + dy;
        const bool main = isMain(r.At(x, best));
        if (runs.empty() || runs.back().first != main)
            runs.push_back({ main, 0 });
        ++runs.back().second;
    }
    ASSERT_GT(runs.size(), 10u);
    int dashes = 0, gaps = 0;
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        const double mm = runs[i].second / kPxPerMm;
        if (runs[i].first) {
            EXPECT_NEAR(mm, 5.4, 0.3) << "dash " << i;
            ++dashes;
        } else {
            EXPECT_NEAR(mm, 1.8, 0.3) << "gap " << i;
            ++gaps;
        }
    }
    EXPECT_GT(dashes, 10);
    EXPECT_GT(gaps, 10);
    // 0.35 mm off the centre, inside the 1 mm outline and outside the 0.3 mm main line: the
    // outline pass, unbroken.
    const int off = static_cast<int>(std::lround(0.35 * kPxPerMm));
    int outline = 0, other = 0;
    for (int x = x0; x < x1; ++x)
        for (const int y : { row - off, row + off })
            (isOutline(r.At(x, y)) ? outline : other) += 1;
    EXPECT_GT(outline, 0.98 * (outline + other));
}

}  // namespace
}  // namespace velmora
