// The positioning edit on pages that lend the items of a master list, as a panel's layout lends
// its parts: selection, moves, flips, and items carried from page to page through the cut list.
#include "panels/sheet_positioning.h"

#include "drawing/model/sheet_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velmora {
namespace {

// Twelve ribs, four on each of three pages.
class SheetPositioning : public ::testing::Test {
protected:
    // The pages hold the fixture's own ribs, not copies, so a change made through a page shows in
    // m_items. Page p lists keys 4p to 4p + 3: page 2 starts with 8, 9, 10, 11.
    void SetUp() override
    {
        for (int i = 0; i < 12; ++i) {
            CSheetItem* item = m_items.GetAt(m_items.AddNewWithKey(i));
            item->m_strName = "Centina #" + std::to_string(i + 1);
            item->m_dOffsetX = 10.0 * i;
            item->m_dOffsetY = 5.0;
        }
        for (int p = 0; p < 3; ++p) {
            m_pages.push_back(std::make_unique<CSheetPage>(420.0, 297.0));
            for (int i = 0; i < 4; ++i)
                m_pages.back()->m_items.AddShared(m_items.GetAt(p * 4 + i));
        }
    }
    // Hands out borrowed pointers: the fixture keeps the pages, which must outlive the edit built
    // on them. A smaller count gives the edit only the first pages.
    std::vector<CSheetPage*> Pages(int count = 3) const
    {
        std::vector<CSheetPage*> pages;
        for (int p = 0; p < count; ++p)
            pages.push_back(m_pages[static_cast<size_t>(p)].get());
        return pages;
    }
    std::vector<int> Keys(int page) const
    {
        std::vector<int> keys;
        const CSheetItemList& items = m_pages[static_cast<size_t>(page)]->m_items;
        for (int i = 0; i < items.GetSize(); ++i)
            keys.push_back(items.GetAt(i)->m_nKey);
        return keys;
    }

    // Declared before the pages so that it is destroyed after them; the pages refer to these ribs
    // to their end.
    CSheetItemList m_items;
    std::vector<std::unique_ptr<CSheetPage>> m_pages;
};

TEST_F(SheetPositioning, OnePageGetsItsCutItemBack)
{
    CSheetPositioning edit(Pages(1));
    EXPECT_EQ(edit.PageCount(), 1);
    EXPECT_FALSE(edit.CanPaste());
    edit.SetSelected(2, true);
    EXPECT_EQ(edit.SelectedCount(), 1);
    ASSERT_TRUE(edit.Cut());
    EXPECT_EQ(Keys(0), (std::vector<int> { 0, 1, 3 }));
    EXPECT_TRUE(edit.CanPaste());
    EXPECT_EQ(edit.CutCount(), 1);
    ASSERT_TRUE(edit.Paste());
    // A paste appends, so rib 2 comes back behind rib 3 and not at its old place. It also empties
    // the cut list and leaves the rib selected.
    EXPECT_EQ(Keys(0), (std::vector<int> { 0, 1, 3, 2 }));
    EXPECT_FALSE(edit.CanPaste());
    EXPECT_EQ(edit.CutCount(), 0);
    EXPECT_TRUE(edit.IsSelected(2));
    EXPECT_EQ(edit.SelectedCount(), 1);
}

TEST_F(SheetPositioning, ThePasteTakesOnlyWhatWasCutSinceTheLastPaste)
{
    CSheetPositioning edit(Pages());
    edit.SetSelected(0, true);
    edit.SetSelected(1, true);
    ASSERT_TRUE(edit.Cut());
    edit.ShowPage(2);
    ASSERT_TRUE(edit.Paste());
    EXPECT_EQ(Keys(2), (std::vector<int> { 8, 9, 10, 11, 0, 1 }));
    // Another item of page 3 alone, cut and pasted on page 2.
    edit.SelectAll(false);
    // The argument is the item's key, not its position: the page lists six items here and key 10
    // stands third. Ribs 0 and 1 came out of the paste selected, so without clearing them first
    // this cut would take them too.
    edit.SetSelected(10, true);
    ASSERT_TRUE(edit.Cut());
    edit.ShowPage(1);
    ASSERT_TRUE(edit.Paste());
    EXPECT_EQ(Keys(0), (std::vector<int> { 2, 3 }));
    // Only rib 10 arrives: ribs 0 and 1 left the cut list with the first paste and stay on the
    // third page.
    EXPECT_EQ(Keys(1), (std::vector<int> { 4, 5, 6, 7, 10 }));
    EXPECT_EQ(Keys(2), (std::vector<int> { 8, 9, 11, 0, 1 }));
    // The items keep their placement through the carry.
    EXPECT_DOUBLE_EQ(m_items.GetAt(10)->m_dOffsetX, 100.0);
    // Nothing is selected on page 2 but what was pasted.
    EXPECT_EQ(edit.SelectedCount(), 1);
}

TEST_F(SheetPositioning, MovesAndFlipsOnlyTheSelectedItemsOfThePageShown)
{
    CSheetPositioning edit(Pages());
    EXPECT_FALSE(edit.Move(10.0, -10.0)) << "nothing selected";
    EXPECT_FALSE(edit.FlipX());
    EXPECT_FALSE(edit.Cut());
    // Rib 5 belongs to the second page while the first is shown. Its mark must neither move nor
    // flip it, nor count in the four that SelectAll(true) gives below.
    m_items.GetAt(5)->m_nSelected = 1; // selected on another page
    edit.SetSelected(1, true);
    edit.SetSelected(3, true);
    double dx = 0.0, dy = 0.0;
    // Id 1625 is the step (10, -10), which takes rib 1 from (10, 5) to (20, -5).
    ASSERT_TRUE(CSheetPositioning::MoveStep(1625, false, dx, dy)); // MRD2
    EXPECT_TRUE(edit.Move(dx, dy));
    EXPECT_DOUBLE_EQ(m_items.GetAt(1)->m_dOffsetX, 20.0);
    EXPECT_DOUBLE_EQ(m_items.GetAt(1)->m_dOffsetY, -5.0);
    EXPECT_DOUBLE_EQ(m_items.GetAt(3)->m_dOffsetX, 40.0);
    EXPECT_DOUBLE_EQ(m_items.GetAt(0)->m_dOffsetX, 0.0);
    EXPECT_DOUBLE_EQ(m_items.GetAt(5)->m_dOffsetX, 50.0);
    EXPECT_TRUE(edit.FlipY());
    EXPECT_EQ(m_items.GetAt(1)->m_nMirrorY, 1);
    EXPECT_EQ(m_items.GetAt(5)->m_nMirrorY, 0);
    EXPECT_TRUE(edit.FlipY());
    EXPECT_EQ(m_items.GetAt(1)->m_nMirrorY, 0);
    edit.SelectAll(true);
    EXPECT_EQ(edit.SelectedCount(), 4);
    ASSERT_EQ(edit.Entries().size(), 4u);
    EXPECT_EQ(edit.Entries()[3].name, "Centina #4");
}

TEST_F(SheetPositioning, MoveButtonsStepOneOrTenAndThreeTimesOnADoubleClick)
{
    const struct {
        int id;
        double dx, dy;
    } cases[] = { { 1612, 0, 1 }, { 1613, 0, -1 }, { 1614, -1, 0 }, { 1615, 1, 0 }, { 1618, -1, 1 },
        { 1616, 1, 1 }, { 1619, -1, -1 }, { 1617, 1, -1 }, { 1620, 0, 10 }, { 1621, 0, -10 }, { 1622, -10, 0 },
        { 1623, 10, 0 }, { 1626, -10, 10 }, { 1624, 10, 10 }, { 1627, -10, -10 }, { 1625, 10, -10 } };
    for (const auto& c : cases) {
        // Starting values that no button gives, so an output left unwritten fails the checks.
        double dx = 99, dy = 99;
        ASSERT_TRUE(CSheetPositioning::MoveStep(c.id, false, dx, dy)) << c.id;
        EXPECT_EQ(dx, c.dx) << c.id;
        EXPECT_EQ(dy, c.dy) << c.id;
        // The outputs still hold the single step, so this also shows that they are set and not
        // added to: 1625 gives (30, -30), not (40, -40).
        ASSERT_TRUE(CSheetPositioning::MoveStep(c.id, true, dx, dy));
        EXPECT_EQ(dx, 3 * c.dx) << c.id;
        EXPECT_EQ(dy, 3 * c.dy) << c.id;
    }
    double dx = 0, dy = 0;
    EXPECT_FALSE(CSheetPositioning::MoveStep(1608, false, dx, dy));
}

TEST_F(SheetPositioning, NoPagesDoNothing)
{
    CSheetPositioning edit({});
    // Without pages there is no current page, and the edits return false instead of reaching
    // through null.
    EXPECT_EQ(edit.CurrentPage(), nullptr);
    EXPECT_TRUE(edit.Entries().empty());
    EXPECT_FALSE(edit.Cut());
    EXPECT_FALSE(edit.Paste());
    EXPECT_FALSE(edit.Move(1, 1));
}

} // namespace
} // namespace velmora
