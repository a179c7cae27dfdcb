/*
 * Lets the user choose a new trailing edge thickness and a blending length for a section of a
 * given chord, and builds the job for it. UpdateDerived recomputes the other three fields from the
 * chord, once at construction and again at each edit of the chord. PrepareJob then reads the
 * fields, has them checked and stores the chord and blending before handing over the job.
 */
#include "xfoil/ui/dial_spessore_bordo_uscita.h"

#include <wx/sizer.h>

#include <cmath>

namespace velmora {

CDialSpessoreBordoUscita::CDialSpessoreBordoUscita(const std::string& sectionName, wxWindow* parent)
    : CSectionJobDialog(parent, wxString::FromUTF8("Modifica lo spessore del bordo d'uscita....."), sectionName,
                        "-TE", false)
{
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    AddLengthRow(grid, "Corda del profilo", kIdChord, m_chord, 1299);
    AddLengthRow(grid, "Spessore attuale del bordo d'uscita", kIdPresentGap, m_presentGap, 1300)->SetEditable(false);
    AddLengthRow(grid, "Nuovo spessore del bordo d'uscita", kIdNewGap, m_newGap, 1301);
    AddLengthRow(grid, "Raccorda sulla lunghezza di", kIdBlending, m_blending, 1302);
    Build(grid);
    m_chord.SetValue(ReadProfiloFlap("Corda", 100.0));
    m_blending.SetValue(ReadProfiloFlap("Blending", 5.0));
    UpdateDerived();
    // Bound after the first fill, so setting the chord above does not come through this handler.
    m_chord.GetCtrl()->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateDerived(); });
}

void CDialSpessoreBordoUscita::UpdateDerived()
{
    const double chord = m_chord.GetValue();
    // The section's gap is taken as a percentage of the chord: 0.5 on a chord of 200 gives 0.5 *
    // 200 * 0.01 = 1. A chord of practically zero or below gives 0.
    const double gap = chord < 0.00001 ? 0.0 : m_source.GetTrailingEdgeGap() * chord * 0.01;
    m_presentGap.SetValue(gap);
    // The new gap restarts from the present one, so an edit of the chord replaces a thickness
    // typed earlier.
    m_newGap.SetValue(gap);
    m_blending.SetValue(0.6 * chord);
}

bool CDialSpessoreBordoUscita::PrepareJob(SectionScriptJob& job)
{
    // The sign is dropped: -0.5 is taken as 0.5.
    const double newGap = std::fabs(m_newGap.GetValue());
    const double chord = m_chord.GetValue();
    const double blending = m_blending.GetValue();
    const JobCheck check = CheckTrailingEdgeInput(blending, chord);
    // One check covers two fields, so its result names the one to focus.
    if (Refuse(check, check.field == JobField::Blending ? m_blending.GetCtrl() : m_chord.GetCtrl()))
        return false;
    WriteProfiloFlap("Corda", chord);
    WriteProfiloFlap("Blending", blending);
    job = TrailingEdgeJob(newGap, blending, chord);
    return true;
}

}  // namespace velmora
