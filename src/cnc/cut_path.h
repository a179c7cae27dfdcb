// The 4-axis hot-wire cut path of a CNC foam panel: heating on, homing, the vertical warm-up
// stroke, the spars and lightening holes entered from above, the approach behind the trailing
// edge, the whole airfoil contour with the spar slots entered from below, the exit, the optional
// vertical cuts of the leading and trailing edge, homing and heating off.
//
// Every move goes through the G-code writer, which writes it or, in check-only mode, records it;
// the placement of the block and the extents of the path are checked against the machine, and
// every failed check adds a text to the panel's warning list (shown at once unless quiet).
//
// The geometry is worked in millimetres in three frames: the section frame of each end (chord
// from the leading edge, already turned by the incidence), the span from the left carriage plane
// (0) to the right one (the carriage distance), and the machine frame of each carriage plane
// (x from the trailing-edge side towards the leading edge, y up from the bottom of the block).
// Every coordinate reaches the writer in the writer's display unit.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velmora {

class CPannello_Pol_Cnc;
class CDialGCode4Assi;
class CCurveEntity;

namespace cutpath {

struct Pt {
    double x = 0.0;
    double y = 0.0;
};
using Contour = std::vector<Pt>;

// A spar slot or a lightening hole as two contours of equal point count, one in each carriage
// plane, point i of one paired with point i of the other.
struct ContourPair {
    Contour left;
    Contour right;
    bool hole = false;
    int index = 0; // the spar's or the hole's
};

// The division points strictly inside the outline's n equal parts (n copies of its first point
// for an outline no longer than 0.1), forced to n - 1 points (n for a closed one).
void AddSampledPoints(CCurveEntity& outline, Contour& out, int n);
// The same on the polyline through the points.
void AddSampledPoints(const Contour& polyline, Contour& out, int n);
// The polyline through the contour divided as above, followed by the contour's first point.
void ResampleContour(Contour& contour, int n);
// Both given the same point count; false when either is empty or they cannot be matched.
bool EqualizePointCounts(Contour& a, Contour& b);
// Restarts a closed contour (last point a copy of the first) at index k, for 0 < k < count - 1.
void RotateContourStart(Contour& contour, int k);
void MirrorContourX(Contour& contour);
void ReverseContour(Contour& contour);
void MakeCounterClockwise(Contour& contour);
double SignedArea(const Contour& contour);

} // namespace cutpath

// Result 1 when every placement and path-limit check passed, 0 when one failed (the path is still
// complete) or when the root and tip point sets differ (nothing generated), -1 when the panel
// cannot be recomputed or the writer's settings cannot make a path (nothing generated). In
// check-only mode `file` may be null and is never touched. The writer's check-only switch is set
// on entry and cleared on every return; the recorders and extents of an earlier generation are
// emptied first, so a generation that writes no header leaves no path behind.
int GenerateCutPath(CPannello_Pol_Cnc& panel, CDialGCode4Assi& writer, std::ostream* file, int checkOnly, int quiet);

// The panel's path written into a G-code file in write mode; the file is replaced whole or not at
// all. False, with the old file untouched, when the generation returned -1 or the file could not
// be written (reported). Quiet: the warnings are only collected in the panel's list, for the
// caller to show once the file is written.
bool ExportCutPath(CPannello_Pol_Cnc& panel, CDialGCode4Assi& writer, const std::string& fileName, int quiet = 0);

} // namespace velmora
