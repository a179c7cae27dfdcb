#include "document/document_content.h"

#include "document/document_kind.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DocumentRequest, GlobalKeepsAddOnFieldsBetweenWindows)
{
    CDocumentRequest& g = GlobalDocumentRequest();
    g.Kind = 1;
    g.SectionName = "E387";
    g.RibAddOnFlags[0] = 1;
    g.SparSizes[0] = 3.0;
    CDocumentContent first;
    ASSERT_TRUE(first.Load());
    // The next opener sets only the kind and name; the add-on values stay in the global.
    g.Kind = 1;
    g.SectionName = "SD7037";
    g.SparSizes[0] = 5.0;
    CDocumentContent second;
    ASSERT_TRUE(second.Load());
    EXPECT_EQ(second.Request().RibAddOnFlags[0], 1);
    EXPECT_EQ(second.Request().SparSizes[0], 5.0);
    EXPECT_EQ(first.Request().SparSizes[0], 3.0);  // the first window keeps its own copy
    EXPECT_EQ(first.Title(), "E387");
    EXPECT_EQ(GlobalDocumentRequest().SectionName, "SD7037");
}

TEST(DocumentContent, TitlesOfTheKinds)
{
    CDocumentRequest r;
    r.Kind = 2;
    r.RibIndex = 2;
    r.RibCount = 8;
    r.RootName = "A";
    r.TipName = "B";
    CDocumentContent rib(r);
    ASSERT_TRUE(rib.Load());
    EXPECT_EQ(rib.Title(), "#3/8 : A - B");
    EXPECT_EQ(rib.Request().SectionName, "#3/8 : A - B");
    r.Kind = 4;
    r.Reynolds = 150000;
    CDocumentContent polars(r);
    ASSERT_TRUE(polars.Load());
    EXPECT_EQ(polars.Title(), "Polari a 150000 Re (tipo 2)");
    EXPECT_EQ(polars.WindowTitle(), polars.Title());
}

TEST(DocumentContent, FileWindowsShowTheFileNameAndKeepThePathAsTitle)
{
    CDocumentRequest r;
    r.Kind = 21;
    r.FileName = "/home/user/disegni/ala sinistra.png";
    CDocumentContent raster(r);
    ASSERT_TRUE(raster.Load());
    EXPECT_EQ(raster.Title(), r.FileName);  // the calibration is stored per full path
    EXPECT_EQ(raster.WindowTitle(), "ala sinistra.png");
    r.FileName = "pianta.bmp";
    CDocumentContent bare(r);
    ASSERT_TRUE(bare.Load());
    EXPECT_EQ(bare.WindowTitle(), "pianta.bmp");
}

TEST(DocumentContent, ClampsTheCountsOfTheRequest)
{
    CDocumentRequest r;
    r.Kind = 11;
    r.CpCaseCount = 60;
    CDocumentContent cp(r);
    ASSERT_TRUE(cp.Load());
    EXPECT_EQ(cp.Request().CpCaseCount, 45);
    r.SheetRibCount = 99;
    EXPECT_EQ(r.ClampedSheetRibCount(), 40);
}

TEST(DocumentContent, UnknownKindOpensAnEmptyWindow)
{
    test::RecordingReporter rec;
    CDocumentRequest r;
    r.Kind = 99;
    CDocumentContent d(r);
    EXPECT_TRUE(d.Load());
    EXPECT_TRUE(rec.Empty());
}

TEST(DocumentContent, PanelAndDxfLoadersRefuseWithTheirMessage)
{
    // A panel reads its paper formats from the program folder, writing the built-in table there
    // when there is none: a folder of its own, not the working folder.
    const test::TempProgramFolder program;
    test::RecordingReporter rec;
    CDocumentRequest r;
    r.Kind = 13;
    r.FileName = "Ala1";
    CDocumentContent panel(r);
    EXPECT_FALSE(panel.Load());
    EXPECT_EQ(panel.Title(), "Ala1 - Centine");
    r.Kind = 20;
    r.FileName = "/nowhere/x.dxf";
    CDocumentContent dxf(r);
    EXPECT_FALSE(dxf.Load());
    // The reader's own message first.
    EXPECT_EQ(rec.Ids(), (std::vector<int>{63056, 63908, 62877}));
    // A picture that cannot be read still opens, with nothing to draw.
    r.Kind = 21;
    CDocumentContent raster(r);
    EXPECT_TRUE(raster.Load());
    ASSERT_TRUE(raster.Raster);
    EXPECT_FALSE(raster.Raster->Image.IsValid());
    EXPECT_FALSE(raster.SetRasterScale(0.0));
}

TEST(DocumentKind, ToolbarOfEachKind)
{
    EXPECT_EQ(BarForKind(10), KindBar::Sections);
    EXPECT_EQ(BarForKind(7), KindBar::Polars);
    EXPECT_EQ(BarForKind(11), KindBar::Cp);
    EXPECT_EQ(BarForKind(22), KindBar::PanelSheets);
    EXPECT_EQ(BarForKind(20), KindBar::Dxf);
    EXPECT_EQ(BarForKind(21), KindBar::Raster);
    EXPECT_EQ(BarForKind(6), KindBar::None);
    EXPECT_EQ(BarForKind(9), KindBar::None);
    EXPECT_EQ(BarForKind(0), KindBar::None);
}

}  // namespace
}  // namespace velmora
