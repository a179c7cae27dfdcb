// The real program under the display with its two section editors, driven by xdotool: a point
// dragged in the point editor is in the archive after Ctrl+S, and deleting every camber point
// between the two ends in the shape and camber editor stores a symmetric section.
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

constexpr double kOriginX = 10.0, kScale = 2.58;

// What the program traces of the window's drawing frame.
struct EditorFrame {
    int kind = 0;
    double sx = 0, sy = 0, ox = 0, oy = 0;
    int screenX = 0, screenY = 0, scrollX = 0, scrollY = 0, width = 0, height = 0;

    // The screen pixel of a point in percent on a graph whose y origin is `originY` mm.
    std::pair<int, int> Screen(double x, double y, double originY) const
    {
        const double dx = (kOriginX + kScale * x) * sx + ox;
        const double dy = (originY - kScale * y) * sy + oy;
        return {static_cast<int>(std::lround(dx)) - scrollX + screenX,
                static_cast<int>(std::lround(dy)) - scrollY + screenY};
    }
    bool Inside(std::pair<int, int> p) const
    {
        return p.first > screenX && p.first < screenX + width && p.second > screenY && p.second < screenY + height;
    }
};

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Xdotool(const std::vector<std::string>& args)
{
    ProgramRun run;
    run.program = "/usr/bin/xdotool";
    run.args = args;
    EXPECT_EQ(RunProgram(run).exitCode, 0);
}

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class SectionEditorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", OutputDir() / "archive" / "schema.sql"));
    }

    // Stores a public section as "Test", the section the test windows open.
    void StoreTest(const std::string& relative)
    {
        CDatabase db;
        ASSERT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
        CProfilo p;
        ASSERT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / relative, false, true, false));
        p.m_name = "Test";
        ASSERT_TRUE(p.Save(-1, 0, &db));
        CloseDatabase(&db);
    }

    CProfilo LoadTest()
    {
        CDatabase db;
        CProfilo p;
        EXPECT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
        EXPECT_TRUE(p.LoadByName("Test", false, &db));
        CloseDatabase(&db);
        return p;
    }

    // Starts the program with a window of `kind` on "Test"; `drive` runs once the window has
    // drawn, with its frame; the program closes itself after `closeMs` (a question about
    // unsaved changes is answered No after the exit question's Yes, so only Ctrl+S stores).
    ProgramResult Run(int kind, int closeMs, const std::function<void(const EditorFrame&)>& drive)
    {
        const fs::path err = dir / "velmora.err";
        ProgramRun run;
        run.program = "/bin/sh";
        run.args = {"-c", "exec '" + (bin / "velmora").string() + "' -nologo 2>'" + err.string() + "'"};
        run.env = {{"VELMORA_TEST_ANSWERS", "yes,no"},
                   {"VELMORA_AUTOCLOSE_MS", std::to_string(closeMs)},
                   {"VELMORA_TEST_OPEN", std::to_string(kind) + ":Test"},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"XDG_DATA_HOME", (dir / "data").string()}};
        run.timeout = std::chrono::milliseconds(closeMs + 30000);
        bool drove = false;
        std::thread driver([&] {
            const std::string key = "velmora-editor-frame " + std::to_string(kind) + " ";
            for (int i = 0; i < 150; ++i) {
                Pause(100);
                const std::string text = ReadAll(err);
                const size_t at = text.rfind(key);
                if (at == std::string::npos || text.find('\n', at) == std::string::npos)
                    continue;
                Pause(800);  // the window settles (its first paints may come before the last layout)
                const std::string settled = ReadAll(err);
                std::istringstream in(settled.substr(settled.rfind(key) + 21));
                EditorFrame f;
                in >> f.kind >> f.sx >> f.sy >> f.ox >> f.oy >> f.screenX >> f.screenY >> f.scrollX >> f.scrollY >>
                    f.width >> f.height;
                drive(f);
                drove = true;
                return;
            }
        });
        ProgramResult r = RunProgram(run);
        driver.join();
        r.err = ReadAll(err);
        EXPECT_TRUE(drove) << r.err;
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }

    void Shot(const std::string& name)
    {
        ProgramRun grab;
        grab.program = "/usr/bin/import";
        grab.args = {"-window", "root", (dir / name).string()};
        RunProgram(grab);
        if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"); keep && fs::exists(dir / name))
            fs::copy_file(dir / name, fs::path(keep) / name, fs::copy_options::overwrite_existing);
    }

    TempDir dir;
    fs::path bin = dir / "bin";
};

TEST_F(SectionEditorWindow, ADraggedPointIsStoredByCtrlS)
{
    StoreTest("pyaero/NACA0012.txt");
    CProfilo before = LoadTest();
    before.Normalize(false);
    int k = 0;
    while (before.m_upper.GetAt(k)->x < 50.0)
        ++k;
    const CPenPoint start = *before.m_upper.GetAt(k);
    double pxPerPercent = 0;
    const ProgramResult r = Run(8, 9000, [&](const EditorFrame& f) {
        pxPerPercent = f.sx * kScale;
        const auto from = f.Screen(start.x, start.y, 45.0);
        const auto to = f.Screen(start.x, start.y + 3.0, 45.0);
        ASSERT_TRUE(f.Inside(from) && f.Inside(to)) << f.screenX << " " << f.width;
        Xdotool({"mousemove", std::to_string(from.first), std::to_string(from.second)});
        Pause(200);
        Xdotool({"mousedown", "1"});
        for (int step = 1; step <= 5; ++step) {
            Pause(60);
            const int y = from.second + (to.second - from.second) * step / 5;
            Xdotool({"mousemove", std::to_string(to.first), std::to_string(y)});
        }
        Pause(300);
        Shot("point_editor_dragging.png");
        Xdotool({"mouseup", "1"});
        Pause(500);
        Shot("point_editor_window.png");
        Xdotool({"key", "ctrl+s"});
        Pause(800);
    });
    EXPECT_NE(r.err.find("velmora-editor moved"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmora-editor saved ok"), std::string::npos) << r.err;
    // Saved: closing asks nothing.
    EXPECT_EQ(r.err.find("velmora-message 62642"), std::string::npos) << r.err;
    CProfilo after = LoadTest();
    ASSERT_EQ(after.m_upper.GetSize(), before.m_upper.GetSize());
    ASSERT_GT(pxPerPercent, 0.0);
    const double pixel = 1.0 / pxPerPercent;
    EXPECT_NEAR(after.m_upper.GetAt(k)->x, start.x, 1.5 * pixel);
    EXPECT_NEAR(after.m_upper.GetAt(k)->y, start.y + 3.0, 1.5 * pixel);
    // The other points stay.
    EXPECT_NEAR(after.m_upper.GetAt(k + 5)->y, before.m_upper.GetAt(k + 5)->y, 1e-6);
    EXPECT_NEAR(after.m_lower.GetAt(k)->y, before.m_lower.GetAt(k)->y, 1e-6);
}

TEST_F(SectionEditorWindow, DeletingTheInnerCamberPointsStoresASymmetricSection)
{
    StoreTest("aerosandbox_uiuc/naca2412.dat");
    CProfilo before = LoadTest();
    before.Normalize(false);
    CPointArray shape, camber;
    before.SplitThicknessCamber(shape, camber);
    ASSERT_GT(camber.GetSize(), 20);
    const ProgramResult r = Run(9, 40000, [&](const EditorFrame& f) {
        // The camber band first, as the window shows it.
        Shot("shape_camber_window.png");
        for (int i = 1; i + 1 < camber.GetSize(); ++i) {
            const auto at = f.Screen(camber.GetAt(i)->x, camber.GetAt(i)->y, 75.0);
            ASSERT_TRUE(f.Inside(at));
            Xdotool({"mousemove", std::to_string(at.first), std::to_string(at.second)});
            Pause(80);
            Xdotool({"click", "--repeat", "2", "--delay", "60", "3"});
            Pause(450);  // apart from the next pair, so that no third click is seen
        }
        Pause(500);
        Shot("shape_camber_window_after.png");
        Xdotool({"key", "ctrl+s"});
        Pause(1000);
    });
    EXPECT_EQ(r.err.find("velmora-editor refused"), std::string::npos) << r.err;
    const std::string last = "velmora-editor deleted " + std::to_string(shape.GetSize()) + " 2 ";
    EXPECT_NE(r.err.find(last), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmora-editor saved ok"), std::string::npos) << r.err;
    CProfilo after = LoadTest();
    ASSERT_EQ(after.m_upper.GetSize(), after.m_lower.GetSize());
    ASSERT_GT(after.m_upper.GetSize(), 20);
    for (int i = 0; i < after.m_upper.GetSize(); ++i) {
        EXPECT_DOUBLE_EQ(after.m_upper.GetAt(i)->x, after.m_lower.GetAt(i)->x) << i;
        EXPECT_NEAR(after.m_upper.GetAt(i)->y, -after.m_lower.GetAt(i)->y, 1e-6) << i;
    }
    // Still the section's thickness: 12 %.
    after.ComputeGeometryParameters();
    EXPECT_NEAR(after.m_maxThickness, 12.0, 0.1);
    EXPECT_NEAR(after.m_maxCamber, 0.0, 1e-6);
}

}  // namespace
}  // namespace velmora::test
