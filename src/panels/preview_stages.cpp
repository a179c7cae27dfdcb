// The preview stages the wizard pages run as the user edits, the base copies they start from,
// and the smallest paper formats of the printable sheets.
//
// Preview build mode -1 is a full build: each stage first runs the stage before it and every
// part accumulates in the drawings. Any other value is the wizard mode: every drawing operation
// first resets its target from its base copy and adds only its own part.

#include "panels/pannello.h"

#include <algorithm>

namespace velmora {

namespace {

// Width and height of a drawing's contours, extents made afresh.
void DrawingSize(CSheetItem& item, double& width, double& height)
{
    item.m_contours.RecalcExtents();
    width = item.m_contours.m_extents.Width();
    height = item.m_contours.m_extents.Height();
}

// The nose sheets hold parts a fraction of the second sheet's.
void SetNoseFormat(double minFormat[3][2], double margin)
{
    minFormat[2][0] = 0.225 * minFormat[1][0] + 2.0 * margin;
    minFormat[2][1] = 1.2 * minFormat[1][1] + 2.0 * margin;
}

void UpdateDescriptions(CPrintFormat (&formats)[3], const double minFormat[3][2], const CFormatiStampa& table)
{
    for (int k = 0; k < 3; ++k) {
        CPrintFormat& f = formats[k];
        if (!(f.Dx < 0.0))
            continue;
        f.Nome = table.GetSmallestFitting(minFormat[k][0], minFormat[k][1]);
        if (f.Tipo == 1) {
            f.Dx = minFormat[k][0];
            f.Dy = minFormat[k][1];
        }
    }
}

// A size that cannot be a page: never chosen (negative), or damaged in the file.
bool Unsized(const CPrintFormat& f)
{
    return !(f.Dx >= 0.0 && f.Dy >= 0.0);
}

// After the descriptions: a standard format still without a size takes the size of the format
// its name chose, or the minimum size when none was large enough, so that no sheet is ever laid
// out on pages of a negative size.
void FillStandardSizes(CPrintFormat (&formats)[3], const double minFormat[3][2], const CFormatiStampa& table)
{
    for (int k = 0; k < 3; ++k) {
        CPrintFormat& f = formats[k];
        if (!Unsized(f))
            continue;
        f.Dx = minFormat[k][0];
        f.Dy = minFormat[k][1];
        for (int i = 0; i < table.GetCount(); ++i) {
            if (!f.Nome.empty() && table.GetName(i) == f.Nome) {
                f.Dx = table.GetXDim(i);
                f.Dy = table.GetYDim(i);
                break;
            }
        }
    }
}

bool AnyAutomatic(const CPrintFormat (&formats)[3])
{
    return std::any_of(std::begin(formats), std::end(formats), Unsized);
}

} // namespace

// ---- the base-copy protocol ---------------------------------------------------------------------

void CPannelloBase::ActivatePreviewPage(const std::function<void()>& stageBefore)
{
    if (m_nPreviewMode == -1) {
        if (stageBefore)
            stageBefore();
        m_nPreviewMode = 0;
    }
    SavePreviewBases();
}

void CPannelloBase::SavePreviewBases()
{
    PlanformBase.CopyFrom(PlanformDrawing);
    RibBase[0].CopyFrom(RibDrawing[0]);
    RibBase[1].CopyFrom(RibDrawing[1]);
}

// ---- ribbed panel -------------------------------------------------------------------------------

void CPannello::PreviewSheeting()
{
    if (m_nPreviewMode == -1) {
        BuildPlanformRibLines(nullptr);
        DrawSectionPreviews(nullptr);
    }
    DrawPlanformSheeting(nullptr);
    DrawSheetedRib(0, nullptr);
    DrawSheetedRib(1, nullptr);
}

void CPannello::PreviewLeadingEdge()
{
    if (m_nPreviewMode == -1)
        PreviewSheeting();
    DrawPlanformLeadingEdge(nullptr);
    DrawRibLeadingEdge(0, nullptr);
    DrawRibLeadingEdge(1, nullptr);
}

void CPannello::PreviewTrailingEdge()
{
    if (m_nPreviewMode == -1)
        PreviewLeadingEdge();
    DrawPlanformTrailingEdge(nullptr);
    DrawRibTrailingEdge(0, nullptr);
    DrawRibTrailingEdge(1, nullptr);
}

void CPannello::PreviewSpars(int highlighted)
{
    if (m_nPreviewMode == -1)
        PreviewTrailingEdge();
    DrawPlanformSpars(nullptr);
    DrawRibSpars(0, highlighted, -1, nullptr);
    DrawRibSpars(1, highlighted, -1, nullptr);
}

void CPannello::PreviewLighteningHoles(int highlighted)
{
    if (m_nPreviewMode == -1)
        PreviewSpars(-1);
    CutLighteningHoles(0, highlighted, -1, nullptr);
    CutLighteningHoles(1, highlighted, -1, nullptr);
}

void CPannello::PreviewTabs()
{
    if (m_nPreviewMode == -1)
        PreviewLighteningHoles(-1);
    DrawRibTabs(0, nullptr);
    DrawRibTabs(1, nullptr);
}

void CPannello::ComputeMinimumFormats()
{
    const double m = Impostazioni.BordoFormato;
    double w = 0.0, h = 0.0;
    DrawingSize(PlanformDrawing, w, h);
    MinFormat[0][0] = w + 2.0 * m;
    MinFormat[0][1] = h + 2.0 * m;
    double w0 = 0.0, h0 = 0.0, w1 = 0.0, h1 = 0.0;
    DrawingSize(RibDrawing[0], w0, h0);
    DrawingSize(RibDrawing[1], w1, h1);
    MinFormat[1][0] = std::max(w0, w1) + 2.0 * m;
    MinFormat[1][1] = std::max(h0, h1) + 2.0 * m;
    SetNoseFormat(MinFormat, m);
}

void CPannello::UpdateFormatDescriptions()
{
    UpdateDescriptions(Formati, MinFormat, FormatiStampa);
}

void CPannello::ResolveAutomaticFormats()
{
    if (!AnyAutomatic(Formati))
        return;
    // The tab stage builds the whole planform and both end ribs, as the sheets print them; the
    // tabs are the one part the recompute leaves to its users.
    ComputeBuildingTabs();
    m_nPreviewMode = -1;
    PreviewTabs();
    ComputeMinimumFormats();
    UpdateFormatDescriptions();
    FillStandardSizes(Formati, MinFormat, FormatiStampa);
}

// ---- foam kinds ---------------------------------------------------------------------------------

void CPannelloSchiuma::PreviewSheeting()
{
    if (m_nPreviewMode == -1) {
        BuildPlanformOutline(nullptr);
        DrawSectionPreviews(nullptr);
    }
    DrawPlanformSheeting(nullptr);
    DrawSheetedSection(0, nullptr);
    DrawSheetedSection(1, nullptr);
}

void CPannelloSchiuma::UpdateFormatDescriptions()
{
    UpdateDescriptions(Formati, MinFormat, FormatiStampa);
}

void CPannello_Pol::PreviewSpars(int highlighted)
{
    if (m_nPreviewMode == -1)
        PreviewSheeting();
    DrawPlanformSpars(nullptr);
    DrawSectionSpars(0, highlighted, nullptr);
    DrawSectionSpars(1, highlighted, nullptr);
}

void CPannello_Pol::PreviewLighteningHoles(int highlighted)
{
    if (m_nPreviewMode == -1)
        PreviewSpars(-1);
    CutTemplateHoles(0, highlighted, SectionOutline[0], nullptr, 0);
    CutTemplateHoles(1, highlighted, SectionOutline[1], nullptr, 0);
}

void CPannello_Pol::ComputeMinimumFormats()
{
    const double m = Impostazioni.BordoFormato;
    double w = 0.0, h = 0.0;
    DrawingSize(PlanformDrawing, w, h);
    MinFormat[0][0] = w + 2.0 * m;
    MinFormat[0][1] = h + 2.0 * m;
    double width = 0.0, height = 0.0;
    for (CSheetItem& t : TemplatePreview) {
        DrawingSize(t, w, h);
        width = std::max(width, w);
        height = std::max(height, h);
    }
    MinFormat[1][0] = width + 2.0 * m;
    MinFormat[1][1] = height + 2.0 * m;
    if (ApplicaEntraSpars || ApplicaEntraAllegg)
        MinFormat[1][1] += LenRampaEntraSup + LenRampaEntraInf;
    SetNoseFormat(MinFormat, m);
}

void CPannello_Pol::ResolveAutomaticFormats()
{
    if (!AnyAutomatic(Formati))
        return;
    m_nPreviewMode = -1;
    // The templates as the template sheets build them: the hot-wire options' wire and kerfs.
    const CDialOpzioniFiloCaldo wire;
    BuildTemplates(wire.DiamFilo, wire.Kerf0, wire.Kerf1);
    PreviewTemplates();
    BuildPlanformDrawing();
    ComputeMinimumFormats();
    UpdateFormatDescriptions();
    FillStandardSizes(Formati, MinFormat, FormatiStampa);
}

void CPannello_Pol_Cnc::PreviewSpars(int highlighted)
{
    if (m_nPreviewMode == -1)
        PreviewSheeting();
    DrawPlanformSpars(nullptr);
    DrawSectionSpars(0, highlighted, nullptr);
    DrawSectionSpars(1, highlighted, nullptr);
}

void CPannello_Pol_Cnc::PreviewLighteningHoles(int highlighted)
{
    if (m_nPreviewMode == -1)
        PreviewSpars(-1);
    BuildSectionHoles(0, highlighted, SectionOutline[0], nullptr, 0, 0.0);
    BuildSectionHoles(1, highlighted, SectionOutline[1], nullptr, 0, 0.0);
}

void CPannello_Pol_Cnc::ComputeMinimumFormats(const CViewExtents& pathExtents)
{
    const double m = Impostazioni.BordoFormato;
    double w = 0.0, h = 0.0;
    DrawingSize(PlanformDrawing, w, h);
    MinFormat[0][0] = w + 2.0 * m;
    MinFormat[0][1] = h + 2.0 * m;
    MinFormat[1][0] = pathExtents.Width();
    MinFormat[1][1] = pathExtents.Height();
    SetNoseFormat(MinFormat, m);
}

void CPannello_Pol_Cnc::ResolveAutomaticFormats(const CViewExtents& pathExtents)
{
    if (!AnyAutomatic(Formati))
        return;
    m_nPreviewMode = -1;
    BuildPlanformDrawing();
    ComputeMinimumFormats(pathExtents);
    // Without a cut path the cut-path and nose sheets cannot be measured: they stay unchosen
    // rather than get a size made of nothing.
    CPrintFormat kept[2] = { Formati[1], Formati[2] };
    UpdateFormatDescriptions();
    FillStandardSizes(Formati, MinFormat, FormatiStampa);
    if (!(pathExtents.Width() > 0.0 && pathExtents.Height() > 0.0)) {
        Formati[1] = kept[0];
        Formati[2] = kept[1];
    }
}

} // namespace velmora
