// The DXF display and export settings in the settings file.
#include "import/dxf/dxf_settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DxfSettings, NothingIsWrittenUntilSavedAndDefaultsSaveAsTheyRead)
{
    test::TempDir dir;
    CIniFile ini(dir / "velmora.ini");
    DxfDisplaySettings s;
    s.Load(ini);
    // This has to come before Save, which creates the file. Loading from a file that does not
    // exist must neither fail nor leave one behind.
    EXPECT_FALSE(std::filesystem::exists(ini.GetFileName()));
    ASSERT_TRUE(s.Save(ini));
    // The whole text is compared, so key order, line ends and the four decimals of the two real
    // values are all fixed.
    EXPECT_EQ(dir.Read("velmora.ini"), "[DXF]\nSfondo=0\nScala=1.0000\nUnita=1.0000\nApplyLineweight=0\n"
                                       "Griglia=0\nBiancoNero=0\nFullSize=0\nCentra=0\n");
}

TEST(DxfSettings, ScaleAndUnitAreHeldAtTheirLeastAndEveryKeyComesBack)
{
    test::TempDir dir;
    CIniFile ini(dir / "velmora.ini");
    DxfDisplaySettings s;
    s.background = 1;
    // Zero and a negative value both come back as 0.001, a value the four written decimals can
    // still hold.
    s.printScale = 0.0;
    s.unit = -5.0;
    s.applyLineweights = s.grid = s.blackAndWhite = s.fullSize = s.centre = 1;
    ASSERT_TRUE(s.Save(ini));
    DxfDisplaySettings back;
    back.Load(ini);
    EXPECT_EQ(back.background, 1);
    EXPECT_DOUBLE_EQ(back.printScale, 0.001);
    EXPECT_DOUBLE_EQ(back.unit, 0.001);
    // A flag lost on the way would come back as its default 0 and bring the sum down to 4.
    EXPECT_EQ(back.applyLineweights + back.grid + back.blackAndWhite + back.fullSize + back.centre, 5);
    s.printScale = 25.0;
    s.unit = 25.4;
    ASSERT_TRUE(s.Save(ini));
    back.Load(ini);
    EXPECT_DOUBLE_EQ(back.printScale, 25.0);
    EXPECT_DOUBLE_EQ(back.unit, 25.4);
}

TEST(DxfSettings, ExportOptimisationKeepsMagnitudesAndEditsFollowTheKind)
{
    test::TempDir dir;
    CIniFile ini(dir / "velmora.ini");
    DxfExportOptimisation o;
    o.Load(ini);
    EXPECT_DOUBLE_EQ(o.arcError, 0.2);
    EXPECT_FALSE(o.ArcErrorEditable());
    EXPECT_FALSE(o.VertexErrorEditable());
    o.polylines = 2;
    // Unlike scale and unit above, a negative error is not raised to a least value but loses its
    // sign: -0.05 comes back as 0.05.
    o.arcError = -0.05;
    o.vertexError = -0.3;
    EXPECT_TRUE(o.VertexErrorEditable());
    EXPECT_FALSE(o.ArcErrorEditable());
    ASSERT_TRUE(o.Save(ini));
    DxfExportOptimisation back;
    back.Load(ini);
    EXPECT_EQ(back.polylines, 2);
    EXPECT_DOUBLE_EQ(back.arcError, 0.05);
    EXPECT_DOUBLE_EQ(back.vertexError, 0.3);
}

}  // namespace
}  // namespace velmora
