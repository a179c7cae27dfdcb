/*
 * Gathers the figures of the nose-radius job, has CheckNoseRadiusInput judge them and hands the
 * base dialog the SectionScriptJob that NoseRadiusJob builds. UpdateRadius runs at construction,
 * on chord edits and when the source changes, and each run overwrites a new radius or blending
 * already typed.
 */
#include "archive/ui/dial_raggio_naso.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cmath>

namespace velmora {

CDialRaggioNaso::CDialRaggioNaso(const std::string& sectionName, wxWindow* parent)
    : CSectionJobDialog(parent, wxString::FromUTF8("Modifica la curvatura del naso del profilo..."), sectionName,
                        "-nose", true)
{
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    AddLengthRow(grid, "Corda del profilo", kIdChord, m_chord, 1299);
    AddLengthRow(grid, "Raggio di curvatura attuale del naso", kIdPresentRadius, m_presentRadius, 1300);
    AddLengthRow(grid, "Nuovo raggio di curvatura del naso", kIdNewRadius, m_newRadius, 1301);
    AddLengthRow(grid, "Raccorda sino a", kIdBlending, m_blending, 1302);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("sulla lunghezza della corda")), 0);
    Build(grid);
    m_chord.SetValue(ReadProfiloFlap("Corda", 100.0));
    UpdateRadius();
    // Bound after the first SetValue, hence the explicit UpdateRadius call above.
    m_chord.GetCtrl()->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateRadius(); });
}

void CDialRaggioNaso::UpdateRadius()
{
    const double chord = m_chord.GetValue();
    // The source's radius is a percentage of the chord: 1.5 at a chord of 200 gives 3.0, with a
    // blending of 10. A chord below 0.00001, negatives included, gives radius 0.
    const double radius = chord < 0.00001 ? 0.0 : m_source.GetLeadingEdgeRadius() * chord * 0.01;
    m_presentRadius.SetValue(radius);
    m_newRadius.SetValue(radius);
    m_blending.SetValue(chord * 0.05);
}

bool CDialRaggioNaso::PrepareJob(SectionScriptJob& job)
{
    // A minus sign on either radius is dropped, so -2 counts as 2; chord and blending go to the
    // check as typed.
    const double newRadius = std::fabs(m_newRadius.GetValue());
    const double presentRadius = std::fabs(m_presentRadius.GetValue());
    const double chord = m_chord.GetValue();
    const double blending = m_blending.GetValue();
    const JobCheck check = CheckNoseRadiusInput(newRadius, presentRadius, blending, chord);
    wxWindow* field = check.field == JobField::NewRadius  ? m_newRadius.GetCtrl()
                      : check.field == JobField::Blending ? m_blending.GetCtrl()
                      : check.field == JobField::Chord    ? m_chord.GetCtrl()
                                                          : nullptr;
    if (Refuse(check, field))
        return false;
    // Written only once the check has passed, so refused values are not remembered.
    WriteProfiloFlap("Corda", chord);
    WriteProfiloFlap("Blending", blending);
    job = NoseRadiusJob(newRadius, presentRadius, blending, chord);
    return true;
}

}  // namespace velmora
