// The roughness dialog on a real archive: the two figures after each action, the save-as name
// edit, the store by save mode with the setting written, and a section that cannot be measured.
// VELMORA_ROUGHNESS_SHOTS, when set, names a folder for screenshots.
#include "archive/ui/dial_archivio.h"
#include "archive/ui/dial_rugosita.h"
#include "platform/string_table.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"
#include "wx_test_app.h"

#include <gtest/gtest.h>

#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <regex>

namespace velmora::test {
namespace {

using D = CDialRugosita;

void Shot(const char* file)
{
    const char* folder = std::getenv("VELMORA_ROUGHNESS_SHOTS");
    if (!folder)
        return;
    // About 0.3 s of event handling, so that the screen shows the latest state when it is grabbed.
    for (int i = 0; i < 6; ++i) {
        Flush();
        wxMilliSleep(50);
    }
    EXPECT_EQ(std::system(("import -window root '" + std::string(folder) + "/" + file + "'").c_str()), 0);
}

// "Originale" and "Attuale" of the roughness text.
std::pair<double, double> Figures(wxWindow* d)
{
    const std::string text
        = wxDynamicCast(d->FindWindow(D::kIdRoughness), wxStaticText)->GetLabel().utf8_string();
    std::smatch m;
    // An EXPECT, since gtest's ASSERT cannot be used in a function that returns a value. The
    // label's text is added to the failure message.
    EXPECT_TRUE(std::regex_search(text, m, std::regex("Originale = ([0-9.]+) - Attuale = ([0-9.]+)")))
        << text;
    // A match has three entries, the whole and the two figures. Without one, both come back as -1,
    // which no check for a positive roughness accepts.
    return m.size() == 3 ? std::pair { std::stod(m[1]), std::stod(m[2]) } : std::pair { -1.0, -1.0 };
}

class RoughnessWindows : public ArchiveTest {
protected:
    // Reading the file stores the section as well, so each test begins with one row in the
    // archive. The reporter is cleared so that the import leaves no messages behind.
    void SetUp() override
    {
        ArchiveTest::SetUp();
        CProfilo p;
        ASSERT_TRUE(
            p.ReadDatFile(SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true, true));
        m_name = p.m_name;
        m_reporter.Clear();
    }
    TempProgramFolder m_program;
    std::string m_name;
};

TEST_F(RoughnessWindows, FiguresFollowEachActionAndModeZeroStoresANewRow)
{
    D d(nullptr, &m_db);
    // Must be set before InitDialog, which loads the section of this name.
    d.m_strSectionName = m_name;
    d.Show();
    d.InitDialog();
    Flush();
    auto [loaded, now] = Figures(&d);
    EXPECT_GT(loaded, 0.0);
    // Nothing has been changed yet. Both figures are read back from the label, so they are
    // compared at the precision it prints.
    EXPECT_DOUBLE_EQ(loaded, now);
    auto* saveAs = wxDynamicCast(d.FindWindow(D::kIdSaveAsName), wxTextCtrl);
    EXPECT_EQ(saveAs->GetValue().utf8_string(), m_name + "_Smoothed");
    EXPECT_FALSE(saveAs->IsEnabled());
    wxDynamicCast(d.FindWindow(D::kIdSaveAs), wxRadioButton)->SetValue(true);
    // Setting a radio button from code sends no event, so the update a click would trigger is
    // called by hand; it enables the name field.
    d.UpdateSaveMode();
    EXPECT_TRUE(saveAs->IsEnabled());
    // Roughen: the noised value becomes the one as loaded.
    CRandom15 seeded(99);
    d.OnRoughen(seeded);
    const auto [roughLoaded, roughNow] = Figures(&d);
    EXPECT_DOUBLE_EQ(roughLoaded, roughNow);
    EXPECT_GT(roughLoaded, 3 * loaded);
    // Smoothing moves the second figure alone. The first stays at the noised value, so the label
    // shows how much of the roughness has gone: more than half after this step.
    ClickButton(&d, D::kIdWeighted);
    const auto [afterLoaded, afterNow] = Figures(&d);
    EXPECT_DOUBLE_EQ(afterLoaded, roughLoaded);
    EXPECT_LT(afterNow, roughNow / 2);
    ClickButton(&d, D::kIdCatmullRom);
    EXPECT_LT(Figures(&d).second, afterNow);
    Shot("roughness-dialog.png");
    // Reset: the stored section again, repanelled.
    ClickButton(&d, D::kIdReset);
    EXPECT_GE(d.Working().m_upper.GetSize(), 125);
    wxDynamicCast(d.FindWindow(D::kIdRename), wxRadioButton)->SetValue(true);
    ClickButton(&d, wxID_OK);
    // The plain name is taken by the source, so the new row gets "~1". Together with the count of
    // 2 this shows that the source was not replaced.
    EXPECT_EQ(d.m_strStoredName, m_name + "~1");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), 2);
    // The default of -1 is no save mode, so reading 0 proves that the key was written.
    EXPECT_EQ(CIniFile().GetInt("Rugosita", "TipoSalvataggio", -1), 0);
}

TEST_F(RoughnessWindows, OverwriteKeepsTheRowAndTheModeIsRemembered)
{
    // Taken before the dialog runs and compared afterwards: the same Id means the row was kept,
    // not deleted and added again. The query needs no condition, as the archive holds one section.
    const long id = Number("SELECT Id FROM Velmora");
    {
        D d(nullptr, &m_db);
        d.m_strSectionName = m_name;
        d.Show();
        d.InitDialog();
        wxDynamicCast(d.FindWindow(D::kIdOverwrite), wxRadioButton)->SetValue(true);
        d.UpdateSaveMode();
        ClickButton(&d, D::kIdWeighted);
        ClickButton(&d, wxID_OK);
        EXPECT_EQ(d.m_strStoredName, m_name);
    }
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), 1);
    EXPECT_EQ(Number("SELECT Id FROM Velmora"), id);
    // The points hang on the same Id, so the overwrite has put the dialog's points under the old
    // row.
    EXPECT_GE(Number("SELECT COUNT(*) FROM Coordinate WHERE Fk_Id_Profilo = " + std::to_string(id)), 260);
    D again(nullptr, &m_db);
    // Neither shown nor initialised: the constructor alone reads the remembered mode, 1 for
    // overwrite.
    EXPECT_EQ(again.m_nSaveMode, 1);
}

TEST_F(RoughnessWindows, SectionThatCannotBeMeasuredShowsNoFigure)
{
    D d(nullptr, &m_db);
    d.m_strSectionName = "No such section";
    d.Show();
    d.InitDialog();
    EXPECT_EQ(wxDynamicCast(d.FindWindow(D::kIdRoughness), wxStaticText)->GetLabel().utf8_string(),
        LoadString(64935));
    EXPECT_FALSE(d.FindWindow(D::kIdWeighted)->IsEnabled());
    EXPECT_FALSE(d.FindWindow(D::kIdCatmullRom)->IsEnabled());
    // With no section loaded OK must neither close the dialog nor store anything; the one row
    // counted below is the fixture's.
    ClickButton(&d, wxID_OK);
    EXPECT_TRUE(d.IsShown());
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), 1);
}

TEST_F(RoughnessWindows, ArchiveCommandOpensItOnTheSelectedSectionAndShowsTheStoredOne)
{
    auto* archive = new CDialArchivio(nullptr, &m_db);
    archive->Show();
    archive->ShowSection(m_name);
    Flush();
    bool ran = false;
    // Has to be queued before the command, which blocks until the dialog closes. The variable ran
    // tells afterwards that the callback found it.
    WhenIdle([&] {
        D* d = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* p = dynamic_cast<D*>(w); p && p->IsModal())
                d = p;
        ASSERT_NE(d, nullptr);
        ran = true;
        EXPECT_EQ(d->m_strSectionName, m_name);
        const auto [loaded, now] = Figures(d);
        EXPECT_GT(loaded, 0.0);
        ClickButton(d, D::kIdWeighted);
        EXPECT_DOUBLE_EQ(Figures(d).first, loaded);
        EXPECT_NE(Figures(d).second, now);
        ClickButton(d, wxID_OK);
    });
    archive->OnCommand(33060);
    EXPECT_TRUE(ran);
    // No save mode is chosen here, so the result also shows that a new row is what a fresh
    // settings folder gives. The archive then selects that row, not the source.
    EXPECT_EQ(archive->GetSelectedName(), m_name + "~1");
    archive->Destroy();
    Flush();
}

} // namespace
} // namespace velmora::test
