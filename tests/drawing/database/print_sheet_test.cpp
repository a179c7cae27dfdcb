// Print sheets: the fitted and fixed sheet rectangles, the one active sheet of a drawing, and the
// kind-28 payload through the native drawing file.
#include "database_test_support.h"
#include "drawing/database/print_sheet.h"
#include "drawing/database/render_context.h"
#include "drawing/model/vgx_curves.h"
#include "render_support.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>

namespace velmora {
namespace {

// The call runs while statics are initialised, before the first test starts, which is when
// googletest needs its environments registered. The framework takes ownership of the object and
// deletes it; the variable exists to make the call happen.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

// Fills the kind-28 data field by field and leaves the rectangle unbuilt, so a caller can still
// set the centre or the active flag before RebuildPrintSheet or UpdatePrintSheets. With fit 1 the
// sheet takes its size from the drawing, so w and h may stay 0; rotation is in radians.
CCurveEntity* AddSheet(CVGXCurves& d, int fit, double w = 0, double h = 0, double rotation = 0)
{
    CCurveEntity* e = d.GetAt(d.AddEmptyEntity());
    e->kind = 28;
    auto data = std::make_unique<CPrintSheetData>();
    data->fit = static_cast<std::uint8_t>(fit);
    data->paperWidth = w;
    data->paperHeight = h;
    data->rotation = rotation;
    e->kindData = std::move(data);
    return e;
}

// A sheet gives five vertices. Before a turn, index 0 is the top left corner and index 2 the
// bottom right one.
std::vector<std::pair<double, double>> Corners(CCurveEntity& e)
{
    CPointArray v;
    e.GetPolylineVertices(v, e.curve);
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < v.GetSize(); ++i)
        out.emplace_back(v[i]->x, v[i]->y);
    return out;
}

TEST(PrintSheet, FittedSheetOfAnEmptyDrawingIsTheMarginedTenSquare)
{
    CVGXCurves d;
    CCurveEntity* e = AddSheet(d, 1);
    CRenderContext rc;
    e->RebuildPrintSheet(&d, &rc);
    const CPrintSheetData* s = e->GetPrintSheetData();
    const auto c = Corners(*e);
    ASSERT_EQ(c.size(), 5u);
    EXPECT_NEAR(c[0].first, -0.03, 1e-12);
    EXPECT_NEAR(c[0].second, 10.03, 1e-12);
    EXPECT_NEAR(c[2].first, 10.03, 1e-12);
    EXPECT_NEAR(c[2].second, -0.03, 1e-12);
    EXPECT_NEAR(s->centre.x, 5.0, 1e-12);
    EXPECT_NEAR(s->centre.y, 5.0, 1e-12);
    // The fitted square 0..10 grows by 0.03 on each side: 10 + 2 x 0.03 = 10.06, with the centre
    // still at 5.
    EXPECT_NEAR(s->paperWidth, 10.06, 1e-12);
    EXPECT_NEAR(s->paperHeight, 10.06, 1e-12);
    EXPECT_EQ(e->layer, -1);

    // Around a drawing, and without a margin exactly its extents.
    d.GetAt(d.AddEmptyEntity())->SetLine(2, 3, 42, 23, 1);
    d.RecalcExtents();
    // The margin belongs to settings shared with later tests, so it is put back straight after the
    // rebuild, before the expectations. The rebuild writes into the same data object, which is why
    // s can be read again.
    const double saved = DrawingSettings().m_dSheetMargin;
    DrawingSettings().m_dSheetMargin = 0.0;
    e->RebuildPrintSheet(&d, nullptr);
    DrawingSettings().m_dSheetMargin = saved;
    EXPECT_NEAR(s->paperWidth, 40.0, 1e-9);
    EXPECT_NEAR(s->paperHeight, 20.0, 1e-9);
    EXPECT_NEAR(s->centre.x, 22.0, 1e-9);
}

TEST(PrintSheet, FixedSheetTurnsOnlyForARealRotation)
{
    CVGXCurves d;
    // A turn of 1e-8 would shift the corner by 5e-8 or more, far beyond what EXPECT_DOUBLE_EQ lets
    // through, so the expected (5 - 20 / 2, 5 + 10 / 2) = (-5, 10) shows that it was ignored.
    CCurveEntity* e = AddSheet(d, 0, 20, 10, 1e-8);
    e->GetPrintSheetData()->centre.x = 5;
    e->GetPrintSheetData()->centre.y = 5;
    e->RebuildPrintSheet(&d, nullptr);
    auto c = Corners(*e);
    ASSERT_EQ(c.size(), 5u);
    EXPECT_DOUBLE_EQ(c[0].first, -5.0);
    EXPECT_DOUBLE_EQ(c[0].second, 10.0);
    e->GetPrintSheetData()->rotation = M_PI / 2;
    e->RebuildPrintSheet(&d, nullptr);
    c = Corners(*e);
    // (-5, 10) a quarter turn about (5, 5).
    EXPECT_NEAR(c[0].first, 0.0, 1e-9);
    EXPECT_NEAR(c[0].second, -5.0, 1e-9);

    // Moving a fixed sheet moves its centre and its rectangle; rotating it changes nothing.
    e->Translate(1, 2);
    EXPECT_NEAR(e->GetPrintSheetData()->centre.x, 6.0, 1e-12);
    EXPECT_NEAR(Corners(*e)[0].second, -3.0, 1e-9);
    e->RotateAbout(0, 0, 0, 0, 0, &d, 1.0);
    EXPECT_NEAR(Corners(*e)[0].second, -3.0, 1e-9);
}

TEST(PrintSheet, ADrawingKeepsExactlyOneActiveSheet)
{
    CVGXCurves d;
    CCurveEntity* a = AddSheet(d, 0, 10, 10);
    CCurveEntity* b = AddSheet(d, 0, 10, 10);
    // Two active sheets at once: the update keeps the first in drawing order and clears the other.
    a->GetPrintSheetData()->active = b->GetPrintSheetData()->active = 1;
    CRenderContext rc;
    d.UpdatePrintSheets(rc);
    EXPECT_EQ(a->IsActivePrintSheet(), 1);
    EXPECT_EQ(b->IsActivePrintSheet(), 0);
    d.SetActivePrintSheet(b->id);
    EXPECT_EQ(a->IsActivePrintSheet(), 0);
    EXPECT_EQ(b->IsActivePrintSheet(), 1);
    b->GetPrintSheetData()->active = 0;
    d.UpdatePrintSheets(rc);
    EXPECT_EQ(a->IsActivePrintSheet(), 1);
    // Sheets are never picked.
    EXPECT_EQ(d.PickEntity(5, 0, 0.5, false, nullptr, nullptr), nullptr);
}

TEST(PrintSheet, PayloadRoundTripsByteForByteAndRefusesAWildRotation)
{
    CVGXCurves d;
    CCurveEntity* e = AddSheet(d, 0, 210, 297, 0.25);
    CPrintSheetData* s = e->GetPrintSheetData();
    s->text1 = "Foglio A4";
    s->text2 = "\"stampante\"";
    s->flag1 = 7;
    s->text3 = "x";
    s->flag2 = 9;
    s->value1 = -1.5;
    s->value2 = 1e300;
    s->scale = 2.0;
    s->unitFactor = 25.4;
    s->flag5 = 0xFF;
    // Neighbouring bytes differ by 7, so a block stored one byte off or cut short would not
    // compare equal.
    for (size_t i = 0; i < s->printerSettings.size(); ++i)
        s->printerSettings[i] = static_cast<std::uint8_t>(i * 7 + 1);
    s->text4 = "percorso";
    s->fileType = "png";
    s->value5 = -2;
    s->value6 = 300;
    s->value7 = -0.0;
    s->flag9 = 1;
    // A fixed sheet is built from its own centre, size and rotation, so neither a drawing nor a
    // context is needed.
    e->RebuildPrintSheet(nullptr, nullptr);
    const std::string bytes = test::SaveBytes(d);
    CVGXCurves back;
    ASSERT_EQ(test::LoadBytes(back, bytes), 1);
    ASSERT_EQ(back.GetSize(), 1);
    const CPrintSheetData* r = back.GetAt(0)->GetPrintSheetData();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->text2, "\"stampante\"");
    EXPECT_EQ(r->printerSettings, s->printerSettings);
    // Negative zero equals 0.0 under ==, so the sign bit is looked at directly.
    EXPECT_TRUE(std::signbit(r->value7));
    // Saving the loaded drawing again covers the fields that have no expectation of their own.
    EXPECT_EQ(test::SaveBytes(back), bytes);
    // A copy carries the fields too.
    CCurveEntity copy;
    copy.CopyFrom(*back.GetAt(0));
    ASSERT_NE(copy.GetPrintSheetData(), nullptr);
    EXPECT_EQ(copy.GetPrintSheetData()->fileType, "png");

    // A rotation that is not a number, or beyond any turn, is read as none.
    for (double wild : { std::numeric_limits<double>::quiet_NaN(), 1e30 }) {
        // The wild value goes straight into the live sheet, and no rebuild runs before saving, so
        // it reaches the writer as it is; the loaded sheet must still come back with 0.
        s->rotation = wild;
        const std::string wildBytes = test::SaveBytes(d);
        CVGXCurves w;
        ASSERT_EQ(test::LoadBytes(w, wildBytes), 1);
        EXPECT_EQ(w.GetAt(0)->GetPrintSheetData()->rotation, 0.0);
    }
}


TEST(PrintSheet, TheActiveSheetIsDrawnHighlightedRedAndDottedWhite)
{
    CVGXCurves d;
    CCurveEntity* line = d.GetAt(d.AddEmptyEntity());
    line->SetLine(10, 10, 70, 40, 1);
    line->SetColor(3);
    CCurveEntity* other = AddSheet(d, 0, 30, 20);
    other->GetPrintSheetData()->centre.x = 60;
    other->GetPrintSheetData()->centre.y = 15;
    CCurveEntity* sheet = AddSheet(d, 1);
    sheet->GetPrintSheetData()->active = 1;
    d.RecalcExtents();
    test::ImageCanvas c(200, 120, 2.0, -10.0, 50.0, 0x000000);
    c.rc.m_bHighlightPass = 1;
    c.rc.m_bSelectSheets = 0;
    c.rc.Begin();
    // The extents come first and the sheet update second, because the fitted rectangle follows the
    // extents and Draw needs the active sheet settled.
    d.UpdatePrintSheets(c.rc);
    d.Draw(c.rc);
    // The first pass named the active sheet; the highlight pass drew it after the rest.
    EXPECT_EQ(c.rc.m_nHighlightId, sheet->id);
    EXPECT_TRUE(sheet->flags & kEntityDrawn);
    EXPECT_FALSE(other->flags & kEntityDrawn);
    const CDeviceImage image = c.dc->Snapshot();
    // The fitted rectangle's top edge (y = 40 + margin) at device row (50 - 40.12) x 2 = 19.8: the
    // 4-pixel red band around it, its middle overdrawn by white dots.
    int red = 0, white = 0;
    // This strip holds the sheet's edge alone: at column 120 the line is at (50, 30), still down
    // at row 40, and the other sheet starts at row 50.
    for (int y = 16; y <= 23; ++y)
        for (int x = 60; x < 120; ++x) {
            const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x] & 0xFFFFFF;
            red += p == 0xFF0000;
            white += p == 0xFFFFFF;
        }
    EXPECT_GT(red, 60 * 2);
    EXPECT_GT(white, 10);
    const std::filesystem::path file = test::TestDataDir() / "drawing_render" / "print_sheet_highlight.png";
    if (test::WriteExpected()) {
        test::SavePng(image, file);
        return;
    }
    const int differing = test::Differing(image, test::LoadPng(file), 0);
    EXPECT_EQ(differing, 0);
    if (differing != 0) {
        const std::filesystem::path got = std::filesystem::temp_directory_path() / "got_print_sheet_highlight.png";
        test::SavePng(image, got);
        std::cerr << "rendered picture kept in " << got << "\n";
    }
}

}  // namespace
}  // namespace velmora
