// The real program under the display with wing-panel windows, on a temporary program folder with
// its own archive and panels folder: the planform and sheet windows open and show their page, the
// tile grid toggles, a panel that cannot be shown opens no window, and printing goes to a PDF.
#include "document/print_tiles.h"
#include "panels/pannello.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "support/panel_builder.h"
#include "support/panel_files.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

int Count(const std::string& text, const std::string& pattern)
{
    const std::regex re(pattern);
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// Rows and columns of a grey PGM that pdftoppm wrote.
struct Pgm {
    explicit Pgm(const fs::path& file) : bytes(ReadFileBytes(file))
    {
        std::istringstream in(bytes);
        std::string magic;
        int maxv = 0;
        in >> magic >> w >> h >> maxv;
        start = static_cast<size_t>(in.tellg()) + 1;
    }
    bool Ink(int x, int y) const
    {
        return static_cast<unsigned char>(bytes[start + static_cast<size_t>(y) * static_cast<size_t>(w) + x]) < 160;
    }
    std::string bytes;
    int w = 0, h = 0;
    size_t start = 0;
};

class PanelWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", OutputDir() / "archive" / "schema.sql"));
        CDatabase db;
        ASSERT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
        for (const char* file : {"pyaero/NACA0012.txt", "pyaero/clarky.dat"}) {
            CProfilo p;
            ASSERT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / file, false, true, false));
            ASSERT_TRUE(p.Save(-1, 0, &db));
            names.push_back(p.m_name);
        }
        CloseDatabase(&db);
        fs::create_directories(bin / "Panels");
        ScopedProgramFolder scope(bin);
        SaveTestRibbedPanel("Ala", names[0], names[1], 10);
        SaveTestRibbedPanel("SenzaRadice", "NoSuchSection", names[1], 10);
        SaveTestFoamPanel("Nucleo", names[0], names[1]);
        CPannello_Pol_Cnc cnc;
        FillTestPanel(cnc, "Cnc", names[0], names[1], {});
        cnc.DimaD[0] = cnc.DimaD[1] = 50.0;
        cnc.DistanzaCarrelli = 1100.0;
        ASSERT_TRUE(cnc.SavePan());
    }

    ProgramResult Start(const std::string& open, const std::string& commands, const std::string& answers = "",
                        const std::vector<std::pair<std::string, std::string>>& extra = {})
    {
        ProgramRun run;
        run.program = bin / "velmora";
        run.args = {"-nologo"};
        run.env = {{"VELMORA_TEST_ANSWERS", answers},
                   {"VELMORA_AUTOCLOSE_MS", "5000"},
                   {"VELMORA_TEST_OPEN", open},
                   {"VELMORA_TEST_COMMANDS", commands},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"XDG_DATA_HOME", (dir / "data").string()}};
        for (const auto& e : extra)
            run.env.push_back(e);
        run.timeout = std::chrono::seconds(90);
        ProgramResult r = RunProgram(run);
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.termSignal, 0) << r.err;
        return r;
    }

    std::thread Camera(const std::string& name, int ms) { return ScreenshotAfter(dir / name, ms); }

    TempDir dir;
    fs::path bin = dir / "bin";
    std::vector<std::string> names;
};

TEST_F(PanelWindow, ThePlanformWindowsOpenAndTheTileGridToggles)
{
    std::thread camera = Camera("panel_planform_window.png", 3000);
    ProgramResult r = Start("12:Ala,16:Nucleo", "33076");
    camera.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("velmora-open 12 views=1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmora-open 16 views=2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmora-panel-page 16 1/1 1200x500 tiles=1"), std::string::npos) << r.err;
}

TEST_F(PanelWindow, TheSheetWindowsOpenAndTheSheetCommandsPageThroughTheSheets)
{
    std::thread camera = Camera("panel_sheet_window.png", 3500);
    // The rib sheets last, so that the commands reach them: sheet 2, the grid, sheet 1.
    ProgramResult r = Start("14:Ala,15:Ala,17:Nucleo,18:Nucleo,19:Nucleo,13:Ala", "3585,33076,3584,57609");
    camera.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* k : {"14", "15", "17", "18", "19", "13"}) {
        EXPECT_NE(r.err.find(std::string("velmora-open ") + k + " views="), std::string::npos) << k;
        EXPECT_EQ(Count(r.err, std::string("velmora-panel-page ") + k + " 1/[0-9]+ 420x297 tiles=0"), 1) << k << r.err;
    }
    EXPECT_NE(r.err.find("velmora-open 13 views=6"), std::string::npos) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, std::regex("velmora-panel-page 13 1/([0-9]+) ")));
    const std::string n = m[1];
    ASSERT_GE(std::stoi(n), 2) << "the rib sheets fill one page only";
    EXPECT_NE(r.err.find("velmora-panel-page 13 2/" + n + " 420x297 tiles=0"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmora-panel-page 13 2/" + n + " 420x297 tiles=1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmora-panel-page 13 1/" + n + " 420x297 tiles=1"), std::string::npos) << r.err;
    // The preview on the default A4 portrait paper with the document's 10 mm overlaps:
    // (420 - 10) / 200 -> 3 across, (297 - 10) / 287 -> 1 down.
    EXPECT_EQ(Count(r.err, "velmora-preview [^\n]* pages=3\n"), 1) << r.err;
}

TEST_F(PanelWindow, TheRibSheetsOpenTwiceAndSTOPOpensNone)
{
    ProgramResult twice = Start("13:Ala,13:Ala", "");
    EXPECT_NE(twice.err.find("velmora-open 13 views=1"), std::string::npos) << twice.err;
    EXPECT_NE(twice.err.find("velmora-open 13 views=2"), std::string::npos) << twice.err;
    ProgramResult stopped = Start("13:Ala", "", "", {{"VELMORA_TEST_PANEL_STOP", "1"}});
    EXPECT_NE(stopped.err.find("velmora-panel-stop"), std::string::npos) << stopped.err;
    EXPECT_NE(stopped.err.find("velmora-open 13 views=0"), std::string::npos) << stopped.err;
    EXPECT_EQ(stopped.exitCode, 0) << stopped.err;
}

// The build's own report: how long it ran and whether its progress window opened.
struct BuildReport {
    bool found = false;
    int ms = 0;
    bool progress = false;
    bool waitCursor = false;
};

BuildReport ReadBuildReport(const std::string& err)
{
    std::smatch m;
    BuildReport r;
    if (std::regex_search(err, m, std::regex("velmora-panel-build ms=([0-9]+) progress=([01]) wait-cursor=([01])"))) {
        r.found = true;
        r.ms = std::stoi(m[1]);
        r.progress = m[2] == "1";
        r.waitCursor = m[3] == "1";
    }
    return r;
}

TEST_F(PanelWindow, ALongBuildShowsTheProgressWindowAndAShortOneDoesNot)
{
    {
        ScopedProgramFolder scope(bin);
        // As many ribs as a panel may have, each with the parts of the full ribbed panel.
        ASSERT_TRUE(SaveTestRibbedPanel("Grande", names[0], names[1], 1000, {}, AddRibbedPanelParts));
    }
    // The small panel's sheets are built well inside the half second: no window flashes.
    ProgramResult quick = Start("13:Ala", "");
    EXPECT_NE(quick.err.find("velmora-open 13 views=1"), std::string::npos) << quick.err;
    const BuildReport q = ReadBuildReport(quick.err);
    ASSERT_TRUE(q.found) << quick.err;
    EXPECT_LT(q.ms, 500) << quick.err;
    EXPECT_FALSE(q.progress) << quick.err;
    EXPECT_TRUE(q.waitCursor) << quick.err;
    // A thousand bare ribs came down to about half a second; sheeted, with spars, holes and tabs, they take
    // well over it. The window opens at the half second and the camera catches it under the
    // wait cursor.
    std::thread camera = Camera("panel_build_progress.png", 2000);
    ProgramResult large = Start("13:Grande", "");
    camera.join();
    EXPECT_EQ(large.exitCode, 0) << large.err;
    EXPECT_NE(large.err.find("velmora-open 13 views=1"), std::string::npos) << large.err;
    const BuildReport l = ReadBuildReport(large.err);
    ASSERT_TRUE(l.found) << large.err;
    std::fprintf(stderr, "large panel build %d ms, progress %d\n", l.ms, l.progress ? 1 : 0);
    EXPECT_EQ(l.progress, l.ms >= 500) << large.err;
    EXPECT_TRUE(l.waitCursor) << large.err;
    EXPECT_GE(l.ms, 500) << "the large panel no longer takes half a second: enlarge it";
}

TEST_F(PanelWindow, APanelThatCannotBeShownOpensNoWindowAfterItsMessage)
{
    const auto before = fs::last_write_time(bin / "Panels" / "SenzaRadice.pan");
    ProgramResult r = Start("12:SenzaRadice,12:Nessuno", "");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Count(r.err, "velmora-message 62853 "), 1) << r.err;
    EXPECT_EQ(Count(r.err, "velmora-message 63056 "), 1) << r.err;
    EXPECT_EQ(Count(r.err, "velmora-open (12|22) views=[1-9]"), 0) << r.err;
    EXPECT_EQ(fs::last_write_time(bin / "Panels" / "SenzaRadice.pan"), before);
}

TEST_F(PanelWindow, TheCutPathWindowShowsTheGeneratedPathsOfACncPanel)
{
    std::thread camera = Camera("panel_cut_path_window.png", 3500);
    ProgramResult r = Start("22:Cnc", "");
    camera.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("velmora-open 22 views=1"), std::string::npos) << r.err;
    EXPECT_EQ(Count(r.err, "velmora-panel-page 22 1/2 "), 1) << r.err;
    EXPECT_EQ(Count(r.err, "velmora-message 6[0-9]+ error"), 0) << "the checks passed: " << r.err;
}

TEST_F(PanelWindow, APlanformLargerThanThePaperPrintsAsCaptionedTiles)
{
    // 10 mm overlaps: on A4 portrait a 1200 x 500 page needs (1200 - 10) / 200 -> 6 across and
    // (500 - 10) / 287 -> 2 down.
    WriteFileBytes(bin / "velmora.INI", "[TilingSetting]\r\nSovrappX=10\r\nSovrappY=10\r\n");
    const fs::path pdf = dir / "planform.pdf";
    ProgramResult r = Start("12:Ala", "57607", "",
                            {{"VELMORA_TEST_PRINT_PDF", pdf.string()}, {"VELMORA_TEST_PRINT_PAPER", "A4"}});
    EXPECT_NE(r.err.find("velmora-printed ok pages=12"), std::string::npos) << r.err;
    ProgramRun info;
    info.program = "/usr/bin/pdfinfo";
    info.args = {pdf.string()};
    const ProgramResult i = RunProgram(info);
    EXPECT_EQ(Count(i.out, "Pages: +12\n"), 1) << i.out;
    EXPECT_NE(i.out.find("595.276 x 841.89 pts (A4)"), std::string::npos) << i.out;
    ProgramRun text;
    text.program = "/usr/bin/pdftotext";
    text.args = {"-f", "8", "-l", "8", pdf.string(), "-"};
    const ProgramResult t = RunProgram(text);
    EXPECT_NE(t.out.find("Pag. N. 8 di 12 - B2"), std::string::npos) << t.out;
    EXPECT_EQ(t.out.find("Tav."), std::string::npos) << t.out;
    // The crosses: dotted strokes half the overlap in from the corners (5 mm = 59 px at 300 dpi).
    ProgramRun raster;
    raster.program = "/usr/bin/pdftoppm";
    raster.args = {"-r", "300", "-gray", "-f", "8", "-l", "8", pdf.string(), (dir / "tile").string()};
    ASSERT_EQ(RunProgram(raster).exitCode, 0);
    const Pgm tile(dir / "tile-08.pgm");
    auto ink = [&](int x, int y) { return tile.Ink(x, y); };
    // Along the horizontal stroke of the top-left cross (y = 59), and not in the white beside it.
    int dark = 0;
    for (int x = 10; x < 110; ++x)
        for (int y = 56; y < 63; ++y)
            dark += ink(x, y) ? 1 : 0;
    EXPECT_GT(dark, 10);
    int stray = 0;
    for (int x = 300; x < 400; ++x)
        for (int y = 56; y < 63; ++y)
            stray += ink(x, y) ? 1 : 0;
    EXPECT_EQ(stray, 0);
}

TEST_F(PanelWindow, TheTilesTakeTheOverlapsOfTheDocumentsTilingSettings)
{
    // No settings: the document's 10 mm, 6 x 2 tiles of the 1200 x 500 page on A4 portrait.
    const fs::path pdf = dir / "default.pdf";
    ProgramResult r = Start("12:Ala", "57607", "",
                            {{"VELMORA_TEST_PRINT_PDF", pdf.string()}, {"VELMORA_TEST_PRINT_PAPER", "A4"}});
    EXPECT_NE(r.err.find("velmora-printed ok pages=12"), std::string::npos) << r.err;
    // 60 mm confirmed in the dialog: (1200 - 60) / 150 -> 8 across, (500 - 60) / 237 -> 2 down.
    const fs::path wide = dir / "wide.pdf";
    r = Start("12:Ala", "33108,57607", "",
              {{"VELMORA_TEST_PRINT_PDF", wide.string()}, {"VELMORA_TEST_PRINT_PAPER", "A4"},
               {"VELMORA_TEST_DIALOG_SET", "Impostazioni avanzate per la stampa :|1714=60;1715=60"}});
    EXPECT_NE(r.err.find("velmora-printed ok pages=16"), std::string::npos) << r.err;
    ProgramRun text;
    text.program = "/usr/bin/pdftotext";
    text.args = {"-f", "16", "-l", "16", wide.string(), "-"};
    EXPECT_NE(RunProgram(text).out.find("Pag. N. 16 di 16 - H2"), std::string::npos);
    EXPECT_NE(ReadFileBytes(bin / "velmora.INI").find("SovrappX=60.0000"), std::string::npos);
    // A rib sheet (A3) on A4 landscape with 150 mm confirmed: the grid ComputePrintTiles gives.
    const fs::path ribs = dir / "ribs.pdf";
    r = Start("13:Ala", "33108,57607", "",
              {{"VELMORA_TEST_PRINT_PDF", ribs.string()}, {"VELMORA_TEST_PRINT_PAPER", "A4L"},
               {"VELMORA_TEST_DIALOG_SET", "Impostazioni avanzate per la stampa :|1714=150;1715=150"}});
    const TileGrid grid = ComputePrintTiles(420, 297, 297, 210, 150, 150);
    const int pages = grid.across * grid.down;
    ASSERT_EQ(pages, 6);
    EXPECT_NE(r.err.find("velmora-printed ok pages=" + std::to_string(pages)), std::string::npos) << r.err;
    ProgramRun info;
    info.program = "/usr/bin/pdfinfo";
    info.args = {ribs.string()};
    EXPECT_EQ(Count(RunProgram(info).out, "Pages: +6\n"), 1);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, std::regex("velmora-panel-page 13 1/([0-9]+) ")));
    text.args = {"-f", "6", "-l", "6", ribs.string(), "-"};
    EXPECT_NE(RunProgram(text).out.find("Tav. N. 1 di " + std::string(m[1]) + ": Pag. N. 6 di 6 - B3"),
              std::string::npos);
}

TEST_F(PanelWindow, ARibSheetLargerThanThePaperPrintsAsTilesNamingTheSheet)
{
    // The A3 sheet on A4 landscape with 10 mm overlaps: (420 - 10) / 287 -> 2 across and
    // (297 - 10) / 200 -> 2 down.
    WriteFileBytes(bin / "velmora.INI", "[TilingSetting]\r\nSovrappX=10\r\nSovrappY=10\r\n");
    const fs::path pdf = dir / "ribs-a4.pdf";
    ProgramResult r = Start("13:Ala", "57607", "",
                            {{"VELMORA_TEST_PRINT_PDF", pdf.string()}, {"VELMORA_TEST_PRINT_PAPER", "A4L"}});
    EXPECT_NE(r.err.find("velmora-printed ok pages=4"), std::string::npos) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, std::regex("velmora-panel-page 13 1/([0-9]+) ")));
    ProgramRun text;
    text.program = "/usr/bin/pdftotext";
    text.args = {"-f", "3", "-l", "3", pdf.string(), "-"};
    const ProgramResult t = RunProgram(text);
    EXPECT_NE(t.out.find("Tav. N. 1 di " + std::string(m[1]) + ": Pag. N. 3 di 4 - A2"), std::string::npos) << t.out;
}

TEST_F(PanelWindow, ARibSheetPrintsAtFullSizeOnA3)
{
    // The A3 landscape sheet fits the paper: one page, no marks. The root rib is the first part,
    // at the top left; its 350 mm chord is 3500 pixels at 254 dpi, drawn 0.1 mm (one pixel) thick.
    WriteFileBytes(bin / "velmora.INI", "[PreparaStampa]\r\nSpessoreLinea=0.1\r\n");
    const fs::path pdf = dir / "ribs.pdf";
    ProgramResult r = Start("13:Ala", "57607", "",
                            {{"VELMORA_TEST_PRINT_PDF", pdf.string()}, {"VELMORA_TEST_PRINT_PAPER", "A3L"}});
    EXPECT_NE(r.err.find("velmora-printed ok pages=1"), std::string::npos) << r.err;
    ProgramRun raster;
    raster.program = "/usr/bin/pdftoppm";
    raster.args = {"-r", "254", "-gray", "-f", "1", "-l", "1", pdf.string(), (dir / "ribs").string()};
    ASSERT_EQ(RunProgram(raster).exitCode, 0);
    const Pgm page(dir / "ribs-1.pgm");
    // A3 at 254 dpi, within pdftoppm's rounding.
    ASSERT_NEAR(page.w, 4200, 1);
    ASSERT_NEAR(page.h, 2970, 1);
    // The root rib's rows: from its top at the 10 mm margin down to where the first part ends.
    int top = -1, bottom = -1;
    for (int y = 0; y < page.h / 2; ++y) {
        bool any = false;
        for (int x = 0; x < 2000 && !any; ++x)
            any = page.Ink(x, y);
        if (any && top < 0)
            top = y;
        if (!any && top >= 0) {
            bottom = y;
            break;
        }
    }
    ASSERT_GT(top, 0);
    ASSERT_GT(bottom, top);
    EXPECT_NEAR(top, 100, 3);
    int left = page.w, right = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < page.w; ++x)
            if (page.Ink(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR(right - left + 1, 3500, 2) << left << " " << right;
}

}  // namespace
}  // namespace velmora::test
