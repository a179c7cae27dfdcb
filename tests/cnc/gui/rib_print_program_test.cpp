// The real program under the display with an archive of public sections: the interpolated-ribs
// command lays ribs out on A4 sheets or opens one window per rib, a section with few points gets
// the repanelling offer that the real xfoil answers, and the add-on commands of an open rib
// window change it. The dialogs are answered through the program's test script.
#include "cnc/interpolated_ribs.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInterpolated = "Prepara stampa per centine alari interpolate";

class RibPrintProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
        // The repanelling script the program supplies.
        fs::copy_file(OutputDir() / "Interp.xfc", bin / "Interp.xfc");
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", OutputDir() / "archive" / "schema.sql"));
        CDatabase db;
        ASSERT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
        // Sorted by name in the section lists: ClarkY 0, GOE10K 1, NACA0012 2.
        for (auto [file, name] : {std::pair{"pyaero/clarky.dat", "ClarkY"}, {"aerosandbox_uiuc/goe10k.dat", "GOE10K"},
                                  {"pyaero/NACA0012.txt", "NACA0012"}}) {
            CProfilo p;
            ASSERT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / file, false, true, false)) << file;
            p.m_name = name;
            ASSERT_TRUE(p.Save(-1, 0, &db));
            sections.push_back(p);
        }
        CloseDatabase(&db);
    }

    ProgramResult Start(const std::string& open, const std::string& commands, const std::string& dialogs,
                        const std::string& shot = {}, int autoclose = 6000)
    {
        ProgramRun run;
        run.program = bin / "velmora";
        run.args = {"-nologo"};
        run.env = {{"VELMORA_TEST_ANSWERS", ""},
                   {"VELMORA_AUTOCLOSE_MS", std::to_string(autoclose)},
                   {"VELMORA_TEST_OPEN", open},
                   {"VELMORA_TEST_COMMANDS", commands},
                   {"VELMORA_TEST_DIALOG_SET", dialogs},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"XDG_DATA_HOME", (dir / "data").string()}};
        run.timeout = std::chrono::seconds(90);
        std::thread camera;
        if (!shot.empty())
            camera = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(autoclose - 1500));
                ProgramRun grab;
                grab.program = "/usr/bin/import";
                grab.args = {"-window", "root", (OutputDir() / shot).string()};
                RunProgram(grab);
            });
        ProgramResult r = RunProgram(run);
        if (camera.joinable())
            camera.join();
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.termSignal, 0) << r.err;
        return r;
    }

    static std::vector<std::smatch> Lines(const std::string& text, const std::regex& re)
    {
        return {std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()};
    }

    TempDir dir;
    fs::path bin = dir / "bin";
    std::vector<CProfilo> sections;
};

TEST_F(RibPrintProgram, InterpolatedRibsOnA4SheetsAsTheLayoutPlacesThem)
{
    const std::string steps = std::string(kInterpolated) + "|1037=0;1038=2;1039=250;1007=200;1040=12;1304=1;1035=1";
    ProgramResult r = Start("", "32793", steps, "cnc-interpolated-sheets-window.png");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto sheets = Lines(r.err, std::regex("velmora-rib-window kind=10 rib=-1 slots=(\\d+)"));
    // The layout of the same ribs on A4 landscape, from the archive's own thickness and camber.
    CRibLayoutInput in;
    in.ribs = 12, in.rootChord = 250, in.tipChord = 200;
    in.rootThickness = sections[0].m_maxThickness, in.rootCamber = sections[0].m_maxCamber;
    in.tipThickness = sections[2].m_maxThickness, in.tipCamber = sections[2].m_maxCamber;
    in.paperWidth = 297, in.paperHeight = 210;
    const auto expected = LayOutInterpolatedRibs(in);
    ASSERT_GE(expected.size(), 2u) << "twelve ribs of 200-250 mm do not fit one A4 sheet";
    ASSERT_EQ(sheets.size(), expected.size()) << r.err;
    int placed = 0;
    for (size_t i = 0; i < sheets.size(); ++i) {
        EXPECT_EQ(std::stoi(sheets[i][1]), static_cast<int>(expected[i].slots.size())) << i;
        placed += std::stoi(sheets[i][1]);
    }
    EXPECT_EQ(placed, 12);
}

TEST_F(RibPrintProgram, OneWindowPerRibAndTheRepanellingOffer)
{
    // GOE10K has 29 points: with Interpolazione off the assistant offers XFoil's repanelling.
    const std::string steps = std::string(kInterpolated) + "|1037=1;1038=0;1040=3;1304=0;1034=0" +
                              "#Consigli dall'assistente....||1256";
    ProgramResult r = Start("", "32793", steps, "cnc-interpolated-single-windows.png", 20000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(r.err.find("velmora-rib-window kind=2 rib=" + std::to_string(i) + " "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmora-dialog-answered Consigli dall'assistente.... 1256"), std::string::npos) << r.err;
    // The real xfoil repanelled the section and its row was rewritten in place.
    CDatabase db;
    ASSERT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
    CProfilo after;
    ASSERT_TRUE(after.LoadByName("GOE10K", false, &db));
    EXPECT_EQ(after.m_id, sections[1].m_id);
    EXPECT_GE(after.m_upper.GetSize(), 30) << r.err;
    EXPECT_GE(after.m_lower.GetSize(), 30);
    CloseDatabase(&db);
}

TEST_F(RibPrintProgram, TheAddOnCommandsChangeAnOpenRibWindow)
{
    // The window opened without the print dialog: its request holds zeros until typed.
    const std::string steps = "Alleggerimenti centina :|1180=1;1181=50;1182=35;1217=50;1222=50;1223=50;1224=50;"
                              "1225=50;1226=50;1227=50"
                              "#Componenti aggiuntivi centina :|1118=1;1119=6;1120=6;1116=1;1117=25"
                              "#Componenti aggiuntivi dima :|1125=1;1118=20;1121=20;1123=30;1167=6"
                              "#Componenti aggiuntivi : linguette di costruzione|1314=1;1123=12";
    ProgramResult r = Start("1:ClarkY@180", "32867,32866,32868,32983", steps, "cnc-rib-window-addons.png");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto parts = Lines(r.err, std::regex("velmora-rib-parts kind=1 [^\n]*parts=(\\d+) extra=\\d+ holes=(\\d+) "
                                               "template=(\\d) tabs=(\\d) tabh=([0-9.]+)"));
    ASSERT_EQ(parts.size(), 4u) << r.err;
    EXPECT_EQ(parts[0][2], "1");
    EXPECT_EQ(parts[1][1], "2");
    EXPECT_EQ(parts[2][3], "1");
    EXPECT_EQ(parts[3][4], "1");
    EXPECT_EQ(parts[3][5], "12.00");
}

}  // namespace
}  // namespace velmora::test
