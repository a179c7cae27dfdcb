/*
 * The dialog edits m_working, a copy of the section in memory, while m_frame describes the frame
 * its points are in; StoreSmoothed receives both, so they must be replaced together. Loading waits
 * for wxEVT_INIT_DIALOG, when the caller has already set m_strSectionName. The smoothings change
 * the copy in place and add up, while Reset and Roughen start again from the archive. After each
 * of these MeasureRoughness refreshes the label, and its flag decides whether the reading also
 * becomes the reference.
 */
#include "archive/ui/dial_rugosita.h"

#include "platform/string_table.h"
#include "shared/settings/ini_file.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <ctime>

namespace velmora {

namespace {

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

constexpr const char* kSettingsSection = "Rugosita";
constexpr const char* kSettingsKey = "TipoSalvataggio";
constexpr int kRoughnessText = 62758;
constexpr int kNothingToMeasure = 64935;

} // namespace

std::string RunRugosita(const std::string& sectionName, CDatabase* database)
{
    CDialRugosita dialog(nullptr, database);
    // Set between construction and ShowModal, since the init event raised by ShowModal is what
    // loads the section.
    dialog.m_strSectionName = sectionName;
    return dialog.ShowModal() == wxID_OK ? dialog.m_strStoredName : std::string();
}

CDialRugosita::CDialRugosita(wxWindow* parent, CDatabase* database)
    : CDialogShim(parent, U8("Controlla-limita rugosita' profilo"))
    , m_database(database)
{
    m_nSaveMode = CIniFile().GetInt(kSettingsSection, kSettingsKey, 0);
    // With a stored value outside 0 to 2, say 7, InitFromArchive would find no radio button to
    // switch on.
    if (m_nSaveMode < 0 || m_nSaveMode > 2)
        m_nSaveMode = 0;
    m_roughness = new wxStaticText(this, kIdRoughness, wxString(), wxDefaultPosition, wxSize(460, -1));
    auto* weighted = new wxButton(this, kIdWeighted, U8("Addolcisci il profilo metodo #1 - media pesata"));
    auto* catmull = new wxButton(
        this, kIdCatmullRom, U8("Addolcisci il profilo metodo #2 - by catmullrom 4 point spline"));
    auto* reset = new wxButton(this, kIdReset, U8("&Ripristina il profilo originale"));
    auto* roughen = new wxButton(this, kIdRoughen, U8("Irruvidisci"));
    // wxRB_GROUP opens the group here; the next two buttons join it by being created directly
    // after.
    m_modes[0] = new wxRadioButton(this, kIdRename,
        U8("Rinoma automaticamente il profilo modificato ( NomeProfilo~1 etc. )"), wxDefaultPosition,
        wxDefaultSize, wxRB_GROUP);
    m_modes[1] = new wxRadioButton(this, kIdOverwrite, U8("Sovrascrivi il vecchio profilo"));
    m_modes[2] = new wxRadioButton(this, kIdSaveAs, U8("Salva come :"));
    m_edSaveAs = new wxTextCtrl(this, kIdSaveAsName);
    m_edSaveAs->SetMaxLength(CProfilo::kMaxNameLength);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_roughness, 0, wxEXPAND | wxALL, 8);
    for (wxButton* b : { weighted, catmull, reset, roughen })
        top->Add(b, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* save = new wxStaticBoxSizer(wxVERTICAL, this, U8("Salvataggio"));
    save->Add(m_modes[0], 0, wxALL, 4);
    save->Add(m_modes[1], 0, wxALL, 4);
    auto* asRow = new wxBoxSizer(wxHORIZONTAL);
    asRow->Add(m_modes[2], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    asRow->Add(m_edSaveAs, 1);
    save->Add(asRow, 0, wxEXPAND | wxALL, 4);
    top->Add(save, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_RIGHT | wxALL, 8);

    weighted->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSmoothWeighted(); });
    catmull->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSmoothCatmullRom(); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); });
    roughen->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The seed is the time in whole seconds, so two clicks within the same second start from
        // the same seed.
        CRandom15 random(static_cast<std::uint32_t>(std::time(nullptr)));
        OnRoughen(random);
    });
    for (wxRadioButton* r : m_modes)
        r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateSaveMode(); });
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { InitFromArchive(); });
    FinishLayout(top);
}

bool CDialRugosita::LoadNormalised()
{
    // Section and frame are cleared first and the section again after a failed load, so a false
    // result leaves an empty section with a default frame. m_loadedId changes only on success.
    m_working = CProfilo();
    m_frame = NormalFrame();
    if (!m_working.LoadByName(m_strSectionName, false, m_database)) {
        m_working = CProfilo();
        return false;
    }
    m_loadedId = m_working.m_id;
    m_frame = NormalizeInMemory(m_working);
    return true;
}

void CDialRugosita::InitFromArchive()
{
    LoadNormalised();
    m_strSaveAsName = m_strSectionName + "_Smoothed";
    // The buttons must be set before UpdateSaveMode runs, because it reads the mode back from
    // them.
    for (int i = 0; i < 3; ++i)
        m_modes[i]->SetValue(i == m_nSaveMode);
    m_edSaveAs->ChangeValue(U8(m_strSaveAsName));
    UpdateSaveMode();
    MeasureRoughness(true);
}

void CDialRugosita::UpdateSaveMode()
{
    for (int i = 0; i < 3; ++i)
        if (m_modes[i]->GetValue())
            m_nSaveMode = i;
    // The name is copied in every mode, though the field can be edited only in mode 2.
    m_strSaveAsName = m_edSaveAs->GetValue().utf8_string();
    m_edSaveAs->Enable(m_nSaveMode == 2);
}

void CDialRugosita::MeasureRoughness(bool setLoaded)
{
    // The qualifier reaches the free function; the bare name would find this method.
    const std::optional<double> now = velmora::MeasureRoughness(m_working);
    if (setLoaded)
        m_loadedRoughness = now;
    // Too few points: no mean to show, and nothing a smoothing could work on.
    const bool measured = now.has_value() && m_loadedRoughness.has_value();
    // Both readings are needed for the text. Loaded at 0.8 and smoothed to 0.5 it shows 0.8 and
    // 0.5; a call with setLoaded true shows the current figure twice.
    m_roughness->SetLabel(measured ? U8(FormatString(kRoughnessText, *m_loadedRoughness, *now))
                                   : U8(LoadString(kNothingToMeasure)));
    FindWindow(kIdWeighted)->Enable(now.has_value());
    FindWindow(kIdCatmullRom)->Enable(now.has_value());
}

void CDialRugosita::OnSmoothWeighted()
{
    wxBusyCursor wait;
    SmoothWeighted(m_working);
    // False keeps the loaded figure as the reference, so repeated smoothings are still compared
    // with the section as loaded.
    MeasureRoughness(false);
}

void CDialRugosita::OnSmoothCatmullRom()
{
    wxBusyCursor wait;
    SmoothCatmullRom(m_working);
    MeasureRoughness(false);
}

void CDialRugosita::OnReset()
{
    wxBusyCursor wait;
    // Resampling is skipped when the load fails and the section is empty. The reference is
    // measured afterwards, hence on the resampled points.
    if (LoadNormalised())
        m_working.Resample(135, true);
    MeasureRoughness(true);
}

void CDialRugosita::OnRoughen(CRandom15& random)
{
    wxBusyCursor wait;
    // As stored, then noised: the working section is in the stored frame again.
    m_working = CProfilo();
    // A frame left over from LoadNormalised would not belong to these points, which are not
    // normalised here.
    m_frame = NormalFrame();
    if (!m_working.LoadByName(m_strSectionName, false, m_database))
        m_working = CProfilo();
    Roughen(m_working, random);
    // The noised section becomes the reference, so later smoothings are measured against the
    // noise.
    MeasureRoughness(true);
}

void CDialRugosita::OnOK()
{
    // The name field has no handler of its own, so text typed since the last radio click is picked
    // up here.
    UpdateSaveMode();
    std::string stored;
    if (!StoreSmoothed(m_working, m_frame, m_nSaveMode, m_strSectionName, m_loadedId, m_strSaveAsName,
            m_database, stored))
        return; // the record's checks or the store told why; the dialog stays open
    // The mode is remembered only after a successful store, and the same holds for the name the
    // caller reads.
    CIniFile().WriteInt(kSettingsSection, kSettingsKey, m_nSaveMode);
    m_strStoredName = stored;
    EndDialog(wxID_OK);
}

} // namespace velmora
