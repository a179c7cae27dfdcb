#include "kernel/curves/vector_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

namespace velmora::kernel {
namespace {

// The kernel's lengths and units must stay the library's to the last bit: every offset, corner
// and box is built from them, and results are compared record for record.
void ExpectLibraryHypot(double x, double y) {
    const double want = std::hypot(x, y), got = Hypot(x, y);
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << x << " " << y;
    } else {
        EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want))
            << std::hexfloat << x << " " << y << ": " << got << " against " << want;
    }
}

TEST(Hypot, IsTheLibrarysAtTheLimitsOfItsOwnSteps) {
    const double third = 1.0 / std::sqrt(3.0);  // where the correction changes form
    const double cases[][2] = {
        {0.0, 0.0}, {-0.0, 0.0}, {3.0, 4.0}, {-3.0, 4.0}, {4.0, -3.0}, {1.0, 1.0},
        {1.0, third}, {1.0, std::nextafter(third, 0.0)}, {1.0, std::nextafter(third, 1.0)},
        {1.0, 0x1p-54}, {1.0, 0x1.0000000000001p-54}, {1.0, 0x1p-53}, {0x1p-54, 1.0},
        {0x1p511, 1.0}, {0x1.0000000000001p511, 1.0}, {0x1p511, 0x1p511},
        {1.0, 0x1p-459}, {1.0, 0x1.fffffffffffffp-460}, {0x1p-459, 0x1p-459}, {0x1p-460, 0x1p-460},
        {DBL_MAX, DBL_MAX}, {DBL_MIN, DBL_MIN}, {DBL_TRUE_MIN, 0.0}, {5e-324, 5e-324},
        {HUGE_VAL, 1.0}, {1.0, -HUGE_VAL}, {NAN, 1.0}, {1.0, NAN}, {HUGE_VAL, NAN}, {NAN, -HUGE_VAL},
    };
    for (const auto& c : cases) {
        ExpectLibraryHypot(c[0], c[1]);
        ExpectLibraryHypot(c[1], c[0]);
    }
}

TEST(Hypot, IsTheLibrarysForDirectionsAndLengthsOfEverySize) {
    std::mt19937_64 random(20261219);
    std::uniform_real_distribution<double> turn(0.0, 6.283185307179586), scale(-30.0, 30.0);
    for (int i = 0; i < 200000; ++i) {
        const double a = turn(random), r = std::exp2(scale(random));
        ExpectLibraryHypot(r * std::cos(a), r * std::sin(a));
    }
    // Any bits at all: subnormals, huge parts, infinities and no numbers among them.
    for (int i = 0; i < 200000; ++i) ExpectLibraryHypot(std::bit_cast<double>(random()), std::bit_cast<double>(random()));
}

}  // namespace
}  // namespace velmora::kernel
