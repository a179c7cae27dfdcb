// The DXF-to-section wizard: three pages over the contours the DXF document made of its drawing
// (the logic is CDxfSectionPages; the pages here hold its controls and hand their events to it).
//
// Page 1 lists the two-point contours and the longer ones, selects them in the lists or by
// Ctrl + click on the preview (a timer of 250 ms carries the pick into both lists) and chains the
// selection; page 2 flips and turns the outline; page 3 orders, normalises and repanels it and
// writes the .dat file at Finish. Cancel asks first.
#pragma once

#include "import/dxf/dxf_section_pages.h"
#include "shared/ui/int_edit.h"
#include "shared/ui/real_edit.h"
#include "shared/ui/static_anteprima.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/wizard.h>

namespace velmora {

class CDialDaDrawingAProfilo;

class CDialDaDrawingAProfiloPage1 : public wxWizardPageSimple {
public:
    explicit CDialDaDrawingAProfiloPage1(CDialDaDrawingAProfilo* sheet);
    void Enter();
    void Leave() { m_timer.Stop(); }
    void FillLists();

    wxListCtrl* m_lines = nullptr;      // 1719
    wxListCtrl* m_polylines = nullptr;  // 1722
    CStaticAnteprima* m_preview = nullptr;

private:
    void OnTimer(wxTimerEvent& event);
    void OnItem(wxListEvent& event, bool selected);
    void SelectAll(wxListCtrl* list, bool selected);
    CDialDaDrawingAProfilo* m_sheet;
    wxTimer m_timer;
    bool m_filling = false;
};

class CDialDaDrawingAProfiloPage2 : public wxWizardPageSimple {
public:
    explicit CDialDaDrawingAProfiloPage2(CDialDaDrawingAProfilo* sheet);
    void Enter();

    CStaticAnteprima* m_preview = nullptr;
    CRealEdit m_angle;  // 1723

private:
    CDialDaDrawingAProfilo* m_sheet;
};

class CDialDaDrawingAProfiloPage3 : public wxWizardPageSimple {
public:
    explicit CDialDaDrawingAProfiloPage3(CDialDaDrawingAProfilo* sheet);
    void Enter();
    // Fields from the controls, the update, fields back to the controls.
    void Update();
    void ReadFields();
    void WriteFields();

    wxTextCtrl* m_name = nullptr;  // 1002
    wxTextCtrl* m_file = nullptr;  // 1003
    wxStaticText* m_status = nullptr;
    wxCheckBox* m_repanel = nullptr;
    CIntEdit m_panels;  // 1728
    wxCheckBox* m_normalise = nullptr;
    wxCheckBox* m_points = nullptr;
    CStaticAnteprima* m_preview = nullptr;

private:
    void OnBrowse(wxCommandEvent& event);
    CDialDaDrawingAProfilo* m_sheet;
    bool m_writing = false;
};

class CDialDaDrawingAProfilo : public wxWizard {
public:
    // `input` holds the contours of the drawing and stays the caller's; `extents` are the
    // drawing's extents.
    CDialDaDrawingAProfilo(wxWindow* parent, CSheetItem* input, const CViewExtents& extents);
    ~CDialDaDrawingAProfilo() override;
    // Runs the wizard from page 1; true when the file was written.
    bool Run();

    CDxfSectionPages m_pages;
    CDialDaDrawingAProfiloPage1* m_page1;
    CDialDaDrawingAProfiloPage2* m_page2;
    CDialDaDrawingAProfiloPage3* m_page3;

private:
    void OnChanging(wxWizardEvent& event);
    void OnChanged(wxWizardEvent& event);
    void OnCancel(wxWizardEvent& event);
};

// The wizard while it exists (null otherwise).
extern CDialDaDrawingAProfilo* g_pDialDaDrawingAProfilo;

}  // namespace velmora
