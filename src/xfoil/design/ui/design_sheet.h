// The command sheets of the design sessions: a strip without a caption across the top of the
// work area (wxDisplay::GetClientArea), its pages on the left, the text box for help texts and
// replies beside them and OK and Cancel at the right end, with the solver's plot window placed
// below it. Every page button types into the session of the sheet.
//
// A mouse command disables the page's buttons and OK and Cancel while the user works in the
// plot window; the wait has no time limit and ends when the solver shows its prompt again, when
// the sheet goes, or when the solver ends (then the sheet ends too).
#pragma once

#include "xfoil/design/design_start.h"

#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class wxButton;
class wxCheckBox;
class wxNotebook;
class wxTextCtrl;

namespace velmora {

class CRealEdit;
class CDesignSheet;

// One page: labelled real edits, buttons and check boxes made by the page's builder.
class CDesignPage : public wxPanel {
public:
    CDesignPage(CDesignSheet* sheet, wxWindow* parent, int helpId);
    ~CDesignPage() override;

    // The edits' grid: `pairs` label-and-edit pairs a row (2 unless set before the first edit).
    void SetEditPairs(int pairs);
    // A cell of the page's grid: the label and a real edit with its initial value.
    void AddEdit(int id, const char* label, double value, int decimals);
    void AddButton(int id, const char* label, std::function<void()> action);
    void AddCheck(int id, const char* label, bool value, std::function<void(bool)> action);
    // A block of controls of the page's own (the lists of MDES "Grafici"), after the buttons.
    void AddBlock(wxSizer* block);
    // The control's tool tip: string-table text `stringId`.
    void SetTip(int id, int stringId);
    void SetChecked(int id, bool on);
    // The page's layout once every control is in.
    void Finish();

    double Real(int id) const;
    void SetReal(int id, double value, int decimals);
    void Enable(int id, bool on);
    bool Checked(int id) const;
    wxButton* Button(int id) const;
    // The buttons and check boxes, which a mouse command disables.
    const std::vector<wxWindow*>& Actions() const { return m_actions; }

    std::function<void()> onFirstShow;  // the readings when the page is first shown
    std::function<void()> onLeave;      // when another page is chosen
    int helpId;
    bool shown = false;

private:
    CDesignSheet* m_sheet;
    wxSizer* m_edits;
    wxSizer* m_buttons;
    std::map<int, std::unique_ptr<CRealEdit>> m_reals;
    std::vector<wxWindow*> m_actions;
};

class CDesignSheet : public wxDialog {
public:
    // The sheet types through `link` (the session's own, or another that stands for it).
    CDesignSheet(wxWindow* parent, DesignRoutine routine, DesignSession* session, CDesignLink& link,
                 const X11Rect& workArea);

    CDesignPage* AddPage(const char* caption, int helpId);
    // Shows the first page and lays the screen out; call once the pages are in.
    void Start();

    void SetOutputText(const std::string& text);
    std::string OutputText() const;
    wxTextCtrl* TextBox() const { return m_text; }
    CDesignLink& Link() { return *m_link; }
    DesignSession& Session() { return *m_session; }
    wxNotebook* Book() const { return m_book; }
    wxButton* OkButton() const { return m_ok; }
    wxButton* CancelButton() const { return m_cancel; }

    // Types the lines; a solver that has gone ends the sheet.
    void TypeLines(const std::vector<std::string>& lines);
    // The mouse command pattern on the page; true when the solver's prompt came back.
    bool RunMouseCommand(CDesignPage* page, const std::string& command, int instructionId,
                         std::string* reply = nullptr);
    // A reading the session cannot go on without failed: the message, then the sheet ends and
    // its opener ends the session.
    void Abandon(const char* what);
    bool Waiting() const { return m_waiting; }

    // MDES and QDES zoom state: 1 after a BLOW zoom, 0 after RESE.
    int zoom = 0;
    // zoom = 0, "RESE".
    void ResetZoom();
    // After a mouse command: "RESE" when not zoomed; otherwise "BLOW" and two clicks at the plot
    // window's centre, which zoom in again on the same view.
    void RestoreZoom();
    // Clicks in the plot window at a point of its client area (XTest; tests record them).
    std::function<void(int x, int y)> click;
    // The plot window's client size; false without one.
    bool PlotClientSize(int* width, int* height) const;
    // OK runs this first when set; the sheet ends only when it returns true.
    std::function<bool()> onOk;
    // QDES: set when OK ended with a converged EXEC; it alone leads to the save.
    bool done = false;

private:
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void ShowPage(int index);
    void LayOut();
    void OnEsci();
    void Gone();

    DesignRoutine m_routine;
    DesignSession* m_session;
    CDesignLink* m_link;
    X11Rect m_workArea;
    wxNotebook* m_book;
    wxTextCtrl* m_text = nullptr;
    wxButton* m_ok;
    wxButton* m_cancel;
    bool m_waiting = false;
    bool m_closing = false;
    // Looks for a solver that has gone between two commands (one that dies on a command typed
    // without waiting for its reply, such as CPLO or EXEC), so that the sheet ends at once.
    wxTimer m_watch;
};

// The MDES sheet with its six pages and the QDES sheet with its four, for a session started at
// the session's alpha and lift coefficient.
std::unique_ptr<CDesignSheet> MakeMdesSheet(wxWindow* parent, DesignSession* session, CDesignLink& link,
                                            const X11Rect& workArea);
std::unique_ptr<CDesignSheet> MakeQdesSheet(wxWindow* parent, DesignSession* session, CDesignLink& link,
                                            const X11Rect& workArea);
// QDES OK and EXEC: ExecUntilConverged, its messages shown; true when converged.
bool RunQdesExec(CDesignSheet* sheet);

// The GDES sheet with its nine pages, and the PPAR sheet with its three.
std::unique_ptr<CDesignSheet> MakeGdesSheet(wxWindow* parent, DesignSession* session, CDesignLink& link,
                                            const X11Rect& workArea);
std::unique_ptr<CDesignSheet> MakePparSheet(wxWindow* parent, DesignSession* session, CDesignLink& link,
                                            const X11Rect& workArea);

}  // namespace velmora
