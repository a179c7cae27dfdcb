// What the preview control shows: an item made of strokes of points, in millimetres, y upwards.
//
// These plain records stand in for the drawing model's sheet items until the control is fed
// from that model; a caller fills the points (with the pen flag of each: 1 joins the point to
// the previous one, 0 starts a new stroke). Each stroke is one contour of the item.
//
// An item's extents are those of its own points; it is shown displaced by its offsets and, when
// its mirror flags are set, mirrored about the centre of its extents.
#pragma once

#include <vector>

namespace velmora {

struct PreviewPoint {
    double x = 0, y = 0;
    int pen = 1;
};

// A world rectangle in millimetres; empty until a point is added.
struct PreviewRect {
    double left = 0, bottom = 0, right = 0, top = 0;
    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
    bool IsEmpty() const { return !(right > left) && !(top > bottom); }
    // Inside with the 0.001 margin the view extents always allowed.
    bool Contains(double x, double y) const
    {
        constexpr double kMargin = 0.001;
        return x >= left - kMargin && x <= right + kMargin && y >= bottom - kMargin && y <= top + kMargin;
    }
};

class CPreviewItem {
public:
    std::vector<PreviewPoint> m_points;
    double m_dOffsetX = 0, m_dOffsetY = 0;  // millimetres
    bool m_bMirrorX = false, m_bMirrorY = false;
    bool m_bHighlight = false;
    int m_nKey = -1;  // sheet number, -1 when on no sheet

    PreviewRect Extents() const;
    // The strokes as point lists, in the item's own coordinates.
    std::vector<std::vector<PreviewPoint>> Contours() const;
    // The strokes where they are shown (offsets and mirrors applied).
    std::vector<std::vector<PreviewPoint>> PlacedContours() const;

    // Index of the smallest closed contour (first point repeated at the end, within 1e-6)
    // containing the point (item coordinates); -1 when none.
    int FindSmallestAt(double x, double y) const;
    // Index of the contour passing nearest the point, when within `limit` millimetres; else -1.
    int FindNearestWithin(double x, double y, double limit) const;
};

}  // namespace velmora
