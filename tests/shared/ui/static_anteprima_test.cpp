#include "shared/ui/static_anteprima.h"
#include "shared/settings/unita_misura.h"

#include "support/temp_dir.h"
#include "wx_test_app.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <cmath>
#include <memory>

namespace velmora {
namespace {

// A section-like outline: upper and lower surface of a symmetric 12 % section, 0..100 mm.
CPreviewItem SectionOutline()
{
    CPreviewItem it;
    for (int i = 0; i <= 40; ++i) {
        const double x = 100.0 * i / 40;
        const double t = 0.6 * (0.2969 * std::sqrt(x / 100) - 0.126 * x / 100 - 0.3516 * std::pow(x / 100, 2) +
                                0.2843 * std::pow(x / 100, 3) - 0.1015 * std::pow(x / 100, 4)) * 100;
        it.m_points.push_back({x, t, i == 0 ? 0 : 1});
    }
    for (int i = 40; i >= 0; --i) {
        const double x = 100.0 * i / 40;
        const double t = 0.6 * (0.2969 * std::sqrt(x / 100) - 0.126 * x / 100 - 0.3516 * std::pow(x / 100, 2) +
                                0.2843 * std::pow(x / 100, 3) - 0.1015 * std::pow(x / 100, 4)) * 100;
        it.m_points.push_back({x, -t, 1});
    }
    return it;
}

CPreviewItem Box(double x, double y, double w, double h)
{
    CPreviewItem it;
    it.m_points = {{x, y, 0}, {x + w, y, 1}, {x + w, y + h, 1}, {x, y + h, 1}, {x, y, 1}};
    return it;
}

class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        units = std::make_unique<CDialUnitaMisura>();
        g_pUnitaMisura = units.get();
        frame = new wxFrame(nullptr, wxID_ANY, "preview", wxDefaultPosition, wxSize(500, 400));
        ctrl = new CStaticAnteprima(frame, 1490, wxPoint(0, 0), wxSize(400, 300));
        frame->Show();
        test::Flush();
        client = ctrl->GetClientSize();
    }
    void TearDown() override
    {
        g_pUnitaMisura = nullptr;
        frame->Destroy();
        test::Flush();
    }
    // What the paint handler shows, as an image.
    wxImage Screen()
    {
        wxBitmap bmp(client.x, client.y, 24);
        {
            wxMemoryDC dc(bmp);
            dc.SetBackground(*wxGREEN_BRUSH);
            dc.Clear();
            ctrl->Paint(dc);
        }
        return bmp.ConvertToImage();
    }
    static bool IsDark(const wxImage& img, int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < img.GetWidth() && py < img.GetHeight() &&
                    img.GetRed(px, py) < 80 && img.GetGreen(px, py) < 80 && img.GetBlue(px, py) < 80)
                    return true;
            }
        return false;
    }
    static bool IsRed(const wxImage& img, int x, int y)
    {
        return img.GetRed(x, y) > 200 && img.GetGreen(x, y) < 60 && img.GetBlue(x, y) < 60;
    }
    void Mouse(wxEventType type, int x, int y, bool shift = false, bool ctrlKey = false)
    {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = y;
        e.SetShiftDown(shift);
        e.SetControlDown(ctrlKey);
        e.SetEventObject(ctrl);
        ctrl->GetEventHandler()->ProcessEvent(e);
    }
    void Drag(int x0, int y0, int x1, int y1, bool shift = false)
    {
        Mouse(wxEVT_LEFT_DOWN, x0, y0, shift);
        Mouse(wxEVT_MOTION, x1, y1, shift);
        Mouse(wxEVT_LEFT_UP, x1, y1, shift);
    }
    // Extents that give exactly 10 pixels per millimetre: world (0,0) at the bottom-left pixel.
    void TenPixelsPerMm()
    {
        ctrl->m_rcExtents = {0, 0, client.x / 10.0, client.y / 10.0};
        ctrl->m_bFit = false;
        ctrl->Redraw();
        Screen();
    }

    test::TempProgramFolder folder;
    std::unique_ptr<CDialUnitaMisura> units;
    wxFrame* frame = nullptr;
    CStaticAnteprima* ctrl = nullptr;
    wxSize client;
};

TEST_F(Preview, DrawsASectionFittedWithMargins)
{
    CPreviewItem section = SectionOutline();
    ctrl->m_pItem = &section;
    ctrl->Redraw();
    const wxImage img = Screen();
    // Fitted: 100 mm plus 10 % each side across the width.
    EXPECT_DOUBLE_EQ(ctrl->m_rcExtents.left, -10);
    EXPECT_DOUBLE_EQ(ctrl->m_rcExtents.right, 110);
    const CPreviewMapping& m = ctrl->m_mapping;
    // Leading edge, trailing edge and the thickest point of the upper surface (x 30, y 6).
    EXPECT_TRUE(IsDark(img, wxRound(m.ToDeviceX(0)), wxRound(m.ToDeviceY(0))));
    EXPECT_TRUE(IsDark(img, wxRound(m.ToDeviceX(100)), wxRound(m.ToDeviceY(0))));
    EXPECT_TRUE(IsDark(img, wxRound(m.ToDeviceX(30)), wxRound(m.ToDeviceY(6.0))));
    EXPECT_FALSE(IsDark(img, wxRound(m.ToDeviceX(50)), wxRound(m.ToDeviceY(0))));  // inside the outline
    // The buffer keeps the picture: a second paint does not draw again.
    EXPECT_TRUE(ctrl->m_bDrawn);
    EXPECT_EQ(ctrl->BackBuffer().GetWidth(), client.x);
}

TEST_F(Preview, ZoomsIntoADraggedBoxAndRightClickFitsAgain)
{
    CPreviewItem section = SectionOutline();
    ctrl->m_pItem = &section;
    TenPixelsPerMm();
    // A box from (100, 100) to (200, 150) pixels: x 10..20 mm, y from (H-150)/10 to (H-100)/10.
    const double H = client.y / 10.0;
    Drag(100, 100, 200, 150);
    EXPECT_FALSE(ctrl->m_bFit);
    EXPECT_FALSE(ctrl->m_bZooming);
    EXPECT_NEAR(ctrl->m_rcExtents.left, 10, 1e-9);
    EXPECT_NEAR(ctrl->m_rcExtents.right, 20, 1e-9);
    EXPECT_NEAR(ctrl->m_rcExtents.bottom, H - 15, 1e-9);
    EXPECT_NEAR(ctrl->m_rcExtents.top, H - 10, 1e-9);
    Screen();
    EXPECT_GT(ctrl->m_mapping.Scale(), 10);
    // A box of 3 pixels or less is a click: no zoom.
    const PreviewRect before = ctrl->m_rcExtents;
    Drag(50, 50, 53, 80);
    EXPECT_DOUBLE_EQ(ctrl->m_rcExtents.left, before.left);
    Mouse(wxEVT_RIGHT_DOWN, 10, 10);
    EXPECT_TRUE(ctrl->m_bFit);
    Screen();
    EXPECT_DOUBLE_EQ(ctrl->m_rcExtents.left, -10);
}

TEST_F(Preview, TheZoomBoxIsAnOverlayThatLeavesNoTrace)
{
    CPreviewItem section = SectionOutline();
    ctrl->m_pItem = &section;
    ctrl->Redraw();
    Screen();
    Mouse(wxEVT_LEFT_DOWN, 100, 60);
    Mouse(wxEVT_MOTION, 200, 120);
    wxImage img = Screen();
    EXPECT_TRUE(IsRed(img, 150, 60));  // top side of the box
    EXPECT_TRUE(IsRed(img, 100, 90));  // left side
    Mouse(wxEVT_MOTION, 102, 61);
    img = Screen();
    EXPECT_FALSE(IsRed(img, 150, 60));  // the old box is gone
    Mouse(wxEVT_LEFT_UP, 102, 61);
    img = Screen();
    for (int x = 100; x <= 200; x += 10)
        EXPECT_FALSE(IsRed(img, x, 60)) << x;
}

TEST_F(Preview, MeasuresBetweenPressAndPointer)
{
    CPreviewItem section = SectionOutline();
    ctrl->m_pItem = &section;
    TenPixelsPerMm();
    // From world (0, 0) (device (0, H)) to (3, 4) mm (device (30, H - 40)).
    Mouse(wxEVT_LEFT_DOWN, 0, client.y, true);
    Mouse(wxEVT_MOTION, 30, client.y - 40, true);
    EXPECT_TRUE(ctrl->m_bMeasuring);
    EXPECT_EQ(ctrl->MeasureText(), "dx = 3.000 mm, dy = 4.000 mm, d = 5.000 mm, alpha = 53.13\u00b0      ");
    EXPECT_EQ(ctrl->CursorText(), "    x = 3.000 mm - y = 4.000 mm");
    units->SetCode(1);  // 3 mm = 0.118 in, 4 mm = 0.157 in, 5 mm = 0.197 in
    EXPECT_EQ(ctrl->MeasureText(), "dx = 0.118 in, dy = 0.157 in, d = 0.197 in, alpha = 53.13\u00b0      ");
    Mouse(wxEVT_LEFT_UP, 30, client.y - 40, true);
    EXPECT_FALSE(ctrl->m_bMeasuring);
    EXPECT_EQ(ctrl->MeasureText(), "");
    EXPECT_TRUE(ctrl->m_bFit == false);  // measuring never zooms
}

TEST_F(Preview, SelectsItemsOnAPage)
{
    CPreviewItem a = Box(10, 10, 50, 50), b = Box(100, 10, 50, 50);
    CPreviewPage page;
    page.m_rcOutline = {0, 0, 200, 100};
    page.m_items = {&a, &b};
    ctrl->m_pPage = &page;
    ctrl->Redraw();
    Screen();
    const CPreviewMapping& m = ctrl->m_mapping;
    const int bx = wxRound(m.ToDeviceX(125)), by = wxRound(m.ToDeviceY(35));
    const int ax = wxRound(m.ToDeviceX(35)), ay = wxRound(m.ToDeviceY(35));
    Mouse(wxEVT_LEFT_DOWN, bx, by);
    Mouse(wxEVT_LEFT_UP, bx, by);
    EXPECT_TRUE(b.m_bHighlight);
    EXPECT_FALSE(a.m_bHighlight);
    Mouse(wxEVT_LEFT_DOWN, ax, ay, false, true);  // Ctrl adds one
    EXPECT_TRUE(a.m_bHighlight);
    EXPECT_TRUE(b.m_bHighlight);
    Mouse(wxEVT_LEFT_UP, ax, ay, false, true);
    const int ex = wxRound(m.ToDeviceX(80)), ey = wxRound(m.ToDeviceY(90));
    Mouse(wxEVT_LEFT_DOWN, ex, ey, false, true);  // Ctrl on empty space: nothing changes
    Mouse(wxEVT_LEFT_UP, ex, ey, false, true);
    EXPECT_TRUE(a.m_bHighlight && b.m_bHighlight);
    // A selected item is drawn in red.
    const wxImage img = Screen();
    EXPECT_TRUE(IsRed(img, wxRound(m.ToDeviceX(10)), wxRound(m.ToDeviceY(35))));
    // A plain click on empty space clears the selection.
    Mouse(wxEVT_LEFT_DOWN, ex, ey);
    Mouse(wxEVT_LEFT_UP, ex, ey);
    EXPECT_FALSE(a.m_bHighlight || b.m_bHighlight);
    // The sheet operations on the selection.
    a.m_bHighlight = true;
    ctrl->MoveSelectedX(5);
    EXPECT_DOUBLE_EQ(a.m_dOffsetX, 5);
    ctrl->RemoveSelected();
    EXPECT_EQ(page.m_items.size(), 1u);
    ASSERT_EQ(ctrl->m_lstUnplaced.size(), 1u);
    ctrl->PlaceUnplaced(2);
    EXPECT_EQ(page.m_items.size(), 2u);
    EXPECT_EQ(a.m_nKey, 2);
}

TEST_F(Preview, MarkersToggleGridAndMirrorsButNotInPickMode)
{
    CPreviewItem section = SectionOutline();
    ctrl->m_pItem = &section;
    ctrl->Redraw();
    Screen();  // the first paint places the markers
    const wxRect grid = ctrl->m_rcMarkGrid, mirrorX = ctrl->m_rcMarkMirrorX;
    EXPECT_EQ(grid.x, 1 + client.x - 68);
    Mouse(wxEVT_LEFT_DOWN, grid.x + 5, grid.y + 5);
    EXPECT_TRUE(ctrl->m_bGrid);
    EXPECT_FALSE(ctrl->m_bZooming);
    Mouse(wxEVT_LEFT_DOWN, mirrorX.x + 5, mirrorX.y + 5);
    EXPECT_TRUE(section.m_bMirrorX);
    ctrl->m_bPickMode = true;
    Mouse(wxEVT_LEFT_DOWN, grid.x + 5, grid.y + 5);
    EXPECT_TRUE(ctrl->m_bGrid);  // unchanged: the markers are not active in pick mode
    EXPECT_TRUE(ctrl->m_bZooming);
    Mouse(wxEVT_LEFT_UP, grid.x + 5, grid.y + 5);
}

TEST_F(Preview, PicksTheSmallestContourUnderCtrlClick)
{
    CPreviewItem item = Box(0, 0, 100, 60);
    const CPreviewItem hole = Box(20, 20, 20, 20);
    item.m_points.insert(item.m_points.end(), hole.m_points.begin(), hole.m_points.end());
    ctrl->m_pItem = &item;
    ctrl->m_bPickMode = true;
    ctrl->Redraw();
    Screen();
    const CPreviewMapping& m = ctrl->m_mapping;
    Mouse(wxEVT_LEFT_DOWN, wxRound(m.ToDeviceX(30)), wxRound(m.ToDeviceY(30)), false, true);
    EXPECT_EQ(ctrl->m_nPicked, 1);
    Mouse(wxEVT_LEFT_DOWN, wxRound(m.ToDeviceX(70)), wxRound(m.ToDeviceY(30)), false, true);
    EXPECT_EQ(ctrl->m_nPicked, 0);
}

}  // namespace
}  // namespace velmora
