// The archive's management windows in the test process on an archive of the public section
// files: the section data dialog (typed, corrected, added and removed rows, new, edit and NACA
// modes), the preview card with its stored polars, the comparison dialog and its window request,
// and the archive dialog's import, export, duplicate, delete, normalise and toggle commands.
// VELMORA_MANAGEMENT_SHOTS, when set, names a folder for screenshots of each window.
#include "document/document_request.h"
#include "archive/archive_management.h"
#include "archive/ui/dial_anteprima_profilo.h"
#include "archive/ui/dial_archivio.h"
#include "archive/ui/dial_confronto.h"
#include "archive/ui/dial_dati_profilo.h"
#include "archive/ui/dial_scegli_profilo.h"
#include "archive/ui/section_list_ctrl.h"
#include "archive_corpus.h"
#include "shared/database/table_polari_coordinate.h"
#include "shared/database/table_polari_header.h"
#include "shared/settings/ini_file.h"
#include "wx_test_app.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Looks a control up by its id and casts it to the expected class. A missing id and a control of
// another class both end as null. The failure is recorded without stopping the test, so a caller
// that uses the result at once would then go through a null pointer.
template <class T>
T* Control(wxWindow* w, int id)
{
    T* c = dynamic_cast<T*>(w->FindWindow(id));
    EXPECT_NE(c, nullptr) << "no control " << id;
    return c;
}

void Shot(wxWindow* w, const char* file)
{
    // Without the variable the helper returns at once, so ordinary runs need neither the folder
    // nor the import tool.
    const char* folder = std::getenv("VELMORA_MANAGEMENT_SHOTS");
    if (!folder)
        return;
    w->Raise();
    // Six rounds of 50 ms give the raised window about 0.3 s to be drawn, since the capture takes
    // the whole root window and not just this one.
    for (int i = 0; i < 6; ++i) {
        Flush();
        wxMilliSleep(50);
    }
    EXPECT_EQ(std::system(("import -window root '" + std::string(folder) + "/" + file + "'").c_str()), 0);
}

// Types a cell as the user would: the text, then the grid's change event.
void TypeCell(wxGrid* grid, int row, int col, const char* text)
{
    grid->SetCellValue(row, col, wxString::FromUTF8(text));
    // SetCellValue changes the text without raising an event, so the change event is built by
    // hand. ProcessEvent runs the handlers before it returns, so the caller can check the dialog's
    // reaction straight away.
    wxGridEvent e(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, col);
    grid->GetEventHandler()->ProcessEvent(e);
}

std::vector<std::string> GridColumn(wxGrid* grid, int col)
{
    // Takes every row, including the blank one kept at the end for a new point, which is why the
    // expected lists end with an empty string.
    std::vector<std::string> out;
    for (int r = 0; r < grid->GetNumberRows(); ++r)
        out.push_back(grid->GetCellValue(r, col).utf8_string());
    return out;
}

void Select(CArchiveBrowser& b, const std::vector<int>& rows)
{
    // Replaces the selection instead of adding to it. The walk may deselect row i and still go on
    // from it, because the next search starts from the index and not from the selected state.
    CSectionListCtrl* list = b.List();
    for (long i = list->GetFirstSelected(); i != -1; i = list->GetNextSelected(i))
        list->Select(i, false);
    for (int r : rows)
        list->Select(r, true);
    // Lets pending selection events reach their handlers before the caller reads buttons or runs a
    // command.
    Flush();
}

class ManagementWindows : public ArchiveCorpusTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the query below needs the open archive.
        ArchiveCorpusTest::SetUp();
        m_naca = Column("SELECT [Nome] FROM [Velmora] WHERE [Nome] LIKE 'NACA 2412%'").at(0);
    }
    // The name is placed between quotes in the SQL text as it stands, so it must not contain an
    // apostrophe.
    long Id(const std::string& name) { return static_cast<long>(Number("SELECT Id FROM Velmora WHERE Nome = '" + name + "'")); }
    std::string m_naca;
};

TEST_F(ManagementWindows, DataDialogTypedCorrectedAddedAndRemovedRows)
{
    // An empty name opens the dialog for a new section. The window is ended with Destroy, which
    // wxWidgets completes later from the event loop, hence the Flush after it.
    auto* d = new CDialDatiProfilo("", nullptr, &m_db);
    d->Show();
    Flush();
    wxGrid* up = d->Grid(true);
    wxGrid* low = d->Grid(false);
    EXPECT_EQ(GridColumn(up, 0), (std::vector<std::string>{"0.0", ""}));  // the 0/0 row and the new row
    EXPECT_EQ(up->GetColLabelValue(0), "X");
    EXPECT_EQ(up->GetColLabelValue(1), "Y");
    Control<wxTextCtrl>(d, 1002)->ChangeValue("Hand made");
    const char* upper[][2] = {{"0", "0"}, {"1,5", "2"}, {"40", "8"}, {"70", "9"}, {"100", "0"}};
    const char* lower[][2] = {{"0", "0"}, {"30", "-3"}, {"60", "-2"}, {"100", "0"}};
    // Rows are filled from the top, because each point entered in the blank last row brings a new
    // blank row below it. The upper grid starts with two rows and the points at rows 1 to 4 add
    // four, giving six.
    for (int i = 0; i < 5; ++i)
        for (int c = 0; c < 2; ++c)
            TypeCell(up, i, c, upper[i][c]);
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 2; ++c)
            TypeCell(low, i, c, lower[i][c]);
    // The decimal comma is accepted, and the cell is rewritten with a point and four decimals: 1,5
    // becomes 1.5000.
    EXPECT_EQ(up->GetCellValue(1, 0), "1.5000");
    EXPECT_EQ(up->GetNumberRows(), 6);  // five points and the new row
    TypeCell(up, 3, 1, "9,75");         // corrected
    // The row at 70 removed: selected and the Delete key.
    up->SelectRow(3);
    // The key goes to the grid's inner window, the one that receives the keyboard in a wxGrid, not
    // to the grid itself.
    SendKeyDown(up->GetGridWindow(), WXK_DELETE);
    EXPECT_EQ(GridColumn(up, 0), (std::vector<std::string>{"0.0000", "1.5000", "40.0000", "100.0000", ""}));
    Shot(d, "data.png");
    ClickButton(d, wxID_OK);
    Flush();
    EXPECT_EQ(d->m_strName, "Hand made");
    // The inner query sorts the points before group_concat joins them. Flag 0 picks the upper
    // surface; the point at 70 must be absent, although it was corrected just before its removal.
    EXPECT_EQ(Scalar("SELECT group_concat(X || ':' || Y, ' ') FROM (SELECT X, Y FROM Coordinate WHERE Fk_Id_Profilo "
                     "= (SELECT Id FROM Velmora WHERE Nome = 'Hand made') AND FlagSopraSotto = 0 ORDER BY X)"),
              "0.0:0.0 1.5:2.0 40.0:8.0 100.0:0.0");
    d->Destroy();
    Flush();
}

TEST_F(ManagementWindows, DataDialogRefusesWhatValidationRefusesAndEditKeepsTheId)
{
    auto* d = new CDialDatiProfilo("", nullptr, &m_db);
    d->Show();
    Flush();
    const long long rows = Number("SELECT COUNT(*) FROM Velmora");
    ClickButton(d, wxID_OK);  // no name, one point a side
    Flush();
    // One press of OK reports all three faults together, instead of stopping at the missing name.
    EXPECT_EQ(m_reporter.Ids(), (std::vector<int>{62475, 63082, 63083}));
    EXPECT_TRUE(d->IsShown());
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), rows);
    d->Destroy();

    const long id = Id(m_naca);
    auto* e = new CDialDatiProfilo(m_naca, nullptr, &m_db);
    e->Show();
    Flush();
    EXPECT_EQ(Control<wxTextCtrl>(e, 1002)->GetValue().utf8_string(), m_naca);
    EXPECT_EQ(e->Form().m_sectionId, id);
    TypeCell(e->Grid(true), 2, 1, "abc");
    // Cleared after the typing, so that the list checked below holds just what OK itself reports.
    m_reporter.Clear();
    ClickButton(e, wxID_OK);
    EXPECT_EQ(m_reporter.Ids(), (std::vector<int>{64741}));
    TypeCell(e->Grid(true), 2, 1, "0,5");
    m_reporter.Clear();
    ClickButton(e, wxID_OK);
    Flush();
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), rows);
    // An equal row count would also result from deleting the section and inserting it again, so
    // the id is compared as well.
    EXPECT_EQ(Id(m_naca), id);
    e->Destroy();

    // The first pair of arrays is the upper surface's x and y, as fractions of the chord. The grid
    // shows percent: the second point's 0.06 appears as 6.0000.
    NacaPointRecord naca{{0, 0.5, 1}, {0, 0.06, 0}, {0, 0.5, 1}, {0, -0.02, 0}};
    auto* n = new CDialDatiProfilo("4412", nullptr, &m_db);
    n->SetNaca(&naca);
    n->Show();
    Flush();
    EXPECT_EQ(Control<wxTextCtrl>(n, 1002)->GetValue(), "NACA 4412");
    EXPECT_EQ(Control<wxTextCtrl>(n, 1017)->GetValue(), "Generato da Velmora");
    EXPECT_EQ(n->Grid(true)->GetCellValue(1, 1), "6.0000");
    n->Destroy();
    Flush();
}

TEST_F(ManagementWindows, DataDialogConfirmedUnchangedKeepsEveryStoredCoordinate)
{
    // The points as the archive holds them, to the last bit, in surface order.
    auto points = [this] {
        // The surface flag leads each line, so points with the same coordinates on the two
        // surfaces remain distinct.
        return Column("SELECT printf('%d %.17g %.17g', FlagSopraSotto, X, Y) FROM Coordinate WHERE Fk_Id_Profilo = "
                      "(SELECT Id FROM Velmora WHERE Nome = 'E387') ORDER BY FlagSopraSotto, X");
    };
    // Coordinates of more digits than the cells show, as a normalised or repanelled section has.
    CProfilo e387;
    ASSERT_TRUE(e387.LoadByName("E387", false, &m_db));
    for (CPointArray* surface : { &e387.m_upper, &e387.m_lower })
        for (int i = 1; i + 1 < surface->GetSize(); ++i)
            (*surface)[i]->y *= 1.0 + 1e-6 / 3.0;
    ASSERT_TRUE(e387.Save(-1, 0, &m_db));
    const std::vector<std::string> stored = points();
    // Guards the later comparison, since two empty lists would also be equal.
    ASSERT_GT(stored.size(), 50u);
    auto* d = new CDialDatiProfilo("E387", nullptr, &m_db);
    d->Show();
    Flush();
    ClickButton(d, wxID_OK);
    Flush();
    EXPECT_EQ(d->m_strName, "E387");
    EXPECT_EQ(points(), stored);
    d->Destroy();

    // One cell typed and one row removed: that cell takes what was typed, the rows after the
    // removed one keep their own stored values.
    d = new CDialDatiProfilo("E387", nullptr, &m_db);
    d->Show();
    Flush();
    wxGrid* up = d->Grid(true);
    TypeCell(up, 3, 1, "9,75");
    // Removing row 5 moves the later rows up by one, so values matched to points by their old row
    // number would land on the wrong points.
    up->SelectRow(5);
    SendKeyDown(up->GetGridWindow(), WXK_DELETE);
    ClickButton(d, wxID_OK);
    Flush();
    d->Destroy();
    const std::vector<std::string> after = points();
    EXPECT_EQ(after.size(), stored.size() - 1);
    // Counts the points that were not in the archive before. A rounding of any untouched point
    // would raise the count above the one typed cell.
    int typed = 0;
    for (const std::string& p : after) {
        if (std::find(stored.begin(), stored.end(), p) == stored.end()) {
            ++typed;
            EXPECT_NE(p.find(" 9.75"), std::string::npos) << p;
        }
    }
    EXPECT_EQ(typed, 1);
    Flush();
}

TEST_F(ManagementWindows, PreviewCardWithTwoStoredPolars)
{
    const long id = Id(m_naca);
    CTablePolariHeader header(&m_db);
    CTablePolariCoordinate points(&m_db);
    // Two polars of the same section at different Reynolds numbers, one with a single point and
    // one with two, so the list must total three.
    const long a = header.SavePolar(id, 100000, 1, nullptr);
    const long b = header.SavePolar(id, 200000, 1, nullptr);
    ASSERT_TRUE(points.AddPoint(a, 1.0, 0.1, 0.01, 0.0));
    ASSERT_TRUE(points.AddPoint(b, 1.0, 0.1, 0.01, 0.0));
    ASSERT_TRUE(points.AddPoint(b, 2.0, 0.2, 0.01, 0.0));
    auto* card = new CDialAnteprimaProfilo(m_naca, &m_db, nullptr);
    card->Show();
    Flush();
    EXPECT_EQ(Control<wxTextCtrl>(card, 1002)->GetValue().utf8_string(), m_naca);
    EXPECT_EQ(Control<wxStaticText>(card, 1249)->GetLabel().utf8_string(), card->Card().lines[4]);
    EXPECT_EQ(Control<wxStaticText>(card, 1253)->GetLabel(), "2 polari precalcolate in Db");
    EXPECT_TRUE(Control<wxButton>(card, 1382)->IsEnabled());
    Shot(card, "card.png");
    // The list belongs to the card's section whatever happens to the archive meanwhile.
    auto* list = new CDialPolariPresenti(card->Card().sectionId, &m_db, card);
    list->Show();
    Flush();
    EXPECT_EQ(Control<wxTextCtrl>(list, 1383)->GetValue().utf8_string(),
              "* Re = 100000   -> Punti calcolati = 1\r\n* Re = 200000   -> Punti calcolati = 2\r\n\r\n"
              "Totale punti calcolati = 3\r\n");
    Shot(list, "polars.png");
    list->Destroy();
    card->Destroy();

    // The picker's preview button shows the card of its selected row.
    {
        // The picker lives on the stack in its own block, so it is gone before the next card
        // opens.
        CDialScegliProfilo picker(nullptr, &m_db);
        picker.Show();
        Flush();
        EXPECT_FALSE(Control<wxButton>(&picker, CDialScegliProfilo::kIdPreviewDialog)->IsEnabled());
        Select(picker.Browser(), {0});
        EXPECT_TRUE(Control<wxButton>(&picker, CDialScegliProfilo::kIdPreviewDialog)->IsEnabled());
    }

    auto* none = new CDialAnteprimaProfilo("Not in the archive", &m_db, nullptr);
    none->Show();
    Flush();
    EXPECT_FALSE(Control<wxButton>(none, 1382)->IsEnabled());
    EXPECT_EQ(Control<wxStaticText>(none, 1245)->GetLabel(), "");
    none->Destroy();
    Flush();
}

TEST_F(ManagementWindows, ComparisonOpensWithItsDefaultsAndFillsTheRequest)
{
    int opened = 0;
    // The opener is replaced by a counter, so confirming the dialog is observed without opening a
    // document window.
    SetDocumentOpener([&] { ++opened; });
    auto* d = new CDialConfronto(nullptr, &m_db);
    d->Show();
    Flush();
    const std::string first = Column("SELECT Nome FROM Velmora ORDER BY Nome").at(0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Control<wxCheckBox>(d, CDialConfronto::kIdCheck[i])->GetValue());
        EXPECT_EQ(d->NameList(i)->GetStringSelection().utf8_string(), first);
    }
    EXPECT_EQ(Control<wxTextCtrl>(d, 1005)->GetValue(), "0.20");
    // A prefix picks the first name that begins with it.
    d->SelectByPrefix(1, "naca 2412");
    EXPECT_EQ(d->NameList(1)->GetStringSelection().utf8_string(), m_naca);
    // A prefix without a match clears the row's choice instead of leaving the earlier name
    // selected.
    d->SelectByPrefix(2, "no such section");
    EXPECT_EQ(d->NameList(2)->GetSelection(), wxNOT_FOUND);
    Control<wxCheckBox>(d, CDialConfronto::kIdCheck[3])->SetValue(false);
    d->SetRowColor(4, 0x00ff00ff);
    Control<wxTextCtrl>(d, 1005)->ChangeValue("0.35");
    Shot(d, "compare.png");
    ClickButton(d, wxID_OK);
    Flush();
    EXPECT_EQ(opened, 1);
    const CDocumentRequest& r = GlobalDocumentRequest();
    EXPECT_EQ(r.Kind, 6);
    EXPECT_EQ(r.SeriesNames[1], m_naca);
    EXPECT_EQ(r.SeriesIds[1], Id(m_naca));
    EXPECT_EQ(r.SeriesIds[2], -1);  // not found: never the row before's id
    // Rows 2 and 3 are both hidden, for different reasons: row 2 is still ticked but has no
    // section, row 3 was unticked.
    EXPECT_EQ(r.CompareShow[2], 0);
    EXPECT_EQ(r.CompareShow[3], 0);
    EXPECT_EQ(r.CompareExtra[4], 0x00ff00ff);
    EXPECT_DOUBLE_EQ(r.LineWidth, 0.35);
    EXPECT_EQ(r.SmoothCoordinates, 1);
    EXPECT_EQ(CIniFile().GetString("Confronta", "SpessoreLinea", ""), "0.3500");
    // The default "x" tells a key written as empty from one that was not written at all.
    EXPECT_EQ(CIniFile().GetString("Confronta", "NomeProfilo2", "x"), "");
    d->Destroy();
    Flush();
    // The opener refers to the local counter, so it must be removed before the test returns.
    SetDocumentOpener(nullptr);
}

TEST_F(ManagementWindows, ArchiveDialogImportsExportsDuplicatesNormalisesAndDeletes)
{
    auto* d = new CDialArchivio(nullptr, &m_db);
    d->Show();
    Flush();
    wxMenuBar* bar = d->GetMenuBar();
    EXPECT_TRUE(bar->IsEnabled(CDialArchivio::MenuId(32894)));
    EXPECT_TRUE(bar->IsEnabled(CDialArchivio::MenuId(32895)));
    EXPECT_TRUE(bar->IsEnabled(CDialArchivio::MenuId(32911)));
    // "Normalizza": the toggle is written at once.
    EXPECT_TRUE(bar->IsChecked(CDialArchivio::MenuId(32924)));
    d->OnCommand(32924);
    EXPECT_FALSE(bar->IsChecked(CDialArchivio::MenuId(32924)));
    // The default is 1, so the check also fails if the toggle wrote nothing.
    EXPECT_EQ(CIniFile().GetInt("ArchivioVelmora", "Normalizza", 1), 0);
    // Switched back on, so the import below runs with the setting the dialog opened with.
    d->OnCommand(32924);

    // One file imported: the list filtered on it, its row selected.
    const long long before = Number("SELECT COUNT(*) FROM Velmora");
    d->ImportFiles(SectionFileKind::Dat, {SharedTestDataDir() / "airfoils" / "aerosandbox_uiuc" / "mh32.dat"});
    Flush();
    const std::string imported = Scalar("SELECT Nome FROM Velmora ORDER BY Id DESC LIMIT 1");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), before + 1);
    // The archive already holds a section of this name, so the imported one gets a numbered
    // suffix.
    EXPECT_NE(imported.find("~1"), std::string::npos);
    EXPECT_EQ(d->GetSelectedName(), imported);

    // Duplicate: the copy shown selected.
    d->OnCommand(32897);
    Flush();
    const std::string copy = Scalar("SELECT Nome FROM Velmora ORDER BY Id DESC LIMIT 1");
    EXPECT_EQ(copy, "MH 32  8.7%~2");  // the suffix counts on
    EXPECT_EQ(d->GetSelectedName(), copy);

    // Export of the selected section into a file, then of two into a folder.
    TempDir out;
    // The path has no extension; the export adds .txt.
    d->ExportSelected(SectionFileKind::Txt, out / "one");
    EXPECT_TRUE(fs::exists(out / "one.txt"));
    d->Browser().Filters().m_settings.filterText = "8.7%~";
    d->Browser().WriteControls();
    d->ApplyNameFilter();
    Flush();
    // Only the import and its duplicate carry the suffix. The test stops here otherwise, because
    // rows 0 and 1 are selected next.
    ASSERT_EQ(d->Browser().Rows().Size(), 2);
    Select(d->Browser(), {0, 1});
    d->ExportSelected(SectionFileKind::Koo, out.Path());
    int files = 0;
    // Counting by extension leaves out one.txt, which lies in the same folder.
    for (const auto& e : fs::directory_iterator(out.Path()))
        files += e.path().extension() == ".koo";
    EXPECT_EQ(files, 2);

    // Delete: one question, both rows gone; No changes nothing.
    m_reporter.Clear();
    // Each answer is queued before its command, because the question is asked while the command
    // runs.
    m_reporter.QueueAnswer(Answer::No);
    d->OnCommand(32898);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), before + 2);
    m_reporter.QueueAnswer(Answer::Yes);
    d->OnCommand(32898);
    Flush();
    // One id for each command, the refused and the confirmed, although two rows were selected each
    // time.
    EXPECT_EQ(m_reporter.Ids(), (std::vector<int>{63049, 63049}));
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), before);
    EXPECT_EQ(d->Browser().Rows().Size(), 0);
    d->Destroy();
    Flush();
}

}  // namespace
}  // namespace velmora::test
