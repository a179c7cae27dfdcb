// The panel archive's commands that build a panel from its file, on real panels over a real
// section archive: the rib layout through the positioning dialog (Cancel writes nothing, OK the
// moved placement), and the CNC G-code export after the 4-axis settings dialog (its Cancel starts
// nothing; the file is the cut path the CNC code writes for that panel, the warnings come after).
#include "cnc/cnc_fixture.h"

#include "cnc/gcode_settings.h"
#include "panels/panel_archive.h"
#include "panels/ui/dial_archivio_pannelli.h"
#include "panels/ui/sheet_preview_dialogs.h"
#include "shared/ui/static_anteprima.h"
#include "../../shared/ui/wx_test_app.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace archive_cmd;

wxDialog* ActiveModal()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = wxDynamicCast(w, wxDialog); d && d->IsModal())
            return d;
    return nullptr;
}

void OnModal(std::function<void(wxDialog*)> action)
{
    test::WhenIdle([action] {
        wxDialog* d = ActiveModal();
        ASSERT_NE(d, nullptr);
        action(d);
    });
}

// The program's positioning windows, as the program installs them.
class DialogLayoutUi final : public CSheetLayoutUi {
public:
    std::unique_ptr<IPanelProgress> OpenProgress(int*) override { return nullptr; }
    bool RunPositioning(const std::vector<CSheetPage*>& pages, double, double) override
    {
        return RunPositioningDialog(nullptr, pages);
    }
};

class ArchiveCommands : public test::CncPanelTest {
protected:
    void SetUp() override
    {
        test::RequireDisplay();
        test::CncPanelTest::SetUp();
        fs::create_directories(m_program.Path() / "Panels");
        SetPanelsWorkingFolder(m_program.Path() / "Panels");
        m_previousUi = SetSheetLayoutUi(&m_ui);
        m_previousWriter = g_pGCode4Assi;
        g_pGCode4Assi = &m_writer;
        m_previousUnits = g_pUnitaMisura;
        g_pUnitaMisura = &m_units;
    }
    void TearDown() override
    {
        g_pUnitaMisura = m_previousUnits;
        g_pGCode4Assi = m_previousWriter;
        SetSheetLayoutUi(m_previousUi);
        SetPanelsWorkingFolder({});
        test::CncPanelTest::TearDown();
    }
    fs::path PanFile(const std::string& name) const { return m_program.Path() / "Panels" / (name + ".pan"); }
    static void Select(CDialArchivioPannelli& archive, const std::string& name)
    {
        for (long i = 0; i < archive.m_list->GetItemCount(); ++i)
            archive.m_list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
        archive.SelectByName(name);
        ASSERT_EQ(archive.GetSelectedName(), name);
    }

    test::TempProgramFolder m_program;
    DialogLayoutUi m_ui;
    CSheetLayoutUi* m_previousUi = nullptr;
    CDialGCode4Assi* m_previousWriter = nullptr;
    CDialUnitaMisura* m_previousUnits = nullptr;
};

TEST_F(ArchiveCommands, TheRibLayoutIsSavedOnlyWhenThePositioningIsConfirmed)
{
    {
        CPannello p;
        test::RibPanelTest::Load(p);
        p.m_strNome = "Ala";
        p.NumCentine = 12;
        p.RibStations.RemoveAll();
        for (int i = 0; i < 12; ++i)
            p.RibStations.Add(i * p.LunghezzaST / 11, 0.0, 1);
        p.Formati[1] = { 1, "", 420.0, 297.0 };
        ASSERT_TRUE(p.SavePan());
    }
    const std::string saved = test::ReadFileBytes(PanFile("Ala"));
    CDialArchivioPannelli archive(nullptr);
    Select(archive, "Ala");
    // Cancel after a cut: the file stays as it was.
    OnModal([](wxDialog* d) {
        auto* dlg = static_cast<CDialPosizionamento*>(d);
        EXPECT_EQ(dlg->m_edit.Entries().size() + 0u, static_cast<size_t>(dlg->m_list->GetCount()));
        dlg->m_edit.SetSelected(dlg->m_edit.Entries().front().key, true);
        test::ClickButton(d, 1442);
        test::ClickButton(d, wxID_CANCEL);
    });
    archive.RunCommand(kLayout);
    EXPECT_EQ(test::ReadFileBytes(PanFile("Ala")), saved);

    // OK after MRD2 on the first rib of page 1: the layout is the panel's, the rib 10 mm right
    // and 10 mm down of where the automatic layout put it.
    int key = -1;
    double x = 0, y = 0;
    OnModal([&](wxDialog* d) {
        auto* dlg = static_cast<CDialPosizionamento*>(d);
        const CSheetItem* first = dlg->m_edit.CurrentPage()->m_items.GetAt(0);
        key = first->m_nKey;
        x = first->m_dOffsetX;
        y = first->m_dOffsetY;
        dlg->m_edit.SetSelected(key, true);
        dlg->Synchronise();
        test::ClickButton(d, 1625);
        test::ClickButton(d, wxID_OK);
    });
    archive.RunCommand(kLayout);
    CPannello reloaded("Ala");
    ASSERT_EQ(reloaded.Layouts[0].Impostata, 1);
    ASSERT_GT(reloaded.Layouts[0].loadedParts.size(), static_cast<size_t>(key));
    EXPECT_NEAR(reloaded.Layouts[0].loadedParts[static_cast<size_t>(key)].x, x + 10.0, 1e-3);
    EXPECT_NEAR(reloaded.Layouts[0].loadedParts[static_cast<size_t>(key)].y, y - 10.0, 1e-3);
    EXPECT_EQ(reloaded.Layouts[0].loadedParts[static_cast<size_t>(key)].page, 0);
}

TEST_F(ArchiveCommands, TheGCodeIsWrittenAfterTheMachineSettingsAndItsWarningsFollow)
{
    {
        CPannello_Pol_Cnc p;
        Build(p);
        p.m_strNome = "Cnc";
        ASSERT_TRUE(p.SavePan());
    }
    CDialArchivioPannelli archive(nullptr);
    Select(archive, "Cnc");
    int chosen = 0;
    const fs::path file = m_program.Path() / "uscita.nc";
    archive.ChooseGCodeFile = [&](const std::string& proposed) {
        ++chosen;
        EXPECT_EQ(proposed, (m_program.Path() / "Panels" / "Cnc.nc").string());
        return file.string();
    };
    // Cancel on the settings: no file chosen, nothing written, nothing said.
    m_reporter.Clear();
    OnModal([](wxDialog* d) { test::ClickButton(d, wxID_CANCEL); });
    archive.RunCommand(kExportGCode);
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(fs::exists(file));
    OnModal([](wxDialog* d) { test::ClickButton(d, wxID_CANCEL); });
    archive.RunCommand(kSimulation);
    EXPECT_TRUE(m_reporter.Empty());

    OnModal([](wxDialog* d) { test::ClickButton(d, wxID_OK); });
    archive.RunCommand(kExportGCode);
    EXPECT_EQ(chosen, 1);
    ASSERT_TRUE(fs::exists(file));
    // The same panel through the CNC code directly.
    CPannello_Pol_Cnc same("Cnc");
    EXPECT_EQ(test::ReadFileBytes(file), Write(same));
    // One message, after the write, naming the file.
    ASSERT_EQ(m_reporter.Messages().size(), 1u);
    const int id = m_reporter.Messages()[0].id;
    EXPECT_TRUE(id == 64989 || id == 64990) << id;
    EXPECT_NE(m_reporter.Messages()[0].text.find(file.string()), std::string::npos);
    EXPECT_EQ(id == 64990, !same.Warnings.empty());
}

TEST_F(ArchiveCommands, ThePlanformPreviewShowsThePanelOrItsMissingSection)
{
    {
        CPannello p;
        test::RibPanelTest::Load(p);
        p.m_strNome = "Ala";
        ASSERT_TRUE(p.SavePan());
        p.m_strNome = "Senza";
        p.NomeProfilo1 = "Profilo che non c'e'";
        ASSERT_TRUE(p.SavePan());
    }
    CDialArchivioPannelli archive(nullptr);
    Select(archive, "Ala");
    bool shown = false;
    OnModal([&shown](wxDialog* d) {
        auto* preview = dynamic_cast<CDialAnteprima*>(d);
        ASSERT_NE(preview, nullptr);
        shown = true;
        // The planform on its page: the page holds the one planform drawing.
        ASSERT_NE(preview->m_preview->m_pPage, nullptr);
        EXPECT_EQ(preview->m_preview->m_pPage->m_items.GetSize(), 1);
        EXPECT_GT(preview->m_preview->m_pPage->m_items.GetAt(0)->m_contours.GetSize(), 0);
        test::ClickButton(d, wxID_CANCEL);
    });
    archive.RunCommand(kPlanformPreview);
    EXPECT_TRUE(shown);

    m_reporter.Clear();
    Select(archive, "Senza");
    // Nothing may open: a dialog that does is closed and counted.
    test::WhenIdle([] {
        if (wxDialog* d = ActiveModal()) {
            ADD_FAILURE() << "a window opened";
            d->EndModal(wxID_CANCEL);
        }
    });
    archive.RunCommand(kPlanformPreview);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { 62853 });
}

} // namespace
} // namespace velmora
