#include "shared/ui/static_anteprima.h"
#include "shared/settings/unita_misura.h"

#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "wx_test_app.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace velmora {
namespace {

double Thickness(double x)
{
    return 0.6 * (0.2969 * std::sqrt(x / 100) - 0.126 * x / 100 - 0.3516 * std::pow(x / 100, 2) +
                  0.2843 * std::pow(x / 100, 3) - 0.1015 * std::pow(x / 100, 4)) * 100;
}

// A section-like outline: upper and lower surface of a symmetric 12 % section, 0..100 mm.
void AddSectionOutline(CSheetItem& it)
{
    CContour c;
    for (int i = 0; i <= 40; ++i)
        c.AddPoint(100.0 * i / 40, Thickness(100.0 * i / 40));
    for (int i = 40; i >= 0; --i)
        c.AddPoint(100.0 * i / 40, -Thickness(100.0 * i / 40));
    it.m_contours.AddCopy(c);
}

void AddBox(CSheetItem& it, double x, double y, double w, double h)
{
    CContour c;
    for (const auto& [px, py] : { std::pair { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h }, { x, y } })
        c.AddPoint(px, py);
    it.m_contours.AddCopy(c);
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
        // The items and pages a test shows are its locals, gone by now; the last paint must not
        // reach them.
        ctrl->m_pItem = nullptr;
        ctrl->m_pPage = nullptr;
        ctrl->m_lstUnplaced.clear();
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
    // The sheets' highlight colour (RGB 0, 64, 255), somewhere within a pixel of the point.
    static bool IsHighlight(const wxImage& img, int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (img.GetBlue(x + dx, y + dy) > 200 && img.GetRed(x + dx, y + dy) < 80 && img.GetGreen(x + dx, y + dy) < 120)
                    return true;
        return false;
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
    CSheetItem section;
    AddSectionOutline(section);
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
    CSheetItem section;
    AddSectionOutline(section);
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
    CSheetItem section;
    AddSectionOutline(section);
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
    CSheetItem section;
    AddSectionOutline(section);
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
    CSheetItem a, b;
    AddBox(a, 10, 10, 50, 50);
    AddBox(b, 100, 10, 50, 50);
    CSheetPage page(200, 100);
    page.m_items.AddShared(&a);
    page.m_items.AddShared(&b);
    ctrl->m_pPage = &page;
    ctrl->Redraw();
    Screen();
    const CPreviewMapping& m = ctrl->m_mapping;
    const int bx = wxRound(m.ToDeviceX(125)), by = wxRound(m.ToDeviceY(35));
    const int ax = wxRound(m.ToDeviceX(35)), ay = wxRound(m.ToDeviceY(35));
    Mouse(wxEVT_LEFT_DOWN, bx, by);
    Mouse(wxEVT_LEFT_UP, bx, by);
    EXPECT_TRUE(b.m_nSelected);
    EXPECT_FALSE(a.m_nSelected);
    Mouse(wxEVT_LEFT_DOWN, ax, ay, false, true);  // Ctrl adds one
    EXPECT_TRUE(a.m_nSelected);
    EXPECT_TRUE(b.m_nSelected);
    Mouse(wxEVT_LEFT_UP, ax, ay, false, true);
    const int ex = wxRound(m.ToDeviceX(80)), ey = wxRound(m.ToDeviceY(90));
    Mouse(wxEVT_LEFT_DOWN, ex, ey, false, true);  // Ctrl on empty space: nothing changes
    Mouse(wxEVT_LEFT_UP, ex, ey, false, true);
    EXPECT_TRUE(a.m_nSelected && b.m_nSelected);
    // A selected item is drawn in the highlight colour.
    const wxImage img = Screen();
    EXPECT_TRUE(IsHighlight(img, wxRound(m.ToDeviceX(10)), wxRound(m.ToDeviceY(35))));
    // A plain click on empty space clears the selection.
    Mouse(wxEVT_LEFT_DOWN, ex, ey);
    Mouse(wxEVT_LEFT_UP, ex, ey);
    EXPECT_FALSE(a.m_nSelected || b.m_nSelected);
    // The sheet operations on the selection.
    a.m_nSelected = 1;
    ctrl->MoveSelectedX(5);
    EXPECT_DOUBLE_EQ(a.m_dOffsetX, 5);
    ctrl->RemoveSelected();
    EXPECT_EQ(page.m_items.GetSize(), 1);
    ASSERT_EQ(ctrl->m_lstUnplaced.size(), 1u);
    ctrl->PlaceUnplaced();
    EXPECT_EQ(page.m_items.GetSize(), 2);
    EXPECT_EQ(a.m_nSelected, 1);
    // An item the page made itself never leaves it (the page would delete it).
    const int own = page.m_items.AddNew();
    AddBox(*page.m_items.GetAt(own), 160, 60, 20, 20);
    ctrl->SetAllHighlighted(true);
    ctrl->RemoveSelected();
    EXPECT_EQ(page.m_items.GetSize(), 1);
    const auto& out = ctrl->m_lstUnplaced;
    EXPECT_NE(std::find(out.begin(), out.end(), &a), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), &b), out.end());
}

TEST_F(Preview, MarkersToggleGridAndMirrorsButNotInPickMode)
{
    CSheetItem section;
    AddSectionOutline(section);
    ctrl->m_pItem = &section;
    ctrl->Redraw();
    Screen();  // the first paint places the markers
    const wxRect grid = ctrl->m_rcMarkGrid, mirrorX = ctrl->m_rcMarkMirrorX;
    EXPECT_EQ(grid.x, 1 + client.x - 68);
    Mouse(wxEVT_LEFT_DOWN, grid.x + 5, grid.y + 5);
    EXPECT_TRUE(ctrl->m_bGrid);
    EXPECT_FALSE(ctrl->m_bZooming);
    Mouse(wxEVT_LEFT_DOWN, mirrorX.x + 5, mirrorX.y + 5);
    EXPECT_EQ(section.m_nMirrorX, 1);
    ctrl->m_bPickMode = true;
    Mouse(wxEVT_LEFT_DOWN, grid.x + 5, grid.y + 5);
    EXPECT_TRUE(ctrl->m_bGrid);  // unchanged: the markers are not active in pick mode
    EXPECT_TRUE(ctrl->m_bZooming);
    Mouse(wxEVT_LEFT_UP, grid.x + 5, grid.y + 5);
}

TEST_F(Preview, PicksTheSmallestContourUnderCtrlClick)
{
    CSheetItem item;
    AddBox(item, 0, 0, 100, 60);
    AddBox(item, 20, 20, 20, 20);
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

// Two 120 mm ribs on a 278 x 203 page, the second mirrored and selected, each with its label.
void FillRibPage(CSheetPage& page, CSheetItem& first, CSheetItem& second)
{
    for (CSheetItem* it : { &first, &second }) {
        CContour rib;
        std::ifstream in(test::SharedTestDataDir() / "airfoils/xfoil_runs/e387.dat");
        std::string name;
        std::getline(in, name);
        double x = 0, y = 0;
        while (in >> x >> y)
            rib.AddPoint(120 * x, 120 * y);
        rib.AddPointCopy(*rib.GetAt(0));
        it->m_contours.AddCopy(rib);
        AddBox(*it, 30, -2, 4, 6);  // a spar notch
        CTextLabelParams label;
        label.text = it == &first ? "R01" : "R02";
        label.anchor = CContourPoint(10, 30);
        it->m_labels.AddCopy(CTextLabel(label));
        page.m_items.AddShared(it);
    }
    first.m_dOffsetX = 20;
    first.m_dOffsetY = 140;
    second.m_dOffsetX = 140;
    second.m_dOffsetY = 50;
    second.m_nMirrorX = 1;
    second.m_nSelected = 1;
}

TEST_F(Preview, ShowsASheetPageOfRibsSelectsAndPicks)
{
    CSheetPage page;
    CSheetItem first, second;
    FillRibPage(page, first, second);
    ctrl->m_pPage = &page;
    ctrl->Redraw();
    wxImage img = Screen();
    if (const char* shot = std::getenv("VELMORA_PREVIEW_SHOT")) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        img.SaveFile(shot, wxBITMAP_TYPE_PNG);
    }
    // Fitted to the page widened by 10 %.
    EXPECT_DOUBLE_EQ(ctrl->m_rcExtents.left, -27.8);
    EXPECT_DOUBLE_EQ(ctrl->m_rcExtents.right, 278 + 27.8);
    const CPreviewMapping& m = ctrl->m_mapping;
    // The border, the first rib's leading edge, the mirrored rib's leading edge (now at its
    // right end) in the highlight colour.
    EXPECT_TRUE(IsDark(img, wxRound(m.ToDeviceX(0)), wxRound(m.ToDeviceY(100))));
    EXPECT_TRUE(IsDark(img, wxRound(m.ToDeviceX(20)), wxRound(m.ToDeviceY(140))));
    EXPECT_TRUE(IsHighlight(img, wxRound(m.ToDeviceX(140 + 120)), wxRound(m.ToDeviceY(50))));
    EXPECT_FALSE(IsHighlight(img, wxRound(m.ToDeviceX(140)), wxRound(m.ToDeviceY(50))));

    // Ctrl + click on the first rib adds it to the selection, a plain click selects it alone.
    const int fx = wxRound(m.ToDeviceX(80)), fy = wxRound(m.ToDeviceY(142));
    Mouse(wxEVT_LEFT_DOWN, fx, fy, false, true);
    Mouse(wxEVT_LEFT_UP, fx, fy, false, true);
    EXPECT_EQ(first.m_nSelected, 1);
    EXPECT_EQ(second.m_nSelected, 1);
    Mouse(wxEVT_LEFT_DOWN, fx, fy);
    Mouse(wxEVT_LEFT_UP, fx, fy);
    EXPECT_EQ(first.m_nSelected, 1);
    EXPECT_EQ(second.m_nSelected, 0);

    // A zoom box round the first rib, then the right button fits the page again.
    Drag(wxRound(m.ToDeviceX(15)), wxRound(m.ToDeviceY(160)), wxRound(m.ToDeviceX(145)), wxRound(m.ToDeviceY(125)));
    EXPECT_FALSE(ctrl->m_bFit);
    EXPECT_NEAR(ctrl->m_rcExtents.left, 15, 1.0);
    EXPECT_NEAR(ctrl->m_rcExtents.right, 145, 1.0);
    Screen();
    EXPECT_GT(ctrl->m_mapping.Scale(), 2.5);
    Mouse(wxEVT_RIGHT_DOWN, 10, 10);
    Screen();
    EXPECT_DOUBLE_EQ(ctrl->m_rcExtents.left, -27.8);

    // Picking the mirrored rib's contours: the notch (mirrored to 120 - 34 .. 120 - 30) is the
    // smallest around a point inside it, the outline elsewhere; nearest within 10 mm.
    ctrl->m_pPage = nullptr;
    ctrl->m_pItem = &second;
    ctrl->m_bPickMode = true;
    ctrl->Redraw();
    Screen();
    const CPreviewMapping& p = ctrl->m_mapping;
    const double notchX = 140 + 120 - 32;
    Mouse(wxEVT_LEFT_DOWN, wxRound(p.ToDeviceX(notchX)), wxRound(p.ToDeviceY(50 + 1)), false, true);
    EXPECT_EQ(ctrl->m_nPicked, 1);
    Mouse(wxEVT_LEFT_DOWN, wxRound(p.ToDeviceX(140 + 60)), wxRound(p.ToDeviceY(50 + 1)), false, true);
    EXPECT_EQ(ctrl->m_nPicked, 0);
    ctrl->m_bPickSmallest = false;
    Mouse(wxEVT_LEFT_DOWN, wxRound(p.ToDeviceX(notchX)), wxRound(p.ToDeviceY(50 + 4 + 0.3)), false, true);
    EXPECT_EQ(ctrl->m_nPicked, 1);
}

}  // namespace
}  // namespace velmora
