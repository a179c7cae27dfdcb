/*
 * Turns physical polar values into the small integers of the archive columns and back. The
 * encoders scale and shift a value, then check its range, yielding nullopt instead of a wrapped
 * number. The decoders undo scale and shift without any check. An encoder and its decoder share
 * one scale and offset, so changing one alone would misread stored rows.
 */
#include "shared/database/polar_encoding.h"

#include "platform/reporter.h"

#include <cmath>

namespace polar_encoding {

namespace {

constexpr int kUnstorableValue = 64201;

std::optional<int> Fit(double v, double lo, double hi)
{
    // NaN compares false with both bounds, so without this test it would reach the cast, which is
    // undefined for it.
    if (!std::isfinite(v))
        return std::nullopt;
    const double t = std::trunc(v);
    if (t < lo || t > hi)
        return std::nullopt;
    return static_cast<int>(t);
}

std::optional<int> Byte(double v)
{
    return Fit(v, 0.0, 254.0);
}

std::optional<int> Integer(double v)
{
    return Fit(v, -32768.0, 32767.0);
}

}  // namespace

std::optional<int> EncodeRe(long re)
{
    // Widened first so that adding 500 cannot overflow a 32-bit long. 1234567 gives 1235067 / 1000
    // = 1235, which DecodeRe returns as 1235000.
    const long long k = (static_cast<long long>(re) + 500) / 1000;
    if (k < -32768 || k > 32767)
        return std::nullopt;
    return static_cast<int>(k);
}

std::optional<int> EncodeAlfa(double alpha)
{
    return Fit((alpha + 10.0) * 10.0, 0.0, 255.0);
}

std::optional<int> EncodeCoefficient(double v)
{
    return Integer(v * 10000.0 + 0.5);
}

std::optional<int> EncodeTransition(double v)
{
    return Byte(v * 200.0 + 0.5);
}

std::optional<int> EncodeFlapAngle(double v)
{
    // The offset of 100 makes room for negative angles: -5 gives 50.5, stored as 50, while 15.5
    // gives 255.5 and is refused because 255 is reserved.
    return Byte(v * 10.0 + 100.5);
}

std::optional<int> EncodeFlapHinge(double v)
{
    return Byte((v - 0.4) * 400.0 + 0.5);
}

std::optional<int> EncodeNoseRadiusRatio(double v)
{
    return Byte(v * 25.0 + 0.5);
}

std::optional<int> EncodeNoseBlending(double v)
{
    return Byte(v * 400.0 + 0.5);
}

std::optional<int> EncodeTEGap(double v)
{
    return Byte(v * 50.0 + 0.5);
}

std::optional<int> EncodeTEBlending(double v)
{
    return Byte((v - 0.4) * 400.0 + 0.5);
}

std::optional<int> EncodeThicknessCamber(double v)
{
    return Byte(v * 1000.0 + 0.5);
}

std::optional<int> EncodePosition(double v)
{
    return Byte(v * 200.0 + 0.5);
}

int DecodeRe(int b)
{
    return b * 1000;
}

double DecodeAlfa(int b)
{
    return b * 0.1 - 10.0;
}

double DecodeCoefficient(int b)
{
    return b * 0.0001;
}

double DecodeTransition(int b)
{
    return b * 0.005;
}

double DecodeFlapAngle(int b)
{
    return (b - 100) * 0.1;
}

double DecodeFlapHinge(int b)
{
    return b * 0.0025 + 0.4;
}

double DecodeNoseRadiusRatio(int b)
{
    return b * 0.04;
}

double DecodeNoseBlending(int b)
{
    return b * 0.0025;
}

double DecodeTEGap(int b)
{
    return b * 0.02;
}

double DecodeTEBlending(int b)
{
    return b * 0.0025 + 0.4;
}

double DecodeThicknessCamber(int b)
{
    return b * 0.001;
}

double DecodePosition(int b)
{
    return b * 0.005;
}

void ReportUnstorable(const char* column, double value)
{
    velmora::ReportError(kUnstorableValue, value, column);
}

}  // namespace polar_encoding
