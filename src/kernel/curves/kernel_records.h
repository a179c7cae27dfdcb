// The plain records of the curve kernel.
//
// Conventions of the whole kernel:
// - Plane with x to the right and y up; angles in radians, counter-clockwise from +x, 0 .. 2*pi.
// - Lengths in model units (millimetres in the program). A positive offset distance lies to the
//   right of the direction of travel; a positive bulge and a positive curvature turn
//   counter-clockwise.
// - Parameters: a line runs over 0 .. 1, an arc over 0 .. 1 (a full circle over 0 .. 2, the part
//   above 1 on the complementary arc), a pcurve over 0 .. vertex count - 1 (segment index plus
//   local parameter), a spline over knot[order - 1] .. knot[count].
// - Homogeneous control points are stored (x*w, y*w, w).
// - Records are plain C-style data: owners free them explicitly with the kernel's free
//   functions; nothing here has constructors or destructors.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora::kernel {

// A point or a vector.
struct CKPoint {
    double x;
    double y;
};

// An axis-aligned box; a point's box has min = max.
struct CKBox {
    double xmin;
    double ymin;
    double xmax;
    double ymax;
};

// A curve parameter and the index of the geometry piece that holds it (arc and pcurve: integer
// part of the value; spline family: knot span; line: 1 (unused); corner: 0).
struct CKParam {
    double value;
    int32_t index;
};

// Doubly linked list node and header. A list never owns its data pointers.
struct CKNode {
    CKNode* prev;
    CKNode* next;
    void* data;
};

struct CKList {
    CKNode* head;
    CKNode* tail;
    int32_t count;
};

// A recycling pool of one record kind: a slot array of `capacity` pointers (each null or a
// recycled object) and the number of objects of the kind taken and not yet given back.
// A capacity change applies to the next slot array; slotCount is the size of the current one.
struct CKPool {
    void** slots;
    int32_t capacity;
    int32_t liveCount;
    int32_t slotCount;
};

enum CKCurveType : int32_t {
    kCurveLine = 0,
    kCurveArc = 1,      // arc or full circle
    kCurvePcurve = 2,   // polyline whose segments carry a bulge
    kCurveEllipse = 3,  // ellipse or elliptical arc held as a rational spline
    kCurveSpline = 4,   // rational B-spline
    kCurveBezier = 5,   // Bezier spline
    kCurveCorner = 6,   // a point with an incoming and an outgoing tangent
};

struct CKCurve {
    CKCurveType type;
    void* geometry;  // owned; the record of the type
    CKBox box;       // over the current parameter range
    CKParam start;
    CKParam end;
    uint32_t user;   // the caller's word, zero at creation, copied by CurveCopy
};

struct CKLine {
    CKPoint start;
    CKPoint end;
};

// Start point, bulge = tan(sweep / 4) (positive counter-clockwise), end point; parameter 0 .. 1
// of its rational quadratic Bezier form. Flat when |4 * bulge| is within the resolution.
struct CKBulgeSegment {
    CKPoint start;
    double bulge;
    CKPoint end;
};

// An arc record: its bulge segment, then the zero-radius mark (the arc stands for its centre; the
// segment only supplies directions). A full circle holds its first half-turn (|bulge| = 1).
struct CKArc {
    CKBulgeSegment segment;
    uint8_t zeroRadius;
};

struct CKCorner {
    CKPoint point;
    CKPoint tangentIn;
    CKPoint tangentOut;
};

// A pcurve vertex: the point and the bulge of the segment that starts at it (the last vertex's
// bulge is not used and is kept 0).
struct CKVertex {
    double x;
    double y;
    double bulge;
};

// One chunk of pcurve vertices; segment i covers local parameters i .. i + 1.
struct CKPcurveChunk {
    CKVertex* vertices;  // room for `capacity` vertices; null when capacity is 0
    int32_t count;
    int32_t capacity;
};

// A pcurve: the head chunk followed by the list of continuation chunks (null when none). The
// first vertex of a continuation chunk repeats the previous chunk's last vertex.
struct CKPcurve {
    CKPcurveChunk head;
    CKList* chunks;  // of CKPcurveChunk*
};

// A curvature extreme of a spline (its curvature cache holds an array of them).
struct CKCurvatureRecord {
    double curvature;
    double param;
    int32_t span;
};

// The record of the spline family (types 3, 4, 5).
struct CKSpline {
    double* controlPoints;  // count homogeneous triples
    double* knots;          // count + order, non-decreasing
    int32_t unused;
    CKCurvatureRecord* cache;  // curvature extremes, null until computed
    double offset;             // the curve is the base spline moved this far to the right
    int32_t count;
    int32_t order;
    int32_t cacheCount;  // -1 while the cache is not computed
};

// x' = m00 x + m01 y + m02, y' = m10 x + m11 y + m12.
struct CKTransform {
    double m00, m01, m02;
    double m10, m11, m12;
};

// One intersection of two curves. Kind: negative an end of a coincident stretch (-1, -2);
// positive odd a transversal crossing; positive even a tangential contact (the value is the
// root's multiplicity). The flag marks a pair of crossings within the model tolerance of tangency.
struct CKIntersection {
    CKPoint point;
    double distance;
    CKParam t1;
    CKParam t2;
    int32_t kind;
    uint8_t flag;
};

// An extreme point of a curve along an axis: parameter, piece index, coordinate, sense.
struct CKExtreme {
    double param;
    int32_t index;
    double coordinate;
    int32_t sense;
};

// A parameter interval (the regular pieces of an offset spline).
struct CKParamInterval {
    CKParam start;
    CKParam end;
};

// A homogeneous point (x*w, y*w, w); a Cartesian point has w = 1.
struct CKHomogPoint {
    double x;
    double y;
    double w;
};

// Knot spacing of fitted splines.
enum CKKnotKind : int32_t {
    kKnotsCentripetal = 0,
    kKnotsUniform = 1,
    kKnotsClampedUniform = 2,
    kKnotsChordLength = 3,
    kKnotsGiven = 4,
};

// End condition of an open fit (derivatives with respect to the spline parameter).
enum CKEndCondition : int32_t {
    kEndEstimated = 0,  // from the nearest three fit points
    kEndDerivative = 1, // the given vector
    kEndDirection = 2,  // the end chord projected on the given direction
};

}  // namespace velmora::kernel
