/*
 * Builds the dialog that leads a panel through an ordered row of pages and tells the caller
 * whether it ended in kWizardFinished or wxID_CANCEL. The constructor makes the pages of the
 * panel's kind inside a book; DoModal activates the first one and then enters the modal loop. From
 * there Next and Finish ask the active page first and stop if it refuses, and page changes go
 * through SetActivePage. Pages and sheet work on the same panel by reference, so edits land in it
 * at once; only the sample count is put back when DoModal ends. Scripted steps drive the same
 * methods as the buttons.
 */
#include "panels/ui/panel_wizard.h"

#include "panels/ui/cnc_block_pages.h"
#include "panels/ui/edit_pages.h"
#include "panels/ui/sheeting_pages.h"
#include "panels/ui/template_pages.h"
#include "panels/ui/wizard_pages.h"
#include "platform/reporter.h"
#include "platform/string_table.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/font.h>
#include <wx/listctrl.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace velmora {

// ---- page -----------------------------------------------------------------------------------

CPanelWizardPage::CPanelWizardPage(CPanelWizard& sheet, WizardPage page)
    : wxPanel(), m_sheet(sheet), m_page(page)
{
}

CPannelloBase& CPanelWizardPage::Panel()
{
    return m_sheet.Panel();
}

bool CPanelWizardPage::OnSetActive()
{
    return true;
}

// CPannelloCop calls this first and applies its values afterwards, so the mode is already 1 while
// its sheeting stage runs.
bool CPanelWizardPage::OnWizardNext()
{
    Panel().m_nPreviewMode = 1;
    return true;
}

// Returns nothing, so a page cannot refuse Back as it can refuse Next.
void CPanelWizardPage::OnWizardBack()
{
    Panel().m_nPreviewMode = -1;
}

// ---- sheet ----------------------------------------------------------------------------------

namespace {

// Only constructs the page object; its window and controls come later in the wizard's constructor.
// Kinds of page not listed go to MakeEditPage, whose result may be null.
CPanelWizardPage* MakePage(CPanelWizard& sheet, PanelKind kind, WizardPage page)
{
    switch (page) {
    case WizardPage::General:
        return new CPannelloGen(sheet, kind);
    case WizardPage::Sections:
        return new CPannelloProf(sheet, kind);
    case WizardPage::Sheeting:
        return new CPannelloCop(sheet, kind);
    case WizardPage::TemplateType:
        return new CPannelloTipoDima_Pol(sheet);
    case WizardPage::TemplatePlacement:
        return new CPannelloDimDima_Pol(sheet);
    case WizardPage::TemplateRamps:
        return new CPannelloDimDima2_Pol(sheet);
    case WizardPage::Corrections:
        return new CPannelloCorrezioni_Pol(sheet);
    case WizardPage::TemplateMarkers:
        return new CPannelloDimDima3_Pol(sheet);
    case WizardPage::TemplateOptions:
        return new CPannelloDimaOpzioni_Pol(sheet);
    case WizardPage::BlockPlacement:
        return new CPannelloDimDima_Pol_Cnc(sheet);
    case WizardPage::Edges:
        return new CPannelloDimDima4_Pol_Cnc(sheet);
    case WizardPage::Last:
        return new CPannelloLast(sheet, kind);
    default:
        return MakeEditPage(sheet, kind, page);
    }
}

// A function-local static, so a script set once is kept and played again by each later DoModal
// run.
std::vector<CWizardStep>& TestSteps()
{
    static std::vector<CWizardStep> steps;
    return steps;
}

// A control set as the user sets it: the value, then the notification its page listens to, so
// the page's own handlers run. Typed text raises the text's change event; a button is pressed
// whatever the value; a row list takes the comma-separated rows to select.
void SetControl(wxWindow* page, int id, const std::string& value)
{
    // An id that the page does not have gives null; every cast below then fails and the final else
    // returns without an event.
    wxWindow* w = page->FindWindow(id);
    const wxString text = wxString::FromUTF8(value);
    wxCommandEvent e(wxEVT_NULL, id);
    e.SetEventObject(w);
    // SetValue raises the text event by itself, so sending e as well would run the handlers twice.
    if (auto* edit = wxDynamicCast(w, wxTextCtrl)) {
        edit->SetValue(text);
        return;
    }
    if (auto* rows = wxDynamicCast(w, wxListCtrl)) {
        // Old selections are cleared first, so the listed rows become the whole selection and an
        // empty value selects none.
        for (long i = 0; i < rows->GetItemCount(); ++i)
            rows->SetItemState(i, 0, wxLIST_STATE_SELECTED);
        // With five rows, "0,2,9" selects rows 0 and 2; 9 is out of range and dropped, as is text
        // that is no number.
        for (const wxString& row : wxSplit(text, ',')) {
            long r = -1;
            if (row.ToLong(&r) && r >= 0 && r < rows->GetItemCount())
                rows->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
        return;
    }
    if (auto* button = wxDynamicCast(w, wxButton)) {
        // A user could not press a disabled button, but ProcessEvent would still reach its
        // handler.
        if (!button->IsEnabled())
            return;
        e.SetEventType(wxEVT_BUTTON);
    } else if (auto* list = wxDynamicCast(w, wxChoice)) {
        long index = -1;
        const int found = list->FindString(text);
        // The text is tried as an entry's label first and as an index second: "2" picks the third
        // entry unless some entry reads "2". Text that is neither clears the selection.
        list->SetSelection(found != wxNOT_FOUND ? found : (text.ToLong(&index) ? static_cast<int>(index) : wxNOT_FOUND));
        e.SetEventType(wxEVT_CHOICE);
        e.SetInt(list->GetSelection());
    } else if (auto* box = wxDynamicCast(w, wxCheckBox)) {
        // Only "1" ticks the box; other text, "true" included, unticks it.
        box->SetValue(value == "1");
        e.SetEventType(wxEVT_CHECKBOX);
        e.SetInt(box->GetValue());
    } else if (auto* radio = wxDynamicCast(w, wxRadioButton)) {
        radio->SetValue(true);
        e.SetEventType(wxEVT_RADIOBUTTON);
    } else {
        return;
    }
    // Setting these controls from code raises no event, hence the one sent by hand. The handlers
    // have run by the time this returns, so the next step sees their effect.
    w->GetEventHandler()->ProcessEvent(e);
}

} // namespace

bool SetPanelWizardTestScript(const std::string& script)
{
    return ParseWizardScript(script, TestSteps());
}

void PlayWizardSteps(CPanelWizard& wizard, const std::vector<CWizardStep>& steps)
{
    for (const CWizardStep& step : steps) {
        // Once Finish or a confirmed cancel has closed the dialog, the steps left are dropped. A
        // refused Finish leaves it shown and the play goes on.
        if (!wizard.IsShown())
            return;
        switch (step.kind) {
        case CWizardStep::Kind::Set:
            // The page is looked up at each step, so a Set after a refused Next still goes to the
            // old page.
            if (CPanelWizardPage* page = wizard.ActivePage())
                SetControl(page, step.id, step.value);
            break;
        case CWizardStep::Kind::Next:
            wizard.GoNext();
            break;
        case CWizardStep::Kind::Back:
            wizard.GoBack();
            break;
        case CWizardStep::Kind::Finish:
            wizard.Finish();
            break;
        case CWizardStep::Kind::Cancel:
            // Takes the user's route, so the confirmation question is asked here too.
            wizard.OnCancel();
            break;
        }
    }
}

CPanelWizard::CPanelWizard(wxWindow* parent, CPannelloBase& panel, IPanelPreview* preview)
    : CDialogShim(parent, wxString::FromUTF8(LoadString(WizardCaptionId(panel.Kind()))),
          wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
    , m_panel(panel)
    , m_preview(preview)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_title = new wxStaticText(this, wxID_ANY, wxString());
    wxFont bold = m_title->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    m_title->SetFont(bold);
    top->Add(m_title, 0, wxEXPAND | wxALL, 8);
    top->Add(new wxStaticLine(this), 0, wxEXPAND);
    m_book = new wxSimplebook(this, wxID_ANY);
    for (const CWizardPageEntry& e : WizardPageOrder(panel.Kind())) {
        CPanelWizardPage* page = MakePage(*this, panel.Kind(), e.page);
        // Skipped pages enter neither m_pages nor the book, so one index serves both; ShowPage
        // relies on that.
        if (!page)
            continue;
        // The page was built with wxPanel's default constructor and has no window until Create, so
        // BuildControls must come after it.
        page->Create(m_book, e.dialogId);
        page->BuildControls();
        m_book->AddPage(page, wxString::FromUTF8(e.title));
        m_pages.push_back(page);
    }
    top->Add(m_book, 1, wxEXPAND | wxALL, 8);
    top->Add(new wxStaticLine(this), 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_back = new wxButton(this, kIdWizardBack, wxString::FromUTF8("< &Indietro"));
    m_next = new wxButton(this, kIdWizardNext, wxString::FromUTF8("&Avanti >"));
    m_finish = new wxButton(this, kIdWizardFinish, wxString::FromUTF8("&Fine"));
    auto* cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("Annulla"));
    buttons->AddStretchSpacer();
    buttons->Add(m_back, 0, wxRIGHT, 2);
    buttons->Add(m_next, 0, wxRIGHT, 2);
    buttons->Add(m_finish, 0, wxRIGHT, 12);
    buttons->Add(cancel, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    m_back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { GoBack(); });
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { GoNext(); });
    m_finish->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(); });
    SetSizer(top);
    SetMinSize(wxSize(900, 720));
    Fit();
    CentreOnParent();
}

CPanelWizard::~CPanelWizard() = default;

CPanelWizardPage* CPanelWizard::FindPage(WizardPage page)
{
    for (CPanelWizardPage* p : m_pages)
        if (p->Page() == page)
            return p;
    return nullptr;
}

int CPanelWizard::DoModal()
{
    // Saved before it is overwritten, and put back on both ways out, the refused first page
    // included.
    m_savedSampleCount = m_panel.m_nSampleCount;
    m_panel.m_nSampleCount = 100;
    if (!SetActivePage(0)) {
        m_panel.m_nSampleCount = m_savedSampleCount;
        return wxID_CANCEL;
    }
    // Queued rather than called: the steps run once ShowModal's event loop is going. Played right
    // here, the dialog would not be shown yet and PlayWizardSteps would stop at its first check.
    if (!TestSteps().empty())
        CallAfter([this] { PlayWizardSteps(*this, TestSteps()); });
    const int result = ShowModal();
    m_panel.m_nSampleCount = m_savedSampleCount;
    // Results other than kWizardFinished are folded into wxID_CANCEL, so callers have two cases to
    // handle.
    return result == kWizardFinished ? kWizardFinished : wxID_CANCEL;
}

void CPanelWizard::StartModeless()
{
    m_panel.m_nSampleCount = 100;
    SetActivePage(0);
    Show();
}

void CPanelWizard::SetWizardButtons(unsigned buttons)
{
    // Kept as a mask because GoNext, GoBack and Finish test it themselves; scripted steps call
    // them without passing through the buttons.
    m_buttons = buttons;
    m_back->Enable((buttons & kButtonBack) != 0);
    // The sheet shows Next or Finish in one place, as the property sheet did.
    m_next->Show((buttons & kButtonFinish) == 0);
    m_finish->Show((buttons & kButtonFinish) != 0);
    m_next->Enable((buttons & kButtonNext) != 0);
    // Next and Finish have just swapped visibility, so the row must be laid out again.
    Layout();
    (((buttons & kButtonFinish) != 0) ? m_finish : m_next)->SetDefault();
}

void CPanelWizard::ShowPage(int index)
{
    // The index must be valid, since GetPage does no range check. ChangeSelection, unlike
    // SetSelection, sends no page-changing events.
    m_active = index;
    m_book->ChangeSelection(static_cast<size_t>(index));
    const CWizardPageEntry* e = FindWizardPage(m_panel.Kind(), GetPage(index)->Page());
    m_title->SetLabel(e ? wxString::FromUTF8(e->title) : wxString());
}

bool CPanelWizard::SetActivePage(int index)
{
    // Built from the pages really made, so the index that ShownPageFrom returns fits m_pages.
    std::vector<WizardPage> kinds;
    for (CPanelWizardPage* p : m_pages)
        kinds.push_back(p->Page());
    const int shown = ShownPageFrom(kinds, index, m_panel);
    // Nothing has changed yet at this point, so the active page simply stays.
    if (shown < 0)
        return false;
    CPanelWizardPage* page = GetPage(shown);
    // Taken before ShowPage overwrites m_active; it is the page to return to if the new one
    // refuses. It is -1 on the first activation.
    const int previous = m_active;
    // The page's windows exist before it fills them; it is shown once it accepted.
    ShowPage(shown);
    if (!page->m_bInitialised) {
        // Set before the call, so activating the page again from inside OnInitDialog would not
        // initialise it twice.
        page->m_bInitialised = true;
        page->OnInitDialog();
    }
    // The defaults for this position come before OnSetActive, so a page that calls
    // SetWizardButtons there has the last word.
    SetWizardButtons(WizardButtonsOf(shown, PageCount()));
    wxBusyCursor busy;
    if (!page->OnSetActive()) {
        if (previous >= 0)
            ShowPage(previous);
        return false;
    }
    Refresh();
    // Paints now instead of at the next idle moment, while the busy cursor is still up.
    Update();
    return true;
}

bool CPanelWizard::GoNext()
{
    CPanelWizardPage* page = ActivePage();
    // OnWizardNext stands last because it has effects: it applies the page's values, which must
    // not happen when Next is not offered.
    if (!page || !(m_buttons & kButtonNext) || !page->OnWizardNext())
        return false;
    if (m_active + 1 >= PageCount())
        return false;
    return SetActivePage(m_active + 1);
}

bool CPanelWizard::GoBack()
{
    CPanelWizardPage* page = ActivePage();
    if (!page || !(m_buttons & kButtonBack) || m_active == 0)
        return false;
    page->OnWizardBack();
    return SetActivePage(m_active - 1);
}

bool CPanelWizard::Finish()
{
    CPanelWizardPage* page = ActivePage();
    if (!page || !(m_buttons & kButtonFinish) || !page->OnWizardFinish())
        return false;
    EndDialog(kWizardFinished);
    return true;
}

void CPanelWizard::OnCancel()
{
    if (!AskYesNo(kMsgConfirmCancel))
        return;
    CDialogShim::OnCancel();
}

int RunPanelWizard(PanelKind kind, CPannelloBase& panel, bool isNew, wxWindow* parent, IPanelPreview* preview)
{
    // The wizard takes the kind from the panel itself, so the argument is only a check. On a
    // mismatch the panel is left untouched.
    if (panel.Kind() != kind)
        return wxID_CANCEL;
    if (isNew) {
        panel.SetDefaults();
        // Cleared after SetDefaults, so both names end up empty whatever the defaults put there.
        panel.m_strNome.clear();
        panel.m_strLoadedAs.clear();
    }
    // Neither Next (1) nor Back (-1) has been pressed yet when the first page becomes active.
    panel.m_nPreviewMode = 0;
    CPanelWizard wizard(parent, panel, preview);
    return wizard.DoModal();
}

bool RunWizardForArchive(wxWindow* parent, CPannelloBase& panel, bool isNew, IPanelPreview* preview)
{
    return RunPanelWizard(panel.Kind(), panel, isNew, parent, preview) == kWizardFinished;
}

} // namespace velmora
