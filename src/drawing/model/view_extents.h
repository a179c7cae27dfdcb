// A world rectangle, or the mapping between world and device coordinates, in four doubles.
//
// World: millimetres, y up (top is the larger y). Device: pixels or printer units, y down.
// Read as a mapping the four places hold xScale, yScale, xOrigin, yOrigin (in the places of
// left, top, right, bottom): device x = (x - xOrigin) * xScale, device y = (y - yOrigin) * yScale.
// Rounding of world to device: trunc(v + 0.49999) (so 2.5 -> 2 and -2.5 -> -2), lengths with
// +-0.4999 by the sign of the scale; results beyond the int range are clamped to it (NaN -> 0).
// Tolerances: 0.00001 for zero and empty rectangles, 0.001 around ContainsPoint, -0.0001 for the
// intersection test.
#pragma once

#include "shared/geometry/pen_point.h"

namespace velmora {

class CRecordStream;

class CViewExtents {
public:
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    CViewExtents() = default;
    CViewExtents(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}

    // Mapping names of the same four places.
    double& xScale() { return left; }
    double& yScale() { return top; }
    double& xOrigin() { return right; }
    double& yOrigin() { return bottom; }
    double xScale() const { return left; }
    double yScale() const { return top; }
    double xOrigin() const { return right; }
    double yOrigin() const { return bottom; }

    void SetZero() { left = top = right = bottom = 0.0; }
    void CopyFrom(const CViewExtents& other) { *this = other; }
    void SetCorners(double x1, double y1, double x2, double y2);
    // Four doubles in the order left, right, bottom, top; false (nothing changed) when they are
    // not all there.
    bool Read(CRecordStream& stream);

    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
    int IsZero() const;
    int IsEmpty() const;
    int SetIntersection(const CViewExtents& a, const CViewExtents& b);
    int Intersects(const CViewExtents& other) const;
    void SetUnion(const CViewExtents& a, const CViewExtents& b);
    int ContainsPoint(double x, double y) const;
    void Inflate(double dx, double dy);
    void InflatePercent(double p);
    CPenPoint Center() const;

    void InitIdentity();
    // Device rectangle (l, t, r, b). A world rectangle of zero width and height, a device
    // rectangle of zero width or height, or a mapping that would not be finite leaves the
    // mapping as it was.
    void SetMapping(int dl, int dt, int dr, int db, const CViewExtents& world, bool isotropic);
    void SetMappingD(double dl, double dt, double dr, double db, const CViewExtents& world,
                     bool isotropic);

    int WorldToDeviceX(double x) const;
    int WorldToDeviceY(double y) const;
    double WorldToDeviceXd(double x) const { return (x - right) * left; }
    double WorldToDeviceYd(double y) const { return (y - bottom) * top; }
    double DeviceToWorldX(int ix) const { return ix / left + right; }
    double DeviceToWorldY(int iy) const { return iy / top + bottom; }
    int WorldToDeviceLengthX(double d) const;
    int WorldToDeviceLengthY(double d) const;
    double DeviceToWorldLength(int n) const { return n / left; }
    // Device rectangle out: l, t, r, b (only y is ordered).
    void WorldToDeviceRect(double x1, double y1, double x2, double y2, int& l, int& t, int& r,
                           int& b) const;
    CViewExtents DeviceToWorldRect(int l, int t, int r, int b) const;
    CViewExtents WorldToDeviceRectD(double x1, double y1, double x2, double y2) const;
};

// trunc(v) clamped to the int range; NaN gives 0.
int ClampToInt(double v);

}  // namespace velmora
