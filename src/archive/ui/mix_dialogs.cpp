/*
 * Builds the controls of six dialogs that make one section out of two, and says for each which
 * mixing function fills m_mix from m_a and m_b. A constructor registers its shares, if it has
 * some, with AddShare, creates extra controls and ends with Build. Later changes come back through
 * Recompute, which reads the shares and controls afresh and writes m_mix. Shares are picked there
 * by index, so the order of the AddShare calls is part of the logic.
 */
#include "archive/ui/mix_dialogs.h"

#include "archive/shape_camber_xfoil.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace velmora {

namespace {

wxString U8(const char* s)
{
    return wxString::FromUTF8(s);
}

}  // namespace

CDialGeneraMix::CDialGeneraMix(wxWindow* parent)
    : CMixDialogBase(parent, U8("Genera mix di due velmora"), "ProfiloMix", true)
{
    AddShare(kIdSlider, kIdLabelA, kIdLabelB, "Slider", U8("Perc. di mix :"));
    Build(nullptr);
}

void CDialGeneraMix::Recompute()
{
    MixUniform(m_a, m_b, m_shares[0].value, m_mix);
}

CDialGeneraMixAntPost::CDialGeneraMixAntPost(wxWindow* parent)
    : CMixDialogBase(parent,
                     U8("Genera nuovo profilo come mix di due velmora usando percentuali di mix differenti avanti e "
                        "dietro"),
                     "ProfiloMix", true)
{
    // The front share has to be added first: Recompute hands m_shares[0] to MixFrontRear as the
    // front value and m_shares[1] as the rear one.
    AddShare(kIdFront, kIdFrontLabelA, kIdFrontLabelB, "SliderAnt", U8("Perc. di mix avanti :"));
    AddShare(kIdRear, kIdRearLabelA, kIdRearLabelB, "SliderPost", U8("Perc. di mix dietro :"));
    Build(nullptr);
}

void CDialGeneraMixAntPost::Recompute()
{
    MixFrontRear(m_a, m_b, m_shares[0].value, m_shares[1].value, m_mix);
}

CDialGeneraMixFormaCamber::CDialGeneraMixFormaCamber(wxWindow* parent)
    : CMixDialogBase(parent,
                     U8("Genera un nuovo profilo usando un mix di forma esterna e linea di camber di differenti "
                        "velmora"),
                     "ProfiloFormaCamber", true)
{
    m_mixOnRelease = true;
    AddShare(kIdShape, kIdShapeLabelA, kIdShapeLabelB, "SliderForma", U8("Perc. di mix Forma :"));
    AddShare(kIdCamber, kIdCamberLabelA, kIdCamberLabelB, "SliderCamber", U8("Perc. di mix Camber :"));
    Build(nullptr);
}

// A cached split belongs to the section it was made from. Loading a new A (which is 0) drops A's
// split and leaves B's in place; without this the next mix would still use the old section.
void CDialGeneraMixFormaCamber::SectionLoaded(int which)
{
    (which == 0 ? m_cacheA : m_cacheB).Clear();
}

void CDialGeneraMixFormaCamber::Recompute()
{
    // Counted before the mix, while the caches still show which sources have to be split: two
    // empty caches add 2, one adds 1, none adds 0.
    m_splits += m_cacheA.Empty() + m_cacheB.Empty();
    MixShapeCamber(m_a, m_b, m_cacheA, m_cacheB, m_shares[0].value, m_shares[1].value, m_mix);
}

CDialGeneraMixSopraSotto::CDialGeneraMixSopraSotto(wxWindow* parent)
    : CMixDialogBase(parent, U8("Genera nuovo profilo usando sopra e sotto mix di differenti velmora"),
                     "ProfiloUpDown", true)
{
    AddShare(kIdUpper, kIdUpperLabelA, kIdUpperLabelB, "SliderSup", U8("Perc. di mix superiore :"));
    AddShare(kIdLower, kIdLowerLabelA, kIdLowerLabelB, "SliderInf", U8("Perc. di mix inferiore :"));
    auto* grid = new wxFlexGridSizer(4, 4, 8);
    const int ids[4] = {kIdPartAUpper, kIdPartBUpper, kIdPartALower, kIdPartBLower};
    const char* captions[4] = {"Superiore da A:", "Superiore da B:", "Inferiore da A:", "Inferiore da B:"};
    const wxString parts[2] = {U8("usa parte sup."), U8("usa parte inf.")};
    // m_parts holds A upper, B upper, A lower, B lower. The loading and reading methods rely on
    // these indices, and the four grid columns turn them into two rows of two choices.
    for (size_t k = 0; k < 4; ++k) {
        m_parts[k] = new wxChoice(this, ids[k], wxDefaultPosition, wxDefaultSize, 2, parts);
        m_parts[k]->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { RecomputeAndDraw(); });
        grid->Add(new wxStaticText(this, wxID_ANY, U8(captions[k])), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_parts[k], 0);
    }
    Build(grid);
}

void CDialGeneraMixSopraSotto::LoadOwnSettings()
{
    // A stored value is taken when it is 0 or 1; a 7 under UsaAInf, for example, gives the
    // fallback 1. The fallbacks use upper parts for the upper surface and lower parts for the
    // lower one.
    auto part = [this](const char* key, int fallback) {
        const int v = m_settings.ReadInt(key, fallback);
        return v == 0 || v == 1 ? v : fallback;
    };
    m_choices.aForUpper = part("UsaASup", 0);
    m_choices.aForLower = part("UsaAInf", 1);
    m_choices.bForUpper = part("UsaBSup", 0);
    m_choices.bForLower = part("UsaBInf", 1);
    m_parts[0]->SetSelection(m_choices.aForUpper);
    m_parts[1]->SetSelection(m_choices.bForUpper);
    m_parts[2]->SetSelection(m_choices.aForLower);
    m_parts[3]->SetSelection(m_choices.bForLower);
}

void CDialGeneraMixSopraSotto::SaveOwnSettings()
{
    m_settings.WriteInt("UsaASup", m_choices.aForUpper);
    m_settings.WriteInt("UsaAInf", m_choices.aForLower);
    m_settings.WriteInt("UsaBSup", m_choices.bForUpper);
    m_settings.WriteInt("UsaBInf", m_choices.bForLower);
}

// A choice with nothing selected returns wxNOT_FOUND (-1) and therefore counts as 0, the upper
// part.
void CDialGeneraMixSopraSotto::ReadChoices()
{
    m_choices.aForUpper = m_parts[0]->GetSelection() == 1 ? 1 : 0;
    m_choices.bForUpper = m_parts[1]->GetSelection() == 1 ? 1 : 0;
    m_choices.aForLower = m_parts[2]->GetSelection() == 1 ? 1 : 0;
    m_choices.bForLower = m_parts[3]->GetSelection() == 1 ? 1 : 0;
}

void CDialGeneraMixSopraSotto::Recompute()
{
    ReadChoices();
    MixUpperLower(m_a, m_b, m_choices, m_shares[0].value, m_shares[1].value, m_mix);
}

CDialGeneraFormaCamber::CDialGeneraFormaCamber(wxWindow* parent)
    : CMixDialogBase(parent, U8("Genera profilo usando forma esterna e linea di camber di differenti velmora"),
                     "ProfiloFormaCamber", false)
{
    Build(nullptr);
}

void CDialGeneraFormaCamber::Recompute()
{
    CombineShapeCamber(m_a, m_b, m_mix);
}

// The solver overwrites the m_mix that Recompute made without it. The busy cursor lasts until the
// function returns, whether or not the run succeeded.
bool CDialGeneraFormaCamber::FinishResult()
{
    wxBusyCursor wait;
    return CombineShapeCamberThroughXFoil(m_a, m_b, m_mix);
}

CDialGeneraSopraSotto::CDialGeneraSopraSotto(wxWindow* parent)
    : CMixDialogBase(parent, U8("Genera profilo usando sopra e sotto di differenti velmora"), "ProfiloUpDown", false)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const char* groups[2] = {" Parte superiore del nuovo profilo: ", " Parte inferiore del nuovo profilo: "};
    const int ids[4] = {kIdUpperFromUpper, kIdUpperFromLower, kIdLowerFromUpper, kIdLowerFromLower};
    for (size_t g = 0; g < 2; ++g) {
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, U8(groups[g]));
        for (size_t k = 0; k < 2; ++k) {
            const size_t i = 2 * g + k;
            // wxRB_GROUP on the first button of each box starts a new group, so the upper pair
            // (indices 0 and 1) and the lower pair (2 and 3) are chosen independently.
            m_radios[i] = new wxRadioButton(box->GetStaticBox(), ids[i], U8(k == 0 ? "Usa parte sopra" : "Usa parte sotto"),
                                            wxDefaultPosition, wxDefaultSize, k == 0 ? wxRB_GROUP : 0);
            m_radios[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { RecomputeAndDraw(); });
            box->Add(m_radios[i], 0, wxALL, 4);
        }
        row->Add(box, 1, wxEXPAND | wxRIGHT, 8);
    }
    Build(row);
}

bool CDialGeneraSopraSotto::TransferDataToWindow()
{
    // The buttons are set before the base class runs, because a Recompute reads them back into
    // m_upperChoice and m_lowerChoice and would replace the presets with the buttons' initial
    // state.
    m_radios[m_upperChoice != 0 ? 1 : 0]->SetValue(true);
    m_radios[m_lowerChoice != 0 ? 3 : 2]->SetValue(true);
    return CMixDialogBase::TransferDataToWindow();
}

void CDialGeneraSopraSotto::Recompute()
{
    m_upperChoice = m_radios[1]->GetValue() ? 1 : 0;
    m_lowerChoice = m_radios[3]->GetValue() ? 1 : 0;
    CombineUpperLower(m_a, m_b, m_upperChoice, m_lowerChoice, m_mix);
}

}  // namespace velmora
