// The real program under the display on a temporary program folder: the panel archive's command
// opens the archive on the working folder of the settings file, its commands act on the panel
// files there, and a working folder changed in the archive is the one stored at exit.
#include "support/panel_files.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "panels/pannello.h"
#include "panels/panel_wizard_rules.h"
#include "shared/settings/ini_file.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

class PanelArchiveProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireDisplay();
        InstallVelmora(bin);
        ASSERT_TRUE(CreateEmptyArchive(bin / "Velmora.mdb", OutputDir() / "archive" / "schema.sql"));
        fs::create_directories(work);
        WriteFileBytes(bin / "velmora.INI", "[Panels]\r\nPathPannelli=" + work.string() + "/\r\n");
        ScopedProgramFolder scope(bin);
        CIniFile().WriteString("Panels", "PathPannelli", work.string() + "/");
        ASSERT_TRUE(SaveTestRibbedPanel("Ala", "Radice", "Estremo", 4));
        WriteFileBytes(work / "Curvo.pan", "[Header]\nTipoPannello=2\n[Gen]\nTipoPianta=1\n[TipoDima]\nDimaTipo=2\n");
        WriteFileBytes(work / "Rotto.pan", std::string("\0\0\xff[Head", 8));
    }

    ProgramResult Start(const std::string& archiveCommands, const std::string& wizardSteps = "",
                        const std::string& dialogSteps = "")
    {
        ProgramRun run;
        run.program = bin / "velmora";
        run.args = {"-nologo"};
        run.env = {{"VELMORA_TEST_ANSWERS", ""},
                   {"VELMORA_AUTOCLOSE_MS", "4000"},
                   {"VELMORA_TEST_COMMANDS", "33061"},
                   {"VELMORA_TEST_PANEL_COMMANDS", archiveCommands},
                   {"VELMORA_TEST_WIZARD_STEPS", wizardSteps},
                   {"VELMORA_TEST_DIALOG_SET", dialogSteps},
                   {"XDG_CONFIG_HOME", (dir / "config").string()},
                   {"XDG_DATA_HOME", (dir / "data").string()}};
        run.timeout = std::chrono::seconds(90);
        ProgramResult r = RunProgram(run);
        EXPECT_TRUE(r.started);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }

    // One section in the program's archive; its name.
    std::string AddSection()
    {
        CDatabase db;
        EXPECT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
        CProfilo p;
        EXPECT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / "pyaero/NACA0012.txt", false, true, false));
        EXPECT_TRUE(p.Save(-1, -1, &db));
        CloseDatabase(&db);
        return p.m_name;
    }

    TempDir dir;
    fs::path bin = dir / "bin";
    fs::path work = dir / "Lavoro";
};

// Next pressed once for every page of the kind's wizard: from any page it reaches the last one,
// where Next does nothing.
std::string NextToTheLastPage(PanelKind kind)
{
    std::string steps;
    for (size_t i = 0; i < WizardPageOrder(kind).size(); ++i)
        steps += "next;";
    return steps;
}

TEST_F(PanelArchiveProgram, TheArchiveCopiesAndMeasuresThePanelsOfTheWorkingFolder)
{
    const ProgramResult r = Start("select:Ala,33085,33127");
    EXPECT_NE(r.err.find("velmora-command 33061\n"), std::string::npos) << "enabled: " << r.err;
    EXPECT_NE(r.err.find("velmora-message 62972 information: Area pannello = 27.50 dmq"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("velmora-panel-archive rows=Ala|Ala~1|Rotto selected=Ala~1"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(work / "Ala~1.pan"), ReadFileBytes(work / "Ala.pan"));
}

TEST_F(PanelArchiveProgram, TheDefaultFolderChosenInTheArchiveIsStoredAtExit)
{
    const ProgramResult r = Start("33131");
    EXPECT_NE(r.err.find("velmora-panel-archive rows= selected="), std::string::npos) << r.err;
    EXPECT_EQ(CIniFile(bin / "velmora.INI").GetString("Panels", "PathPannelli", ""), (bin / "Panels").string() + "/");
}

TEST_F(PanelArchiveProgram, ANewFoamPanelMadeInTheWizardIsSavedListedAndSelected)
{
    const std::string section = AddSection();
    const ProgramResult r = Start("33100", "1002=Nuovo;1494=280;next;1513=" + section + ";1527=" + section
        + ";" + NextToTheLastPage(PanelKind::Foam) + "1601=1;1602=900;1603=700;finish");
    EXPECT_NE(r.err.find("velmora-panel-archive rows=Ala|Nuovo|Rotto selected=Nuovo"), std::string::npos) << r.err;
    ScopedProgramFolder scope(bin);
    CPannello_Pol back;
    back.SetPanelsFolder(work.string() + "/");
    back.m_strNome = "Nuovo";
    ASSERT_TRUE(back.LoadPan()) << r.err;
    EXPECT_EQ(back.Corda0, 280.0);
    EXPECT_EQ(back.NomeProfilo0, section);
    EXPECT_EQ(back.NomeProfilo1, section);
    EXPECT_EQ(back.Formati[0].Dx, 900.0);
}

// Every page of the ribbed wizard at its defaults, the sections the archive's first: the rib
// spacing page gives the panel its rib stations, so it can be finished and saved.
TEST_F(PanelArchiveProgram, ANewRibbedPanelWalkedThroughEveryPageIsSaved)
{
    const std::string section = AddSection();
    const ProgramResult r = Start("33083", "1002=Centinato;1494=280;" + NextToTheLastPage(PanelKind::Ribbed)
        + "1601=1;1602=900;1603=700;finish");
    EXPECT_NE(r.err.find("velmora-panel-archive rows=Ala|Centinato|Rotto selected=Centinato"), std::string::npos)
        << r.err;
    ScopedProgramFolder scope(bin);
    CPannello back;
    back.SetPanelsFolder(work.string() + "/");
    back.m_strNome = "Centinato";
    ASSERT_TRUE(back.LoadPan()) << r.err;
    EXPECT_EQ(back.Corda0, 280.0);
    EXPECT_EQ(back.NomeProfilo0, section);
    EXPECT_EQ(back.NomeProfilo1, section);
    EXPECT_EQ(back.Formati[0].Dx, 900.0);
    ASSERT_EQ(back.RibStations.GetSize(), back.NumCentine);
    EXPECT_GE(back.NumCentine, 2);
}

TEST_F(PanelArchiveProgram, TheMouldCommandOpensTheMouldDialogOnThePanelsSections)
{
    // Without its sections in the archive the panel gives no mould: the message names the section.
    const ProgramResult missing = Start("select:Ala,33129");
    EXPECT_NE(missing.err.find("velmora-message 62853"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.err.find("velmora-dialog-answered Creazione stampo"), std::string::npos) << missing.err;
    EXPECT_EQ(CIniFile(bin / "velmora.INI").GetString("StampoPannello", "AltezzaRoot", ""), "");
    {
        CDatabase db;
        ASSERT_TRUE(OpenAccessDatabase(&db, bin / "Velmora.mdb"));
        for (auto [file, name] : { std::pair{ "pyaero/NACA0012.txt", "Radice" }, { "pyaero/clarky.dat", "Estremo" } }) {
            CProfilo p;
            ASSERT_TRUE(p.ReadDatFile(SharedTestDataDir() / "airfoils" / file, false, true, false));
            p.m_name = name;
            ASSERT_TRUE(p.Save(-1, 0, &db));
        }
        CloseDatabase(&db);
    }
    const std::string before = ReadFileBytes(work / "Ala.pan");
    const ProgramResult r = Start("select:Ala,33129", "", "Creazione stampo tramite file STL|1801=70|5101");
    EXPECT_NE(r.err.find("velmora-dialog-answered Creazione stampo tramite file STL 5101"), std::string::npos) << r.err;
    // Esci keeps the settings; the panel's own file is never touched.
    EXPECT_EQ(CIniFile(bin / "velmora.INI").GetDouble("StampoPannello", "AltezzaRoot", 0.0), 70.0) << r.err;
    EXPECT_EQ(ReadFileBytes(work / "Ala.pan"), before);
}

}  // namespace
}  // namespace velmora::test
