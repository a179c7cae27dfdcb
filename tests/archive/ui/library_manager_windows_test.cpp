// The library manager and the copy-and-move dialog on real library files: the list with the
// working library marked, the buttons by selection, a library created through the data dialog
// (its name cleaned), and sections copied from one side to the other. VELMORA_LIBRARY_SHOTS,
// when set, names a folder for screenshots.
#include "archive/ui/dial_copia_sposta.h"
#include "archive/ui/dial_gestione_librerie.h"
#include "archive/ui/filtraggio_avanzato_dialog.h"
#include "archive/ui/section_list_ctrl.h"
#include "library_test_support.h"
#include "wx_test_app.h"

#include "shared/settings/ini_file.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Does nothing unless the folder variable is set, so ordinary runs need neither a display grabber
// nor a writable folder. When it is set, a failed screenshot command fails the test, since the
// exit status must be 0.
void Shot(wxWindow* w, const char* file)
{
    const char* folder = std::getenv("VELMORA_LIBRARY_SHOTS");
    if (!folder)
        return;
    // The grab takes the whole root window, so the window has to be on top; six rounds of event
    // handling and 50 ms pauses, about 300 ms, give it time to be painted.
    w->Raise();
    for (int i = 0; i < 6; ++i) {
        Flush();
        wxMilliSleep(50);
    }
    EXPECT_EQ(std::system(("import -window root '" + std::string(folder) + "/" + file + "'").c_str()), 0);
}

// Leaves exactly `rows` selected: every row is cleared first, as a selection left from an earlier
// step would change which buttons are on. The closing flush lets pending events run before the
// caller checks the buttons.
void Select(wxListCtrl* list, std::initializer_list<long> rows)
{
    for (long i = 0; i < list->GetItemCount(); ++i)
        list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    for (long r : rows)
        list->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Flush();
}

// Gives each test its own program folder with two libraries, Base holding three sections and Altra
// one. Member order matters: m_program comes before m_manager, whose initialiser builds its paths
// from it.
class LibraryManagerWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_program / "archive");
        fs::create_directories(Folder());
        fs::copy_file(OutputDir() / "archive" / "Empty.tmdb", m_program / "archive" / "Empty.tmdb");
        MakeLibrary(Folder() / "Base.mdb", {{"Uno", 6, 1}, {"Due", 7}, {"Tre", 9}});
        MakeLibrary(Folder() / "Altra.mdb", {{"Quattro", 8}});
        // m_archive is still empty when m_manager is constructed; from here on it names Base,
        // which the tests expect to see as the working library.
        m_archive = Folder() / "Base.mdb";
    }
    fs::path Folder() const { return m_program / "Libraries"; }

    RecordingReporter m_reporter;
    TempProgramFolder m_program;
    fs::path m_archive;
    CLibraryManager m_manager{Folder(), m_archive, m_program / "velmora.ini", [] {}, [](const fs::path&) { return true; }};
};

TEST_F(LibraryManagerWindows, ListButtonsAndCreate)
{
    CDialGestioneLibrerie d(nullptr, m_manager);
    d.Show();
    Flush();
    wxListCtrl* list = d.List();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0).utf8_string(), "Altra");
    EXPECT_EQ(list->GetItemText(1).utf8_string(), "Base");
    EXPECT_EQ(list->GetItemText(1, 1).utf8_string(), "3");
    EXPECT_EQ(list->GetItemText(1, 2).utf8_string(), "1");
    // GetItem fills in only what the mask asks for, so the row and the image mask must be set
    // before the call.
    wxListItem item;
    item.SetId(1);
    item.SetMask(wxLIST_MASK_IMAGE);
    ASSERT_TRUE(list->GetItem(item));
    EXPECT_EQ(item.GetImage(), 1);

    // Rows are in name order, so row 1 is Base and row 0 is Altra.
    Select(list, {1});
    EXPECT_TRUE(d.FindWindow(CDialGestioneLibrerie::kIdRename)->IsEnabled());
    EXPECT_FALSE(d.FindWindow(CDialGestioneLibrerie::kIdDelete)->IsEnabled());  // the working one
    EXPECT_FALSE(d.FindWindow(CDialGestioneLibrerie::kIdCopyMove)->IsEnabled());
    Select(list, {0});
    EXPECT_TRUE(d.FindWindow(CDialGestioneLibrerie::kIdDelete)->IsEnabled());
    Select(list, {0, 1});
    EXPECT_TRUE(d.FindWindow(CDialGestioneLibrerie::kIdCopyMove)->IsEnabled());
    EXPECT_FALSE(d.FindWindow(CDialGestioneLibrerie::kIdRename)->IsEnabled());
    EXPECT_TRUE(d.FindWindow(CDialGestioneLibrerie::kIdCreate)->IsEnabled());
    Shot(&d, "library-manager.png");

    // A new library through the data dialog: an empty name is refused first, then the name
    // typed with a full stop and a slash is stored with underscores.
    WhenIdle([&] {
        // Queued before OnCreate, because that call comes back only once the data dialog is
        // closed; this runs while the dialog is up.
        CDialDatiLibreria* data = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* x = dynamic_cast<CDialDatiLibreria*>(w); x && x->IsShown())
                data = x;
        ASSERT_NE(data, nullptr);
        ClickButton(data, wxID_OK);
        EXPECT_TRUE(data->IsShown());
        wxDynamicCast(data->FindWindow(CDialDatiLibreria::kIdName), wxTextCtrl)->SetValue("Nuova.v/2");
        wxDynamicCast(data->FindWindow(CDialDatiLibreria::kIdDescription), wxTextCtrl)->SetValue("vuota");
        Shot(data, "library-data.png");
        ClickButton(data, wxID_OK);
    });
    d.OnCreate();
    // A single report: the refused empty name gave it, and the second OK added none.
    EXPECT_EQ(m_reporter.Ids(), std::vector<int>{62675});
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(2).utf8_string(), "Nuova_v_2");
    EXPECT_EQ(list->GetItemText(2, 3).utf8_string(), "vuota");
}

TEST_F(LibraryManagerWindows, CopyBetweenTwoLibraries)
{
    CDialCopiaSposta d(nullptr, Folder(), "Base", "Altra", {"Altra", "Base"});
    d.Show();
    Flush();
    EXPECT_EQ(d.Rows(1).Size(), 3);
    EXPECT_EQ(d.Rows(2).Size(), 1);
    EXPECT_FALSE(d.FindWindow(CDialCopiaSposta::kIdCopyAB)->IsEnabled());
    d.List(1)->SelectOnly(d.Rows(1).FindName("Uno"));
    Flush();
    EXPECT_TRUE(d.FindWindow(CDialCopiaSposta::kIdCopyAB)->IsEnabled());
    EXPECT_TRUE(d.FindWindow(CDialCopiaSposta::kIdPreviewA)->IsEnabled());
    Shot(&d, "copy-move.png");
    // With true the section is moved: 3 and 1 rows become 2 and 2, and Uno is found only on side
    // 2. FindName gives a negative row for a missing name.
    EXPECT_TRUE(d.CopySelected(1, true));
    EXPECT_EQ(d.Rows(2).Size(), 2);
    EXPECT_EQ(d.Rows(1).Size(), 2);
    EXPECT_GE(d.Rows(2).FindName("Uno"), 0);
    EXPECT_LT(d.Rows(1).FindName("Uno"), 0);

    // Side A filtered by parameters: the names that begin with "Tr"; a refill keeps that filter.
    WhenIdle([&] {
        CFiltraggioAvanzatoDialog* filter = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* x = dynamic_cast<CFiltraggioAvanzatoDialog*>(w); x && x->IsShown())
                filter = x;
        ASSERT_NE(filter, nullptr);
        wxDynamicCast(filter->FindWindow(CFiltraggioAvanzatoDialog::kIdNameText), wxTextCtrl)->SetValue("Tr");
        ClickButton(filter, wxID_OK);
    });
    ClickButton(&d, CDialCopiaSposta::kIdParamsA);
    ASSERT_EQ(d.Rows(1).Size(), 1);
    EXPECT_EQ(d.Rows(1).Name(0), "Tre");
    // Base now holds Due and Tre, so a refill that lost the filter would show 2 rows instead of 1.
    d.RefreshList(1);
    EXPECT_EQ(d.Rows(1).Size(), 1);

    ClickButton(&d, wxID_CANCEL);
    // The default of -1 makes a setting that was never written fail the check.
    EXPECT_EQ(CIniFile().GetInt("VelmoraLibreria", "TipoAzione", -1), 1);
}

}  // namespace
}  // namespace velmora::test
