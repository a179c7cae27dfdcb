// The start and save dialogs of the design sessions and the runs of the whole sessions that the
// archive dialog opens: GDES (start dialog, command sheet, save dialog) and PPAR (the sheet
// starts the session itself, then the save dialog). Every run ends the session it started,
// however it ends.
#pragma once

#include "shared/ui/dialog_shim.h"
#include "shared/ui/int_edit.h"
#include "shared/ui/real_edit.h"
#include "xfoil/design/design_start.h"

#include <string>

class CDatabase;
class wxCheckBox;
class wxComboBox;
class wxRadioButton;
class wxTextCtrl;

namespace velmora {

// "GDES - Geometry Design Routine - fase 1": PANE, PPAR with N; OK starts the session.
class CDialGDESFase1 : public CDialogShim {
public:
    CDialGDESFase1(wxWindow* parent, const std::string& sectionName, CDatabase* database, const X11Rect& workArea,
                   DesignSession* session);
    wxCheckBox* Pane() const { return m_pane; }
    wxCheckBox* Ppar() const { return m_ppar; }
    wxTextCtrl* Nodes() const { return m_n.GetCtrl(); }

protected:
    void OnOK() override;

private:
    std::string m_section;
    CDatabase* m_database;
    X11Rect m_workArea;
    DesignSession* m_session;
    wxCheckBox* m_pane;
    wxCheckBox* m_ppar;
    CIntEdit m_n;
};

// Phase 1 of MDES and QDES: the operating point (alpha, viscous with Re and Mach) and the
// repanelling; OK starts the session at that point and enters the routine.
class CInverseStartDialog : public CDialogShim {
public:
    CInverseStartDialog(wxWindow* parent, DesignRoutine routine, const std::string& sectionName, CDatabase* database,
                        const X11Rect& workArea, DesignSession* session);
    wxCheckBox* Viscous() const { return m_viscous; }
    wxComboBox* Reynolds() const { return m_reynolds; }
    wxTextCtrl* Alpha() const { return m_alpha.GetCtrl(); }
    wxTextCtrl* Mach() const { return m_mach.GetCtrl(); }
    wxCheckBox* Pane() const { return m_pane; }
    wxCheckBox* Ppar() const { return m_ppar; }
    wxTextCtrl* Nodes() const { return m_n.GetCtrl(); }

protected:
    void OnOK() override;

private:
    void OnViscousClicked();

    DesignRoutine m_routine;
    std::string m_section;
    CDatabase* m_database;
    X11Rect m_workArea;
    DesignSession* m_session;
    CRealEdit m_alpha;
    wxCheckBox* m_viscous;
    wxComboBox* m_reynolds;
    CRealEdit m_mach;
    wxCheckBox* m_pane;
    wxCheckBox* m_ppar;
    CIntEdit m_n;
};

// "MDES - Complex mapping design routine - fase 1" and "QDES - Mixed-Inverse Design Routine -
// Fase 1": the same dialog on the settings section of its routine.
class CDialMDESFase1 : public CInverseStartDialog {
public:
    CDialMDESFase1(wxWindow* parent, const std::string& sectionName, CDatabase* database, const X11Rect& workArea,
                   DesignSession* session)
        : CInverseStartDialog(parent, DesignRoutine::Mdes, sectionName, database, workArea, session)
    {
    }
};
class CDialQDESFase1 : public CInverseStartDialog {
public:
    CDialQDESFase1(wxWindow* parent, const std::string& sectionName, CDatabase* database, const X11Rect& workArea,
                   DesignSession* session)
        : CInverseStartDialog(parent, DesignRoutine::Qdes, sectionName, database, workArea, session)
    {
    }
};

// The save dialog of GDES ("CDialGDESFase3"), MDES ("CDialMDESFase3"), QDES ("CDialQDESFase3")
// and PPAR ("CDialPPARFase2", without the interpolate check box). OK takes the design out of the session and stores it by the mode.
class CDesignSaveDialog : public CDialogShim {
public:
    enum : int { kIdAuto = 1298, kIdOverwrite = 1299, kIdSaveAs = 1300, kIdName = 1411, kIdInterpolate = 1212 };
    CDesignSaveDialog(wxWindow* parent, DesignRoutine routine, const std::string& sectionName, CDatabase* database,
                      DesignSession* session);
    const std::string& StoredName() const { return m_stored; }

protected:
    void OnOK() override;

private:
    void OnSaveModeClicked();
    int Mode() const;

    DesignRoutine m_routine;
    std::string m_section;
    CDatabase* m_database;
    DesignSession* m_session;
    wxRadioButton* m_modes[3];
    wxTextCtrl* m_name;
    wxCheckBox* m_interpolate = nullptr;
    std::string m_stored;
};

// The work area of the display the window is on.
X11Rect DesignWorkArea(wxWindow* window);

// The whole sessions; the name of the section stored, empty when nothing was.
std::string RunGdesSession(wxWindow* parent, const std::string& sectionName, CDatabase* database);
std::string RunPparSession(wxWindow* parent, const std::string& sectionName, CDatabase* database);
std::string RunMdesSession(wxWindow* parent, const std::string& sectionName, CDatabase* database);
std::string RunQdesSession(wxWindow* parent, const std::string& sectionName, CDatabase* database);

}  // namespace velmora
