// The panel's derived geometry brought up to date before any sheet, drawing or cut path is made,
// the whole planform drawing, its preview on a page of the planform format, and the wing area.

#include "panels/pannello.h"

#include <cmath>

namespace velmora {

// ---- recompute ----------------------------------------------------------------------------------

bool CPannello::Recompute()
{
    // A planform that cannot be made (reported) gives no geometry to build on.
    if (!ComputePlanform())
        return false;
    if (!LoadSections())
        return false;
    ComputeSheetedOutlines();
    ComputeTrailingEdges();
    ComputeSparGeometry();
    return true;
}

bool CPannello_Pol::Recompute()
{
    if (!ComputePlanform())
        return false;
    if (!LoadSections())
        return false;
    ComputeSheetedOutlines();
    ComputeSparGeometry();
    return true;
}

bool CPannello_Pol_Cnc::Recompute()
{
    if (!ComputePlanform())
        return false;
    if (!LoadSections())
        return false;
    ComputeSheetedOutlines();
    // The planform step turned the panel by the core extents of the computation before (none on
    // a fresh panel); the sheeted cores just made give the true ones.
    UpdateAlignAngle();
    ComputeSparGeometry();
    return true;
}

// ---- the whole planform -------------------------------------------------------------------------

void CPannello::BuildPlanformDrawing()
{
    m_nPreviewMode = -1;
    BuildPlanformRibLines(nullptr);
    DrawPlanformSheeting(nullptr);
    DrawPlanformLeadingEdge(nullptr);
    DrawPlanformTrailingEdge(nullptr);
    DrawPlanformSpars(nullptr);
}

void CPannello_Pol::BuildPlanformDrawing()
{
    m_nPreviewMode = -1;
    BuildPlanformOutline(nullptr);
    DrawPlanformSheeting(nullptr);
    DrawPlanformSpars(nullptr);
    DrawPlanformTemplates(nullptr);
}

void CPannello_Pol_Cnc::BuildPlanformDrawing()
{
    m_nPreviewMode = -1;
    BuildPlanformOutline(nullptr);
    DrawPlanformSheeting(nullptr);
    DrawPlanformSpars(nullptr);
    DrawBlockDimensions(nullptr, nullptr);
}

void CPannelloBase::ShowPlanformPreview(IPanelPreview& preview)
{
    if (!(Formati[0].Dx >= 0.0 && Formati[0].Dy >= 0.0))
        ResolveAutomaticFormats();
    const double W = Formati[0].Dx;
    const double H = Formati[0].Dy;
    PlanformDrawing.m_contours.RecalcExtents();
    const double w = PlanformDrawing.m_contours.m_extents.Width();
    const double h = PlanformDrawing.m_contours.m_extents.Height();
    // The drawing's origin is the root leading edge at its top-left corner, the chord running
    // down: these offsets centre it, a planform larger than the paper overflowing both sides alike.
    PlanformDrawing.m_dOffsetX = (W - w) / 2.0;
    PlanformDrawing.m_dOffsetY = (H + h) / 2.0;
    {
        CSheetPage page(W, H);
        page.m_items.AddShared(&PlanformDrawing);
        preview.ShowPage(page);
    }
    PlanformDrawing.m_dOffsetX = 0.0;
    PlanformDrawing.m_dOffsetY = 0.0;
}

// ---- wing area ----------------------------------------------------------------------------------

double CPannello::ComputeWingArea()
{
    CSheetItem outline;
    BuildPlanformOutline(&outline);
    if (outline.m_contours.GetSize() == 0)
        return 0.0;
    const double area = std::fabs(outline.m_contours.GetAt(0)->SignedArea());
    return std::isfinite(area) ? area : 0.0;
}

} // namespace velmora
