// The panel windows' drawing on synthetic pages: which tile a printed page is and which window of
// the drawing it shows, the crosses and captions of a tiled print (none on a one-sheet print),
// the screen's tile grid and sheet caption, and where a placed part lands on the printed tile.
#include "render/panel_sheets.h"

#include "document/print_tiles.h"
#include "platform/device/cairo_device.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Landscape paper 287 x 200 with 10 mm overlaps, the worked case of the tiling.
PanelTiling Landscape287()
{
    PanelTiling t;
    t.paperWidth = 287;
    t.paperHeight = 200;
    t.overlapX = 10;
    t.overlapY = 10;
    t.landscape = true;
    return t;
}

// A 600 x 300 page holding one part: a vertical line at x = 300 from y 20 to 280 and a
// horizontal one at y = 150 from x 20 to 580 (page millimetres, y upwards).
struct SyntheticPage {
    SyntheticPage(double w = 600, double h = 300) : page(w, h)
    {
        const int i = items.AddNew();
        CSheetItem* item = items.GetAt(i);
        CContour v;
        v.AddPoint(300, 20);
        v.AddPoint(300, 280);
        CContour hz;
        hz.AddPoint(20, 150);
        hz.AddPoint(580, 150);
        item->m_contours.AddCopy(v);
        item->m_contours.AddCopy(hz);
        page.m_items.AddShared(item);
    }
    CSheetItemList items;
    CSheetPage page;
};

TEST(PanelTiles, TheWorkedCaseGivesThreeByTwoAndPageFourIsA2StartingOneNinetyBelowTheTop)
{
    PanelTiling t = Landscape287();
    // (600 - 10) / 277 = 2.13 -> 3; (300 - 10) / 190 = 1.53 -> 2.
    const TileGrid grid = ComputePrintTiles(600, 300, t.paperWidth, t.paperHeight, t.overlapX, t.overlapY);
    ASSERT_TRUE(grid.ok);
    EXPECT_EQ(grid.across, 3);
    EXPECT_EQ(grid.down, 2);
    t.across = grid.across;
    t.down = grid.down;
    const PrintTile tile = GetPrintTile(4, t);
    EXPECT_EQ(tile.column, 0);
    EXPECT_EQ(tile.row, 1);
    EXPECT_EQ(TileName(tile), "A2");
    const CViewExtents w = TileWindow(CViewExtents(0, 300, 600, 0), t, tile);
    EXPECT_DOUBLE_EQ(w.left, 0);
    EXPECT_DOUBLE_EQ(w.right, 287);
    EXPECT_DOUBLE_EQ(w.top, 300 - 190);
    EXPECT_DOUBLE_EQ(w.bottom, 300 - 190 - 200);
    // Page 3 is the third column of the first row: 2 x 277 to the right.
    const CViewExtents c1 = TileWindow(CViewExtents(0, 300, 600, 0), t, GetPrintTile(3, t));
    EXPECT_DOUBLE_EQ(c1.left, 554);
    EXPECT_DOUBLE_EQ(c1.top, 300);
}

TEST(PanelTiles, NumberingRunsDownFirstOnlyOnContinuousPortraitPaper)
{
    struct Case {
        const char* name;
        bool landscape, continuous;
        const char* order;  // tiles of pages 1-6
    } cases[] = {
        {"cut sheets, portrait", false, false, "A1 B1 C1 A2 B2 C2"},
        {"cut sheets, landscape", true, false, "A1 B1 C1 A2 B2 C2"},
        {"continuous, landscape", true, true, "A1 B1 C1 A2 B2 C2"},
        {"continuous, portrait", false, true, "A1 A2 B1 B2 C1 C2"},
    };
    for (const Case& c : cases) {
        PanelTiling t;
        t.across = 3;
        t.down = 2;
        t.landscape = c.landscape;
        t.continuous = c.continuous;
        std::string order;
        for (int p = 1; p <= 6; ++p)
            order += (p > 1 ? " " : "") + TileName(GetPrintTile(p, t));
        EXPECT_EQ(order, c.order) << c.name;
    }
}

TEST(PanelTiles, CaptionsNameTheSheetExceptOnTheRibbedPlanform)
{
    const PrintTile a2{0, 1};
    EXPECT_EQ(TileCaption(13, 4, 6, a2, 1, 3), "Tav. N. 2 di 3: Pag. N. 4 di 6 - A2");
    EXPECT_EQ(TileCaption(12, 4, 6, a2, 0, 1), "Pag. N. 4 di 6 - A2");
    // The foam planform's document counts one sheet.
    EXPECT_EQ(TileCaption(16, 1, 2, PrintTile{0, 0}, 0, 1), "Tav. N. 1 di 1: Pag. N. 1 di 2 - A1");
}

// A printer page of 287 x 200 mm at 10 units per millimetre, with page y turned up as the view's
// printer device does.
struct PrintedTile {
    std::unique_ptr<CCairoDevice> image;
    PanelDrawLog log;
};

PrintedTile PrintTile287(const CSheetPage& page, int kind, int printedPage, PanelTiling t, int sheet = 1,
                         int sheets = 3)
{
    PrintedTile out;
    out.image = CCairoDevice::CreateImage(2870, 2000, {255, 255, 255}, 254.0);
    out.image->SetAntialias(false);
    out.image->SetMapMode(MapMode::Anisotropic);
    out.image->SetWindowExt(1, 1);
    out.image->SetViewportExt(1, -1);
    CDrawingFrame frame;
    frame.SetPage({page.m_dWidth, page.m_dHeight});
    frame.SetupDrawingArea(kind, 2880, 2010, true);
    PanelDrawOptions o;
    o.kind = kind;
    o.printing = true;
    o.page = printedPage;
    o.sheetIndex = sheet;
    o.sheetCount = sheets;
    o.tiling = t;
    CPanelSheets sheetsDrawer(*out.image, frame, &page, o, &out.log);
    if (kind == 12)
        sheetsDrawer.DrawRibbedPlanform();
    else
        sheetsDrawer.DrawPanelSheets();
    out.image->Flush();
    return out;
}

// With VELMORA_KEEP_SCREENSHOTS naming a folder, a drawing is kept there as PNG to look at.
void Keep(CCairoDevice& image, const char* name)
{
    if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"))
        image.WritePng(std::filesystem::path(keep) / name);
}

bool Dark(CCairoDevice& image, int x, int y)
{
    const auto c = image.GetPixel(x, y);
    return c && c->r + c->g + c->b < 3 * 128;
}

// Within one device unit (0.1 mm on paper): the turned y axis may put a line on either side of
// its unit's boundary.
bool DarkNear(CCairoDevice& image, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Dark(image, x + dx, y + dy))
                return true;
    return false;
}

TEST(PanelPrint, ATileShowsItsWindowOfTheDrawingWithCrossesAndCaption)
{
    SyntheticPage s;
    PanelTiling t = Landscape287();
    t.across = 3;
    t.down = 2;
    // Page 5 is B2: x from 277, y from 110 down to -90 (page y up).
    PrintedTile p = PrintTile287(s.page, 13, 5, t);
    Keep(*p.image, "panel_tile_B2.png");
    EXPECT_DOUBLE_EQ(p.log.world.left, 277);
    EXPECT_DOUBLE_EQ(p.log.world.top, 110);
    // The vertical part line x = 300 is 23 mm into the tile; the horizontal one, y = 150, lies
    // above the tile's top (110) and is clipped away.
    EXPECT_TRUE(DarkNear(*p.image, 230, 500));
    EXPECT_FALSE(Dark(*p.image, 240, 500));
    EXPECT_FALSE(Dark(*p.image, 1000, 0));
    // The line ends at y = 20, i.e. 90 mm below the tile's top.
    EXPECT_TRUE(DarkNear(*p.image, 230, 895));
    EXPECT_FALSE(Dark(*p.image, 230, 920));
    // Crosses half the overlap (5 mm = 50 units) in from each corner, half size 50.
    ASSERT_EQ(p.log.crosses.size(), 4u);
    EXPECT_EQ(p.log.crosses[0], (CDevicePoint{50, -2000 + 50}));
    EXPECT_EQ(p.log.crosses[1], (CDevicePoint{2870 - 50, -2000 + 50}));
    EXPECT_EQ(p.log.crosses[2], (CDevicePoint{50, -50}));
    EXPECT_EQ(p.log.crosses[3], (CDevicePoint{2870 - 50, -50}));
    // The lower-left cross: a horizontal stroke through (50, 1950) from x 0 to 100.
    EXPECT_TRUE(DarkNear(*p.image, 50, 1950));
    ASSERT_EQ(p.log.texts.size(), 1u);
    EXPECT_EQ(p.log.texts[0].text, "Tav. N. 2 di 3: Pag. N. 5 di 6 - B2");
    EXPECT_EQ(p.log.texts[0].x, 1435);
    EXPECT_EQ(p.log.texts[0].y, -2000 + 45);
    // The caption's ink lies in the 4 mm above the paper's lower edge, round the middle.
    bool ink = false;
    for (int y = 1955; y < 1996 && !ink; ++y)
        for (int x = 1200; x < 1670 && !ink; ++x)
            ink = Dark(*p.image, x, y);
    EXPECT_TRUE(ink);
}

// A point of a part line, in page millimetres, in the printed tile's device units (10 per mm, y up
// from the tile's top edge).
CDevicePointD TileDevice(const PanelDrawLog& log, double x, double y)
{
    return {(x - log.world.left) * 10.0, (y - log.world.top) * 10.0};
}

// Whether the polyline, sampled every 0.05 mm, comes inside the box (device units, y upwards).
bool PolylineEntersBox(const PanelDrawLog& log, const std::vector<CDevicePointD>& pts, const CSheetRect& box)
{
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const CDevicePointD a = TileDevice(log, pts[i].x, pts[i].y), b = TileDevice(log, pts[i + 1].x, pts[i + 1].y);
        const int n = static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) * 2) + 1;
        for (int k = 0; k <= n; ++k) {
            const double x = a.x + (b.x - a.x) * k / n, y = a.y + (b.y - a.y) * k / n;
            if (x >= box.left && x <= box.right && y <= box.top && y >= box.bottom)
                return true;
        }
    }
    return false;
}

TEST(PanelPrint, TheTileCaptionKeepsClearOfARibThatReachesTheTileEdge)
{
    // A rib outline, closed by drawing, lying across the lower edge of tile A1 (y 100) from
    // x 20 to 500, thickest under the caption's usual place; a second part runs down the
    // tile's top edge strip so the caption cannot simply take the top row's middle.
    struct Case {
        const char* name;
        std::vector<CDevicePointD> rib;
        bool blockTop;
    };
    // The thin rib's upper line crosses the caption's usual strip; the thick one holds it
    // inside its outline.
    const std::vector<CDevicePointD> thin{{20, 100}, {100, 103}, {200, 103.5}, {350, 102}, {500, 100},
                                          {350, 95}, {200, 93}, {100, 94}};
    const std::vector<CDevicePointD> thick{{20, 100}, {80, 112}, {160, 118}, {300, 115}, {420, 106}, {500, 100},
                                           {420, 94}, {300, 88}, {160, 86}, {80, 90}};
    const Case cases[] = {
        {"thin rib across the lower edge", thin, false},
        {"thick rib under the caption", thick, false},
        {"and a part along the top", thin, true},
    };
    for (const Case& c : cases) {
        CSheetItemList items;
        CSheetPage page(600, 300);
        CSheetItem* item = items.GetAt(items.AddNew());
        CContour outline;
        for (const CDevicePointD& p : c.rib)
            outline.AddPoint(p.x, p.y);
        outline.m_nDrawClosed = 1;
        item->m_contours.AddCopy(outline);
        std::vector<CDevicePointD> top{{0, 297}, {600, 297}};
        if (c.blockTop) {
            CContour line;
            line.AddPoint(top[0].x, top[0].y);
            line.AddPoint(top[1].x, top[1].y);
            item->m_contours.AddCopy(line);
        }
        page.m_items.AddShared(item);
        PanelTiling t = Landscape287();
        t.across = 3;
        t.down = 2;
        PrintedTile p = PrintTile287(page, 13, 1, t);
        Keep(*p.image, (std::string("panel_tile_caption_") + std::to_string(&c - cases) + ".png").c_str());
        ASSERT_EQ(p.log.texts.size(), 1u) << c.name;
        const CSheetRect box = p.log.captionBox;
        EXPECT_GT(box.right - box.left, 100) << c.name;
        EXPECT_GT(box.top - box.bottom, 20) << c.name;
        std::vector<CDevicePointD> closed = c.rib;
        closed.push_back(c.rib.front());
        EXPECT_FALSE(PolylineEntersBox(p.log, closed, box)) << c.name;
        // Nor on the part itself: the box's middle lies outside the rib's outline (page mm).
        const double mx = p.log.world.left + (box.left + box.right) / 20.0;
        const double my = p.log.world.top + (box.top + box.bottom) / 20.0;
        bool inside = false;
        for (size_t k = 0, j = c.rib.size() - 1; k < c.rib.size(); j = k++) {
            const CDevicePointD a = c.rib[k], b = c.rib[j];
            if ((a.y > my) != (b.y > my) && mx < a.x + (my - a.y) * (b.x - a.x) / (b.y - a.y))
                inside = !inside;
        }
        EXPECT_FALSE(inside) << c.name;
        if (c.blockTop) {
            EXPECT_FALSE(PolylineEntersBox(p.log, top, box)) << c.name;
        }
        // Still on the paper and clear of the corner crosses' reach.
        EXPECT_GE(box.left, 0) << c.name;
        EXPECT_LE(box.right, 2870) << c.name;
        EXPECT_LE(box.top, 0) << c.name;
        EXPECT_GE(box.bottom, -2000) << c.name;
        // The caption's ink lies inside its box and nowhere on the rib's line.
        bool ink = false;
        for (int y = -box.top; y < -box.bottom && !ink; ++y)
            for (int x = box.left; x < box.right && !ink; ++x)
                ink = Dark(*p.image, x, y);
        EXPECT_TRUE(ink) << c.name;
    }
}

TEST(PanelPrint, OneSheetPrintsCarryNoMarks)
{
    SyntheticPage s(250, 180);
    PanelTiling t = Landscape287();
    PrintedTile p = PrintTile287(s.page, 13, 1, t);
    EXPECT_TRUE(p.log.crosses.empty());
    EXPECT_TRUE(p.log.texts.empty());
    // The whole page on the paper at 1:1: x = 300 lies off it, y = 150 is 30 mm below its top.
    EXPECT_TRUE(DarkNear(*p.image, 1000, 300));
}

TEST(PanelPrint, PaperOfFractionalMillimetresStillPrintsAtFullSize)
{
    // Letter, 215.9 x 279.4 mm: the 280 mm horizontal part line from x = 20 spans the tile from
    // 20 mm to its right edge, 1959 units at exactly 10 units per millimetre.
    SyntheticPage s(215.9, 279.4);
    PanelTiling t;
    t.paperWidth = 215.9;
    t.paperHeight = 279.4;
    PrintedTile p = PrintTile287(s.page, 13, 1, t);
    ASSERT_EQ(p.log.device.right, 2159);
    ASSERT_EQ(p.log.device.bottom, -2794);
    // y = 150 lies 129.4 mm below the top.
    int left = -1, right = -1;
    for (int x = 0; x < 2870; ++x)
        if (DarkNear(*p.image, x, 1294)) {
            left = left < 0 ? x : left;
            right = x;
        }
    EXPECT_NEAR(left, 200, 1);
    EXPECT_NEAR(right, 2158, 1);
}

TEST(PanelPrint, TheCaptionReadsBackFromAPdfTile)
{
    test::TempDir dir;
    SyntheticPage s;
    PanelTiling t = Landscape287();
    t.across = 3;
    t.down = 2;
    const auto pdf = dir.Path() / "tiles.pdf";
    {
        auto device = CCairoDevice::CreatePdf(pdf, 287, 200, 254.0);
        ASSERT_TRUE(device);
        for (int page = 1; page <= 6; ++page) {
            const int saved = device->SaveDC();
            device->SetMapMode(MapMode::Anisotropic);
            device->SetWindowExt(1, 1);
            device->SetViewportExt(1, -1);
            CDrawingFrame frame;
            frame.SetPage({600, 300});
            frame.SetupDrawingArea(12, 2880, 2010, true);
            PanelDrawOptions o;
            o.kind = 12;
            o.printing = true;
            o.page = page;
            o.tiling = t;
            CPanelSheets(*device, frame, &s.page, o).DrawRibbedPlanform();
            device->RestoreDC(saved);
            if (page < 6)
                device->ShowPage();
        }
        ASSERT_TRUE(device->Finish());
    }
    test::ProgramRun run;
    run.program = "/usr/bin/pdftotext";
    run.args = {"-f", "4", "-l", "4", pdf.string(), "-"};
    const test::ProgramResult r = test::RunProgram(run);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Pag. N. 4 di 6 - A2"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Tav."), std::string::npos) << r.out;
}

// The screen: the page of 600 x 300 on a 1210 x 610 scroll area (2 pixels per millimetre).
struct ScreenDraw {
    std::unique_ptr<CCairoDevice> image;
    PanelDrawLog log;
};

ScreenDraw DrawScreen(const CSheetPage& page, int kind, PanelTiling t)
{
    ScreenDraw out;
    out.image = CCairoDevice::CreateImage(1210, 610);
    CDrawingFrame frame;
    frame.SetPage({page.m_dWidth, page.m_dHeight});
    frame.SetupDrawingArea(kind, 1210, 610, false);
    PanelDrawOptions o;
    o.kind = kind;
    o.sheetIndex = 1;
    o.sheetCount = 3;
    o.tiling = t;
    CPanelSheets drawer(*out.image, frame, &page, o, &out.log);
    if (kind == 16)
        drawer.DrawFoamPlanform();
    else
        drawer.DrawPanelSheets();
    out.image->Flush();
    return out;
}

TEST(PanelScreen, TheGridShowsTheTilesWithTheirNamesAndTheSheetCaptionSitsUnderThePage)
{
    SyntheticPage s;
    PanelTiling t = Landscape287();
    t.showTiles = true;
    ScreenDraw d = DrawScreen(s.page, 13, t);
    Keep(*d.image, "panel_screen_grid.png");
    // Two vertical lines and one horizontal line, no crosses.
    EXPECT_EQ(d.log.gridLines, 3);
    EXPECT_TRUE(d.log.crosses.empty());
    ASSERT_EQ(d.log.texts.size(), 7u);
    EXPECT_EQ(d.log.texts[0].text, "Pag. N. 1 di 6 - A1");
    EXPECT_EQ(d.log.texts[3].text, "Pag. N. 4 di 6 - A2");
    // Tile A2's name: x = 5 - 10/3 mm, y = 5 + 190 + 5 - 10/3 mm, at 2 px/mm from 5 px in.
    EXPECT_EQ(d.log.texts[3].x, static_cast<int>((5 - 10.0 / 3) * 2 + 5 + 0.5));
    EXPECT_EQ(d.log.texts[3].y, static_cast<int>((200 - 10.0 / 3) * 2 + 5 + 0.5));
    EXPECT_EQ(d.log.texts[6].text, "Tav. N. 2 di 3");
    // The grid's first vertical line, x = 277 + 5 mm, grey over the white page.
    bool grey = false;
    for (int y = 20; y < 80 && !grey; ++y)
        for (int x = 567; x <= 571 && !grey; ++x)
            if (const auto c = d.image->GetPixel(x, y); c && c->r < 250 && c->r == c->g && c->g == c->b)
                grey = true;
    EXPECT_TRUE(grey);
}

TEST(PanelScreen, WithoutTheGridOrOnAPlanformOnlyWhatBelongsThereIsDrawn)
{
    SyntheticPage s;
    PanelTiling t = Landscape287();
    ScreenDraw sheet = DrawScreen(s.page, 13, t);
    EXPECT_EQ(sheet.log.gridLines, 0);
    ASSERT_EQ(sheet.log.texts.size(), 1u);
    EXPECT_EQ(sheet.log.texts[0].text, "Tav. N. 2 di 3");
    t.showTiles = true;
    ScreenDraw planform = DrawScreen(s.page, 16, t);
    EXPECT_EQ(planform.log.gridLines, 3);
    for (const PanelDrawLog::Text& text : planform.log.texts)
        EXPECT_EQ(text.text.find("Tav."), std::string::npos) << text.text;
    // The part: the vertical line x = 300 at 2 px/mm, 5 px in; page y 150 (up) is 150 down.
    EXPECT_TRUE(DarkNear(*planform.image, 605, 300));
}

TEST(PanelScreen, MoreThanTenTilesAcrossDrawTheGridWithoutNames)
{
    SyntheticPage s(3000, 300);
    PanelTiling t = Landscape287();
    t.showTiles = true;
    ScreenDraw d = DrawScreen(s.page, 13, t);
    // (3000 - 10) / 277 = 10.8 -> 11 across, 2 down: 10 + 1 lines.
    EXPECT_EQ(d.log.gridLines, 11);
    ASSERT_EQ(d.log.texts.size(), 1u);
    EXPECT_EQ(d.log.texts[0].text, "Tav. N. 2 di 3");
}

}  // namespace
}  // namespace velmora
