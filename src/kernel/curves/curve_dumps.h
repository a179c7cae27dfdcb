// Diagnostic printers of curves, their records and intersection records, and console readers,
// for tracing the kernel during development. A null stream means standard output.
//
// Formats are fixed so that dumps of different runs compare line by line: doubles "%.12lf"
// with one blank in place of the sign when not negative, integers "%d" likewise, booleans
// " TRUE" or "FALSE", a point as x, a tab, y; a homogeneous point as its Cartesian point.
// Angles are printed in radians and in degrees.
#pragma once

#include "kernel/curves/kernel_records.h"

#include <cstdio>

namespace velmora::kernel {

void PrintReal(std::FILE* stream, double x);
void PrintInt(std::FILE* stream, int n);
void PrintBool(std::FILE* stream, bool b);
void PrintText(std::FILE* stream, const char* text);
void PrintTab(std::FILE* stream);
void PrintTabs(std::FILE* stream, int n);
void PrintNewline(std::FILE* stream);
void PrintPoint(std::FILE* stream, CKPoint p);
void PrintHomogeneousPoint(std::FILE* stream, const double* p);
double ReadReal();
int ReadInt();
void ReadPoint(CKPoint* out);

void CurvePrint(const CKCurve* curve, std::FILE* stream);
void CurveLinePrint(const CKLine* line, double start, double end, std::FILE* stream);
void CurveArcPrint(const CKCurve* curve, std::FILE* stream);
void CurvePcurvePrint(const CKPcurve* record, std::FILE* stream);
void PcurveChunkPrint(const CKPcurveChunk* chunk, std::FILE* stream);
void CurveSplinePrint(const CKSpline* record, std::FILE* stream);
void SplineRecordPrint(const double* control, int count, int order, const double* knots, double offset,
                       std::FILE* stream);
void CurveEllipsePrint(const CKSpline* record, std::FILE* stream);
void IntersectionPrint(const CKIntersection* record, std::FILE* stream);

}  // namespace velmora::kernel
