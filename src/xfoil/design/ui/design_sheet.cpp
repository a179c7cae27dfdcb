/*
 * Builds the tool strip that steers a running solver: a notebook of pages whose buttons and check
 * boxes turn into command lines typed over the design link. A page looks up its fields and boxes
 * by control id; the sheet does the typing and waiting, and decides when the dialog ends. Two
 * flags tie it together: m_waiting blocks other input while the solver is busy with a reading or a
 * mouse command, and m_closing makes sure the sheet ends once. The Make functions add pages,
 * attach callbacks and call Start last; the first page's help and readings follow from the event
 * loop.
 */
#include "xfoil/design/ui/design_sheet.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "shared/ui/dial_testo_output.h"
#include "shared/ui/dial_valore_richiesto.h"
#include "shared/ui/dial_valore_richiesto2.h"
#include "shared/ui/real_edit.h"
#include "xfoil/design/gdes_commands.h"
#include "xfoil/design/inverse_commands.h"
#include "xfoil/settings_store.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <chrono>

namespace velmora {

namespace {

// Text passes through here as UTF-8, such as the degree sign written as two bytes in the labels.
// FromUTF8 gives an empty string for bytes that are not valid UTF-8, so a label in another
// encoding would vanish.
wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

// The sheet's text box exists only on a screen wide enough for it.
constexpr int kTextBoxMinWidth = 1024;
// How often the sheet looks whether its solver is still there (ms).
constexpr int kSolverWatchMs = 250;

}  // namespace

// ---- page -----------------------------------------------------------------------------------

CDesignPage::CDesignPage(CDesignSheet* sheet, wxWindow* parent, int help)
    : wxPanel(parent), helpId(help), m_sheet(sheet)
{
    // Zero rows lets the grid grow downwards; four columns hold two pairs of label and field per
    // row until SetEditPairs changes it.
    m_edits = new wxFlexGridSizer(0, 4, 0, 4);
    m_buttons = new wxBoxSizer(wxHORIZONTAL);
}

CDesignPage::~CDesignPage() = default;

// Each pair takes two columns, one for the label and one for the field. With 4 pairs the grid has
// 8 columns, so the eight fields of "Trasla-scala" fall into two rows.
void CDesignPage::SetEditPairs(int pairs)
{
    static_cast<wxFlexGridSizer*>(m_edits)->SetCols(2 * pairs);
}

// Fields fill the grid from left to right in the order of the calls, so that order is the layout.
// The id must be unique within the page: a second field with the same id would replace the first
// in m_reals, and Real and SetReal would no longer reach the first.
void CDesignPage::AddEdit(int id, const char* label, double value, int decimals)
{
    auto* text = new wxStaticText(this, wxID_ANY, U8(label));
    text->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    m_edits->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    auto edit = std::make_unique<CRealEdit>();
    edit->Create(this, id, wxString(), wxDefaultPosition, wxSize(80, -1));
    // Three rows of fields must fit the strip's height.
    edit->GetCtrl()->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    edit->SetValue(value, decimals);
    m_edits->Add(edit->GetCtrl(), 0, wxALIGN_CENTER_VERTICAL);
    m_reals[id] = std::move(edit);
}

void CDesignPage::AddButton(int id, const char* label, std::function<void()> action)
{
    auto* b = new wxButton(this, id, U8(label), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    b->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // The click is dropped while the sheet waits. During a page's first reading the buttons are
    // not disabled, so this test is what keeps a command from being typed into the middle of it.
    b->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) {
        if (!m_sheet->Waiting())
            action();
    });
    m_buttons->Add(b, 0, wxRIGHT, 4);
    // Collected along with the check boxes so that they can be switched off together for the
    // length of a mouse command.
    m_actions.push_back(b);
}

// The action may be empty: such a box types nothing and is merely read through Checked, like
// "Applica PLOT dopo ogni azione". Setting the starting value raises no click event, so building a
// page sends no command.
void CDesignPage::AddCheck(int id, const char* label, bool value, std::function<void(bool)> action)
{
    auto* c = new wxCheckBox(this, id, U8(label));
    c->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    c->SetValue(value);
    c->Bind(wxEVT_CHECKBOX, [c, action](wxCommandEvent&) {
        if (action)
            action(c->GetValue());
    });
    m_buttons->Add(c, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 6);
    m_actions.push_back(c);
}

// Joins the two sizers, fields on the left and buttons on the right. Until this runs neither sizer
// belongs to the window, so a page that skipped it would not be laid out and would leak both.
void CDesignPage::Finish()
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_edits, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    top->Add(m_buttons, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    SetSizer(top);
}

// Takes a ready-made group of controls into the button row; the caller binds their events itself.
void CDesignPage::AddBlock(wxSizer* block)
{
    m_buttons->Add(block, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 6);
}

void CDesignPage::SetTip(int id, int stringId)
{
    // The search starts at this page and not at the sheet, because ids repeat between pages: 1422
    // is a field on three of the GDES pages.
    if (wxWindow* w = FindWindow(id))
        w->SetToolTip(U8(LoadString(stringId)));
}

// Shows a state read from the solver. SetValue raises no click event, so the toggle command is not
// typed back and the solver's flag stays as it was read.
void CDesignPage::SetChecked(int id, bool on)
{
    if (auto* c = dynamic_cast<wxCheckBox*>(FindWindow(id)))
        c->SetValue(on);
}

// An unknown id gives 0.0, which cannot be told from a field that holds zero; a mistyped id
// therefore shows up as a zero in the command and not as an error.
double CDesignPage::Real(int id) const
{
    auto it = m_reals.find(id);
    return it == m_reals.end() ? 0.0 : it->second->GetValue();
}

void CDesignPage::SetReal(int id, double value, int decimals)
{
    if (auto it = m_reals.find(id); it != m_reals.end())
        it->second->SetValue(value, decimals);
}

void CDesignPage::Enable(int id, bool on)
{
    if (wxWindow* w = FindWindow(id))
        w->Enable(on);
}

// A missing id, or one that is not a check box, counts as not checked.
bool CDesignPage::Checked(int id) const
{
    auto* c = dynamic_cast<wxCheckBox*>(FindWindow(id));
    return c && c->GetValue();
}

// Null when the page has no button with this id.
wxButton* CDesignPage::Button(int id) const
{
    return dynamic_cast<wxButton*>(FindWindow(id));
}

// ---- sheet ----------------------------------------------------------------------------------

CDesignSheet::CDesignSheet(wxWindow* parent, DesignRoutine routine, DesignSession* session, CDesignLink& link,
                           const X11Rect& workArea)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(DesignSection(routine)), wxDefaultPosition, wxDefaultSize,
               wxBORDER_SIMPLE | wxSTAY_ON_TOP),
      m_routine(routine), m_session(session), m_link(&link), m_workArea(workArea)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_book = new wxNotebook(this, wxID_ANY);
    row->Add(m_book, 0, wxEXPAND | wxALL, 1);
    if (workArea.width >= kTextBoxMinWidth) {
        m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
        m_text->SetForegroundColour(wxColour(0, 0, 255));
        row->Add(m_text, 1, wxEXPAND | wxTOP | wxBOTTOM | wxLEFT, 10);
    } else {
        // Stands in for the text box and keeps OK and Cancel at the right edge. Without the box
        // SetOutputText does nothing and OutputText gives an empty string, so callers need no test
        // of their own.
        row->AddStretchSpacer(1);
    }
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_ok = new wxButton(this, wxID_OK, "OK", wxDefaultPosition, wxSize(80, 25));
    m_cancel = new wxButton(this, wxID_CANCEL, "Cancel", wxDefaultPosition, wxSize(80, 25));
    buttons->Add(m_ok, 0, wxBOTTOM, 5);
    buttons->Add(m_cancel, 0);
    row->Add(buttons, 0, wxALIGN_BOTTOM | wxALL, 10);
    SetSizer(row);
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_waiting || m_closing)
            return;
        // onOk can refuse by returning false, which keeps the sheet open; QDES does so until its
        // calculation has converged.
        if (onOk && !onOk())
            return;
        // onOk may have shown messages, and the watch timer can fire and end the sheet meanwhile.
        // Testing m_closing again prevents a second EndModal.
        if (IsModal() && !m_closing)
            EndModal(wxID_OK);
    });
    // Clicks at a point of the plot window, counted from its upper left corner, and does nothing
    // when the session has no such window. RestoreZoom and "MARK - Off" use it to answer commands
    // that expect the mouse.
    click = [this](int x, int y) {
        if (m_session->plotWindow)
            ClickWindow(m_session->plotWindow, x, y);
    };
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEsci(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnEsci(); });
    // Escape is consumed here so that the dialog's default handling cannot close the sheet without
    // the question in OnEsci. Other keys are skipped on, or the fields would receive no typing.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            OnEsci();
        else
            e.Skip();
    });
    m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CDesignSheet::OnPageChanging, this);
    m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CDesignSheet::OnPageChanged, this);
    // Before ShowModal there is no modal loop to end, hence the IsModal test; the timer already
    // runs by then, as Start is called while the sheet is being built.
    m_watch.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // A mouse command's wait sees the end itself.
        if (!m_closing && !m_waiting && IsModal() && !Link().Alive())
            Gone();
    });
}

// The notebook owns the page; the returned pointer is for filling it and for the callbacks, and
// holds as long as the sheet lives.
CDesignPage* CDesignSheet::AddPage(const char* caption, int helpId)
{
    auto* page = new CDesignPage(this, m_book, helpId);
    m_book->AddPage(page, U8(caption));
    return page;
}

// Call this last, once the pages are there: the queued LayOut shows the selected page and runs its
// first reading. It runs from the event loop, so nothing is typed to the solver while the sheet is
// still being built.
void CDesignSheet::Start()
{
    const X11Rect strip = DesignStripRect(m_workArea);
    SetSize(strip.x, strip.y, strip.width, strip.height);
    Layout();
    // The plot window goes below the strip once the strip is up.
    CallAfter([this] { LayOut(); });
    m_watch.Start(kSolverWatchMs);
}

void CDesignSheet::LayOut()
{
    // Showing a dialog centres it on its parent: the strip goes to its place once it is up.
    const X11Rect strip = DesignStripRect(m_workArea);
    SetSize(strip.x, strip.y, strip.width, strip.height);
    if (m_session->plotWindow)
        PlaceX11Window(m_session->plotWindow, DesignPlotRect(m_workArea), true);
    // The full view is asked for after the plot window has got its new place and size. PPAR has
    // its own command for it, the inverse routines use RESE, and GDES gets neither. These lines
    // must come before ShowPage, whose readings start a dialogue of their own.
    if (m_routine == DesignRoutine::Ppar)
        TypeLines({"U"});
    if (IsInverseDesign(m_routine))
        TypeLines({"RESE"});
    // With no page selected the notebook reports -1, and the first page is taken.
    ShowPage(m_book->GetSelection() < 0 ? 0 : m_book->GetSelection());
}

void CDesignSheet::SetOutputText(const std::string& text)
{
    if (!m_text)
        return;
    m_text->SetValue(U8(text));
    // Painted at once, because callers go on to wait for the solver and the new text has to be
    // visible during that wait.
    m_text->Refresh();
    m_text->Update();
}

std::string CDesignSheet::OutputText() const
{
    return m_text ? std::string(m_text->GetValue().utf8_str()) : std::string();
}

// The help text is put back each time the page comes up, which also overwrites the result of an
// earlier command; the page's readings run the first time only.
void CDesignSheet::ShowPage(int index)
{
    auto* page = dynamic_cast<CDesignPage*>(m_book->GetPage(static_cast<size_t>(index)));
    if (!page)
        return;
    SetOutputText(LoadString(page->helpId));
    if (!page->shown) {
        // Set before the readings run, so a reading that fails is not repeated. The PPAR sheet
        // also uses this flag to tell whether its second page has been visited.
        page->shown = true;
        if (page->onFirstShow) {
            // The readings talk to the solver: no button may type into the dialogue meanwhile.
            wxBusyCursor wait;
            // The flag also holds off page changes, OK, Escape and the watch timer. Gone and
            // Abandon test m_closing and not this flag, so a failing reading can still end the
            // sheet from inside the callback.
            m_waiting = true;
            page->onFirstShow();
            m_waiting = false;
        }
    }
}

void CDesignSheet::OnPageChanging(wxBookCtrlEvent& event)
{
    // A page change would call onLeave, which on "Misure" types PLOT, and the line would land in
    // the middle of the command in progress.
    if (m_waiting) {
        event.Veto();
        return;
    }
    auto* page = event.GetOldSelection() >= 0
                     ? dynamic_cast<CDesignPage*>(m_book->GetPage(static_cast<size_t>(event.GetOldSelection())))
                     : nullptr;
    // Runs before the change takes effect, while the old page is still the current one. With no
    // old page the selection is -1 and there is nothing to leave.
    if (page && page->onLeave)
        page->onLeave();
    event.Skip();
}

void CDesignSheet::OnPageChanged(wxBookCtrlEvent& event)
{
    // Selection changes that arrive while the sheet is still being filled are passed over; LayOut
    // shows the first page once the sheet is up.
    if (IsShown() && event.GetSelection() >= 0)
        ShowPage(event.GetSelection());
    event.Skip();
}

// The shared way out for Cancel, the close box and Escape. It does nothing while the solver is
// busy, and otherwise ends the sheet with wxID_CANCEL if the user says yes; on no the sheet stays
// as it is.
void CDesignSheet::OnEsci()
{
    if (m_waiting)
        return;
    if (AskYesNo(63049))
        EndModal(wxID_CANCEL);
}

// Ends the sheet because the solver has gone. It can be reached from the timer, from typing and
// from a wait, so the first call wins and later ones return at once.
void CDesignSheet::Gone()
{
    if (m_closing)
        return;
    // Set before the message is shown: the message box runs its own event loop, in which the timer
    // could otherwise find the solver gone again and put up a second message.
    m_closing = true;
    m_watch.Stop();
    ReportMessage(MessageKind::Information, MessageButtons::Ok, 64866);
    if (IsModal())
        EndModal(wxID_CANCEL);
}

// Ends the sheet when a dialogue with the solver failed, naming the command in the message. The
// result is wxID_ABORT, so the caller can tell it from a cancel or from the solver's end, which
// both give wxID_CANCEL.
void CDesignSheet::Abandon(const char* what)
{
    if (m_closing)
        return;
    m_closing = true;
    m_watch.Stop();
    ReportMessage(MessageKind::Error, MessageButtons::Ok, 64860, what);
    if (IsModal())
        EndModal(wxID_ABORT);
}

void CDesignSheet::TypeLines(const std::vector<std::string>& lines)
{
    // The qualified name reaches the free function, which this member of the same name hides. A
    // failed typing ends the sheet only if the solver is no longer alive; with a live solver the
    // sheet stays open.
    if (!velmora::TypeLines(Link(), lines) && !Link().Alive())
        Gone();
}

// Types a command that the user finishes in the plot window and waits for the solver to be ready
// again. True means it came back ready; false covers a solver that ended, a command that could not
// be typed and a wait that was given up. The reply, without the echoed command and the prompt, is
// handed over in each of these cases.
bool CDesignSheet::RunMouseCommand(CDesignPage* page, const std::string& command, int instructionId,
                                   std::string* replyOut)
{
    std::vector<wxWindow*> off = page->Actions();
    off.push_back(m_ok);
    off.push_back(m_cancel);
    for (wxWindow* w : off)
        w->Disable();
    // Disabling the buttons does not cover the page tabs, Escape or the close box; their handlers
    // look at this flag instead.
    m_waiting = true;
    SetOutputText(LoadString(instructionId));
    page->Refresh();
    page->Update();
    std::string reply;
    // Starting from Ended makes a command that could not be typed count as the solver's end, so it
    // takes the same path to Gone below.
    XFoilWaitResult r = XFoilWaitResult::Ended;
    // The wait is given up when the sheet is closing or no longer shown, so it cannot outlive the
    // dialog it belongs to.
    if (Link().Type(command))
        r = Link().WaitForUser([this] { return m_closing || !IsShown(); }, &reply);
    m_waiting = false;
    for (wxWindow* w : off)
        w->Enable();
    // The instruction is cleared here, so a caller that wants to show the reply must set it after
    // this method returns, as DIST does.
    SetOutputText("");
    if (replyOut)
        *replyOut = StripEchoAndPrompt(reply, command);
    if (r == XFoilWaitResult::Ended)
        Gone();
    return r == XFoilWaitResult::Ready;
}

// Zoom 0 stands for the full view. Clearing it together with typing RESE keeps RestoreZoom from
// asking for a magnified view that is gone.
void CDesignSheet::ResetZoom()
{
    zoom = 0;
    TypeLines({"RESE"});
}

// On failure the two outputs are left untouched, so callers set them to zero beforehand.
bool CDesignSheet::PlotClientSize(int* width, int* height) const
{
    X11Rect r;
    if (!m_session->plotWindow || !GetX11WindowRect(m_session->plotWindow, &r))
        return false;
    *width = r.width;
    *height = r.height;
    return true;
}

// Redraws the view the user had before a mouse command: the full page when zoom is 0, otherwise
// the magnified area.
void CDesignSheet::RestoreZoom()
{
    if (zoom == 0) {
        ResetZoom();
        return;
    }
    int w = 0, h = 0;
    PlotClientSize(&w, &h);
    TypeLines({"BLOW"});
    // The solver takes the clicks once it has read BLOW.
    wxMilliSleep(200);
    // BLOW wants two corners, and XFOIL takes two identical points as the current area. Both
    // clicks therefore go to the same spot: in a window of 800 by 600 that is (400, 300) twice.
    click(w / 2, h / 2);
    wxMilliSleep(100);
    click(w / 2, h / 2);
    std::string reply;
    // The limit of ten seconds keeps the sheet from hanging if the clicks are not taken. Running
    // out of time passes quietly; only the solver's end closes the sheet.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    if (Link().WaitForUser([until] { return std::chrono::steady_clock::now() > until; }, &reply) ==
        XFoilWaitResult::Ended)
        Gone();
}

// ---- GDES -----------------------------------------------------------------------------------

namespace {

// Shows what a listing command prints in a dialog of its own. A failed reading abandons the sheet
// and no dialog appears.
void ShowListing(CDesignSheet* sheet, const std::string& command)
{
    std::string listing;
    {
        // The inner block ends the busy cursor before the dialog opens.
        wxBusyCursor wait;
        if (!ReadCommandListing(sheet->Link(), command, &listing)) {
            sheet->Abandon(command.c_str());
            return;
        }
    }
    CDialTestoOutput dialog(sheet);
    std::string text;
    // Line ends become carriage return plus line feed for the dialog's text: "a\nb" turns into
    // "a\r\nb".
    for (char c : listing)
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dialog.m_strText = text;
    dialog.m_strTitle = command + ":";
    dialog.m_strFile = command + ".txt";
    dialog.ShowModal();
}

// Cancel is switched off and the dialog's result is not looked at: the solver is in the middle of
// a question and needs a number. AskInt works the same way for whole numbers.
double AskReal(wxWindow* parent, const std::string& question, double proposed, int decimals)
{
    CDialValoreRichiesto d(parent);
    d.m_strPrompt = question;
    d.m_dValue = proposed;
    d.m_nDecimals = decimals;
    d.m_bAllowCancel = false;
    d.ShowModal();
    return d.m_dValue;
}

int AskInt(wxWindow* parent, const std::string& question, int proposed)
{
    CDialValoreRichiesto2 d(parent);
    d.m_strPrompt = question;
    d.m_nValue = proposed;
    d.m_bAllowCancel = false;
    d.ShowModal();
    return d.m_nValue;
}

// The "Misure" page keeps the plot window's rectangle of its first showing; CPLO widens it,
// every other command and leaving the page put it back.
struct PlotRect {
    X11Rect rect;
    // The rectangle means something only when this is true; it stays false when there is no plot
    // window or its place could not be read.
    bool taken = false;
};

}  // namespace

std::unique_ptr<CDesignSheet> MakeGdesSheet(wxWindow* parent, DesignSession* session, CDesignLink& link,
                                            const X11Rect& workArea)
{
    auto sheet = std::make_unique<CDesignSheet>(parent, DesignRoutine::Gdes, session, link, workArea);
    // The callbacks below hold this plain pointer and not the unique_ptr. They live in controls
    // owned by the sheet, and the sheet object stays where it is when ownership moves to the
    // caller.
    CDesignSheet* s = sheet.get();

    // The variable p is reused for page after page, so the callbacks must capture it by value;
    // captured by reference they would all read the last page, and that after the function has
    // returned.
    CDesignPage* p = s->AddPage("Ruota", 62713);
    p->AddEdit(1416, "angolo = (gradi)", 0, 2);
    p->AddEdit(1414, "angolo = (radianti)", 0, 4);
    p->AddButton(1415, "ADEG\nApplica angolo di rotazione", [s, p] { s->TypeLines(GdesAdegLines(p->Real(1416))); });
    p->AddButton(1413, "ARAD\nApplica angolo di rotazione", [s, p] { s->TypeLines(GdesAradLines(p->Real(1414))); });
    p->AddButton(1417, "DERO\nElimina rotazione\n(linea di corda orizzontale)", [s] { s->TypeLines({"DERO"}); });
    p->Finish();

    p = s->AddPage("Trasla-scala", 62717);
    p->SetEditPairs(4);
    p->AddEdit(1418, "dx = ", 0, 4);
    p->AddEdit(1419, "dy = ", 0, 4);
    p->AddEdit(1424, "sx = ", 1, 4);
    p->AddEdit(1425, "sy = ", 1, 4);
    p->AddEdit(1421, "1) x/c = ", 0.1, 4);
    p->AddEdit(1422, "scala y =", 1, 4);
    p->AddEdit(1426, "2) x/c = ", 0.9, 4);
    p->AddEdit(1427, "scala y =", 1, 4);
    p->AddButton(1417, "TRAN\nTrasla in X e in Y",
                 [s, p] { s->TypeLines(GdesTranLines(p->Real(1418), p->Real(1419))); });
    p->AddButton(1420, "SCAL\nScala in X e in Y", [s, p] { s->TypeLines(GdesScalLines(p->Real(1424), p->Real(1425))); });
    p->AddButton(1423, "LINS - Scalatura lineare in Y", [s, p] {
        // A message number other than zero means the four values make no valid command: the user
        // is told, the focus goes to the second x/c field and nothing is typed.
        int message = 0;
        std::vector<std::string> lines =
            GdesLinsLines(p->Real(1421), p->Real(1422), p->Real(1426), p->Real(1427), &message);
        if (message) {
            ReportMessage(MessageKind::Information, MessageButtons::Ok, message);
            if (wxWindow* w = p->FindWindow(1426))
                w->SetFocus();
            return;
        }
        s->TypeLines(lines);
    });
    p->Finish();

    p = s->AddPage("Bordo entrata-uscita", 62721);
    p->AddEdit(1422, "Scala raggio =", 1, 4);
    p->AddEdit(1423, "x/c  modifica =", 0.25, 4);
    p->AddEdit(1424, "Nuovo spess. =", 0, 6);
    p->AddEdit(1425, "x/c  modifica =", 0.25, 4);
    p->AddButton(1421, "LERA\nCambia il raggio di curvatura\ndel bordo d'entrata",
                 [s, p] { s->TypeLines(GdesLeraLines(p->Real(1422), p->Real(1423))); });
    p->AddButton(1405, "TGAP\nCambia lo spessore\ndel bordo d'uscita",
                 [s, p] { s->TypeLines(GdesTgapLines(p->Real(1424), p->Real(1425))); });
    // The zero given to the field above is a placeholder; the present gap replaces it here, so
    // pressing TGAP without an edit proposes the gap the airfoil already has.
    p->onFirstShow = [s, p] {
        double gap = 0;
        if (!ReadTrailingEdgeGap(s->Link(), &gap)) {
            s->Abandon("TGAP");
            return;
        }
        p->SetReal(1424, gap, 6);
    };
    p->Finish();

    p = s->AddPage("Spessore-Camber", 62722);
    p->AddEdit(1429, "TFAC Spess. =", 1, 4);
    p->AddEdit(1430, "Camber =", 1, 4);
    p->AddEdit(1422, "TSET Spess. =", 0, 4);
    p->AddEdit(1423, "Camber =", 0, 4);
    p->AddEdit(1424, "HIGH Spess. =", 0, 4);
    p->AddEdit(1425, "Camber =", 0, 4);
    p->AddButton(1428, "TFAC\nScala spessore e camber",
                 [s, p] { s->TypeLines(GdesTfacLines(p->Real(1429), p->Real(1430))); });
    p->AddButton(1431, "TSET\nImposta spessore e camber",
                 [s, p] { s->TypeLines(GdesTsetLines(p->Real(1422), p->Real(1423))); });
    p->AddButton(1421, "HIGH\nImposta x/c di max.\nspessore e camber",
                 [s, p] { s->TypeLines(GdesHighLines(p->Real(1424), p->Real(1425))); });
    // One reading fills both pairs: the values of thickness and camber go to the TSET fields,
    // their chordwise positions to the HIGH fields. The TFAC fields are factors and keep their 1,
    // which changes nothing.
    p->onFirstShow = [s, p] {
        GdesThicknessCamber v;
        if (!ReadThicknessCamber(s->Link(), &v)) {
            s->Abandon("TFAC");
            return;
        }
        p->SetReal(1422, v.thickness, 4);
        p->SetReal(1424, v.thicknessX, 4);
        p->SetReal(1423, v.camber, 4);
        p->SetReal(1425, v.camberX, 4);
        // A symmetric airfoil has no camber to scale, set or shift, so the camber field of each of
        // the three commands is disabled. The buttons still read those fields, since each command
        // is built from both values.
        for (int id : {1430, 1423, 1425})
            p->Enable(id, !v.symmetric);
    };
    p->Finish();

    p = s->AddPage("Flap", 62726);
    p->SetEditPairs(3);
    p->AddEdit(1432, "Cerniera x/c:", 0.8, 2);
    p->AddEdit(1433, "Cerniera y/t:", 1, 2);
    p->AddEdit(1434, "Deflessione (gradi):", 0, 2);
    p->AddButton(1435, "FLAP\nApplica fappatura al profilo",
                 [s, p] { s->TypeLines(GdesFlapLines(p->Real(1432), p->Real(1433), p->Real(1434))); });
    p->Finish();

    p = s->AddPage("Modifica", 62727);
    const struct {
        int id;
        const char* label;
        const char* command;
        int instruction;
    } mouse[] = {{1390, "MODI\nModifica col mouse", "MODI", 62737},
                 {1391, "CORN\nImposta punto\ncome angolo", "CORN", 62735},
                 {1392, "ADDP\nAggiungi punto", "ADDP", 62734},
                 {1393, "DELP\nCancella punto", "DELP", 62736},
                 {1394, "MOVP\nSposta punto", "MOVP", 62738}};
    for (const auto& m : mouse) {
        // Copies for the callback, which runs long after the loop and its local table are gone.
        const std::string command = m.command;
        const int instruction = m.instruction;
        p->AddButton(m.id, m.label, [s, p, command, instruction] {
            // The redraw follows only a command that came back ready, and only if the box is
            // ticked at that moment.
            if (s->RunMouseCommand(p, command, instruction) && p->Checked(1437))
                s->TypeLines({"PLOT"});
        });
    }
    p->AddButton(1401, "PLOT\nRidisegna", [s] { s->TypeLines({"PLOT"}); });
    // SLOP carries no value and is typed whichever way the box is clicked; the box and the
    // solver's flag agree as long as they start out equal. The other toggles on these sheets work
    // the same way.
    p->AddCheck(1436, "SLOP - mantieni la pendenza", true, [s](bool) { s->TypeLines({"SLOP"}); });
    p->AddCheck(1437, "Applica PLOT dopo ogni azione", true, {});
    p->Finish();

    p = s->AddPage("Misure", 62739);
    // Shared by the callbacks of this page and kept alive by them after the function has returned.
    auto plot = std::make_shared<PlotRect>();
    auto restore = [s, plot] {
        if (plot->taken && s->Session().plotWindow)
            PlaceX11Window(s->Session().plotWindow, plot->rect, true);
    };
    auto widen = [s, plot] {
        if (!plot->taken || !s->Session().plotWindow)
            return;
        X11Rect r = plot->rect;
        // The width comes from the height of the stored rectangle, not of the current window: a
        // height of 600 gives 780. Pressing CPLO repeatedly therefore does not make the window
        // grow.
        r.width = static_cast<int>(r.height * 1.3);
        PlaceX11Window(s->Session().plotWindow, r, true);
    };
    p->AddEdit(1326, "N =", 0.3, 2);
    p->AddButton(1445, "UNIT\nNormalizza\nalla corda", [s, restore] {
        restore();
        s->TypeLines({"PLOT", "UNIT"});
    });
    p->AddButton(1448, "DIST\nDistanza\nfra 2 punti", [s, p, restore] {
        restore();
        // The plot is redrawn first, so that the two points are picked on the airfoil and not on a
        // curvature plot left by CPLO.
        s->TypeLines({"PLOT"});
        std::string reply;
        if (s->RunMouseCommand(p, "DIST", 62747, &reply))
            s->SetOutputText(reply);
    });
    p->AddButton(1449, "CLIS\nLista\ncurvature", [s, restore] {
        restore();
        s->TypeLines({"PLOT"});
        ShowListing(s, "CLIS");
    });
    p->AddButton(1450, "CANG\nLista angoli\nfra pannelli", [s, restore] {
        restore();
        s->TypeLines({"PLOT"});
        ShowListing(s, "CANG");
    });
    p->AddButton(1446, "CPLO\nPlotta\ncurvature", [s, widen] {
        widen();
        s->TypeLines({"CPLO", ""});
    });
    p->AddButton(1451, "CPLO n\nPlotta curvature^N", [s, p, widen] {
        widen();
        s->TypeLines(GdesCploNLines(p->Real(1326)));
    });
    p->AddButton(1452, "CADD\nAggiungi punti", [s, restore] {
        restore();
        s->TypeLines({"PLOT"});
        // CADD puts questions during its dialogue. The prompts hand each one to a small dialog
        // over the sheet and return the answer, so the command can run through in one call.
        CaddPrompts prompts;
        prompts.askReal = [s](const std::string& q, double v, int d) { return AskReal(s, q, v, d); };
        prompts.askInt = [s](const std::string& q, int v) { return AskInt(s, q, v); };
        std::string result;
        if (!RunCadd(s->Link(), prompts, &result)) {
            s->Abandon("CADD");
            return;
        }
        s->SetOutputText(result);
    });
    // Runs before a button of the page can act, so the rectangle is taken before CPLO has had a
    // chance to change it.
    p->onFirstShow = [s, plot] {
        if (s->Session().plotWindow)
            plot->taken = GetX11WindowRect(s->Session().plotWindow, &plot->rect);
    };
    // Leaves the window size and the airfoil plot as the next page expects them, whether or not
    // CPLO was used.
    p->onLeave = [s, restore] {
        restore();
        s->TypeLines({"PLOT"});
    };
    p->Finish();

    p = s->AddPage("Visualizza", 62748);
    p->AddEdit(1455, "Dimensione marcatori :", 0.0005, 4);
    p->AddButton(1401, "PLOT\nRidisegna", [s] { s->TypeLines({"PLOT"}); });
    p->AddButton(1402, "TSIZ\nDimensione\nmarcatori", [s, p] { s->TypeLines(GdesTsizLines(p->Real(1455))); });
    p->AddCheck(1456, "TICK", true, [s](bool) { s->TypeLines({"TICK"}); });
    p->AddCheck(1457, "GRID", true, [s](bool) { s->TypeLines({"GRID"}); });
    p->AddCheck(1458, "GPAR", true, [s](bool) { s->TypeLines({"GPAR"}); });
    p->AddCheck(1459, "TCPL", false, [s](bool) { s->TypeLines({"TCPL"}); });
    p->Finish();

    p = s->AddPage("Zoom", 62703);
    // Unlike the zoom page of the inverse routines this leaves the sheet's zoom value alone: no
    // GDES command calls RestoreZoom.
    p->AddButton(1396, "BLOW - Zoom in", [s, p] { s->RunMouseCommand(p, "BLOW", 62690); });
    p->AddButton(1397, "RESE - Zoom out - Torna a tutta pagina", [s] { s->TypeLines({"RESE"}); });
    p->Finish();

    s->Start();
    return sheet;
}

// ---- PPAR -----------------------------------------------------------------------------------

std::unique_ptr<CDesignSheet> MakePparSheet(wxWindow* parent, DesignSession* session, CDesignLink& link,
                                            const X11Rect& workArea)
{
    auto sheet = std::make_unique<CDesignSheet>(parent, DesignRoutine::Ppar, session, link, workArea);
    CDesignSheet* s = sheet.get();
    // A reference into the session: the callbacks write the fields straight into it, so the
    // session must outlive the sheet.
    PanelingParameters& v = session->paneling;

    CDesignPage* p1 = s->AddPage("Parametri principali", 62750);
    p1->SetEditPairs(3);
    CDesignPage* p2 = s->AddPage("Refined area", 62750);
    p2->SetEditPairs(3);
    auto read1 = [p1, &v] {
        // The node field holds a real number; the cast cuts off its decimals before the limits are
        // applied, so 160.7 becomes 160.
        v.n = ClampPanelNodes(static_cast<int>(p1->Real(1326)));
        v.p = ClampBunching(p1->Real(1328));
        v.t = p1->Real(1233);
    };
    auto read2 = [p2, &v] {
        // Until the second page has been visited its fields are no source of input, and the
        // session keeps its own five values.
        if (!p2->shown)
            return;
        v.r = p2->Real(1459);
        v.xt1 = p2->Real(1460);
        v.xt2 = p2->Real(1462);
        v.xb1 = p2->Real(1461);
        v.xb2 = p2->Real(1463);
    };
    // Reads both pages whichever button was pressed, because the command lines are built from the
    // complete set of parameters.
    auto apply = [s, read1, read2, &v] {
        read1();
        read2();
        std::vector<std::string> lines = PparApplyLines(v);
        lines.push_back("PPAR");
        s->TypeLines(lines);
    };
    p1->AddEdit(1326, "Number of Panel nodes :", v.n, 0);
    p1->AddEdit(1328, "Panel bunching parameter :", v.p, 4);
    p1->AddEdit(1233, "TE/LE Panel density ratio :", v.t, 4);
    p1->AddButton(1026, "&Visualizza la nuova Pannellizzazione", apply);
    // Leaving the page stores the values without typing anything; the solver hears of them when
    // the button is pressed.
    p1->onLeave = read1;
    p1->Finish();

    p2->AddEdit(1459, "Refined area/LE panel density ratio :", v.r, 4);
    p2->AddEdit(1460, "Top x/c :", v.xt1, 4);
    // The empty label marks the second end of the range whose first end is the field before it;
    // "Bottom x/c" below is paired in the same way.
    p2->AddEdit(1462, "", v.xt2, 4);
    p2->AddEdit(1461, "Bottom x/c :", v.xb1, 4);
    p2->AddEdit(1463, "", v.xb2, 4);
    p2->AddButton(1026, "&Visualizza la nuova Pannellizzazione", apply);
    p2->onFirstShow = [p2, &v] {
        p2->SetReal(1459, v.r, 4);
        p2->SetReal(1460, v.xt1, 4);
        p2->SetReal(1462, v.xt2, 4);
        p2->SetReal(1461, v.xb1, 4);
        p2->SetReal(1463, v.xb2, 4);
    };
    p2->onLeave = read2;
    p2->Finish();

    CDesignPage* p3 = s->AddPage("Zoom", 62703);
    p3->AddButton(1462, "Z - Zoom in", [s, p3] { s->RunMouseCommand(p3, "Z", 62690); });
    p3->AddButton(1463, "U - Zoom out - Torna a tutta pagina", [s] { s->TypeLines({"U"}); });
    p3->Finish();

    s->Start();
    return sheet;
}

// ---- MDES and QDES ------------------------------------------------------------------------------

namespace {

// A mouse command of the inverse routines: the wait for the user's work, then the zoom put back.
void InverseMouseCommand(CDesignSheet* s, CDesignPage* p, const char* command, int instruction)
{
    // The view is restored only after a finished command: with the solver gone or the sheet hidden
    // there is nothing to type to.
    const bool back = s->RunMouseCommand(p, command, instruction);
    if (back && s->IsShown())
        s->RestoreZoom();
}

void AddZoomPage(CDesignSheet* s)
{
    CDesignPage* p = s->AddPage("Zoom", 62703);
    p->AddButton(1396, "BLOW - Zoom in", [s, p] {
        // Remembered only when BLOW was completed. From then on RestoreZoom asks for the magnified
        // view after each mouse command, until RESE sets the value back to 0.
        if (s->RunMouseCommand(p, "BLOW", 62690))
            s->zoom = 1;
    });
    p->AddButton(1397, "RESE - Zoom out - Torna a tutta pagina", [s] { s->ResetZoom(); });
    p->Finish();
}

// One list of "Grafici": the values whose Qspec curves are shown, their command ("AQ" or "CQ")
// typed with every value after each change.
struct QspecList {
    CDesignSheet* sheet = nullptr;
    std::string word;
    int decimals = 2;
    // The value the list starts with and Reset returns to.
    double sessionValue = 0;
    wxListCtrl* list = nullptr;
    wxButton* remove = nullptr;
    CRealEdit edit;

    // The list control is the only store of the values, as formatted text in the order shown; the
    // command is built from these strings.
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for (long i = 0; i < list->GetItemCount(); ++i)
            items.emplace_back(list->GetItemText(i).utf8_str());
        return items;
    }
    void Fill(const std::vector<std::string>& items)
    {
        list->DeleteAllItems();
        for (size_t i = 0; i < items.size(); ++i)
            list->InsertItem(static_cast<long>(i), U8(items[i]));
    }
    // The whole list goes out after a change, not just the value added or removed, so the solver's
    // set of curves always follows from the one line.
    void Send() { sheet->TypeLines({ListCommandLine(word, Items())}); }
    // At least one curve stays shown: the button only for one of several items selected.
    void UpdateRemoveButton() { remove->Enable(list->GetSelectedItemCount() == 1 && list->GetItemCount() > 1); }
    void Add()
    {
        std::vector<std::string> items = Items();
        // When AddListValue refuses the value, the list stays as it is and nothing is typed.
        if (AddListValue(&items, edit.GetValue(), decimals)) {
            Fill(items);
            Send();
        }
        UpdateRemoveButton();
    }
    void Remove()
    {
        // The result is -1 when nothing is selected, and then no item is deleted. The button's
        // rule, one selected item out of several, also keeps the list from becoming empty.
        const long at = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (at >= 0)
            list->DeleteItem(at);
        Send();
        UpdateRemoveButton();
    }
    void Reset()
    {
        Fill({FormatListValue(sessionValue, decimals)});
        Send();
        UpdateRemoveButton();
    }
};

// Builds one list with its field and three buttons and connects them. The handlers hold the shared
// pointer, which keeps the QspecList alive as long as the controls that call it.
void AddQspecList(CDesignPage* p, std::shared_ptr<QspecList> l, const char* column, int listId, int editId,
                  int addId, int removeId, int resetId, int tip, const char* unit)
{
    auto* block = new wxBoxSizer(wxHORIZONTAL);
    l->list = new wxListCtrl(p, listId, wxDefaultPosition, wxSize(150, 74), wxLC_REPORT);
    l->list->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    l->list->InsertColumn(0, U8(column), wxLIST_FORMAT_LEFT, 130);
    l->list->SetToolTip(U8(LoadString(tip)));
    // Fills the list without typing a command: the session's own value needs none until the user
    // changes the list. Fill may run here because it does not touch the remove button, which does
    // not exist yet.
    l->Fill({FormatListValue(l->sessionValue, l->decimals)});
    block->Add(l->list, 0, wxRIGHT, 4);
    auto* side = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    l->edit.Create(p, editId, wxString(), wxDefaultPosition, wxSize(70, -1));
    l->edit.GetCtrl()->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    l->edit.SetValue(l->sessionValue, l->decimals);
    auto button = [p](int id, const char* label) {
        auto* b = new wxButton(p, id, U8(label), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        b->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
        return b;
    };
    wxButton* add = button(addId, "Aggiungi ->");
    row->Add(add, 0, wxRIGHT, 2);
    row->Add(l->edit.GetCtrl(), 0, wxALIGN_CENTER_VERTICAL);
    if (*unit)
        row->Add(new wxStaticText(p, wxID_ANY, U8(unit)), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    side->Add(row, 0, wxBOTTOM, 2);
    l->remove = button(removeId, "<- Togli valore selezionato");
    side->Add(l->remove, 0, wxBOTTOM, 2);
    wxButton* reset = button(resetId, "Reset - togli valori aggiunti");
    side->Add(reset, 0);
    block->Add(side, 0);
    p->AddBlock(block);
    add->Bind(wxEVT_BUTTON, [l](wxCommandEvent&) { l->Add(); });
    l->remove->Bind(wxEVT_BUTTON, [l](wxCommandEvent&) { l->Remove(); });
    reset->Bind(wxEVT_BUTTON, [l](wxCommandEvent&) { l->Reset(); });
    l->list->Bind(wxEVT_LIST_ITEM_SELECTED, [l](wxListEvent& e) {
        l->UpdateRemoveButton();
        e.Skip();
    });
    l->list->Bind(wxEVT_LIST_ITEM_DESELECTED, [l](wxListEvent& e) {
        l->UpdateRemoveButton();
        e.Skip();
    });
    // Must come after the remove button has been created. With a single value in the list the
    // button starts out disabled.
    l->UpdateRemoveButton();
}

bool ApplyExecSetting()
{
    // Without a settings store, or without the entry in it, the automatic EXEC is on; any stored
    // number but zero counts as on.
    const CSettingsStore* st = CurrentSettingsStore();
    return st ? st->GetInt("MDES", "ApplyExec", 1) != 0 : true;
}

}  // namespace

// Serves the OK button and the EXEC button of QDES. True means the calculation converged; in the
// other cases the user has been told why wherever the outcome carries a message or a text.
bool RunQdesExec(CDesignSheet* s)
{
    ExecOutcome out;
    {
        wxBusyCursor wait;
        out = ExecUntilConverged(s->Link());
    }
    if (out.converged)
        return true;
    // This number is the one Abandon reports itself, with the command's name, and it ends the
    // sheet. Any other message, or plain text, leaves the sheet open for another try.
    if (out.message == 64860) {
        s->Abandon("EXEC");
    } else if (out.message) {
        ReportMessage(MessageKind::Information, MessageButtons::Ok, out.message);
    } else if (!out.text.empty()) {
        CurrentReporter().Report(Message{0, out.text, MessageKind::Plain, MessageButtons::Ok});
    }
    return false;
}

std::unique_ptr<CDesignSheet> MakeMdesSheet(wxWindow* parent, DesignSession* session, CDesignLink& link,
                                            const X11Rect& workArea)
{
    auto sheet = std::make_unique<CDesignSheet>(parent, DesignRoutine::Mdes, session, link, workArea);
    CDesignSheet* s = sheet.get();

    CDesignPage* p = s->AddPage("Modifica Qspec", 62698);
    p->SetEditPairs(1);
    p->AddEdit(1260, "F = ", 1.0, 2);
    p->AddButton(1390, "MODI\nModifica QSpec col Mouse", [s, p] { InverseMouseCommand(s, p, "MODI", 62688); });
    p->AddButton(1261, "FILT\nFiltra QSpec", [s, p] {
        double used = 0;
        const std::string line = MdesFiltLine(p->Real(1260), &used);
        // MdesFiltLine reports the value it really put into the command; showing it keeps the
        // field in step with what the solver received.
        p->SetReal(1260, used, 2);
        s->TypeLines({line});
    });
    p->AddButton(1392, "MARK - Intervallo di Smoothing", [s, p] { InverseMouseCommand(s, p, "MARK", 62689); });
    p->AddButton(1397, "MARK - Off", [s] {
        // The whole curve: clicks at the left and right ends of the plot window, halfway up.
        int w = 0, h = 0;
        s->PlotClientSize(&w, &h);
        s->TypeLines({"MARK"});
        wxMilliSleep(200);
        // In a window of 800 by 600 the clicks go to (0, 300) and (799, 300). The pauses give the
        // solver time to read MARK before the first click and to take that click before the
        // second.
        s->click(0, h / 2);
        wxMilliSleep(100);
        s->click(w > 0 ? w - 1 : 0, h / 2);
        std::string reply;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        s->Link().WaitForUser([until] { return std::chrono::steady_clock::now() > until; }, &reply);
        s->RestoreZoom();
    });
    p->AddButton(1394, "SMOO - Applica Smoothing", [s] { s->TypeLines({"SMOO"}); });
    p->AddCheck(1393, "SLOPE - Qspec tangente agli estremi", true, [s](bool) { s->TypeLines({"SLOP"}); });
    const std::pair<int, int> tips1[] = {{1390, 62691}, {1261, 62692}, {1392, 62693}, {1397, 62694},
                                         {1394, 62695}, {1393, 62696}, {1260, 62697}};
    for (const auto& [id, tip] : tips1)
        p->SetTip(id, tip);
    // The starting tick above is provisional. The solver's state replaces it when the page first
    // shows, and any result other than zero counts as on; the toggle is then in step with the
    // solver.
    p->onFirstShow = [s, p] { p->SetChecked(1393, ReadSlopeState(s->Link(), DesignRoutine::Mdes) != 0); };
    p->Finish();

    p = s->AddPage("Grafici", 62699);
    auto alphas = std::make_shared<QspecList>();
    alphas->sheet = s;
    alphas->word = "AQ";
    alphas->decimals = 2;
    // Angles are listed with 2 decimals and lift coefficients with 4; both lists start from the
    // operating point held in the session.
    alphas->sessionValue = session->alpha;
    AddQspecList(p, alphas, "AQ - Alpha", 1398, 1400, 1399, 1401, 1402, 62700, "\xc2\xb0");
    auto lifts = std::make_shared<QspecList>();
    lifts->sheet = s;
    lifts->word = "CQ";
    lifts->decimals = 4;
    lifts->sessionValue = session->liftCoefficient;
    AddQspecList(p, lifts, "CQ - Cl", 1403, 1405, 1404, 1406, 1407, 62701, "");
    p->Finish();

    p = s->AddPage("Visualizza", 62702);
    p->AddButton(1401, "PLOT - Mostra Qspec (linea) e Q (simboli)", [s] { s->TypeLines({"PLOT"}); });
    p->AddButton(1402, "SPEC - Mostra 'mapping coefficient spectrum", [s] { s->TypeLines({"SPEC"}); });
    p->AddCheck(1385, "Mostra Qvis", session->viscous, [s](bool) { s->TypeLines({"VISC"}); });
    p->AddCheck(1403, "Mostra la riflessione di Qspec in sovrapposizione", false, [s](bool) { s->TypeLines({"REFL"}); });
    p->Finish();

    AddZoomPage(s);

    p = s->AddPage("Geometria del profilo", 62704);
    p->SetEditPairs(3);
    p->AddEdit(1406, "dx/c = ", 0, 4);
    p->AddEdit(1407, "dy/c = ", 0, 4);
    p->AddEdit(1005, "angolo = (\xc2\xb0)", 0, 4);
    // The box is read when the change is made, so ticking or clearing it takes effect from the
    // next button press.
    auto execAfter = [s, p] {
        if (p->Checked(1410))
            s->TypeLines({"EXEC"});
    };
    p->AddButton(1405, "TGAP - spessore bordo d'uscita", [s, p, execAfter] {
        s->TypeLines({"TGAP", FormatDesignValue(p->Real(1406)), FormatDesignValue(p->Real(1407))});
        execAfter();
    });
    p->AddButton(1408, "TGAP - angolo bordo d'uscita", [s, p, execAfter] {
        // The command typed here is TANG, although the label says TGAP.
        s->TypeLines({"TANG", FormatDesignValue(p->Real(1005))});
        execAfter();
    });
    p->AddCheck(1410, "Applica 'EXEC' dopo ogni modifica", ApplyExecSetting(), [s](bool on) {
        // Ticking the box runs EXEC at once, which brings in changes made while it was off. The
        // choice is then saved, and ApplyExecSetting finds it the next time a sheet is built.
        if (on)
            s->TypeLines({"EXEC"});
        if (CSettingsStore* st = CurrentSettingsStore()) {
            CSettingsBatch batch(*st);
            st->WriteInt("MDES", "ApplyExec", on ? 1 : 0);
            batch.Commit();
        }
    });
    const std::pair<int, int> tips5[] = {{1406, 62705}, {1407, 62706}, {1005, 62707}, {1410, 62708}};
    for (const auto& [id, tip] : tips5)
        p->SetTip(id, tip);
    p->onFirstShow = [s, p] {
        double dx = 0, dy = 0, angle = 0;
        // The gap and the angle are two separate dialogues. After a failure the function returns
        // at once, since Abandon has ended the sheet and no further command should be typed.
        if (!ReadMdesTrailingEdgeGap(s->Link(), &dx, &dy)) {
            s->Abandon("TGAP");
            return;
        }
        p->SetReal(1406, dx, 4);
        p->SetReal(1407, dy, 4);
        if (!ReadMdesTrailingEdgeAngle(s->Link(), &angle)) {
            s->Abandon("TANG");
            return;
        }
        p->SetReal(1005, angle, 4);
    };
    p->Finish();

    p = s->AddPage("Funzioni matematiche", 62709);
    p->AddButton(1404, "INIT - Re-initialize mapping", [s] { s->TypeLines({"INIT"}); });
    p->AddButton(1405, "QSET - Reset Qspec <== Q", [s] { s->TypeLines({"QSET"}); });
    p->AddButton(1406, "EXEC - Execute  full-inverse calculation", [s] { s->TypeLines({"EXEC"}); });
    p->AddCheck(1409, "SYMM - symmetry flag", false, [s](bool) { s->TypeLines({"SYMM"}); });
    p->Finish();

    s->Start();
    return sheet;
}

std::unique_ptr<CDesignSheet> MakeQdesSheet(wxWindow* parent, DesignSession* session, CDesignLink& link,
                                            const X11Rect& workArea)
{
    auto sheet = std::make_unique<CDesignSheet>(parent, DesignRoutine::Qdes, session, link, workArea);
    CDesignSheet* s = sheet.get();
    // OK first runs the calculation until it converges. A failure keeps the sheet open, or ends it
    // through Abandon; done is set only on success, before the dialog closes, so the caller can
    // tell a finished design from a cancelled one.
    s->onOk = [s] {
        if (!RunQdesExec(s))
            return false;
        s->done = true;
        return true;
    };

    CDesignPage* p = s->AddPage("Modifica Qspec", 62710);
    p->AddButton(1392, "MARK\nImposta  intervallo di lavoro\n(OBBLIGATORIO!)",
                 [s, p] { InverseMouseCommand(s, p, "MARK", 62689); });
    p->AddButton(1390, "MODI\nModifica QSpec col Mouse", [s, p] { InverseMouseCommand(s, p, "MODI", 62688); });
    p->AddButton(1394, "SMOO - Applica Smoothing", [s] { s->TypeLines({"SMOO"}); });
    // Starts cleared here where MDES starts ticked; in both the reading on first show decides.
    p->AddCheck(1393, "SLOPE - Qspec tangente agli estremi", false, [s](bool) { s->TypeLines({"SLOP"}); });
    const std::pair<int, int> tips[] = {{1392, 62693}, {1390, 62691}, {1394, 62695}, {1393, 62696}};
    for (const auto& [id, tip] : tips)
        p->SetTip(id, tip);
    p->onFirstShow = [s, p] { p->SetChecked(1393, ReadSlopeState(s->Link(), DesignRoutine::Qdes) != 0); };
    p->Finish();

    p = s->AddPage("Visualizza", 62702);
    p->AddButton(1401, "PLOT - Mostra Qspec (linea) e Q (simboli)", [s] { s->TypeLines({"PLOT"}); });
    p->AddCheck(1385, "Mostra Qvis", session->viscous, [s](bool) { s->TypeLines({"VISC"}); });
    p->AddCheck(1403, "Mostra la riflessione di Qspec in sovrapposizione", false, [s](bool) { s->TypeLines({"REFL"}); });
    p->Finish();

    AddZoomPage(s);

    p = s->AddPage("Funzioni matematiche", 62709);
    p->AddButton(1405, "QSET - Reset Qspec <== Q", [s] { s->TypeLines({"QSET"}); });
    // The result is not needed: RunQdesExec does the reporting, and the sheet stays open after a
    // converged run so that the user can go on.
    p->AddButton(1406, "EXEC - Execute  full-inverse calculation", [s] { RunQdesExec(s); });
    p->AddButton(1407, "REST - Restore geometry from buffer airfoil", [s] { s->TypeLines({"REST"}); });
    p->AddCheck(1412, "CPXX - CPxx endpoint constraint toggle", false, [s](bool) { s->TypeLines({"CPXX"}); });
    p->Finish();

    s->Start();
    return sheet;
}

}  // namespace velmora
