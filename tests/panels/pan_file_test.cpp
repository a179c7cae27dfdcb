/*
 * Exercises saving and loading of ribbed, foam and CNC panels as .pan text files. A panel is
 * filled in memory or a file is written by hand, SavePan or a constructor with a name does the
 * work, and the test then looks at the file's text, the loaded values, the files in the folder and
 * the message ids collected by m_reporter. Failures are brought about with a hook that makes a
 * chosen save step fail. The reporter collects ids across saves, so the loops clear it before each
 * expected message.
 */
#include "panel_fixture.h"

#include "shared/settings/ini_text.h"
#include "support/panel_builder.h"

#include <cmath>

namespace velmora {
namespace {

using test::PanelFolderTest;

class PanFiles : public PanelFolderTest { };

// Used after a load or a copy. Real numbers may differ by 5e-5 because the file keeps four
// decimals, and rounding to these moves a value by at most half of 0.0001. Counts, kinds and texts
// have to match exactly. The size checks are ASSERTs so that the loops never index past the
// shorter list; they leave this helper only, and the calling test goes on.
void ExpectSameLists(const CPannelloBase& a, const CPannelloBase& b)
{
    ASSERT_EQ(a.Spars.GetSize(), b.Spars.GetSize());
    for (int i = 0; i < a.Spars.GetSize(); ++i) {
        EXPECT_EQ(a.Spars[i].m_strNome, b.Spars[i].m_strNome);
        EXPECT_EQ(a.Spars[i].m_nTipoSezione, b.Spars[i].m_nTipoSezione);
        EXPECT_NEAR(a.Spars[i].m_dHeight[1], b.Spars[i].m_dHeight[1], 5e-5);
        EXPECT_NEAR(a.Spars[i].m_dPosX[0], b.Spars[i].m_dPosX[0], 5e-5);
        EXPECT_EQ(a.Spars[i].m_nTipoEntrataFiloCaldo, b.Spars[i].m_nTipoEntrataFiloCaldo);
    }
    ASSERT_EQ(a.Alleggerimenti.GetSize(), b.Alleggerimenti.GetSize());
    for (int i = 0; i < a.Alleggerimenti.GetSize(); ++i)
        EXPECT_EQ(a.Alleggerimenti[i], b.Alleggerimenti[i]);
    EXPECT_EQ(a.Alleggerimenti.Automatico, b.Alleggerimenti.Automatico);
    EXPECT_EQ(a.Alleggerimenti.ZonaEntrataFiloCaldo, b.Alleggerimenti.ZonaEntrataFiloCaldo);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.Formati[i].Tipo, b.Formati[i].Tipo);
        EXPECT_EQ(a.Formati[i].Nome, b.Formati[i].Nome);
        EXPECT_NEAR(a.Formati[i].Dx, b.Formati[i].Dx, 5e-5);
        EXPECT_EQ(a.Layouts[i].Impostata, b.Layouts[i].Impostata);
        EXPECT_EQ(a.Layouts[i].NumParti, b.Layouts[i].NumParti);
    }
    EXPECT_EQ(a.Descrizione, b.Descrizione);
    EXPECT_EQ(a.NomeProfilo0, b.NomeProfilo0);
    EXPECT_NEAR(a.Lunghezza, b.Lunghezza, 5e-5);
    EXPECT_NEAR(a.Corda1, b.Corda1, 5e-5);
    EXPECT_NEAR(a.Incidenza1, b.Incidenza1, 5e-5);
    EXPECT_NEAR(a.Freccia, b.Freccia, 5e-5);
}

// Saves the built panel, loads it by name and saves it again: the same bytes.
template <class Panel, class Fill>
void RoundTrip(PanFiles& t, Fill fill, const std::string& name, Panel& loaded)
{
    // The second panel belongs to the caller, so that each test can go on to check the fields of
    // its own class.
    Panel built;
    fill(built, name);
    ASSERT_TRUE(built.SavePan());
    const std::filesystem::path path = built.GetPanFilePath();
    // The second save goes to the same path and replaces this file, so its bytes are read now.
    const std::string first = test::ReadFileBytes(path);
    ASSERT_FALSE(first.empty());
    loaded.m_strNome = name;
    ASSERT_TRUE(loaded.LoadPan());
    // After a load the panel no longer counts as new, and it remembers the name it was loaded
    // under.
    EXPECT_EQ(loaded.m_nNewPanel, 0);
    EXPECT_EQ(loaded.m_strLoadedAs, name);
    ASSERT_TRUE(loaded.SavePan());
    EXPECT_EQ(test::ReadFileBytes(path), first);
    ExpectSameLists(built, loaded);
    (void)t;
}

TEST_F(PanFiles, RibbedPanelSavesLoadsAndSavesTheSameBytes)
{
    CPannello loaded;
    RoundTrip<CPannello>(
        *this, [](CPannello& p, const std::string& n) { test::FillRibbedPanel(p, n); }, "Ala", loaded);
    EXPECT_EQ(loaded.NumCentine, 12);
    ASSERT_EQ(loaded.RibStations.GetSize(), 12);
    EXPECT_NEAR(loaded.RibStations[11]->x, 800.0, 1e-9);
    // 5 * 800 / 11 is 363.63636..., stored as 363.6364. The error of about 3.6e-5 fits the
    // tolerance, while the last station at 800 comes back unrounded.
    EXPECT_NEAR(loaded.RibStations[5]->x, 5 * 800.0 / 11, 5e-5);
    EXPECT_EQ(loaded.TabTipo, 2);
    EXPECT_DOUBLE_EQ(loaded.TabDiedro, 3.0);
    EXPECT_DOUBLE_EQ(loaded.BEXPos[1], 3.5);
    EXPECT_EQ(loaded.Interpola[1], 0);
    ASSERT_EQ(loaded.Layouts[0].loadedParts.size(), 12u);
    // Page numbers count from zero, so page 1 is the second of the two pages that NumPagine gives.
    EXPECT_EQ(loaded.Layouts[0].loadedParts[7].page, 1);
    const std::string text = ReadPan("Ala");
    // The two searches fix the ends of the section: it opens with the page of part 0, and
    // NumPagine comes after the flip of the last part.
    EXPECT_NE(text.find("[PosizioneCentine]\nCentina#0_iPagina=0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Centina#11_FLIP_Y=0\nNumPagine=2\n"), std::string::npos);
}

TEST_F(PanFiles, FoamPanelSavesLoadsAndSavesTheSameBytes)
{
    CPannello_Pol loaded;
    RoundTrip<CPannello_Pol>(
        *this, [](CPannello_Pol& p, const std::string& n) { test::FillFoamPanel(p, n); }, "Nucleo", loaded);
    EXPECT_EQ(loaded.DimaTipo, 1);
    EXPECT_DOUBLE_EQ(loaded.CorrTEInf[1], -1.25);
    EXPECT_EQ(loaded.NumMarcatori, 6);
    EXPECT_DOUBLE_EQ(loaded.RampaLEdxDown[1], 4.0);
    EXPECT_EQ(loaded.RaggruppaSpars, 1);
    EXPECT_EQ(loaded.ApplicaEntraSparsDoppio, 0);
    EXPECT_EQ(ReadPanelKind(PanFile("Nucleo")), PanelKind::Foam);
}

TEST_F(PanFiles, CncPanelKeepsItsTwoLineDescription)
{
    CPannello_Pol_Cnc loaded;
    RoundTrip<CPannello_Pol_Cnc>(
        *this, [](CPannello_Pol_Cnc& p, const std::string& n) { test::FillCncPanel(p, n); }, "Cnc", loaded);
    // A key holds its value on one line, so the line break is written as a mark and turned back
    // into CR LF on loading.
    EXPECT_EQ(loaded.Descrizione, "Prima riga\r\nSeconda riga");
    EXPECT_NE(ReadPan("Cnc").find("Descrizione=Prima riga<BR>Seconda riga\n"), std::string::npos);
    EXPECT_DOUBLE_EQ(loaded.m_Kerf0, 1.2);
    EXPECT_DOUBLE_EQ(loaded.DistanzaCarrelli, 900.0);
    EXPECT_EQ(loaded.AllineaBU, 1);
    EXPECT_EQ(ReadPanelKind(PanFile("Cnc")), PanelKind::Cnc);
}

TEST_F(PanFiles, SectionsAndKeysInTheOrderOfWriting)
{
    CPannello p;
    test::FillRibbedPanel(p, "Ordine");
    ASSERT_TRUE(p.SavePan());
    const std::string text = ReadPan("Ordine");
    // Each search starts where the last match began, so the texts have to occur in the listed
    // order. Other keys may stand between them; only the pieces with embedded line breaks demand
    // direct neighbours.
    size_t at = 0;
    for (const char* s :
        { "[Header]\nTipoPannello=1\n\n[Gen]\nDescrizione=Ala di prova\nTipoPianta=0\n", "[Spaz]",
            "PosCentinaN11=800.0000", "[Prof]", "[Cop]", "[BE]", "[BU]", "[Spars]\nNumero=3\n", "[Spar#2]",
            "[Alleggs]\nNumero=2\nAutomatico=1\nTipoEntrataFiloCaldo=0\n"
            "ZonaEntrataFiloCaldo=2\n",
            "[Allegg#1]", "[Tab]", "[Last]\nTipoFormatoPianta=0\nNomeFormatoPianta=A3\n",
            "IMPOSTATA_POSIZIONI_CENTINE=1", "[PosizioneCentine]" }) {
        const size_t next = text.find(s, at);
        ASSERT_NE(next, std::string::npos) << s << "\n" << text;
        at = next;
    }
    // The key of the nose layout has to be absent altogether, not present with the value 0.
    EXPECT_EQ(text.find("IMPOSTATA_POSIZIONI_NASO"), std::string::npos);
}

// There are two sets of defaults. A panel opened by name takes the missing-key values, such as 250
// for Corda1 and 5 for BEHeight; one built without a name takes the new-panel values, 200 and 10.
// Exchanging the sets would change how sparse files read.
TEST_F(PanFiles, HeaderOnlyGivesTheMissingKeyDefaults)
{
    WritePan("Solo", "[Header]\nTipoPannello=1\n");
    CPannello p("Solo");
    EXPECT_EQ(p.m_nNewPanel, 0);
    EXPECT_DOUBLE_EQ(p.Lunghezza, 1000.0);
    EXPECT_DOUBLE_EQ(p.Corda0, 350.0);
    EXPECT_DOUBLE_EQ(p.Corda1, 250.0);
    EXPECT_DOUBLE_EQ(p.Freccia, 25.0);
    EXPECT_DOUBLE_EQ(p.BEHeight[0], 5.0);
    // The missing count becomes 10 and each missing station becomes 0. The stations are not spread
    // over the length of 1000.
    ASSERT_EQ(p.RibStations.GetSize(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p.RibStations[i]->x, 0.0);
    EXPECT_EQ(p.Spars.GetSize(), 0);
    EXPECT_EQ(p.Alleggerimenti.GetSize(), 0);
    EXPECT_TRUE(m_reporter.Empty());

    // A name without a file behaves like a file without keys: the panel does not count as new,
    // nothing is reported and no file is created.
    CPannello absent("Assente");
    EXPECT_EQ(absent.m_nNewPanel, 0);
    EXPECT_DOUBLE_EQ(absent.Corda1, 250.0);
    EXPECT_EQ(absent.RibStations.GetSize(), 10);
    EXPECT_TRUE(m_reporter.Empty());
    EXPECT_EQ(PanelFiles(), std::vector<std::string> { "Solo.pan" });

    CPannello fresh;
    EXPECT_EQ(fresh.m_nNewPanel, 1);
    EXPECT_DOUBLE_EQ(fresh.Corda1, 200.0);
    EXPECT_DOUBLE_EQ(fresh.BEHeight[0], 10.0);
    EXPECT_EQ(fresh.RibStations.GetSize(), 0);
    EXPECT_EQ(fresh.Layouts[0].Impostata + fresh.Layouts[1].Impostata + fresh.Layouts[2].Impostata, 0);
    EXPECT_EQ(fresh.m_nSampleCount, 1000);
    EXPECT_EQ(CPannello_Pol_Cnc().m_nSampleCount, 250);
}

// Shows where a CNC panel gets values that its file lacks: from the program settings or from the
// panel's own dimensions.
TEST_F(PanFiles, CncFallbacksForOlderFiles)
{
    WriteSettings("[OpzioniFiloCaldo]\nKerf0=0.7000\nKerf1=0.8000\n[ImpostazioniCnc4Assi]\nLunghezza=1200\n"
                  "MaxX=650\nMaxY=420\n");
    WritePan("Vecchio",
        "[Header]\nTipoPannello=2\n[Gen]\nLunghezza=800\n[Cop]\nm_Kerf1=1.9\n"
        "[TipoDima]\nDimaTipo=2\n[Dima]\nDimaD0=-10\nDimaD1=-10\n");
    // TipoPannello=2 alone does not tell foam from CNC. DimaTipo=2 makes it CNC, while 1 makes it
    // foam.
    EXPECT_EQ(ReadPanelKind(PanFile("Vecchio")), PanelKind::Cnc);
    CPannello_Pol_Cnc p("Vecchio");
    // The file gives m_Kerf1=1.9 but no m_Kerf0. Both kerfs are then expected from the settings,
    // so the lone second value is not used.
    EXPECT_DOUBLE_EQ(p.m_Kerf0, 0.7);
    EXPECT_DOUBLE_EQ(p.m_Kerf1, 0.8);
    // The distance follows from the file's own numbers, 800 - 10 - 10 = 780, and not from the 1200
    // in the settings. Only the new panel below takes 1200.
    EXPECT_DOUBLE_EQ(p.DistanzaCarrelli, 780.0);
    EXPECT_DOUBLE_EQ(p.MaxXCarrello, 650.0);
    EXPECT_DOUBLE_EQ(p.MaxYCarrello, 420.0);

    CPannello_Pol_Cnc fresh;
    EXPECT_DOUBLE_EQ(fresh.DistanzaCarrelli, 1200.0);
    EXPECT_DOUBLE_EQ(fresh.m_Kerf1, 0.8);
    EXPECT_DOUBLE_EQ(fresh.DimaD[0], -10.0);
    EXPECT_EQ(fresh.DimaTipo, 2);
    // With mode 0 GetKerf answers from the settings and ignores the panel's 2.5; with mode 1 it
    // returns the panel's own value.
    fresh.ModoKerf = 0;
    fresh.m_Kerf0 = 2.5;
    EXPECT_DOUBLE_EQ(fresh.GetKerf(0), 0.7);
    fresh.ModoKerf = 1;
    EXPECT_DOUBLE_EQ(fresh.GetKerf(0), 2.5);
}

// The section, key and type names are written in mixed case on purpose; both the loader and
// ReadPanelKind have to find them.
TEST_F(PanFiles, KeysAndKindsReadWithoutRegardToCase)
{
    WritePan("Contorno",
        "[header]\nTIPOPANNELLO=1\n[LAST]\nIMPOSTATA_POSIZIONI_CONTORNO=1\n"
        "NumcentineContornoImpostato=7\n");
    CPannello p("Contorno");
    EXPECT_EQ(p.Layouts[2].Impostata, 1);
    EXPECT_EQ(p.Layouts[2].NumParti, 7);
    EXPECT_EQ(ReadPanelKind(PanFile("Contorno")), PanelKind::Ribbed);
    WritePan("Schiuma", "[Header]\nTipoPannello=2\n[TipoDima]\nDimaTipo=1\n");
    EXPECT_EQ(ReadPanelKind(PanFile("Schiuma")), PanelKind::Foam);
    WritePan("Niente", "[Gen]\nLunghezza=3\n");
    // Without a type key the kind stays unknown and does not fall back to one of the three.
    EXPECT_EQ(ReadPanelKind(PanFile("Niente")), std::nullopt);
}

TEST_F(PanFiles, HoleListReadsMissingRecordsWithDefaults)
{
    WritePan(
        "Fori", "[Header]\nTipoPannello=1\n[Alleggs]\nNumero=3\n[Allegg#0]\nNome=A\n[Allegg#2]\nx1_0=12.5\n");
    CPannello p("Fori");
    // Numero decides the size of the list, not the sections present. Record 1 has no section, so
    // it gets default values and a name made from its index; record 2 gives one key and takes the
    // rest from the defaults.
    ASSERT_EQ(p.Alleggerimenti.GetSize(), 3);
    const CAlleggerimento& second = p.Alleggerimenti[1];
    EXPECT_EQ(second.Nome, "Allegg#1");
    EXPECT_EQ(second.TipoSezione, 0);
    EXPECT_DOUBLE_EQ(second.SpessBordoPerc, 20.0);
    EXPECT_DOUBLE_EQ(second.x1_0, 50.0);
    EXPECT_DOUBLE_EQ(second.x2_1, 100.0);
    EXPECT_EQ(second.DaCentina, 1);
    EXPECT_EQ(second.ACentina, 10);
    EXPECT_DOUBLE_EQ(p.Alleggerimenti[2].x1_0, 12.5);

    p.Alleggerimenti.Automatico = 1;
    // Emptying the list drops the records but keeps the settings that belong to the list as a
    // whole.
    p.Alleggerimenti.RemoveAll();
    EXPECT_EQ(p.Alleggerimenti.GetSize(), 0);
    EXPECT_EQ(p.Alleggerimenti.Automatico, 1);
    std::vector<std::unique_ptr<int>> owned;
    owned.push_back(std::make_unique<int>(1));
    // The arguments 0, 0 cover no element, so the only pointer stays in the list.
    DeletePtrArrayRange(owned, 0, 0);
    EXPECT_EQ(owned.size(), 1u);
}

TEST_F(PanFiles, LayoutItemsOfPartsOnNoPage)
{
    CPannello p;
    CPanelSheet sheet;
    test::BuildSheetLayout(sheet, 3, 1, 2); // part 2 on no page
    CIniText text;
    ASSERT_TRUE(p.SaveLayoutItems(text, sheet.Pages, sheet.Items, "PosizioneCentine"));
    // The page of each part comes first, then the offsets and flips. Part 2 is on no page, so it
    // is written with -1 and has no offset or flip keys, though it still takes a place in the
    // numbering.
    EXPECT_EQ(text.Serialise(),
        "[PosizioneCentine]\nCentina#0_iPagina=0\nCentina#1_iPagina=0\nCentina#2_iPagina=-1\n"
        "Centina#0_xOffset=12.5000\nCentina#0_yOffset=20.0000\nCentina#0_FLIP_X=0\n"
        "Centina#0_FLIP_Y=1\nCentina#1_xOffset=52.7500\nCentina#1_yOffset=23.1250\n"
        "Centina#1_FLIP_X=1\nCentina#1_FLIP_Y=0\nNumPagine=1\n");
    CPanelSheet none;
    test::BuildSheetLayout(none, 2, 1, 0);
    CIniText empty;
    ASSERT_TRUE(p.SaveLayoutItems(empty, none.Pages, none.Items, "PosizioneNaso"));
    // The fallback of 9 tells a written 0 apart from a missing key, which would return 9.
    EXPECT_EQ(empty.GetInt("PosizioneNaso", "NumPagine", 9), 0);
}

TEST_F(PanFiles, LayoutWithoutFileArgumentChangesOnlyItsOwnKeys)
{
    CPannello p;
    test::FillRibbedPanel(p, "Tavola");
    // Without a rib layout no position section follows [Last], so keys added there land at the end
    // of the file and the prefix comparison below can hold.
    p.Layouts[0] = CSavedLayout {};
    ASSERT_TRUE(p.SavePan());
    const std::string before = ReadPan("Tavola");
    test::BuildSheetLayout(p.Sheets[1], 4, 1, 4);
    p.Layouts[1] = test::MadeLayout(4);
    // With nullptr the layout goes into the panel's existing file, found by its name, instead of
    // into a text that the caller is building.
    ASSERT_TRUE(p.SaveNoseLayout(nullptr));
    const std::string after = ReadPan("Tavola");
    // The whole earlier text has to be the start of the new one, so no existing key was changed,
    // moved or reformatted.
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_NE(after.find("IMPOSTATA_POSIZIONI_NASO=1"), std::string::npos);
    EXPECT_NE(after.find("[PosizioneNaso]"), std::string::npos);

    // There is no file under this name to add the layout to. The call fails with a message and
    // does not create one.
    p.m_strNome = "Senza file";
    EXPECT_FALSE(p.SaveContourLayout(nullptr));
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 64805 });
    EXPECT_EQ(PanelFiles(), std::vector<std::string> { "Tavola.pan" });
}

// ---- faults of the old save ---------------------------------------------------------------------

TEST_F(PanFiles, SaveOverAnotherFileDoesNotMergeIntoIt)
{
    // The file already there has six spars against the three to be saved, plus a section that
    // panels do not write. Any merging would leave Spar#5 or Vecchia behind.
    WritePan("Altro",
        "[Header]\nTipoPannello=1\n[Spars]\nNumero=6\n[Spar#5]\nNome=Vecchio\n[Vecchia]\nChiave=1\n");
    CPannello p;
    test::FillRibbedPanel(p, "Altro");
    ASSERT_TRUE(p.SavePan());
    const std::string text = ReadPan("Altro");
    EXPECT_EQ(text.find("Spar#5"), std::string::npos);
    EXPECT_EQ(text.find("Vecchia"), std::string::npos);
    EXPECT_NE(text.find("Numero=3"), std::string::npos);
}

TEST_F(PanFiles, RenamedPanelRemovesItsOldFileOnlyAfterTheNewOneIsWritten)
{
    CPannello first;
    test::FillRibbedPanel(first, "Ala");
    ASSERT_TRUE(first.SavePan());
    // Loading records "Ala" as the old name. Saving under another name then means writing the new
    // file and removing the old one.
    CPannello p("Ala");
    p.m_strNome = "Ala nuova";
    // The hook is asked at each step, and returning true makes that step fail. Here the new file
    // never gets its final name, so the old one has to stay and no temporary file may be left.
    p.SetSaveFailureHookForTests(
        [](CPannelloBase::SaveStep s) { return s == CPannelloBase::SaveStep::Rename; });
    EXPECT_FALSE(p.SavePan());
    EXPECT_EQ(PanelFiles(), std::vector<std::string> { "Ala.pan" });
    EXPECT_TRUE(m_reporter.HasId(64805));
    // An empty hook lets all steps run again. The same panel can then be saved, so the failed
    // attempt did not lose the old name.
    p.SetSaveFailureHookForTests({});
    ASSERT_TRUE(p.SavePan());
    EXPECT_EQ(PanelFiles(), std::vector<std::string> { "Ala nuova.pan" });
}

TEST_F(PanFiles, OldFileThatCannotBeRemovedIsReported)
{
    CPannello first;
    test::FillRibbedPanel(first, "Ala");
    ASSERT_TRUE(first.SavePan());
    CPannello p("Ala");
    p.m_strNome = "Ala 2";
    p.SetSaveFailureHookForTests(
        [](CPannelloBase::SaveStep s) { return s == CPannelloBase::SaveStep::RemoveOld; });
    // The new file is already complete when the removal fails, so the save counts as done. Both
    // files remain and a message with an id of its own, 64806, tells of the leftover.
    EXPECT_TRUE(p.SavePan());
    EXPECT_EQ(PanelFiles(), (std::vector<std::string> { "Ala 2.pan", "Ala.pan" }));
    EXPECT_TRUE(m_reporter.HasId(64806));
}

TEST_F(PanFiles, AFailureAtEachWriteStepLeavesTheOldFile)
{
    // RemoveOld is not in the list because it runs after the new file is in place and does not
    // make the save fail.
    for (CPannelloBase::SaveStep step :
        { CPannelloBase::SaveStep::CreateTemporary, CPannelloBase::SaveStep::Write,
            CPannelloBase::SaveStep::Flush, CPannelloBase::SaveStep::Rename }) {
        CPannello p;
        test::FillRibbedPanel(p, "Ala");
        ASSERT_TRUE(p.SavePan());
        const std::string before = ReadPan("Ala");
        // The panel is changed after the first save, so that a partly or wholly written new file
        // would differ from the text kept in before.
        p.Lunghezza = 950.0;
        p.Spars.RemoveAll();
        p.SetSaveFailureHookForTests([step](CPannelloBase::SaveStep s) { return s == step; });
        m_reporter.Clear();
        EXPECT_FALSE(p.SavePan());
        EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 64805 });
        EXPECT_EQ(ReadPan("Ala"), before);
        // The folder listing also shows that no temporary file is left, whichever step failed.
        EXPECT_EQ(PanelFiles(), std::vector<std::string> { "Ala.pan" });
    }
}

// Each case spoils one thing in an otherwise valid panel and expects exactly one message. Removing
// one of the twelve stations breaks their match with NumCentine (62798). A line break inside a
// text would split a key's line (64804). A blank name gives 64802, and the reserved name gives
// 64803 even with spaces around it.
TEST_F(PanFiles, RefusedSavesWriteNothing)
{
    struct Case {
        const char* what;
        std::function<void(CPannello&)> spoil;
        int message;
    };
    const std::vector<Case> cases = {
        { "stations", [](CPannello& p) { p.RibStations.RemoveAt(3); }, 62798 },
        { "description", [](CPannello& p) { p.Descrizione = "due\nrighe"; }, 64804 },
        { "spar name", [](CPannello& p) { p.Spars[1].m_strNome = "a\r\nb"; }, 64804 },
        { "hole name", [](CPannello& p) { p.Alleggerimenti[0].Nome = "x\ry"; }, 64804 },
        { "blank name", [](CPannello& p) { p.m_strNome = "   "; }, 64802 },
        { "reserved name", [](CPannello& p) { p.m_strNome = " _________reserved "; }, 64803 },
    };
    // This short file stands under the name the panel would use, so a refused save that still
    // wrote something would show in its text.
    WritePan("Ala", "[Header]\nTipoPannello=1\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPannello p;
        test::FillRibbedPanel(p, "Ala");
        c.spoil(p);
        m_reporter.Clear();
        EXPECT_FALSE(p.SavePan());
        EXPECT_EQ(m_reporter.Ids(), std::vector<int> { c.message });
        EXPECT_EQ(ReadPan("Ala"), "[Header]\nTipoPannello=1\n");
        EXPECT_EQ(PanelFiles(), std::vector<std::string> { "Ala.pan" });
    }
}

TEST_F(PanFiles, NamesBecomeFileNamesOnlyThroughTheCleaning)
{
    CPannello p;
    p.m_strNome = " Ala: v1.2/b ";
    // The outer spaces go, the colon and the dot become commas, and the slash becomes a dash. The
    // panel keeps its name as typed; only the path uses the cleaned form.
    EXPECT_EQ(p.GetPanFilePath(), Panels() / "Ala, v1,2-b.pan");
    EXPECT_EQ(p.m_strNome, " Ala: v1.2/b ");
    // The number of stations has to equal NumCentine, or the save is refused before a file name
    // matters.
    p.RibStations.RemoveAll();
    for (int i = 0; i < p.NumCentine; ++i)
        p.RibStations.Add(i * 100.0, 0.0, 1);
    ASSERT_TRUE(p.SavePan());
    EXPECT_EQ(PanelFiles(), std::vector<std::string> { "Ala, v1,2-b.pan" });
    // With dots and slashes replaced, a name that looks like a relative path stays a plain file
    // name inside the panels folder.
    EXPECT_EQ(p.GetPanFilePath("../../x"), Panels() / ",,-,,-x.pan");
    p.m_strNome = " \t";
    // Nothing is left of a name made of white space, and an empty path stands for that.
    EXPECT_TRUE(p.GetPanFilePath().empty());
}

// Counts that are negative or far too large have to be refused before they are used to size a
// list. Each case names the panel class that reads the damaged key.
TEST_F(PanFiles, DamagedCountsRefuseTheFile)
{
    struct Case {
        const char* text;
        const char* kind;
    };
    const std::vector<Case> cases = {
        { "[Spaz]\nNumCentine=2000000000\n", "ribbed" },
        { "[Spaz]\nNumCentine=-4\n", "ribbed" },
        { "[Spars]\nNumero=99999999\n", "ribbed" },
        { "[Alleggs]\nNumero=100000\n", "foam" },
        { "[Dima]\nNumDimeNaso=5000000\n", "cnc" },
        { "[Dima3]\nNumMarcatori=12345678\n", "foam" },
        { "[PosizioneDime]\nNumPagine=70000\n", "foam" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The valid length of 777 comes before the damaged count, so it would show up if the
        // values read so far were kept.
        WritePan("Rotto", std::string("[Gen]\nLunghezza=777\n") + c.text);
        m_reporter.Clear();
        std::unique_ptr<CPannelloBase> p;
        if (std::string(c.kind) == "ribbed")
            p = std::make_unique<CPannello>("Rotto");
        else if (std::string(c.kind) == "foam")
            p = std::make_unique<CPannello_Pol>("Rotto");
        else
            p = std::make_unique<CPannello_Pol_Cnc>("Rotto");
        EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 64807 });
        // The refused panel is in the state of a new one: the length is the default 1000 and
        // m_nNewPanel is 1, which a load by name otherwise sets to 0.
        EXPECT_DOUBLE_EQ(p->Lunghezza, 1000.0);
        EXPECT_EQ(p->m_nNewPanel, 1);
    }
}

TEST_F(PanFiles, CncDescriptionLineBreaksOfEveryKindBecomeBreakMarks)
{
    CPannello_Pol_Cnc p;
    test::FillCncPanel(p, "Righe");
    // A lone LF and a lone CR each become one mark. Loading turns every mark into CR LF, so the
    // text comes back with the same lines but not with the same break characters.
    p.Descrizione = "una\ndue\rtre";
    ASSERT_TRUE(p.SavePan());
    EXPECT_NE(ReadPan("Righe").find("Descrizione=una<BR>due<BR>tre\n"), std::string::npos);
    CPannello_Pol_Cnc loaded("Righe");
    EXPECT_EQ(loaded.Descrizione, "una\r\ndue\r\ntre");
}

TEST_F(PanFiles, AMissingPanelsFolderIsReported)
{
    CPannello p;
    test::FillRibbedPanel(p, "Ala");
    p.SetPanelsFolder(m_program.Path() / "Manca");
    // The save does not create the missing folder; it fails with the same message as other write
    // errors.
    EXPECT_FALSE(p.SavePan());
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 64805 });
    EXPECT_FALSE(std::filesystem::exists(m_program.Path() / "Manca"));
}

TEST_F(PanFiles, CopyFromCopiesInMemory)
{
    CPannello_Pol_Cnc source;
    test::FillCncPanel(source, "Sorgente");
    // The loaded name is set apart from the current name, so the checks below can tell whether
    // copying disturbs either of them in the source.
    source.m_strLoadedAs = "Prima";
    CPannello_Pol_Cnc copy;
    copy.CopyFrom(source);
    EXPECT_TRUE(PanelFiles().empty());
    // The copy takes over the values but not the identity: both of its names are the reserved one,
    // so it is not tied to the source's file.
    EXPECT_EQ(copy.m_strNome, CPannelloBase::kReservedName);
    EXPECT_EQ(copy.m_strLoadedAs, CPannelloBase::kReservedName);
    EXPECT_EQ(copy.m_nNewPanel, 0);
    EXPECT_EQ(source.m_strNome, "Sorgente");
    EXPECT_EQ(source.m_strLoadedAs, "Prima");
    ExpectSameLists(source, copy);
    EXPECT_DOUBLE_EQ(copy.m_Kerf1, 0.9);
    EXPECT_DOUBLE_EQ(copy.OffsetOverBlock, 14.0);
    EXPECT_EQ(copy.Descrizione, source.Descrizione);

    // The same stored values: the two files are the same bytes.
    ASSERT_TRUE(source.SavePan());
    // The copy needs a name of its own before it is saved. The panel's name is not stored in the
    // text, so two files with different names can still hold equal bytes.
    copy.m_strNome = "Copia";
    ASSERT_TRUE(copy.SavePan());
    EXPECT_EQ(ReadPan("Copia"), ReadPan("Sorgente"));
}

} // namespace
} // namespace velmora
