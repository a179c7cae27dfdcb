// The sheet layout: automatic rows on synthetic items with positions worked out by hand, the
// validity of a saved layout, the keep-it question, the saved-layout load, STOP and per-item
// failures during a build, the undo of a cancelled positioning edit, and a real ribbed panel on
// A4 landscape.
#include "panel_fixture.h"
#include "rib_fixture.h"

#include "panels/sheet_layout.h"
#include "support/panel_builder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>

namespace velmora {
namespace {

using test::PanelFolderTest;
using test::RibPanelTest;

// Positions are sums of a few exact decimals: compared to this (mm).
constexpr double kPositionTolerance = 1e-9;

// An item whose box is w x h with its lower-left corner at (5, -3), off the origin so that the
// offsets must take the box's corner into account.
void AddBox(CSheetItemList& items, double w, double h)
{
    CSheetItem& item = *items.GetAt(items.AddNewWithKey(items.GetSize()));
    CContour c;
    c.AddPoint(5.0, -3.0);
    c.AddPoint(5.0 + w, -3.0);
    c.AddPoint(5.0 + w, -3.0 + h);
    c.AddPoint(5.0, -3.0 + h);
    c.AddPoint(5.0, -3.0);
    item.m_contours.AddCopy(c);
    item.m_contours.RecalcExtents();
    item.m_nMirrorX = 1; // the automatic layout clears mirrors and selection
    item.m_nSelected = 1;
}

struct PlacedBox {
    int page = -1;
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// Where each item of the list sits: page -1 when on none; fails on an item placed twice.
std::vector<PlacedBox> Placements(const CSheetPageList& pages, const CSheetItemList& items)
{
    std::vector<PlacedBox> out(static_cast<size_t>(items.GetSize()));
    for (int p = 0; p < pages.GetSize(); ++p) {
        const CSheetItemList& on = pages.GetAt(p)->m_items;
        for (int k = 0; k < on.GetSize(); ++k) {
            const CSheetItem* item = on.GetAt(k);
            for (int i = 0; i < items.GetSize(); ++i) {
                if (items.GetAt(i) != item)
                    continue;
                EXPECT_EQ(out[static_cast<size_t>(i)].page, -1) << "item " << i << " placed twice";
                const CViewExtents& e = item->m_contours.m_extents;
                out[static_cast<size_t>(i)] = { p, e.left + item->m_dOffsetX, e.top + item->m_dOffsetY,
                    e.right + item->m_dOffsetX, e.bottom + item->m_dOffsetY };
            }
        }
    }
    return out;
}

// What every automatic layout must give: each item on exactly one page, unmirrored; inside its
// page with g to spare unless it is too large for any page, and then at the start of its row; no
// two boxes of a page closer than g.
::testing::AssertionResult IsSoundLayout(
    const CSheetPageList& pages, const CSheetItemList& items, double w, double h, double g)
{
    const std::vector<PlacedBox> placed = Placements(pages, items);
    const double slack = 1e-9;
    for (size_t i = 0; i < placed.size(); ++i) {
        const PlacedBox& b = placed[i];
        if (b.page < 0)
            return ::testing::AssertionFailure() << "item " << i << " is on no page";
        if (items.GetAt(static_cast<int>(i))->m_nMirrorX || items.GetAt(static_cast<int>(i))->m_nMirrorY)
            return ::testing::AssertionFailure() << "item " << i << " is still mirrored";
        const bool oversized = b.right - b.left > w - 2 * g || b.top - b.bottom > h - 2 * g;
        const bool inside = b.left >= g - slack && b.right <= w - g + slack && b.bottom >= g - slack
            && b.top <= h - g + slack;
        if (!inside && !(oversized && std::fabs(b.left - g) < slack))
            return ::testing::AssertionFailure()
                << "item " << i << " leaves page " << b.page << ": (" << b.left << ", " << b.top << ") .. ("
                << b.right << ", " << b.bottom << ")";
        for (size_t k = 0; k < i; ++k) {
            const PlacedBox& o = placed[k];
            const bool apart = o.page != b.page || b.left >= o.right + g - slack
                || o.left >= b.right + g - slack || b.bottom >= o.top + g - slack
                || o.bottom >= b.top + g - slack;
            if (!apart)
                return ::testing::AssertionFailure() << "items " << k << " and " << i << " closer than " << g;
        }
    }
    return ::testing::AssertionSuccess();
}

// ---- automatic layout ---------------------------------------------------------------------------

struct AutoCase {
    const char* name;
    double width;
    double height;
    std::vector<std::pair<double, double>> sizes; // w, h of items 0, 1, ...
    std::vector<PlacedBox> expected; // page and top-left corner of items 0, 1, ...
};

void PrintTo(const AutoCase& c, std::ostream* os)
{
    *os << c.name;
}

class AutomaticLayout : public PanelFolderTest, public ::testing::WithParamInterface<AutoCase> { };

// g = 10 throughout; the arithmetic of each case is in its comment.
const AutoCase kAutoCases[] = {
    { "no items", 297, 210, {}, {} },
    // Alone on page 0 at (g, H - g); the next one fits beside it in height but not in width, a new
    // row would start below the page: page 1.
    { "oversized first item", 297, 210, { { 400, 300 }, { 50, 20 } }, { { 0, 10, 200 }, { 1, 10, 200 } } },
    // X = 410 after the wide item: the next starts a new row at Y = 210 - 30 = 180, top at 170.
    { "item wider than the page", 297, 210, { { 400, 20 }, { 50, 20 } }, { { 0, 10, 200 }, { 0, 10, 170 } } },
    // Row 1: 0 at 10 (X = 90), 1 at 100 (X = 150); 2 (60) would end at 230 > 200: the last item
    // (15) fills in at 160 (X = 175); 3 (20) would end at 215: new row at Y = 70 for 2 (X = 70),
    // then 3 at 80.
    { "decreasing sizes back-fill the row", 200, 100,
        { { 80, 20 }, { 50, 20 }, { 60, 20 }, { 20, 20 }, { 15, 20 } },
        { { 0, 10, 90 }, { 0, 100, 90 }, { 0, 10, 60 }, { 0, 80, 60 }, { 0, 160, 90 } } },
    // Row 1: 0 (X = 200). Row 2 at Y = 80: 1 (X = 110); 2 (150) ends past 220, the last item (40 x
    // 75) would fit in width but its bottom, 70 - 75, hangs below the page: not back-filled. Row 3
    // at Y = 50 takes 2; 3 does not fit below 50: page 1.
    { "a back-filled item's height is tested", 220, 110,
        { { 190, 20 }, { 100, 20 }, { 150, 20 }, { 40, 75 } },
        { { 0, 10, 100 }, { 0, 10, 70 }, { 0, 10, 40 }, { 1, 10, 100 } } },
    // A page smaller than every item: one page each, at (g, H - g).
    { "page smaller than every item", 5, 5, { { 20, 20 }, { 30, 10 }, { 20, 20 } },
        { { 0, 10, -5 }, { 1, 10, -5 }, { 2, 10, -5 } } },
};

TEST_P(AutomaticLayout, PlacesEachItemWhereWorkedOut)
{
    const AutoCase& c = GetParam();
    CPannello panel;
    panel.Impostazioni.BordoFormato = 10.0;
    CSheetItemList items;
    for (const auto& [w, h] : c.sizes)
        AddBox(items, w, h);
    CSheetPageList pages;
    pages.AddPage(1, 1); // removed first
    panel.ArrangeSheetsAutomatically(pages, items, c.width, c.height);

    int lastPage = -1;
    for (const PlacedBox& e : c.expected)
        lastPage = std::max(lastPage, e.page);
    EXPECT_EQ(pages.GetSize(), lastPage + 1);
    for (int p = 0; p < pages.GetSize(); ++p) {
        EXPECT_EQ(pages.GetAt(p)->m_dWidth, c.width);
        EXPECT_EQ(pages.GetAt(p)->m_dHeight, c.height);
    }
    const std::vector<PlacedBox> placed = Placements(pages, items);
    ASSERT_EQ(placed.size(), c.expected.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].page, c.expected[i].page) << "item " << i;
        EXPECT_NEAR(placed[i].left, c.expected[i].left, kPositionTolerance) << "item " << i;
        EXPECT_NEAR(placed[i].top, c.expected[i].top, kPositionTolerance) << "item " << i;
        EXPECT_EQ(items.GetAt(static_cast<int>(i))->m_nMirrorX, 0);
        EXPECT_EQ(items.GetAt(static_cast<int>(i))->m_nSelected, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, AutomaticLayout, ::testing::ValuesIn(kAutoCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(AutomaticLayoutProperty, RandomItemsGiveASoundLayout)
{
    // The panel reads its settings files here, never beside the test program.
    test::TempProgramFolder program;
    const unsigned seed = 20261217;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> size(5.0, 160.0);
    CPannello panel;
    CSheetItemList items;
    for (int i = 0; i < 1000; ++i)
        AddBox(items, size(random), size(random) * 0.4);
    CSheetPageList pages;
    panel.ArrangeSheetsAutomatically(pages, items, 297.0, 210.0);
    EXPECT_TRUE(IsSoundLayout(pages, items, 297.0, 210.0, panel.Impostazioni.BordoFormato))
        << "seed " << seed;
    // A count below the list's lays out only the first items.
    panel.ArrangeSheetsAutomatically(pages, items, 297.0, 210.0, 3);
    int placed = 0;
    for (int p = 0; p < pages.GetSize(); ++p)
        placed += pages.GetAt(p)->m_items.GetSize();
    EXPECT_EQ(placed, 3);
}

// ---- the panel's operations ----------------------------------------------------------------------

// The windows of a build and of the positioning edit, as a user would work them.
class FakeSheetUi : public CSheetLayoutUi {
public:
    FakeSheetUi()
        : m_previous(SetSheetLayoutUi(this))
    {
    }
    ~FakeSheetUi() override { SetSheetLayoutUi(m_previous); }

    std::unique_ptr<IPanelProgress> OpenProgress(int* stop) override
    {
        *stop = 0;
        ++opened;
        return std::make_unique<Progress>(*this, stop);
    }
    bool RunPositioning(const std::vector<CSheetPage*>& pages, double width, double height) override
    {
        seenSize = { width, height };
        return positioning ? positioning(pages) : false;
    }

    int stopAt = -1; // STOP pressed when the progress reaches this step
    int opened = 0;
    std::vector<std::pair<long long, long long>> steps;
    std::pair<double, double> seenSize;
    std::function<bool(const std::vector<CSheetPage*>&)> positioning;

private:
    class Progress : public IPanelProgress {
    public:
        Progress(FakeSheetUi& ui, int* stop)
            : m_ui(ui)
            , m_stop(stop)
        {
        }
        void SetProgress(long long done, long long total) override
        {
            m_ui.steps.emplace_back(done, total);
            if (done == m_ui.stopAt)
                *m_stop = 1;
        }
        bool PumpMessages() override { return true; }

    private:
        FakeSheetUi& m_ui;
        int* m_stop;
    };
    CSheetLayoutUi* m_previous;
};

class SheetLayout : public PanelFolderTest {
protected:
    void SetUp() override
    {
        PanelFolderTest::SetUp();
        m_panel.m_strNome = "Ala";
        m_panel.SetPanelsFolder(Panels());
        m_panel.Corda0 = 300.0;
        m_panel.Corda1 = 180.0;
        m_panel.NumCentine = kItems;
        m_panel.Formati[1] = { 1, "", 297.0, 210.0 };
        m_panel.Layouts[0] = test::MadeLayout(kItems);
    }
    // Synthetic items of decreasing width, built through the engine on slot 0.
    CPannelloBase::CSheetKind Kind(std::function<void(int)> extra = {})
    {
        CPannelloBase::CSheetKind kind;
        kind.slot = 0;
        kind.width = 297.0;
        kind.height = 210.0;
        kind.count = kItems;
        kind.build = [this, extra](int i) {
            CSheetItemList& items = m_panel.Sheets[0].Items;
            CSheetItem& item = *items.GetAt(items.GetSize() - 1);
            CContour c;
            c.AddPoint(0.0, 0.0);
            c.AddPoint(120.0 - 10.0 * i, 30.0);
            item.m_contours.AddCopy(c);
            item.m_contours.RecalcExtents();
            if (extra)
                extra(i);
        };
        kind.isValid = [this] { return m_panel.IsRibLayoutValid(); };
        return kind;
    }
    // A saved placement section: item 0 on page 1, item 1 on page 0, the rest on no page.
    void WriteSavedLayout(int pages)
    {
        WritePan("Ala",
            "[PosizioneCentine]\n"
            "Centina#0_iPagina=1\nCentina#0_xOffset=12.5\nCentina#0_yOffset=-40.25\nCentina#0_FLIP_X=1\n"
            "Centina#1_iPagina=0\nCentina#1_xOffset=7\nCentina#1_yOffset=8\nCentina#1_FLIP_Y=1\n"
            "Centina#2_iPagina=-1\nCentina#3_iPagina=-1\nCentina#4_iPagina=-1\n"
            "NumPagine="
                + std::to_string(pages) + "\n");
    }

    static constexpr int kItems = 5;
    CPannello m_panel;
};

TEST_F(SheetLayout, ValidityFollowsPaperChordsAndCount)
{
    struct Change {
        const char* what;
        std::function<void(CPannello&)> apply;
        bool valid;
    };
    const Change changes[] = {
        { "nothing", [](CPannello&) {}, true },
        { "paper width by 0.99", [](CPannello& p) { p.Formati[1].Dx += 0.99; }, true },
        { "paper width by 1.0", [](CPannello& p) { p.Formati[1].Dx += 1.0; }, false },
        { "paper height by 1.0", [](CPannello& p) { p.Formati[1].Dy -= 1.0; }, false },
        { "root chord by 1.0", [](CPannello& p) { p.Corda0 += 1.0; }, false },
        { "tip chord by 1.0", [](CPannello& p) { p.Corda1 -= 1.0; }, false },
        { "another rib count", [](CPannello& p) { p.NumCentine = kItems + 1; }, false },
        { "flag clear", [](CPannello& p) { p.Layouts[0].Impostata = 0; }, false },
    };
    for (const Change& c : changes) {
        CPannello p;
        p.Corda0 = 300.0;
        p.Corda1 = 180.0;
        p.NumCentine = kItems;
        p.Formati[1] = { 1, "", 297.0, 210.0 };
        p.Layouts[0] = test::MadeLayout(kItems);
        c.apply(p);
        EXPECT_EQ(p.IsRibLayoutValid(), c.valid) << c.what;
    }
}

TEST_F(SheetLayout, NoPartsGiveNoPage)
{
    m_panel.NumCentine = 0;
    EXPECT_TRUE(m_panel.ArrangeRibSheets());
    EXPECT_EQ(m_panel.Sheets[0].Items.GetSize(), 0);
    EXPECT_EQ(m_panel.Sheets[0].Pages.GetSize(), 0);
    EXPECT_EQ(m_panel.Layouts[0].NumParti, 0);
}

TEST_F(SheetLayout, KeptSavedLayoutIsLoadedFromThePanFile)
{
    WriteSavedLayout(2);
    m_reporter.QueueAnswer(Answer::Yes);
    ASSERT_TRUE(m_panel.ArrangeSheets(Kind()));
    ASSERT_EQ(m_reporter.Ids(), std::vector<int> { 62825 });
    EXPECT_EQ(m_reporter.Messages()[0].kind, MessageKind::Question);
    EXPECT_EQ(m_reporter.Messages()[0].buttons, MessageButtons::YesNo);

    const CPanelSheet& sheet = m_panel.Sheets[0];
    ASSERT_EQ(sheet.Pages.GetSize(), 2);
    ASSERT_EQ(sheet.Pages.GetAt(1)->m_items.GetSize(), 1);
    ASSERT_EQ(sheet.Pages.GetAt(0)->m_items.GetSize(), 1);
    const CSheetItem& first = *sheet.Pages.GetAt(1)->m_items.GetAt(0);
    EXPECT_EQ(first.m_nKey, 0);
    EXPECT_EQ(first.m_dOffsetX, 12.5);
    EXPECT_EQ(first.m_dOffsetY, -40.25);
    EXPECT_EQ(first.m_nMirrorX, 1);
    EXPECT_EQ(sheet.Pages.GetAt(0)->m_items.GetAt(0)->m_nMirrorY, 1);
    EXPECT_EQ(sheet.Pages.GetAt(1)->m_dWidth, 297.0);
    EXPECT_EQ(m_panel.Layouts[0].Impostata, 1);
    EXPECT_EQ(m_panel.Layouts[0].NumParti, kItems);

    // Asked again with the pages in memory, Yes keeps them as they are.
    m_panel.Sheets[0].Pages.GetAt(0)->m_items.GetAt(0)->m_dOffsetX = 99.0;
    m_reporter.QueueAnswer(Answer::Yes);
    ASSERT_TRUE(m_panel.ArrangeSheets(Kind()));
    EXPECT_EQ(m_panel.Sheets[0].Pages.GetAt(0)->m_items.GetAt(0)->m_dOffsetX, 99.0);
}

TEST_F(SheetLayout, NoToTheQuestionLaysOutAutomatically)
{
    WriteSavedLayout(2);
    const std::string before = ReadPan("Ala");
    m_reporter.QueueAnswer(Answer::No);
    ASSERT_TRUE(m_panel.ArrangeSheets(Kind()));
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 62825 });
    EXPECT_TRUE(IsSoundLayout(m_panel.Sheets[0].Pages, m_panel.Sheets[0].Items, 297, 210, 10));
    EXPECT_EQ(ReadPan("Ala"), before); // the saved layout stays until the next layout write
}

TEST_F(SheetLayout, LayoutLaidOutAutomaticallyWithoutAsking)
{
    struct Case {
        const char* what;
        int savedPages;
        std::function<void(CPannello&)> apply;
    };
    const Case cases[] = {
        { "the root chord changed by 1.0 mm", 2, [](CPannello& p) { p.Corda0 += 1.0; } },
        { "the paper changed by 1.0 mm", 2, [](CPannello& p) { p.Formati[1].Dx -= 1.0; } },
        { "another rib count", 2, [](CPannello& p) { p.Layouts[0].NumParti = kItems - 1; } },
        { "no saved pages and none in memory", 0, [](CPannello&) {} },
        { "more saved pages than items", kItems + 1, [](CPannello&) {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_panel.Sheets[0].Items.RemoveAll();
        m_panel.Sheets[0].Pages.RemoveAll();
        m_panel.Corda0 = 300.0;
        m_panel.Formati[1].Dx = 297.0;
        m_panel.Layouts[0] = test::MadeLayout(kItems);
        m_panel.NumCentine = kItems;
        WriteSavedLayout(c.savedPages);
        c.apply(m_panel);
        m_reporter.Clear();
        ASSERT_TRUE(m_panel.ArrangeSheets(Kind()));
        EXPECT_TRUE(m_reporter.Empty());
        // Automatic: every item on the first page, in rows.
        EXPECT_TRUE(IsSoundLayout(m_panel.Sheets[0].Pages, m_panel.Sheets[0].Items, 297, 210, 10));
        EXPECT_EQ(m_panel.Layouts[0].Corda0, m_panel.Corda0);
        EXPECT_EQ(m_panel.Layouts[0].DxFormato, 297.0); // the kind's paper, as passed
    }
}

TEST_F(SheetLayout, LoadedItemOffPagesOrWithoutKeys)
{
    CSheetItemList items;
    for (int i = 0; i < 4; ++i)
        AddBox(items, 10, 10);
    WritePan("Ala",
        "[PosizioneContorno]\nNumPagine=2\n"
        "Centina#0_iPagina=1\nCentina#0_xOffset=3.5\nCentina#0_yOffset=4.5\n"
        "Centina#1_iPagina=-1\nCentina#2_iPagina=2\n");
    CSheetPageList pages;
    m_panel.LoadLayoutItems(pages, items, "PosizioneContorno", 420.0, 297.0);
    ASSERT_EQ(pages.GetSize(), 2);
    EXPECT_EQ(pages.GetAt(0)->m_dHeight, 297.0);
    const std::vector<PlacedBox> placed = Placements(pages, items);
    EXPECT_EQ(placed[0].page, 1);
    EXPECT_EQ(items.GetAt(0)->m_dOffsetX, 3.5);
    EXPECT_EQ(placed[1].page, -1);
    EXPECT_EQ(placed[2].page, -1); // beyond the pages
    EXPECT_EQ(placed[3].page, 0); // no keys: page 0 at offset 0
    EXPECT_EQ(items.GetAt(3)->m_dOffsetX, 0.0);
    EXPECT_EQ(items.GetAt(3)->m_nMirrorX, 0);
}

TEST_F(SheetLayout, StopDuringTheBuildGivesNoLayout)
{
    FakeSheetUi ui;
    ui.stopAt = 2;
    EXPECT_FALSE(m_panel.ArrangeSheets(Kind()));
    EXPECT_EQ(ui.opened, 1);
    EXPECT_EQ(ui.steps, (std::vector<std::pair<long long, long long>> { { 1, kItems }, { 2, kItems } }));
    EXPECT_EQ(m_panel.Sheets[0].Pages.GetSize(), 0);
    // No half-built list is left to pass for the whole sheet next time.
    EXPECT_EQ(m_panel.Sheets[0].Items.GetSize(), 0);
    EXPECT_EQ(m_panel.Layouts[0].NumParti, kItems); // the reference record is untouched
    EXPECT_TRUE(m_reporter.Empty());

    ui.stopAt = -1;
    EXPECT_TRUE(m_panel.ArrangeSheets(Kind()));
    EXPECT_EQ(m_panel.Sheets[0].Items.GetSize(), kItems);
}

TEST_F(SheetLayout, AFailingItemIsReportedAndTheOthersAreLaidOut)
{
    FakeSheetUi ui;
    ASSERT_TRUE(m_panel.ArrangeSheets(Kind([](int i) {
        if (i == 1)
            throw std::invalid_argument("no usable chord");
    })));
    ASSERT_EQ(m_reporter.Ids(), (std::vector<int> { 62944, 62945 }));
    EXPECT_NE(m_reporter.Messages()[0].text.find("N.2"), std::string::npos) << m_reporter.Messages()[0].text;
    EXPECT_EQ(ui.steps.size(), static_cast<size_t>(kItems));
    ASSERT_EQ(m_panel.Sheets[0].Items.GetSize(), kItems);
    for (int i = 0; i < kItems; ++i)
        EXPECT_EQ(m_panel.Sheets[0].Items.GetAt(i)->m_nKey, i);
    EXPECT_TRUE(IsSoundLayout(m_panel.Sheets[0].Pages, m_panel.Sheets[0].Items, 297, 210, 10));
}

TEST_F(SheetLayout, CancelledPositioningRestoresEveryItem)
{
    m_panel.Layouts[0].Impostata = 0;
    ASSERT_TRUE(m_panel.ArrangeSheets(Kind()));
    CPanelSheet& sheet = m_panel.Sheets[0];
    // Item 4 off the pages before the edit.
    CSheetItemList& first = sheet.Pages.GetAt(0)->m_items;
    for (int k = 0; k < first.GetSize(); ++k)
        if (first.GetAt(k) == sheet.Items.GetAt(4))
            first.RemoveAt(k);
    sheet.Items.GetAt(2)->m_nSelected = 1;
    const std::vector<PlacedBox> before = Placements(sheet.Pages, sheet.Items);
    ASSERT_EQ(before[4].page, -1);

    FakeSheetUi ui;
    // Moved to a new page, flipped, cut from every page, pasted, renamed, unselected.
    ui.positioning = [&](const std::vector<CSheetPage*>& pages) {
        CSheetItemList& on = pages[0]->m_items;
        sheet.Pages.AddPage(297.0, 210.0);
        CSheetItem* moved = on.GetAt(0);
        moved->m_dOffsetX += 33.0;
        on.RemoveAt(0);
        sheet.Pages.GetAt(1)->m_items.AddShared(moved);
        on.GetAt(0)->m_nMirrorX = 1;
        on.GetAt(0)->m_nMirrorY = 1;
        on.GetAt(0)->m_strName = "changed";
        on.RemoveAt(1);
        on.AddShared(sheet.Items.GetAt(4));
        sheet.Items.GetAt(2)->m_nSelected = 0;
        return false;
    };
    m_panel.EditRibLayout();
    EXPECT_EQ(m_panel.PlacementConfirmed, 0);
    EXPECT_EQ(ui.seenSize, (std::pair<double, double> { 297.0, 210.0 }));
    ASSERT_EQ(sheet.Pages.GetSize(), 1);
    const std::vector<PlacedBox> after = Placements(sheet.Pages, sheet.Items);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].page, before[i].page) << "item " << i;
        if (before[i].page >= 0) {
            EXPECT_EQ(after[i].left, before[i].left) << "item " << i;
            EXPECT_EQ(after[i].top, before[i].top) << "item " << i;
        }
        EXPECT_EQ(sheet.Items.GetAt(static_cast<int>(i))->m_nMirrorX, 0) << "item " << i;
        EXPECT_EQ(sheet.Items.GetAt(static_cast<int>(i))->m_nMirrorY, 0) << "item " << i;
        EXPECT_EQ(sheet.Items.GetAt(static_cast<int>(i))->m_strName, "") << "item " << i;
    }
    EXPECT_EQ(sheet.Items.GetAt(2)->m_nSelected, 1);
    // The page keeps its items in their order.
    for (int k = 0; k + 1 < sheet.Pages.GetAt(0)->m_items.GetSize(); ++k)
        EXPECT_LT(sheet.Pages.GetAt(0)->m_items.GetAt(k)->m_nKey,
            sheet.Pages.GetAt(0)->m_items.GetAt(k + 1)->m_nKey);

    // OK keeps what the dialog did.
    ui.positioning = [&](const std::vector<CSheetPage*>& pages) {
        pages[0]->m_items.GetAt(0)->m_nMirrorY = 1;
        return true;
    };
    m_panel.EditRibLayout();
    EXPECT_EQ(m_panel.PlacementConfirmed, 1);
    EXPECT_EQ(sheet.Pages.GetAt(0)->m_items.GetAt(0)->m_nMirrorY, 1);
}

TEST_F(SheetLayout, WithoutPositioningWindowsTheEditCountsAsCancelled)
{
    ASSERT_EQ(CurrentSheetLayoutUi(), nullptr);
    m_panel.Layouts[0].Impostata = 0;
    ASSERT_TRUE(m_panel.ArrangeSheets(Kind()));
    m_panel.PlacementConfirmed = 1;
    m_panel.EditRibLayout();
    EXPECT_EQ(m_panel.PlacementConfirmed, 0);
    EXPECT_EQ(m_panel.Sheets[0].Pages.GetAt(0)->m_items.GetSize(), kItems);
}

TEST_F(SheetLayout, FoamNoseLayoutIsOfferedWhateverTheChords)
{
    CPannello_Pol foam;
    foam.m_strNome = "Nucleo";
    foam.SetPanelsFolder(Panels());
    foam.NumDimeNaso = 3;
    foam.Formati[2] = { 0, "A4", 297.0, 210.0 };
    foam.Layouts[1] = test::MadeLayout(7); // another count and other chords
    WritePan("Nucleo", "[PosizioneNaso]\nNumPagine=1\nCentina#0_iPagina=0\n");
    m_reporter.QueueAnswer(Answer::No);
    ASSERT_TRUE(foam.ArrangeNoseSheets());
    EXPECT_TRUE(m_reporter.HasId(62825));
    EXPECT_EQ(foam.Sheets[1].Items.GetSize(), 3);
    EXPECT_EQ(foam.Layouts[1].NumParti, 3);
    EXPECT_EQ(foam.Layouts[1].Corda0, foam.Corda0);
}

// ---- a real ribbed panel ------------------------------------------------------------------------

class RibSheetLayout : public RibPanelTest {
protected:
    // The 12-rib panel of the panel files, on the sections of the test archive, its first sheet
    // not yet built.
    void MakePanel(CPannello& p)
    {
        test::FillRibbedPanel(p);
        p.SetPanelsFolder(m_program.Path() / "Panels");
        p.NomeProfilo0 = m_names[0];
        p.NomeProfilo1 = m_names[1];
        ASSERT_TRUE(p.LoadSections());
        Compute(p);
        p.Sheets[0].Items.RemoveAll();
        p.Sheets[0].Pages.RemoveAll();
        p.Layouts[0] = {};
    }
};

TEST_F(RibSheetLayout, TwelveRibsOnA4Landscape)
{
    CPannello p;
    MakePanel(p);
    p.Formati[1] = { 0, "A4", 297.0, 210.0 };
    ASSERT_TRUE(p.ArrangeRibSheets());
    const CPanelSheet& sheet = p.Sheets[0];
    ASSERT_EQ(sheet.Items.GetSize(), 12);
    EXPECT_GE(sheet.Pages.GetSize(), 2);
    EXPECT_TRUE(IsSoundLayout(sheet.Pages, sheet.Items, 297.0, 210.0, p.Impostazioni.BordoFormato));
    // The root rib, 300 mm long, cannot fit: it is the first item of page 0 at (g, H - g).
    const std::vector<PlacedBox> placed = Placements(sheet.Pages, sheet.Items);
    EXPECT_EQ(sheet.Pages.GetAt(0)->m_items.GetAt(0), sheet.Items.GetAt(0));
    EXPECT_NEAR(placed[0].left, p.Impostazioni.BordoFormato, kPositionTolerance);
    EXPECT_NEAR(placed[0].top, 210.0 - p.Impostazioni.BordoFormato, kPositionTolerance);
    EXPECT_EQ(p.Layouts[0].Impostata, 1);
    EXPECT_EQ(p.Layouts[0].NumParti, 12);
    EXPECT_TRUE(p.IsRibLayoutValid());
}

TEST_F(RibSheetLayout, EachKindFillsItsOwnSheetOnItsOwnPaper)
{
    struct Kind {
        const char* what;
        bool (CPannello::*arrange)();
        void (CPannello::*edit)();
        int slot;
        double width;
        double height;
    };
    const Kind kinds[] = {
        { "ribs", &CPannello::ArrangeRibSheets, &CPannello::EditRibLayout, 0, 420.0, 297.0 },
        { "cut contours", &CPannello::ArrangeContourSheets, &CPannello::EditContourLayout, 2, 420.0, 297.0 },
        { "nose ribs", &CPannello::ArrangeNoseSheets, &CPannello::EditNoseLayout, 1, 297.0, 210.0 },
    };
    FakeSheetUi ui;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        CPannello p;
        MakePanel(p); // rib paper 420 x 297, nose paper A4
        ASSERT_TRUE((p.*k.arrange)());
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(p.Sheets[slot].Items.GetSize(), slot == k.slot ? 12 : 0);
        ASSERT_GT(p.Sheets[k.slot].Pages.GetSize(), 0);
        EXPECT_EQ(p.Sheets[k.slot].Pages.GetAt(0)->m_dWidth, k.width);
        EXPECT_EQ(p.Layouts[k.slot].DyFormato, k.height);
        (p.*k.edit)();
        EXPECT_EQ(ui.seenSize, (std::pair<double, double> { k.width, k.height }));
    }
}

TEST_F(SheetLayout, CncNoseTemplatesOnTheNosePaper)
{
    CPannello_Pol_Cnc cnc;
    cnc.NumDimeNaso = 4;
    cnc.Formati[2] = { 0, "A4", 297.0, 210.0 };
    FakeSheetUi ui;
    ASSERT_TRUE(cnc.ArrangeNoseSheets());
    EXPECT_EQ(ui.steps.back(), (std::pair<long long, long long> { 4, 4 }));
    ASSERT_EQ(cnc.Sheets[1].Items.GetSize(), 4);
    EXPECT_TRUE(IsSoundLayout(cnc.Sheets[1].Pages, cnc.Sheets[1].Items, 297.0, 210.0, 10.0));
    ui.positioning = [](const std::vector<CSheetPage*>&) { return true; };
    cnc.EditNoseLayout();
    EXPECT_EQ(cnc.PlacementConfirmed, 1);
}

// Every item of the sheet as text, coordinates to the last bit: key, name, contours, labels.
std::string ItemsText(const CSheetItemList& items)
{
    std::string text;
    char line[160];
    for (int i = 0; i < items.GetSize(); ++i) {
        const CSheetItem& item = *items.GetAt(i);
        text += "item " + std::to_string(item.m_nKey) + " " + item.m_strName + "\n";
        for (int c = 0; c < item.m_contours.GetSize(); ++c) {
            const CContour& k = *item.m_contours.GetAt(c);
            std::snprintf(line, sizeof line, "contour %d %d %d %d %d\n", k.m_nColor, k.m_nClosedLoop, k.m_nMarker1,
                k.m_nMarker4, k.GetSize());
            text += line;
            for (int j = 0; j < k.GetSize(); ++j) {
                std::snprintf(line, sizeof line, "%.17g %.17g\n", k[j]->x, k[j]->y);
                text += line;
            }
        }
        for (int l = 0; l < item.m_labels.GetSize(); ++l) {
            const CTextLabel& t = *item.m_labels.GetAt(l);
            std::snprintf(line, sizeof line, " %.17g %.17g\n", t.m_anchor.x, t.m_anchor.y);
            text += "label " + t.m_strText + line;
        }
    }
    return text;
}

// What a build leaves: the items, the messages in order, the progress steps, and the current
// rib's values the panel keeps afterwards.
struct BuildOutcome {
    bool arranged = false;
    std::string items;
    std::vector<std::string> messages;
    std::vector<std::pair<long long, long long>> steps;
    double chord = 0.0;
    int outlinePoints = 0;
};

TEST_F(RibSheetLayout, ItemsBuiltOnWorkerThreadsAreThoseOfTheBuildOneByOne)
{
    struct Kind {
        const char* what;
        bool (CPannello::*arrange)();
        int slot;
    };
    const Kind kinds[] = {
        { "ribs", &CPannello::ArrangeRibSheets, 0 },
        { "cut contours", &CPannello::ArrangeContourSheets, 2 },
        { "nose ribs", &CPannello::ArrangeNoseSheets, 1 },
    };
    struct Variant {
        const char* what;
        std::function<void(CPannello&)> change;
        int stopAt;
    };
    const Variant variants[] = {
        { "the panel as it is", [](CPannello&) {}, -1 },
        // The thin ribs towards the tip fold their outlines (their cut contours report 62944
        // and stay empty), and rib 4 lies off the span (thrown: 62944 and 62945).
        { "failing ribs",
            [](CPannello& p) {
                p.ApplicaCoperturaInf = 1;
                p.SpessoreCoperturaSup = p.SpessoreCoperturaInf = 11.0;
                p.ComputeSheetedOutlines();
                p.RibStations[3]->x = 3.0 * p.LunghezzaST;
            },
            -1 },
        { "STOP at the fifth rib", [](CPannello&) {}, 5 },
    };
    const auto build = [&](const Kind& k, const Variant& v, int threads) {
        CPannelloBase::SetItemBuildThreads(threads);
        CPannello p;
        MakePanel(p);
        v.change(p);
        FakeSheetUi ui;
        ui.stopAt = v.stopAt;
        m_reporter.Clear();
        BuildOutcome out;
        out.arranged = (p.*k.arrange)();
        out.items = ItemsText(p.Sheets[k.slot].Items);
        for (const Message& m : m_reporter.Messages())
            out.messages.push_back(std::to_string(m.id) + " " + m.text);
        out.steps = ui.steps;
        out.chord = p.CurrentChord;
        out.outlinePoints = p.SectionOutline[2].GetSize();
        return out;
    };
    for (const Kind& k : kinds) {
        for (const Variant& v : variants) {
            SCOPED_TRACE(std::string(k.what) + ", " + v.what);
            const BuildOutcome one = build(k, v, 1);
            EXPECT_EQ(one.arranged, v.stopAt < 0);
            EXPECT_EQ(one.steps.size(), v.stopAt < 0 ? 12u : static_cast<size_t>(v.stopAt));
            // Rib 4 is reported by the engine in every kind, the thin ribs by the builders.
            const bool failing = std::string(v.what) == "failing ribs";
            EXPECT_EQ(std::count_if(one.messages.begin(), one.messages.end(),
                          [](const std::string& m) { return m.rfind("62945 ", 0) == 0; }),
                failing ? 1 : 0);
            const auto failed = std::count_if(one.messages.begin(), one.messages.end(),
                [](const std::string& m) { return m.rfind("62944 ", 0) == 0; });
            EXPECT_EQ(failed > 0, failing);
            EXPECT_EQ(failed > 1, failing && k.slot == 2) << "the cut contours of the thin ribs";
            for (int threads : { 4, 16 }) {
                SCOPED_TRACE(threads);
                const BuildOutcome apart = build(k, v, threads);
                EXPECT_EQ(apart.arranged, one.arranged);
                EXPECT_TRUE(apart.items == one.items);
                EXPECT_EQ(apart.messages, one.messages);
                EXPECT_EQ(apart.steps, one.steps);
                EXPECT_EQ(apart.chord, one.chord);
                EXPECT_EQ(apart.outlinePoints, one.outlinePoints);
            }
        }
    }
    CPannelloBase::SetItemBuildThreads(0);
}

TEST_F(RibSheetLayout, OneRibPanel)
{
    CPannello p;
    MakePanel(p);
    p.NumCentine = 1;
    p.RibStations.RemoveAll();
    p.RibStations.Add(0.0, 0.0, 1);
    ASSERT_TRUE(p.ArrangeRibSheets());
    ASSERT_EQ(p.Sheets[0].Items.GetSize(), 1);
    ASSERT_EQ(p.Sheets[0].Pages.GetSize(), 1);
    EXPECT_EQ(p.Sheets[0].Pages.GetAt(0)->m_items.GetSize(), 1);
}

} // namespace
// A file without [Last] has no paper chosen (-1): the sheets are laid out on the smallest paper
// that holds the drawings, never on pages of -1 mm.
TEST_F(RibSheetLayout, PaperNeverChosenTakesTheMinimumFormat)
{
    CPannello p;
    MakePanel(p);
    p.Formati[1] = { 1, "", -1.0, -1.0 };
    ASSERT_TRUE(p.ArrangeRibSheets());
    const CPanelSheet& sheet = p.Sheets[0];
    ASSERT_GT(sheet.Pages.GetSize(), 0);
    const double w = sheet.Pages.GetAt(0)->m_dWidth;
    const double h = sheet.Pages.GetAt(0)->m_dHeight;
    EXPECT_GT(w, 300.0); // the 300 mm root rib with its margins
    EXPECT_GT(h, 0.0);
    EXPECT_TRUE(IsSoundLayout(sheet.Pages, sheet.Items, w, h, p.Impostazioni.BordoFormato));
    EXPECT_EQ(p.Layouts[0].DxFormato, w);
}

TEST_F(RibSheetLayout, CncNosePaperNeverChosenHoldsTheLargestItem)
{
    CPannello_Pol_Cnc cnc;
    cnc.SetPanelsFolder(m_program.Path() / "Panels");
    cnc.NomeProfilo0 = m_names[0];
    cnc.NomeProfilo1 = m_names[1];
    ASSERT_TRUE(cnc.ComputePlanform());
    ASSERT_TRUE(cnc.LoadSections());
    cnc.NumDimeNaso = 3;
    cnc.Formati[2] = { 1, "", -1.0, -1.0 };
    ASSERT_TRUE(cnc.ArrangeNoseSheets());
    const CPanelSheet& sheet = cnc.Sheets[1];
    ASSERT_GT(sheet.Pages.GetSize(), 0);
    const double w = sheet.Pages.GetAt(0)->m_dWidth;
    const double h = sheet.Pages.GetAt(0)->m_dHeight;
    EXPECT_GT(w, 2 * cnc.Impostazioni.BordoFormato);
    EXPECT_GT(h, 2 * cnc.Impostazioni.BordoFormato);
    EXPECT_TRUE(IsSoundLayout(sheet.Pages, sheet.Items, w, h, cnc.Impostazioni.BordoFormato));
}

} // namespace velmora
