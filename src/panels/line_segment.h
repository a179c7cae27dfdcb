// A spanwise straight line through two stations: x the span position, y and z two section
// coordinates at it. Every extrapolation of the foam templates and CNC paths along the span goes
// through SetAtX.
#pragma once

namespace velmora {

class CLineSegment {
public:
    CLineSegment() = default;
    CLineSegment(double px, double py, double pz) : x(px), y(py), z(pz) { }
    CLineSegment(const CLineSegment&) = default;
    CLineSegment& operator=(const CLineSegment&) = default;
    virtual ~CLineSegment() = default;

    // This record at x on the lines through a and b, extended beyond them: 1. 0 for stations
    // closer than 0.001 in x (y and z 0), or for a z line that cannot be solved (y kept).
    int SetAtX(const CLineSegment& a, const CLineSegment& b, double atX);

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

} // namespace velmora
