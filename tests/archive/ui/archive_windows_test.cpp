// The archive windows in the test process on an archive of the public section files: the
// archive dialog's list, selection state, menu, preview and similar sections, the filter
// reminder, the advanced filter window and the section picker. VELMORA_PICKER_SHOT, when set,
// names a screenshot of the display taken with the picker up.
#include "archive/archive_commands.h"
#include "archive/section_preview.h"
#include "archive/ui/dial_archivio.h"
#include "archive/ui/dial_scegli_profilo.h"
#include "archive/ui/filtraggio_avanzato_dialog.h"
#include "archive/ui/section_list_ctrl.h"
#include "archive/ui/section_preview_area.h"
#include "archive_corpus.h"
#include "shared/settings/ini_file.h"
#include "wx_test_app.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>
#include <set>
#include <cstdlib>

namespace velmora::test {
namespace {

using Names = std::vector<std::string>;

template <class T>
T* Control(wxWindow* w, int id)
{
    T* c = dynamic_cast<T*>(w->FindWindow(id));
    EXPECT_NE(c, nullptr) << "no control " << id;
    return c;
}

Names ListNames(CArchiveBrowser& b)
{
    Names out;
    CSectionListCtrl* list = b.List();
    for (long i = 0; i < list->GetItemCount(); ++i)
        out.push_back(list->GetItemText(i, 0).utf8_string());
    return out;
}

void PressEnter(wxWindow* w)
{
    wxKeyEvent e(wxEVT_CHAR_HOOK);
    e.m_keyCode = WXK_RETURN;
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

void Select(CArchiveBrowser& b, const std::vector<int>& rows)
{
    CSectionListCtrl* list = b.List();
    for (long i = list->GetFirstSelected(); i != -1; i = list->GetNextSelected(i))
        list->Select(i, false);
    for (int r : rows)
        list->Select(r, true);
    Flush();
}

class ArchiveWindows : public ArchiveCorpusTest {
protected:
    void SetUp() override
    {
        ArchiveCorpusTest::SetUp();
        m_naca = Column("SELECT [Nome] FROM [Velmora] WHERE [Nome] LIKE 'NACA 2412%'").at(0);
    }
    std::string m_naca;
};

TEST_F(ArchiveWindows, ArchiveDialogListSelectionMenuAndPreview)
{
    auto* d = new CDialArchivio(nullptr, &m_db);
    d->Show();
    Flush();
    CArchiveBrowser& b = d->Browser();
    EXPECT_EQ(ListNames(b), Column("SELECT [Nome] FROM [Velmora] ORDER BY [Nome]"));
    EXPECT_EQ(b.List()->GetItemText(2, 1).utf8_string(),
              Column("SELECT [Note] FROM [Velmora] ORDER BY [Nome]").at(2));
    EXPECT_EQ(Control<wxStaticText>(d, 1021)->GetLabel().utf8_string(), std::to_string(m_stored) + " velmora in lista.");
    EXPECT_FALSE(d->ReminderPending());  // the whole archive: no reminder
    wxMenuBar* bar = d->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 7u);
    EXPECT_EQ(bar->GetMenuLabel(3).utf8_string(), "E&labora");

    // Nothing selected: the selection's items off, the settings and the tips on.
    EXPECT_FALSE(bar->IsEnabled(CDialArchivio::MenuId(32896)));
    EXPECT_TRUE(bar->IsEnabled(CDialArchivio::MenuId(32797)));
    EXPECT_TRUE(bar->IsEnabled(CDialArchivio::MenuId(32928)));
    EXPECT_TRUE(bar->IsChecked(CDialArchivio::MenuId(32924)));
    EXPECT_FALSE(bar->GetMenu(3)->FindItemByPosition(1)->IsEnabled());
    EXPECT_FALSE(Control<wxButton>(d, 1022)->IsEnabled());
    EXPECT_EQ(b.Preview()->Section(), nullptr);

    // One row: the XFoil sub-menu and the similar sections; the preview and its figures.
    const int row = b.Rows().FindName(m_naca);
    Control<wxTextCtrl>(d, 1020)->ChangeValue("typed, not applied");
    Select(b, {row});
    EXPECT_EQ(d->GetSelectedName(), m_naca);
    EXPECT_TRUE(bar->GetMenu(3)->FindItemByPosition(1)->IsEnabled());
    EXPECT_TRUE(Control<wxButton>(d, 1022)->IsEnabled());
    EXPECT_TRUE(Control<wxButton>(d, 1006)->IsEnabled());  // the rib print of the selected section
    EXPECT_TRUE(bar->IsEnabled(CDialArchivio::MenuId(32896)));
    EXPECT_FALSE(bar->IsEnabled(CDialArchivio::MenuId(32970)));  // routed, its window not there yet
    ASSERT_NE(b.Preview()->Section(), nullptr);
    EXPECT_EQ(b.Preview()->Section()->m_name, m_naca);
    EXPECT_EQ(Control<wxStaticText>(d, 1108)->GetLabel().utf8_string(), PreviewFigures(*b.Preview()->Section()));
    EXPECT_EQ(Control<wxTextCtrl>(d, 1020)->GetValue(), "");  // the applied text comes back
    // The selection's flags: the corpus file has 35 points a side, so it may be interpolated.
    EXPECT_TRUE(d->Flags().interpolate);

    // Two rows: the sub-menu and the similar sections off; the preview stays.
    Select(b, {0, 1});
    std::vector<std::string> names;
    EXPECT_EQ(d->GetSelectedNames(names), 2);
    EXPECT_EQ(names, (Names{b.Rows().Name(0), b.Rows().Name(1)}));
    EXPECT_FALSE(bar->GetMenu(3)->FindItemByPosition(1)->IsEnabled());
    EXPECT_FALSE(Control<wxButton>(d, 1022)->IsEnabled());
    EXPECT_EQ(b.Preview()->Section()->m_name, m_naca);

    // The similar sections of one row, then a sort change gives the notes back.
    Select(b, {row});
    ClickButton(d, 1022);
    Flush();
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    b.List()->GetColumn(1, column);
    EXPECT_EQ(column.GetText(), "Similitudine");
    EXPECT_EQ(b.List()->GetItemText(0, 1), "100.00%");
    auto* sort = Control<wxChoice>(d, 1487);
    sort->SetSelection(1);
    wxCommandEvent change(wxEVT_CHOICE, 1487);
    change.SetEventObject(sort);
    change.SetInt(1);
    sort->GetEventHandler()->ProcessEvent(change);
    Flush();
    b.List()->GetColumn(1, column);
    EXPECT_EQ(column.GetText(), "Note");
    EXPECT_EQ(ListNames(b), Column("SELECT [Nome] FROM [Velmora] ORDER BY [Id]"));
    EXPECT_EQ(CIniFile().GetInt("ArchivioVelmora", "Ordine", 0), 1);

    // ShowSection: the list filtered by the name, its row selected.
    d->ShowSection(m_naca);
    Flush();
    EXPECT_EQ(d->GetSelectedName(), m_naca);
    EXPECT_EQ(CIniFile().GetString("ArchivioVelmora", "Filtro", ""), m_naca);
    d->Destroy();
    Flush();
}

TEST_F(ArchiveWindows, ASectionThatCannotBeLoadedGivesAWhitePreview)
{
    // A row whose coordinates are gone: it loads with no points.
    m_db.ExecuteSQL("DELETE FROM [Coordinate] WHERE [Fk_Id_Profilo] = (SELECT [Id] FROM [Velmora] WHERE [Nome] = ?)",
                    {m_naca});
    auto* d = new CDialArchivio(nullptr, &m_db);
    d->Show();
    Select(d->Browser(), {d->Browser().Rows().FindName(m_naca)});
    EXPECT_EQ(d->Browser().Preview()->Section(), nullptr);
    EXPECT_EQ(Control<wxStaticText>(d, 1108)->GetLabel(), "");
    EXPECT_FALSE(d->Flags().notNormalised);
    EXPECT_FALSE(d->Flags().interpolate);
    d->Destroy();
    Flush();
}

// With a filter applied last, the reminder comes once about 100 ms after opening; Yes lists the
// whole archive.
TEST_F(ArchiveWindows, TheFilterReminderComesOnceAndYesListsEverything)
{
    CIniFile().WriteString("ArchivioVelmora", "Filtro", "naca");
    auto* d = new CDialArchivio(nullptr, &m_db);
    EXPECT_TRUE(d->ReminderPending());
    EXPECT_LT(d->Browser().Rows().Size(), m_stored);
    const auto start = std::chrono::steady_clock::now();
    int tips = 0;
    double shownAfterMs = -1;
    std::set<wxWindow*> answered;  // a tip answered may stay up until its loop has ended
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* tip = dynamic_cast<wxDialog*>(w);
            if (tip && tip->IsModal() && tip->GetTitle() == wxString::FromUTF8("Consigli dall'assistente....") &&
                answered.insert(tip).second) {
                ++tips;
                shownAfterMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                ClickButton(tip, 1256);  // "&Si'"
                return;
            }
        }
        const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if ((tips > 0 && elapsed > shownAfterMs + 400) || elapsed > 8000)
            d->EndModal();
    });
    poll.Start(20);
    d->RunModal();
    poll.Stop();
    EXPECT_EQ(tips, 1);
    EXPECT_GT(shownAfterMs, 80);
    EXPECT_LT(shownAfterMs, 3000);  // about 100 ms; a loaded machine may take longer
    EXPECT_EQ(d->Browser().Rows().Size(), m_stored);
    EXPECT_EQ(CIniFile().GetString("ArchivioVelmora", "Filtro", "?"), "");
    d->Destroy();
    Flush();
}

// Answers the assistant's next tip with the button `id`, noting its text.
void AnswerNextTip(int id, std::string& text)
{
    WhenIdle([id, &text] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* tip = dynamic_cast<wxDialog*>(w);
            if (tip && tip->IsModal()) {
                text = Control<wxStaticText>(tip, 1021)->GetLabel().utf8_string();
                ClickButton(tip, id);
                return;
            }
        }
        ADD_FAILURE() << "no tip";
    });
}

void Toggle(wxCheckBox* box, bool value)
{
    box->SetValue(value);
    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
    e.SetEventObject(box);
    e.SetInt(value ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(e);
}

TEST_F(ArchiveWindows, TheAssistantCheckBoxSaysGoodbyeFirstAndAsksOnTheWayBack)
{
    CIniFile().WriteInt("Wizard", "Mostra_8", 0);
    auto* d = new CDialArchivio(nullptr, &m_db);
    d->Show();
    auto* box = Control<wxCheckBox>(d, 1255);
    EXPECT_TRUE(box->GetValue());
    std::string said;
    AnswerNextTip(1258, said);  // "&Chiudi"
    Toggle(box, false);
    EXPECT_EQ(said.substr(0, 36), "Spiacente di averti annoiato con i m");
    EXPECT_EQ(CIniFile().GetInt("Wizard", "Abilita", 1), 0);
    AnswerNextTip(1253, said);  // "&No": the silenced tips stay silenced
    Toggle(box, true);
    EXPECT_EQ(said.substr(0, 30), "Grazie per avere scelto di asc");
    EXPECT_EQ(CIniFile().GetInt("Wizard", "Abilita", 0), 1);
    EXPECT_EQ(CIniFile().GetInt("Wizard", "Mostra_8", 1), 0);
    // "Ripristina tutti i consigli" brings them back.
    AnswerNextTip(1258, said);
    d->OnCommand(32928);
    EXPECT_EQ(CIniFile().GetInt("Wizard", "Mostra_8", 0), 1);
    EXPECT_EQ(said.substr(0, 30), "Grazie per avere scelto di asc");
    d->Destroy();
    Flush();
}

TEST_F(ArchiveWindows, AdvancedFilterWindowShowsReadsAndClears)
{
    for (int code : {1, 2, 3})
        m_db.ExecuteSQL("INSERT INTO [Librerie] ([Codice], [Nome]) VALUES (?, 'x')", {code});
    m_db.ExecuteSQL("DELETE FROM [Librerie] WHERE [Codice] = 2");
    CDialFiltraggioAvanzato f;
    f.m_camber = -0.5;
    f.m_camberTolerance = 0.6;
    {
        CFiltraggioAvanzatoDialog dlg(nullptr, f, &m_db);
        EXPECT_EQ(Control<wxTextCtrl>(&dlg, 1026)->GetValue(), "-0.50");  // shown, not dropped
        EXPECT_EQ(Control<wxTextCtrl>(&dlg, 1022)->GetValue(), "");
        EXPECT_EQ(Control<wxTextCtrl>(&dlg, 1023)->GetValue(), "0.10");
        auto* library = Control<wxChoice>(&dlg, 1198);
        ASSERT_EQ(library->GetCount(), 5u);
        EXPECT_EQ(library->GetString(4), "i velmora della libreria N.3");
        library->SetSelection(4);
        Control<wxChoice>(&dlg, 1111)->SetSelection(1);
        Control<wxTextCtrl>(&dlg, 1021)->ChangeValue("a");
        Control<wxTextCtrl>(&dlg, 1022)->ChangeValue("12");
        Control<wxTextCtrl>(&dlg, 1023)->ChangeValue("");
        ClickButton(&dlg, wxID_OK);
    }
    EXPECT_EQ(f.m_camber, -0.5);  // kept through a second confirmation
    EXPECT_EQ(f.m_thickness, 12.0);
    EXPECT_EQ(f.m_thicknessTolerance, 0.0);  // an empty tolerance: exactly the centre
    EXPECT_EQ(f.m_libraryChoice, 4);
    EXPECT_EQ(f.m_libraryCode, 3);
    EXPECT_EQ(f.m_nameTest, 1);
    EXPECT_EQ(CIniFile().GetString("FiltraggioAvanzato", "MaxCamber", ""), "-0.5000");
    EXPECT_EQ(CIniFile().GetInt("FiltraggioAvanzato", "Libreria", 0), 4);
    {
        // "Togli filtraggio" then "&Annulla": the record is cleared, the settings are not.
        CFiltraggioAvanzatoDialog dlg(nullptr, f, &m_db);
        ClickButton(&dlg, 1110);
        EXPECT_EQ(Control<wxTextCtrl>(&dlg, 1026)->GetValue(), "");
        EXPECT_EQ(Control<wxTextCtrl>(&dlg, 1027)->GetValue(), "1.00");
        ClickButton(&dlg, wxID_CANCEL);
    }
    EXPECT_EQ(f.m_camber, -1.0);
    EXPECT_EQ(f.m_libraryChoice, 0);
    EXPECT_EQ(CIniFile().GetString("FiltraggioAvanzato", "MaxCamber", ""), "-0.5000");
}

TEST_F(ArchiveWindows, PickerConfirmsOnlyASelectionAndEnterFilters)
{
    {
        CDialScegliProfilo picker(nullptr, &m_db);
        picker.Show();
        Flush();
        EXPECT_EQ(ListNames(picker.Browser()), Column("SELECT [Nome] FROM [Velmora] ORDER BY [Nome]"));
        EXPECT_FALSE(Control<wxButton>(&picker, wxID_OK)->IsEnabled());
        EXPECT_FALSE(Control<wxButton>(&picker, CDialScegliProfilo::kIdPreviewDialog)->IsEnabled());
        Control<wxTextCtrl>(&picker, 1020)->ChangeValue("2412");
        PressEnter(&picker);
        Flush();
        EXPECT_TRUE(picker.IsShown());  // Enter filtered, it did not confirm
        EXPECT_EQ(ListNames(picker.Browser()), Column("SELECT [Nome] FROM [Velmora] WHERE [Nome] LIKE '%2412%' "
                                                      "ORDER BY [Nome]"));
        Select(picker.Browser(), {0});
        if (const char* shot = std::getenv("VELMORA_PICKER_SHOT")) {
            picker.Raise();
            for (int i = 0; i < 5; ++i) {
                Flush();
                wxMilliSleep(50);
            }
            EXPECT_EQ(std::system(("import -window root '" + std::string(shot) + "'").c_str()), 0);
        }
        EXPECT_TRUE(Control<wxButton>(&picker, wxID_OK)->IsEnabled());
        ASSERT_NE(picker.Browser().Preview()->Section(), nullptr);
        ClickButton(&picker, wxID_OK);
        EXPECT_EQ(picker.m_strSelectedName, m_naca);
    }
    // The picker's filter is the one the archive dialog opens with.
    {
        auto* d = new CDialArchivio(nullptr, &m_db);
        EXPECT_EQ(Control<wxTextCtrl>(d, 1020)->GetValue(), "2412");
        EXPECT_EQ(d->Browser().Rows().Size(), 1);
        d->Destroy();
        Flush();
    }
    {
        CDialScegliProfilo picker(nullptr, &m_db);
        picker.Show();
        Select(picker.Browser(), {0});
        ClickButton(&picker, wxID_CANCEL);
        EXPECT_EQ(picker.m_strSelectedName, "");
    }
}

}  // namespace
}  // namespace velmora::test
