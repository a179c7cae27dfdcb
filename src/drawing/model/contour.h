// Contours: outlines of straight segments between points, with the pens they are drawn with.
//
// The printed sheets are made of them: rib and template outlines, lightening holes, spar notches,
// sheeting lines and cut paths, offset by the hot-wire kerf or the sheeting thickness.
// Coordinates are millimetres, y up. A closed outline is stored with its first point repeated as
// its last. The signed area is positive for points running clockwise (y up), and the offset
// shifts every edge to its right-hand side, so a positive distance moves a clockwise outline
// inwards.
//
// Tolerances: 0.00001 for zero-length edges and turning angles, 0.001 (Manhattan) for edges too
// short to offset, 0.1 between shifted edge ends joined at their midpoint.
#pragma once

#include "drawing/model/view_extents.h"

#include <memory>
#include <vector>

namespace velmora {

class CDrawingDevice;

class CContourPoint {
public:
    CContourPoint() = default;
    CContourPoint(double px, double py) : x(px), y(py) {}
    CContourPoint(const CContourPoint&) = default;
    CContourPoint& operator=(const CContourPoint&) = default;
    virtual ~CContourPoint() = default;

    double x = 0.0;
    double y = 0.0;

    // Counter-clockwise about the centre.
    void Rotate(double angle, const CContourPoint& centre);
    double DistanceTo(const CContourPoint& other) const;
};

class CContour {
public:
    CContour() = default;
    CContour(const CContour& other);
    CContour& operator=(const CContour& other);
    virtual ~CContour();

    int m_nColor = 0;         // COLORREF of the main line
    int m_nOutlineColor = 0;  // COLORREF of the outline pass
    int m_nPenStyle = 0;      // 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot, else solid
    int m_nOutlinePenStyle = 0;
    double m_dWidth = 0.0;
    double m_dOutlineWidth = -1.0;  // the outline pass is drawn only above -0.1
    int m_nClosedLoop = 1;          // decides the offset's clean-up
    int m_nMarker1 = 1;             // the markers belong to the wing-panel sheets; carried only
    int m_nDrawClosed = 0;          // drawing adds the segment back to the first point
    int m_nMarker2 = 0;
    int m_nMarker3 = 0;
    int m_nMarker4 = 1;
    CViewExtents m_extents;  // left = least x, top = greatest y

    int GetSize() const { return static_cast<int>(m_points.size()); }
    bool IsEmpty() const { return m_points.empty(); }
    CContourPoint* GetAt(int i) const { return m_points[static_cast<size_t>(i)].get(); }
    CContourPoint* operator[](int i) const { return GetAt(i); }

    void RemoveAll();
    void RemoveAt(int index);
    int AddPoint(double x, double y);
    int AddPointCopy(const CContourPoint& point);
    void InsertPointAt(int index, double x, double y);
    void InsertPointCopyAt(int index, const CContourPoint& point);
    void RecalcExtents();
    // All-zero extents count as empty: the first point sets all four sides.
    void WidenExtents(const CContourPoint& point);
    double ExtentsArea() const { return m_extents.Width() * m_extents.Height(); }

    // Shape builders; they append (a copy of the contour's point 0 closes each).
    void AddEllipse(const CContourPoint& centre, double rx, double ry);
    // The ellipse turned clockwise by phi, its x stretched by 1 / cos(psi).
    void AddRotatedEllipse(const CContourPoint& centre, double rx, double ry, double phi, double psi);
    // n - 1 evenly spaced angles and the closing copy; nothing for n < 2.
    void AddRotatedEllipseN(const CContourPoint& centre, double rx, double ry, double phi, double psi, int n);
    // The rectangle of half sizes a, b turned counter-clockwise by phi, x divided by cos(psi).
    void AddRotatedRectangle(const CContourPoint& centre, double a, double b, double phi, double psi);

    void Rotate(double angle, CContourPoint centre);
    // Leaves the extents as they are.
    void Translate(double dx, double dy);
    void MoveToOrigin();
    void MirrorX();
    void MirrorY();

    double SignedArea() const;
    // kind 1 least x, 2 greatest x, 3 greatest y, 4 least y, the first among equals; any other
    // kind point 0. Null and index -1 for an empty contour.
    CContourPoint* FindExtremePoint(int& index, int kind) const;
    // Least distance to a perpendicular foot on a segment; -1.0 when no foot lies on one.
    double DistanceToPoint(const CContourPoint& point) const;
    // Turning angle at point i in [0, pi]; 0 at the ends and next to zero-length edges.
    double TurnAngleAt(int i) const;

    // Shifts every edge by d to its right (orient: the sign follows the orientation so that a
    // positive d goes inwards on a closed loop), joins the corners and cleans up: loops removed
    // on a closed loop, the excursion past x = |d| + right cut off on a clipped open line.
    void Offset(double d, int clip, int orient);
    void RemoveLoops();

    // Outline pass (when its width is above -0.1), then the main pass on top.
    void Draw(CDrawingDevice& dc, const CViewExtents& mapping, double offsetX, double offsetY, int mirrorX,
              int mirrorY, const CViewExtents& mirrorRect, int highlight) const;

private:
    void DrawPass(CDrawingDevice& dc, const CViewExtents& mapping, double offsetX, double offsetY, int mirrorX,
                  int mirrorY, const CViewExtents& mirrorRect, int highlight, int color, int style,
                  double width) const;
    void CopyFieldsFrom(const CContour& other);

    std::vector<std::unique_ptr<CContourPoint>> m_points;
};

// The colour that selected contours and labels are drawn in (COLORREF).
inline constexpr int kSheetHighlightColor = 0xFF4000;

}  // namespace velmora
