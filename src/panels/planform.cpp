// The planform: the derived span, tip chord, sweep and tip edges, the outline and the rib lines.

#include "panels/pannello.h"

#include "platform/reporter.h"
#include "platform/text_format.h"
#include "shared/settings/unita_misura.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

// Turns the wizard's length, chords, sweep offset and tip setting into the derived span, tip edges
// and sweep angle, then draws the plan view from them. Each ComputePlanform cleans the name,
// validates the input and only then writes the derived fields, which the drawing methods read, so
// it has to succeed before they run. The root leading edge is the origin, x runs along the span
// and y goes negative towards the trailing edge. Both elliptic edges follow one pair of formulas,
// shared by the tip, the outline and the rib lines.
constexpr int kMsgTipTooShort = 62797;
constexpr int kMsgBadLength = 64800;
constexpr int kMsgBadTip = 64801;

// The wizard's least tip of the elliptic ribbed planform, as a fraction of the length: below it
// the trailing-edge angle of the tip rib nears a right angle and the rib sheets divide by its
// cosine.
constexpr double kMinimumRibbedTip = 0.025;

void AddLine(CContourList& list, double x1, double y1, double x2, double y2)
{
    CContour* c = list.GetAt(list.AddNew());
    c->AddPoint(x1, y1);
    c->AddPoint(x2, y2);
}

} // namespace

// Later steps divide by Lunghezza, so zero, negative, infinite and NaN lengths are reported and
// refused here.
bool CPannelloBase::CheckPlanformLength() const
{
    if (!(std::isfinite(Lunghezza) && Lunghezza > 0.0)) {
        ReportError(kMsgBadLength);
        return false;
    }
    return true;
}

// Relies on a positive Lunghezza, hence the length check runs first in the callers. A trapezoid
// passes at once because its Terminale is not used.
bool CPannelloBase::CheckEllipticTip(double minimumFraction) const
{
    if (TipoPianta == 0)
        return true;
    // The tip rib must stand inside the panel: asin(LunghezzaST / Lunghezza) needs a ratio in
    // (0, 1].
    if (!(std::isfinite(Terminale) && Terminale >= 0.0 && Terminale < Lunghezza)) {
        ReportError(kMsgBadTip, Lunghezza);
        return false;
    }
    // A fraction of 0.0 makes this test inert, since negative tips were refused above. With 0.025
    // and a length of 1000, a Terminale below 25 is refused.
    if (Terminale < Lunghezza * minimumFraction) {
        // The comparison is made in millimetres; the limit is converted only for the message,
        // which falls back to mm when no unit object exists.
        const double least = Lunghezza * minimumFraction;
        const std::string unit = g_pUnitaMisura ? g_pUnitaMisura->GetUnitAbbrev() : std::string("mm");
        ReportError(kMsgTipTooShort, g_pUnitaMisura ? g_pUnitaMisura->FromMm(least) : least, unit.c_str());
        return false;
    }
    return true;
}

void CPannelloBase::ComputeEllipticOrTrapezoid()
{
    if (TipoPianta != 0) {
        LunghezzaST = Lunghezza - Terminale;
        alfaTE = std::asin(LunghezzaST / Lunghezza);
        // The sweep terms cancel between the two edges, leaving the root chord times the cosine.
        // For length 1000, Terminale 200 and Corda0 200, LunghezzaST is 800, the cosine is 0.6 and
        // Corda1 becomes 120, overwriting the previous value.
        Corda1 = std::cos(alfaTE) * Corda0;
        EllipticEdgesAtStation(LunghezzaST, TipLeadingEdgeY, TipTrailingEdgeY);
    } else {
        LunghezzaST = Lunghezza;
        TipLeadingEdgeY = -Freccia;
        TipTrailingEdgeY = -Freccia - Corda1;
    }
    SweepAngle = std::atan2(Freccia, LunghezzaST);
}

bool CPannelloBase::ComputePlanform()
{
    std::string name = TrimBlanks(m_strNome);
    MakeValidFileName(name);
    m_strNome = name;
    // On refusal the derived fields keep their earlier values, though the name has already been
    // replaced.
    if (!CheckPlanformLength() || !CheckEllipticTip(0.0))
        return false;
    ComputeEllipticOrTrapezoid();
    return true;
}

bool CPannello::ComputePlanform()
{
    std::string name = TrimBlanks(m_strNome);
    MakeValidFileName(name);
    m_strNome = name;
    if (!CheckPlanformLength() || !CheckEllipticTip(kMinimumRibbedTip))
        return false;
    ComputeEllipticOrTrapezoid();
    return true;
}

bool CPannello_Pol::ComputePlanform()
{
    return CPannelloBase::ComputePlanform();
}

// TipoPianta and Terminale play no part here, so no tip check is made, and Corda1 stays as
// entered.
bool CPannello_Pol_Cnc::ComputePlanform()
{
    std::string name = TrimBlanks(m_strNome);
    MakeValidFileName(name);
    m_strNome = name;
    if (!CheckPlanformLength())
        return false;
    // Always trapezoidal: the tip rib stands at the full length, which every extrapolation
    // between the ends and the carriage placement measure by.
    LunghezzaST = Lunghezza;
    TipLeadingEdgeY = -Freccia;
    TipTrailingEdgeY = -Freccia - Corda1;
    SweepAngle = std::atan2(Freccia, Lunghezza);
    UpdateAlignAngle();
    return true;
}

void CPannelloBase::EllipticEdgesAtStation(double x, double& yLeading, double& yTrailing) const
{
    const double h = Corda0 / 2.0;
    // The clamp keeps asin defined for stations beyond the span; there both edges meet at -(h +
    // Freccia).
    const double theta = std::asin(std::clamp(x / Lunghezza, -1.0, 1.0));
    yLeading = std::cos(theta) * (h + Freccia) - (h + Freccia);
    yTrailing = -h - Freccia - std::cos(theta) * (h - Freccia);
}

// A null drawing means the member PlanformDrawing. The outline must remain the first contour,
// because ComputeWingArea measures contour 0.
void CPannelloBase::BuildPlanformOutline(CSheetItem* drawing)
{
    CSheetItem& item = drawing ? *drawing : PlanformDrawing;
    item.m_contours.RemoveAll();
    item.m_labels.RemoveAll();
    CContour* outline = item.m_contours.GetAt(item.m_contours.AddNew());
    if (TipoPianta == 0 || m_kind == PanelKind::Cnc) {
        outline->AddPoint(0.0, 0.0);
        outline->AddPoint(Lunghezza, -Freccia);
        outline->AddPoint(Lunghezza, -Freccia - Corda1);
        outline->AddPoint(0.0, -Corda0);
        outline->AddPoint(0.0, 0.0);
    } else {
        const double h = Corda0 / 2.0;
        const double half = std::numbers::pi / 2.0;
        // One parameter runs through both loops: up to a quarter turn it traces the leading edge
        // out to the full Lunghezza, then the trailing edge back.
        double t = 0.0;
        outline->AddPoint(0.0, 0.0);
        // The parameter is accumulated by repeated addition, as the samples were always made.
        for (; t < half; t += 0.01)
            outline->AddPoint(std::sin(t) * Lunghezza, std::cos(t) * (h + Freccia) - (h + Freccia));
        for (; t < std::numbers::pi; t += 0.01)
            outline->AddPoint(std::sin(t) * Lunghezza, std::cos(t) * (h - Freccia) - (h + Freccia));
        // The last sample stops just short of the root, near t = 3.14, so the exact root points
        // are added to close the outline.
        outline->AddPoint(0.0, -Corda0);
        outline->AddPoint(0.0, 0.0);
        if (m_kind == PanelKind::Foam) {
            double yLeading = 0.0;
            double yTrailing = 0.0;
            EllipticEdgesAtStation(LunghezzaST, yLeading, yTrailing);
            AddLine(item.m_contours, LunghezzaST, yTrailing, LunghezzaST, yLeading);
        } else {
            AddLine(item.m_contours, LunghezzaST, TipLeadingEdgeY, LunghezzaST, TipTrailingEdgeY);
        }
    }
    item.m_contours.RecalcExtents();
}

void CPannello::BuildPlanformRibLines(CSheetItem* drawing)
{
    CSheetItem& item = drawing ? *drawing : PlanformDrawing;
    // Outside a full build the saved base replaces the target's contents, so repeated calls do not
    // pile up rib lines.
    if (m_nPreviewMode != -1)
        item.CopyFrom(PlanformBase);
    else
        BuildPlanformOutline(&item);
    const CPenPoint leadingRoot { 0.0, 0.0 };
    const CPenPoint leadingTip { Lunghezza, -Freccia };
    const CPenPoint trailingRoot { 0.0, -Corda0 };
    const CPenPoint trailingTip { Lunghezza, -Freccia - Corda1 };
    for (int i = 0; i < RibStations.GetSize(); ++i) {
        const double x = RibStations[i]->x;
        if (TipoPianta != 0) {
            double yLeading = 0.0;
            double yTrailing = 0.0;
            EllipticEdgesAtStation(x, yLeading, yTrailing);
            AddLine(item.m_contours, x, yLeading, x, yTrailing);
        } else {
            CPenPoint a;
            CPenPoint b;
            // A station gets its line only when both straight edges are hit; otherwise it is left
            // out.
            if (IntersectSegmentAtX(x, leadingRoot, leadingTip, a, 0, 1)
                && IntersectSegmentAtX(x, trailingRoot, trailingTip, b, 0, 1))
                AddLine(item.m_contours, a.x, a.y, b.x, b.y);
        }
    }
    item.m_contours.RecalcExtents();
}

} // namespace velmora
