/*
 * Runs the common course of a dialog that makes a new section out of an existing one. The derived
 * constructor creates its fields and calls Build, which adds the preview, names and buttons and
 * starts the timer for the check of the source's points. Apply asks the derived PrepareJob for a
 * job, runs it on m_source and keeps the outcome in m_result and m_resultOk. The preview watches
 * those same members, so a change shows after a plain Redraw. OnOK goes through Apply again before
 * it stores anything.
 */
#include "xfoil/ui/section_job_dialog.h"

#include "archive/section_preview.h"
#include "platform/device/cairo_device.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/ui/wx_drawing_device.h"
#include "shared/database/database.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/unita_misura.h"
#include "shared/ui/length_edit.h"
#include "shared/ui/real_edit.h"
#include "shared/ui/dial_assistente.h"
#include "xfoil/section_xfoil.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace velmora {

namespace {

constexpr int kMissingName = 62491;
constexpr int kTooFewPoints = 62579;
constexpr int kOfferInterpolation = 62590;
// Counted for each surface on its own: 29 points on one of them are enough to bring the offer, 30
// on both are not.
constexpr int kSurfaceMinimumPoints = 30;
constexpr int kYes = 6;
constexpr const char* kSettingsSection = "ProfiloFlap";
const wxSize kPreviewSize(600, 220);

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

// The source in black and the result in red over a white frame, from the dialog's state.
class CJobPreview : public wxWindow {
public:
    // Keeps references to the dialog's members and not copies, so each paint shows their current
    // state. The objects passed in must outlive the window's last paint.
    CJobPreview(wxWindow* parent, const CProfilo& source, const CProfilo& result, const bool& hasResult)
        : wxWindow(parent, CSectionJobDialog::kIdPreview, wxDefaultPosition, kPreviewSize,
                   wxBORDER_SIMPLE | wxFULL_REPAINT_ON_RESIZE),
          m_source(source), m_result(result), m_hasResult(hasResult)
    {
        // Leaves the background to the paint handler, so it is not erased first and does not
        // flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetMinSize(kPreviewSize);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    }

private:
    void Paint()
    {
        // The paint DC is made before the early return because wxWidgets requires one in every
        // paint handler, even when nothing gets drawn.
        wxPaintDC dc(this);
        auto device = CreateDrawingDevice(dc);
        if (!device)
            return;
        device->SetAntialias(false);
        const wxSize size = GetClientSize();
        const PreviewFrame frame = ShrinkPreviewFrame(0, 0, size.x, size.y);
        // Paired with RestoreDC below, which takes the clipping off again.
        const int saved = device->SaveDC();
        device->IntersectClipRect(frame.left, frame.top, frame.right, frame.bottom);
        RenderPreview(*device, frame, &m_source);
        // Drawn after the source, so the red line lies on top where the two outlines meet.
        if (m_hasResult) {
            const std::vector<CDevicePoint> outline = PreviewOutline(frame, m_result);
            if (!outline.empty()) {
                CDevicePen pen;
                pen.style = PenStyle::Solid;
                pen.width = 1;
                pen.color = {255, 0, 0};
                const CDevicePen previous = device->SelectPen(pen);
                device->Polyline(std::span<const CDevicePoint>(outline));
                // The earlier pen goes back in before the local one leaves scope.
                device->SelectPen(previous);
            }
        }
        device->RestoreDC(saved);
    }

    const CProfilo& m_source;
    const CProfilo& m_result;
    const bool& m_hasResult;
};

}  // namespace

double ReadProfiloFlap(const char* key, double defaultValue)
{
    return CIniFile().GetDouble(kSettingsSection, key, defaultValue);
}

void WriteProfiloFlap(const char* key, double value)
{
    CIniFile().WriteDouble(kSettingsSection, key, value);
}

CSectionJobDialog::CSectionJobDialog(wxWindow* parent, const wxString& title, const std::string& sectionName,
                                     const std::string& suffix, bool offerInterpolation)
    : CDialogShim(parent, title), m_sourceName(sectionName), m_offerInterpolation(offerInterpolation)
{
    // A source that cannot be loaded is replaced by a default section, so nothing half read stays
    // in m_source.
    if (!m_source.LoadByName(sectionName, false, g_pDatabase))
        m_source = CProfilo();
    // The suffix is joined before the cut, so the whole preset name respects the length limit. The
    // member holds this preset until OnOK replaces it with the name really stored.
    m_storedName = CProfilo::CutToCharacters(sectionName + suffix, CProfilo::kMaxNameLength);
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CheckSourcePoints(); });
}

// To be called once by the derived constructor, after its own controls are created. Until then the
// preview, name, notes and button pointers are null, and OnOK and CheckSourcePoints rely on them.
void CSectionJobDialog::Build(wxSizer* fields)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(fields, 0, wxEXPAND | wxALL, 8);
    m_preview = new CJobPreview(this, m_source, m_result, m_resultOk);
    top->Add(m_preview, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* names = new wxFlexGridSizer(2, 4, 6);
    names->AddGrowableCol(1);
    m_name = new wxTextCtrl(this, kIdName, U8(m_storedName));
    m_name->SetMaxLength(CProfilo::kMaxNameLength);
    m_notes = new wxTextCtrl(this, kIdNotes);
    m_notes->SetMaxLength(CProfilo::kMaxNotesLength);
    names->Add(new wxStaticText(this, wxID_ANY, U8("Nome nuovo profilo: ")), 0, wxALIGN_CENTER_VERTICAL);
    names->Add(m_name, 1, wxEXPAND);
    names->Add(new wxStaticText(this, wxID_ANY, U8("Note nuovo profilo: ")), 0, wxALIGN_CENTER_VERTICAL);
    names->Add(m_notes, 1, wxEXPAND);
    top->Add(names, 0, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_apply = new wxButton(this, kIdApply, U8("Applica impostazioni"));
    m_apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
    buttons->Add(m_apply, 0, wxALL, 5);
    buttons->AddStretchSpacer();
    buttons->Add(CreateOkCancelRow(), 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 4);
    FinishLayout(top);
    // Started last, when the buttons that CheckSourcePoints may disable exist.
    m_timer.StartOnce(50);
}

// Adds exactly three cells, which keeps the three-column grid aligned. The control is returned so
// that the caller can adjust it, as for a read-only field. The unit text is read once here, with
// "mm" when no unit object exists.
wxTextCtrl* CSectionJobDialog::AddLengthRow(wxFlexGridSizer* grid, const char* label, int id, CLengthEdit& edit,
                                            int unitId)
{
    wxTextCtrl* ctrl = edit.Create(this, id, wxString(), wxDefaultPosition, wxSize(110, -1));
    grid->Add(new wxStaticText(this, wxID_ANY, U8(label)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(ctrl, 0, wxALIGN_CENTER_VERTICAL);
    const std::string unit = g_pUnitaMisura ? g_pUnitaMisura->GetUnitAbbrev() : std::string("mm");
    grid->Add(new wxStaticText(this, unitId, U8(unit)), 0, wxALIGN_CENTER_VERTICAL);
    return ctrl;
}

wxTextCtrl* CSectionJobDialog::AddRealRow(wxFlexGridSizer* grid, const char* label, int id, CRealEdit& edit,
                                          const char* unit)
{
    wxTextCtrl* ctrl = edit.Create(this, id, wxString(), wxDefaultPosition, wxSize(110, -1));
    grid->Add(new wxStaticText(this, wxID_ANY, U8(label)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(ctrl, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, wxID_ANY, U8(unit)), 0, wxALIGN_CENTER_VERTICAL);
    return ctrl;
}

// The result is the reverse of the check: true means refused and the caller must stop. A passed
// check touches neither the message nor the focus, so `field` does not matter then.
bool CSectionJobDialog::Refuse(const JobCheck& check, wxWindow* field)
{
    if (check)
        return false;
    ReportInformation(check.message);
    if (field)
        field->SetFocus();
    return true;
}

void CSectionJobDialog::Apply()
{
    // The old result is dropped before the input is even checked, so a refused value or a failed
    // run cannot leave an outline that no longer matches the fields.
    m_resultOk = false;
    m_result = CProfilo();
    SectionScriptJob job;
    if (PrepareJob(job)) {
        wxBusyCursor wait;
        // The run fills a local section, and m_result takes it over only on success.
        CProfilo made;
        if (RunSectionScriptJob(m_source, job, made)) {
            m_result = made;
            m_resultOk = true;
        }
    }
    // Reached on each outcome, since a failure has to wipe the previous red outline too.
    Redraw();
}

void CSectionJobDialog::OnOK()
{
    const std::string name = m_name->GetValue().utf8_string();
    const std::string notes = m_notes->GetValue().utf8_string();
    // The name is tested first, so that a missing one costs no XFoil run.
    if (name.empty()) {
        ReportInformation(kMissingName);
        m_name->SetFocus();
        return;
    }
    // Run again even when a result is at hand, because the fields may have changed since the last
    // Apply.
    Apply();
    if (!m_resultOk)
        return;
    // Storing works on a copy, so m_result stays as Apply made it if the store fails and the
    // dialog remains open.
    CProfilo stored = m_result;
    if (!StoreJobResult(stored, name, notes, g_pDatabase))
        return;
    // Taken from the stored section and not from the text field, as the two names can differ.
    m_storedName = stored.m_name;
    EndDialog(wxID_OK);
}

void CSectionJobDialog::CheckSourcePoints()
{
    m_timer.Stop();
    // The timer and a direct call can both arrive here; the first does the work and later ones
    // return.
    if (m_pointsChecked)
        return;
    m_pointsChecked = true;
    const int upper = m_source.m_upper.GetSize();
    const int lower = m_source.m_lower.GetSize();
    if (m_offerInterpolation && (upper < kSurfaceMinimumPoints || lower < kSurfaceMinimumPoints)) {
        const std::string text = FormatString(kOfferInterpolation, m_sourceName.c_str());
        if (g_Assistente.ShowTip(kInterpolationTip, text, true, true, false, this) == kYes) {
            wxBusyCursor wait;
            // The interpolated source replaces its own row at once, whatever is done afterwards.
            CProfilo source = m_source;
            // The interpolation works on a copy, so a failure leaves m_source with its old points.
            if (ProcessThroughXFoil(source, kInterpolationScript, true, true, std::filesystem::path()))
                m_source = source;
            Redraw();
            // Redraw only queues the painting; Update carries it out now, before SourceChanged
            // runs.
            Update();
            SourceChanged();
        }
    }
    // Counted afresh from m_source, so a successful interpolation is taken into account. This
    // limit applies to both surfaces together, unlike the one above, and holds for dialogs that
    // offer no interpolation too.
    if (m_source.m_upper.GetSize() + m_source.m_lower.GetSize() < kJobMinimumPoints) {
        m_apply->Disable();
        if (wxWindow* ok = FindWindow(wxID_OK))
            ok->Disable();
        ReportInformation(kTooFewPoints);
    }
}

void CSectionJobDialog::Redraw()
{
    if (m_preview)
        m_preview->Refresh(false);
}

}  // namespace velmora
