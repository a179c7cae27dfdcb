// Closed profiles filled and hatched on an image device: a profile with two holes drawn solid,
// translucent, with two line families, a dashed family, a symbol lattice and a family that
// carries symbols against the expected pictures kept in tests/data/drawing_fill; the alpha of a
// translucent fill, the clamped transparency of a file, the print area, the grid of a device
// without palette, the smallest line spacing, the retried and the skipped hatch lines, and the
// tiles of a large symbol.
#include "database_test_support.h"
#include "expected_pictures.h"
#include "render_support.h"
#include "support/test_paths.h"

#include "drawing/database/style_table.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

fs::path ExpectedDir()
{
    return TestDataDir() / "drawing_fill";
}

// World 0..100 square at 2 pixels a unit, 10 units of margin: device x = 2 (x + 10), y = 2 (110 - y).
constexpr int kSize = 240;
// The result is cut toward zero, and y runs downward: DevX(27.5) = 75, and DevY(90) = 40 lies
// above DevY(50) = 120.
int DevX(double x) { return static_cast<int>(2 * (x + 10)); }
int DevY(double y) { return static_cast<int>(2 * (110 - y)); }

// The top byte is masked off so that colours compare as plain RRGGBB. There is no range check: x
// and y must lie inside the image.
std::uint32_t PixelAt(const CDeviceImage& image, int x, int y)
{
    return image.pixels[static_cast<std::size_t>(y) * image.width + x] & 0xFFFFFF;
}

// The outline 0..100 with a square hole (15..40) and a round one (centre 70, 65, radius 15).
struct HoledProfile {
    CVGXCurves d;
    CCurveEntity* profile = nullptr;

    HoledProfile()
    {
        CCurveEntity outer, square, round;
        outer.SetRectangle(0, 0, 100, 100, 0, 0);
        square.SetRectangle(15, 15, 25, 25, 0, 0);
        round.SetCircle(70, 65, 15);
        profile = d.NewEntity();
        // EXPECT is used because ASSERT returns from the function, which googletest does not
        // support in a constructor.
        EXPECT_EQ(profile->SetProfile(outer, true, false, false), 1);
        EXPECT_EQ(profile->AddHole(square, true, false, false), 1);
        EXPECT_EQ(profile->AddHole(round, false, false, false), 1);
        profile->color = 7;
        profile->lineStyle = -3;
    }

    int AddPattern(std::unique_ptr<CStyleRecord> pattern)
    {
        d.styles->Add(std::move(pattern));
        return d.styles->GetCount() - 1;
    }

    // Draws on a new white canvas each time, while the profile keeps whatever it cached from the
    // last draw. The palette and the override are set after Begin so that Begin cannot replace
    // them. A forced value of -1 leaves the profile its own colours, while 0x000000 draws it
    // black.
    CDeviceImage Render(int forced = -1, bool palette = true)
    {
        ImageCanvas c(kSize, kSize, 2.0, -10.0, 110.0);
        c.rc.m_pStyles = d.styles;
        c.rc.Begin();
        if (!palette)
            c.rc.m_pPalette = nullptr;
        c.rc.m_crOverride = forced;
        profile->Draw(c.rc);
        c.rc.End();
        return c.dc->Snapshot();
    }
};

std::unique_ptr<CStyleRecord> Pattern(const char* name)
{
    auto p = std::make_unique<CStyleRecord>();
    p->m_strName = name;
    return p;
}

// The returned row belongs to the pattern, so callers finish setting it before the pattern is
// moved into the table. The angle is in radians.
CStyleLineRow* AddFamily(CStyleRecord& p, double angle, double spacing)
{
    CStyleLineRow* row = p.m_aLineRows.AddNew();
    row->angle = angle;
    row->spacing = spacing;
    return row;
}

// In writing mode the picture is stored and nothing is compared. Otherwise no pixel may differ,
// and a mismatch leaves the rendered picture in the temp folder. A failed ASSERT on the width
// leaves this helper alone, so the caller's own checks still run.
void CompareWithExpected(const CDeviceImage& image, const std::string& name)
{
    const fs::path file = ExpectedDir() / name;
    if (WriteExpected()) {
        fs::create_directories(ExpectedDir());
        SavePng(image, file);
        return;
    }
    const CDeviceImage expected = LoadPng(file);
    ASSERT_EQ(expected.width, kSize) << file;
    const int differing = Differing(image, expected, 0);
    EXPECT_EQ(differing, 0) << name;
    if (differing != 0) {
        const fs::path got = fs::temp_directory_path() / ("got_" + name);
        SavePng(image, got);
        std::cerr << "rendered picture kept in " << got << "\n";
    }
}

TEST(ProfileFill, FillsAndHatchesMatchTheirExpectedPicturesAndLeaveTheHolesEmpty)
{
    struct Case {
        const char* name;
        void (*setUp)(HoledProfile&);
    };
    const Case cases[] = {
        { "solid.png", [](HoledProfile& h) { h.profile->SetFillColor(5); } },
        { "translucent.png",
          [](HoledProfile& h) {
              h.profile->SetFillColor(1);
              h.profile->Profile()->transparency = 60;
          } },
        { "two_families.png",
          [](HoledProfile& h) {
              auto p = Pattern("Incrocio");
              AddFamily(*p, 0.0, 5.0);
              AddFamily(*p, 1.0471975511965976, 7.0)->shift = 2.0;
              h.profile->SetHatchPattern(h.AddPattern(std::move(p)));
          } },
        { "dashed_family.png",
          [](HoledProfile& h) {
              auto p = Pattern("Tratteggio");
              CStyleLineRow* row = AddFamily(*p, 0.7853981633974483, 6.0);
              row->shift = 3.0;
              row->lineStyle = DashStyle({ { 4.0, 0.0, 1 }, { 2.0, 0.0, 0 } }, 0, "Trattini");
              h.profile->SetHatchPattern(h.AddPattern(std::move(p)));
          } },
        { "symbol_lattice.png",
          [](HoledProfile& h) {
              auto p = Pattern("Anelli");
              p->m_bBackground = 1;
              p->m_nBackColor = 3;
              p->m_nBackTransparency = 70;
              CStyleSymbolRow* element = p->m_aSymbolRows.AddNew();
              element->symbol = MakeSymbol("Anello");
              element->values[0] = 6.0;  // size
              element->values[5] = 12.0; // row spacing
              element->values[6] = 6.0;  // shift of each row
              element->color = 1;
              h.profile->SetHatchPattern(h.AddPattern(std::move(p)));
          } },
        { "family_symbols.png",
          [](HoledProfile& h) {
              auto p = Pattern("Perle");
              CStyleLineRow* row = AddFamily(*p, 0.5235987755982988, 15.0);
              auto placement = std::make_unique<CSymbolPlacement>();
              placement->pSymbol = MakeSymbol("Perla");
              placement->dSize = 4.0;
              placement->dRepeat = 12.0;
              // A new row already has a line style, so the placement can be pushed into it
              // directly.
              row->lineStyle->m_aSymbols.push_back(std::move(placement));
              h.profile->SetHatchPattern(h.AddPattern(std::move(p)));
          } },
    };
    for (const Case& c : cases) {
        HoledProfile h;
        c.setUp(h);
        const CDeviceImage image = h.Render();
        CompareWithExpected(image, c.name);
        // Inside the holes the background stays; the fill reaches the rest of the profile.
        EXPECT_EQ(PixelAt(image, DevX(27.5), DevY(27.5)), 0xFFFFFFu) << c.name;
        EXPECT_EQ(PixelAt(image, DevX(70), DevY(65)), 0xFFFFFFu) << c.name;
        // The counted area, x 5..50 and y 50..95, is 90 by 90 pixels and touches neither hole: the
        // square one ends at y = 40 and the round one begins at x = 55.
        int inked = 0;
        for (int y = DevY(95); y < DevY(50); ++y)
            for (int x = DevX(5); x < DevX(50); ++x)
                inked += PixelAt(image, x, y) != 0xFFFFFFu;
        EXPECT_GT(inked, 100) << c.name;
    }
}

TEST(ProfileFill, TransparencyGivesTheAlphaOfTheFillAndAHundredDrawsNothing)
{
    struct Case {
        int transparency;
        std::uint32_t inside;
    };
    // A black fill on white: alpha a leaves 255 - a in every channel.
    const Case cases[] = { { 0, 0x000000u }, { 50, 0x808080u }, { 100, 0xFFFFFFu } };
    for (const Case& c : cases) {
        HoledProfile h;
        h.profile->Profile()->transparency = static_cast<std::uint8_t>(c.transparency);
        // At transparency 50 the alpha is 255 x 50 / 100 cut to 127, which leaves 255 - 127 = 128,
        // or 0x80, in each channel.
        const CDeviceImage image = h.Render(0x000000);
        EXPECT_EQ(PixelAt(image, DevX(50), DevY(90)), c.inside) << c.transparency;
        EXPECT_EQ(PixelAt(image, DevX(27.5), DevY(27.5)), 0xFFFFFFu) << c.transparency;
    }
}

TEST(ProfileFill, ATransparencyAboveAHundredFromAFileReadsAsAHundred)
{
    HoledProfile h;
    h.profile->Profile()->transparency = 150;
    HoledProfile read;
    ASSERT_EQ(LoadBytes(read.d, SaveBytes(h.d)), 1);
    ASSERT_EQ(read.d.GetSize(), 1);
    // Loading replaces the entities of read.d, including the profile its constructor made, so the
    // pointer has to be taken again before rendering.
    read.profile = read.d.GetAt(0);
    ASSERT_NE(read.profile->Profile(), nullptr);
    EXPECT_EQ(read.profile->Profile()->transparency, 100);
    EXPECT_EQ(PixelAt(read.Render(0x000000), DevX(50), DevY(90)), 0xFFFFFFu);
}

TEST(ProfileFill, WhenPrintingTheFillStaysInsideThePrintArea)
{
    HoledProfile h;
    ImageCanvas c(kSize, kSize, 2.0, -10.0, 110.0);
    c.rc.Begin();
    c.rc.m_crOverride = 0x000000;
    // The area ends at column 120, which is x = 50, so the probes at columns 60 and 180 lie on
    // either side of it. The context holds just a pointer, so the rectangle must outlive the
    // drawing.
    const CDeviceRect area { 0, 0, 120, kSize };
    c.rc.m_bPrinting = 1;
    c.rc.m_pClipRect = &area;
    h.profile->DrawProfileFill(c.rc);
    c.rc.End();
    const CDeviceImage image = c.dc->Snapshot();
    EXPECT_EQ(PixelAt(image, DevX(20), DevY(90)), 0x000000u);
    EXPECT_EQ(PixelAt(image, DevX(80), DevY(90)), 0xFFFFFFu);
}

TEST(ProfileFill, WithoutAPaletteTheFillIsAGreyGridEveryThirtyPixels)
{
    HoledProfile h;
    h.profile->SetFillColor(5);
    const CDeviceImage image = h.Render(-1, false);
    const int row = DevY(90);  // between the grid's rows (20, 50, 80, ...)
    // The grid starts at DevX(0) = 20, so columns 50, 80 and 110 are grey and the midpoints 35, 65
    // and 95 stay white.
    for (int x = DevX(0) + 30; x < DevX(50); x += 30)
        EXPECT_EQ(PixelAt(image, x, row), 0x808080u) << x;
    for (int x = DevX(0) + 15; x < DevX(50); x += 30)
        EXPECT_EQ(PixelAt(image, x, row), 0xFFFFFFu) << x;
    EXPECT_EQ(PixelAt(image, DevX(30), DevY(27.5)), 0xFFFFFFu);  // a grid column through the square hole
}

// The hatch records of a profile made from a polyline through the points.
struct HatchCase {
    CVGXCurves d;
    CCurveEntity* profile = nullptr;
    CRenderContext rc;
    CViewExtents view;

    // Index 0 is the pattern added here, which holds because the drawing's style table starts out
    // empty. The one family lies level, so its rows are told apart by y alone.
    HatchCase(std::initializer_list<std::pair<double, double>> outline, double spacing)
    {
        CCurveEntity e;
        MakePolylineEntity(e, outline);
        profile = d.NewEntity();
        EXPECT_EQ(profile->SetProfile(e, false, false, false), 1);
        auto p = Pattern("Righe");
        AddFamily(*p, 0.0, spacing);
        d.styles->Add(std::move(p));
        profile->SetHatchPattern(0);
    }

    // Needs at least one point, since the first is read without a check. The outline closes only
    // if the caller repeats the first point at the end.
    static void MakePolylineEntity(CCurveEntity& e, std::initializer_list<std::pair<double, double>> points)
    {
        auto it = points.begin();
        e.BeginPolyline(it->first, it->second);
        for (++it; it != points.end(); ++it)
            e.LineTo(it->first, it->second);
        e.kind = 6;
    }

    // Runs the generator on the pattern's first row without drawing. The record list is replaced
    // first, so lines from an earlier call do not mix in; the returned reference lasts until the
    // next call or until the profile drops its records.
    const CDrawRecordList& Generate()
    {
        CProfileData* p = profile->Profile();
        p->hatchRecords = std::make_unique<CDrawRecordList>();
        const CStyleRecord& pattern = *d.styles->GetAt(0);
        profile->GenerateHatchLines(rc, pattern, *pattern.m_aLineRows.GetAt(0));
        return *p->hatchRecords;
    }

    // Record coordinates are relative to the list's origin, so OriginY is added back. y1 is enough
    // because the lines are level. Sorting frees the tests from the order in which the generator
    // makes them.
    std::vector<double> LineHeights()
    {
        const CDrawRecordList& r = Generate();
        std::vector<double> ys;
        for (int i = 0; i < r.GetCount(); ++i) {
            EXPECT_EQ(r.GetAt(i).kind, kRecLine);
            ys.push_back(r.OriginY() + r.GetAt(i).y1);
        }
        std::sort(ys.begin(), ys.end());
        return ys;
    }
};

TEST(HatchLines, ASpacingBelowATenthBecomesATenth)
{
    // At 0.01 the unit square would hold about a hundred lines; at 0.1 it holds about ten. The
    // bounds 9 to 11 leave open whether the rows on the edges y = 0 and y = 1 appear.
    HatchCase h({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0, 0 } }, 0.01);
    const std::vector<double> ys = h.LineHeights();
    ASSERT_GE(ys.size(), 9u);
    ASSERT_LE(ys.size(), 11u);
    for (std::size_t i = 1; i < ys.size(); ++i)
        EXPECT_NEAR(ys[i] - ys[i - 1], 0.1, 1e-6);
}

TEST(HatchLines, ALineThroughAVertexIsMovedAndDrawn)
{
    // The line through the notch's corner meets the outline three times; it is moved by
    // (tolerance, 0.5678 tolerance) and then crosses it four times.
    HatchCase h({ { 0, 0 }, { 20, 0 }, { 20, 10 }, { 10, 5 }, { 0, 10 }, { 0, 0 } }, 100.0);
    // Puts a row exactly through the corner (10, 5). With a spacing of 100 no other row reaches
    // the profile, which is 10 high.
    h.d.styles->GetAt(0)->m_aLineRows.GetAt(0)->originY = 5.0;
    const std::vector<double> ys = h.LineHeights();
    ASSERT_EQ(ys.size(), 2u);
    for (double y : ys)
        EXPECT_NEAR(y, 5.0 + 0.5678 * DrawingTolerance(), 1e-6);
}

TEST(HatchLines, ALineOddAfterTwentyAttemptsIsSkippedAndTheHatchGoesOn)
{
    // An open member across the middle rows: every line over it meets the profile three times.
    HatchCase h({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } }, 1.0);
    // The cut spans y 2.5..7.5, so rows 3 to 7 cross the outline twice and the cut once. Three
    // crossings cannot be paired, and small moves of the row do not change the count.
    CCurveEntity cut;
    HatchCase::MakePolylineEntity(cut, { { 5, 2.5 }, { 5, 7.5 } });
    ASSERT_EQ(h.profile->Profile()->AddMember(cut, false, false, false), 1);
    const std::vector<double> ys = h.LineHeights();
    ASSERT_FALSE(ys.empty());
    for (double y : ys)
        EXPECT_TRUE(y < 2.5 || y > 7.5) << y;
    // Lines on both sides beyond the skipped ones are there.
    for (double want : { 1.0, 2.0, 8.0, 9.0 })
        EXPECT_TRUE(std::any_of(ys.begin(), ys.end(), [&](double y) { return std::fabs(y - want) < 1e-6; })) << want;
}

TEST(HatchLines, TheRecordsAreMadeOnceAndDroppedWhenTheProfileChanges)
{
    HoledProfile h;
    auto p = Pattern("Righe");
    AddFamily(*p, 0.3, 4.0);
    h.profile->SetHatchPattern(h.AddPattern(std::move(p)));
    h.Render();
    // Kept to compare addresses: the second render, on another canvas, must find this same list in
    // place.
    const CDrawRecordList* first = h.profile->Profile()->hatchRecords.get();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->GetCount(), 20);
    h.Render();
    EXPECT_EQ(h.profile->Profile()->hatchRecords.get(), first);
    h.profile->FreeCachedObjects();
    EXPECT_EQ(h.profile->Profile()->hatchRecords, nullptr);
}

TEST(SymbolBlit, ASymbolSevenThousandUnitsWideGoesInThreeTiles)
{
    ImageCanvas c(7100, 60, 1.0, 0.0, 0.0);
    CDeviceImage symbol;
    symbol.width = 70;
    symbol.height = 4;
    symbol.pixels.assign(70 * 4, 0xFF000000u);
    CCurveEntity e;
    // The width splits into 7000 / 3 = 2333.3 columns a tile, so the probes below sit on both
    // sides of the joins near 2333 and 4667.
    EXPECT_EQ(e.BlitSymbol(c.rc, 0.0, 0.0, symbol, 0, 0, 70, 4, 7000, 40, 0xFFFFFF), 3);
    // A width of 2999 stays in one tile. It covers columns the first call has already blackened.
    EXPECT_EQ(e.BlitSymbol(c.rc, 0.0, 0.0, symbol, 0, 0, 70, 4, 2999, 40, 0xFFFFFF), 1);
    const CDeviceImage image = c.dc->Snapshot();
    // The tiles join: black from the first column to the last.
    for (int x : { 0, 2333, 2334, 4666, 4667, 6999 })
        EXPECT_EQ(PixelAt(image, x, 20), 0u) << x;
    EXPECT_EQ(PixelAt(image, 7000, 20), 0xFFFFFFu);
}

}  // namespace
}  // namespace velmora::test
