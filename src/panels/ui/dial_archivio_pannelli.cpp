/*
 * Shows the panel files of the working folder as rows and runs the archive's commands on the
 * selected one. A menu choice or a double click ends in RunCommand, which drops a command whose
 * menu item is greyed and hands the rest to a private method or a dialog. The methods look up the
 * selected name afresh, read the panel's kind from its file where the command depends on it, and
 * work on a panel loaded for that one command, so no panel outlives a command. Commands that
 * change the files or the folder end in RefreshList, which rebuilds the rows and loses the
 * selection; a row to be kept selected is found again by name afterwards.
 */
#include "panels/ui/dial_archivio_pannelli.h"

#include "archive/archive_management.h"
#include "cnc/cut_path.h"
#include "cnc/cut_simulation.h"
#include "cnc/gcode_settings.h"
#include "cnc/gcode_writer.h"
#include "cnc/ui/gcode_dialogs.h"
#include "cnc/ui/mould_dialogs.h"
#include "document/document_request.h"
#include "panels/panel_archive.h"
#include "panels/pannello.h"
#include "panels/ui/panel_settings_dialogs.h"
#include "panels/ui/panel_wizard_runner.h"
#include "panels/ui/sheet_preview_dialogs.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "shared/settings/unita_misura.h"
#include "shared/ui/file_chooser_title.h"
#include "shared/ui/folder_browser.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace velmora {

namespace fs = std::filesystem;
using namespace archive_cmd;

namespace {

constexpr int kMsgSure = 63049;
constexpr int kMsgName = 63047;
constexpr int kMsgType = 62854;
constexpr int kMsgNote = 63048;
constexpr int kMsgChooseFolder = 63090;
constexpr int kMsgGCodeWritten = 64989;
constexpr int kMsgGCodeWrittenWithWarnings = 64990;

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s);
}

// The toolkit's menu ids stop at 0x7fff: the program's commands move down as the main menus'.
int MenuId(int command)
{
    // A command 32771, say, would become item id 20771, and CommandOf turns it back. The two
    // functions must change together, or a chosen item would run another command.
    return command - 32000 + 20000;
}

int CommandOf(int menuId)
{
    return menuId - 20000 + 32000;
}

// Orders by letters without regard to case, then by plain byte order when that finds no
// difference. "Ala" and "ala" thus keep a fixed order, "Ala" first, and two different names are
// never treated as equal by the sort.
bool LessNoCase(const std::string& a, const std::string& b)
{
    const int c = strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
}

// The panel of a kind, loaded from the working folder; null (reported by the panel) when its
// file cannot be read.
std::unique_ptr<CPannelloBase> LoadPanel(PanelKind kind, const std::string& name)
{
    // The kind decides the class to build, so it has to be known before loading; callers get it
    // from ArchivePanelKind.
    std::unique_ptr<CPannelloBase> panel;
    switch (kind) {
    case PanelKind::Ribbed: panel = std::make_unique<CPannello>(); break;
    case PanelKind::Foam: panel = std::make_unique<CPannello_Pol>(); break;
    case PanelKind::Cnc: panel = std::make_unique<CPannello_Pol_Cnc>(); break;
    }
    // LoadPan takes no argument: the panel finds its file by this name, which must be set first.
    panel->m_strNome = name;
    if (!panel->LoadPan())
        return nullptr;
    return panel;
}

// Gives the full path of a panel's .pan file under its cleaned name. An empty result means that
// cleaning left nothing of the name, as happens with no selection, and the callers stop there.
std::string PanelFile(const std::string& name)
{
    const std::string cleaned = CleanedPanelFileName(name);
    return cleaned.empty() ? std::string() : (PanelsWorkingFolder() / (cleaned + ".pan")).string();
}

}  // namespace

// Builds the menu row, the list and the handlers, and fills the list last, because RefreshList
// ends in UpdateMenuState, which needs both m_list and the finished m_menus.
CDialArchivioPannelli::CDialArchivioPannelli(wxWindow* parent)
    : CDialogShim(parent, U8("Archivio pannelli alari"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    for (const CArchiveMenu& entry : ArchiveMenus()) {
        auto menu = std::make_unique<wxMenu>();
        for (int id : entry.commands) {
            // A 0 in the command table stands for a separator line.
            if (id == 0)
                menu->AppendSeparator();
            else
                menu->Append(MenuId(id), U8(LoadString(ArchiveMenuTextId(id))));
        }
        auto* button = new wxButton(this, wxID_ANY, U8(LoadString(entry.title)), wxDefaultPosition, wxDefaultSize,
                                    wxBU_EXACTFIT);
        // The unique_ptr moves into m_menus below but the menu itself stays where it is, so the
        // raw pointer held by the button's handler is good for as long as m_menus keeps it.
        wxMenu* shown = menu.get();
        button->Bind(wxEVT_BUTTON, [this, button, shown](wxCommandEvent&) {
            // Brought up to date just before opening, so the items match the selection and the
            // kind that the file has at this moment.
            UpdateMenuState();
            // The button is a child of the dialog, so its position plus its height is the point
            // just below it in the dialog's own coordinates, as PopupMenu expects.
            PopupMenu(shown, button->GetPosition() + wxPoint(0, button->GetSize().y));
        });
        bar->Add(button, 0, wxRIGHT, 2);
        m_menuButtons.push_back(button);
        m_menus.push_back(std::move(menu));
    }
    top->Add(bar, 0, wxEXPAND | wxALL, 4);
    top->Add(new wxStaticText(this, wxID_ANY, U8("Pannelli alari presenti in archivio:")), 0, wxLEFT | wxTOP, 8);
    m_list = new wxListCtrl(this, 1000, wxDefaultPosition, wxSize(590, 320), wxLC_REPORT);
    m_list->InsertColumn(0, U8(LoadString(kMsgName)), wxLIST_FORMAT_LEFT, 180);
    m_list->InsertColumn(1, U8(LoadString(kMsgType)), wxLIST_FORMAT_LEFT, 100);
    m_list->InsertColumn(2, U8(LoadString(kMsgNote)), wxLIST_FORMAT_LEFT, 290);
    top->Add(m_list, 1, wxEXPAND | wxALL, 8);
    top->Add(new wxButton(this, wxID_CANCEL, U8("&Esci")), 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 8);

    // Bound without an id, so one handler serves the items of the whole menu row; the item id is
    // turned back into the program's command.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { RunCommand(CommandOf(e.GetId())); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateMenuState(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateMenuState(); });
    // The double click goes through RunCommand as a menu choice does, so it has no effect while
    // the modify item is greyed.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { RunCommand(kModify); });

    // Held in a member so that a caller can put another way of choosing in its place. ExportGCode
    // reads an empty string as a cancelled choice.
    ChooseGCodeFile = [this](const std::string& proposed) {
        const fs::path p(proposed);
        wxFileDialog dialog(this, FileChooserTitle(true), U8(p.parent_path().string()), U8(p.filename().string()),
                            U8("G-Code (*.nc)|*.nc"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK)
            return std::string();
        std::string file = dialog.GetPath().utf8_string();
        // The ending is added, not exchanged: "ala" becomes "ala.nc" and "ala.v2" becomes
        // "ala.v2.nc".
        if (fs::path(file).extension() != ".nc")
            file += ".nc";
        return file;
    };
    FinishLayout(top);
    RefreshList();
}

// Defined here because the header only declares wxMenu, and destroying the unique_ptrs in m_menus
// needs the complete class.
CDialArchivioPannelli::~CDialArchivioPannelli() = default;

// Rebuilds the rows from the folder itself, sorted by name, so files added or removed since the
// last call are picked up. The old selection goes with the old rows; the closing UpdateMenuState
// greys the items accordingly.
void CDialArchivioPannelli::RefreshList()
{
    m_list->DeleteAllItems();
    std::vector<CPanelRow> rows = ListPanelFiles(PanelsWorkingFolder());
    std::sort(rows.begin(), rows.end(), [](const CPanelRow& a, const CPanelRow& b) { return LessNoCase(a.name, b.name); });
    long index = 0;
    for (const CPanelRow& row : rows) {
        const long at = m_list->InsertItem(index++, U8(row.name));
        m_list->SetItem(at, 1, U8(row.type));
        m_list->SetItem(at, 2, U8(row.note));
    }
    UpdateMenuState();
}

// The list allows several selected rows; the first from the top counts.
std::string CDialArchivioPannelli::GetSelectedName() const
{
    const long at = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return at < 0 ? std::string() : m_list->GetItemText(at).utf8_string();
}

// Adds to the selection without clearing other rows, so it is meant to follow a RefreshList. The
// comparison is exact, case included, which is why callers pass a cleaned name or a file's stem.
void CDialArchivioPannelli::SelectByName(const std::string& name)
{
    for (long i = 0; i < m_list->GetItemCount(); ++i)
        if (m_list->GetItemText(i).utf8_string() == name) {
            m_list->SetItemState(i, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            m_list->EnsureVisible(i);
            break;
        }
    UpdateMenuState();
}

// Reads the state the item has in its menu and works nothing out, so the answer is as fresh as the
// last UpdateMenuState. An id found in no menu counts as disabled.
bool CDialArchivioPannelli::IsCommandEnabled(int id) const
{
    for (const auto& menu : m_menus)
        if (const wxMenuItem* item = menu->FindItem(MenuId(id)))
            return item->IsEnabled();
    return false;
}

void CDialArchivioPannelli::UpdateMenuState()
{
    const int selected = m_list->GetSelectedItemCount();
    // The kind is read from the file only for a single selected row. With no row or several it
    // stays empty, and IsArchiveCommandEnabled decides from the count alone.
    std::optional<PanelKind> kind;
    if (selected == 1)
        kind = ArchivePanelKind(PanelsWorkingFolder(), GetSelectedName());
    for (const auto& menu : m_menus)
        for (wxMenuItem* item : menu->GetMenuItems())
            if (!item->IsSeparator())
                item->Enable(IsArchiveCommandEnabled(CommandOf(item->GetId()), selected, kind));
}

void CDialArchivioPannelli::RunCommand(int id)
{
    // One gate for menu choices, double clicks and direct calls alike, so a command that doesn't
    // suit the selection stops here.
    if (!IsCommandEnabled(id))
        return;
    switch (id) {
    case kNewRibbed: case kNewFoam: case kNewCnc: NewPanel(id); break;
    case kModify: ModifyPanel(); break;
    case kDelete: DeletePanel(); break;
    case kDuplicate: DuplicatePanel(); break;
    case kPlanformPreview: PreviewPlanform(); break;
    case kWingArea: ShowWingArea(); break;
    case kLayout: case kContourLayout: case kNoseLayout: EditLayout(id); break;
    case kPlanformDocument: case kSheetsDocument: case kContourDocument: case kCutPathDocument: case kNoseDocument:
        OpenDocument(id);
        break;
    case kExportGCode: ExportGCode(); break;
    case kSimulation: RunSimulation(); break;
    case kMould: RunMould(); break;
    case kParameters: RunPanelParametersDialog(nullptr); break;
    case kHotWire: RunHotWireDialog(nullptr); break;
    case kCncSettings: RunCncMachineDialog(this); break;
    case kChangeFolder: ChangeFolder(); break;
    case kDefaultFolder:
        SetPanelsWorkingFolder(DefaultPanelsWorkingFolder());
        RefreshList();
        break;
    default: break;
    }
}

// Takes the name from the panel as the wizard left it, since a row is looked up under the cleaned
// form that the file name is made from. After a cancelled wizard the rows and the selection stay
// as they were.
void CDialArchivioPannelli::UpdateAfterWizard(bool finished, const std::string& name)
{
    if (!finished)
        return;
    RefreshList();
    SelectByName(CleanedPanelFileName(name));
}

// Starts the wizard on an empty panel of the kind the command names; RunPanelWizard gets true here
// and false in ModifyPanel, where the panel comes from a file.
void CDialArchivioPannelli::NewPanel(int id)
{
    std::unique_ptr<CPannelloBase> panel;
    if (id == kNewRibbed)
        panel = std::make_unique<CPannello>();
    else if (id == kNewFoam)
        panel = std::make_unique<CPannello_Pol>();
    else
        panel = std::make_unique<CPannello_Pol_Cnc>();
    const bool finished = RunPanelWizard(this, *panel, true);
    UpdateAfterWizard(finished, panel->m_strNome);
}

// The kind is read before the panel is built, because it chooses the class that can load the file.
// Null covers no selection, an unknown kind and a failed load.
std::unique_ptr<CPannelloBase> CDialArchivioPannelli::LoadSelectedPanel() const
{
    const std::string name = GetSelectedName();
    if (name.empty())
        return nullptr;
    const std::optional<PanelKind> kind = ArchivePanelKind(PanelsWorkingFolder(), name);
    if (!kind)
        return nullptr;
    return LoadPanel(*kind, name);
}

void CDialArchivioPannelli::ModifyPanel()
{
    std::unique_ptr<CPannelloBase> panel = LoadSelectedPanel();
    if (!panel)
        return;
    const bool finished = RunPanelWizard(this, *panel, false);
    UpdateAfterWizard(finished, panel->m_strNome);
}

// Asks first, then removes the file of the first selected row. The error_code form of remove
// throws nothing on failure, and the list read again from the folder shows what is really there.
void CDialArchivioPannelli::DeletePanel()
{
    if (!AskYesNo(kMsgSure))
        return;
    const std::string file = PanelFile(GetSelectedName());
    if (file.empty())
        return;
    std::error_code ec;
    fs::remove(file, ec);
    RefreshList();
}

void CDialArchivioPannelli::DuplicatePanel()
{
    const std::string file = PanelFile(GetSelectedName());
    if (file.empty())
        return;
    const std::optional<fs::path> copy = DuplicatePanelFile(file);
    // The copy has a row only after the refresh, so selecting it has to wait until then.
    RefreshList();
    if (copy)
        SelectByName(copy->stem().string());
}

void CDialArchivioPannelli::PreviewPlanform()
{
    const std::string name = GetSelectedName();
    const std::optional<PanelKind> kind = ArchivePanelKind(PanelsWorkingFolder(), name);
    if (name.empty() || !kind)
        return;
    // The inner block ends the busy cursor before the preview dialog opens; the panel is declared
    // outside it because the dialog still draws from it.
    std::unique_ptr<CPannelloBase> panel;
    {
        wxBusyCursor wait;
        panel = LoadPanel(*kind, name);
        if (!panel)
            return;
        // Has to be set before Recompute, which builds the geometry that the drawing is made from.
        panel->m_nSampleCount = 100;
        if (!panel->Recompute())
            return;  // reported by the panel
        panel->BuildPlanformDrawing();
    }
    CProgramPanelPreview preview(this);
    panel->ShowPlanformPreview(preview);
}

// Turns the command and the panel's type, 1 for ribbed and 2 for foam, into a document kind. The
// flag is set for a foam panel whose template type is 2, and only for the sheets and the cut path.
// The sheets command thus gives kind 13 with flag 0 for a ribbed panel, and kind 17 with flag 1
// for a foam panel of template type 2.
void CDialArchivioPannelli::OpenDocument(int id)
{
    const std::string name = GetSelectedName();
    const int type = ReadPanelType(PanelsWorkingFolder(), name);
    if (name.empty() || (type != 1 && type != 2))
        return;
    const bool ribbed = type == 1;
    const int cncFlag = ReadTemplateType(PanelsWorkingFolder(), name) == 2 ? 1 : 0;
    int kind = 0;
    int flag = 0;
    switch (id) {
    case kPlanformDocument: kind = ribbed ? 12 : 16; break;
    case kSheetsDocument:
        kind = ribbed ? 13 : 17;
        flag = ribbed ? 0 : cncFlag;
        break;
    case kContourDocument: kind = ribbed ? 15 : 19; break;
    case kNoseDocument: kind = ribbed ? 14 : 18; break;
    case kCutPathDocument:
        kind = 22;
        flag = cncFlag;
        break;
    default: return;
    }
    // OpenRequestedDocument takes no argument and finds its orders in this shared request, so the
    // fields are filled in before the call.
    CDocumentRequest& r = GlobalDocumentRequest();
    r.Kind = kind;
    r.FileName = name;
    r.SectionName = name;
    r.TemplateType2 = flag;
    OpenRequestedDocument();
}

void CDialArchivioPannelli::ShowWingArea()
{
    const std::string name = GetSelectedName();
    if (name.empty())
        return;
    // Every kind keeps its general values under the same keys: the ribbed panel reads them all.
    CPannello panel;
    panel.m_strNome = name;
    if (!panel.LoadPan() || !panel.ComputePlanform())
        return;  // reported by the panel
    // With no unit object the area is shown as for metric units. The text and the number passed
    // along with it must follow the same choice.
    const bool inches = g_pUnitaMisura && g_pUnitaMisura->IsInches();
    ReportText(MessageKind::Information, MessageButtons::Ok, WingAreaText(panel.ComputeWingArea(), inches),
               inches ? 62973 : 62972);
}

// Loads the panel, recomputes it and opens the layout editor for ribs or templates, contours or
// noses. Each branch keeps one order: arrange the sheets, edit them, and save only if the editor
// left PlacementConfirmed set, so a cancelled edit leaves the stored layout alone.
void CDialArchivioPannelli::EditLayout(int id)
{
    const std::string name = GetSelectedName();
    const std::optional<PanelKind> kind = ArchivePanelKind(PanelsWorkingFolder(), name);
    // A CNC panel passes with the nose layout alone, which is why its branch at the end tests no
    // id.
    if (name.empty() || !kind || (*kind == PanelKind::Cnc && id != kNoseLayout))
        return;
    std::unique_ptr<CPannelloBase> base = LoadPanel(*kind, name);
    if (!base)
        return;
    base->m_nSampleCount = 100;
    if (!base->Recompute())
        return;
    if (auto* p = dynamic_cast<CPannello*>(base.get())) {
        if (id == kLayout && p->ArrangeRibSheets()) {
            p->EditRibLayout();
            if (p->PlacementConfirmed)
                p->SaveRibLayout(nullptr);
        } else if (id == kContourLayout && p->ArrangeContourSheets()) {
            p->EditContourLayout();
            if (p->PlacementConfirmed)
                p->SaveContourLayout(nullptr);
        } else if (id == kNoseLayout && p->ArrangeNoseSheets()) {
            p->EditNoseLayout();
            if (p->PlacementConfirmed)
                p->SaveNoseLayout(nullptr);
        }
    } else if (auto* f = dynamic_cast<CPannello_Pol*>(base.get())) {
        if (id == kLayout && f->ArrangeTemplateSheets()) {
            f->EditTemplateLayout();
            if (f->PlacementConfirmed)
                f->SaveTemplateLayout(nullptr);
        } else if (id == kContourLayout && f->ArrangeContourSheets()) {
            f->EditContourLayout();
            if (f->PlacementConfirmed)
                f->SaveContourLayout(nullptr);
        } else if (id == kNoseLayout && f->ArrangeNoseSheets()) {
            f->EditNoseLayout();
            if (f->PlacementConfirmed)
                f->SaveNoseLayout(nullptr);
        }
    } else if (auto* c = dynamic_cast<CPannello_Pol_Cnc*>(base.get())) {
        if (c->ArrangeNoseSheets()) {
            c->EditNoseLayout();
            if (c->PlacementConfirmed)
                c->SaveNoseLayout(nullptr);
        }
    }
}

void CDialArchivioPannelli::ExportGCode()
{
    const std::string name = GetSelectedName();
    if (name.empty() || !g_pGCode4Assi || ArchivePanelKind(PanelsWorkingFolder(), name) != PanelKind::Cnc)
        return;
    // The machine's settings first, as before a simulation: the file is made with them.
    if (CGCode4AssiDialog::DoModal(this, *g_pGCode4Assi) != wxID_OK)
        return;
    const std::string file = ChooseGCodeFile((PanelsWorkingFolder() / (CleanedPanelFileName(name) + ".nc")).string());
    if (file.empty())
        return;
    std::unique_ptr<CPannelloBase> base = LoadPanel(PanelKind::Cnc, name);
    // A failed load gives a null base, and dynamic_cast of null is null, so the one test below
    // covers both cases.
    auto* panel = dynamic_cast<CPannello_Pol_Cnc*>(base.get());
    if (!panel)
        return;
    if (!ExportCutPath(*panel, *g_pGCode4Assi, file, 1))
        return;  // reported
    // The export collects its warnings in the panel. They are joined with line breaks, none before
    // the first, and an empty result selects the plain message.
    std::string warnings;
    for (const std::string& w : panel->Warnings)
        warnings += (warnings.empty() ? "" : "\n") + w;
    if (warnings.empty())
        ReportInformation(kMsgGCodeWritten, file.c_str());
    else
        ReportWarning(kMsgGCodeWrittenWithWarnings, file.c_str(), warnings.c_str());
}

// Opens the machine settings first, as the export does, and a cancelled dialog ends the command
// before the panel is loaded.
void CDialArchivioPannelli::RunSimulation()
{
    const std::string name = GetSelectedName();
    if (name.empty() || !g_pGCode4Assi || ArchivePanelKind(PanelsWorkingFolder(), name) != PanelKind::Cnc)
        return;
    if (CGCode4AssiDialog::DoModal(this, *g_pGCode4Assi) != wxID_OK)
        return;
    std::unique_ptr<CPannelloBase> base = LoadPanel(PanelKind::Cnc, name);
    if (auto* panel = dynamic_cast<CPannello_Pol_Cnc*>(base.get()))
        RunCutSimulation(*panel, *g_pGCode4Assi);
}

void CDialArchivioPannelli::RunMould()
{
    // The mould dialog works on its own copies of the panel's values: the panel is built only to
    // hand them over, and its file is never written.
    if (std::unique_ptr<CPannelloBase> panel = LoadSelectedPanel())
        RunPanelMould(this, *panel);
}

void CDialArchivioPannelli::ChangeFolder()
{
    CFolderBrowser browser(false, PanelsWorkingFolder().string(), this);
    browser.SetTitle(LoadString(kMsgChooseFolder));
    if (browser.Browse() != 1 || browser.GetPath().empty())
        return;
    // The commands ask PanelsWorkingFolder() at each use, so setting it here redirects them; the
    // refresh keeps the rows from naming files of the old folder.
    SetPanelsWorkingFolder(browser.GetPath());
    RefreshList();
}

std::vector<std::string> CDialArchivioPannelli::RowNames() const
{
    std::vector<std::string> names;
    for (long i = 0; i < m_list->GetItemCount(); ++i)
        names.push_back(m_list->GetItemText(i).utf8_string());
    return names;
}

void RunPanelArchive(const std::function<void(CDialArchivioPannelli&)>& whenShown)
{
    CDialArchivioPannelli dialog(nullptr);
    // CallAfter queues the call until the dialog handles events, which begins inside ShowModal.
    // The dialog is captured by reference because it lives until ShowModal returns, and whenShown
    // is copied.
    if (whenShown)
        dialog.CallAfter([&dialog, whenShown] { whenShown(dialog); });
    dialog.ShowModal();
}

}  // namespace velmora
