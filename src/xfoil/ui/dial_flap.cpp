/*
 * Collects the chord, the flap angle and the hinge position and turns them into the job that the
 * base class runs. The constructor builds the rows, hands them to Build and then fills them from
 * the settings. On Apply or OK the base calls PrepareJob, which reads the controls, stops at the
 * first refused value, stores the values and works out the hinge point on m_source. The hinge
 * height travels as one index 0 .. 4, shared by the texts, the ids, the buttons and the settings.
 */
#include "xfoil/ui/dial_flap.h"

#include "shared/settings/ini_file.h"
#include "shared/settings/unita_misura.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velmora {

namespace {

// The position in this table is the choice number kept as "TipoY", so reordering the texts would
// change the meaning of stored settings. The last two end in "di" because a length field follows
// them on the row.
const char* const kChoiceTexts[5] = {
    "Cerniera sulla superficie superiore", "Cerniera sulla superficie inferiore", "Cerniera sulla linea media",
    "Cerniera sopra la superficie superiore di", "Cerniera sotto la superficie inferiore di"};

}  // namespace

CDialFlap::CDialFlap(const std::string& sectionName, wxWindow* parent)
    : CSectionJobDialog(parent, wxString::FromUTF8("Applicazione flappatura al profilo..."), sectionName, "-flap",
                        false)
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    AddLengthRow(grid, "Corda del profilo", kIdChord, m_chord, 1299);
    AddRealRow(grid, "Angolo del flap (positivo in basso)", kIdAngle, m_angle, "gradi");
    AddLengthRow(grid, "Cerniera distante dal bordo d'uscita", kIdHinge, m_hinge, 1300);
    fields->Add(grid, 0, wxBOTTOM, 8);
    for (int k = 0; k < 3; ++k) {
        // Only button 0 carries wxRB_GROUP. The later ones, the two of the next loop included,
        // join its group because no other group starts between them, so one of the five is on at a
        // time.
        m_choices[k] = new wxRadioButton(this, kHingeChoiceIds[k], wxString::FromUTF8(kChoiceTexts[k]),
                                         wxDefaultPosition, wxDefaultSize, k == 0 ? wxRB_GROUP : 0);
        fields->Add(m_choices[k], 0, wxBOTTOM, 4);
    }
    // The two choices with a distance: the radio button is the row's label.
    auto* distances = new wxFlexGridSizer(3, 4, 6);
    const std::string unit = g_pUnitaMisura ? g_pUnitaMisura->GetUnitAbbrev() : std::string("mm");
    const int editIds[2] = {kIdAbove, kIdBelow};
    const int unitIds[2] = {1301, 1302};
    CLengthEdit* edits[2] = {&m_above, &m_below};
    // Choices 3 and 4 use slots 0 and 1 of the local arrays, hence k - 3: choice 4 takes m_below,
    // kIdBelow and unit id 1302.
    for (int k = 3; k < 5; ++k) {
        m_choices[k] = new wxRadioButton(this, kHingeChoiceIds[k], wxString::FromUTF8(kChoiceTexts[k]));
        distances->Add(m_choices[k], 0, wxALIGN_CENTER_VERTICAL);
        distances->Add(edits[k - 3]->Create(this, editIds[k - 3], wxString(), wxDefaultPosition, wxSize(110, -1)), 0);
        distances->Add(new wxStaticText(this, unitIds[k - 3], wxString::FromUTF8(unit)), 0, wxALIGN_CENTER_VERTICAL);
    }
    fields->Add(distances, 0);
    Build(fields);
    CIniFile ini;
    // The stored values go in last, since the buttons and edits must exist before they can be set.
    SetHingeChoice(ini.GetInt("ProfiloFlap", "TipoY", 0));
    m_angle.SetValue(ini.GetDouble("ProfiloFlap", "Angolo", 5.0), 2);
    m_chord.SetValue(ini.GetDouble("ProfiloFlap", "Corda", 100.0));
    m_hinge.SetValue(ini.GetDouble("ProfiloFlap", "EXCerniera", 20.0));
    m_above.SetValue(ini.GetDouble("ProfiloFlap", "EXSopra", 10.0));
    m_below.SetValue(ini.GetDouble("ProfiloFlap", "EXSotto", 10.0));
}

int CDialFlap::HingeChoice() const
{
    for (int k = 0; k < 5; ++k)
        if (m_choices[k]->GetValue())
            return k;
    return 0;
}

void CDialFlap::SetHingeChoice(int choice)
{
    // A stored number outside 0 .. 4 falls back to the first choice: 7 or -1 selects button 0,
    // while 4 selects button 4.
    m_choices[choice >= 0 && choice < 5 ? choice : 0]->SetValue(true);
}

bool CDialFlap::PrepareJob(SectionScriptJob& job)
{
    // Every value is read before any is judged, and all are judged before the settings keep them.
    const double angle = m_angle.GetValue();
    const double chord = m_chord.GetValue();
    const double hinge = m_hinge.GetValue();
    const double above = m_above.GetValue();
    const double below = m_below.GetValue();
    const int choice = HingeChoice();
    // Refuse returns true for a failed check, and || stops at the first one, so the user gets one
    // message and one focus change even when both values are wrong.
    if (Refuse(CheckFlapAngle(angle), m_angle.GetCtrl()) || Refuse(CheckChord(chord), m_chord.GetCtrl()))
        return false;
    double xHinge = 0.0;
    // The hinge is typed as a distance from the trailing edge; FlapHingeX checks it against the
    // chord and delivers the position through xHinge, which the job below needs.
    if (Refuse(FlapHingeX(hinge, chord, &xHinge), m_hinge.GetCtrl()))
        return false;
    CIniFile ini;
    // The six values are written as one batch, reached only after the checks have passed, so a
    // refused entry leaves the settings as they were.
    ini.BeginBatch();
    ini.WriteInt("ProfiloFlap", "TipoY", choice);
    ini.WriteDouble("ProfiloFlap", "Angolo", angle);
    ini.WriteDouble("ProfiloFlap", "Corda", chord);
    ini.WriteDouble("ProfiloFlap", "EXCerniera", hinge);
    ini.WriteDouble("ProfiloFlap", "EXSopra", above);
    ini.WriteDouble("ProfiloFlap", "EXSotto", below);
    ini.CommitBatch();
    job = FlapJob(xHinge, FlapHingeY(m_source, xHinge, choice, above, below, chord), angle);
    return true;
}

}  // namespace velmora
