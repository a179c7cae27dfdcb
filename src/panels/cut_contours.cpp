/*
 * Turns the profiles of a curve set into contours running half a cutter's diameter away, and
 * breaks flagged contours of a list into dashes. The two functions share m_nClosedLoop: the first
 * writes 0 for an outer path and 1 for an inner one, the second picks contours by it. Each
 * refreshes the list's extents once, after its last change.
 */
#include "panels/cut_contours.h"

#include "panels/rib_regions.h"

#include <vector>

namespace velmora {

int AppendCutterPaths(CVGXCurves& work, double diameter, bool markOuter, CContourList& list)
{
    // Written as a negation so that NaN is turned away along with zero and negative diameters.
    if (!(diameter > 0.0))
        return 0;
    CVGXCurves paths;
    for (int i = 0; i < work.GetSize(); ++i) {
        CCurveEntity* profile = work.GetAt(i);
        if (profile && profile->GetKind() == 12)
            profile->OffsetProfile(paths, diameter / 2.0);
    }
    int outer = -1;
    double longest = -1.0;
    for (int j = 0; j < paths.GetSize(); ++j) {
        const double length = paths.GetAt(j)->GetLength();
        if (length > longest) {
            longest = length;
            outer = j;
        }
    }
    int appended = 0;
    for (int j = 0; j < paths.GetSize(); ++j) {
        const int index = list.AddNew();
        CContour& c = *list.GetAt(index);
        c.m_nColor = kCutterPathColor;
        c.m_nOutlineColor = kCutterBandColor;
        c.m_dOutlineWidth = diameter;
        const bool isOuter = markOuter && j == outer;
        c.m_nClosedLoop = markOuter && !isOuter ? 1 : 0;
        c.m_nMarker4 = isOuter ? 2 : 1;
        // The contour is already in the list while it is being filled, so a failure has to take it
        // out again.
        if (!ContourToPolyline(*paths.GetAt(j), c)) {
            list.RemoveAt(index);
            continue;
        }
        ++appended;
    }
    list.RecalcExtents();
    return appended;
}

void ApplyPerforationBreaks(CContourList& list, bool outer, bool inner, double on, double off)
{
    if (!outer && !inner)
        return;
    for (int i = 0; i < list.GetSize();) {
        const CContour& c = *list.GetAt(i);
        const bool split = c.m_nMarker1 != 0 && (c.m_nClosedLoop == 0 ? outer : inner);
        if (!split) {
            ++i;
            continue;
        }
        const int before = list.GetSize();
        list.SplitIntoDashes(i, on, off);
        // The split removes the contour and leaves its pieces where it stood; an unsplittable
        // contour (too short, lengths below 1 mm) stays.
        const int pieces = list.GetSize() - before + 1;
        // With 5 contours and one split into 4 pieces the size becomes 8, pieces is 8 - 5 + 1 = 4,
        // and i lands behind the last dash.
        i += pieces > 0 ? pieces : 1;
    }
    list.RecalcExtents();
}

} // namespace velmora
