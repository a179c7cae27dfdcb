/*
 * Checks where a tapered panel lands between the two carriages of a cutting machine, both as drawn
 * and turned so that its trailing edge runs straight across. The tests share one starting panel,
 * change a few of its fields and run a placement or the preview, then read the results left in the
 * panel or the sheet item. Expected values come from the panel's own geometry or from the plain
 * placement.
 */
#include "panels/pannello.h"
#include "platform/string_table.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

// Returns the panel it was given, so a test can override a field in the same statement. The
// trailing edge is offset by 300 - 200 - 100 = 0 at the tip. Along the carriages 100 lies before
// the panel, 800 is the panel and 100 is left after it.
CPannello_Pol_Cnc& Placed(CPannello_Pol_Cnc& p)
{
    p.Lunghezza = p.LunghezzaST = 800.0;
    p.Corda0 = 300.0;
    p.Corda1 = 200.0;
    p.CoreChordExtent[0] = 300.0;
    p.CoreChordExtent[1] = 200.0;
    p.Freccia = 100.0; // a straight trailing edge
    p.DimaD[0] = p.DimaD[1] = 100.0;
    p.DistanzaCarrelli = 1000.0;
    p.MaxXCarrello = 600.0;
    p.m_InOutLen = 15.0;
    p.m_nPreviewMode = -1;
    return p;
}

TEST(AlignedPlacement, TheUnturnedPanelIsPlacedAsThePlainPlacementPlacesIt)
{
    test::TempProgramFolder program;
    // With nothing to turn, the switch must make no difference, so both settings are tried.
    for (int align : { 0, 1 }) {
        SCOPED_TRACE(align);
        CPannello_Pol_Cnc plain, aligned;
        Placed(plain).AllineaBU = align;
        Placed(aligned).AllineaBU = align;
        EXPECT_FALSE(aligned.IsAligned()) << "a straight trailing edge needs no turn";
        EXPECT_DOUBLE_EQ(aligned.GetAlignedLength(), 800.0);
        plain.ComputeMachinePlacement();
        aligned.ComputeAlignedPlacement();
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(aligned.PlacedCorners[i].x, plain.PlacedCorners[i].x) << i;
            EXPECT_DOUBLE_EQ(aligned.PlacedCorners[i].y, plain.PlacedCorners[i].y) << i;
        }
        for (int i = 0; i < 2; ++i) {
            EXPECT_DOUBLE_EQ(aligned.TrailingEdgeCarriage[i].y, plain.TrailingEdgeCarriage[i].y);
            EXPECT_DOUBLE_EQ(aligned.LeadingEdgeCarriage[i].y, plain.LeadingEdgeCarriage[i].y);
        }
        EXPECT_DOUBLE_EQ(aligned.TrailingEdgeCarriage[0].y, 15.0) << "the trailing edge at the run-in length";
        // The leading edge falls 100 over 800, or 0.125, and the right carriage is 1000 - 100 =
        // 900 from the root: 315 - 112.5 = 202.5.
        EXPECT_DOUBLE_EQ(aligned.LeadingEdgeCarriage[1].y, 15.0 + 300.0 - 900.0 * 0.125);
        EXPECT_EQ(aligned.PlacementShift, 0.0);
    }
}

TEST(AlignedPlacement, TheTurnedPanelRunsItsTrailingEdgeAcrossTheCarriages)
{
    test::TempProgramFolder program;
    CPannello_Pol_Cnc p;
    Placed(p).Freccia = 20.0;
    p.AllineaBU = 1;
    ASSERT_TRUE(p.IsAligned());
    // The tip's trailing edge is offset by 80 over 800, a slope of 0.1. The aligned length becomes
    // 800 * sqrt(1.01), about 803.99.
    const double theta = std::atan2(300.0 - 200.0 - 20.0, 800.0);
    EXPECT_DOUBLE_EQ(p.AlignAngle, theta);
    EXPECT_DOUBLE_EQ(p.GetAlignedLength(), 800.0 / std::cos(theta));
    p.ComputeAlignedPlacement();
    EXPECT_DOUBLE_EQ(p.TrailingEdgeCarriage[0].y, 15.0);
    EXPECT_DOUBLE_EQ(p.TrailingEdgeCarriage[1].y, 15.0);
    // Turning tilts the root chord, so it spans 300 / sqrt(1.01), about 298.51, across the block.
    EXPECT_NEAR(p.PlacedCorners[2].y - p.PlacedCorners[0].y, 300.0 * std::cos(theta), 1e-9);
}

// A tip of a tenth of the root far from the right carriage: its leading-edge line crosses behind
// the trailing-edge line there, the placement moves by the crossing, and "Dx" shows the run-in
// plus that move.
TEST(AlignedPlacement, ALeadingEdgeBehindTheTrailingEdgeMovesTheBlock)
{
    test::TempProgramFolder program;
    CPannello_Pol_Cnc p;
    Placed(p);
    p.CoreChordExtent[1] = p.Corda1 = 20.0;
    p.Freccia = 270.0;
    // The right carriage is now 2000 - 400 = 1600 from the root. Leaving out the small turn, the
    // leading-edge line is at 300 - 1600 * 270 / 800 = -240 there and the trailing-edge line at
    // 20, which is why a shift above 200 is expected.
    p.DimaD[0] = 400.0;
    p.DistanzaCarrelli = 2000.0;
    p.AllineaBU = 1;
    ASSERT_TRUE(p.IsAligned());
    p.ComputeAlignedPlacement();
    ASSERT_GT(p.PlacementShift, 0.0);
    // Moved up so that the leading-edge line reaches the right carriage no lower than the run-in.
    EXPECT_NEAR(p.LeadingEdgeCarriage[1].y, 15.0, 1e-9);
    EXPECT_NEAR(p.TrailingEdgeCarriage[1].y, 15.0 + p.PlacementShift, 1e-9);
    EXPECT_GT(p.PlacementShift, 200.0);
    CSheetItem item;
    std::string text = "old";
    p.BuildMachinePreview(&item, &text);
    char dx[64];
    std::snprintf(dx, sizeof dx, "Dx = %.3f mm", 15.0 + p.PlacementShift);
    ASSERT_GE(item.m_labels.GetSize(), 2);
    EXPECT_EQ(item.m_labels.GetAt(1)->m_strText, dx);
    EXPECT_EQ(item.m_labels.GetAt(0)->m_strText, LoadString(62953));
}

TEST(AlignedPlacement, ThePreviewListsThePlacementsThatCannotBeCut)
{
    test::TempProgramFolder program;
    CPannello_Pol_Cnc p;
    Placed(p);
    CSheetItem item;
    std::string text;
    EXPECT_TRUE(p.BuildMachinePreview(&item, &text));
    EXPECT_EQ(text, "");
    ASSERT_EQ(item.m_contours.GetSize(), 4);
    EXPECT_EQ(item.m_contours.GetAt(0)->m_nColor, 0xFF0000);
    EXPECT_EQ(item.m_contours.GetAt(2)->m_nColor, 255);
    EXPECT_EQ(item.m_contours.GetAt(3)->GetSize(), 5);

    p.DimaD[0] = -5.0;
    EXPECT_FALSE(p.BuildMachinePreview(&item, &text));
    EXPECT_EQ(text, LoadString(62952) + "\n\r");
    // Put back so that the next refusal has a single cause: carriages 700 apart cannot span a
    // panel of 800.
    p.DimaD[0] = 100.0;
    p.DistanzaCarrelli = 700.0;
    EXPECT_FALSE(p.BuildMachinePreview(&item, &text));
    // Tests only how the text starts, so more may follow the message.
    EXPECT_EQ(text.rfind(LoadString(62951), 0), 0u);
    EXPECT_EQ(item.m_labels.GetAt(item.m_labels.GetSize() - 1)->m_nColor, 255);
}

} // namespace
} // namespace velmora
