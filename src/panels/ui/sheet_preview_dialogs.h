// The two full-screen dialogs on a panel's printable pages: the plain preview ("Anteprima") of
// one page, and the positioning editor ("Anteprima e posizionamento") of a sheet kind's pages,
// where the user pages through the sheets, selects items, moves them by 1 or 10 mm (three times
// that on a double click), flips them, and cuts them from one page to paste them on another.
#pragma once

#include "panels/panel_preview.h"
#include "panels/sheet_positioning.h"
#include "shared/ui/dialog_shim.h"

#include <wx/timer.h>

#include <vector>

class wxButton;
class wxChoice;
class wxListBox;

namespace velmora {

class CSheetPage;
class CStaticAnteprima;

class CDialAnteprima : public CDialogShim {
public:
    // Shows the first of the pages (not owned), if any, filling the screen's work area.
    CDialAnteprima(wxWindow* parent, const std::vector<CSheetPage*>& pages);

    CStaticAnteprima* m_preview;
    wxButton* m_close;
};

// The program's preview of a panel's page: the dialog above, run modally.
class CProgramPanelPreview final : public IPanelPreview {
public:
    explicit CProgramPanelPreview(wxWindow* parent) : m_parent(parent) {}
    void ShowPage(CSheetPage& page) override;

private:
    wxWindow* m_parent;
};

class CDialPosizionamento : public CDialogShim {
public:
    CDialPosizionamento(wxWindow* parent, const std::vector<CSheetPage*>& pages);
    ~CDialPosizionamento() override;

    // Reads the highlights of the page shown into the list and enables the buttons that need a
    // selection (what the one-second timer does for selections made in the preview).
    void Synchronise();
    // The move of a button (1612-1627), a double click's when doubled.
    void MoveBy(int buttonId, bool doubleClick);
    // The preview's redraws so far (the tests count them).
    int RedrawCount() const { return m_redraws; }

    CSheetPositioning m_edit;
    CStaticAnteprima* m_preview;
    wxChoice* m_pageChoice;
    wxListBox* m_list;
    wxButton* m_selectAll;
    wxButton* m_selectNone;
    wxButton* m_cut;
    wxButton* m_paste;
    std::vector<wxButton*> m_selectionButtons; // flips, moves and cut
    wxTimer m_timer;

protected:
    // Items still cut would lie on no page: the user confirms first.
    void OnOK() override;

private:
    void FillList();
    void ShowPage(int index);
    void Redraw();
    void OnListSelection();
    int m_listGuard = 0;
    int m_redraws = 0;
    bool m_skipClick = false;
};

// Runs the positioning editor modally on the pages; true for OK.
bool RunPositioningDialog(wxWindow* parent, const std::vector<CSheetPage*>& pages);

}  // namespace velmora
