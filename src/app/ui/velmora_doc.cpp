#include "app/ui/velmora_doc.h"

#include "shared/settings/ini_file.h"

#include "app/ui/menu_builder.h"
#include "app/ui/velmora_app.h"
#include "import/dxf/ui/dial_da_drawing_a_profilo.h"
#include "import/dxf/ui/dial_parametri_dxf.h"
#include "panels/panel_wizard_rules.h"
#include "platform/native_paths.h"
#include "platform/string_table.h"
#include "shared/section/profilo.h"
#include "shared/ui/file_chooser_title.h"
#include "shared/ui/progress_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/kbdstate.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>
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

// ---- the window tests' run of the DXF-to-section wizard ---------------------------------------
// Under VELMORA_TEST_WIZARD_STEPS (the panel wizards' script: "<control id>=<value>;next;...;
// finish") the wizard plays the steps on its active page as a user would: "1002=<text>" types,
// "1726=1" ticks, "1721=" presses a button, "1719=0,2" selects those rows of a list (nothing
// else), "1490=<contour>" Ctrl+clicks the preview on the middle point of that contour; "next",
// "back", "finish" and "cancel" press the wizard's buttons. A page stays as it is for kPageMs
// before a button leaves it, so that it can be photographed; before each step a line
// "velmora-dxf-wizard step=<i> page=<n> lines=<selected>/<rows> polylines=<selected>/<rows>
// points=<working> ms=<steady clock>" says what the step finds and when.
constexpr int kPageMs = 2000;
constexpr int kStepMs = 400;

void ClickPreviewOn(CStaticAnteprima& preview, int contour)
{
    const CSheetItem* item = preview.m_pItem;
    if (!item || contour < 0 || contour >= item->m_contours.GetSize())
        return;
    const CContour& c = *item->m_contours.GetAt(contour);
    if (c.IsEmpty())
        return;
    const CContourPoint& p = *c.GetAt(c.GetSize() / 2);
    const wxPoint at(static_cast<int>(std::lround(preview.m_mapping.ToDeviceX(p.x + item->m_dOffsetX))),
                     static_cast<int>(std::lround(preview.m_mapping.ToDeviceY(p.y + item->m_dOffsetY))));
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent e(type);
        e.SetPosition(at);
        e.SetControlDown(true);
        e.SetEventObject(&preview);
        preview.GetEventHandler()->ProcessEvent(e);
    }
}

void SetWizardControl(wxWindow* page, int id, const std::string& value)
{
    wxWindow* w = page ? page->FindWindow(id) : nullptr;
    if (auto* preview = dynamic_cast<CStaticAnteprima*>(w)) {
        ClickPreviewOn(*preview, std::atoi(value.c_str()));
    } else if (auto* edit = wxDynamicCast(w, wxTextCtrl)) {
        edit->SetValue(wxString::FromUTF8(value));  // raises the text event the page listens to
    } else if (auto* rows = wxDynamicCast(w, wxListCtrl)) {
        for (long i = 0; i < rows->GetItemCount(); ++i)
            rows->SetItemState(i, 0, wxLIST_STATE_SELECTED);
        for (const wxString& row : wxSplit(wxString::FromUTF8(value), ',')) {
            long r = -1;
            if (row.ToLong(&r) && r >= 0 && r < rows->GetItemCount())
                rows->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
    } else if (auto* box = wxDynamicCast(w, wxCheckBox)) {
        box->SetValue(value == "1");
        wxCommandEvent e(wxEVT_CHECKBOX, id);
        e.SetEventObject(box);
        e.SetInt(box->GetValue());
        box->GetEventHandler()->ProcessEvent(e);
    } else if (auto* button = wxDynamicCast(w, wxButton); button && button->IsEnabled()) {
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
    }
}

std::string SelectedOf(wxListCtrl* list)
{
    return std::to_string(list->GetSelectedItemCount()) + "/" + std::to_string(list->GetItemCount());
}

class CDxfWizardScript : public wxTimer {
public:
    CDxfWizardScript(CDialDaDrawingAProfilo& wizard, std::vector<CWizardStep> steps)
        : m_wizard(wizard), m_steps(std::move(steps))
    {
    }
    void Notify() override
    {
        if (m_next >= m_steps.size() || !m_wizard.IsShown())
            return;
        TraceState(static_cast<int>(m_next));
        const CWizardStep& step = m_steps[m_next];
        switch (step.kind) {
        case CWizardStep::Kind::Set: SetWizardControl(m_wizard.GetCurrentPage(), step.id, step.value); break;
        case CWizardStep::Kind::Next:
        case CWizardStep::Kind::Finish: Press(wxID_FORWARD); break;  // Next is Finish on the last page
        case CWizardStep::Kind::Back: Press(wxID_BACKWARD); break;
        case CWizardStep::Kind::Cancel: Press(wxID_CANCEL); break;
        }
        if (++m_next < m_steps.size())
            StartOnce(m_steps[m_next].kind == CWizardStep::Kind::Set ? kStepMs : kPageMs);
    }
    void TraceState(int step) const
    {
        CVelmoraApp* app = TheVelmoraApp();
        if (!app || !m_wizard.IsShown())
            return;
        const wxWizardPage* page = m_wizard.GetCurrentPage();
        const int n = page == m_wizard.m_page1 ? 1 : page == m_wizard.m_page2 ? 2 : page == m_wizard.m_page3 ? 3 : 0;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        app->Trace("velmora-dxf-wizard step=" + std::to_string(step) + " page=" + std::to_string(n)
                   + " lines=" + SelectedOf(m_wizard.m_page1->m_lines) + " polylines="
                   + SelectedOf(m_wizard.m_page1->m_polylines) + " points="
                   + std::to_string(m_wizard.m_pages.working.GetSize()) + " ms=" + std::to_string(ms.count()));
    }

private:
    void Press(int id)
    {
        wxWindow* button = m_wizard.FindWindow(id);
        if (!button || !button->IsEnabled())
            return;
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
    }

    CDialDaDrawingAProfilo& m_wizard;
    std::vector<CWizardStep> m_steps;
    size_t m_next = 0;
};

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CVelmoraDoc, wxDocument);

CVelmoraDoc::CVelmoraDoc()
{
    // Before the view: a menu choice reaches the document first.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ExportDxfSection(); }, ToWxId(33109));
}

void CVelmoraDoc::ExportDxfSection()
{
    CDxfDocument* dxf = m_content.Kind() == 20 ? m_content.Dxf.get() : nullptr;
    if (!dxf || !dxf->Loaded)
        return;
    // The command's item: the wizard works on it and never owns it.
    CSheetItem item;
    {
        wxBusyCursor wait;
        // Escape stops a long conversion as it stops a long paint; what was made is offered.
        unsigned polls = 0;
        const DxfCancel cancel = [&polls] { return ++polls % 4096 == 0 && wxGetKeyState(WXK_ESCAPE); };
        if (dxf->Drawing.ToContours(item.m_contours, cancel) == 0)
            return;
    }
    item.m_contours.RecalcExtents();
    // A drawing without a usable contour still opens the wizard: its empty lists say why on Next.
    CDialDaDrawingAProfilo wizard(GetDocumentWindow(), &item, dxf->Extents);
    std::unique_ptr<CDxfWizardScript> script;
    const CVelmoraApp* app = TheVelmoraApp();
    if (const char* steps = app && app->TestMode() ? std::getenv("VELMORA_TEST_WIZARD_STEPS") : nullptr) {
        std::vector<CWizardStep> parsed;
        if (ParseWizardScript(steps, parsed) && !parsed.empty()) {
            script = std::make_unique<CDxfWizardScript>(wizard, std::move(parsed));
            script->StartOnce(kPageMs);
        }
    }
    const bool written = wizard.Run();
    if (app)
        app->Trace(std::string("velmora-dxf-wizard-end ") + (written ? "written" : "cancelled"));
}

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
