// The DXF drawing of a document: one store per drawing, the view forwarded to it, and the layer
// states of the layers dialog.
#include "dxf_test_text.h"
#include "import/dxf/dxf_drawing.h"
#include "platform/device/cairo_device.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::DxfFile;
using test::Section;
using test::Table;

// Two layers, a line on each: (10, 20)-(110, 70) on WALLS, (0, 0)-(50, 5) on DOORS.
std::string TwoLayerFile()
{
    // The groups both layers share; named() puts group 2 with the layer's name in front of them,
    // so the two records differ only in name.
    const test::DxfPairs layer = { { 70, "0" }, { 62, "7" }, { 6, "CONTINUOUS" } };
    auto named = [&](const char* name) {
        test::DxfPairs p = { { 2, name } };
        p.insert(p.end(), layer.begin(), layer.end());
        return p;
    };
    return DxfFile({ Section("TABLES", Table("LAYER", { named("WALLS"), named("DOORS") })),
                     Section("ENTITIES", { { 0, "LINE" }, { 8, "WALLS" }, { 10, "10" }, { 20, "20" }, { 11, "110" },
                                           { 21, "70" }, { 0, "LINE" }, { 8, "DOORS" }, { 10, "0" }, { 20, "0" },
                                           { 11, "50" }, { 21, "5" } }) });
}

// Draws on a fresh 300 by 200 image and counts the pixels whose lowest byte is below 128. Callers
// set a viewport of the same size first; a Draw that does not return 1 fails the test from in
// here.
int DarkPixels(const CDxfDrawing& drawing)
{
    auto device = CCairoDevice::CreateImage(300, 200);
    EXPECT_EQ(drawing.Draw(*device), 1);
    const CDeviceImage image = device->Snapshot();
    int n = 0;
    for (std::uint32_t px : image.pixels)
        n += (px & 0xFF) < 128;
    return n;
}

TEST(DxfDrawing, NothingWorksBeforeCreateAndCreateTwiceKeepsTheFirstStore)
{
    test::TempDir dir;
    dir.Write("two.dxf", TwoLayerFile());
    CDxfDrawing drawing;
    // Before Create there is no store, so each of these calls has to report 0, Free included.
    EXPECT_EQ(drawing.SetViewport(0, 0, 300, 200), 0);
    EXPECT_EQ(drawing.Load(dir / "two.dxf"), 0);
    EXPECT_EQ(drawing.Free(), 0);
    ASSERT_EQ(drawing.Create(), 1);
    const DxfDrawingData* first = drawing.Data();
    ASSERT_EQ(drawing.Load(dir / "two.dxf"), 1);
    EXPECT_EQ(drawing.Create(), 0);
    EXPECT_EQ(drawing.Data(), first);
    // The extents span both lines: left is the smaller of 10 and 0, right the larger of 110 and
    // 50, top the larger of 70 and 5. They also show that the refused second Create left the
    // loaded entities alone.
    CViewExtents e;
    ASSERT_EQ(drawing.GetExtents(e), 1);
    EXPECT_DOUBLE_EQ(e.left, 0.0);
    EXPECT_DOUBLE_EQ(e.bottom, 0.0);
    EXPECT_DOUBLE_EQ(e.right, 110.0);
    EXPECT_DOUBLE_EQ(e.top, 70.0);
    EXPECT_EQ(drawing.Free(), 1);
    EXPECT_EQ(drawing.Data(), nullptr);
    EXPECT_EQ(drawing.GetExtents(e), 0);
}

TEST(DxfDrawing, LayerStatesGoByNameFirstEntryFirstAndHidingAllDrawsNothing)
{
    test::TempDir dir;
    dir.Write("two.dxf", TwoLayerFile());
    CDxfDrawing drawing;
    ASSERT_EQ(drawing.Create(), 1);
    ASSERT_EQ(drawing.Load(dir / "two.dxf"), 1);
    ASSERT_EQ(drawing.SetViewport(0, 0, 300, 200), 1);
    ASSERT_EQ(drawing.ZoomTo(nullptr), 1);
    std::vector<std::string> names;
    std::vector<std::int32_t> states;
    drawing.GetLayers(names, states);
    ASSERT_GE(names.size(), 2u);
    const auto walls = std::find(names.begin(), names.end(), "WALLS") - names.begin();
    const auto doors = std::find(names.begin(), names.end(), "DOORS") - names.begin();
    ASSERT_LT(walls, doors) << "table order";
    // std::find gives the end when a name is missing, so this bound covers DOORS, and WALLS too,
    // being smaller.
    ASSERT_LT(static_cast<std::size_t>(doors), names.size());
    EXPECT_EQ(states[static_cast<std::size_t>(walls)], 1);
    const int both = DarkPixels(drawing);
    EXPECT_GT(both, 100);

    // DOORS named twice: the first entry holds; WALLS is not named and stays.
    drawing.SetLayers({ "DOORS", "walls", "DOORS" }, { 0, 0, 1 });
    // "walls" was passed with state 0 and WALLS stays at 1, so these names are matched with their
    // case.
    drawing.GetLayers(names, states);
    EXPECT_EQ(states[static_cast<std::size_t>(doors)], 0);
    EXPECT_EQ(states[static_cast<std::size_t>(walls)], 1);
    const int wallsOnly = DarkPixels(drawing);
    EXPECT_GT(wallsOnly, 100);
    EXPECT_LT(wallsOnly, both);

    // One 0 for each name GetLayers returned. Draw must still return 1, and the count of 0 shows
    // that the bare background has no dark pixels.
    std::vector<std::int32_t> hidden(names.size(), 0);
    drawing.SetLayers(names, hidden);
    EXPECT_EQ(DarkPixels(drawing), 0);
}

}  // namespace
}  // namespace velmora
