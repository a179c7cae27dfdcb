// The wizard through which a wing panel of each kind is created and edited: a dialog whose pages
// sit on a book without tabs, a header with the page's title, and the buttons "< Indietro",
// "Avanti >", "Fine" and "Annulla" under them. The wizard is handed the panel: the pages show and
// change the panel's own values and call its computations; only Finish on the last page writes
// the .pan file. Escape, the close box and "Annulla" ask first (63049); No keeps every value.
#pragma once

#include "panels/panel_wizard_rules.h"
#include "shared/ui/dialog_shim.h"

#include <wx/panel.h>

#include <vector>

class wxButton;
class wxSimplebook;
class wxStaticText;

namespace velmora {

class CPanelWizard;
class IPanelPreview;

// The ids of the wizard's buttons, as the property sheet numbered them; Finish's is also the
// wizard's finished result.
enum : int { kIdWizardBack = 12323, kIdWizardNext = 12324, kIdWizardFinish = kWizardFinished };

// One page of a panel wizard. Pages keep no panel values: they read the panel when they become
// active and write their controls back into it when they apply them.
class CPanelWizardPage : public wxPanel {
public:
    CPanelWizardPage(CPanelWizard& sheet, WizardPage page);

    WizardPage Page() const { return m_page; }
    CPanelWizard& Sheet() { return m_sheet; }
    CPannelloBase& Panel();

    // The page's controls, made once its window exists.
    virtual void BuildControls() = 0;
    // Once, when the page is first shown.
    virtual void OnInitDialog() {}
    // The page becomes active: sets the buttons and refreshes; false refuses the activation.
    virtual bool OnSetActive();
    // Next: the preview chain state becomes 1, then the page applies and checks its values; false
    // keeps the page (its message shown, the focus on the field concerned).
    virtual bool OnWizardNext();
    // Back: the preview chain state becomes -1.
    virtual void OnWizardBack();
    // Finish, offered on the last page only: false keeps the wizard open.
    virtual bool OnWizardFinish() { return true; }

    bool m_bInitialised = false;

private:
    CPanelWizard& m_sheet;
    WizardPage m_page;
};

class CPanelWizard : public CDialogShim {
public:
    // The wizard of the panel's kind with every page built so far, in the kind's order.
    // `preview` shows the planform on its paper (none: the button only applies the formats).
    CPanelWizard(wxWindow* parent, CPannelloBase& panel, IPanelPreview* preview = nullptr);
    ~CPanelWizard() override;

    // The section resample count at 100 while the wizard runs modally; kWizardFinished after
    // Finish, wxID_CANCEL after a confirmed cancel.
    int DoModal();
    // For tests: the first page activated and the wizard shown without a modal loop.
    void StartModeless();

    CPannelloBase& Panel() { return m_panel; }
    IPanelPreview* Preview() const { return m_preview; }
    void SetWizardButtons(unsigned buttons);
    unsigned WizardButtons() const { return m_buttons; }

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    CPanelWizardPage* GetPage(int i) { return m_pages[static_cast<size_t>(i)]; }
    int ActiveIndex() const { return m_active; }
    CPanelWizardPage* ActivePage() { return m_active >= 0 ? GetPage(m_active) : nullptr; }
    // The page of that kind, null when the wizard has none.
    CPanelWizardPage* FindPage(WizardPage page);

    // The buttons' actions.
    bool GoNext();
    bool GoBack();
    bool Finish();
    // Activates the page at index, or the neighbour in the direction of travel when it steps
    // aside; false when none could be activated (the active page stays).
    bool SetActivePage(int index);

protected:
    void OnCancel() override;

private:
    void ShowPage(int index);
    friend void PlayWizardSteps(CPanelWizard& wizard, const std::vector<CWizardStep>& steps);

    CPannelloBase& m_panel;
    IPanelPreview* m_preview;
    std::vector<CPanelWizardPage*> m_pages;
    int m_active = -1;
    unsigned m_buttons = 0;
    int m_savedSampleCount = 0;
    wxSimplebook* m_book = nullptr;
    wxStaticText* m_title = nullptr;
    wxButton* m_back = nullptr;
    wxButton* m_next = nullptr;
    wxButton* m_finish = nullptr;
};

// Runs the wizard of a kind modally on the panel built by the caller: a new panel gets every
// default value and no name; an existing one is shown as loaded. kWizardFinished when Finish
// saved it, wxID_CANCEL otherwise (nothing written). A panel of another kind runs no wizard.
int RunPanelWizard(PanelKind kind, CPannelloBase& panel, bool isNew, wxWindow* parent,
    IPanelPreview* preview = nullptr);
// The steps every wizard run with DoModal plays once it is shown, the program's test hook (see
// ParseWizardScript); empty: none. False, with no script, when a step cannot be read.
bool SetPanelWizardTestScript(const std::string& script);
// Plays the steps on the wizard's active pages, as the user would click and type.
void PlayWizardSteps(CPanelWizard& wizard, const std::vector<CWizardStep>& steps);

// The same in the shape of the panel archive's wizard runner: true when Finish saved the panel.
bool RunWizardForArchive(wxWindow* parent, CPannelloBase& panel, bool isNew, IPanelPreview* preview = nullptr);

} // namespace velmora
