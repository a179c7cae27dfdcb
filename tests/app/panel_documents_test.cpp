// The wing-panel windows' loaders on a real archive and panels folder: the planforms centred on
// their page, the refusals (missing file, wrong kind, missing section) with nothing written, and
// the cut-path sheets built from two hand-made hot-wire paths.
#include "document/document_content.h"
#include "document/panel_documents.h"

#include "drawing/model/contour.h"
#include "panels/pannello.h"
#include "panels/sheet_layout.h"
#include "shared/section/archive_fixture.h"
#include "shared/settings/unita_misura.h"
#include "support/panel_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Every file under a folder with its size and time: what "nothing written" compares.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Snapshot(const fs::path& root)
{
    // Keyed by path, so two snapshots compare equal whatever order the folder is walked in. An
    // added, removed, resized or rewritten file makes them differ; a new empty folder does not, as
    // only regular files are entered.
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[e.path().string()] = {e.file_size(), e.last_write_time()};
    return files;
}

// Puts two airfoil sections into the archive and gives each test a temporary program folder with a
// Panels folder. Tests save panels there, then load them by name through Open.
class PanelDocumentTest : public test::ArchiveTest {
protected:
    void SetUp() override
    {
        test::ArchiveTest::SetUp();
        fs::create_directories(m_program.Path() / "Panels");
        for (const char* file : {"pyaero/NACA0012.txt", "pyaero/clarky.dat"}) {
            CProfilo section;
            ASSERT_TRUE(section.ReadDatFile(test::SharedTestDataDir() / "airfoils" / file, false, true, false));
            ASSERT_TRUE(section.Save(-1, -1, &m_db));
            // Taken from the section itself, because panels refer to a section by this name and
            // not by its file name. Entry 0 (NACA0012) serves the tests as the root section, entry
            // 1 (clarky) as the tip.
            m_names.push_back(section.m_name);
        }
    }

    // Returns the document even when loading fails, so that a test can check that it has no
    // current page. The outcome goes to m_loaded, which the next Open overwrites; check it before
    // opening another.
    std::unique_ptr<CDocumentContent> Open(int kind, const std::string& name)
    {
        CDocumentRequest r;
        r.Kind = kind;
        r.FileName = name;
        auto doc = std::make_unique<CDocumentContent>(r);
        m_loaded = doc->Load();
        return doc;
    }

    test::TempProgramFolder m_program;
    std::vector<std::string> m_names;
    bool m_loaded = false;
};

// Builds whose progress window has its STOP pressed as the first part is done.
class StoppingLayoutUi final : public CSheetLayoutUi {
public:
    struct Progress final : IPanelProgress {
        // The flag belongs to the code that opened the progress window. It is cleared here and set
        // by the first SetProgress, whatever the counts passed, so the build sees the stop only
        // after it has begun.
        explicit Progress(int* s) : stop(s) { *stop = 0; }
        void SetProgress(long long, long long) override { *stop = 1; }
        bool PumpMessages() override { return true; }
        int* stop;
    };
    std::unique_ptr<IPanelProgress> OpenProgress(int* stop) override { return std::make_unique<Progress>(stop); }
    bool RunPositioning(const std::vector<CSheetPage*>&, double, double) override { return false; }
};

// The drawn extents of the page's items, placed.
CViewExtents Placed(const CSheetPage& page)
{
    // Starts inside out, left and bottom at 1e300 and right and top at -1e300, so the first point
    // replaces all four. The y axis points up: top is the largest y. A page without points keeps
    // these start values.
    CViewExtents e(1e300, -1e300, -1e300, 1e300);
    for (int i = 0; i < page.m_items.GetSize(); ++i) {
        const CSheetItem& item = *page.m_items.GetAt(i);
        for (int c = 0; c < item.m_contours.GetSize(); ++c)
            for (int k = 0; k < item.m_contours.GetAt(c)->GetSize(); ++k) {
                const CContourPoint& p = *item.m_contours.GetAt(c)->GetAt(k);
                // Contour points are relative to their item, so the item's offset is added to get
                // page coordinates.
                e.left = std::min(e.left, p.x + item.m_dOffsetX);
                e.right = std::max(e.right, p.x + item.m_dOffsetX);
                e.top = std::max(e.top, p.y + item.m_dOffsetY);
                e.bottom = std::min(e.bottom, p.y + item.m_dOffsetY);
            }
    }
    return e;
}

TEST_F(PanelDocumentTest, PlanformsAreCentredOnAPageOfThePlanformFormat)
{
    test::SaveTestRibbedPanel("Ala", m_names[0], m_names[1], 10);
    test::SaveTestFoamPanel("Nucleo", m_names[0], m_names[1]);
    // Kind 12 is the planform of a ribbed panel and 16 that of a foam panel; both must give the
    // same page format and centring.
    for (int kind : {12, 16}) {
        auto doc = Open(kind, kind == 12 ? "Ala" : "Nucleo");
        ASSERT_TRUE(m_loaded) << kind;
        EXPECT_EQ(doc->Title(), std::string(kind == 12 ? "Ala" : "Nucleo") + " - Pianta alare");
        EXPECT_EQ(doc->PageCount, 1);
        const CSheetPage* page = doc->CurrentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_DOUBLE_EQ(page->m_dWidth, 1200);
        EXPECT_DOUBLE_EQ(page->m_dHeight, 500);
        ASSERT_EQ(page->m_items.GetSize(), 1);
        EXPECT_TRUE(page->m_items.IsShared(0));  // the panel's own planform item
        EXPECT_EQ(page->m_items.GetAt(0), &doc->Panel->Panel->PlanformDrawing);
        const CViewExtents e = Placed(*page);
        // Needed beside the centring checks, which an empty drawing would pass: its left of 1e300
        // equals 1200 - (-1e300) in double precision.
        EXPECT_GT(e.Width(), 900) << kind;
        // Equal margins: a drawing from 100 to 1100 on the 1200 wide page leaves 100 on each side.
        // The next line asks the same of the 500 high page.
        EXPECT_NEAR(e.left, 1200 - e.right, 1e-6) << kind;
        EXPECT_NEAR(e.bottom, 500 - e.top, 1e-6) << kind;
    }
}

TEST_F(PanelDocumentTest, AForwardSweptPlanformIsCentredToo)
{
    // The tip's leading edge 80 mm ahead of the root's: the drawing reaches above its origin.
    CPannello p;
    test::FillTestPanel(p, "Avanti", m_names[0], m_names[1], {});
    p.Freccia = -80.0;
    p.NumCentine = 2;
    ASSERT_TRUE(p.ComputePlanform());
    // The stations are replaced by exactly two, at 0 and at LunghezzaST, to agree with NumCentine
    // = 2. Clearing first keeps stations already in the list from adding to them.
    p.RibStations.RemoveAll();
    p.RibStations.Add(0.0, 0.0, 1);
    p.RibStations.Add(p.LunghezzaST, 0.0, 1);
    ASSERT_TRUE(p.SavePan());
    auto doc = Open(12, "Avanti");
    ASSERT_TRUE(m_loaded);
    const CViewExtents e = Placed(*doc->CurrentPage());
    EXPECT_NEAR(e.bottom, 500 - e.top, 1e-6);
    EXPECT_NEAR(e.left, 1200 - e.right, 1e-6);
}

TEST_F(PanelDocumentTest, SheetWindowsShowTheFirstPageOfTheirKindsOwnSheets)
{
    test::SaveTestRibbedPanel("Ala", m_names[0], m_names[1], 10);
    test::SaveTestFoamPanel("Nucleo", m_names[0], m_names[1]);
    struct Case {
        int kind;
        const char* panel;
        const char* title;
        int sheet;  // the panel's sheet slot of the kind
    } cases[] = {
        {13, "Ala", "Ala - Centine", 0},
        {14, "Ala", "Ala - Dime controllo naso centine", 1},
        {15, "Ala", "Ala - Contorno di taglio centine", 2},
        {17, "Nucleo", "Nucleo - Centine", 0},
        {18, "Nucleo", "Nucleo - Dime controllo naso centine", 1},
        {19, "Nucleo", "Nucleo - Contorno di taglio centine", 2},
    };
    // Each kind is tied to one slot of the panel's Sheets, and the three slots mean the same for
    // ribbed kinds 13 to 15 and foam kinds 17 to 19. Comparing page pointers shows that the window
    // uses the panel's own pages and not copies.
    for (const Case& c : cases) {
        auto doc = Open(c.kind, c.panel);
        ASSERT_TRUE(m_loaded) << c.kind;
        EXPECT_EQ(doc->Title(), c.title);
        ASSERT_TRUE(doc->Panel && doc->Panel->Panel);
        CSheetPageList& pages = doc->Panel->Panel->Sheets[c.sheet].Pages;
        EXPECT_GE(pages.GetSize(), 1) << c.kind;
        EXPECT_EQ(doc->PageCount, pages.GetSize()) << c.kind;
        EXPECT_EQ(doc->CurrentPageIndex, 0);
        EXPECT_EQ(doc->CurrentPage(), pages.GetAt(0)) << c.kind;
        EXPECT_GE(doc->CurrentPage()->m_items.GetSize(), 1) << c.kind;
        // Paging stays within the sheets.
        doc->SelectSheet(doc->PageCount);
        // PageCount is one past the last index and must be ignored: with 3 pages the valid indexes
        // are 0 to 2, so asking for 3 leaves page 0 selected.
        EXPECT_EQ(doc->CurrentPageIndex, 0);
        doc->SelectSheet(doc->PageCount - 1);
        EXPECT_EQ(doc->CurrentPage(), pages.GetAt(pages.GetSize() - 1));
    }
}

TEST_F(PanelDocumentTest, TheRibSheetsOpenedTwiceAreTwoIndependentPanels)
{
    test::SaveTestRibbedPanel("Ala", m_names[0], m_names[1], 10);
    auto a = Open(13, "Ala");
    ASSERT_TRUE(m_loaded);
    auto b = Open(13, "Ala");
    ASSERT_TRUE(m_loaded);
    // Compares addresses, as both panels come from the same file and equal contents would prove
    // nothing.
    EXPECT_NE(a->Panel->Panel.get(), b->Panel->Panel.get());
    EXPECT_NE(a->CurrentPage(), b->CurrentPage());
    EXPECT_EQ(a->PageCount, b->PageCount);
    a.reset();  // the other window keeps its own pages
    EXPECT_GE(b->CurrentPage()->m_items.GetSize(), 1);
}

TEST_F(PanelDocumentTest, ACNCPanelsNoseTemplatesAreBuiltAsAFoamPanels)
{
    CPannello_Pol_Cnc cnc;
    test::FillTestPanel(cnc, "Cnc", m_names[0], m_names[1], {});
    ASSERT_TRUE(cnc.SavePan());
    auto doc = Open(18, "Cnc");
    ASSERT_TRUE(m_loaded);
    // The file was saved by a CPannello_Pol_Cnc, yet the nose template window loads it as a foam
    // panel. The foam planform window, kind 16, refuses the same file below.
    EXPECT_EQ(doc->Panel->Panel->Kind(), PanelKind::Foam);
    EXPECT_GE(doc->PageCount, 1);
    // Its other windows want their own kind.
    Open(16, "Cnc");
    EXPECT_FALSE(m_loaded);
}

TEST_F(PanelDocumentTest, STOPInTheProgressWindowOrASheetWithoutPartsOpensNone)
{
    test::SaveTestRibbedPanel("Ala", m_names[0], m_names[1], 10);
    CPannello_Pol none;
    test::FillTestPanel(none, "SenzaDime", m_names[0], m_names[1], {});
    // Without nose templates there is no part to lay out for kind 18, so the load must fail with a
    // message instead of opening an empty sheet.
    none.NumDimeNaso = 0;
    ASSERT_TRUE(none.SavePan());
    {
        StoppingLayoutUi stopping;
        // The layout UI is shared by the whole process and this one is a local object, so the
        // previous one is put back straight after the load, before the object goes out of scope.
        CSheetLayoutUi* previous = SetSheetLayoutUi(&stopping);
        auto doc = Open(13, "Ala");
        SetSheetLayoutUi(previous);
        EXPECT_FALSE(m_loaded);
        EXPECT_EQ(doc->CurrentPage(), nullptr);
    }
    // Drops the messages of the stopped build, so that 63056 below can only come from the second
    // load.
    m_reporter.Clear();
    auto doc = Open(18, "SenzaDime");
    EXPECT_FALSE(m_loaded);
    EXPECT_TRUE(m_reporter.HasId(63056));
}

TEST_F(PanelDocumentTest, APanelThatCannotBeShownOpensNoWindowAndNothingIsWritten)
{
    test::SaveTestRibbedPanel("Ala", m_names[0], m_names[1], 10);
    test::SaveTestRibbedPanel("SenzaRadice", "NoSuchSection", m_names[1], 10);
    test::SaveTestFoamPanel("Nucleo", m_names[0], m_names[1]);
    // The length of 16 takes in the literal's closing zero byte after its 15 characters. The file
    // exists and can be read, but holds no panel, unlike the missing file case.
    test::WriteFileBytes(m_program.Path() / "Panels" / "Rotto.pan", std::string("\x01\x02 not a panel\n", 16));
    // Taken after the last test file is written, so any later difference comes from the loads.
    const auto before = Snapshot(m_program.Path());
    struct Case {
        const char* name;
        int kind;
        const char* panel;
        int message;
    } cases[] = {
        {"missing file", 12, "Nessuno", 63056},
        {"file of no panel kind", 13, "Rotto", 63056},
        {"ribbed file as a foam planform", 16, "Ala", 63056},
        {"root section not in the archive", 12, "SenzaRadice", 62853},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since three of the four expect the same id and an earlier message
        // would satisfy a later check.
        m_reporter.Clear();
        auto doc = Open(c.kind, c.panel);
        EXPECT_FALSE(m_loaded) << c.name;
        EXPECT_TRUE(m_reporter.HasId(c.message)) << c.name;
        EXPECT_EQ(doc->CurrentPage(), nullptr) << c.name;
    }
    // Successful loads must not write either, so each kind is also opened on a panel that fits it
    // before the folder is compared: below 16 the ribbed one, from 16 on the foam one.
    for (int kind : {12, 13, 14, 15, 16, 17, 18, 19}) {
        auto ok = Open(kind, kind < 16 ? "Ala" : "Nucleo");
        EXPECT_TRUE(m_loaded) << kind;
    }
    EXPECT_EQ(Snapshot(m_program.Path()), before);
}

// Root: a 200 x 40 path starting at the origin, with one cut stretch (points 2-3 flag 0) and
// one at the very end (point 6). Tip: 150 x 30 from (10, -5), no stretch.
struct CutPaths {
    CutPaths()
    {
        // Each point is x, y and flag. The flags run 1 1 0 0 1 1 0, which gives one stretch with
        // points on both sides and one that ends with the path, where no point follows.
        paths[0] = {{0, 0, 1}, {50, 0, 1}, {60, 10, 0}, {70, 20, 0}, {80, 20, 1}, {200, 40, 1}, {190, 30, 0}};
        paths[1] = {{10, -5, 1}, {160, 25, 1}};
    }
    CHotWirePath paths[2];
    // Index 0 is the root and 1 the tip, in step with paths and names. The two kerfs differ, so a
    // mix-up of the ends would show in the outline width.
    double kerf[2] = {1.2, 0.8};
    std::string names[2] = {"Radice", "Estremita'"};
};

// Reduces a contour to its coordinates, so that one comparison covers both the number of points
// and their order. The match is exact, which suits path values copied without arithmetic.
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
    // Only the two stretches, which come before the whole path, are green and as wide as the
    // root's kerf of 1.2. The whole path, at index 2, has colour 0.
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
        // Both pages get the same size and both items the same offset, although the tip path is
        // smaller. The tip's lowest y of -5 therefore raises the root as well, and the two paths
        // keep their position relative to each other from page to page.
        const CSheetPage& page = *pages.GetAt(i);
        EXPECT_DOUBLE_EQ(page.m_dWidth, 240);
        EXPECT_DOUBLE_EQ(page.m_dHeight, 56);
        ASSERT_EQ(page.m_items.GetSize(), 1);
        // The same object as in the items list: pages only refer to the items, so the list must
        // outlive them.
        EXPECT_EQ(page.m_items.GetAt(0), items.GetAt(i));
        EXPECT_TRUE(page.m_items.IsShared(0));
        EXPECT_DOUBLE_EQ(items.GetAt(i)->m_dOffsetX, 24);
        // Compared with a tolerance because 0.2 and 1.4 have no exact binary form, so the computed
        // sum may miss 16.2 by a rounding error.
        EXPECT_NEAR(items.GetAt(i)->m_dOffsetY, 16.2, 1e-12);
    }
}

TEST_F(PanelDocumentTest, TheCutPathWindowShowsTheTwoSheetsOfItsOwnPaths)
{
    CPannello_Pol_Cnc cnc;
    test::FillTestPanel(cnc, "Cnc", m_names[0], m_names[1], {});
    ASSERT_TRUE(cnc.SavePan());
    CDocumentRequest r;
    r.Kind = 22;
    r.FileName = "Cnc";
    CutPaths p;
    CDocumentContent doc(r);
    // Takes the paths from the test instead of generating them, so the sheets can be checked
    // against known points while the panel still comes from its saved file.
    ASSERT_TRUE(doc.LoadCutPathSheetsFrom(p.paths));
    EXPECT_EQ(doc.PageCount, 2);
    CSheetPageList& pages = doc.Panel->Panel->Sheets[0].Pages;
    ASSERT_EQ(pages.GetSize(), 2);
    EXPECT_EQ(doc.CurrentPage(), pages.GetAt(0));
    EXPECT_EQ(pages.GetAt(0)->m_items.GetAt(0)->m_strName, "Radice");
    EXPECT_EQ(pages.GetAt(1)->m_items.GetAt(0)->m_strName, "Estremita'");
    // The kerf of each end comes from the hot-wire options (1.0 by default).
    EXPECT_DOUBLE_EQ(pages.GetAt(0)->m_items.GetAt(0)->m_contours.GetAt(0)->m_dOutlineWidth, 1.0);
    m_reporter.Clear();
    // One empty path is enough to refuse the window: the tip path is still filled, but no sheet is
    // shown for it alone.
    p.paths[0].clear();
    CDocumentContent none(r);
    EXPECT_FALSE(none.LoadCutPathSheetsFrom(p.paths));
    EXPECT_TRUE(m_reporter.HasId(63056));
    EXPECT_EQ(none.CurrentPage(), nullptr);
}

// The window's two sheets are the paths of this panel's own check-only generation, one point per
// move and in millimetres while inches are shown.
TEST_F(PanelDocumentTest, TheCutPathWindowGeneratesThePathsOfItsPanel)
{
    CPannello_Pol_Cnc cnc;
    test::FillTestPanel(cnc, "Cnc", m_names[0], m_names[1], {});
    cnc.DimaD[0] = cnc.DimaD[1] = 50.0;
    cnc.DistanzaCarrelli = 1100.0;
    ASSERT_TRUE(cnc.SavePan());
    CDialUnitaMisura inches;
    inches.SetCode(CDialUnitaMisura::kInches);
    CDialUnitaMisura* shown = g_pUnitaMisura;
    // The shown unit is a global pointer, here aimed at a local object for the length of the load.
    g_pUnitaMisura = &inches;
    CDocumentRequest r;
    r.Kind = 22;
    r.FileName = "Cnc";
    CDocumentContent doc(r);
    const bool loaded = doc.Load();
    // Restored before the first ASSERT, which leaves the test on failure and would otherwise keep
    // the global pointing at a destroyed object.
    g_pUnitaMisura = shown;
    ASSERT_TRUE(loaded) << ::testing::PrintToString(m_reporter.Ids());
    EXPECT_EQ(doc.PageCount, 2);
    EXPECT_TRUE(inches.IsInches()) << "the unit is given back";
    CSheetPageList& pages = doc.Panel->Panel->Sheets[0].Pages;
    ASSERT_EQ(pages.GetSize(), 2);
    const CSheetItem& root = *pages.GetAt(0)->m_items.GetAt(0);
    EXPECT_EQ(root.m_strName, "Radice");
    // The whole path comes last: home, warm-up, approach, 1003 contour points, exit, home.
    const CContour& whole = *root.m_contours.GetAt(root.m_contours.GetSize() - 1);
    EXPECT_GT(whole.GetSize(), 1003);
    double right = 0.0;
    for (int i = 0; i < whole.GetSize(); ++i)
        right = std::max(right, whole[i]->x);
    // The bounds tell the units apart: a reach of 400 mm would be about 15.7 if the points were in
    // inches, far below 350.
    EXPECT_GT(right, 350.0) << "millimetres: the root chord and its run-in";
    EXPECT_LT(right, 450.0);
}

TEST(CutPathSheets, AnEmptyPathGivesNoSheets)
{
    CutPaths p;
    // Here the tip is the empty one, with the root path intact. The builder must refuse before it
    // adds anything, so both lists stay empty and no half-built root sheet is left behind.
    p.paths[1].clear();
    CSheetItemList items;
    CSheetPageList pages;
    EXPECT_FALSE(BuildCutPathSheets(items, pages, p.paths, p.kerf, p.names));
    EXPECT_EQ(items.GetSize(), 0);
    EXPECT_EQ(pages.GetSize(), 0);
}

}  // namespace
}  // namespace velmora
