// The loaders of the wing-panel windows (kinds 12-19, 22): each builds its own panel object from
// the panel's .pan file, recomputes it, and shows the planform or the first page of the sheets
// of its kind. A panel that cannot be read, whose sections are missing or whose sheets cannot be
// made (or are stopped) opens no window; nothing is written by opening one.
#include "document/panel_documents.h"

#include "document/document_content.h"
#include "cnc/cut_path.h"
#include "cnc/gcode_settings.h"
#include "cnc/gcode_writer.h"
#include "drawing/model/contour.h"
#include "panels/pannello.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "shared/settings/unita_misura.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <optional>

namespace velmora {

namespace {

// Green, as a colour reference.
constexpr int kCutStretchColour = 0x00FF00;
// The sheet of a cut path: the larger path extents times these, the paths 0.1 W from the left
// and 0.2 H above the lower edge.
constexpr double kCutSheetWidthFactor = 1.2;
constexpr double kCutSheetHeightFactor = 1.4;
constexpr double kCutItemLeft = 0.1;
constexpr double kCutItemBottom = 0.2;

}  // namespace

CPanelDocument::CPanelDocument() = default;
CPanelDocument::~CPanelDocument() = default;

bool BuildCutPathSheets(CSheetItemList& items, CSheetPageList& pages, const CHotWirePath paths[2],
                        const double kerf[2], const std::string names[2])
{
    if (paths[0].empty() || paths[1].empty())
        return false;
    CSheetItem* made[2] = {nullptr, nullptr};
    CViewExtents extents[2];
    for (int e = 0; e < 2; ++e) {
        CSheetItem* item = items.GetAt(items.AddNew());
        item->m_strName = names[e];
        CContour whole;
        CContour stretch;
        stretch.m_nColor = kCutStretchColour;
        stretch.m_nOutlineColor = kCutStretchColour;
        stretch.m_dOutlineWidth = kerf[e];
        stretch.m_nMarker1 = 0;
        const CHotWirePath& path = paths[e];
        for (size_t i = 0; i < path.size(); ++i) {
            const CHotWirePoint& p = path[i];
            whole.AddPoint(p.x, p.y);
            if (p.flag == 0) {
                // A stretch starts at the point before its first flag-0 point.
                if (stretch.IsEmpty() && i > 0)
                    stretch.AddPoint(path[i - 1].x, path[i - 1].y);
                stretch.AddPoint(p.x, p.y);
            } else if (!stretch.IsEmpty()) {
                // ... and ends at the first point after it.
                stretch.AddPoint(p.x, p.y);
                item->m_contours.AddCopy(stretch);
                stretch.RemoveAll();
            }
        }
        if (!stretch.IsEmpty())
            item->m_contours.AddCopy(stretch);
        item->m_contours.AddCopy(whole);
        made[e] = item;
        // From the points themselves: the contour's extents take a path starting at the origin
        // for an empty rectangle and would leave that point out.
        CViewExtents& x = extents[e];
        x = CViewExtents(path[0].x, path[0].y, path[0].x, path[0].y);
        for (const CHotWirePoint& p : path) {
            x.left = std::min(x.left, p.x);
            x.right = std::max(x.right, p.x);
            x.top = std::max(x.top, p.y);
            x.bottom = std::min(x.bottom, p.y);
        }
    }
    const double w = kCutSheetWidthFactor * std::max(extents[0].Width(), extents[1].Width());
    const double h = kCutSheetHeightFactor * std::max(extents[0].Height(), extents[1].Height());
    const double bottom = std::min(extents[0].bottom, extents[1].bottom);
    for (CSheetItem* item : made) {
        item->m_dOffsetX = kCutItemLeft * w;
        item->m_dOffsetY = kCutItemBottom * h - bottom;
        CSheetPage* page = pages.GetAt(pages.AddPage(w, h));
        page->m_items.AddShared(item);
    }
    return true;
}

// ---- Loaders ---------------------------------------------------------------------------------

namespace {

constexpr int kMsgOperationFailed = 63056;
constexpr int kMsgRootName = 62862;  // "Radice"
constexpr int kMsgTipName = 62863;   // "Estremita'"
// The planform windows resample the sections more coarsely: only the outline is shown.
constexpr int kPlanformSampleCount = 100;

// The panel named by the request, read from its .pan file, when the file is there and of one of
// the accepted kinds; null after 63056 with the file's path otherwise (a missing .pan file would
// give a panel of defaults, which is not the panel asked for).
template <class Panel>
std::unique_ptr<Panel> OpenPanel(const std::string& name, std::initializer_list<PanelKind> accepted)
{
    auto panel = std::make_unique<Panel>();
    const std::filesystem::path file = panel->GetPanFilePath(name);
    const std::optional<PanelKind> kind = file.empty() ? std::nullopt : ReadPanelKind(file);
    if (!kind || std::find(accepted.begin(), accepted.end(), *kind) == accepted.end()) {
        ReportError(kMsgOperationFailed, (file.empty() ? name : file.string()).c_str());
        return nullptr;
    }
    panel->m_strNome = name;
    if (!panel->LoadPan())
        return nullptr;  // reported
    return panel;
}

// The extents of everything the item draws, from its points: the contours' own extents take a
// drawing through the origin (the root leading edge) for an empty rectangle first.
bool ItemExtents(const CSheetItem& item, CViewExtents& out)
{
    bool any = false;
    for (int c = 0; c < item.m_contours.GetSize(); ++c) {
        const CContour& contour = *item.m_contours.GetAt(c);
        for (int i = 0; i < contour.GetSize(); ++i) {
            const CContourPoint& p = *contour.GetAt(i);
            if (!any)
                out = CViewExtents(p.x, p.y, p.x, p.y);
            any = true;
            out.left = std::min(out.left, p.x);
            out.right = std::max(out.right, p.x);
            out.top = std::max(out.top, p.y);
            out.bottom = std::min(out.bottom, p.y);
        }
    }
    return any;
}

// The recorder's moves as sheet points: flag 0 for the cutting feeds, 1 for every other move.
CHotWirePath PathOf(const CPointArray& recorder)
{
    CHotWirePath path;
    path.reserve(static_cast<size_t>(recorder.GetSize()));
    for (int i = 0; i < recorder.GetSize(); ++i)
        path.push_back(CHotWirePoint{recorder[i]->x, recorder[i]->y,
                                     static_cast<unsigned char>(recorder[i]->pen == 0 ? 0 : 1)});
    return path;
}

}  // namespace

// Kinds 12 and 16: the planform centred on a page of the planform format, which the document
// owns and which lends the panel's planform item.
template <class Panel>
static bool LoadPlanform(CDocumentContent& doc, std::shared_ptr<CPanelDocument>& slot, PanelKind kind)
{
    std::unique_ptr<Panel> panel = OpenPanel<Panel>(doc.Request().FileName, {kind});
    if (!panel)
        return false;
    panel->m_nSampleCount = kPlanformSampleCount;
    if (!panel->Recompute())
        return false;  // reported by the panel
    panel->BuildPlanformDrawing();
    if (!(panel->Formati[0].Dx > 0.0 && panel->Formati[0].Dy > 0.0))
        panel->ResolveAutomaticFormats();  // a format never chosen: the smallest that holds it
    const double W = panel->Formati[0].Dx, H = panel->Formati[0].Dy;
    if (!(W > 0.0 && H > 0.0)) {
        ReportError(kMsgOperationFailed, doc.Request().FileName.c_str());
        return false;
    }
    CSheetItem& planform = panel->PlanformDrawing;
    CViewExtents e;
    if (!ItemExtents(planform, e))
        e = CViewExtents(0, 0, 0, 0);
    const double w = e.Width(), h = e.Height();
    // The drawing's origin is the root leading edge, the chord running down, which is its
    // top-left corner; its own corner is taken off all the same, so that a planform reaching
    // beyond it (a forward-swept tip, the foam planform's templates beside it) is centred too.
    planform.m_dOffsetX = (W - w) / 2.0 - e.left;
    planform.m_dOffsetY = H - (H - h) / 2.0 - e.top;
    auto document = std::make_shared<CPanelDocument>();
    document->OwnPage.SetSize(W, H);
    document->OwnPage.m_items.AddShared(&planform);
    document->Panel = std::move(panel);
    slot = std::move(document);
    doc.CurrentPageIndex = 0;
    doc.PageCount = 1;
    return true;
}

bool CDocumentContent::LoadRibbedPlanform()
{
    return LoadPlanform<CPannello>(*this, Panel, PanelKind::Ribbed);
}

bool CDocumentContent::LoadFoamPlanform()
{
    return LoadPlanform<CPannello_Pol>(*this, Panel, PanelKind::Foam);
}

// Kinds 13-15 and 17-19: the sheets of the kind laid out on pages of the panel's own page list.
template <class Panel>
static bool LoadSheets(CDocumentContent& doc, std::shared_ptr<CPanelDocument>& slot,
                       std::initializer_list<PanelKind> accepted, int sheet, bool (Panel::*arrange)())
{
    std::unique_ptr<Panel> panel = OpenPanel<Panel>(doc.Request().FileName, accepted);
    if (!panel)
        return false;
    if (!panel->Recompute())
        return false;  // reported by the panel
    // The arrange operation gives a format never chosen the smallest that holds the sheet.
    if (!((*panel).*arrange)())
        return false;  // stopped by the user
    CSheetPageList& pages = panel->Sheets[sheet].Pages;
    if (pages.GetSize() == 0) {
        // Nothing to show: a panel without parts of this kind.
        ReportError(kMsgOperationFailed, doc.Request().FileName.c_str());
        return false;
    }
    auto document = std::make_shared<CPanelDocument>();
    document->Pages = &pages;
    document->Panel = std::move(panel);
    slot = std::move(document);
    doc.PageCount = pages.GetSize();
    doc.CurrentPageIndex = 0;
    return true;
}

bool CDocumentContent::LoadRibSheets()
{
    return LoadSheets<CPannello>(*this, Panel, {PanelKind::Ribbed}, 0, &CPannello::ArrangeRibSheets);
}

bool CDocumentContent::LoadNoseRibSheets()
{
    return LoadSheets<CPannello>(*this, Panel, {PanelKind::Ribbed}, 1, &CPannello::ArrangeNoseSheets);
}

bool CDocumentContent::LoadRibContourSheets()
{
    return LoadSheets<CPannello>(*this, Panel, {PanelKind::Ribbed}, 2, &CPannello::ArrangeContourSheets);
}

// A CNC panel's nose templates come out as a foam panel's: its file is read as one.
bool CDocumentContent::LoadNoseTemplateSheets()
{
    return LoadSheets<CPannello_Pol>(*this, Panel, {PanelKind::Foam, PanelKind::Cnc}, 1,
                                     &CPannello_Pol::ArrangeNoseSheets);
}

bool CDocumentContent::LoadTemplateSheets()
{
    return LoadSheets<CPannello_Pol>(*this, Panel, {PanelKind::Foam}, 0, &CPannello_Pol::ArrangeTemplateSheets);
}

bool CDocumentContent::LoadFoamContourSheets()
{
    return LoadSheets<CPannello_Pol>(*this, Panel, {PanelKind::Foam}, 2, &CPannello_Pol::ArrangeContourSheets);
}

// Kind 22: the hot-wire paths of this panel's own check-only generation, in millimetres whatever
// the display unit, one point per move; a generation that recorded nothing of this panel (its
// root and tip point sets differ) opens no window.
bool CDocumentContent::LoadCutPathSheets()
{
    std::unique_ptr<CPannello_Pol_Cnc> panel = OpenPanel<CPannello_Pol_Cnc>(m_request.FileName, {PanelKind::Cnc});
    if (!panel)
        return false;
    std::unique_ptr<CDialGCode4Assi> own;
    CDialGCode4Assi* writer = g_pGCode4Assi;
    if (!writer) {
        own = std::make_unique<CDialGCode4Assi>();
        writer = own.get();
    }
    CDialUnitaMisura millimetres;
    millimetres.SetCode(CDialUnitaMisura::kMillimetres);
    const CDialUnitaMisura* previous = writer->SetUnits(&millimetres);
    const int result = GenerateCutPath(*panel, *writer, nullptr, 1, 0);
    writer->SetUnits(previous);
    if (result < 0)
        return false;  // reported by the generation
    if (!writer->HasPath()) {
        ReportError(kMsgOperationFailed, m_request.FileName.c_str());
        return false;
    }
    const bool rootRight = writer->RootSX == 1;
    const CHotWirePath paths[2] = {PathOf(rootRight ? writer->RightPath : writer->LeftPath),
                                   PathOf(rootRight ? writer->LeftPath : writer->RightPath)};
    return LoadCutPathSheetsFrom(paths);
}

bool CDocumentContent::LoadCutPathSheetsFrom(const CHotWirePath paths[2])
{
    std::unique_ptr<CPannello_Pol_Cnc> panel = OpenPanel<CPannello_Pol_Cnc>(m_request.FileName, {PanelKind::Cnc});
    if (!panel)
        return false;
    const CDialOpzioniFiloCaldo wire;
    const double kerf[2] = {wire.Kerf0, wire.Kerf1};
    const std::string names[2] = {LoadString(kMsgRootName), LoadString(kMsgTipName)};
    CPanelSheet& sheet = panel->Sheets[0];
    if (!BuildCutPathSheets(sheet.Items, sheet.Pages, paths, kerf, names)) {
        ReportError(kMsgOperationFailed, m_request.FileName.c_str());
        return false;
    }
    auto document = std::make_shared<CPanelDocument>();
    document->Pages = &sheet.Pages;
    document->Panel = std::move(panel);
    Panel = std::move(document);
    CurrentPageIndex = 0;
    PageCount = 2;
    return true;
}

}  // namespace velmora
