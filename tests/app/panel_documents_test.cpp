// The wing-panel windows' loaders: the cut-path sheets built from two hand-made hot-wire paths.
#include "app/core/panel_documents.h"

#include "drawing/model/contour.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Root: a 200 x 40 path starting at the origin, with one cut stretch (points 2-3 flag 0) and
// one at the very end (point 6). Tip: 150 x 30 from (10, -5), no stretch.
struct CutPaths {
    CutPaths()
    {
        paths[0] = {{0, 0, 1}, {50, 0, 1}, {60, 10, 0}, {70, 20, 0}, {80, 20, 1}, {200, 40, 1}, {190, 30, 0}};
        paths[1] = {{10, -5, 1}, {160, 25, 1}};
    }
    CHotWirePath paths[2];
    double kerf[2] = {1.2, 0.8};
    std::string names[2] = {"Radice", "Estremita'"};
};

std::vector<std::pair<double, double>> Points(const CContour& c)
{
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < c.GetSize(); ++i)
        out.emplace_back(c.GetAt(i)->x, c.GetAt(i)->y);
    return out;
}

TEST(CutPathSheets, TwoItemsOfGreenKerfStretchesThenTheWholePathOnTwoPages)
{
    CutPaths p;
    CSheetItemList items;
    CSheetPageList pages;
    ASSERT_TRUE(BuildCutPathSheets(items, pages, p.paths, p.kerf, p.names));
    ASSERT_EQ(items.GetSize(), 2);
    ASSERT_EQ(pages.GetSize(), 2);

    const CSheetItem& root = *items.GetAt(0);
    EXPECT_EQ(root.m_strName, "Radice");
    EXPECT_EQ(items.GetAt(1)->m_strName, "Estremita'");
    // Stretch 1: the point before, the two flag-0 points, the first point after; stretch 2: the
    // point before the last and the last; then the whole path.
    ASSERT_EQ(root.m_contours.GetSize(), 3);
    using P = std::vector<std::pair<double, double>>;
    EXPECT_EQ(Points(*root.m_contours.GetAt(0)), (P{{50, 0}, {60, 10}, {70, 20}, {80, 20}}));
    EXPECT_EQ(Points(*root.m_contours.GetAt(1)), (P{{200, 40}, {190, 30}}));
    EXPECT_EQ(root.m_contours.GetAt(2)->GetSize(), 7);
    for (int i = 0; i < 2; ++i) {
        const CContour& b = *root.m_contours.GetAt(i);
        EXPECT_EQ(b.m_nColor, 0x00FF00);  // green as a colour reference
        EXPECT_EQ(b.m_nOutlineColor, 0x00FF00);
        EXPECT_DOUBLE_EQ(b.m_dOutlineWidth, 1.2);
        EXPECT_EQ(b.m_nMarker1, 0);
    }
    EXPECT_EQ(root.m_contours.GetAt(2)->m_nColor, 0);
    // The tip has no stretch: only its whole path.
    ASSERT_EQ(items.GetAt(1)->m_contours.GetSize(), 1);

    // W = 1.2 x max(200, 150) = 240, H = 1.4 x max(40, 30) = 56; items at x 24 and
    // y = 0.2 x 56 - min(0, -5) = 16.2.
    for (int i = 0; i < 2; ++i) {
        const CSheetPage& page = *pages.GetAt(i);
        EXPECT_DOUBLE_EQ(page.m_dWidth, 240);
        EXPECT_DOUBLE_EQ(page.m_dHeight, 56);
        ASSERT_EQ(page.m_items.GetSize(), 1);
        EXPECT_EQ(page.m_items.GetAt(0), items.GetAt(i));
        EXPECT_TRUE(page.m_items.IsShared(0));
        EXPECT_DOUBLE_EQ(items.GetAt(i)->m_dOffsetX, 24);
        EXPECT_NEAR(items.GetAt(i)->m_dOffsetY, 16.2, 1e-12);
    }
}

TEST(CutPathSheets, AnEmptyPathGivesNoSheets)
{
    CutPaths p;
    p.paths[1].clear();
    CSheetItemList items;
    CSheetPageList pages;
    EXPECT_FALSE(BuildCutPathSheets(items, pages, p.paths, p.kerf, p.names));
    EXPECT_EQ(items.GetSize(), 0);
    EXPECT_EQ(pages.GetSize(), 0);
}

}  // namespace
}  // namespace velmora
