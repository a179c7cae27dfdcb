// The text of a dimension: its measured length or angle formatted by the dimension style into up
// to eight pieces (primary value, upper and lower tolerance, suffix; the same four in alternate
// units), and the sizes of those pieces and of the whole block in drawing units.
//
// Texts are Windows-1252 bytes (degree sign 0xB0, plus-minus sign 0xB1). Linear formats: 0
// scientific, 1 decimal, 2 engineering (feet and decimal inches), 3 architectural (feet, inches
// and a fraction), 4 fractional; values of formats 2 and 3 are inches. Angle formats: 0 decimal
// degrees, 1 degrees, minutes and seconds, 2 grads, 3 radians.
//
// Rounding never shows a unit's full count: a fraction that rounds up to a whole carries into
// the inches (and twelve inches into a foot), sixty seconds into a minute and sixty minutes into
// a degree. Fractions are at most 1/256 whatever decimals a file holds (the stored value stays),
// and printf precisions are held within 0..20.
#pragma once

#include "drawing/database/text_dim_style.h"

#include <cstdint>
#include <string>

namespace velmora {

// step x (value / step + 0.499999) truncated, for a step of at least 1e-7; else the value.
double RoundDimValue(double value, double step);

// The output is left as it was for a format outside 0..4.
void FormatDimNumber(double value, std::int16_t format, std::int16_t decimals, char separator,
                     std::uint8_t zeroLeading, std::uint8_t zeroTrailing, std::uint8_t zeroFeet,
                     std::uint8_t zeroInches, std::string& out);
// The output is emptied; it stays empty for a format outside 0..3.
void FormatDimAngle(double radians, std::int16_t format, std::int16_t decimals, char separator,
                    std::uint8_t zeroLeading, std::uint8_t zeroTrailing, std::string& out);
// Every "." becomes the separator (when it is not ".").
void ApplyDecimalSeparator(char separator, std::string& text);

// A non-empty override becomes the main text alone (the suffix untouched).
void FormatLinearText(const CDimStyle& style, const std::string& override, double value, std::string& main,
                      std::string& upper, std::string& lower, std::string& suffix);
// Alternate units: texts only without an override and with the style's alternate units on.
void FormatAltText(const CDimStyle& style, const std::string& override, double value, std::string& main,
                   std::string& upper, std::string& lower, std::string& suffix);
void FormatAngularText(const CDimStyle& style, const std::string& override, double radians, std::string& main,
                       std::string& upper, std::string& lower, std::string& suffix);

// Indices of the text block's pieces; index 8 of the sizes holds the block's totals.
enum DimTextPiece { kDimMain = 0, kDimUpper = 1, kDimLower = 2, kDimSuffix = 3, kDimAltMain = 4, kDimAltUpper = 5,
                    kDimAltLower = 6, kDimAltSuffix = 7, kDimBlock = 8 };

struct CDimTextBlock {
    std::string texts[8];
    double widths[9] = {};
    double heights[9] = {};
};

// Formats (linear: primary and alternate; angular: primary only) and measures the pieces in the
// text style's face at the style's text height x overall scale, the sizes the texts are drawn at.
void BuildTextBlock(const CDimStyle& style, const std::string& override, double value, bool linear,
                    CDimTextBlock& block);
// The two halves of BuildTextBlock: the texts alone, and the sizes of the texts in the block.
void FormatTextBlock(const CDimStyle& style, const std::string& override, double value, bool linear,
                     CDimTextBlock& block);
void MeasureTextBlock(const CDimStyle& style, CDimTextBlock& block);


}  // namespace velmora
