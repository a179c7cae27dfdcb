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

#include <memory>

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
                        const std::string& dialogSteps = "", const std::string& answers = "")
    {
        ProgramRun run;
        run.program = bin / "velmora";
        run.args = {"-nologo"};
        run.env = {{"VELMORA_TEST_ANSWERS", answers},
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

    // The panel the wizard saved under that name, read back as the archive reads it.
    template <class Panel>
    std::unique_ptr<Panel> Saved(const std::string& name, const std::string& err)
    {
        ScopedProgramFolder scope(bin);
        auto back = std::make_unique<Panel>();
        back->SetPanelsFolder(work.string() + "/");
        back->m_strNome = name;
        EXPECT_TRUE(back->LoadPan()) << err;
        return back;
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

// The pages edited as the user edits them, through their controls: the leading edge placed by
// hand, the trailing edge's angle past its limit applied, three spars added and the first two
// removed at once, the holes made automatic, one rear tab sized.
TEST_F(PanelArchiveProgram, TheRibbedWizardSavesWhatItsPagesWereSetTo)
{
    const std::string section = AddSection();
    const ProgramResult r = Start("33083",
        "1002=Modificato;1494=280;next;next;next;next;"
        "1533=1;1530=1;1536=12;1538=6;1540=7;next;"
        "1538=1;1519=30;1524=85;1026=1;next;"
        "1579=1;1579=1;1579=1;1002=Principale;1557=8;1000=0,1;1004=1;next;"
        "1117=1;next;"
        "1305=1;1598=15;next;"
        "1601=1;1602=900;1603=700;finish");
    EXPECT_NE(r.err.find("selected=Modificato"), std::string::npos) << r.err;
    const auto back = Saved<CPannello>("Modificato", r.err);
    EXPECT_EQ(back->BETipo, 1);
    EXPECT_EQ(back->BEPosizionamentoManuale, 1);
    EXPECT_EQ(back->BEWidth[0], 12.0);
    EXPECT_EQ(back->BEHeight[0], 6.0);
    EXPECT_EQ(back->BEXPos[0], 7.0);
    EXPECT_EQ(back->BUTipo, 1);
    EXPECT_EQ(back->BUTLarghezza[0], 30.0);
    EXPECT_EQ(back->BUTAngolo, 70.0);
    ASSERT_EQ(back->Spars.GetSize(), 1);
    EXPECT_EQ(back->Spars[0].m_strNome, "Principale");
    EXPECT_EQ(back->Spars[0].m_dWidth[0], 8.0);
    EXPECT_EQ(back->Alleggerimenti.Automatico, 1);
    EXPECT_GE(back->Alleggerimenti.GetSize(), 1);
    EXPECT_EQ(back->TabTipo, 1);
    EXPECT_EQ(back->TabWidthPost, 15.0);
}

// A spar and a hole on the foam core, the second template type, a thicker block and the cutting
// station markers.
TEST_F(PanelArchiveProgram, TheFoamWizardSavesWhatItsPagesWereSetTo)
{
    const std::string section = AddSection();
    const ProgramResult r = Start("33100",
        "1002=Schiuma;1494=280;next;1513=" + section + ";1527=" + section + ";next;next;"
        "1579=1;1557=10;next;"
        "1579=1;next;"
        "1651=1;next;"
        "1233=70;next;next;"
        "1670=1;1671=5;next;next;"
        "1601=1;1602=900;1603=700;finish");
    EXPECT_NE(r.err.find("selected=Schiuma"), std::string::npos) << r.err;
    const auto back = Saved<CPannello_Pol>("Schiuma", r.err);
    EXPECT_EQ(back->DimaTipo, 1);
    ASSERT_EQ(back->Spars.GetSize(), 1);
    EXPECT_EQ(back->Spars[0].m_dWidth[0], 10.0);
    EXPECT_EQ(back->Alleggerimenti.GetSize(), 1);
    EXPECT_EQ(back->DimaT, 70.0);
    EXPECT_EQ(back->ApplicaMarcatori, 1);
    EXPECT_EQ(back->NumMarcatori, 5);
}

// The CNC block first typed 5 mm outside the machine of the settings file: Next warns with the
// placement's lines and No keeps the page; placed inside, the other carriage's distance follows.
// The kerf typed negative is kept as its size, the trailing-edge cut as typed.
TEST_F(PanelArchiveProgram, TheCncWizardWarnsOfAPlacementOutsideTheMachineAndSavesWhatWasSet)
{
    const std::string section = AddSection();
    WriteFileBytes(bin / "velmora.INI", ReadFileBytes(bin / "velmora.INI") + "[ImpostazioniCnc4Assi]\r\nLunghezza=1200\r\n");
    const ProgramResult r = Start("33125",
        "1002=Macchina;1492=800;1494=280;next;1513=" + section + ";1527=" + section + ";next;"
        "1784=1;1785=-0.8;1026=1;next;"
        "1579=1;1557=6;next;next;"
        "1660=-5;next;1660=150;next;"
        "1116=1;1771=25;next;"
        "1601=1;1602=900;1603=700;finish",
        "", "ok,no");
    EXPECT_NE(r.err.find("selected=Macchina"), std::string::npos) << r.err;
    // Once warned and kept, then placed inside: no second warning.
    const size_t warned = r.err.find("velmora-message 0 error: " + std::string("Pannello posizionato fuori area valida"));
    ASSERT_NE(warned, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("velmora-message 0 ", warned + 1), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmora-message 62958", warned), std::string::npos) << r.err;
    const auto back = Saved<CPannello_Pol_Cnc>("Macchina", r.err);
    EXPECT_EQ(back->ModoKerf, 1);
    EXPECT_EQ(back->m_Kerf0, 0.8);
    ASSERT_EQ(back->Spars.GetSize(), 1);
    EXPECT_EQ(back->Spars[0].m_dWidth[0], 6.0);
    EXPECT_EQ(back->DistanzaCarrelli, 1200.0);
    EXPECT_EQ(back->DimaD[0], 150.0);
    EXPECT_DOUBLE_EQ(back->DimaD[1], 250.0);
    EXPECT_EQ(back->TagliaTE, 1);
    EXPECT_EQ(back->WidthTE[0], 25.0);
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
