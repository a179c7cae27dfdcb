/*
 * Runs the modal dialog that derives a new section from a stored one. The constructor loads the
 * source and builds the controls; OnApply reads them, has ApplyProcessing fill m_result and
 * unlocks OK; OnOK stores that result and hands its name back through m_strSectionName. Beside
 * this path a timer compares the two camber sliders with the values last drawn and refreshes the
 * label and the diagram on a difference. The paint handlers work from members (m_source, m_result,
 * m_applied and the m_drawn values), so a repaint at a random moment shows the last applied state
 * and not half-typed input.
 */
#include "archive/ui/dial_elaborazione_profilo.h"

#include "platform/device/cairo_device.h"
#include "platform/string_table.h"
#include "platform/ui/wx_drawing_device.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>

namespace velmora {

namespace {

// The strings here are UTF-8, so the conversion is spelled out and does not depend on the locale.
// Bytes that are not valid UTF-8 give an empty string.
wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

constexpr CDeviceColor kBlue { 0, 0, 255 };
constexpr CDeviceColor kRed { 255, 0, 0 };

// The section outline onto the drawing device.
class DeviceOutline : public CProfilo::DrawTarget {
public:
    explicit DeviceOutline(CDrawingDevice& device)
        : m_device(device)
    {
    }
    // The colour carries red in its low byte, so 0xFF0000 unpacks to {0, 0, 255}, which is blue.
    // The replaced pen goes into a single slot: a second call before RestorePen would lose the
    // device's first pen.
    void SelectSolidPen(int width, std::uint32_t colour) override
    {
        CDevicePen pen;
        pen.width = width;
        pen.color
            = { static_cast<std::uint8_t>(colour & 0xff), static_cast<std::uint8_t>((colour >> 8) & 0xff),
                  static_cast<std::uint8_t>((colour >> 16) & 0xff) };
        m_previous = m_device.SelectPen(pen);
    }
    void MoveTo(int x, int y) override { m_device.MoveTo({ double(x), double(y) }); }
    void LineTo(int x, int y) override { m_device.LineTo({ double(x), double(y) }); }
    bool RestorePen() override
    {
        m_device.SelectPen(m_previous);
        return true;
    }

private:
    CDrawingDevice& m_device;
    CDevicePen m_previous;
};

// Packs in the byte order that SelectSolidPen unpacks: kRed gives 255, kBlue gives 255 << 16 =
// 16711680.
std::uint32_t Colorref(CDeviceColor c)
{
    return c.r | (c.g << 8) | (c.b << 16);
}

// strtol stops at the first character that is no digit: "12abc" reads as 12, an empty field or
// plain letters as 0. The clamp comes before the cast because a long may not fit an int.
int ReadInt(const wxTextCtrl* edit)
{
    const std::string text = edit->GetValue().utf8_string();
    // Whatever was typed stays an int; the range itself is clamped on Apply.
    return static_cast<int>(std::clamp(std::strtol(text.c_str(), nullptr, 10), -100000L, 100000L));
}

wxWindow* PaintArea(wxWindow* parent, int id, const wxSize& size)
{
    auto* area
        = new wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_SIMPLE | wxFULL_REPAINT_ON_RESIZE);
    // With this style wx does not erase the background, which avoids flicker but obliges the paint
    // handler to fill the whole area itself.
    area->SetBackgroundStyle(wxBG_STYLE_PAINT);
    area->SetMinSize(size);
    return area;
}

} // namespace

std::string RunElaborazioneProfilo(
    wxWindow* parent, const std::string& sectionName, CDatabase* database, bool& polars)
{
    CDialElaborazioneProfilo dialog(sectionName, parent, database);
    // Cleared before the dialog runs, so leaving with Cancel cannot pass on an old value of the
    // caller's.
    polars = false;
    if (dialog.ShowModal() != wxID_OK)
        return {};
    polars = dialog.m_bPolars;
    return dialog.m_strSectionName;
}

CDialElaborazioneProfilo::CDialElaborazioneProfilo(
    const std::string& sectionName, wxWindow* parent, CDatabase* database)
    : CDialogShim(parent, U8("Elaborazione profilo"))
    , m_strSectionName(sectionName)
    , m_database(database)
    , m_timer(this, 1)
{
    m_source.LoadByName(sectionName, false, database);
    m_strNewName = m_source.m_name + "- Mod.";

    m_edName = new wxTextCtrl(this, kIdName, U8(m_strNewName));
    m_edName->SetMaxLength(CProfilo::kMaxNameLength);
    // Builds one edit with its spin button and returns the row; the edit comes back through the
    // reference parameter. The spin writes its position into the edit as text, and the edit is
    // what ReadControls reads.
    auto numberEdit = [this](int id, int spinId, int low, int high, int start, wxTextCtrl*& edit) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        edit = new wxTextCtrl(this, id, wxString::Format("%d", start), wxDefaultPosition, wxSize(60, -1));
        auto* spin = new wxSpinButton(this, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        spin->SetRange(low, high);
        spin->SetValue(start);
        // The handler runs long after this lambda has returned, so it captures a plain copy of the
        // pointer.
        wxTextCtrl* target = edit;
        spin->Bind(wxEVT_SPIN,
            [target](wxSpinEvent& e) { target->SetValue(wxString::Format("%d", e.GetPosition())); });
        row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
        return row;
    };
    // The surface changes start at 0 percent, and the two chord stations start equal at 50, inside
    // 1 to 99.
    wxSizer* upperRow = numberEdit(kIdUpper, kIdUpperSpin, -100, 100, 0, m_edUpper);
    wxSizer* lowerRow = numberEdit(kIdLower, kIdLowerSpin, -100, 100, 0, m_edLower);
    wxSizer* fromRow = numberEdit(kIdFrom, kIdFromSpin, 1, 99, 50, m_edFrom);
    wxSizer* toRow = numberEdit(kIdTo, kIdToSpin, 1, 99, 50, m_edTo);
    // The middle position, 20 of 0 to 40, stands for no added camber; OnTimerTick turns positions
    // into signed heights.
    m_height = new wxSlider(this, kIdHeight, 20, 0, 40, wxDefaultPosition, wxSize(-1, 120), wxSL_VERTICAL);
    m_peak = new wxSlider(this, kIdPeak, 50, 1, 99, wxDefaultPosition, wxSize(220, -1), wxSL_HORIZONTAL);
    m_diagram = PaintArea(this, kIdDiagram, wxSize(220, 100));
    m_camberText = new wxStaticText(this, kIdCamberText, wxString());
    m_preview = PaintArea(this, kIdPreview, wxSize(640, 260));
    m_polars = new wxCheckBox(this, kIdPolars, U8("Genera polari dopo Conferma ->"));
    auto* apply = new wxButton(this, kIdApply, U8("Applica elaborazione"));

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, U8("Nome nuovo profilo :")), 0,
        wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    nameRow->Add(m_edName, 1);

    auto* thickness = new wxStaticBoxSizer(wxVERTICAL, this, U8("Spessore"));
    auto* tGrid = new wxFlexGridSizer(2, 4, 6);
    tGrid->Add(new wxStaticText(this, wxID_ANY, U8("Superiore (%) : ")), 0, wxALIGN_CENTER_VERTICAL);
    tGrid->Add(upperRow);
    tGrid->Add(new wxStaticText(this, wxID_ANY, U8("Inferiore (%) : ")), 0, wxALIGN_CENTER_VERTICAL);
    tGrid->Add(lowerRow);
    thickness->Add(tGrid, 0, wxALL, 4);

    auto* camber = new wxStaticBoxSizer(wxHORIZONTAL, this, U8("Freccia"));
    camber->Add(m_height, 0, wxALL, 4);
    auto* camberRight = new wxBoxSizer(wxVERTICAL);
    camberRight->Add(m_diagram, 0, wxBOTTOM, 4);
    camberRight->Add(m_peak, 0, wxEXPAND | wxBOTTOM, 4);
    camberRight->Add(m_camberText, 0, wxEXPAND);
    camber->Add(camberRight, 0, wxALL, 4);

    auto* stretch = new wxStaticBoxSizer(wxVERTICAL, this, U8("Deformazione asse x"));
    auto* sGrid = new wxFlexGridSizer(2, 4, 6);
    sGrid->Add(new wxStaticText(this, wxID_ANY, U8("Da (%) :")), 0, wxALIGN_CENTER_VERTICAL);
    sGrid->Add(fromRow);
    sGrid->Add(new wxStaticText(this, wxID_ANY, U8("a (%) : ")), 0, wxALIGN_CENTER_VERTICAL);
    sGrid->Add(toRow);
    stretch->Add(sGrid, 0, wxALL, 4);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(thickness, 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(stretch, 0, wxEXPAND);
    auto* controls = new wxBoxSizer(wxHORIZONTAL);
    controls->Add(left, 0, wxRIGHT, 8);
    controls->Add(camber, 0);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(apply, 0, wxRIGHT, 12);
    buttons->AddStretchSpacer();
    buttons->Add(m_polars, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    buttons->Add(CreateOkCancelRow(), 0);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(nameRow, 0, wxEXPAND | wxALL, 8);
    top->Add(controls, 0, wxLEFT | wxRIGHT, 8);
    top->Add(m_preview, 1, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); });
    m_diagram->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintDiagram(m_diagram); });
    m_preview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintPreview(m_preview); });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimerTick(); });
    FinishLayout(top);
    // OK stays disabled until OnApply has produced a result. The button exists only after
    // CreateOkCancelRow, so the lookup has to follow it.
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Enable(false);
    // The first tick finds m_drawnPeak at -1, which no slider position from 1 to 99 equals, so it
    // fills the label and the diagram without any user action.
    m_timer.Start(100);
}

CDialElaborazioneProfilo::~CDialElaborazioneProfilo()
{
    m_timer.Stop();
}

ProcessingValues CDialElaborazioneProfilo::ReadControls()
{
    ProcessingValues v;
    v.upper = ReadInt(m_edUpper);
    v.lower = ReadInt(m_edLower);
    v.from = ReadInt(m_edFrom);
    v.to = ReadInt(m_edTo);
    // This is the raw position from 0 to 40, not the camber height.
    v.heightSlider = m_height->GetValue();
    v.peak = m_peak->GetValue();
    return v;
}

// Shows the numbers again after a run. ChangeValue sends no text event, and the sliders are left
// alone.
void CDialElaborazioneProfilo::ShowValues(const ProcessingValues& v)
{
    m_edUpper->ChangeValue(wxString::Format("%d", v.upper));
    m_edLower->ChangeValue(wxString::Format("%d", v.lower));
    m_edFrom->ChangeValue(wxString::Format("%d", v.from));
    m_edTo->ChangeValue(wxString::Format("%d", v.to));
}

void CDialElaborazioneProfilo::OnApply()
{
    ProcessingValues v = ReadControls();
    const bool loaded = ApplyProcessing(m_strSectionName, v, m_result, m_database);
    // Done before the load is checked: the edits show the values as ApplyProcessing left them,
    // even when there is no new result.
    ShowValues(v);
    if (!loaded)
        return;
    // Reached only after a successful load; a failed one leaves this flag and the OK button as
    // they were.
    m_applied = true;
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Enable(true);
    // No erase is needed, since PaintPreview fills its area first.
    m_preview->Refresh(false);
}

void CDialElaborazioneProfilo::OnOK()
{
    // The guard does not rely on the disabled button: without an applied result there is nothing
    // to store.
    if (!m_applied)
        return;
    // The name is read only now, so it can still be edited after Apply. The section stored is the
    // result of the last Apply; control changes made since then do not enter it.
    m_strNewName = m_edName->GetValue().utf8_string();
    m_bPolars = m_polars->GetValue();
    if (!StoreProcessed(m_result, m_strNewName, m_source.m_notes, m_database))
        return; // the record's checks or the store told why; the dialog stays open
    m_strSectionName = m_result.m_name;
    EndDialog(wxID_OK);
}

void CDialElaborazioneProfilo::OnTimerTick()
{
    const int peak = m_peak->GetValue();
    // Position 8 gives (8 - 20) * 0.25 = -3.0. A vertical slider has its minimum at the top, so
    // pushing it up makes c negative, and the label shows -c = 3.0. Quarter steps are exact in a
    // double, which makes the == below reliable.
    const double c = (m_height->GetValue() - 20) * 0.25;
    if (peak == m_drawnPeak && c == m_drawnHeight)
        return;
    m_drawnPeak = peak;
    m_drawnHeight = c;
    m_camberText->SetLabel(U8(FormatString(63071, -c, peak)));
    m_diagram->Refresh(false);
}

void CDialElaborazioneProfilo::PaintDiagram(wxWindow* area)
{
    // The paint DC is created before any early return, because a paint handler must make one even
    // when it draws nothing.
    wxPaintDC dc(area);
    auto device = CreateDrawingDevice(dc);
    if (!device)
        return;
    const wxSize size = area->GetClientSize();
    CDeviceBrush white;
    device->FillRect({ 0, 0, size.x, size.y }, white);
    // No tick has run yet, so only the background is shown. Drawing from the m_drawn values rather
    // than the sliders keeps the picture in step with the label.
    if (m_drawnPeak < 0)
        return;
    for (const CDevicePoint& p : CamberDiagramPixels({ 0, 0, size.x, size.y }, m_drawnPeak, m_drawnHeight))
        device->SetPixel(p.x, p.y, { 0, 0, 0 });
}

void CDialElaborazioneProfilo::PaintPreview(wxWindow* area)
{
    wxPaintDC dc(area);
    auto device = CreateDrawingDevice(dc);
    if (!device)
        return;
    const wxSize size = area->GetClientSize();
    const int left = 1, top = 1, right = size.x - 1, bottom = size.y - 1;
    device->IntersectClipRect(left, top, right, bottom);
    CDeviceBrush white;
    device->FillRect({ left, top, right, bottom }, white);
    // Pixels per percent of chord, with 5 pixels left free on either side. A client width of 640
    // gives (639 - 1 - 10) * 0.01 = 6.28, so the full chord spans 628 pixels.
    const double scale = (right - left - 10) * 0.01;
    const int originX = left + 5;
    const int originY = top + (bottom - top) / 2;
    CDeviceFont font;
    font.face = "Arial";
    font.weight = 100;
    font.height = static_cast<int>(-2 * scale);
    const CDeviceFont previousFont = device->SelectFont(font);
    device->SetBkMode(BackgroundMode::Transparent);
    DeviceOutline outline(*device);
    // Drawn and measured on a copy, so m_source stays as it was loaded.
    CProfilo source = m_source;
    source.Draw(outline, originX, originY, scale, Colorref(kBlue));
    // Must run before the four thickness and camber values are read for the text below.
    source.ComputeGeometryParameters();
    device->SetTextColor(kBlue);
    device->TextOut(left + 5, bottom - 40,
        FormatString(62551, source.m_maxThickness, source.m_maxThicknessPosition, source.m_maxCamber,
            source.m_maxCamberPosition));
    // The result uses the same origin and scale as the source, so the two outlines can be compared
    // directly; its text line sits 20 pixels lower.
    if (m_applied) {
        m_result.Draw(outline, originX, originY, scale, Colorref(kRed));
        m_result.ComputeGeometryParameters();
        device->SetTextColor(kRed);
        device->TextOut(left + 5, bottom - 20,
            FormatString(62552, m_result.m_maxThickness, m_result.m_maxThicknessPosition,
                m_result.m_maxCamber, m_result.m_maxCamberPosition));
    }
    // The device gets its earlier font back before it and the DC go out of scope.
    device->SelectFont(previousFont);
}

} // namespace velmora
