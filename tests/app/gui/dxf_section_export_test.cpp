// The real program with a DXF window: "Esporta .DAT" (33109) turns the drawing into contours and
// runs the DXF-to-section wizard, which the window tests' wizard script plays as a user would. A
// wing section that ezdxf draws as one polyline, turned and mirrored and running clockwise, is
// picked by Ctrl + click, flipped and rotated back, and comes out as a .dat of its own points from
// the trailing edge over the upper surface; a drawing of a circle and a text says why on Next. The
// three pages are photographed while the script holds them.
#include "shared/database/database.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

struct Xy {
    double x = 0, y = 0;
};

long long SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The section file's points (after its name line).
std::vector<Xy> DatPoints(const std::string& text)
{
    std::vector<Xy> out;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    for (Xy p; in >> p.x >> p.y;)
        out.push_back(p);
    return out;
}

// What the script found before each step: page, the two lists' selected/rows, when.
struct WizardTrace {
    int step = 0, page = 0;
    std::string lines, polylines;
    long long ms = 0;
};

std::vector<WizardTrace> WizardTraces(const std::string& err)
{
    static const std::regex re(
        R"(velmora-dxf-wizard step=(\d+) page=(\d) lines=(\S+) polylines=(\S+) points=\d+ ms=(\d+))");
    std::vector<WizardTrace> out;
    for (auto it = std::sregex_iterator(err.begin(), err.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), (*it)[3], (*it)[4], std::stoll((*it)[5])});
    return out;
}

struct Shot {
    fs::path file;
    long long from = 0, to = 0;
};

class DxfSectionExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", OutputDir() / "archive" / "schema.sql"));
    }

    // ezdxf runs `body` with `doc` and `msp` made, then saves `out`.
    void Ezdxf(const std::string& body, const fs::path& out)
    {
        const fs::path script = dir / "fixture.py";
        WriteFileBytes(script, "import sys, ezdxf\ndoc = ezdxf.new('R2000')\nmsp = doc.modelspace()\n" + body
                                   + "\ndoc.saveas(sys.argv[1])\n");
        ProgramRun py;
        py.program = "/usr/bin/python3";
        py.args = {script.string(), out.string()};
        const ProgramResult r = RunProgram(py);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // The program opens the drawing, runs 33109 with the wizard script, then exits. While it runs
    // the whole screen is photographed again and again.
    ProgramResult Run(const fs::path& dxf, const std::string& steps)
    {
        ProgramRun run;
        run.program = bin / "velmora";
        run.args = {"-nologo"};
        run.env = {{"VELMORA_TEST_ANSWERS", "yes"},
                   {"VELMORA_AUTOCLOSE_MS", "40000"},
                   {"VELMORA_TEST_OPEN", "20:" + dxf.string()},
                   {"VELMORA_TEST_COMMANDS", "33109,57665"},
                   {"VELMORA_TEST_DIALOG_SET", "Parametri file DXF visualizzato:"},
                   {"VELMORA_TEST_WIZARD_STEPS", steps},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"XDG_DATA_HOME", (dir / "data").string()}};
        run.timeout = std::chrono::seconds(90);
        std::atomic<bool> running{true};
        std::thread camera([this, &running] {
            for (int k = 0; running; ++k) {
                Shot s{dir / ("shot-" + std::to_string(k) + ".png"), SteadyMs(), 0};
                ProgramRun grab;
                grab.program = "/usr/bin/import";
                grab.args = {"-window", "root", s.file.string()};
                RunProgram(grab);
                s.to = SteadyMs();
                std::lock_guard<std::mutex> lock(m_shotsLock);
                m_shots.push_back(s);
            }
        });
        ProgramResult r = RunProgram(run);
        running = false;
        camera.join();
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.termSignal, 0) << r.err;
        return r;
    }

    // Keeps as `name` a photograph taken wholly between two traces of the script.
    void KeepShot(const WizardTrace& from, const WizardTrace& to, const std::string& name)
    {
        for (const Shot& s : m_shots)
            if (s.from >= from.ms + 400 && s.to <= to.ms && fs::exists(s.file)) {
                fs::copy_file(s.file, dir / name, fs::copy_options::overwrite_existing);
                if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"))
                    fs::copy_file(s.file, fs::path(keep) / name, fs::copy_options::overwrite_existing);
                return;
            }
        ADD_FAILURE() << "no photograph of " << name << " between " << from.ms << " and " << to.ms;
    }

    TempDir dir;
    fs::path bin = dir / "bin";
    std::mutex m_shotsLock;
    std::vector<Shot> m_shots;
};

TEST_F(DxfSectionExport, ASectionDrawnAsAPolylineComesBackAsItsDatFile)
{
    // NACA 2412 at 150 mm, drawn with x and y swapped (a mirror image lying on its back, leading
    // edge down) and its points reversed, so that it runs clockwise in the drawing; a circle and a
    // text beside it give no contour.
    const fs::path source = SharedTestDataDir() / "airfoils" / "aerosandbox_uiuc" / "naca2412.dat";
    std::vector<Xy> section = DatPoints(ReadFileBytes(source));
    ASSERT_GT(section.size(), 30u);
    for (Xy& p : section)
        p = {p.x * 150.0, p.y * 150.0};
    std::string points;
    for (auto p = section.rbegin(); p != section.rend(); ++p)
        points += "(" + std::to_string(40.0 + p->y) + ", " + std::to_string(25.0 + p->x) + "),";
    const fs::path dxf = dir / "naca2412-drawn.dxf";
    Ezdxf("msp.add_lwpolyline([" + points + "])\nmsp.add_circle((120, 90), 8)\nmsp.add_text('NACA 2412').set_pos((60, 190))",
          dxf);

    const fs::path dat = dir / "naca2412-back.dat";
    const ProgramResult r = Run(dxf, "1490=0;next;1721=;1723=90;1209=;next;1002=NACA 2412 DXF;1003=" + dat.string()
                                         + ";finish");
    EXPECT_NE(r.err.find("velmora-command 33109\n"), std::string::npos) << "enabled in the DXF window\n" << r.err;
    EXPECT_NE(r.err.find("velmora-dxf-wizard-end written"), std::string::npos) << r.err;
    const std::vector<WizardTrace> t = WizardTraces(r.err);
    ASSERT_EQ(t.size(), 9u) << r.err;
    // The Ctrl + click marked the polyline's row (the one contour; the circle and text gave none).
    EXPECT_EQ(t[0].polylines, "0/1");
    EXPECT_EQ(t[0].lines, "0/0");
    EXPECT_EQ(t[1].polylines, "1/1");
    EXPECT_EQ(t[1].page, 1);
    EXPECT_EQ(t[2].page, 2);
    EXPECT_EQ(t[6].page, 3);
    KeepShot(t[0], t[1], "dxf-section-page1.png");
    KeepShot(t[4], t[5], "dxf-section-page2.png");
    KeepShot(t[7], t[8], "dxf-section-page3.png");

    // Flipped and turned back, moved to the origin, ordered from the trailing edge over the upper
    // surface (the Selig order of the source) and closed: the source points to the file's 5 decimals.
    ASSERT_TRUE(fs::exists(dat)) << r.err;
    const std::string text = ReadFileBytes(dat);
    EXPECT_EQ(text.rfind("NACA 2412 DXF\r\n", 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(\r\n {0,4}-?\d+\.\d{5}\t {0,4}-?\d+\.\d{5}\r\n)")));
    const std::vector<Xy> got = DatPoints(text);
    ASSERT_EQ(got.size(), section.size() + 1);
    double minX = section[0].x, minY = section[0].y;
    for (const Xy& p : section) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
    }
    for (size_t i = 0; i <= section.size(); ++i) {
        const Xy& want = section[i % section.size()];
        EXPECT_NEAR(got[i].x, want.x - minX, 1e-4) << "point " << i;
        EXPECT_NEAR(got[i].y, want.y - minY, 1e-4) << "point " << i;
    }
    EXPECT_GT(got[1].y, got[got.size() - 2].y) << "the upper surface comes first";
}

TEST_F(DxfSectionExport, ADrawingWithoutLinesSaysWhyOnNextAndCancelEnds)
{
    const fs::path dxf = dir / "circle-and-text.dxf";
    Ezdxf("msp.add_circle((50, 50), 20)\nmsp.add_text('solo testo').set_pos((10, 10))", dxf);
    const ProgramResult r = Run(dxf, "next;cancel");
    EXPECT_NE(r.err.find("velmora-message 63912 "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmora-message 63049 "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmora-dxf-wizard-end cancelled"), std::string::npos) << r.err;
    const std::vector<WizardTrace> t = WizardTraces(r.err);
    ASSERT_EQ(t.size(), 2u) << r.err;
    EXPECT_EQ(t[1].page, 1) << "Next was refused";
    EXPECT_EQ(t[1].lines, "0/0");
    EXPECT_EQ(t[1].polylines, "0/0");
}

}  // namespace
}  // namespace velmora::test
