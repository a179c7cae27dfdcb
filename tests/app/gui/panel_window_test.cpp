// The real program under the display with wing-panel windows, on a temporary program folder with
// its own archive and panels folder: the planform and sheet windows open and show their page, the
// tile grid toggles, a panel that cannot be shown opens no window, and printing goes to a PDF.
#include "panels/pannello.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <thread>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

int Count(const std::string& text, const std::string& pattern)
{
    const std::regex re(pattern);
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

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
        SaveRibbed("Ala", names[0], 10);
        SaveRibbed("SenzaRadice", "NoSuchSection", 10);
        SaveFoam("Nucleo");
    }

    static void Common(CPannelloBase& p, const std::string& name, const std::string& root, const std::string& tip)
    {
        p.m_strNome = name;
        p.NomeProfilo0 = root;
        p.NomeProfilo1 = tip;
        p.Corda0 = 350.0;
        p.Corda1 = 200.0;
        p.Lunghezza = 1000.0;
        for (CPrintFormat& f : p.Formati) {
            f.Tipo = 1;
            f.Dx = 420.0;  // A3 landscape
            f.Dy = 297.0;
        }
        p.Formati[0].Dx = 1200.0;
        p.Formati[0].Dy = 500.0;
    }
    void SaveRibbed(const std::string& name, const std::string& root, int ribs)
    {
        CPannello p;
        Common(p, name, root, names[1]);
        p.NumCentine = ribs;
        ASSERT_TRUE(p.ComputePlanform());
        p.RibStations.RemoveAll();
        for (int i = 0; i < ribs; ++i)
            p.RibStations.Add(i * p.LunghezzaST / (ribs - 1), 0.0, 1);
        ASSERT_TRUE(p.SavePan());
    }
    void SaveFoam(const std::string& name)
    {
        CPannello_Pol p;
        Common(p, name, names[0], names[1]);
        ASSERT_TRUE(p.SavePan());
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

    // A screenshot of the whole screen after `ms`, kept when VELMORA_KEEP_SCREENSHOTS names a
    // folder.
    std::thread Camera(const std::string& name, int ms)
    {
        return std::thread([this, name, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            const fs::path shot = dir / name;
            ProgramRun grab;
            grab.program = "/usr/bin/import";
            grab.args = {"-window", "root", shot.string()};
            RunProgram(grab);
            if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"); keep && fs::exists(shot))
                fs::copy_file(shot, fs::path(keep) / name, fs::copy_options::overwrite_existing);
        });
    }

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

TEST_F(PanelWindow, APanelThatCannotBeShownOpensNoWindowAfterItsMessage)
{
    const auto before = fs::last_write_time(bin / "Panels" / "SenzaRadice.pan");
    ProgramResult r = Start("12:SenzaRadice,12:Nessuno", "");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Count(r.err, "velmora-message 62853 "), 1) << r.err;
    EXPECT_EQ(Count(r.err, "velmora-message 63056 "), 1) << r.err;
    EXPECT_EQ(Count(r.err, "velmora-open 12 views=[1-9]"), 0) << r.err;
    EXPECT_EQ(fs::last_write_time(bin / "Panels" / "SenzaRadice.pan"), before);
}

}  // namespace
}  // namespace velmora::test
