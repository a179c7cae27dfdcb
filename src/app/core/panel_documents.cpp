// The loaders of the wing-panel windows (kinds 12-19, 22): each builds its own panel object from
// the panel's .pan file, recomputes it, and shows the planform or the first page of the sheets
// of its kind. A panel that cannot be read, whose sections are missing or whose sheets cannot be
// made (or are stopped) opens no window; nothing is written by opening one.
#include "app/core/panel_documents.h"

#include "app/core/document_content.h"
#include "drawing/model/contour.h"
#include "panels/pannello.h"
#include "platform/reporter.h"

#include <algorithm>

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

// Until the panel model computes the planform and lays out the sheets, every panel window is
// refused as one whose data cannot be computed.
bool RefusePanel(const CDocumentRequest& r)
{
    ReportError(kMsgOperationFailed, r.FileName.c_str());
    return false;
}

}  // namespace

bool CDocumentContent::LoadRibbedPlanform() { return RefusePanel(m_request); }
bool CDocumentContent::LoadRibSheets() { return RefusePanel(m_request); }
bool CDocumentContent::LoadNoseRibSheets() { return RefusePanel(m_request); }
bool CDocumentContent::LoadRibContourSheets() { return RefusePanel(m_request); }
bool CDocumentContent::LoadFoamPlanform() { return RefusePanel(m_request); }
bool CDocumentContent::LoadTemplateSheets() { return RefusePanel(m_request); }
bool CDocumentContent::LoadNoseTemplateSheets() { return RefusePanel(m_request); }
bool CDocumentContent::LoadFoamContourSheets() { return RefusePanel(m_request); }
bool CDocumentContent::LoadCutPathSheets() { return RefusePanel(m_request); }

}  // namespace velmora
