/*
 * Builds one row per change, each with a check box, a number field and a unit text, and turns the
 * ticked rows into an XFoil job. The constructor measures the source section, shows the figures as
 * text and as starting values, and switches off the camber rows when there is next to no camber.
 * PrepareJob later reads the same controls back. One index order (thickness, its position, camber,
 * its position) ties texts, ids, values and controls together, so a reordering must touch all of
 * them.
 */
#include "archive/ui/dial_spessore_curvatura.h"

#include "platform/string_table.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace velmora {

namespace {

constexpr int kDescription = 62550;

const char* const kTexts[4] = {"Porta lo spessore massimo del profilo al ", "Porta il punto di spessore massimo al ",
                               "Porta la curvatura massima del profilo al ", "Porta il punto di massima curvatura al "};

}  // namespace

CDialSpessoreCurvatura::CDialSpessoreCurvatura(const std::string& sectionName, wxWindow* parent)
    : CSectionJobDialog(parent, wxString::FromUTF8("Modifica lo spessore e la curvatura del profilo..."),
                        sectionName, "-mod", true)
{
    // The four figures are read from m_source just below, so they have to be computed first.
    m_source.ComputeGeometryParameters();
    std::string description = FormatString(kDescription, m_source.m_maxThickness, m_source.m_maxThicknessPosition,
                                           m_source.m_maxCamber, m_source.m_maxCamberPosition);
    // The text is brought onto one line. The replacement holds no line break, so each pass removes
    // one and the loop ends.
    for (size_t at = description.find('\n'); at != std::string::npos; at = description.find('\n'))
        description.replace(at, 1, " - ");
    auto* fields = new wxBoxSizer(wxVERTICAL);
    fields->Add(new wxStaticText(this, kIdDescription, wxString::FromUTF8(description)), 0, wxBOTTOM, 8);
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    const double values[4] = {m_source.m_maxThickness, m_source.m_maxThicknessPosition, m_source.m_maxCamber,
                              m_source.m_maxCamberPosition};
    for (int k = 0; k < 4; ++k) {
        m_checks[k] = new wxCheckBox(this, kCheckIds[k], wxString::FromUTF8(kTexts[k]));
        grid->Add(m_checks[k], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_values[k].Create(this, kEditIds[k], wxString(), wxDefaultPosition, wxSize(90, -1)), 0);
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("% della corda")), 0, wxALIGN_CENTER_VERTICAL);
        m_values[k].SetValue(values[k], 2);
        m_checks[k]->SetValue(k == 0);
    }
    // A symmetrical section has no camber to move.
    if (m_source.m_maxCamber < 0.1)
        for (int k = 2; k < 4; ++k) {
            m_checks[k]->Disable();
            m_values[k].GetCtrl()->Disable();
        }
    fields->Add(grid, 0);
    Build(fields);
}

bool CDialSpessoreCurvatura::PrepareJob(SectionScriptJob& job)
{
    ThicknessCamberRequest r;
    r.setThickness = m_checks[0]->IsChecked();
    r.setThicknessPosition = m_checks[1]->IsChecked();
    // Both camber flags also require an enabled box, so a row switched off by the constructor
    // never asks for a change.
    r.setCamber = m_checks[2]->IsChecked() && m_checks[2]->IsEnabled();
    r.setCamberPosition = m_checks[3]->IsChecked() && m_checks[3]->IsEnabled();
    r.thickness = m_values[0].GetValue();
    r.thicknessPosition = m_values[1].GetValue();
    r.camber = m_values[2].GetValue();
    r.camberPosition = m_values[3].GetValue();
    job = ThicknessCamberJob(r);
    return true;
}

}  // namespace velmora
