// The tip corrections of an elliptical foam wing: where the tip template runs round the tip's
// leading or trailing edge the extrapolated outline can kink, so the points of a chordwise band
// are taken out and the gap is bridged by a spline through the neighbours.
#include "panels/pannello.h"

#include "shared/geometry/cubic_spline.h"

#include <cmath>

namespace velmora {

namespace {

constexpr int kBridgeSteps = 50;

// Removes the points strictly inside (from, to); the index of the first point after the last
// run removed, or -1 when nothing was removed.
int RemoveBand(CContour& c, double from, double to)
{
    int last = -1;
    for (int i = 0; i < c.GetSize();) {
        const double x = c[i]->x;
        if (x > from && x < to) {
            c.RemoveAt(i);
            last = i;
        } else {
            ++i;
        }
    }
    return last;
}

} // namespace

void CPannello_Pol::SplineBridge(CContour& contour, int k)
{
    if (k <= 2 || k >= contour.GetSize() - 2)
        return;
    CPointArray work;
    for (int i = k - 2; i <= k + 1; ++i) {
        const CContourPoint& p = *contour[i];
        const CPenPoint* last = work.GetLast();
        if (last && std::fabs(last->x - p.x) <= 1e-6 && std::fabs(last->y - p.y) <= 1e-6)
            continue;
        work.Add(p.x, p.y, 1);
    }
    // Fewer distinct points give no middle segment to take the bridge from: the gap stays open,
    // as it does near an end.
    if (work.GetSize() < 4)
        return;
    CCubicSpline spline(4);
    for (int i = 0; i < 4; ++i) {
        spline.x[static_cast<size_t>(i)] = work[i]->x;
        spline.y[static_cast<size_t>(i)] = work[i]->y;
    }
    spline.Compute();
    work.RemoveAll();
    for (int j = 0; j < 3; ++j)
        spline.Segment(j, kBridgeSteps).SampleSegment(spline.x[static_cast<size_t>(j)], spline.y[static_cast<size_t>(j)], work);
    if (work.GetSize() != 3 * kBridgeSteps + 1)
        return;
    for (int i = kBridgeSteps + 1; i < 2 * kBridgeSteps; ++i)
        contour.InsertPointAt(k + (i - kBridgeSteps - 1), work[i]->x, work[i]->y);
    contour.RecalcExtents();
}

void CPannello_Pol::ApplyEllipticCorrections(CSheetItem* upperItem, CSheetItem* lowerItem)
{
    CSheetItem& upper = upperItem ? *upperItem : TemplatePreview[TemplateItemIndex(1, true)];
    CSheetItem& lower = lowerItem ? *lowerItem : TemplatePreview[TemplateItemIndex(1, false)];
    struct Correction {
        int apply;
        CSheetItem& item;
        double at;
        const double* band;
    } corrections[] = {
        { CorrApplicaLESup, upper, std::fabs(TipLeadingEdgeY), CorrLESup },
        { CorrApplicaLEInf, lower, std::fabs(TipLeadingEdgeY), CorrLEInf },
        { CorrApplicaTESup, upper, std::fabs(TipTrailingEdgeY), CorrTESup },
        { CorrApplicaTEInf, lower, std::fabs(TipTrailingEdgeY), CorrTEInf },
    };
    for (const Correction& c : corrections) {
        if (!c.apply || c.item.m_contours.GetSize() == 0)
            continue;
        CContour& outline = *c.item.m_contours.GetAt(c.item.m_contours.GetSize() - 1);
        const int k = RemoveBand(outline, c.at - c.band[0], c.at + c.band[1]);
        if (k >= 0)
            SplineBridge(outline, k);
        outline.RecalcExtents();
    }
    upper.m_contours.RecalcExtents();
    lower.m_contours.RecalcExtents();
}

} // namespace velmora
