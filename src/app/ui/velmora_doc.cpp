#include "app/ui/velmora_doc.h"

#include "shared/settings/ini_file.h"

#include "app/ui/velmora_app.h"
#include "platform/native_paths.h"
#include "platform/string_table.h"
#include "shared/section/profilo.h"
#include "shared/ui/file_chooser_title.h"
#include "shared/ui/progress_dlg.h"
#include "import/dxf/ui/dial_parametri_dxf.h"

#include <wx/filedlg.h>
#include <wx/utils.h>

#include <cstdlib>
#include <memory>

namespace velmora {

namespace {

constexpr int kMsgDxfAndDatFilter = 62674;
constexpr int kMsgDxfFilter = 62875;

wxString Filter(int id)
{
    wxString f = wxString::FromUTF8(LoadString(id));
    while (f.EndsWith("|"))
        f.RemoveLast();
    return f;
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CVelmoraDoc, wxDocument);

void RunDxfParameters(wxWindow* parent)
{
    DxfDisplaySettings settings;
    settings.Load(CIniFile());
    CDialParametriDxf::DoModal(parent, settings);
}

void InstallDxfLoadWindows()
{
    // One load at a time: the progress window disables the main window while it is up.
    static std::unique_ptr<CProgressDlg> progress;
    DxfLoadUi ui;
    ui.beginProgress = []() -> DxfProgress {
        CVelmoraApp* app = TheVelmoraApp();
        progress = std::make_unique<CProgressDlg>();
        if (!progress->Create(app ? app->MainFrame() : nullptr)) {
            progress.reset();
            return {};
        }
        progress->SetRange(0, 100);
        return [](int percent) {
            if (progress)
                progress->SetPos(percent);
        };
    };
    ui.endProgress = [] {
        if (progress)
            progress->DestroyWindow();
        progress.reset();
    };
    SetDxfLoadUi(std::move(ui));
}

bool CVelmoraDoc::OnNewDocument()
{
    if (!wxDocument::OnNewDocument())
        return false;
    wxBusyCursor wait;
    m_tiling.Load(CIniFile());
    bool ok = m_content.Load();
    // A window titled by a file name shows the bytes of the name that are not UTF-8 as U+FFFD.
    wxString title = wxString::FromUTF8(PathDisplayText(m_content.WindowTitle()));
    SetTitle(title);
    for (wxView* view : GetViewsVector())
        if (wxWindow* frame = view->GetFrame())
            frame->SetLabel(title);
    return ok;
}

bool CVelmoraDoc::BeginExport(int page, std::filesystem::path& path)
{
    const CDocumentRequest& r = m_content.Request();
    const int kind = m_content.Kind();
    const bool datOffered = (kind == 1 || kind == 2) && (page == 2 || (page == 1 && !r.DrawTemplate));
    std::string proposed = r.SectionName;
    MakeValidFileName(proposed);
    int filterIndex = 0;
    wxString chosen;
    // The window tests name the file and its form ("index:path") in place of the dialog.
    const CVelmoraApp* app = TheVelmoraApp();
    const char* answer = app && app->TestMode() ? std::getenv("VELMORA_TEST_SAVE_AS") : nullptr;
    if (answer && *answer) {
        std::string a = answer;
        const size_t colon = a.find(':');
        filterIndex = colon == std::string::npos ? 0 : std::atoi(a.substr(0, colon).c_str());
        chosen = wxString::FromUTF8(colon == std::string::npos ? a : a.substr(colon + 1));
        if (!datOffered)
            filterIndex = 0;
    } else {
        wxWindow* parent = GetDocumentWindow();
        wxFileDialog dlg(parent, FileChooserTitle(true), wxEmptyString, wxString::FromUTF8(proposed),
                         Filter(datOffered ? kMsgDxfAndDatFilter : kMsgDxfFilter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dlg.ShowModal() != wxID_OK)
            return false;
        chosen = dlg.GetPath();
        filterIndex = dlg.GetFilterIndex();
    }
    if (chosen.empty())
        return false;
    const CDxfExport::Mode mode = filterIndex == 1   ? CDxfExport::Mode::DatBase1
                                  : filterIndex == 2 ? CDxfExport::Mode::DatChord
                                                     : CDxfExport::Mode::Dxf;
    path = std::filesystem::path(chosen.utf8_string());
    path.replace_extension(mode == CDxfExport::Mode::Dxf ? "dxf" : "dat");
    return m_export.Begin(path, mode, r.SectionName, r.SlotChord[0]);
}

bool CVelmoraDoc::EndExport()
{
    const CDocumentRequest& r = m_content.Request();
    const CPointArray& rib = r.UseSheeting ? m_content.ReducedOutline[0] : m_content.Outline[0];
    return m_export.End(&rib, r.SlotChord[0]);
}

}  // namespace velmora
