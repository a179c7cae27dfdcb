/*
 * Turns a document request into the title, data and pages of one window. Load chooses by Kind and
 * either fills the matching document itself or passes on to a loader; panel kinds go through
 * LoadPanel. Drawing code then asks for CurrentPage, which SelectSheet moves within PageCount. The
 * content works on its own copy of the request, so Load can adjust it without touching the
 * caller's.
 */
#include "document/document_content.h"

#include "document/document_kind.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/settings/ini_file.h"

#include <filesystem>

namespace velmora {

namespace {

std::string PanelTitle(const CDocumentRequest& r)
{
    int id = 0;
    switch (r.Kind) {
    case 12: case 16: id = 62838; break;
    case 13: case 17: case 22: id = 62839; break;
    case 14: case 18: id = 62840; break;
    default: id = 62845; break;
    }
    return r.FileName + " - " + LoadString(id);
}
}  // namespace

CDocumentContent::CDocumentContent() : CDocumentContent(GlobalDocumentRequest()) {}

CDocumentContent::CDocumentContent(const CDocumentRequest& request) : m_request(request)
{
    SlotFlags.fill(1);
    ContourRebuild.fill(1);
    SlotThicknessFactor.fill(1.0);
    PolarScale[0] = -8.0;  // AlfaMin
    PolarScale[1] = 13.0;  // AlfaMax
}

std::string CDocumentContent::WindowTitle() const
{
    // For kinds 20 and 21 the title is the file path, so only its last part is shown. A path with
    // no last part, such as one ending in a separator, is shown whole.
    if (Kind() != 20 && Kind() != 21)
        return m_title;
    std::string name = std::filesystem::path(m_title).filename().string();
    return name.empty() ? m_title : name;
}

bool CDocumentContent::Load()
{
    // r refers to m_request itself, so changes made to m_request below are seen through r as well.
    const CDocumentRequest& r = m_request;
    switch (r.Kind) {
    case 1: return LoadRib();
    case 8: return LoadEditSection();
    case 9: return LoadShapeCamber();
    case 2: {
        // Rib indexes start at 0 and titles at 1: RibIndex 2 of 12 gives "#3/12". The title also
        // becomes the section name before the rib is loaded.
        m_title = StrFormat("#%i/%i : %s - %s", r.RibIndex + 1, r.RibCount, r.RootName.c_str(), r.TipName.c_str());
        m_request.SectionName = m_title;
        return LoadInterpolatedRib();
    }
    case 10: {
        std::string ribs;
        // Lists the ribs on the sheet with commas: SlotRib values 0 and 4 of 12 ribs give
        // "#1,5/12".
        for (int i = 0; i < r.ClampedSheetRibCount(); ++i)
            ribs += (i ? "," : "") + std::to_string(r.SlotRib[static_cast<size_t>(i)] + 1);
        m_title = "#" + ribs + "/" + std::to_string(r.RibCount) + " : " + r.RootName + " - " + r.TipName;
        m_request.SectionName = m_title;
        return LoadRibSheet();
    }
    case 3: m_title = FormatString(62555, r.SectionName.c_str()); return Polars.Load(m_request);
    case 4: m_title = FormatString(62556, r.Reynolds); return Polars.Load(m_request);
    case 5: m_title = FormatString(62557, r.SectionName.c_str()); return Polars.Load(m_request);
    case 6: m_title = LoadString(62554); return LoadComparison();
    case 7: m_title = LoadString(62631); return Polars.Load(m_request);
    case 11:
        // The limit must be applied before LoadCpData and PageCount use the count; each case is
        // one page.
        m_request.CpCaseCount = r.ClampedCpCaseCount();
        m_title = r.SectionName + " - Re=" + std::to_string(r.Reynolds) + " - Cp";
        PageCount = m_request.CpCaseCount;
        Cp = std::make_shared<CCpDocument>();
        Cp->LoadCpData(m_request);
        return true;
    case 20: return LoadDxf();
    case 21: return LoadRaster();
    default:
        if (IsPanelKind(r.Kind))
            return LoadPanel();
        return true;  // an unknown kind opens an empty window
    }
}

bool CDocumentContent::LoadPanel()
{
    m_title = PanelTitle(m_request);
    switch (m_request.Kind) {
    case 12: return LoadRibbedPlanform();
    case 13: return LoadRibSheets();
    case 14: return LoadNoseRibSheets();
    case 15: return LoadRibContourSheets();
    case 16: return LoadFoamPlanform();
    case 17: return LoadTemplateSheets();
    case 18: return LoadNoseTemplateSheets();
    case 19: return LoadFoamContourSheets();
    default: return LoadCutPathSheets();
    }
}

const CSheetPage* CDocumentContent::CurrentPage() const
{
    if (!Panel)
        return nullptr;
    // Without a page list the panel has a single page of its own, and CurrentPageIndex is not
    // consulted.
    if (!Panel->Pages)
        return &Panel->OwnPage;
    if (CurrentPageIndex < 0 || CurrentPageIndex >= Panel->Pages->GetSize())
        return nullptr;
    return Panel->Pages->GetAt(CurrentPageIndex);
}

void CDocumentContent::SelectSheet(int index)
{
    // An index out of range is ignored and the current sheet stays selected.
    if (index >= 0 && index < PageCount)
        CurrentPageIndex = index;
}

bool CDocumentContent::LoadDxf()
{
    m_title = m_request.FileName;
    Dxf = std::make_shared<CDxfDocument>();
    // On failure the page index and count are left as they were.
    if (!LoadDxfDocument(*Dxf, std::filesystem::path(m_request.FileName)))
        return false;
    CurrentPageIndex = 0;
    PageCount = 1;
    return true;
}

bool CDocumentContent::LoadRaster()
{
    // A picture that cannot be read still opens its window, with nothing to draw.
    m_title = m_request.FileName;
    Raster = std::make_shared<CRasterDocument>();
    // The result is not passed on, so Load succeeds and the window still has its one page.
    LoadRasterDocument(*Raster, std::filesystem::path(m_request.FileName), CIniFile());
    CurrentPageIndex = 0;
    PageCount = 1;
    return true;
}

bool CDocumentContent::SetRasterScale(double millimetresPerPixel)
{
    // There is nothing to scale until LoadRaster has created the picture's document.
    if (!Raster)
        return false;
    CIniFile ini;
    return Raster->SetScale(millimetresPerPixel, ini);
}

}  // namespace velmora
