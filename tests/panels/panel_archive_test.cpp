// The panel archive's rules on a real panels folder: the rows and their filter, the commands the
// selection enables, the names and contents of copies (also made at the same time), the area
// text and the working folder the panels use.
#include "panel_fixture.h"

#include "panels/panel_archive.h"
#include "platform/string_table.h"
#include "support/panel_files.h"
#include "support/test_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <thread>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace archive_cmd;

class PanelArchive : public test::PanelFolderTest {
protected:
    // The working folder is set through a free function and outlives the fixture, so a folder left
    // by one test would make HasPanelsWorkingFolder true in the next.
    void TearDown() override { SetPanelsWorkingFolder({}); }

    // Sorted by name so that tests can compare rows by index without relying on the order in which
    // ListPanelFiles finds them.
    std::vector<CPanelRow> SortedRows() const
    {
        std::vector<CPanelRow> rows = ListPanelFiles(Panels());
        std::sort(rows.begin(), rows.end(), [](const CPanelRow& a, const CPanelRow& b) { return a.name < b.name; });
        return rows;
    }
};

TEST_F(PanelArchive, RowsTellTheKindsAndLeaveOutCurvedCncPlanforms)
{
    EXPECT_TRUE(ListPanelFiles(Panels()).empty());
    EXPECT_TRUE(ListPanelFiles(Panels() / "manca").empty());
    // Each <BR> becomes one space in the note and the spaces around it stay, so "Ala
    // <BR>destra<BR>" gives "Ala  destra ", with two spaces inside and one at the end.
    WritePan("Centine", "[Header]\nTipoPannello=1\n[Gen]\nDescrizione=Ala <BR>destra<BR>\n");
    WritePan("Schiuma", "[Header]\nTipoPannello=2\n[TipoDima]\nDimaTipo=0\n");
    WritePan("Cnc", "[Header]\nTipoPannello=2\n[Gen]\nTipoPianta=0\n[TipoDima]\nDimaTipo=2\n");
    // Type 2 with DimaTipo=2 is a CNC panel, and TipoPianta=1 makes this the one that gets no row.
    WritePan("CncEllittico", "[Header]\nTipoPannello=2\n[Gen]\nTipoPianta=1\n[TipoDima]\nDimaTipo=2\n");
    // A foam panel with an elliptic planform is listed: only the CNC cut needs a straight one.
    WritePan("SchiumaEllittico", "[Header]\nTipoPannello=2\n[Gen]\nTipoPianta=1\n");
    WritePan("Altro", "[Header]\nTipoPannello=7\n");
    // The length is passed because the text begins with a zero byte, where a plain C string would
    // end and leave an empty file.
    WritePan("Rotto", std::string("\0\xff\x01[Header\n=\n", 13));
    WritePan("Chiuso", "[Header]\nTipoPannello=1\n");
    // A file that cannot be opened still gets a row: its name stays visible and its type is empty.
    fs::permissions(PanFile("Chiuso"), fs::perms::none);
    // None of the next three gets a row: a folder named like a panel, another extension, and the
    // extension in capitals.
    fs::create_directories(Panels() / "Cartella.pan");
    test::WriteFileBytes(Panels() / "nota.txt", "[Header]\nTipoPannello=1\n");
    test::WriteFileBytes(Panels() / "Maiuscolo.PAN", "[Header]\nTipoPannello=1\n");

    const std::vector<CPanelRow> rows = SortedRows();
    const bool root = geteuid() == 0; // root reads the closed file
    const std::vector<std::vector<std::string>> expected = {
        { "Altro", "", "" },
        { "Centine", "Centinato", "Ala  destra " },
        { "Chiuso", root ? "Centinato" : "", "" },
        { "Cnc", "Polistirolo CNC", "" },
        { "Rotto", "", "" },
        { "Schiuma", "Polistirolo", "" },
        { "SchiumaEllittico", "Polistirolo", "" },
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i][0]);
        EXPECT_EQ(rows[i].type, expected[i][1]) << rows[i].name;
        EXPECT_EQ(rows[i].note, expected[i][2]) << rows[i].name;
    }
    fs::permissions(PanFile("Chiuso"), fs::perms::owner_all);

    // The name is trimmed before the file is looked up, and a name of blanks alone counts as no
    // panel.
    EXPECT_EQ(ReadPanelType(Panels(), "  Cnc "), 2);
    EXPECT_EQ(ReadTemplateType(Panels(), "Cnc"), 2);
    // An absent panel gives -1 as its type but 0 as its template type, so only the first tells a
    // missing file from a real value.
    EXPECT_EQ(ReadPanelType(Panels(), "Manca"), -1);
    EXPECT_EQ(ReadTemplateType(Panels(), "Manca"), 0);
    EXPECT_EQ(ReadPanelType(Panels(), "   "), -1);
    EXPECT_EQ(ArchivePanelKind(Panels(), "Centine"), PanelKind::Ribbed);
    EXPECT_EQ(ArchivePanelKind(Panels(), "Schiuma"), PanelKind::Foam);
    EXPECT_EQ(ArchivePanelKind(Panels(), "Cnc"), PanelKind::Cnc);
    // An unknown type number and an unreadable file both have no kind, although both are listed
    // with an empty type.
    EXPECT_EQ(ArchivePanelKind(Panels(), "Altro"), std::nullopt);
    EXPECT_EQ(ArchivePanelKind(Panels(), "Rotto"), std::nullopt);
}

TEST_F(PanelArchive, TheSelectionEnablesThePanelCommands)
{
    // These stay enabled for each selection below, even an empty one, since they need no panel.
    const std::vector<int> creating = { kNewRibbed, kNewFoam, kNewCnc, kParameters, kHotWire, kCncSettings,
        kChangeFolder, kDefaultFolder };
    // These need exactly one selected panel, of whatever kind.
    const std::vector<int> perPanel = { kModify, kDelete, kDuplicate, kPlanformPreview, kPlanformDocument, kWingArea,
        kNoseLayout, kNoseDocument, kMould };
    // These need one selected panel that is not CNC; the group after it needs one that is.
    const std::vector<int> sheets = { kLayout, kContourLayout, kSheetsDocument, kContourDocument };
    const std::vector<int> cnc = { kCutPathDocument, kExportGCode, kSimulation };
    struct Case {
        int selected;
        std::optional<PanelKind> kind;
        bool panel, sheets, cnc;
    };
    // The kind counts only when exactly one panel is selected: two CNC panels enable no more than
    // an empty selection. A single panel of unknown kind gets the same commands as a ribbed or
    // foam one.
    const Case cases[] = {
        { 0, std::nullopt, false, false, false },
        { 2, PanelKind::Cnc, false, false, false },
        { 2, PanelKind::Ribbed, false, false, false },
        { 1, PanelKind::Ribbed, true, true, false },
        { 1, PanelKind::Foam, true, true, false },
        { 1, PanelKind::Cnc, true, false, true },
        { 1, std::nullopt, true, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << " selected, kind " << (c.kind ? int(*c.kind) : -1));
        for (int id : creating)
            EXPECT_TRUE(IsArchiveCommandEnabled(id, c.selected, c.kind)) << id;
        for (int id : perPanel)
            EXPECT_EQ(IsArchiveCommandEnabled(id, c.selected, c.kind), c.panel) << id;
        for (int id : sheets)
            EXPECT_EQ(IsArchiveCommandEnabled(id, c.selected, c.kind), c.sheets) << id;
        for (int id : cnc)
            EXPECT_EQ(IsArchiveCommandEnabled(id, c.selected, c.kind), c.cnc) << id;
    }
    // Every command of the menus has a rule and a text.
    size_t count = 0;
    for (const CArchiveMenu& menu : ArchiveMenus())
        for (int id : menu.commands)
            if (id != 0) {
                ++count;
                EXPECT_FALSE(LoadString(ArchiveMenuTextId(id)).empty()) << id;
            }
    // Entries with id 0 are not commands and were skipped. The groups hold 8 + 9 + 4 + 3 = 24 ids,
    // so a command added to a menu but to none of the groups above fails here.
    EXPECT_EQ(count, creating.size() + perPanel.size() + sheets.size() + cnc.size());
}

TEST_F(PanelArchive, CopiesCountUpTheirTilde)
{
    const std::string text = "[Header]\nTipoPannello=1\n[Gen]\nDescrizione=originale\n";
    WritePan("Ala", text);
    for (const char* expected : { "Ala~1.pan", "Ala~2.pan", "Ala~3.pan" }) {
        const std::optional<fs::path> copy = DuplicatePanelFile(PanFile("Ala"));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->filename(), expected);
        EXPECT_EQ(test::ReadFileBytes(*copy), text);
    }
    // Copying a copy goes on from its own number instead of adding a second tilde: after Ala~2,
    // number 3 is taken, so the result is Ala~4.
    EXPECT_EQ(DuplicatePanelFile(PanFile("Ala~2"))->filename(), "Ala~4.pan");
    // 100 and 0 are not continued as copy numbers. Such a name is treated as a plain one and gets
    // a fresh ~1 behind it.
    WritePan("Ala~100", text);
    EXPECT_EQ(DuplicatePanelFile(PanFile("Ala~100"))->filename(), "Ala~100~1.pan");
    WritePan("Ala~0", text);
    EXPECT_EQ(DuplicatePanelFile(PanFile("Ala~0"))->filename(), "Ala~0~1.pan");
    // A name that is still free comes back unchanged, without a tilde.
    EXPECT_EQ(DuplicateCandidate(Panels() / "Libero.pan"), Panels() / "Libero.pan");
    // An absent source gives no copy, and the folder listing below shows that it leaves no empty
    // target either.
    EXPECT_FALSE(DuplicatePanelFile(PanFile("Manca")));
    // Nothing but the copies: no private file is left behind.
    EXPECT_EQ(PanelFiles(), (std::vector<std::string> { "Ala.pan", "Ala~0.pan", "Ala~0~1.pan", "Ala~1.pan",
                                "Ala~100.pan", "Ala~100~1.pan", "Ala~2.pan", "Ala~3.pan", "Ala~4.pan" }));
}

TEST_F(PanelArchive, CopiesMadeAtTheSameTimeNeverOverwriteOneAnother)
{
    // Eight copiers of Ala at once, all competing for the same free names.
    constexpr int kThreads = 8;
    constexpr int kCopies = 6;
    WritePan("Ala", "[Header]\nTipoPannello=1\n");
    // Sized before the threads start, and each thread appends only to its own list, so no lock is
    // needed and no list moves while another thread uses it.
    std::vector<std::vector<fs::path>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCopies; ++i) {
                const std::optional<fs::path> copy = DuplicatePanelFile(PanFile("Ala"));
                // A failed copy is only left out here; the size check after the joins reports it
                // from the main thread.
                if (copy)
                    made[static_cast<size_t>(t)].push_back(*copy);
            }
        });
    for (std::thread& t : threads)
        t.join();
    // The set drops repeated paths, so 48 distinct entries from 8 x 6 copies show that no name was
    // handed out twice.
    std::set<fs::path> distinct;
    for (const auto& list : made) {
        EXPECT_EQ(list.size(), static_cast<size_t>(kCopies));
        distinct.insert(list.begin(), list.end());
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kCopies));
    // The numbers must run from 1 to 48 without a gap, and each copy must hold the whole text, not
    // a half-written one.
    for (int n = 1; n <= kThreads * kCopies; ++n)
        EXPECT_EQ(ReadPan("Ala~" + std::to_string(n)), "[Header]\nTipoPannello=1\n") << n;
    // The original and its 48 copies make 49 files; one more would be a leftover of a copier that
    // lost the race for a name.
    EXPECT_EQ(PanelFiles().size(), static_cast<size_t>(1 + kThreads * kCopies));
}

TEST_F(PanelArchive, AreaInSquareDecimetresOrSquareInches)
{
    // The area comes in mm²: 200000 / 10000 is 20 square decimetres, and 200000 / 645.16 is 310.00
    // square inches.
    EXPECT_EQ(WingAreaText(200000.0, false), "Area pannello = 20.00 dmq");
    EXPECT_EQ(WingAreaText(200000.0, true), "Area pannello = 310.00 pollici quadrati");
    // A straight tapered panel: the trapezoid's area, (350 + 200) / 2 x 1000 mm², whatever its
    // sweep.
    CPannello panel;
    panel.Freccia = 80.0;
    ASSERT_TRUE(panel.ComputePlanform());
    EXPECT_NEAR(panel.ComputeWingArea(), 275000.0, 1e-6);
    EXPECT_EQ(WingAreaText(panel.ComputeWingArea(), false), "Area pannello = 27.50 dmq");
}

TEST_F(PanelArchive, PanelsUseTheWorkingFolderOfTheRun)
{
    WriteSettings("[Panels]\nPathPannelli=" + Panels().string() + "\n");
    EXPECT_FALSE(HasPanelsWorkingFolder());
    // The folder ends with a slash, and fs::path tells "x/" from "x", so the slash is part of what
    // is checked.
    EXPECT_EQ(PanelsWorkingFolder(), fs::path(Panels().string() + "/"));
    EXPECT_EQ(CPannello().GetPanFilePath(" Ala "), Panels() / "Ala.pan");
    const fs::path other = m_program.Path() / "Altri";
    // The folder set for the run wins over PathPannelli, which is still in the settings file.
    SetPanelsWorkingFolder(other);
    EXPECT_TRUE(HasPanelsWorkingFolder());
    EXPECT_EQ(PanelsWorkingFolder().string(), other.string() + "/");
    EXPECT_EQ(CPannello_Pol_Cnc().GetPanFilePath("Ala"), other / "Ala.pan");
    // The default folder is still the one under the program folder while another is in force.
    EXPECT_EQ(DefaultPanelsWorkingFolder().string(), (m_program.Path() / "Panels").string() + "/");
}

TEST_F(PanelArchive, ARenamedPanelIsListedUnderItsNewNameOnly)
{
    // Set before the panel is saved, so that saving, loading by name and listing all work on the
    // same folder.
    SetPanelsWorkingFolder(Panels());
    ASSERT_TRUE(test::SaveTestRibbedPanel("Ala", "Radice", "Estremo", 4));
    CPannello loaded("Ala");
    // The name decides the file: saving under a new one writes "Ala nuova.pan" and removes the
    // file the panel was loaded from.
    loaded.m_strNome = "Ala nuova";
    ASSERT_TRUE(loaded.SavePan());
    const std::vector<CPanelRow> rows = SortedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Ala nuova");
    EXPECT_EQ(rows[0].type, "Centinato");
    EXPECT_FALSE(fs::exists(PanFile("Ala")));
}

} // namespace
} // namespace velmora
