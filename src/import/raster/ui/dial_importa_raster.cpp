/*
 * Takes a section from a picture: load, edit, trace, store. LoadPicture reads the file into
 * m_image and writes the working copy, and m_loaded is true only when both worked. RunOperation
 * edits m_image and saves the copy again, while ApplyLight rebuilds m_image from that copy with
 * the sliders' values. RefreshPicture turns m_image into the scaled bitmap that OnPaintPicture
 * draws. OnOK traces m_image into a CProfilo and stores it in the database; m_strResultName then
 * carries the name out to RunImportaRaster.
 */
#include "import/raster/ui/dial_importa_raster.h"

#include "import/raster/raster_trace.h"
#include "import/raster/ui/gif_codec.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "shared/files/file_utils.h"
#include "shared/section/profilo.h"
#include "shared/settings/ini_file.h"
#include "shared/ui/file_chooser_title.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cmath>

namespace fs = std::filesystem;

namespace velmora {

namespace {

wxString U8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

constexpr int kNoClosedOutline = 64900;
constexpr int kUnreadablePicture = 64901;
constexpr int kSaveFailed = 64902;
constexpr int kNoWorkingCopy = 64903;
constexpr int kMissingName = 62491;
constexpr int kFileFilter = 62902;

// The working copy keeps the picture losslessly whatever its own type (a JPEG saved again
// after each button would lose more each time): uncompressed BMP keeps palettes, colour counts
// and the resolution, and a large scan is written after every button without a wait.
constexpr int kWorkingCopyType = kRasterBmp;

// Fills the toolkit's packed RGB bytes, top row first. Without a palette a pixel is the colour
// itself, 0xRRGGBB, so 0xFF8000 gives 255, 128, 0; with one it is an index, and an index beyond
// the palette gives black instead of a read past its end.
wxImage ToWxImage(const CRasterImage& picture)
{
    const int w = picture.GetWidth(), h = picture.GetHeight();
    wxImage image(w, h, false);
    unsigned char* rgb = image.GetData();
    const auto& palette = picture.GetPalette();
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = picture.RowTop(y);
        for (int x = 0; x < w; ++x, rgb += 3) {
            const std::uint32_t c = palette.empty() ? row[x] : (row[x] < palette.size() ? palette[row[x]] : 0);
            rgb[0] = (c >> 16) & 255, rgb[1] = (c >> 8) & 255, rgb[2] = c & 255;
        }
    }
    return image;
}

}  // namespace

// An empty string tells the caller that nothing was stored.
std::string RunImportaRaster(wxWindow* parent, CDatabase* database)
{
    CDialImportaRaster dialog(parent, database);
    return dialog.ShowModal() == wxID_OK ? dialog.m_strResultName : std::string();
}

CDialImportaRaster::CDialImportaRaster(wxWindow* parent, CDatabase* database)
    : CDialogShim(parent, U8("Importa profilo da file Raster:"))
    , m_database(database)
{
    // Must come before the LoadPicture at the end of the constructor, or a GIF named by the
    // settings would have no decoder.
    InstallGifCodec();
    m_strFileName = CIniFile().GetString(kSettingsSection, kSettingsKey, "");

    // Made in the order of the layout, which is the keyboard's order.
    m_edFile = new wxTextCtrl(this, kIdFile, wxString(), wxDefaultPosition, wxSize(300, -1));
    auto* browse = new wxButton(this, kIdBrowse, U8("<- Sfoglia"));
    m_edName = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(300, -1));
    m_edNotes = new wxTextCtrl(this, kIdNotes, wxString(), wxDefaultPosition, wxSize(300, -1));
    // GTK counts these limits in characters.
    m_edName->SetMaxLength(CProfilo::kMaxNameLength);
    m_edNotes->SetMaxLength(CProfilo::kMaxNotesLength);

    auto* fields = new wxFlexGridSizer(3, 6, 6);
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, U8("Nome file raster:")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_edFile, 1, wxEXPAND);
    fields->Add(browse);
    fields->Add(new wxStaticText(this, wxID_ANY, U8("Nome nuovo profilo: ")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_edName, 1, wxEXPAND);
    fields->AddSpacer(0);
    fields->Add(new wxStaticText(this, wxID_ANY, U8("Note nuovo profilo: ")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_edNotes, 1, wxEXPAND);
    fields->AddSpacer(0);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, const char*> operations[] = {
        { kIdReload, "Rileggi file originario ->" },
        { kIdInvert, "Inverti colori ->" },
        { kIdBlackWhite, "Trasforma in Bianco/Nero ->" },
        { kIdMirror, "Inverti destra-sinistra ->" },
        { kIdFlip, "Inverti alto-basso ->" },
        { kIdClean, "Pulisci  (solo B/N) ->" },
        { kIdRotate, "Ruota di 90 gradi ->" },
    };
    for (const auto& [id, label] : operations) {
        auto* button = new wxButton(this, id, U8(label));
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
        // The id is copied into the closure under its own name: C++17 does not let a structured
        // binding be captured directly, and the loop variable is gone by the time of the click.
        button->Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) { RunOperation(id); });
    }
    buttons->Add(new wxStaticText(this, wxID_ANY, U8("Luminosita'")), 0, wxTOP, 6);
    m_brightness = new wxSlider(this, kIdBrightness, 0, -250, 250, wxDefaultPosition, wxSize(200, -1),
                                wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    m_brightness->SetTickFreq(25);
    buttons->Add(m_brightness, 0, wxEXPAND);
    buttons->Add(new wxStaticText(this, wxID_ANY, U8("Contrasto")), 0, wxTOP, 6);
    m_contrast = new wxSlider(this, kIdContrast, 100, 0, 200, wxDefaultPosition, wxSize(200, -1),
                              wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    m_contrast->SetTickFreq(10);
    buttons->Add(m_contrast, 0, wxEXPAND);
    buttons->Add(new wxButton(this, kIdSave, U8("Salva modifiche al raster")), 0, wxEXPAND | wxTOP, 8);

    m_picture = new wxPanel(this, kIdPicture, wxDefaultPosition, wxSize(480, 300), wxBORDER_SUNKEN);
    // wxAutoBufferedPaintDC needs this style: OnPaintPicture paints the whole area itself and the
    // toolkit must not erase it first.
    m_picture->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_picture->SetMinSize(wxSize(480, 300));
    auto* work = new wxBoxSizer(wxHORIZONTAL);
    work->Add(buttons, 0, wxRIGHT, 8);
    work->Add(m_picture, 1, wxEXPAND);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(fields, 0, wxEXPAND | wxALL, 8);
    top->Add(work, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_RIGHT | wxALL, 8);

    FindWindow(kIdBrowse)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    FindWindow(kIdSave)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunOperation(kIdSave); });
    for (wxSlider* slider : { m_brightness, m_contrast })
        for (const auto& type : { wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN })
            slider->Bind(type, [this](wxScrollEvent&) { ApplyLight(); });
    m_picture->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaintPicture(); });
    m_picture->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        // The bitmap is scaled for one panel size, so a new size needs a new one; Skip lets the
        // toolkit's own size handling run as well.
        RefreshPicture();
        e.Skip();
    });
    FinishLayout(top);
    CentreOnParent();
    // Has to precede LoadPicture, which starts by reading the fields back: with the fields still
    // blank it would replace the path from the settings with an empty one.
    TransferDataToWindow();
    // The picture the settings name is there at once, as the first paint would load it.
    if (!m_strFileName.empty() && FileExists(m_strFileName))
        LoadPicture();
    UpdateControls();
}

bool CDialImportaRaster::TransferDataToWindow()
{
    m_edFile->ChangeValue(U8(m_strFileName));
    m_edName->ChangeValue(U8(m_strName));
    m_edNotes->ChangeValue(U8(m_strNotes));
    m_brightness->SetValue(m_nBrightness);
    m_contrast->SetValue(m_nContrast);
    return true;
}

bool CDialImportaRaster::TransferDataFromWindow()
{
    m_strFileName = m_edFile->GetValue().utf8_string();
    m_strName = m_edName->GetValue().utf8_string();
    m_strNotes = m_edNotes->GetValue().utf8_string();
    m_nBrightness = m_brightness->GetValue();
    m_nContrast = m_contrast->GetValue();
    return true;
}

void CDialImportaRaster::UpdateControls()
{
    for (int id : { int(kIdReload), int(kIdInvert), int(kIdBlackWhite), int(kIdMirror), int(kIdFlip), int(kIdRotate),
                    int(kIdSave), int(kIdBrightness),
                    int(kIdContrast), int(wxID_OK) })
        if (wxWindow* w = FindWindow(id))
            w->Enable(m_loaded);
    if (wxWindow* clean = FindWindow(kIdClean))
        clean->Enable(m_loaded && m_image.GetNumColors() == 2);
}

// The old picture is given up before the new file is tried. Each early return leaves m_loaded
// false and brings the controls and the panel up to date, so a failed load does not leave buttons
// enabled for a picture that is gone.
void CDialImportaRaster::LoadPicture()
{
    // Takes the typed path, and also the name and notes, which the TransferDataToWindow below
    // writes back to their fields.
    TransferDataFromWindow();
    const fs::path file = fs::u8path(m_strFileName);
    m_loaded = false;
    m_image.Destroy();
    if (m_strFileName.empty() || !FileExists(file)) {
        UpdateControls();
        RefreshPicture();
        return;
    }
    std::string error;
    if (!m_image.Load(file, ImageTypeFromExtension(file), &error)) {
        ReportError(kUnreadablePicture, m_strFileName.c_str(), error.c_str());
        UpdateControls();
        RefreshPicture();
        return;
    }
    if (!m_workingCopy.Create()) {
        ReportError(kNoWorkingCopy, CRasterWorkingCopy::CacheFolder().string().c_str());
        m_image.Destroy();
        UpdateControls();
        RefreshPicture();
        return;
    }
    // ApplyLight reads this copy, so a picture whose copy cannot be written counts as not loaded.
    m_loaded = SaveWorkingCopy();
    if (!m_loaded)
        m_image.Destroy();
    // The fresh copy has no slider change in it, so both sliders go back to their starting values.
    m_nBrightness = 0;
    m_nContrast = 100;
    TransferDataToWindow();
    UpdateControls();
    RefreshPicture();
}

bool CDialImportaRaster::SaveWorkingCopy()
{
    std::string error;
    if (m_image.Save(m_workingCopy.Path(), kWorkingCopyType, &error))
        return true;
    ReportError(kSaveFailed, m_workingCopy.Path().string().c_str(), error.c_str());
    return false;
}

// Reload comes before the test of m_loaded because it needs no picture in memory. Reloading and
// saving return early; the other ids change m_image and share the redraw, the new working copy and
// the control update at the end.
void CDialImportaRaster::RunOperation(int id)
{
    if (id == kIdReload) {
        LoadPicture();
        return;
    }
    if (!m_loaded)
        return;
    // Writes m_image as shown, slider changes included, to the path now in the field, which may
    // differ from the file it was loaded from.
    if (id == kIdSave) {
        TransferDataFromWindow();
        const fs::path file = fs::u8path(m_strFileName);
        std::string error;
        if (!m_image.Save(file, RasterTypeForFile(file), &error))
            ReportError(kSaveFailed, m_strFileName.c_str(), error.c_str());
        return;
    }
    switch (id) {
    case kIdInvert: m_image.Negative(); break;
    case kIdBlackWhite: m_image.Threshold(kBlackWhiteThreshold); break;
    case kIdMirror: m_image.Mirror(); break;
    case kIdFlip: m_image.Flip(); break;
    case kIdRotate: m_image.RotateRight(); break;
    case kIdClean:
        if (m_image.GetNumColors() != 2)
            return;
        {
            wxBusyCursor wait;
            m_image.RemoveIsolatedPixels();
        }
        break;
    default: return;
    }
    RefreshPicture();
    // Later slider moves start from this copy, so it has to hold the result of the operation.
    SaveWorkingCopy();
    // An operation can change the number of colours, and with it whether "Pulisci" is allowed.
    UpdateControls();
}

// The change is made on a separate image and moved into m_image only at the end, so the shown
// picture stays as it was when the copy cannot be read. The copy itself is not written here.
void CDialImportaRaster::ApplyLight()
{
    if (!m_loaded)
        return;
    TransferDataFromWindow();
    // From the working copy each time, so that the moves of a slider do not add up.
    CRasterImage fresh;
    if (!fresh.Load(m_workingCopy.Path(), kWorkingCopyType))
        return;
    fresh.Light(m_nBrightness, m_nContrast);
    m_image = std::move(fresh);
    RefreshPicture();
}

void CDialImportaRaster::OnBrowse()
{
    TransferDataFromWindow();
    const fs::path current = fs::u8path(m_strFileName);
    // The filter text ends with the "||" of the old file dialogs, which this one would take
    // for an empty entry.
    std::string filter = LoadString(kFileFilter);
    while (!filter.empty() && filter.back() == '|')
        filter.pop_back();
    wxFileDialog dialog(this, FileChooserTitle(false), U8(current.parent_path().string()), U8(current.filename().string()),
                        U8(filter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_strFileName = dialog.GetPath().utf8_string();
    // Set before LoadPicture, which takes the path from this field.
    m_edFile->ChangeValue(U8(m_strFileName));
    LoadPicture();
}

// Called after a change of m_image or of the panel's size. Scaling here rather than in the paint
// handler keeps a repaint down to drawing a finished bitmap.
void CDialImportaRaster::RefreshPicture()
{
    m_scaled = wxBitmap();
    const wxSize area = m_picture->GetClientSize() - wxSize(2, 2);
    if (m_image.IsValid() && area.x > 0 && area.y > 0) {
        // Fitted inside the frame with its aspect ratio kept; the box filter of the high
        // quality keeps thin ink lines of a large scan visible.
        const double scale = std::min(double(area.x) / m_image.GetWidth(), double(area.y) / m_image.GetHeight());
        // A 2400 x 1200 picture in an area of 478 x 298 gets the scale min(0.199, 0.248) and
        // becomes 478 x 239. The lower limit of 1 keeps a very long, thin picture from being
        // rounded to a size of 0, which Scale does not accept.
        const int w = std::max(1, int(std::lround(m_image.GetWidth() * scale)));
        const int h = std::max(1, int(std::lround(m_image.GetHeight() * scale)));
        m_scaled = wxBitmap(ToWxImage(m_image).Scale(w, h, wxIMAGE_QUALITY_HIGH));
    }
    m_picture->Refresh();
}

void CDialImportaRaster::OnPaintPicture()
{
    wxAutoBufferedPaintDC dc(m_picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (!m_scaled.IsOk())
        return;
    const wxSize area = m_picture->GetClientSize();
    dc.DrawBitmap(m_scaled, (area.x - m_scaled.GetWidth()) / 2, (area.y - m_scaled.GetHeight()) / 2);
}

void CDialImportaRaster::OnOK()
{
    TransferDataFromWindow();
    wxBusyCursor wait;
    // Written before the checks, so the path is remembered even when the name is missing or the
    // tracing fails.
    CIniFile().WriteString(kSettingsSection, kSettingsKey, m_strFileName);
    if (m_strName.empty()) {
        ReportInformation(kMissingName);
        m_edName->SetFocus();
        return;
    }
    if (!m_loaded)
        return;
    CProfilo section;
    section.m_name = CProfilo::CutToCharacters(m_strName, CProfilo::kMaxNameLength);
    section.m_notes = CProfilo::CutToCharacters(m_strNotes, CProfilo::kMaxNotesLength);
    // Puts the outline into the section, which so far has only its name and notes; it has to
    // succeed before anything is stored.
    if (TraceSection(m_image, section) != RasterTraceResult::Ok) {
        ReportError(kNoClosedOutline);
        return;
    }
    // The archive reports its own failures; the dialog stays open for another try.
    if (!section.Save(-1, 0, m_database))
        return;
    // Taken from the section, so the caller does not get the raw text of the field.
    m_strResultName = section.m_name;
    m_workingCopy.Remove();
    EndDialog(wxID_OK);
}

void CDialImportaRaster::OnCancel()
{
    m_workingCopy.Remove();
    CDialogShim::OnCancel();
}

}  // namespace velmora
