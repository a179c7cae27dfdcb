// The integer encodings of the polar columns of the archive.
//
// Each encoding keeps exactly the archive's arithmetic (truncation toward zero after the given
// offset, in double precision) and returns no value when the result does not fit its column:
// 0..255 for [Alfa], 0..254 for the modification bytes (255 marks a modification that is not
// applied, so no applied value may encode to it), -32768..32767 for the Integer columns [Re],
// [CL], [CD], [CM]. Non-finite values never fit. Callers refuse to store such values
// (ReportUnstorable) instead of storing a wrapped key.
#pragma once

#include <optional>

namespace polar_encoding {

constexpr int kNotApplied = 255;

std::optional<int> EncodeRe(long re);                  // (Re + 500) / 1000, integer division
std::optional<int> EncodeAlfa(double alpha);           // trunc((alpha + 10) x 10)
std::optional<int> EncodeCoefficient(double v);        // trunc(v x 10000 + 0.5)
std::optional<int> EncodeTransition(double v);         // trunc(v x 200 + 0.5)
std::optional<int> EncodeFlapAngle(double v);          // trunc(v x 10 + 100.5)
std::optional<int> EncodeFlapHinge(double v);          // trunc((v - 0.4) x 400 + 0.5)
std::optional<int> EncodeNoseRadiusRatio(double v);    // trunc(v x 25 + 0.5)
std::optional<int> EncodeNoseBlending(double v);       // trunc(v x 400 + 0.5)
std::optional<int> EncodeTEGap(double v);              // trunc(v x 50 + 0.5)
std::optional<int> EncodeTEBlending(double v);         // trunc((v - 0.4) x 400 + 0.5)
std::optional<int> EncodeThicknessCamber(double v);    // trunc(v x 1000 + 0.5), [SpessMax] [CurvMax]
std::optional<int> EncodePosition(double v);           // trunc(v x 200 + 0.5), [SpessMaxP] [CurvMaxP]

int DecodeRe(int b);
double DecodeAlfa(int b);
double DecodeCoefficient(int b);
double DecodeTransition(int b);
double DecodeFlapAngle(int b);
double DecodeFlapHinge(int b);
double DecodeNoseRadiusRatio(int b);
double DecodeNoseBlending(int b);
double DecodeTEGap(int b);
double DecodeTEBlending(int b);
double DecodeThicknessCamber(int b);
double DecodePosition(int b);

// Tells the user that a value cannot be stored in the archive column (message 64201).
void ReportUnstorable(const char* column, double value);

// String-table ids of the phrases that describe the applied modifications.
namespace phrase {
constexpr int kThicknessOnly = 62619;
constexpr int kThicknessPosOnly = 62620;
constexpr int kThicknessBoth = 62621;
constexpr int kCamberOnly = 62622;
constexpr int kCamberPosOnly = 62623;
constexpr int kCamberBoth = 62624;
constexpr int kTopTransition = 62625;
constexpr int kBottomTransition = 62626;
constexpr int kBothTransitions = 62627;
constexpr int kNose = 62628;
constexpr int kTrailingEdge = 62629;
constexpr int kFlap = 62630;
}  // namespace phrase

}  // namespace polar_encoding
