// The rib spacing, spar, lightening-hole, leading- and trailing-edge and building-tab pages of the
// panel wizards. The spar and hole pages serve the three kinds; the others the ribbed wizard only.
#pragma once

#include "panels/ui/wizard_pages.h"

// Forward declarations are enough here because the header only holds pointers to the list control
// and names no member of it. Source files that call into the list must include the wxWidgets list
// header themselves.
class wxListCtrl;
class wxListEvent;

namespace velmora {

// The pages' own change guard: code that writes a control which raises a change event (SetValue
// of a text field does, ChangeValue does not) holds it up so that the page's handlers stay out.
struct CGuard {
    // Counts instead of setting a flag, so guards may nest: with a counter at 0, an outer guard
    // makes it 1, an inner one 2, and leaving both scopes brings it back to 0. A bool would be
    // cleared by the inner guard while the outer one still needed it.
    explicit CGuard(int& counter) : m_counter(counter) { ++m_counter; }
    // Runs on every way out of the scope, early returns and exceptions included, so the counter
    // cannot stay raised.
    ~CGuard() { --m_counter; }
    // A copy would lower the counter a second time for a single increment and leave it unbalanced.
    CGuard(const CGuard&) = delete;
    CGuard& operator=(const CGuard&) = delete;
    // Refers to the page's own counter, which therefore has to outlive the guard; use guards as
    // local variables.
    int& m_counter;
};

// ---- rib spacing ------------------------------------------------------------------------------
class CPannelloSpaz : public CPanelWizardPage {
public:
    explicit CPannelloSpaz(CPanelWizard& sheet);

    void BuildControls() override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnWizardNext() override;

    // Hands out a reference, so writes through it change the panel object itself and not a copy.
    CPannello& Ribbed();
    void EnableManualControls();
    void ApplyManual();
    void RefreshSpacing();

    // The control pointers start null and must be assigned before use. wxWidgets destroys child
    // windows together with their parent, so the page must not delete them.
    wxTextCtrl* m_count = nullptr;
    wxRadioButton* m_even = nullptr;
    wxRadioButton* m_manual = nullptr;
    wxListCtrl* m_gaps = nullptr;
    wxTextCtrl* m_spacingCtrl = nullptr;
    CLengthEdit m_spacing;
    wxTextCtrl* m_from = nullptr;
    wxTextCtrl* m_to = nullptr;
    wxButton* m_apply = nullptr;
    int m_nFill = 0;
    CWizardPreview m_view;
};

// ---- spars ------------------------------------------------------------------------------------
class CPannelloSpar : public CPanelWizardPage {
public:
    CPannelloSpar(CPanelWizard& sheet, PanelKind kind);

    void BuildControls() override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnWizardNext() override;

    // True for Foam and for Cnc, since it only rules out Ribbed; a kind added to the enumeration
    // later would count as foam too. Code that has to tell Foam from Cnc must test m_kind itself.
    bool Foam() const { return m_kind != PanelKind::Ribbed; }
    // The choices and check boxes into the editing record, and back.
    void ReadControls();
    void WriteControls();
    void ShowSparValues();
    void ApplySparValues();
    void UpdateSparControls();
    void FillSparList();
    void AddSpar();
    void DeleteSelectedSpars();
    void OnSparSelected();
    void AlignSparToSurface();
    void SetDeltaBox(bool upper);
    void OnSectionTypeChanged();
    void OnUnitChanged(bool x);
    // The width arrays have two elements, so an end used as their index must be 0 or 1.
    void OnWidthChanged(int end);
    void OnRootHeightChanged();
    void SetDrawingSelector(int n);
    // Returns its own vector, which does not follow later changes to the list. Removing a row
    // moves the ones below it up: with rows 1 and 3 selected, deleting 1 first turns 3 into 2, so
    // deletion by these numbers has to run from the highest down.
    std::vector<int> SelectedRows() const;
    // The typed values of the numeric edits into the record.
    void ReadEdits(CSpar& s);

    PanelKind m_kind;
    // Zero means that no guard is held. Pass it to CGuard rather than changing it by hand, so that
    // each increment gets its decrement.
    int m_nGuard = 0;
    // -1 is not a valid row, so test for it before using the number as an index. A number kept
    // across a deletion may point at a different row or past the end.
    int m_nSelected = -1;
    wxListCtrl* m_list = nullptr;
    wxButton* m_delete = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxChoice* m_type = nullptr;
    wxCheckBox* m_taper = nullptr;
    wxCheckBox* m_elliptic = nullptr;
    // The length, placement and entry buttons are separate choices, so each set needs its own
    // wxRB_GROUP start; otherwise picking a button in one set would clear another.
    wxRadioButton* m_length[2] = { nullptr, nullptr };
    wxTextCtrl* m_firstRib = nullptr;
    wxTextCtrl* m_lastRib = nullptr;
    wxRadioButton* m_placement[3] = { nullptr, nullptr, nullptr };
    wxRadioButton* m_entry[2] = { nullptr, nullptr };
    wxButton* m_delta[2] = { nullptr, nullptr };
    wxStaticText* m_sizeLabel[2] = { nullptr, nullptr };
    wxStaticText* m_times[2] = { nullptr, nullptr };
    wxStaticText* m_sizeUnit[2] = { nullptr, nullptr };
    // The tip's units are plain labels while the unit choices exist once for x and once for y, so
    // a label has to be rewritten when its choice changes.
    wxStaticText* m_tipXUnit = nullptr;
    wxStaticText* m_tipYUnit = nullptr;
    wxChoice* m_xUnit = nullptr;
    wxChoice* m_yUnit = nullptr;
    wxTextCtrl* m_widthCtrl[2] = {};
    wxTextCtrl* m_heightCtrl[2] = {};
    wxTextCtrl* m_xCtrl[2] = {};
    wxTextCtrl* m_yCtrl[2] = {};
    wxTextCtrl* m_angleCtrl[2] = {};
    // Each edit belongs to the text control with the same subscript in the matching array above,
    // so m_width[1] goes with m_widthCtrl[1].
    CLengthEdit m_width[2], m_height[2], m_x[2], m_y[2];
    CRealEdit m_angle[2];
    CWizardPreview m_view;
};

// Adds nothing but the fixed kind; all behaviour comes from the base class, which can branch on
// m_kind.
class CPannelloSpar_Pol : public CPannelloSpar {
public:
    explicit CPannelloSpar_Pol(CPanelWizard& sheet) : CPannelloSpar(sheet, PanelKind::Foam) {}
};

class CPannelloSpar_Pol_Cnc : public CPannelloSpar {
public:
    explicit CPannelloSpar_Pol_Cnc(CPanelWizard& sheet) : CPannelloSpar(sheet, PanelKind::Cnc) {}
};

// ---- lightening holes -------------------------------------------------------------------------
class CPannelloAllegg : public CPanelWizardPage {
public:
    CPannelloAllegg(CPanelWizard& sheet, PanelKind kind);

    void BuildControls() override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnWizardNext() override;

    void ReadControls();
    void WriteControls();
    void ShowHoleValues();
    void ApplyHoleValues();
    void UpdateHoleControls();
    void FillHoleList();
    void AddHole();
    void DeleteSelectedHoles();
    void OnHoleSelected();
    void SetDrawingSelector(int n);
    void SelectRow(int row);

    PanelKind m_kind;
    int m_nGuard = 0;
    int m_nRegenerate = 0;
    // Starts at -1, which is no row, so check it before indexing; deleting holes can make a kept
    // number stale.
    int m_nSelected = -1;
    wxListCtrl* m_list = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_delete = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxChoice* m_shape = nullptr;
    wxTextCtrl* m_rimCtrl = nullptr;
    CRealEdit m_rim;
    wxCheckBox* m_automatic = nullptr;
    wxRadioButton* m_ribs[2] = { nullptr, nullptr };
    wxTextCtrl* m_firstRib = nullptr;
    wxTextCtrl* m_lastRib = nullptr;
    wxTextCtrl* m_startCtrl[2] = {};
    wxTextCtrl* m_endCtrl[2] = {};
    CLengthEdit m_start[2], m_end[2];
    wxCheckBox* m_elliptic[2] = { nullptr, nullptr };
    wxStaticText* m_picture[2] = { nullptr, nullptr };
    CWizardPreview m_view;
};

class CPannelloAllegg_Pol : public CPannelloAllegg {
public:
    explicit CPannelloAllegg_Pol(CPanelWizard& sheet) : CPannelloAllegg(sheet, PanelKind::Foam) {}
};

class CPannelloAllegg_Pol_Cnc : public CPannelloAllegg {
public:
    explicit CPannelloAllegg_Pol_Cnc(CPanelWizard& sheet) : CPannelloAllegg(sheet, PanelKind::Cnc) {}
};

// ---- leading edge -------------------------------------------------------------------------------
class CPannelloBE : public CPanelWizardPage {
public:
    explicit CPannelloBE(CPanelWizard& sheet);

    void BuildControls() override;
    void OnInitDialog() override;
    // OnWizardNext is not overridden here, unlike on the spacing, spar and hole pages, so pressing
    // Next gets the base class's handling.
    bool OnSetActive() override;

    CPannello& Ribbed();
    void ReadControls();
    void ApplyLeadingEdge();
    void UpdateLeadingEdgeControls();
    void ShowValues();
    void FollowRoot();

    int m_nGuard = 0;
    wxRadioButton* m_type[4] = {};
    wxCheckBox* m_manual = nullptr;
    wxCheckBox* m_tapered = nullptr;
    wxStaticText* m_widthLabel[2] = {};
    wxStaticText* m_heightLabel[2] = {};
    wxStaticText* m_heightUnit[2] = {};
    wxTextCtrl* m_widthCtrl[2] = {};
    wxTextCtrl* m_heightCtrl[2] = {};
    wxTextCtrl* m_xCtrl[2] = {};
    wxTextCtrl* m_yCtrl[2] = {};
    wxTextCtrl* m_angleCtrl[2] = {};
    CLengthEdit m_width[2], m_height[2], m_x[2], m_y[2];
    CRealEdit m_angle[2];
    CWizardPreview m_view;
};

// ---- trailing edge ------------------------------------------------------------------------------
class CPannelloBU : public CPanelWizardPage {
public:
    explicit CPannelloBU(CPanelWizard& sheet);

    void BuildControls() override;
    void OnInitDialog() override;
    bool OnSetActive() override;

    CPannello& Ribbed();
    void ReadControls();
    // The panel's type and flags into the radio buttons and check boxes.
    void WriteControls();
    void ApplyTrailingEdge();
    void UpdateTrailingEdgeControls();

    int m_nGuard = 0;
    wxRadioButton* m_type[3] = {};
    wxTextCtrl* m_triangleCtrl[2] = {};
    CLengthEdit m_triangle[2];
    // A single field, not a pair as on the spar and leading-edge pages, so it takes no subscript.
    wxTextCtrl* m_angleCtrl = nullptr;
    CRealEdit m_angle;
    wxCheckBox* m_apply[2] = {};
    wxTextCtrl* m_thicknessCtrl[2] = {};
    CLengthEdit m_thickness[2];
    // [top/bottom][root/tip]
    wxTextCtrl* m_sheetWidthCtrl[2][2] = {};
    // Uses the same subscripts as the controls above: m_sheetWidth[1][0] is the bottom sheet at
    // the root.
    CLengthEdit m_sheetWidth[2][2];
    wxCheckBox* m_triangleElliptic = nullptr;
    wxCheckBox* m_sheetElliptic[2] = {};
    wxStaticText* m_picture[3] = {};
    CWizardPreview m_view;
};

// ---- building tabs ------------------------------------------------------------------------------
class CPannelloTab : public CPanelWizardPage {
public:
    explicit CPannelloTab(CPanelWizard& sheet);

    void BuildControls() override;
    void OnInitDialog() override;
    bool OnSetActive() override;

    CPannello& Ribbed();
    void ApplyTabs();
    void UpdateTabControls();

    // Starts at 1, where the other pages start at 0, so the handlers are held off from
    // construction on. A CGuard only takes it from 1 to 2 and back, so a separate decrement is
    // what opens the page to changes.
    int m_nGuard = 1;
    wxChoice* m_type = nullptr;
    wxTextCtrl* m_elevationCtrl = nullptr;
    CLengthEdit m_elevation;
    // front width, front distance, rear width, rear distance, dihedral
    wxTextCtrl* m_realCtrl[5] = {};
    // Same order as the controls, so m_real[2] is the rear width and m_real[4] the dihedral;
    // reordering one array means reordering the other.
    CRealEdit m_real[5];
    // Holds only the tick; the dihedral's number is in m_real[4].
    wxCheckBox* m_dihedral = nullptr;
    wxStaticText* m_picture[5] = {};
    CWizardPreview m_view;
};

// The page of these for a kind's wizard; null for the pages made elsewhere.
CPanelWizardPage* MakeEditPage(CPanelWizard& sheet, PanelKind kind, WizardPage page);

} // namespace velmora
