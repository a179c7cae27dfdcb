/*
 * Works with four doubles that stand either for a y-up rectangle or for a world-to-device mapping;
 * the object keeps no sign of which, so a caller must not mix the two uses. As a rectangle it can
 * be ordered, read from a stream, tested, intersected, joined and grown. As a mapping it is filled
 * by SetMapping or SetMappingD, which derive scales and origins from a device and a world
 * rectangle, and the conversion methods then need such a mapping in place. Integer device results
 * pass through ClampToInt.
 */
#include "drawing/model/view_extents.h"

#include "drawing/model/record_stream.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace velmora {

namespace {
constexpr double kZeroExtent = 0.00001;
constexpr double kContainMargin = 0.001;
constexpr double kIntersectSlack = -0.0001;
constexpr double kScaleFloor = 1e-8;
}  // namespace

int ClampToInt(double v)
{
    // NaN compares false with both limits below, so without this test it would reach the cast,
    // which is undefined for it.
    if (std::isnan(v))
        return 0;
    v = std::trunc(v);
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

void CViewExtents::SetCorners(double x1, double y1, double x2, double y2)
{
    left = std::min(x1, x2);
    right = std::max(x1, x2);
    top = std::max(y1, y2);
    bottom = std::min(y1, y2);
}

bool CViewExtents::Read(CRecordStream& stream)
{
    double l = 0, r = 0, b = 0, t = 0;
    if (!stream.ReadDouble(l) || !stream.ReadDouble(r) || !stream.ReadDouble(b) || !stream.ReadDouble(t))
        return false;
    left = l;
    right = r;
    bottom = b;
    top = t;
    return true;
}

int CViewExtents::IsZero() const
{
    return std::fabs(left) < kZeroExtent && std::fabs(top) < kZeroExtent && std::fabs(right) < kZeroExtent
        && std::fabs(bottom) < kZeroExtent;
}

int CViewExtents::IsEmpty() const
{
    return std::fabs(Width()) < kZeroExtent && std::fabs(Height()) < kZeroExtent;
}

int CViewExtents::SetIntersection(const CViewExtents& a, const CViewExtents& b)
{
    // The result is built apart from this object, so a or b may be the object itself. Rectangles
    // that lie apart come out inverted: 0..10 and 12..20 give left 12 and right 10, a width of -2.
    CViewExtents r(std::max(a.left, b.left), std::min(a.top, b.top), std::min(a.right, b.right),
        std::max(a.bottom, b.bottom));
    // The slack lets rectangles that share just an edge count as meeting, so an accepted result
    // can have zero or very slightly negative width or height.
    if (r.right - r.left > kIntersectSlack && r.top - r.bottom > kIntersectSlack) {
        *this = r;
        return 1;
    }
    SetZero();
    return 0;
}

int CViewExtents::Intersects(const CViewExtents& other) const
{
    const double l = std::max(left, other.left), r = std::min(right, other.right);
    const double t = std::min(top, other.top), b = std::max(bottom, other.bottom);
    return (r - l > kIntersectSlack && t - b > kIntersectSlack) ? 1 : 0;
}

void CViewExtents::SetUnion(const CViewExtents& a, const CViewExtents& b)
{
    // Each side is computed from the same side of a and b, so a or b may be this object. An
    // all-zero rectangle is not passed over: joined with 5..10 it gives 0..10.
    left = std::min(a.left, b.left);
    bottom = std::min(a.bottom, b.bottom);
    right = std::max(a.right, b.right);
    top = std::max(a.top, b.top);
}

int CViewExtents::ContainsPoint(double x, double y) const
{
    return (left - kContainMargin < x && x < right + kContainMargin && bottom - kContainMargin < y
               && y < top + kContainMargin)
        ? 1
        : 0;
}

void CViewExtents::Inflate(double dx, double dy)
{
    left -= dx;
    right += dx;
    top += dy;
    bottom -= dy;
}

void CViewExtents::InflatePercent(double p)
{
    // The percentage is added on each side, so the whole grows by twice as much: width 200 with p
    // = 5 gains 10 left and 10 right, giving 220.
    Inflate(Width() * p * 0.01, Height() * p * 0.01);
}

CPenPoint CViewExtents::Center() const
{
    CPenPoint p;
    p.x = (left + right) / 2.0;
    p.y = (top + bottom) / 2.0;
    p.pen = 1;
    return p;
}

void CViewExtents::InitIdentity()
{
    left = 1.0;
    top = 1.0;
    right = 0.0;
}

void CViewExtents::SetMapping(int dl, int dt, int dr, int db, const CViewExtents& world, bool isotropic)
{
    double wl = world.left, wt = world.top, wr = world.right, wb = world.bottom;
    const double w = wr - wl, h = wt - wb;
    if (w == 0.0 && h == 0.0)
        return;
    // A device without width or height gives no scale to divide by: keep the mapping.
    if (dr == dl || dt == db)
        return;
    // A world line has one side of zero length, which would divide by zero below; it is widened to
    // a square with the line in its middle.
    if (w == 0.0) {
        wl -= h / 2.0;
        wr += h / 2.0;
    } else if (h == 0.0) {
        wb -= w / 2.0;
        wt += w / 2.0;
    }
    const double ddl = dl, ddt = dt, ddr = dr, ddb = db;
    // For device 0, 0, 100, 200 and a world 50 wide and 100 high from the origin, xs is 2 and ys
    // is -2, and yo becomes 0 - 200 / -2 = 100. World y 100 then lands on device 0 and y 0 on 200.
    double xs = (ddr - ddl) / (wr - wl);
    double ys = (ddt - ddb) / (wt - wb);
    double xo = 0.0, yo = 0.0;
    if (isotropic) {
        double mx = 0.0, my = 0.0;
        // The smaller scale wins so that the whole world rectangle fits, and copysign keeps each
        // axis's direction. The surplus is halved to centre it: device 200 by 100 with world 100
        // by 100 gives xs 1, 200 units across, mx 50.
        if (std::fabs(xs) > std::fabs(ys)) {
            xs = std::copysign(std::fabs(ys), xs);
            mx = (std::fabs((ddr - ddl) / xs) - std::fabs(wr - wl)) / 2.0;
        } else {
            ys = std::copysign(std::fabs(xs), ys);
            my = (std::fabs((ddb - ddt) / ys) - std::fabs(wt - wb)) / 2.0;
        }
        xo = wl - ddl / xs - mx;
        yo = wb - ddb / ys - my;
    } else {
        // A scale too small to divide by is taken from the other axis, with y made negative so
        // that it still runs down the device.
        if (std::fabs(xs) < kScaleFloor)
            xs = std::fabs(ys);
        if (std::fabs(ys) < kScaleFloor)
            ys = -std::fabs(xs);
        xo = wl - ddl / xs;
        yo = wb - ddb / ys;
    }
    // Tested on the locals before anything is stored; a zero scale is turned away because the
    // device-to-world methods divide by it.
    if (!std::isfinite(xs) || !std::isfinite(ys) || !std::isfinite(xo) || !std::isfinite(yo) || xs == 0.0
        || ys == 0.0)
        return;
    left = xs;
    top = ys;
    right = xo;
    bottom = yo;
}

void CViewExtents::SetMappingD(double dl, double dt, double dr, double db, const CViewExtents& world,
                               bool isotropic)
{
    // Unlike SetMapping, this one does not widen a flat world rectangle: zero width or zero height
    // alone leaves the mapping as it was.
    const double wl = world.left, wt = world.top, wr = world.right, wb = world.bottom;
    if (wr - wl == 0.0 || wt - wb == 0.0)
        return;
    if (dr == dl || dt == db)
        return;
    double xs = (dr - dl) / (wr - wl);
    double ys = (dt - db) / (wt - wb);
    double xo = 0.0, yo = 0.0;
    if (isotropic) {
        double mx = 0.0, my = 0.0;
        if (std::fabs(xs) > std::fabs(ys)) {
            xs = std::copysign(std::fabs(ys), xs);
            mx = (std::fabs((dr - dl) / xs) - std::fabs(wr - wl)) / 2.0;
        } else {
            ys = std::copysign(std::fabs(xs), ys);
            my = (std::fabs((db - dt) / ys) - std::fabs(wt - wb)) / 2.0;
        }
        xo = wl - dl / xs - mx;
        yo = wb - db / ys - my;
    } else {
        xo = wl - dl / xs;
        yo = wb - db / ys;
    }
    if (!std::isfinite(xs) || !std::isfinite(ys) || !std::isfinite(xo) || !std::isfinite(yo))
        return;
    left = xs;
    top = ys;
    right = xo;
    bottom = yo;
}

int CViewExtents::WorldToDeviceX(double x) const
{
    return ClampToInt((x - right) * left + 0.49999);
}

int CViewExtents::WorldToDeviceY(double y) const
{
    return ClampToInt((y - bottom) * top + 0.49999);
}

int CViewExtents::WorldToDeviceLengthX(double d) const
{
    // The rounding term follows the scale's sign, so a positive length is rounded away from zero
    // on a flipped axis too: 3 at scale -2.2 gives -6.6 - 0.4999, so -7.
    return ClampToInt(left >= 0 ? d * left + 0.4999 : d * left - 0.4999);
}

int CViewExtents::WorldToDeviceLengthY(double d) const
{
    return ClampToInt(top >= 0 ? d * top + 0.4999 : d * top - 0.4999);
}

void CViewExtents::WorldToDeviceRect(double x1, double y1, double x2, double y2, int& l, int& t, int& r,
                                     int& b) const
{
    l = WorldToDeviceX(x1);
    r = WorldToDeviceX(x2);
    const int a = WorldToDeviceY(y1), c = WorldToDeviceY(y2);
    t = std::min(a, c);
    b = std::max(a, c);
}

CViewExtents CViewExtents::DeviceToWorldRect(int l, int t, int r, int b) const
{
    CViewExtents e;
    // SetCorners puts the sides in order, so the result is a proper world rectangle even when a
    // scale is negative.
    e.SetCorners(DeviceToWorldX(l), DeviceToWorldY(b), DeviceToWorldX(r), DeviceToWorldY(t));
    return e;
}

CViewExtents CViewExtents::WorldToDeviceRectD(double x1, double y1, double x2, double y2) const
{
    CViewExtents e;
    // The result is in device units but ordered as y up: its top is the larger number, which is
    // the lower edge on the device.
    e.SetCorners(WorldToDeviceXd(x1), WorldToDeviceYd(y1), WorldToDeviceXd(x2), WorldToDeviceYd(y2));
    return e;
}

}  // namespace velmora
