/*
 * Writes curves, their records and intersection hits as fixed-format text, and reads numbers and
 * points from standard input. The small printers at the top do all the output and pass their
 * stream through Out, so a null stream may be handed all the way down. CurvePrint is the entry for
 * a whole curve: it names the type, prints the parameter range, then picks the record printer by
 * the type tag, because the tag decides what the geometry pointer may be cast to. The printers
 * only read their records and keep no state between calls.
 */
#include "kernel/curves/curve_dumps.h"

#include "kernel/curves/curve.h"
#include "kernel/curves/ellipse_axes.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/tolerances.h"

#include <cmath>

namespace velmora::kernel {

namespace {

std::FILE* Out(std::FILE* stream) { return stream ? stream : stdout; }
// Radians in one degree, so dividing an angle by it gives degrees: 1.5707963 / 0.0174533 is 90.
constexpr double kDegree = 0.0174532925199433;

}  // namespace

void PrintReal(std::FILE* stream, double x) {
    // Unlike x >= 0, the negated test also gives a NaN the blank, since every ordering comparison
    // with a NaN is false.
    if (!(x < 0)) std::fputc(' ', Out(stream));
    std::fprintf(Out(stream), "%.12lf", x);
}

void PrintInt(std::FILE* stream, int n) {
    if (n >= 0) std::fputc(' ', Out(stream));
    std::fprintf(Out(stream), "%d", n);
}

// Both words fill five characters, so what follows them stays aligned.
void PrintBool(std::FILE* stream, bool b) { std::fputs(b ? " TRUE" : "FALSE", Out(stream)); }
void PrintText(std::FILE* stream, const char* text) { std::fputs(text ? text : "", Out(stream)); }
void PrintTab(std::FILE* stream) { std::fputc('\t', Out(stream)); }
void PrintTabs(std::FILE* stream, int n) {
    for (int i = 0; i < n; ++i) PrintTab(stream);
}
void PrintNewline(std::FILE* stream) { std::fputc('\n', Out(stream)); }

void PrintPoint(std::FILE* stream, CKPoint p) {
    PrintReal(stream, p.x);
    PrintTab(stream);
    PrintReal(stream, p.y);
}

// The three doubles are x times the weight, y times the weight, and the weight: (2, 4, 2) prints
// as 1 and 2. The weight must not be zero.
void PrintHomogeneousPoint(std::FILE* stream, const double* p) {
    PrintReal(stream, p[0] / p[2]);
    PrintTab(stream);
    PrintReal(stream, p[1] / p[2]);
}

double ReadReal() {
    double x = 0.0;
    // When the input is not a number, scanf leaves that text unread and the next read meets it
    // again. The caller gets 0, the same as for an entered zero.
    if (std::scanf("%lf", &x) != 1) return 0.0;
    return x;
}

int ReadInt() {
    int n = 0;
    if (std::scanf("%d", &n) != 1) return 0;
    return n;
}

void ReadPoint(CKPoint* out) {
    out->x = ReadReal();
    out->y = ReadReal();
}

void CurveLinePrint(const CKLine* line, double start, double end, std::FILE* stream) {
    // The printed ends follow the curve's range, not the record's own end points: a record from
    // (0, 0) to (10, 0) with range 0.25 to 0.5 prints (2.5, 0) and (5, 0).
    auto at = [line](double t) {
        return CKPoint{line->start.x + t * (line->end.x - line->start.x), line->start.y + t * (line->end.y - line->start.y)};
    };
    PrintText(stream, "First endpoint\t\t");
    PrintPoint(stream, at(start));
    PrintNewline(stream);
    PrintText(stream, "Second endpoint\t\t");
    PrintPoint(stream, at(end));
}

void CurveArcPrint(const CKCurve* curve, std::FILE* stream) {
    CKPoint centre{0, 0}, a{0, 0}, b{0, 0};
    double r = 0, start = 0, sweep = 0;
    int direction = 0;
    CurveArcData(curve, &centre, &r, &start, &sweep, &direction);
    CurveStartPoint(curve, &a);
    CurveEndPoint(curve, &b);
    // The sweep counts as an amount and the direction supplies its sign. The result is not brought
    // back into one turn: start 270 degrees and sweep 180 print 450 for direction 1 and 90 for
    // direction -1.
    const double end = direction == 1 ? start + sweep : start - sweep;
    auto angle = [&](const char* label, double x) {
        PrintText(stream, label);
        PrintTabs(stream, 3);
        PrintReal(stream, x);
        PrintTab(stream);
        PrintReal(stream, x / kDegree);
        PrintNewline(stream);
    };
    PrintText(stream, "Center\t\t\t");
    PrintPoint(stream, centre);
    PrintNewline(stream);
    PrintText(stream, "Radius\t\t\t");
    PrintReal(stream, r);
    PrintNewline(stream);
    angle("Start angle", start);
    angle("Sweep", sweep);
    angle("End Angle", end);
    PrintText(stream, "Direction\t\t\t");
    PrintInt(stream, direction);
    PrintNewline(stream);
    PrintText(stream, "Start point\t\t");
    PrintPoint(stream, a);
    PrintNewline(stream);
    PrintText(stream, "End point\t\t");
    PrintPoint(stream, b);
}

void PcurveChunkPrint(const CKPcurveChunk* chunk, std::FILE* stream) {
    PrintNewline(stream);
    // A bulge belongs to the segment leaving its vertex, so the chunk's last vertex is printed
    // separately without one. The bound i + 1 < count also keeps chunks of no or one vertex out of
    // the loop.
    for (int i = 0; i + 1 < chunk->count; ++i) {
        PrintPoint(stream, CKPoint{chunk->vertices[i].x, chunk->vertices[i].y});
        PrintTabs(stream, 2);
        PrintReal(stream, chunk->vertices[i].bulge);
        PrintNewline(stream);
    }
    // No newline follows this vertex; the next chunk's leading newline, or the closing one of
    // CurvePrint, ends the line.
    if (chunk->count > 0) {
        const CKVertex& v = chunk->vertices[chunk->count - 1];
        PrintPoint(stream, CKPoint{v.x, v.y});
    }
}

void CurvePcurvePrint(const CKPcurve* record, std::FILE* stream) {
    PrintTab(stream);
    PrintText(stream, "Points:\t\t\t\tBulge:");
    PrintNewline(stream);
    PcurveChunkPrint(&record->head, stream);
    // The head chunk lies inside the record and precedes the listed ones along the curve.
    // Neighbouring chunks share their joint vertex, so it appears twice: without a bulge at the
    // end of one chunk and with its bulge at the start of the next.
    for (CKNode* n = ListHead(record->chunks); n; n = NodeNext(n)) {
        PcurveChunkPrint(static_cast<const CKPcurveChunk*>(NodeData(n)), stream);
    }
}

// The control array holds 3 * count doubles and the knot array count + order: 4 control points of
// order 4 need 12 doubles and 8 knots.
void SplineRecordPrint(const double* control, int count, int order, const double* knots, double offset,
                       std::FILE* stream) {
    PrintText(stream, "The number of control points is\t\t");
    PrintInt(stream, count);
    PrintNewline(stream);
    PrintText(stream, "The order of the spline is\t\t");
    PrintInt(stream, order);
    PrintNewline(stream);
    if (offset > Resolution()) {
        PrintText(stream, "Offset of the spline is\t\t");
        PrintTabs(stream, 3);
        PrintReal(stream, offset);
        PrintNewline(stream);
    }
    PrintTab(stream);
    PrintText(stream, "Control points:\t\t");
    PrintNewline(stream);
    for (int i = 0; i < count; ++i) {
        PrintHomogeneousPoint(stream, control + 3 * i);
        PrintNewline(stream);
    }
    PrintTab(stream);
    PrintText(stream, "Knots:\t\t");
    PrintNewline(stream);
    for (int i = 0; i < count + order; ++i) {
        PrintReal(stream, knots[i]);
        PrintNewline(stream);
    }
}

void CurveSplinePrint(const CKSpline* record, std::FILE* stream) {
    SplineRecordPrint(record->controlPoints, record->count, record->order, record->knots, record->offset, stream);
}

void CurveEllipsePrint(const CKSpline* record, std::FILE* stream) {
    CKPoint centre;
    double major, minor, angle;
    // An ellipse is stored as a spline record, so its centre, axes and angle are worked out from
    // that record. The locals may be read only after this succeeds.
    if (!EllipseRecordAxes(record, &centre, &major, &minor, &angle)) {
        PrintText(stream, "Computation failed\n");
        return;
    }
    PrintText(stream, "Center\t\t\t");
    PrintPoint(stream, centre);
    PrintNewline(stream);
    PrintText(stream, "Major axis\t\t\t\t");
    PrintReal(stream, major);
    PrintNewline(stream);
    PrintText(stream, "Minor axis\t\t\t\t");
    PrintReal(stream, minor);
    PrintNewline(stream);
    PrintText(stream, "Angle\t\t\t\t\t");
    PrintReal(stream, angle);
    if (record->offset > Resolution()) {
        PrintText(stream, "Offset of the spline is\t\t");
        PrintReal(stream, record->offset);
        PrintTabs(stream, 3);
        PrintNewline(stream);
    }
}

void CurvePrint(const CKCurve* curve, std::FILE* stream) {
    const double res = Resolution();
    PrintNewline(stream);
    switch (curve->type) {
    case kCurveLine: PrintText(stream, "The curve is a 2d line\n"); break;
    case kCurveArc:
        // The record covers 0 to 1 and its complementary half 1 to 2, so a full circle must run
        // from 0 to 2 within the resolution; a range of 0 to 1 prints as an arc.
        PrintText(stream, std::fabs(curve->start.value) <= res && curve->end.value >= 2.0 - res
                              ? "The curve is a 2d circle\n"
                              : "The curve is a 2d arc\n");
        break;
    case kCurvePcurve: PrintText(stream, "The curve is a 2d pcurve\n"); break;
    case kCurveSpline: PrintText(stream, "The curve is a 2d spline\n"); break;
    case kCurveBezier: PrintText(stream, "The curve is a 2d Bezier spline\n"); break;
    case kCurveEllipse: PrintText(stream, "The curve is a 2d ellipse\n"); break;
    default: PrintText(stream, "The curve's type is unknown\n"); break;
    }
    PrintText(stream, "The start parameter of the curve is");
    PrintTab(stream);
    PrintReal(stream, curve->start.value);
    PrintNewline(stream);
    PrintText(stream, "The  end  parameter of the curve is");
    PrintTab(stream);
    PrintReal(stream, curve->end.value);
    PrintNewline(stream);
    // Splines, Beziers and ellipses share one record type, but the ellipse prints its axes instead
    // of control points. An unknown type ends after its range, since nothing tells how to read its
    // geometry.
    switch (curve->type) {
    case kCurveLine:
        CurveLinePrint(static_cast<const CKLine*>(curve->geometry), curve->start.value, curve->end.value, stream);
        break;
    case kCurveArc: CurveArcPrint(curve, stream); break;
    case kCurvePcurve: CurvePcurvePrint(static_cast<const CKPcurve*>(curve->geometry), stream); break;
    case kCurveEllipse: CurveEllipsePrint(static_cast<const CKSpline*>(curve->geometry), stream); break;
    case kCurveSpline:
    case kCurveBezier: CurveSplinePrint(static_cast<const CKSpline*>(curve->geometry), stream); break;
    default: break;
    }
    PrintNewline(stream);
}

void IntersectionPrint(const CKIntersection* r, std::FILE* stream) {
    PrintNewline(stream);
    if (r->kind < 0) PrintText(stream, "Coincident segments\n");
    PrintText(stream, "t1 = ");
    PrintReal(stream, r->t1.value);
    PrintTab(stream);
    PrintText(stream, "j1 = ");
    PrintInt(stream, r->t1.index);
    PrintTab(stream);
    PrintText(stream, "t2 = ");
    PrintReal(stream, r->t2.value);
    PrintTab(stream);
    PrintText(stream, "j2 = ");
    PrintInt(stream, r->t2.index);
    PrintNewline(stream);
    PrintText(stream, "pt\t");
    PrintPoint(stream, r->point);
    PrintText(stream, "\t, dist = \t");
    PrintReal(stream, r->distance);
    PrintNewline(stream);
    // Odd kinds are crossings and even ones touches, as with the root multiplicities 1 and 2. Kind
    // 0 gets no line, and negative kinds were reported at the top.
    if (r->kind >= 1) PrintText(stream, r->kind % 2 == 1 ? "Transversal intersection\n" : "Tangential intersection\n");
}

}  // namespace velmora::kernel
