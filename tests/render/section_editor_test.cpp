// The two section editors worked headless: picking, inserting, deleting and dragging in client
// pixels on a window of exactly 5 pixels per millimetre, the shape and camber bands, the rebuilt
// section's legend read back from a PDF, and PNGs of both pages.
#include "render_fixture.h"

#include "render/section_editor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// 278 x 100 mm (or 158 mm) pages at 5 pixels a millimetre: the page starts 5 pixels in.
constexpr double kPx = 5.0;

CDrawingFrame EditorFrame(int kind, double pxPerMm = kPx)
{
    CDrawingFrame frame;
    const PageSize page = CDrawingFrame::ComputePageExtents(kind, {287, 200}, {}, {});
    frame.SetPage(page);
    frame.SetupDrawingArea(kind, static_cast<int>(std::lround(page.width * pxPerMm)) + 10,
                           static_cast<int>(std::lround(page.height * pxPerMm)) + 10, false);
    return frame;
}

// The exact device position of a point in percent (band origin in page mm).
double DevX(double x)
{
    return 5.0 + (CSectionEditor::kOriginX + CSectionEditor::kScale * x) * kPx;
}
double DevY(double originY, double y)
{
    return 5.0 + (originY - CSectionEditor::kScale * y) * kPx;
}
int Round(double v)
{
    return static_cast<int>(std::lround(v));
}

class SectionEditor : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        m_naca0012 = Store("pyaero/NACA0012.txt");
    }

    std::unique_ptr<CDocumentContent> OpenKind(int kind, const std::string& name)
    {
        CDocumentRequest r;
        r.Kind = kind;
        r.SectionName = name;
        auto doc = Open(r);
        EXPECT_EQ(doc->SectionLoaded, 1) << name;
        return doc;
    }

    // The page drawn into a PDF of 10 device units a millimetre, as pdftotext reads it.
    std::string PageText(CDocumentContent& doc)
    {
        const fs::path pdf = m_dir / "editor.pdf";
        {
            CDrawingFrame frame = EditorFrame(doc.Kind(), 10.0);
            const PageSize page = frame.Page();
            auto device = CCairoDevice::CreatePdf(pdf, page.width + 2, page.height + 2, 254.0);
            CSectionEditor editor(doc, frame);
            if (doc.Kind() == 8)
                editor.DrawPointEditor(*device);
            else
                editor.DrawShapeCamberEditor(*device);
            EXPECT_TRUE(device->Finish());
        }
        return PdfToText(pdf);
    }

    void SavePng(CDocumentContent& doc, const std::string& name)
    {
        CDrawingFrame frame = EditorFrame(doc.Kind());
        const PageSize page = frame.Page();
        auto image = CCairoDevice::CreateImage(Round(page.width * kPx) + 20, Round(page.height * kPx) + 20);
        CSectionEditor editor(doc, frame);
        if (doc.Kind() == 8)
            editor.DrawPointEditor(*image);
        else
            editor.DrawShapeCamberEditor(*image);
        image->Flush();
        EXPECT_TRUE(image->WritePng(m_dir / name));
    }

    std::string m_naca0012;
};

TEST_F(SectionEditor, PicksAPointFivePixelsAwayButNotSixAndTiesGoToTheUpperSurface)
{
    auto doc = OpenKind(8, m_naca0012);
    CDrawingFrame frame = EditorFrame(8);
    ASSERT_DOUBLE_EQ(frame.ScaleX(), kPx);
    ASSERT_DOUBLE_EQ(frame.ScaleY(), kPx);
    CSectionEditor editor(*doc, frame);
    const CPointArray& upper = doc->EditSection.m_upper;
    const CPointArray& lower = doc->EditSection.m_lower;
    // The closed trailing edge is the last point of both surfaces, at device (1345, 230).
    ASSERT_NEAR(upper.GetLast()->x, 100.0, 1e-9);
    ASSERT_NEAR(upper.GetLast()->y, 0.0, 1e-9);
    ASSERT_NEAR(lower.GetLast()->x, 100.0, 1e-9);
    ASSERT_NEAR(lower.GetLast()->y, 0.0, 1e-9);
    const int teX = Round(DevX(100.0)), teY = Round(DevY(45.0, 0.0));
    ASSERT_EQ(teX, 1345);
    ASSERT_EQ(teY, 230);
    struct Case {
        int dx, dy;
        int list, index;
    };
    const Case cases[] = {
        {5, 0, 0, upper.GetSize() - 1},   // 5 pixels right of both: the upper one
        {6, 0, -1, -1},
        {0, -6, -1, -1},
        {4, 3, 0, upper.GetSize() - 1},   // 5 pixels on the slant
        {5, 3, -1, -1},                   // 5.83
    };
    for (const Case& c : cases) {
        const EditPointRef r = editor.FindNearestEditPoint(teX + c.dx, teY + c.dy);
        EXPECT_EQ(r.list, c.list) << c.dx << "," << c.dy;
        EXPECT_EQ(r.index, c.index) << c.dx << "," << c.dy;
    }
    // The scroll position is added: the same point seen through a scrolled window.
    CSectionEditor scrolled(*doc, frame, 300, 100);
    EXPECT_EQ(scrolled.FindNearestEditPoint(teX + 5 - 300, teY - 100).list, 0);
    // A delete that finds nothing is refused and changes nothing.
    EXPECT_FALSE(editor.DeleteEditPoint(0, teX + 6, teY));
    EXPECT_EQ(doc->EditModified, 0);
    EXPECT_TRUE(editor.DeleteEditPoint(0, teX + 5, teY));
    EXPECT_EQ(doc->EditModified, 1);
    EXPECT_NEAR(lower.GetLast()->x, 100.0, 1e-9);
    EXPECT_LT(upper.GetLast()->x, 100.0);
}

TEST_F(SectionEditor, ADoubleClickInsertsIntoTheSurfaceTheCursorIsNearest)
{
    auto doc = OpenKind(8, m_naca0012);
    CDrawingFrame frame = EditorFrame(8);
    CSectionEditor editor(*doc, frame);
    CPointArray& upper = doc->EditSection.m_upper;
    CPointArray& lower = doc->EditSection.m_lower;
    const int upperCount = upper.GetSize(), lowerCount = lower.GetSize();

    // At 50 % just above the mean line (y = 0 on a symmetric section): before the first upper
    // point beyond 50.
    const int x50 = Round(DevX(50.0)), above = Round(DevY(45.0, 0.1));
    const CPenPoint p = editor.ClientToEditPoint(x50, above);
    ASSERT_NEAR(p.x, 50.0, 1e-9);
    ASSERT_GT(p.y, 0.0);
    int firstBeyond = 0;
    while (upper.GetAt(firstBeyond)->x <= 50.0)
        ++firstBeyond;
    const EditPointRef at = editor.FindEditInsertPosition(x50, above);
    EXPECT_EQ(at.list, 0);
    EXPECT_EQ(at.index, firstBeyond);
    editor.InsertEditPoint(0, x50, above);
    ASSERT_EQ(upper.GetSize(), upperCount + 1);
    EXPECT_EQ(lower.GetSize(), lowerCount);
    EXPECT_NEAR(upper.GetAt(firstBeyond)->x, 50.0, 1e-9);
    EXPECT_GT(upper.GetAt(firstBeyond + 1)->x, 50.0);
    EXPECT_EQ(doc->EditModified, 1);
    // Just below it: the lower surface.
    EXPECT_EQ(editor.FindEditInsertPosition(x50, Round(DevY(45.0, -0.1))).list, 1);

    // At 102 %: a new trailing-edge point ends both surfaces.
    const int x102 = Round(DevX(102.0)), y0 = Round(DevY(45.0, 0.0));
    EXPECT_EQ(editor.FindEditInsertPosition(x102, y0).list, -1);
    editor.InsertEditPoint(0, x102, y0);
    ASSERT_EQ(upper.GetSize(), upperCount + 2);
    ASSERT_EQ(lower.GetSize(), lowerCount + 1);
    EXPECT_NEAR(upper.GetLast()->x, 102.0, 0.05);
    EXPECT_DOUBLE_EQ(upper.GetLast()->x, lower.GetLast()->x);
    EXPECT_DOUBLE_EQ(upper.GetLast()->y, lower.GetLast()->y);

    // At -2 %, -1 %: a new leading-edge point starts both surfaces and neither loses its first.
    const CPenPoint upperFirst = *upper.GetAt(0), lowerFirst = *lower.GetAt(0);
    const int xle = Round(DevX(-2.0)), yle = Round(DevY(45.0, -1.0));
    editor.InsertEditPoint(0, xle, yle);
    ASSERT_EQ(upper.GetSize(), upperCount + 3);
    ASSERT_EQ(lower.GetSize(), lowerCount + 2);
    EXPECT_NEAR(upper.GetAt(0)->x, -2.0, 0.05);
    EXPECT_NEAR(lower.GetAt(0)->y, -1.0, 0.05);
    EXPECT_DOUBLE_EQ(upper.GetAt(1)->x, upperFirst.x);
    EXPECT_DOUBLE_EQ(upper.GetAt(1)->y, upperFirst.y);
    EXPECT_DOUBLE_EQ(lower.GetAt(1)->x, lowerFirst.x);
    EXPECT_DOUBLE_EQ(lower.GetAt(1)->y, lowerFirst.y);
}

TEST_F(SectionEditor, AnInsertAtTheChosenSurfacesLastXGoesAtItsEnd)
{
    auto doc = OpenKind(8, m_naca0012);
    CDrawingFrame frame = EditorFrame(8);
    CSectionEditor editor(*doc, frame);
    CPointArray& upper = doc->EditSection.m_upper;
    // The upper surface ends where the cursor is: no point of it lies beyond.
    const int x = Round(DevX(99.0)), y = Round(DevY(45.0, 0.5));
    const CPenPoint p = editor.ClientToEditPoint(x, y);
    while (upper.GetLast()->x >= p.x)
        upper.RemoveAt(upper.GetSize() - 1);
    upper.Add(p.x, 0.4, 1);
    const EditPointRef at = editor.FindEditInsertPosition(x, y);
    ASSERT_EQ(at.list, 0);
    EXPECT_EQ(at.index, upper.GetSize());
    const int count = upper.GetSize();
    editor.InsertEditPoint(0, x, y);
    ASSERT_EQ(upper.GetSize(), count + 1);
    EXPECT_DOUBLE_EQ(upper.GetLast()->x, p.x);
    EXPECT_DOUBLE_EQ(upper.GetLast()->y, p.y);
}

TEST_F(SectionEditor, ADragPastANeighbourLeavesTheSurfaceUnsorted)
{
    auto doc = OpenKind(8, m_naca0012);
    CDrawingFrame frame = EditorFrame(8);
    CSectionEditor editor(*doc, frame);
    CPointArray& upper = doc->EditSection.m_upper;
    int k = 0;
    while (upper.GetAt(k)->x < 40.0)
        ++k;
    const CPenPoint start = *upper.GetAt(k), next = *upper.GetAt(k + 1);
    const int x = Round(DevX(start.x)), y = Round(DevY(45.0, start.y));
    std::string status;
    // Moving without a drag only reads the cursor out.
    EXPECT_FALSE(editor.DragEditPoint(0, x, y, status));
    const CPenPoint cursor = editor.ClientToEditPoint(x, y);
    char expected[64];
    std::snprintf(expected, sizeof expected, "x = %.2f - y = %.2f", cursor.x, cursor.y);
    EXPECT_EQ(status, expected);
    EXPECT_FALSE(doc->EditDrag.dragging);

    editor.BeginDragEditPoint(1, x, y);
    ASSERT_TRUE(doc->EditDrag.dragging);
    EXPECT_EQ(doc->EditDrag.list, 0);
    EXPECT_EQ(doc->EditDrag.index, k);
    EXPECT_DOUBLE_EQ(doc->EditDrag.before.x, upper.GetAt(k - 1)->x);
    EXPECT_DOUBLE_EQ(doc->EditDrag.after.x, next.x);
    const int past = Round(DevX(next.x + 3.0)), up = Round(DevY(45.0, start.y + 2.0));
    EXPECT_TRUE(editor.DragEditPoint(1, past, up, status));
    EXPECT_NEAR(doc->EditDrag.last.x, next.x + 3.0, 0.05);
    EXPECT_EQ(doc->EditModified, 0);
    EXPECT_TRUE(editor.EndDragEditPoint(0, past, up));
    EXPECT_FALSE(doc->EditDrag.dragging);
    EXPECT_EQ(doc->EditModified, 1);
    EXPECT_NEAR(upper.GetAt(k)->x, next.x + 3.0, 0.05);
    EXPECT_NEAR(upper.GetAt(k)->y, start.y + 2.0, 0.05);
    EXPECT_GT(upper.GetAt(k)->x, upper.GetAt(k + 1)->x);
    // A button up without a drag does nothing.
    EXPECT_FALSE(editor.EndDragEditPoint(0, x, y));

    // A click 3 pixels beside a point (as the first half of a double click) picks it but leaves
    // it where it is, also after a move that comes back to where the button went down.
    doc->EditModified = 0;
    const CPenPoint before = *upper.GetAt(k - 3);
    const int cx = Round(DevX(before.x)) + 3, cy = Round(DevY(45.0, before.y));
    editor.BeginDragEditPoint(1, cx, cy);
    ASSERT_TRUE(doc->EditDrag.dragging);
    EXPECT_TRUE(editor.EndDragEditPoint(0, cx, cy));
    EXPECT_DOUBLE_EQ(upper.GetAt(k - 3)->x, before.x);
    EXPECT_DOUBLE_EQ(upper.GetAt(k - 3)->y, before.y);
    EXPECT_EQ(doc->EditModified, 0);
    editor.BeginDragEditPoint(1, cx, cy);
    editor.DragEditPoint(1, cx + 20, cy, status);
    editor.DragEditPoint(1, cx, cy, status);
    editor.EndDragEditPoint(0, cx, cy);
    EXPECT_DOUBLE_EQ(upper.GetAt(k - 3)->x, editor.ClientToEditPoint(cx, cy).x);
    EXPECT_EQ(doc->EditModified, 1);

    // The first point's band reaches to the lower surface's first point, the last's to its last.
    editor.BeginDragEditPoint(1, Round(DevX(100.0)) + 2, Round(DevY(45.0, 0.0)));
    ASSERT_TRUE(doc->EditDrag.dragging);
    EXPECT_EQ(doc->EditDrag.index, upper.GetSize() - 1);
    EXPECT_DOUBLE_EQ(doc->EditDrag.after.x, doc->EditSection.m_lower.GetLast()->x);
    SavePng(*doc, "section_point_editor_drag.png");
    editor.EndDragEditPoint(0, Round(DevX(100.0)), Round(DevY(45.0, 0.0)));
    SavePng(*doc, "section_point_editor.png");
}

TEST_F(SectionEditor, TheThirdBandOfA44PercentCamberRunsFromMinus5To13At127Mm)
{
    auto doc = OpenKind(9, m_naca);  // NACA 2412: 2 % camber
    CDrawingFrame frame = EditorFrame(9);
    CSectionEditor editor(*doc, frame);
    editor.RebuildShapeCamber();
    // Measured on the vertical between the surfaces: a little under the series' 2 %.
    const double camber = doc->EditSection.m_maxCamber;
    EXPECT_NEAR(camber, 1.92, 0.05);
    for (int i = 0; i < doc->CamberPoints.GetSize(); ++i)
        doc->CamberPoints.GetAt(i)->y *= 4.4 / camber;
    doc->CamberPoints.DropResampled();
    doc->EditRebuild = 1;
    editor.RebuildShapeCamber();
    EXPECT_NEAR(doc->EditSection.m_maxCamber, 4.4, 0.02);
    int low = 0, high = 0;
    editor.BandGridRange(3, low, high);
    EXPECT_EQ(low, -5);
    EXPECT_EQ(high, 13);
    EXPECT_DOUBLE_EQ(editor.BandOriginY(3), 127.0);
    EXPECT_EQ(CSectionEditor::BandAt(44.9), 1);
    EXPECT_EQ(CSectionEditor::BandAt(45.0), 2);
    EXPECT_EQ(CSectionEditor::BandAt(90.0), 2);
    EXPECT_EQ(CSectionEditor::BandAt(90.1), 3);
    // A point of the band converts with the band's own origin.
    const EditCursor c = editor.ClientToControlPoint(Round(DevX(30.0)), Round(DevY(127.0, 2.0)));
    EXPECT_EQ(c.band, 3);
    EXPECT_NEAR(c.point.y, 2.0, 0.05);
    SavePng(*doc, "shape_camber_editor_44.png");
}

TEST_F(SectionEditor, ControlPointsAreInsertedByBandAndBand3RefusesThem)
{
    auto doc = OpenKind(9, m_naca);
    CDrawingFrame frame = EditorFrame(9);
    CSectionEditor editor(*doc, frame);
    CPointArray& shape = doc->ShapePoints;
    CPointArray& camber = doc->CamberPoints;
    const int shapeCount = shape.GetSize(), camberCount = camber.GetSize();
    ASSERT_GT(shapeCount, 10);

    // Band 3 holds the rebuilt section: a double click there inserts nothing.
    const int x30 = Round(DevX(30.0)), inBand3 = Round(DevY(121.0, 1.0));
    EXPECT_EQ(editor.ClientToControlPoint(x30, inBand3).band, 3);
    EXPECT_EQ(editor.FindControlInsertPosition(x30, inBand3).list, -1);
    EXPECT_FALSE(editor.InsertControlPoint(0, x30, inBand3));
    EXPECT_EQ(camber.GetSize(), camberCount);
    EXPECT_EQ(doc->EditModified, 0);
    // Nor does a camber point whose numbers fall under the cursor in band 3 get picked there.
    const CPenPoint& k20 = *camber.GetAt(20);
    const int bx = Round(DevX(k20.x)), by = Round(DevY(editor.BandOriginY(3), k20.y));
    ASSERT_EQ(editor.ClientToControlPoint(bx, by).band, 3);
    EXPECT_EQ(editor.FindNearestControlPoint(bx, by).list, -1);
    EXPECT_FALSE(editor.DeleteControlPoint(0, bx, by));
    editor.BeginDragControlPoint(1, bx, by);
    EXPECT_FALSE(doc->EditDrag.dragging);
    EXPECT_EQ(camber.GetSize(), camberCount);

    // Left of the first thickness point: the start; right of the last: the end.
    const int yBand1 = Round(DevY(40.0, 3.0));
    const int left = Round(DevX(shape.GetAt(0)->x - 1.0)), right = Round(DevX(shape.GetLast()->x + 1.0));
    EXPECT_EQ(editor.FindControlInsertPosition(left, yBand1).list, 1);
    EXPECT_EQ(editor.FindControlInsertPosition(left, yBand1).index, 0);
    EXPECT_TRUE(editor.InsertControlPoint(0, left, yBand1));
    EXPECT_NEAR(shape.GetAt(0)->x, shape.GetAt(1)->x - 1.0, 0.1);
    EXPECT_TRUE(editor.InsertControlPoint(0, right, yBand1));
    EXPECT_EQ(shape.GetSize(), shapeCount + 2);
    EXPECT_NEAR(shape.GetLast()->x, 101.0, 0.1);
    EXPECT_NEAR(shape.GetLast()->y, 3.0, 0.1);
    EXPECT_EQ(doc->EditModified, 1);
    EXPECT_EQ(doc->EditRebuild, 1);

    // In band 2, at 50 %: into the camber list before its first point beyond 50.
    int firstBeyond = 0;
    while (camber.GetAt(firstBeyond)->x <= 50.0)
        ++firstBeyond;
    const EditPointRef at = editor.FindControlInsertPosition(Round(DevX(50.0)), Round(DevY(75.0, 1.0)));
    EXPECT_EQ(at.list, 2);
    EXPECT_EQ(at.index, firstBeyond);

    // Picks: the thickness list in band 1, the camber list in band 2; nothing far away.
    const CPenPoint& t = *shape.GetAt(5);
    EXPECT_EQ(editor.FindNearestControlPoint(Round(DevX(t.x)) + 4, Round(DevY(40.0, t.y))).list, 1);
    EXPECT_EQ(editor.FindNearestControlPoint(Round(DevX(t.x)) + 4, Round(DevY(40.0, t.y))).index, 5);
    const CPenPoint& k = *camber.GetAt(20);
    EXPECT_EQ(editor.FindNearestControlPoint(Round(DevX(k.x)), Round(DevY(75.0, k.y)) + 5).list, 2);
    EXPECT_EQ(editor.FindNearestControlPoint(Round(DevX(k.x)), Round(DevY(75.0, k.y)) + 5).index, 20);
    EXPECT_EQ(editor.FindNearestControlPoint(Round(DevX(k.x)), Round(DevY(75.0, k.y + 3.0))).list, -1);
    EXPECT_FALSE(editor.DeleteControlPoint(0, Round(DevX(k.x)), Round(DevY(75.0, k.y + 3.0))));
}

TEST_F(SectionEditor, TheLegendShowsTheRebuiltSectionAfterEachEdit)
{
    auto doc = OpenKind(9, m_naca);
    CDrawingFrame frame = EditorFrame(9);
    CSectionEditor editor(*doc, frame);
    std::string text = PageText(*doc);
    EXPECT_NE(text.find("Spessore max 11.99% al 31.9% della corda"), std::string::npos) << text;
    EXPECT_NE(text.find("Camber max 1.92% al 40.8% della corda"), std::string::npos) << text;
    EXPECT_NE(text.find("Forma esterna del profilo"), std::string::npos) << text;
    EXPECT_NE(text.find("Salva modifiche -> Ctrl+S"), std::string::npos) << text;

    // Drag the thickest thickness point up by 1 % of chord (2 % of thickness).
    CPointArray& shape = doc->ShapePoints;
    int thickest = 0;
    for (int i = 1; i < shape.GetSize(); ++i)
        if (shape.GetAt(i)->y > shape.GetAt(thickest)->y)
            thickest = i;
    const CPenPoint t = *shape.GetAt(thickest);
    editor.BeginDragControlPoint(1, Round(DevX(t.x)), Round(DevY(40.0, t.y)));
    ASSERT_TRUE(doc->EditDrag.dragging);
    EXPECT_DOUBLE_EQ(doc->EditDrag.bandOriginY, 40.0);
    const int toX = Round(DevX(t.x)), toY = Round(DevY(40.0, t.y + 1.0));
    ASSERT_TRUE(editor.EndDragControlPoint(0, toX, toY));
    EXPECT_EQ(doc->EditRebuild, 1);
    text = PageText(*doc);
    EXPECT_EQ(doc->EditRebuild, 0);
    // The rebuilt surfaces measured here, independently of the section's own measure.
    const CPenPoint moved = *shape.GetAt(thickest);
    const double expected = 2.0 * moved.y;
    EXPECT_NEAR(doc->EditSection.m_maxThickness, expected, 0.3);
    char line[80];
    std::snprintf(line, sizeof line, "Spessore max %.2f%%", doc->EditSection.m_maxThickness);
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_GT(doc->EditSection.m_maxThickness, 13.5);

    // Every camber point between the two ends deleted: the section is rebuilt symmetric.
    CPointArray& camber = doc->CamberPoints;
    while (camber.GetSize() > 2) {
        const CPenPoint& k = *camber.GetAt(1);
        ASSERT_TRUE(editor.DeleteControlPoint(0, Round(DevX(k.x)), Round(DevY(75.0, k.y)))) << camber.GetSize();
    }
    text = PageText(*doc);
    EXPECT_NEAR(doc->EditSection.m_maxCamber, 0.0, 0.15);
    std::snprintf(line, sizeof line, "Camber max %.2f%%", doc->EditSection.m_maxCamber);
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    SavePng(*doc, "shape_camber_editor.png");
    // Deleting the last control points leaves an empty list; the next drawing still draws.
    while (!camber.IsEmpty()) {
        const CPenPoint& k = *camber.GetAt(0);
        ASSERT_TRUE(editor.DeleteControlPoint(0, Round(DevX(k.x)), Round(DevY(75.0, k.y))));
    }
    text = PageText(*doc);
    EXPECT_NE(text.find("Camber max"), std::string::npos);
}

}  // namespace
}  // namespace velmora::test
