// The DXF-to-section wizard's windows (see dial_da_drawing_a_profilo.h).
#include "import/dxf/ui/dial_da_drawing_a_profilo.h"

#include "platform/program_folder.h"
#include "platform/reporter.h"
#include "platform/string_table.h"

#include <wx/bmpbndl.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/utils.h>

namespace velmora {

// Runs a three-page wizard that turns drawing contours into a section. The pages hold only
// controls: choices and computed items live in the sheet's m_pages, which each page changes
// through its calls and then shows in its own preview. The sheet steers the flow, with OnChanging
// able to veto a forward step and OnChanged preparing the page that was reached. On page 1 the
// lists and the preview pick contours together, a timer carrying preview picks to the lists. Page
// 3 copies its controls into m_pages.fields, recomputes, and copies the fields back.
CDialDaDrawingAProfilo* g_pDialDaDrawingAProfilo = nullptr;

namespace {

// Interval at which page 1 polls the preview for a pick, so a click shows in the lists after at
// most about a quarter of a second.
constexpr int kTimerMs = 250;
const wxSize kPreviewSize(520, 300);

wxString Lines(int id)
{
    // The help texts keep their CR LF line breaks as the read-only box shows them.
    return wxString::FromUTF8(LoadString(id));
}

wxStaticText* HelpText(wxWindow* parent, int id, int width = kPreviewSize.x)
{
    auto* t = new wxStaticText(parent, 1021, Lines(id));
    t->Wrap(width);
    return t;
}

// Callers bind their handler on the returned button itself, not by id on the page, so an id used
// on two pages, such as 1721, cannot reach the wrong handler.
wxButton* Button(wxWindow* parent, wxSizer* sizer, int id, const char* label)
{
    auto* b = new wxButton(parent, id, wxString::FromUTF8(label));
    sizer->Add(b, 0, wxALL, 2);
    return b;
}

// The preview receives a plain pointer to the item. Pages 2 and 3 pass the address of a member of
// m_pages, so recomputing that member and redrawing is enough to show the new shape.
CStaticAnteprima* Preview(wxWindow* parent, CSheetItem* item)
{
    auto* p = new CStaticAnteprima(parent, 1490, wxDefaultPosition, kPreviewSize);
    p->SetMinSize(kPreviewSize);
    p->m_pItem = item;
    return p;
}

// The section as page 2 asks for it: leading edge on the left, trailing edge on the right, the
// upper surface on top, least x and y at the origin. A missing or damaged picture leaves the
// page without it (the help text says the same).
wxStaticBitmap* OrientationPicture(wxWindow* parent)
{
    const std::filesystem::path file = ProgramFolder() / "icons" / "dxf-section-orientation.svg";
    std::error_code ec;
    // With the error code argument an unreadable path gives false instead of throwing, so the page
    // is still built, just without the picture.
    if (!std::filesystem::is_regular_file(file, ec))
        return nullptr;
    // Silences wxWidgets log messages until the function returns, so a damaged picture does not
    // raise a message box.
    wxLogNull quiet;
    const wxBitmapBundle picture = wxBitmapBundle::FromSVGFile(wxString::FromUTF8(file.string()), wxSize(210, 96));
    if (!picture.IsOk())
        return nullptr;
    return new wxStaticBitmap(parent, wxID_ANY, picture);
}

// Asks for a new fit before redrawing, for use when the item or its extents may have changed.
// Handlers that alter only a selection call Redraw directly.
void ShowItem(CStaticAnteprima* preview, CSheetItem* item)
{
    preview->m_pItem = item;
    preview->m_bFit = true;
    preview->Redraw();
}

}  // namespace

// ---- page 1 ---------------------------------------------------------------------------------

CDialDaDrawingAProfiloPage1::CDialDaDrawingAProfiloPage1(CDialDaDrawingAProfilo* sheet)
    : wxWizardPageSimple(sheet), m_sheet(sheet), m_timer(this, 1)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    // Builds one titled list with its two buttons. The list parameter refers to a member of the
    // page, so the handlers that capture it by reference still reach a live pointer after this
    // constructor has ended.
    auto column = [&](const char* title, wxWindowID listId, int allId, int noneId, wxListCtrl*& list) {
        auto* box = new wxBoxSizer(wxVERTICAL);
        box->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(title)));
        list = new wxListCtrl(this, listId, wxDefaultPosition, wxSize(150, 150), wxLC_REPORT | wxLC_NO_HEADER);
        list->AppendColumn("", wxLIST_FORMAT_LEFT, list->GetTextExtent("#12345").x + 12);
        box->Add(list, 1, wxEXPAND);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        Button(this, buttons, allId, "Seleziona tutte")->Bind(wxEVT_BUTTON, [this, &list](wxCommandEvent&) {
            SelectAll(list, true);
        });
        Button(this, buttons, noneId, "Seleziona nessuna")->Bind(wxEVT_BUTTON, [this, &list](wxCommandEvent&) {
            SelectAll(list, false);
        });
        box->Add(buttons);
        lists->Add(box, 1, wxEXPAND | wxALL, 4);
    };
    column("Linee singole :", 1719, 1720, 1721, m_lines);
    column("Polilinee - Archi - Spline :", 1722, 1724, 1725, m_polylines);
    top->Add(lists, 0, wxEXPAND);
    auto* joinRow = new wxBoxSizer(wxHORIZONTAL);
    Button(this, joinRow, 1723, "Converti le linee consecutive in polilinee")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxBusyCursor wait;
        // Joining changes the rows, so the lists are rebuilt from m_pages before the preview is
        // drawn; otherwise list indices would no longer match the rows that SetSelected addresses.
        m_sheet->m_pages.JoinLines();
        FillLists();
        m_preview->Redraw();
    });
    top->Add(joinRow, 0, wxALL, 2);
    // Reads m_pages.input, which the sheet must therefore set before it creates this page.
    m_preview = Preview(this, m_sheet->m_pages.input);
    m_preview->m_bPickMode = true;
    m_preview->m_bPickSmallest = false;
    top->Add(m_preview, 1, wxEXPAND | wxALL, 4);
    top->Add(HelpText(this, kMsgDxfPage1Help), 0, wxALL, 4);
    SetSizer(top);
    for (wxListCtrl* l : { m_lines, m_polylines }) {
        l->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { OnItem(e, true); });
        l->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) { OnItem(e, false); });
    }
    Bind(wxEVT_TIMER, &CDialDaDrawingAProfiloPage1::OnTimer, this);
}

// Rebuilds both lists from the rows of m_pages, in the same order, so that a list index is also a
// row index. OnItem relies on that when it passes the event's index on.
void CDialDaDrawingAProfiloPage1::FillLists()
{
    // Setting an item's state below sends a selection event. The flag makes OnItem ignore it, so
    // filling does not write back into the rows being read.
    m_filling = true;
    for (auto [ctrl, which] : { std::pair { m_lines, CDxfSectionPages::List::SingleLines },
                                { m_polylines, CDxfSectionPages::List::Polylines } }) {
        ctrl->DeleteAllItems();
        const auto& rows = m_sheet->m_pages.Rows(which);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const long item = ctrl->InsertItem(static_cast<long>(i), wxString::FromUTF8(rows[i].label));
            // Keeps the contour number with the item, because the preview reports a pick by
            // contour and not by row.
            ctrl->SetItemData(item, rows[i].contour);
            if (rows[i].selected)
                ctrl->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
    }
    m_filling = false;
}

// Forgets a pick left from an earlier visit before the timer starts, so that the first tick does
// not toggle a row the user did not just click.
void CDialDaDrawingAProfiloPage1::Enter()
{
    m_preview->m_nPicked = -1;
    ShowItem(m_preview, m_sheet->m_pages.input);
    m_timer.Start(kTimerMs);
}

void CDialDaDrawingAProfiloPage1::OnItem(wxListEvent& e, bool selected)
{
    if (m_filling)
        return;
    const auto which = e.GetEventObject() == m_lines ? CDxfSectionPages::List::SingleLines
                                                      : CDxfSectionPages::List::Polylines;
    m_sheet->m_pages.SetSelected(which, static_cast<int>(e.GetIndex()), selected);
    m_preview->Redraw();
}

// Changes only the list states. Each state that really changes raises an event, and OnItem passes
// it to m_pages, so the model needs no separate update here.
void CDialDaDrawingAProfiloPage1::SelectAll(wxListCtrl* list, bool selected)
{
    for (long i = 0; i < list->GetItemCount(); ++i)
        list->SetItemState(i, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    m_preview->Redraw();
}

// Takes over a pick made in the preview: every row in either list that carries the picked contour
// is toggled. If contour 7 is picked while its row is selected, the row is deselected, and a
// second click selects it again.
void CDialDaDrawingAProfiloPage1::OnTimer(wxTimerEvent&)
{
    const int picked = m_preview->m_nPicked;
    if (picked == -1)
        return;
    for (wxListCtrl* list : { m_lines, m_polylines })
        for (long i = 0; i < list->GetItemCount(); ++i)
            if (static_cast<int>(list->GetItemData(i)) == picked) {
                const bool now = list->GetItemState(i, wxLIST_STATE_SELECTED) == 0;
                list->SetItemState(i, now ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
            }
    // Marks the pick as handled. Left in place, it would toggle the same row again at every tick.
    m_preview->m_nPicked = -1;
    m_preview->Redraw();
}

// ---- page 2 ---------------------------------------------------------------------------------

CDialDaDrawingAProfiloPage2::CDialDaDrawingAProfiloPage2(CDialDaDrawingAProfilo* sheet)
    : wxWizardPageSimple(sheet), m_sheet(sheet)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_preview = Preview(this, &m_sheet->m_pages.outline);
    top->Add(m_preview, 1, wxEXPAND | wxALL, 4);
    auto* help = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBitmap* picture = OrientationPicture(this);
    if (picture)
        help->Add(picture, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    // The 16 covers the 4-pixel borders on both sides of the picture and of the text. With a
    // picture 210 wide the text wraps at 520 - 226 = 294; without one it gets the full 520.
    const int textWidth = kPreviewSize.x - (picture ? picture->GetBestSize().x + 16 : 0);
    help->Add(HelpText(this, kMsgDxfPage2Help, textWidth), 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    top->Add(help, 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Handlers copy this small lambda, since the local itself is gone by the time a button is
    // pressed.
    auto redraw = [this] { m_preview->Redraw(); };
    Button(this, row, 1721, "Inverti orizzontalmente")->Bind(wxEVT_BUTTON, [this, redraw](wxCommandEvent&) {
        m_sheet->m_pages.FlipHorizontally();
        redraw();
    });
    Button(this, row, 1722, "Inverti verticalmente")->Bind(wxEVT_BUTTON, [this, redraw](wxCommandEvent&) {
        m_sheet->m_pages.FlipVertically();
        redraw();
    });
    Button(this, row, 1209, "Ruota di")->Bind(wxEVT_BUTTON, [this, redraw](wxCommandEvent&) {
        m_sheet->m_pages.Rotate(m_angle.GetValue());
        redraw();
    });
    row->Add(m_angle.Create(this, 1723, wxEmptyString, wxDefaultPosition, wxSize(70, -1)), 0, wxALL, 2);
    m_angle.SetValue(90.0, 2);
    row->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("° in senso orario")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 2);
    top->Add(row);
    SetSizer(top);
}

// Runs on arrival from either side, so going back from page 3 also calls EnterPage2 before the
// outline is fitted and drawn.
void CDialDaDrawingAProfiloPage2::Enter()
{
    m_sheet->m_pages.EnterPage2();
    ShowItem(m_preview, &m_sheet->m_pages.outline);
}

// ---- page 3 ---------------------------------------------------------------------------------

CDialDaDrawingAProfiloPage3::CDialDaDrawingAProfiloPage3(CDialDaDrawingAProfilo* sheet)
    : wxWizardPageSimple(sheet), m_sheet(sheet)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 2, 4);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Nome Profilo :"), 0, wxALIGN_CENTER_VERTICAL);
    m_name = new wxTextCtrl(this, 1002);
    grid->Add(m_name, 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Nome file .DAT :"), 0, wxALIGN_CENTER_VERTICAL);
    m_file = new wxTextCtrl(this, 1003);
    grid->Add(m_file, 1, wxEXPAND);
    auto* browse = new wxButton(this, 1200, "<- &Sfoglia");
    grid->Add(browse);
    top->Add(grid, 0, wxEXPAND | wxALL, 4);
    m_status = new wxStaticText(this, 1021, "");
    top->Add(m_status, 0, wxEXPAND | wxALL, 4);
    auto* panels = new wxBoxSizer(wxHORIZONTAL);
    m_repanel = new wxCheckBox(this, 1726, "Ripannellizza coordinate a ");
    panels->Add(m_repanel, 0, wxALIGN_CENTER_VERTICAL);
    panels->Add(m_panels.Create(this, 1728, "80", wxDefaultPosition, wxSize(60, -1)));
    panels->Add(new wxStaticText(this, wxID_ANY, " (max 260 pannelli)"), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(panels, 0, wxALL, 2);
    m_normalise = new wxCheckBox(this, 1727, "Normalizza coordinate (0 .0 - 1.0)");
    top->Add(m_normalise, 0, wxALL, 2);
    m_points = new wxCheckBox(this, 1729, "Visualizza i punti che formano il profilo");
    top->Add(m_points, 0, wxALL, 2);
    m_preview = Preview(this, &m_sheet->m_pages.result);
    top->Add(m_preview, 1, wxEXPAND | wxALL, 4);
    SetSizer(top);
    // Loads the initial fields into the controls. Enter begins by reading the controls, so without
    // this the blank controls would overwrite those fields.
    WriteFields();
    for (wxCheckBox* box : { m_repanel, m_normalise, m_points })
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Update(); });
    // Each edit of the count recomputes the section, except while WriteFields is at work. Skip
    // lets the control's other handlers see the event as well.
    m_panels.GetCtrl()->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        if (!m_writing)
            Update();
        e.Skip();
    });
    browse->Bind(wxEVT_BUTTON, &CDialDaDrawingAProfiloPage3::OnBrowse, this);
}

void CDialDaDrawingAProfiloPage3::ReadFields()
{
    DxfSectionFields& f = m_sheet->m_pages.fields;
    f.name = m_name->GetValue().utf8_string();
    f.file = m_file->GetValue().utf8_string();
    f.repanel = m_repanel->GetValue();
    f.panels = m_panels.GetInt();
    f.normalise = m_normalise->GetValue();
    f.showPoints = m_points->GetValue();
}

// Shows the fields and the status text of m_pages. ChangeValue sends no text event, unlike
// SetValue on a text control, and m_writing additionally keeps the count's handler from starting
// another Update.
void CDialDaDrawingAProfiloPage3::WriteFields()
{
    const DxfSectionFields& f = m_sheet->m_pages.fields;
    m_writing = true;
    m_name->ChangeValue(wxString::FromUTF8(f.name));
    m_file->ChangeValue(wxString::FromUTF8(f.file));
    m_repanel->SetValue(f.repanel);
    // The count only when it changed, so that a digit being typed stays as it is.
    if (m_panels.GetInt() != f.panels)
        m_panels.GetCtrl()->ChangeValue(wxString::Format("%d", f.panels));
    m_normalise->SetValue(f.normalise);
    m_points->SetValue(f.showPoints);
    m_status->SetLabel(wxString::FromUTF8(m_sheet->m_pages.status));
    m_writing = false;
}

// The order matters: the controls are read first, UpdatePage3 works on those fields, and the final
// write shows whatever it left in them together with its status.
void CDialDaDrawingAProfiloPage3::Update()
{
    ReadFields();
    m_sheet->m_pages.UpdatePage3();
    ShowItem(m_preview, &m_sheet->m_pages.result);
    WriteFields();
}

// Reads the controls before EnterPage3 so that a name or file typed on an earlier visit survives;
// edits to those two boxes do not trigger Update.
void CDialDaDrawingAProfiloPage3::Enter()
{
    ReadFields();
    m_preview->m_nPicked = -1;
    m_sheet->m_pages.EnterPage3();
    ShowItem(m_preview, &m_sheet->m_pages.result);
    WriteFields();
}

void CDialDaDrawingAProfiloPage3::OnBrowse(wxCommandEvent&)
{
    // Saves what has been typed so far, because the WriteFields at the end refills every control
    // from the fields and would otherwise bring back older values.
    ReadFields();
    wxString filter = wxString::FromUTF8(LoadString(kMsgDxfDatFilter));
    // wxFileDialog expects description and pattern pairs split by single bars, so closing bars are
    // dropped: "Data|*.dat||" becomes "Data|*.dat".
    while (filter.EndsWith("|"))
        filter.RemoveLast();
    wxFileDialog dialog(this, wxEmptyString, wxEmptyString, m_file->GetValue(), filter,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString path = dialog.GetPath();
    // The extension test ignores case: "wing" becomes "wing.DAT", while "wing.Dat" stays as it is.
    if (!path.Lower().EndsWith(".dat"))
        path += ".DAT";
    m_sheet->m_pages.fields.file = path.utf8_string();
    WriteFields();
}

// ---- the sheet ------------------------------------------------------------------------------

CDialDaDrawingAProfilo::CDialDaDrawingAProfilo(wxWindow* parent, CSheetItem* input, const CViewExtents& extents)
    : wxWizard(parent, wxID_ANY, wxString::FromUTF8(LoadString(248)))
{
    g_pDialDaDrawingAProfilo = this;
    // The input, the extents and InitPage1 come before the pages are created, since the page
    // constructors already read m_pages.
    m_pages.input = input;
    m_pages.drawingExtents = extents;
    m_pages.InitPage1();
    m_page1 = new CDialDaDrawingAProfiloPage1(this);
    m_page2 = new CDialDaDrawingAProfiloPage2(this);
    m_page3 = new CDialDaDrawingAProfiloPage3(this);
    wxWizardPageSimple::Chain(m_page1, m_page2);
    wxWizardPageSimple::Chain(m_page2, m_page3);
    // Adding the first page is enough for the wizard to size itself for all three, because the
    // sizer follows the chain; the pages must be chained by then.
    GetPageAreaSizer()->Add(m_page1);
    m_page1->FillLists();
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CDialDaDrawingAProfilo::OnChanging, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &CDialDaDrawingAProfilo::OnChanged, this);
    Bind(wxEVT_WIZARD_CANCEL, &CDialDaDrawingAProfilo::OnCancel, this);
    CentreOnParent();
}

CDialDaDrawingAProfilo::~CDialDaDrawingAProfilo()
{
    // Clears the global only if it still points here, so destroying an older sheet does not drop a
    // newer one.
    if (g_pDialDaDrawingAProfilo == this)
        g_pDialDaDrawingAProfilo = nullptr;
}

bool CDialDaDrawingAProfilo::Run() { return RunWizard(m_page1); }

// Going back is never checked. Going forward, a nonzero result from NextFromPage1 or Finish vetoes
// the step and keeps the user on the page; leaving page 2 has no check. Forward from page 3 means
// the Finish button.
void CDialDaDrawingAProfilo::OnChanging(wxWizardEvent& event)
{
    if (!event.GetDirection())
        return;
    if (event.GetPage() == m_page1 && m_pages.NextFromPage1() != 0) {
        event.Veto();
    } else if (event.GetPage() == m_page3) {
        // Text typed in the name and file boxes reaches the fields only when they are read, so
        // this must come before Finish.
        m_page3->ReadFields();
        DxfSectionFocus focus = DxfSectionFocus::None;
        if (m_pages.Finish(&focus) != 0) {
            event.Veto();
            if (focus == DxfSectionFocus::Name)
                m_page3->m_name->SetFocus();
            else if (focus == DxfSectionFocus::File)
                m_page3->m_file->SetFocus();
        }
    }
}

// Leave is called on every arrival at page 2 or 3, even when going back from 3 to 2, so it has to
// tolerate being called again without an Enter in between.
void CDialDaDrawingAProfilo::OnChanged(wxWizardEvent& event)
{
    if (event.GetPage() == m_page1)
        m_page1->Enter();
    else
        m_page1->Leave();
    if (event.GetPage() == m_page2)
        m_page2->Enter();
    else if (event.GetPage() == m_page3 && event.GetDirection())
        m_page3->Enter();
}

// Vetoing the event keeps the wizard open when the user does not confirm.
void CDialDaDrawingAProfilo::OnCancel(wxWizardEvent& event)
{
    if (!AskYesNo(kMsgDxfSure))
        event.Veto();
}

}  // namespace velmora
