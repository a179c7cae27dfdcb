// The window classes driven in-process: the tip dialog, the profile, printing at true scale.
#include "document/drawing_frame.h"
#include "document/print_tiles.h"
#include "app/ui/app_profile.h"
#include "platform/ui/pdf_printer.h"
#include "app/ui/splash_window.h"
#include "app/ui/tip_dialog.h"
#include "app/ui/velmora_printout.h"
#include "support/program_runner.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "wx_environment.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dc.h>
#include <wx/log.h>

#include <fstream>
#include <regex>

namespace velmora {
namespace {

// Drives the tip dialog, splash window, profile and printing code inside the test process, so the
// tests call the classes directly and read back what they leave behind. State is checked through
// the profile file, through static splash calls, or through a PDF that outside tools rasterise or
// describe. The printing tests share one printout class and one helper that runs a tool and
// returns its output. Splash state and the active log target belong to the process, not to the
// fixture, so the tests that change them also put them in order before they end.
class ShellClasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::RequireDisplay();
        // A fatal failure in SetUp keeps the test body from running, so no window is created
        // without the toolkit.
        ASSERT_TRUE(test::EnsureToolkit());
    }
    // GoogleTest builds a new fixture for each test, so profiles and PDFs of one test are not seen
    // by another.
    test::TempDir dir;
};

TEST_F(ShellClasses, TipDialogCyclesThroughTheTipsFile)
{
    // The comment line is not a tip, which leaves two: the second ShowNextTip call wraps round to
    // "first".
    dir.Write("tips.txt", "; comment\nfirst\nsecond\n");
    CAppProfile profile(dir / "profile.conf");
    {
        CTipDialog tip(nullptr, dir / "tips.txt", profile);
        EXPECT_EQ(tip.TipText(), "first");
        tip.ShowNextTip();
        EXPECT_EQ(tip.TipText(), "second");
        tip.ShowNextTip();
        EXPECT_EQ(tip.TipText(), "first");
        tip.ShowNextTip();
    }
    // The first profile object is still alive here, so the tip position must already have reached
    // the file without waiting for its destructor.
    CAppProfile reread(dir / "profile.conf");
    CTipDialog next(nullptr, dir / "tips.txt", reread);
    EXPECT_EQ(next.TipText(), "first");  // "second" was read last, "first" follows it
}

TEST_F(ShellClasses, FirstKeyOrClickHidesTheSplashAndIsSwallowed)
{
    CSplashWindow::EnableSplashScreen(true);
    ASSERT_NE(CSplashWindow::ShowSplashScreen(nullptr), nullptr);
    EXPECT_EQ(CSplashWindow::ShowSplashScreen(nullptr), nullptr);  // one splash at a time
    wxMouseEvent move(wxEVT_MOTION);
    EXPECT_FALSE(CSplashWindow::PreTranslateAppMessage(move));
    EXPECT_NE(CSplashWindow::Current(), nullptr);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    EXPECT_TRUE(CSplashWindow::PreTranslateAppMessage(key));
    EXPECT_EQ(CSplashWindow::Current(), nullptr);
    EXPECT_FALSE(CSplashWindow::PreTranslateAppMessage(key));  // later keys reach the windows

    ASSERT_NE(CSplashWindow::ShowSplashScreen(nullptr), nullptr);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    EXPECT_TRUE(CSplashWindow::PreTranslateAppMessage(click));
    // The click has already taken the splash down, so the null result below comes from the switch
    // and not from the one-at-a-time rule.
    CSplashWindow::EnableSplashScreen(false);
    EXPECT_EQ(CSplashWindow::ShowSplashScreen(nullptr), nullptr);  // switched off on the command line
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();  // the hidden splash windows are destroyed at idle time
}

// A profile write that fails is the program's message, never the toolkit's own box.
TEST_F(ShellClasses, AFailedProfileWriteIsReportedThroughTheReporter)
{
    // Counts the records that reach the active target and shows nothing.
    struct CountingLog : wxLog {
        int logged = 0;
        void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++logged; }
    };
    auto* log = new CountingLog;
    wxLog* previous = wxLog::SetActiveTarget(log);
    // A regular file in the folder's place makes the write fail even for root, which a read-only
    // folder would not.
    dir.Write("blocker", "a file where the profile's folder should be");
    {
        test::RecordingReporter rec;
        CAppProfile p(dir / "blocker" / "Velmora.conf");
        EXPECT_FALSE(p.WriteInt("Impostazioni", "CodiceLingua", 3));
        EXPECT_EQ(rec.Ids(), std::vector<int>{64224});
        EXPECT_NE(rec.Messages().at(0).text.find((dir / "blocker" / "Velmora.conf").string()), std::string::npos);
    }
    // Delivers anything the log still holds back, so that the zero below is not read too early.
    wxLog::FlushActive();
    EXPECT_EQ(log->logged, 0);
    // The old target goes back before the delete; otherwise wxLog would keep a pointer to a
    // destroyed object.
    wxLog::SetActiveTarget(previous);
    delete log;
}

TEST_F(ShellClasses, ProfilePersistsInItsFile)
{
    {
        CAppProfile p(dir / "Orvante software" / "Velmora.conf");
        ASSERT_TRUE(p.WriteInt("Impostazioni", "CodiceLingua", 3));
        ASSERT_TRUE(p.WriteString("Installazione", "Path", "/opt/velmora/"));
    }
    CAppProfile p(dir / "Orvante software" / "Velmora.conf");
    // The default of 1 differs from the stored 3, so a lost value cannot pass; the unwritten Tip
    // key below must give back its default, 7.
    EXPECT_EQ(p.GetInt("Impostazioni", "CodiceLingua", 1), 3);
    EXPECT_EQ(p.GetString("Installazione", "Path", ""), "/opt/velmora/");
    EXPECT_EQ(p.GetInt("Tip", "StartUp", 7), 7);
    EXPECT_EQ(CAppProfile::DefaultPath("Orvante software", "Velmora").filename(), "Velmora.conf");
}

// Draws a horizontal line of `lengthMm` on every page through the printer mapping.
class LinePrintout : public wxPrintout {
public:
    LinePrintout(double lengthMm, int pages) : wxPrintout("test"), m_length(lengthMm), m_pages(pages) {}
    // wxWidgets asks for the lowest and highest page, then the first and last to print; pages
    // count from 1.
    void GetPageInfo(int* a, int* b, int* c, int* d) override
    {
        *a = *c = 1;
        *b = *d = m_pages;
    }
    bool HasPage(int page) override { return page >= 1 && page <= m_pages; }
    bool OnPrintPage(int) override
    {
        wxDC* dc = GetDC();
        // The mapping comes before any drawing: from here one logical unit is 0.1 mm, which makes
        // the pen of 10 units 1 mm wide.
        MapToTenthsOfMillimetre(*this, *dc);
        CDrawingFrame frame;
        frame.SetPage({210, 297});
        frame.SetupDrawingArea(13, 0, 0, true);
        dc->SetPen(wxPen(*wxBLACK, 10));  // 1 mm wide
        dc->DrawLine(frame.ToDeviceX(20), frame.ToDeviceY(50), frame.ToDeviceX(20 + m_length), frame.ToDeviceY(50));
        return true;
    }

private:
    double m_length;
    int m_pages;
};

// The first element of argv is the program, so argv must not be empty. A non-zero exit is recorded
// with the tool's error text, but the output is still returned and the calling test goes on.
std::string RunTool(const std::vector<std::string>& argv)
{
    test::ProgramRun run;
    run.program = argv[0];
    run.args.assign(argv.begin() + 1, argv.end());
    test::ProgramResult r = test::RunProgram(run);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

TEST_F(ShellClasses, PrintedLineMeasuresItsLengthInThePdf)
{
    LinePrintout printout(100.0, 1);
    ASSERT_TRUE(CPdfPrinter::Print(printout, dir / "line.pdf", 210, 297));
    // At 254 dots per inch one pixel is 0.1 mm: a 100 mm line is 1000 pixels long.
    RunTool({"/usr/bin/pdftoppm", "-r", "254", "-gray", (dir / "line.pdf").string(), (dir / "page").string()});
    // pdftoppm adds the page number and extension to the "page" prefix it was given.
    std::ifstream in(dir / "page-1.pgm", std::ios::binary);
    ASSERT_TRUE(in);
    std::string magic;
    int w = 0, h = 0, maxv = 0;
    in >> magic >> w >> h >> maxv;
    // Extraction stops at the single whitespace byte after the maximum value; left unread, it
    // would shift all the pixels by one.
    in.get();
    std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
    EXPECT_NEAR(w, 2100, 1);  // 210 mm, the last pixel rounded up
    int longest = 0;
    for (int y = 0; y < h; ++y) {
        int run = 0;
        for (int x = 0; x < w; ++x) {
            // A dark pixel extends the run and a light one resets it, so the result is the longest
            // unbroken dark stretch in one row.
            run = px[static_cast<size_t>(y) * w + x] < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    // 1000 pixels plus the round caps of a 1 mm pen (0.5 mm each end), within a pixel.
    EXPECT_NEAR(longest, 1010, 2);
}

TEST_F(ShellClasses, TiledPrintGivesOneSheetPerTile)
{
    // 500 x 300 mm on A4 landscape (297 x 210) with 10 mm overlap: (490/287) -> 2, (290/200) -> 2.
    TileGrid tiles = ComputePrintTiles(500, 300, 297, 210, 10, 10);
    ASSERT_TRUE(tiles.ok);
    // Two across by two down asks for 4 pages, the count pdfinfo must report.
    LinePrintout printout(50.0, tiles.across * tiles.down);
    ASSERT_TRUE(CPdfPrinter::Print(printout, dir / "tiles.pdf", 297, 210));
    std::string info = RunTool({"/usr/bin/pdfinfo", (dir / "tiles.pdf").string()});
    // The matches point into info, which therefore has to outlive them unchanged.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")));
    EXPECT_EQ(m[1], "4");
    // 297 / 25.4 * 72 = 841.89 and 210 / 25.4 * 72 = 595.276.
    EXPECT_NE(info.find("841.89 x 595.276"), std::string::npos) << info;  // A4 landscape in points
}

}  // namespace
}  // namespace velmora
