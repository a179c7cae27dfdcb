// The real program under the display with a section window: kind 1 of an archive section shows
// its three pages and exports the rib page as DXF; a changed edit window asks before it closes.
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <thread>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

class SectionWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
        // The program's own archive, holding one public section.
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", OutputDir() / "archive" / "schema.sql"));
        CDatabase db;
        ASSERT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
        CProfilo p;
        ASSERT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / "pyaero" / "clarky.dat", false, true, false));
        p.m_name = "ClarkY";
        ASSERT_TRUE(p.Save(-1, 0, &db));
        CloseDatabase(&db);
    }

    ProgramResult Start(const std::string& open, const std::string& commands, const std::string& saveAs,
                        const std::string& printPdf = {})
    {
        ProgramRun run;
        run.program = bin / "velmora";
        run.args = {"-nologo"};
        run.env = {{"VELMORA_TEST_ANSWERS", ""},
                   {"VELMORA_AUTOCLOSE_MS", "4000"},
                   {"VELMORA_TEST_OPEN", open},
                   {"VELMORA_TEST_COMMANDS", commands},
                   {"VELMORA_TEST_SAVE_AS", saveAs},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"XDG_DATA_HOME", (dir / "data").string()}};
        if (!printPdf.empty())
            run.env.emplace_back("VELMORA_TEST_PRINT_PDF", printPdf);
        run.timeout = std::chrono::seconds(60);
        ProgramResult r = RunProgram(run);
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.termSignal, 0) << r.err;
        return r;
    }

    TempDir dir;
    fs::path bin = dir / "bin";
};

TEST_F(SectionWindow, ShowsThePagesOfARibAndExportsItsDrawing)
{
    const fs::path out = dir / "export" / "ClarkY.txt";
    fs::create_directories(out.parent_path());
    // A screenshot of the screen while the window shows page 1 again (after the export).
    const fs::path shot = dir / "section_window.png";
    std::thread camera([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        ProgramRun grab;
        grab.program = "/usr/bin/import";
        grab.args = {"-window", "root", shot.string()};
        RunProgram(grab);
    });
    // Pages 2 and 3, back to 1, then the export of page 1.
    ProgramResult r = Start("1:ClarkY@180", "32977,32978,32976,32789", "0:" + out.string());
    camera.join();
    ASSERT_TRUE(fs::exists(shot));
    if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"))
        fs::copy_file(shot, fs::path(keep) / shot.filename(), fs::copy_options::overwrite_existing);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const fs::path dxf = dir / "export" / "ClarkY.dxf";  // the first filter's extension
    EXPECT_NE(r.err.find("velmora-export ok " + dxf.string()), std::string::npos) << r.err;
    ASSERT_TRUE(fs::exists(dxf));
    const std::string text = ReadFileBytes(dxf);
    EXPECT_EQ(text.rfind("  0\r\nENDSEC\r\n  0\r\nEOF\r\n"), text.size() - 23);
    // A fresh request draws no chord line: the outline is the one chain.
    const std::regex polyline("\r\nPOLYLINE\r\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), polyline), std::sregex_iterator()), 1);
}

TEST_F(SectionWindow, PrintPreviewOfTheContourAndNosePagesOpensAndTheProgramEnds)
{
    ProgramResult r = Start("1:ClarkY@400", "32977,57609,32978,57609", "");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::regex preview("velmora-preview [^\n]* pages=3\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(r.err.begin(), r.err.end(), preview), std::sregex_iterator()), 2)
        << r.err;
}

TEST_F(SectionWindow, APrintedRibStandsAsOnTheScreen)
{
    // The Clark Y is cambered: printed the right way up, its upper surface at 30 % of the chord
    // lies far above the chord line and its lower surface just below. The footer's text stands
    // upright: its ascenders make the top third of its box lighter than the bottom third, which
    // holds the body of every letter; text mirrored top to bottom turns that round.
    const fs::path pdf = dir / "printed.pdf";
    ProgramResult r = Start("1:ClarkY@180", "57607", "", pdf.string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ProgramRun raster;
    raster.program = "/usr/bin/pdftoppm";
    raster.args = {"-r", "200", "-gray", "-f", "1", "-l", "1", pdf.string(), (dir / "page").string()};
    ASSERT_EQ(RunProgram(raster).exitCode, 0);
    std::ifstream in(dir / "page-1.pgm", std::ios::binary);
    ASSERT_TRUE(in);
    std::string magic;
    int w = 0, h = 0, maxv = 0;
    in >> magic >> w >> h >> maxv;
    in.get();
    std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
    ASSERT_TRUE(in);
    // The rib lies in the upper part of the page, the footer in the last tenth.
    const int rows = h * 9 / 10;
    auto ink = [&](int x, int y) { return px[static_cast<size_t>(y) * static_cast<size_t>(w) + x] < 224; };  // hairlines are grey
    auto inkRows = [&](int x) {
        std::vector<int> ys;
        for (int y = 0; y < rows; ++y)
            if (ink(x, y))
                ys.push_back(y);
        return ys;
    };
    int left = -1, right = -1;
    for (int x = 0; x < w; ++x)
        if (!inkRows(x).empty())
            left = left < 0 ? x : left, right = x;
    ASSERT_GT(right - left, 100) << "no rib on the printed page";
    auto middle = [](const std::vector<int>& ys) { return (ys.front() + ys.back()) / 2.0; };
    const double chordLeft = middle(inkRows(left)), chordRight = middle(inkRows(right));
    const int x = left + (right - left) * 3 / 10;
    const std::vector<int> ys = inkRows(x);
    ASSERT_FALSE(ys.empty());
    const double chordY = chordLeft + (chordRight - chordLeft) * (x - left) / (right - left);
    // Page y runs down the image: above the chord is a smaller row.
    const double upper = chordY - ys.front(), lower = ys.back() - chordY;
    EXPECT_GT(upper, 2.0 * lower) << "upper " << upper << " lower " << lower;
    EXPECT_GT(upper, 20.0);

    int top = h, bottom = -1;
    for (int y = rows; y < h; ++y)
        for (int xx = 0; xx < w; ++xx)
            if (ink(xx, y))
                top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GT(bottom - top, 6) << "no footer on the printed page";
    const int third = (bottom - top + 1) / 3;
    double topInk = 0, bottomInk = 0;
    for (int y = top; y <= bottom; ++y)
        for (int xx = 0; xx < w; ++xx) {
            const double v = 255 - px[static_cast<size_t>(y) * static_cast<size_t>(w) + xx];
            if (y < top + third)
                topInk += v;
            else if (y > bottom - third)
                bottomInk += v;
        }
    EXPECT_GT(bottomInk, 1.3 * topInk) << "the footer's text is upside down";
}

}  // namespace
}  // namespace velmora::test
