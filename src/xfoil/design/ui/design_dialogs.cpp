/*
 * Shows the dialogs of a design session and runs each session from start to stored section. A Run
 * function installs the message pump, starts the solver session, shows the routine's sheet and
 * hands the result to AfterSheet, which offers the save dialog and ends the session. One
 * DesignSession, owned by the Run function, is lent by pointer to the dialogs and the sheet, so
 * these must be gone before it is. The returned string is the stored section's name, empty when
 * nothing was stored.
 */
#include "xfoil/design/ui/design_dialogs.h"

#include "platform/reporter.h"
#include "shared/section/profilo.h"
#include "platform/text_format.h"
#include "shared/ui/message_pump.h"
#include "xfoil/settings_store.h"
#include "xfoil/design/ui/design_sheet.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace velmora {

namespace {

// The conversion names UTF-8 explicitly, so accented names and labels do not depend on the
// system's locale.
wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

const char* SaveCaption(DesignRoutine routine)
{
    switch (routine) {
    case DesignRoutine::Gdes: return "GDES - Geometry Design Routine - fase 3";
    case DesignRoutine::Mdes: return "MDES - Complex mapping design routine - fase 3";
    case DesignRoutine::Qdes: return "QDES - Mixed-Inverse Design Routine - Fase 3";
    // Ppar leaves the switch for the return below, which also gives the function a result after
    // the last case.
    case DesignRoutine::Ppar: break;
    }
    return "PPAR - Show/change paneling - Fase 2";
}

// The repanelling controls of the start dialogs: "Applica PANE", "Applica PPAR - N = " with N.
void AddRepanelControls(wxWindow* parent, wxSizer* top, int pane, int ppar, int n, wxCheckBox** paneBox,
                        wxCheckBox** pparBox, CIntEdit& nEdit)
{
    *paneBox = new wxCheckBox(parent, 1389, U8("Applica PANE"));
    (*paneBox)->SetValue(pane != 0);
    top->Add(*paneBox, 0, wxALL, 8);
    // The parent window owns the controls and the outer sizer owns this row, so nothing here is
    // deleted by hand. The caller keeps the pointers just to read the boxes later.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    *pparBox = new wxCheckBox(parent, 1338, U8("Applica PPAR - N = "));
    (*pparBox)->SetValue(ppar != 0);
    row->Add(*pparBox, 0, wxALIGN_CENTER_VERTICAL);
    nEdit.Create(parent, 1339);
    nEdit.SetInt(n);
    row->Add(nEdit.GetCtrl(), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    top->Add(row, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
}

}  // namespace

X11Rect DesignWorkArea(wxWindow* window)
{
    // A window that lies on no display gives wxNOT_FOUND, as does a null one here; both fall back
    // to display 0. The client area leaves out task bars, so the solver's windows are placed clear
    // of them.
    int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    const wxRect r = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    return {r.x, r.y, r.width, r.height};
}

// ---- phase 1 --------------------------------------------------------------------------------

CDialGDESFase1::CDialGDESFase1(wxWindow* parent, const std::string& sectionName, CDatabase* database,
                               const X11Rect& workArea, DesignSession* session)
    : CDialogShim(parent, U8("GDES - Geometry Design Routine - fase 1")), m_section(sectionName),
      m_database(database), m_workArea(workArea), m_session(session)
{
    GdesStartSettings s;
    s.Load();
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddRepanelControls(this, top, s.pane, s.ppar, s.n, &m_pane, &m_ppar, m_n);
    top->Add(CreateOkCancelRow(U8("&Continua...."), U8("&Annulla")), 0, wxALL | wxALIGN_RIGHT, 8);
    FinishLayout(top);
    CentreOnScreen();
}

// Stores the choices, then tries to start the session; the outcome decides whether the dialog
// closes.
void CDialGDESFase1::OnOK()
{
    GdesStartSettings s;
    s.pane = m_pane->GetValue() ? 1 : 0;
    s.ppar = m_ppar->GetValue() ? 1 : 0;
    s.n = ClampGdesPanelNodes(m_n.GetInt());
    // The clamped count goes back into the field, so that a dialog that stays open shows the
    // number used: 300 turns into 260.
    m_n.SetInt(s.n);
    // Saved before the start, so the choices are remembered even when the session does not come
    // up.
    s.Save();
    DesignStartResult r;
    {
        // The inner block ends the busy cursor as soon as the start returns, before the dialog
        // closes or takes input again.
        wxBusyCursor wait;
        r = StartGdesSession(m_section, s, m_workArea, m_database, m_session);
    }
    if (r == DesignStartResult::NoSection)
        return;  // the dialog stays open
    EndDialog(r == DesignStartResult::Running ? wxID_OK : wxID_CANCEL);
}

// ---- MDES and QDES phase 1 ---------------------------------------------------------------------

CInverseStartDialog::CInverseStartDialog(wxWindow* parent, DesignRoutine routine, const std::string& sectionName,
                                         CDatabase* database, const X11Rect& workArea, DesignSession* session)
    : CDialogShim(parent, U8(routine == DesignRoutine::Mdes ? "MDES - Complex mapping design routine - fase 1"
                                                            : "QDES - Mixed-Inverse Design Routine - Fase 1")),
      m_routine(routine), m_section(sectionName), m_database(database), m_workArea(workArea), m_session(session)
{
    // The saved settings of this routine fill the fields; MDES and QDES share the dialog but not
    // their values.
    InverseStartSettings s;
    s.Load(routine);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(0, 3, 4, 4);
    auto label = [this, grid](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, U8(text)), 0, wxALIGN_CENTER_VERTICAL);
    };
    label("Alpha =");
    m_alpha.Create(this, 1124, wxString(), wxDefaultPosition, wxSize(90, -1));
    m_alpha.SetValue(s.alpha, 2);
    grid->Add(m_alpha.GetCtrl());
    label("gradi");
    m_viscous = new wxCheckBox(this, 1385, U8("Mostra grafico caso viscoso (QVis) :"));
    m_viscous->SetValue(s.viscous != 0);
    top->Add(grid, 0, wxALL, 8);
    top->Add(m_viscous, 0, wxLEFT | wxRIGHT, 8);
    auto* grid2 = new wxFlexGridSizer(0, 2, 4, 4);
    grid2->Add(new wxStaticText(this, wxID_ANY, U8("Re number =")), 0, wxALIGN_CENTER_VERTICAL);
    m_reynolds = new wxComboBox(this, 1146, U8(StrFormat("%i", s.reynolds)), wxDefaultPosition, wxSize(130, -1));
    // The preset Reynolds numbers of the polar set-ups, empty entries included.
    const CSettingsStore* store = CurrentSettingsStore();
    // Reads Value0 to Value19. Without a store the list still gets twenty entries, all empty.
    for (int i = 0; i < 20; ++i)
        m_reynolds->Append(U8(store ? store->GetString("PolariPre", StrFormat("Value%i", i), "") : std::string()));
    // The edit field shows the saved number whether or not it is among the presets.
    m_reynolds->SetValue(U8(StrFormat("%i", s.reynolds)));
    grid2->Add(m_reynolds);
    grid2->Add(new wxStaticText(this, wxID_ANY, U8("Mach number =")), 0, wxALIGN_CENTER_VERTICAL);
    m_mach.Create(this, 1320, wxString(), wxDefaultPosition, wxSize(90, -1));
    m_mach.SetValue(s.mach, 4);
    grid2->Add(m_mach.GetCtrl());
    top->Add(grid2, 0, wxALL, 8);
    AddRepanelControls(this, top, s.pane, s.ppar, s.n, &m_pane, &m_ppar, m_n);
    top->Add(CreateOkCancelRow(U8("&Continua...."), U8("&Annulla")), 0, wxALL | wxALIGN_RIGHT, 8);
    FinishLayout(top);
    CentreOnScreen();
    m_viscous->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnViscousClicked(); });
    // Called once by hand because SetValue on a check box sends no event; otherwise the fields
    // would open in the wrong state for an inviscid start.
    OnViscousClicked();
}

void CInverseStartDialog::OnViscousClicked()
{
    // Alpha stays enabled in both cases, since the operating point is computed at that angle with
    // or without viscosity.
    const bool on = m_viscous->GetValue();
    m_reynolds->Enable(on);
    m_mach.GetCtrl()->Enable(on);
}

// Gathers and clamps the fields, shows the corrected values, and refuses a viscous start without a
// usable Reynolds number before anything is saved or started.
void CInverseStartDialog::OnOK()
{
    InverseStartSettings s;
    s.viscous = m_viscous->GetValue() ? 1 : 0;
    long long re = 0;
    const bool reRead = ReadReynoldsText(std::string(m_reynolds->GetValue().utf8_str()), &re);
    // An unreadable text counts as 0, which the check below refuses for a viscous run. An inviscid
    // run may go on with 0, because the Reynolds number is then not typed to the solver.
    s.reynolds = ClampInverseReynolds(reRead ? re : 0);
    s.mach = ClampInverseMach(m_mach.GetValue());
    s.alpha = m_alpha.GetValue();
    s.pane = m_pane->GetValue() ? 1 : 0;
    s.ppar = m_ppar->GetValue() ? 1 : 0;
    s.n = ClampGdesPanelNodes(m_n.GetInt());
    m_n.SetInt(s.n);
    m_mach.SetValue(s.mach, 4);
    if (s.viscous && s.reynolds <= 0) {
        // The solver would run viscous at Re 0: the field is put right first.
        ReportMessage(MessageKind::Information, MessageButtons::Ok, 64867);
        m_reynolds->SetFocus();
        return;
    }
    // Shows the number really used: "200000.5" is replaced by 200000, and 50000000 by 32000000.
    m_reynolds->SetValue(U8(StrFormat("%i", s.reynolds)));
    s.Save(m_routine);
    DesignStartResult r;
    {
        wxBusyCursor wait;
        r = StartInverseSession(m_routine, m_section, s, m_workArea, m_database, m_session);
    }
    if (r == DesignStartResult::NoSection)
        return;  // the dialog stays open
    EndDialog(r == DesignStartResult::Running ? wxID_OK : wxID_CANCEL);
}

// ---- save -----------------------------------------------------------------------------------

CDesignSaveDialog::CDesignSaveDialog(wxWindow* parent, DesignRoutine routine, const std::string& sectionName,
                                     CDatabase* database, DesignSession* session)
    : CDialogShim(parent, U8(SaveCaption(routine))),
      m_routine(routine), m_section(sectionName), m_database(database), m_session(session)
{
    // The last choices for this routine preset the controls.
    DesignSaveSettings settings;
    settings.Load(routine);
    auto* top = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts a new group that the next two buttons join, so choosing one clears the
    // others. A radio button created between them would join as well.
    m_modes[0] = new wxRadioButton(this, kIdAuto,
                                   U8("Rinomina automaticamente il profilo modificato ( NomeProfilo~1 etc. )"),
                                   wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_modes[1] = new wxRadioButton(this, kIdOverwrite, U8("Sovrascrivi il vecchio profilo"));
    m_modes[2] = new wxRadioButton(this, kIdSaveAs, U8("Salva come :"));
    for (wxRadioButton* r : m_modes) {
        top->Add(r, 0, wxLEFT | wxRIGHT | wxTOP, 8);
        r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnSaveModeClicked(); });
    }
    // The stored mode serves directly as an index, so it has to be 0, 1 or 2, in the order in
    // which the buttons were created.
    m_modes[settings.mode]->SetValue(true);
    // Proposes the section's name with the routine's suffix. The field is filled in every mode,
    // though OnOK checks the name just for "Salva come".
    m_name = new wxTextCtrl(this, kIdName, U8(sectionName + DesignSuffix(routine)), wxDefaultPosition,
                            wxSize(360, -1));
    top->Add(m_name, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    // PPAR gets no interpolation box. OnOK therefore tests the pointer before reading it and takes
    // 0 when there is none.
    if (routine != DesignRoutine::Ppar) {
        m_interpolate = new wxCheckBox(this, kIdInterpolate, U8("Interpola il profilo alla massima risoluzione"));
        m_interpolate->SetValue(settings.interpolate != 0);
        top->Add(m_interpolate, 0, wxALL, 8);
    }
    top->Add(CreateOkCancelRow(), 0, wxALL | wxALIGN_RIGHT, 8);
    FinishLayout(top);
    CentreOnScreen();
    // Brings the name field into line with the preset mode, as setting a radio button from code
    // sends no event.
    OnSaveModeClicked();
}

int CDesignSaveDialog::Mode() const
{
    // The index of the chosen button is the mode number that is saved and passed on to the store
    // step, so the buttons cannot be reordered on their own. With none chosen the automatic
    // renaming applies.
    for (int i = 0; i < 3; ++i)
        if (m_modes[i]->GetValue())
            return i;
    return 0;
}

void CDesignSaveDialog::OnSaveModeClicked()
{
    m_name->Enable(Mode() == 2);
}

// Checks a typed name, saves the choices, then fetches the designed section from the running
// solver and stores it. The session must still be alive at this point.
void CDesignSaveDialog::OnOK()
{
    DesignSaveSettings settings;
    settings.mode = Mode();
    settings.interpolate = m_interpolate && m_interpolate->GetValue() ? 1 : 0;
    const std::string name(m_name->GetValue().utf8_str());
    if (settings.mode == 2) {
        // A nonzero result is the id of the message to show. Returning here leaves the dialog open
        // with nothing saved, so the user can correct the name.
        if (int message = CheckNewSectionName(name, m_database)) {
            ReportMessage(MessageKind::Information, MessageButtons::Ok, message, name.c_str());
            m_name->SetFocus();
            return;
        }
    }
    settings.Save(m_routine);
    CProfilo designed(0);
    designed.m_name = m_section;
    bool ok;
    {
        wxBusyCursor wait;
        // The order matters: a missing link stops the chain before it is dereferenced, and nothing
        // is stored unless the section was taken from the solver. The stored name lands in
        // m_stored, which AfterSheet picks up.
        ok = m_session->link && TakeDesignedSection(*m_session->link, m_routine, &designed) &&
             StoreDesignedSection(designed, m_section, settings.mode, name, settings.interpolate != 0, m_database,
                                  &m_stored);
    }
    // A failed take or store closes the dialog as a cancel, so AfterSheet returns an empty name.
    EndDialog(ok ? wxID_OK : wxID_CANCEL);
}

// ---- runs -----------------------------------------------------------------------------------

namespace {

// The waits for the solver keep the windows painted through the program's pump.
void InstallPump()
{
    // Installed at the start of a run, before the first wait for the solver, since starting the
    // session already waits for replies.
    SetXFoilMessagePump([] { return PumpMessages(); });
}

// Common end of the runs: a sheet closed with OK leads to the save dialog, any other result goes
// straight to ending the session.
std::string AfterSheet(wxWindow* parent, int result, DesignRoutine routine, const std::string& name,
                       CDatabase* database, DesignSession& session)
{
    std::string stored;
    if (result == wxID_OK) {
        // The plot window is hidden so that it does not cover the save dialog. The session itself
        // stays up, because the save still reads the section from the solver.
        if (session.plotWindow)
            HideX11Window(session.plotWindow);
        CDesignSaveDialog save(parent, routine, name, database, &session);
        if (save.ShowModal() == wxID_OK)
            stored = save.StoredName();
    }
    // Comes after the save dialog is finished and is reached whether or not something was saved.
    session.End();
    return stored;
}

}  // namespace

// Runs geometry design: start dialog, sheet, save.
std::string RunGdesSession(wxWindow* parent, const std::string& sectionName, CDatabase* database)
{
    InstallPump();
    DesignSession session;
    const X11Rect area = DesignWorkArea(parent);
    int started;
    {
        // The block destroys the start dialog before the sheet is built; what it achieved stays in
        // session.
        CDialGDESFase1 start(parent, sectionName, database, area, &session);
        started = start.ShowModal();
    }
    // The link is tested besides the result because the sheet takes it by reference. End is called
    // here as well, since a start that got part of the way may have left something to close.
    if (started != wxID_OK || !session.link) {
        session.End();
        return {};
    }
    int result;
    {
        // The sheet holds the session and its link, so the block destroys it before AfterSheet
        // ends the session.
        std::unique_ptr<CDesignSheet> sheet = MakeGdesSheet(parent, &session, *session.link, area);
        result = sheet->ShowModal();
    }
    return AfterSheet(parent, result, DesignRoutine::Gdes, sectionName, database, session);
}

// PPAR has no start dialog: the session starts at once under a busy cursor, and a failed start
// returns an empty name.
std::string RunPparSession(wxWindow* parent, const std::string& sectionName, CDatabase* database)
{
    InstallPump();
    DesignSession session;
    const X11Rect area = DesignWorkArea(parent);
    DesignStartResult r;
    {
        wxBusyCursor wait;
        r = StartPparSession(sectionName, area, database, &session);
    }
    if (r != DesignStartResult::Running) {
        session.End();
        return {};
    }
    int result;
    {
        // As in the GDES run, the sheet goes out of scope before the session is ended; just the
        // result code is carried out of the block.
        std::unique_ptr<CDesignSheet> sheet = MakePparSheet(parent, &session, *session.link, area);
        result = sheet->ShowModal();
    }
    return AfterSheet(parent, result, DesignRoutine::Ppar, sectionName, database, session);
}

namespace {

// MDES and QDES: phase 1 starts the session, the sheet runs only with both windows, the save
// follows MDES's OK or QDES's done flag; the session is ended however the run ends.
template <class Start>
std::string RunInverseSession(wxWindow* parent, DesignRoutine routine, const std::string& sectionName,
                              CDatabase* database)
{
    InstallPump();
    DesignSession session;
    const X11Rect area = DesignWorkArea(parent);
    int started;
    {
        // Start is the phase 1 dialog class of the routine; it must accept these five arguments
        // and put the link and plot window into session.
        Start start(parent, sectionName, database, area, &session);
        started = start.ShowModal();
    }
    // The plot window is required only where an X11 display exists. Without one the run goes on
    // with the link alone.
    const bool x11 = CWindowFinder::HasX11Display();
    if (started != wxID_OK || !session.link || (x11 && !session.plotWindow)) {
        session.End();
        return {};
    }
    int result;
    bool done;
    {
        std::unique_ptr<CDesignSheet> sheet = routine == DesignRoutine::Mdes
                                                  ? MakeMdesSheet(parent, &session, *session.link, area)
                                                  : MakeQdesSheet(parent, &session, *session.link, area);
        result = sheet->ShowModal();
        // The flag has to be copied out here, because the sheet is destroyed at the end of the
        // block.
        done = sheet->done;
    }
    // For QDES the way the sheet was closed does not count: with done set the save dialog follows
    // even after a cancel, and without it OK saves nothing.
    if (routine == DesignRoutine::Qdes)
        result = done ? wxID_OK : wxID_CANCEL;
    return AfterSheet(parent, result, routine, sectionName, database, session);
}

}  // namespace

std::string RunMdesSession(wxWindow* parent, const std::string& sectionName, CDatabase* database)
{
    // The dialog class and the routine value must name the same routine, as nothing in the
    // template checks that they agree.
    return RunInverseSession<CDialMDESFase1>(parent, DesignRoutine::Mdes, sectionName, database);
}

std::string RunQdesSession(wxWindow* parent, const std::string& sectionName, CDatabase* database)
{
    return RunInverseSession<CDialQDESFase1>(parent, DesignRoutine::Qdes, sectionName, database);
}

}  // namespace velmora
