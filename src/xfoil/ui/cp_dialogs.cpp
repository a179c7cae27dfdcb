/*
 * Builds the windows around a Cp calculation and a separate Reynolds number calculator. The set-up
 * window copies its stored settings into the controls, reads them back when "Genera" is pressed,
 * saves and checks them, runs the job and hands the finished job to the installed opener. While
 * the job runs it reports through the CCpRunUi object registered by InstallCpRunWindows, whose
 * progress window sets the job's stop flag. The opener and that object therefore have to be
 * installed before a job is started.
 */
#include "xfoil/ui/cp_dialogs.h"

#include "platform/process.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "shared/settings/unita_misura.h"
#include "shared/ui/dialog_shim.h"
#include "shared/ui/message_pump.h"
#include "xfoil/cp/cp_job.h"
#include "xfoil/cp/cp_setup.h"
#include "xfoil/cp/reynolds_calculator.h"
#include "xfoil/polars/polar_rules.h"
#include "xfoil/polars/polar_runner.h"
#include "xfoil/polars/ui/polar_setup_dialogs.h"
#include "xfoil/settings_store.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <array>

namespace velmora {

namespace {

constexpr int kMsgSelectSection = 62603;
constexpr int kMsgSectionSummary = 62550;
constexpr int kMsgShowAdvanced = 62652;
constexpr int kMsgHideAdvanced = 62653;

// Stays empty until SetCpWindowOpener is called, so it is tested before use.
CpWindowOpener g_opener;

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

std::string Text(const wxTextCtrl* t)
{
    return t->GetValue().ToStdString(wxConvUTF8);
}

double Real(const wxTextCtrl* t)
{
    return ParseLeadingDouble(Text(t));
}

// Fields show two decimals and are later read back from their text, so a value takes on this
// rounding: a fraction of 0.1234567 is shown as 12.35 and read back as 0.1235.
wxString Fixed2(double v)
{
    return U8(FormatFixed(v, 2));
}

// The progress window of a Cp job; modeless, the main window disabled while it is open.
class CDialElaborazioneCp {
public:
    // The stop flag belongs to the caller and must outlive this object. It is cleared here so that
    // a stop from an earlier run does not end the new one.
    explicit CDialElaborazioneCp(int* stop) : m_stop(stop)
    {
        if (m_stop)
            *m_stop = 0;
        wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        // Only a window that was enabled is disabled and remembered. One already disabled by
        // somebody else is left alone, and the destructor will not enable it either.
        if (main && main->IsEnabled()) {
            main->Disable();
            m_main = main;
        }
        auto* dlg = new wxDialog(nullptr, wxID_ANY, U8("Elaborazione Cp in corso...."), wxDefaultPosition,
                                 wxDefaultSize, wxCAPTION | wxSTAY_ON_TOP);
        m_wnd = dlg;
        // The gauge runs from 0 to 100 because SetProgress converts to percent.
        m_bar = new wxGauge(dlg, 1173, 100, wxDefaultPosition, wxSize(dlg->FromDIP(340), -1));
        auto* stopButton = new wxButton(dlg, wxID_OK, U8("STOP"));
        // STOP raises the flag for the job and also closes a running XFoil process, so that the
        // job need not wait for the solver to finish. The window is only hidden: this object stays
        // alive until the job's side closes it, and SetProgress may still be called.
        stopButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (m_stop)
                *m_stop = 1;
            if (XFoilBatchProcessId > 0)
                CloseProcess(XFoilBatchProcessId, 1000);
            if (m_wnd)
                m_wnd->Hide();
        });
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxStaticText(dlg, 1021, U8("Stato di avanzamento elaborazione:")), 0, wxALL, 10);
        top->Add(m_bar, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
        top->Add(stopButton, 0, wxALIGN_CENTRE | wxALL, 10);
        dlg->SetSizerAndFit(top);
        dlg->CentreOnScreen();
        dlg->Show();
    }
    ~CDialElaborazioneCp()
    {
        // The main window is enabled before the dialog goes. On Windows, destroying the active
        // window while its application's other window is disabled can hand the activation to
        // another program.
        if (m_main)
            m_main->Enable();
        if (wxDialog* dlg = m_wnd.get()) {
            m_wnd = nullptr;
            dlg->Destroy();
        }
    }
    void SetProgress(int position, int total)
    {
        // Position 3 of 8 gives 37, as the division drops the fraction; a total of 0 gives 0. The
        // gauge is a child of the dialog, so m_bar may be used only while m_wnd is set.
        if (m_wnd)
            m_bar->SetValue(total > 0 ? std::clamp(position * 100 / total, 0, 100) : 0);
    }

private:
    int* m_stop;
    // Weak references, because messages are pumped during the job and either window can be
    // destroyed in the meantime; the reference then turns null.
    wxWeakRef<wxDialog> m_wnd;
    wxWeakRef<wxWindow> m_main;
    wxGauge* m_bar = nullptr;
};

// Connects the job to the progress window. The dialog exists from ShowProgress to CloseProgress,
// and progress reported outside that span is ignored.
class CWxCpRunUi : public CCpRunUi {
public:
    void ShowProgress(int* stop) override { m_dialog = std::make_unique<CDialElaborazioneCp>(stop); }
    void CloseProgress() override { m_dialog.reset(); }
    void SetProgress(int position, int total) override
    {
        if (m_dialog)
            m_dialog->SetProgress(position, total);
    }
    // Handles waiting window messages during the job; without this a click on STOP would not be
    // seen while the job is working.
    bool Pump() override { return PumpMessages(); }

private:
    std::unique_ptr<CDialElaborazioneCp> m_dialog;
};

// "Grafici da visualizzare (terminologia di XFoil):"
class CDialGraficiCp : public CDialogShim {
public:
    CDialGraficiCp(wxWindow* parent, CpDumpFlags& flags)
        : CDialogShim(parent, U8("Grafici da visualizzare (terminologia di XFoil):")), m_flags(flags)
    {
        // Ids, labels and flags are matched by index, not by id: index 3 is id 1123, "H Vs X". A
        // change of order has to be made in both tables and must keep to the order of CpDumpFlags.
        static constexpr int kIds[kCpDumpCount] = {1322, 1323, 1324, 1123, 1326, 1327, 1328, 1125, 1124};
        static constexpr const char* kLabels[kCpDumpCount] = {"Cd Vs X", "Cf Vs X", "Ct Vs X",
                                                              "H Vs X",  "N Vs X",  "Rt Vs X",
                                                              "Ue Vs X", "Delta* Vs X", "Theta Vs X"};
        auto* top = new wxBoxSizer(wxVERTICAL);
        for (int i = 0; i < kCpDumpCount; ++i) {
            m_checks[i] = new wxCheckBox(this, kIds[i], U8(kLabels[i]));
            m_checks[i]->SetValue(m_flags[i] != 0);
            top->Add(m_checks[i], 0, wxALL, 4);
        }
        top->Add(CreateOkCancelRow(), 0, wxEXPAND | wxALL, 8);
        FinishLayout(top);
    }

protected:
    void OnOK() override
    {
        // The caller's flags change only here, so Cancel leaves them as they were.
        for (int i = 0; i < kCpDumpCount; ++i)
            m_flags[i] = m_checks[i]->GetValue() ? 1 : 0;
        CDialogShim::OnOK();
    }

private:
    // Refers to the caller's flags, which must outlive this dialog.
    CpDumpFlags& m_flags;
    std::array<wxCheckBox*, kCpDumpCount> m_checks{};
};

// One modification row of the advanced part: a check box and one or two edits (percent).
struct ModificationRow {
    wxCheckBox* check = nullptr;
    wxTextCtrl* edit1 = nullptr;
    // Null in rows with a single value; Fill tests it before use.
    wxTextCtrl* edit2 = nullptr;
};

// m_setup holds the data and the controls are a view of it: Fill writes the controls, Read takes
// them back. Edits in the text fields reach m_setup only through Read, whereas the graph choice
// and the state of the advanced part change it directly.
class CDialDistribuzioneCpWindow : public CDialogShim {
public:
    CDialDistribuzioneCpWindow(wxWindow* parent, const std::string& name)
        : CDialogShim(parent, U8("Impostazione dati per generazione distribuzione pressione Cp intorno al profilo")),
          m_setup(name)
    {
        m_setup.LoadSettings();
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(2, 6, 8);
        // Adds a label and its field, one row of the two-column grid. Controls added singly take
        // one cell each, so they must come in pairs, such as the pick button and the summary, or
        // the later rows shift.
        auto edit = [&](int id, const wxString& label) {
            grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTRE_VERTICAL);
            auto* t = new wxTextCtrl(this, id);
            grid->Add(t, 0, wxEXPAND);
            return t;
        };
        m_name = edit(1129, U8("Profilo"));
        m_name->SetMinSize(wxSize(FromDIP(260), -1));
        auto* pick = new wxButton(this, 1200, U8("<- Scegli profilo"));
        pick->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseSection(); });
        grid->Add(pick);
        m_summary = new wxStaticText(this, 1021, wxString());
        grid->Add(m_summary);
        m_first = edit(1043, U8("Angolo minimo"));
        m_last = edit(1044, U8("Angolo massimo"));
        m_step = edit(1045, U8("Passo angolo"));
        grid->Add(new wxStaticText(this, wxID_ANY, U8("Re")), 0, wxALIGN_CENTRE_VERTICAL);
        m_re = new wxComboBox(this, 1146, wxString(), wxDefaultPosition, wxSize(FromDIP(140), -1));
        // Offers Value0 to Value19 of the "PolariPre" section. A key that is not stored adds an
        // empty entry, and a value outside the list can still be typed.
        if (const CSettingsStore* s = CurrentSettingsStore())
            for (int i = 0; i < 20; ++i)
                m_re->Append(U8(s->GetString("PolariPre", StrFormat("Value%i", i), "")));
        grid->Add(m_re, 0, wxEXPAND);
        m_force = new wxCheckBox(this, 1259, U8("Forza il ricalcolo"));
        grid->Add(m_force);
        auto* graphs = new wxButton(this, 1321, U8("Grafici..."));
        graphs->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            CDialGraficiCp dlg(this, m_setup.Dump);
            dlg.ShowModal();
        });
        grid->Add(graphs);
        top->Add(grid, 0, wxEXPAND | wxALL, 10);

        m_toggle = new wxButton(this, 1320, wxString());
        m_toggle->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowAdvanced(!m_advanced->IsShown()); });
        top->Add(m_toggle, 0, wxLEFT | wxRIGHT, 10);
        m_advanced = new wxPanel(this, 1323);
        auto* adv = new wxFlexGridSizer(3, 6, 8);
        // Builds one row of three cells. An id2 of 0 means there is no second field, and a spacer
        // then fills the third cell so that the next row starts in the first column.
        auto row = [&](int checkId, const char* label, int id1, int id2) {
            ModificationRow r;
            r.check = new wxCheckBox(m_advanced, checkId, U8(label));
            adv->Add(r.check);
            r.edit1 = new wxTextCtrl(m_advanced, id1);
            adv->Add(r.edit1);
            if (id2) {
                r.edit2 = new wxTextCtrl(m_advanced, id2);
                adv->Add(r.edit2);
            } else {
                adv->AddSpacer(1);
            }
            return r;
        };
        // The index is the link between a row and its data: Fill and Read address the rows by
        // these positions, so a row that is moved here must be moved in both.
        m_rows[0] = row(1290, "Transizione forzata dorso (%)", 1291, 0);
        m_rows[1] = row(1292, "Transizione forzata ventre (%)", 1293, 0);
        m_rows[2] = row(1294, "Flap: angolo, cerniera (% dal bordo d'uscita)", 1295, 1296);
        m_rows[3] = row(1297, "Raggio del naso (%), raccordo (%)", 1298, 1299);
        m_rows[4] = row(1300, "Spessore bordo d'uscita (%), raccordo (%)", 1301, 1302);
        m_rows[5] = row(1303, "Spessore massimo (%)", 1304, 0);
        m_rows[6] = row(1305, "Posizione spessore massimo (%)", 1306, 0);
        m_rows[7] = row(1307, "Curvatura massima (%)", 1308, 0);
        m_rows[8] = row(1309, "Posizione curvatura massima (%)", 1310, 0);
        m_advanced->SetSizer(adv);
        top->Add(m_advanced, 0, wxEXPAND | wxALL, 10);
        top->Add(CreateOkCancelRow(U8("Genera"), U8("Annulla")), 0, wxEXPAND | wxALL, 10);
        FinishLayout(top);
        Fill();
        // Comes after FinishLayout because ShowAdvanced works on the dialog's sizer, and before
        // centring because it changes the size.
        ShowAdvanced(m_setup.Avanzate != 0);
        CentreOnParent();
    }

protected:
    void OnOK() override
    {
        // The input is saved before it is checked, so the typed values are kept even when the
        // section is refused or the job fails.
        Read();
        m_setup.SaveSettings();
        if (!m_setup.ApplyGenerateRules() || !SectionExists()) {
            if (!TrimBlanks(m_setup.ProfiloSelezionato).empty())
                m_name->Clear();
            ReportInformation(kMsgSelectSection);
            m_name->SetFocus();
            return;
        }
        // Modifications apply only while the advanced part is visible. Read has taken the hidden
        // rows too, so they are cleared before the job starts, and a second save replaces the
        // values stored above.
        if (!m_advanced->IsShown()) {
            m_setup.ClearModifications();
            m_setup.SaveSettings();
        }
        CGenerazioneCp job;
        // The graph choice has to be set before Run, which is given only the section, the angles,
        // Re, the conditions and the force flag.
        job.m_dump = m_setup.Dump;
        if (!job.Run(m_setup.ProfiloSelezionato, m_setup.AngoloMinimo, m_setup.AngoloMassimo, m_setup.AngoloPasso,
                     m_setup.Re, m_setup.Conditions, m_force->GetValue()))
            return;  // the job has told what went wrong; another try from here
        // The job is a local object passed by reference, so the opener must copy whatever its
        // window needs after this call.
        if (g_opener)
            g_opener(job, m_setup);
        m_opened = true;
        CDialogShim::OnOK();
    }

public:
    // Read by the callers once the window has done its work; it stays false after Cancel, a
    // refused section or a failed job.
    bool m_opened = false;

private:
    bool SectionExists() const
    {
        // Loads the section into a temporary object just to learn whether the database has it.
        // Without a database the answer is false and "Genera" is refused.
        CProfilo s;
        return g_pDatabase && s.LoadByName(m_setup.ProfiloSelezionato, true, g_pDatabase);
    }
    void ShowAdvanced(bool shown)
    {
        m_advanced->Show(shown);
        m_toggle->SetLabel(U8(LoadString(shown ? kMsgHideAdvanced : kMsgShowAdvanced)));
        // Kept in step with the panel, so the next SaveSettings stores the state the user sees.
        m_setup.Avanzate = shown ? 1 : 0;
        Layout();
        // The minimum size is worked out again for the new content; with the old one, the window
        // could not shrink after the panel is hidden.
        GetSizer()->SetSizeHints(this);
        Fit();
    }
    void ChooseSection()
    {
        const std::string name = PickPolarSection(this);
        // An empty name means that nothing was chosen, and the fields stay as they are.
        if (name.empty())
            return;
        m_name->SetValue(U8(name));
        // Cleared first, so the figures of the former section do not stay beside the new name when
        // loading fails.
        m_summary->SetLabel(wxString());
        CProfilo s;
        if (g_pDatabase && s.LoadByName(name, true, g_pDatabase)) {
            // The arguments must follow the order of the placeholders in the message text:
            // thickness, its position, camber, its position.
            std::string text = FormatString(kMsgSectionSummary, s.m_maxThickness, s.m_maxThicknessPosition,
                                            s.m_maxCamber, s.m_maxCamberPosition);
            // Puts the summary on one line. The replacement holds no line break, so the search
            // ends.
            for (size_t at; (at = text.find('\n')) != std::string::npos;)
                text.replace(at, 1, " - ");
            m_summary->SetLabel(U8(text));
            Layout();
        }
    }
    void Fill()
    {
        const CPolarConditions& c = m_setup.Conditions;
        m_name->SetValue(U8(m_setup.ProfiloSelezionato));
        m_first->SetValue(Fixed2(m_setup.AngoloMinimo));
        m_last->SetValue(Fixed2(m_setup.AngoloMassimo));
        m_step->SetValue(Fixed2(m_setup.AngoloPasso));
        m_re->SetValue(U8(std::to_string(m_setup.Re)));
        // The three arrays follow the order of m_rows, with a 0 in v2 where a row has no second
        // field.
        const int flags[9] = {c.m_topTransitionFlag, c.m_bottomTransitionFlag, c.m_flapFlag,
                              c.m_noseFlag,          c.m_teFlag,               c.m_thicknessFlag,
                              c.m_thicknessPosFlag,  c.m_camberFlag,           c.m_camberPosFlag};
        const double v1[9] = {c.m_topTransition * 100, c.m_bottomTransition * 100, c.m_flapAngle,
                              c.m_noseRadiusRatio * 100, c.m_teGap * 100, c.m_maxThickness * 100,
                              c.m_thicknessPos * 100, c.m_maxCamber * 100, c.m_camberPos * 100};
        // The hinge and the trailing edge blending are stored as fractions of the chord from the
        // front but shown as percent from the trailing edge: 0.75 appears as 25.
        const double v2[9] = {0, 0, 100 - c.m_flapHinge * 100, c.m_noseBlending * 100, 100 - c.m_teBlending * 100,
                              0, 0, 0, 0};
        for (int i = 0; i < 9; ++i) {
            m_rows[i].check->SetValue(flags[i] != 0);
            m_rows[i].edit1->SetValue(Fixed2(v1[i]));
            if (m_rows[i].edit2)
                m_rows[i].edit2->SetValue(Fixed2(v2[i]));
        }
    }
    void Read()
    {
        m_setup.ProfiloSelezionato = TrimBlanks(Text(m_name));
        m_setup.AngoloMinimo = Real(m_first);
        m_setup.AngoloMassimo = Real(m_last);
        m_setup.AngoloPasso = Real(m_step);
        // The rounded value is what the checks and the job receive, so it can differ from the
        // typed one.
        m_setup.Re = RoundReToThousands(ParseLeadingInt(m_re->GetValue().ToStdString(wxConvUTF8)));
        CPolarConditions& c = m_setup.Conditions;
        auto on = [&](int i) { return m_rows[i].check->GetValue() ? 1 : 0; };
        // Turns percent into a fraction first, so the limits are fractions. With limits 0.005 and
        // 0.25, an entry of 30 becomes 0.25 and 0.1 becomes 0.005. Values out of range are
        // corrected without a message.
        auto pct = [](const wxTextCtrl* t, double lo, double hi) { return std::clamp(Real(t) * 0.01, lo, hi); };
        // A value is read even when its box is not ticked; the flag alone tells whether the
        // modification is wanted.
        c.m_topTransitionFlag = on(0);
        c.m_topTransition = pct(m_rows[0].edit1, 0, 1);
        c.m_bottomTransitionFlag = on(1);
        c.m_bottomTransition = pct(m_rows[1].edit1, 0, 1);
        c.m_flapFlag = on(2);
        // The flap angle is the one field here that is not a percentage, so it is not scaled; it
        // is held to -10..10.
        c.m_flapAngle = std::clamp(Real(m_rows[2].edit1), -10.0, 10.0);
        // Reverses the conversion in Fill: 25 becomes 0.75. An entry of 0 gives 1 and is held to
        // 0.99, and 70 gives 0.3 and is raised to 0.4. The trailing edge blending below follows
        // the same rule.
        c.m_flapHinge = std::clamp(1 - Real(m_rows[2].edit2) * 0.01, 0.4, 0.99);
        c.m_noseFlag = on(3);
        c.m_noseRadiusRatio = pct(m_rows[3].edit1, 0.1, 10);
        c.m_noseBlending = pct(m_rows[3].edit2, 0.001, 0.6);
        c.m_teFlag = on(4);
        c.m_teGap = pct(m_rows[4].edit1, 0, 0.05);
        c.m_teBlending = std::clamp(1 - Real(m_rows[4].edit2) * 0.01, 0.4, 0.99);
        c.m_thicknessFlag = on(5);
        c.m_maxThickness = pct(m_rows[5].edit1, 0.005, 0.25);
        c.m_thicknessPosFlag = on(6);
        c.m_thicknessPos = pct(m_rows[6].edit1, 0.1, 0.99);
        c.m_camberFlag = on(7);
        c.m_maxCamber = pct(m_rows[7].edit1, 0.005, 0.25);
        c.m_camberPosFlag = on(8);
        c.m_camberPos = pct(m_rows[8].edit1, 0.1, 0.99);
    }

    CDialDistribuzioneCp m_setup;
    // The controls are children of the dialog, which deletes them; these pointers do not own them.
    wxTextCtrl *m_name, *m_first, *m_last, *m_step;
    wxStaticText* m_summary;
    wxComboBox* m_re;
    wxCheckBox* m_force;
    wxButton* m_toggle;
    wxPanel* m_advanced;
    std::array<ModificationRow, 9> m_rows;
};

// "Calcolo del numero di reynolds"
class CDialCalcoloRe : public CDialogShim {
public:
    explicit CDialCalcoloRe(wxWindow* parent) : CDialogShim(parent, U8("Calcolo del numero di reynolds"))
    {
        // Fixed for the life of the window, since labels, defaults and the calculation all depend
        // on it. Without a units object it is false.
        m_inches = g_pUnitaMisura && g_pUnitaMisura->IsInches();
        auto* grid = new wxFlexGridSizer(3, 6, 8);
        // Fills a whole row of three cells: label, field and unit. The speed row is built by hand
        // because its third cell is a list.
        auto field = [&](int id, const wxString& label, int unitId, const wxString& unit) {
            grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTRE_VERTICAL);
            auto* t = new wxTextCtrl(this, id);
            grid->Add(t, 0, wxEXPAND);
            grid->Add(new wxStaticText(this, unitId, unit), 0, wxALIGN_CENTRE_VERTICAL);
            return t;
        };
        m_altitude = field(1187, U8("Altitudine"), 1358, U8(LoadString(m_inches ? 62761 : 62763)));
        grid->Add(new wxStaticText(this, wxID_ANY, U8("Velocita'")), 0, wxALIGN_CENTRE_VERTICAL);
        m_speed = new wxTextCtrl(this, 1188);
        grid->Add(m_speed, 0, wxEXPAND);
        m_unit = new wxComboBox(this, 1190, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
        m_unit->Append(U8(LoadString(m_inches ? 62762 : 62766)));
        m_unit->Append(m_inches ? U8("mph") : U8(LoadString(62767)));
        m_unit->SetSelection(0);
        m_unit->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
            const int unit = m_unit->GetSelection();
            // Choosing the same unit again must not convert. ConvertSpeedToUnit is told only the
            // target unit, so the number has to be in the other one when it is called.
            if (unit == m_unitIndex)
                return;
            m_unitIndex = unit;
            m_speed->SetValue(Fixed2(ConvertSpeedToUnit(m_inches, Real(m_speed), unit)));
        });
        grid->Add(m_unit, 0, wxEXPAND);
        m_chord = field(1004, U8("Corda"), 1184, U8(LoadString(m_inches ? 62760 : 62764)));
        grid->Add(new wxStaticText(this, wxID_ANY, U8("Re")), 0, wxALIGN_CENTRE_VERTICAL);
        m_result = new wxTextCtrl(this, 1146, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        grid->Add(m_result, 0, wxEXPAND);
        auto* compute = new wxButton(this, 1186, U8("&Calcola Re"));
        compute->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Compute(); });
        grid->Add(compute);
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(grid, 0, wxEXPAND | wxALL, 10);
        auto* close = new wxButton(this, wxID_CANCEL, U8("&Esci"));
        top->Add(close, 0, wxALIGN_RIGHT | wxALL, 10);
        FinishLayout(top);
        // The defaults are set while m_unitIndex is still 0, so the default speed counts as being
        // in the first unit of the list. Compute then shows a result at once.
        const ReynoldsDefaults d = ReynoldsDefaultsFor(m_inches);
        m_altitude->SetValue(U8(std::to_string(d.altitude)));
        m_speed->SetValue(Fixed2(d.speed));
        m_chord->SetValue(Fixed2(d.chord));
        Compute();
        CentreOnParent();
    }

private:
    void Compute()
    {
        // The fields are rewritten first and read afterwards, so the result belongs to the
        // two-decimal numbers on the screen: a chord typed as 0.128 is calculated as 0.13.
        m_speed->SetValue(Fixed2(Real(m_speed)));
        m_chord->SetValue(Fixed2(Real(m_chord)));
        ReynoldsInput in;
        in.inches = m_inches;
        in.altitude = ParseLeadingInt(Text(m_altitude));
        in.speed = Real(m_speed);
        in.speedUnit = m_unitIndex;
        in.chord = Real(m_chord);
        int re = 0;
        switch (ComputeReynolds(in, &re)) {
        case ReynoldsProblem::None: m_result->SetValue(U8(std::to_string(re))); return;
        case ReynoldsProblem::AltitudeTooHigh:
            // In both failing cases the old result is removed, so it cannot be taken for that of
            // the new input, and the focus goes to the field to correct.
            m_result->Clear();
            ReportInformation(kMsgReAltitudeTooHigh);
            m_altitude->SetFocus();
            return;
        case ReynoldsProblem::TooLarge:
            m_result->Clear();
            ReportInformation(kMsgReTooLarge);
            m_speed->SetFocus();
            return;
        }
    }

    bool m_inches = false;
    // The unit of the number now in m_speed, which for a moment differs from the list's selection
    // while a change is handled.
    int m_unitIndex = 0;
    wxTextCtrl *m_altitude, *m_speed, *m_chord, *m_result;
    wxComboBox* m_unit;
};

}  // namespace

void SetCpWindowOpener(CpWindowOpener opener)
{
    g_opener = std::move(opener);
}

void InstallCpRunWindows()
{
    // Static because SetCpRunUi is given only its address, which must stay valid for later jobs.
    // Calling this again registers the same object.
    static CWxCpRunUi ui;
    SetCpRunUi(&ui);
}

bool RunDistribuzioneCp(wxWindow* parent, const std::string& sectionName)
{
    CDialDistribuzioneCpWindow dlg(parent, sectionName);
    dlg.ShowModal();
    // The result comes from m_opened and not from the value of ShowModal.
    return dlg.m_opened;
}

bool PressGeneraDistribuzioneCp(const std::string& sectionName)
{
    // No parent: the job pumps messages, and a main window closed meanwhile would delete its
    // children, this window on the stack among them.
    CDialDistribuzioneCpWindow dlg(nullptr, sectionName);
    // The generate button is found by its id wxID_OK.
    wxWindow* genera = dlg.FindWindow(wxID_OK);
    if (!genera)
        return false;
    // The button's own event, so the route is the one a click takes.
    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
    press.SetEventObject(genera);
    // The event is handled before this call returns, job included, so m_opened is final on the
    // next line. The values are those the constructor put into the controls, and the force box is
    // not ticked.
    genera->ProcessWindowEvent(press);
    return dlg.m_opened;
}

void RunCalcoloRe(wxWindow* parent)
{
    CDialCalcoloRe dlg(parent);
    dlg.ShowModal();
}

}  // namespace velmora
