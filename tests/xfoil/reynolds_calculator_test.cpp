// The Reynolds number calculator's atmosphere and units.
#include "xfoil/cp/reynolds_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace velmora {
namespace {

TEST(ReynoldsCalculator, StandardAtmosphereAtAltitudes)
{
    struct Case {
        double altitude, speed, chord;
        int re;
    } cases[] = {
        // Metres, m/s, cm. At sea level rho V c / mu of the 1976 atmosphere (1.225 kg/m3,
        // 1.7894e-5 Pa s) is 205376: the English-unit constants give 205378.
        {0, 10, 30, 205378},
        {1000, 10, 30, 189716},
        {11000, 10, 30, 76795},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitude);
        int re = 0;
        ASSERT_EQ(ComputeReynolds({false, c.altitude, c.speed, 0, c.chord}, &re), ReynoldsProblem::None);
        EXPECT_EQ(re, c.re);
    }
    double theta = 0, sigma = 0;
    StandardAtmosphereRatios(0.0, &theta, &sigma);
    EXPECT_EQ(theta, 1.0);
    EXPECT_EQ(sigma, 1.0);
    // km/h and mph are the same speeds.
    int kmh = 0, ms = 0, mph = 0, fps = 0;
    ComputeReynolds({false, 100, 36, 1, 30}, &kmh);
    ComputeReynolds({false, 100, 10, 0, 30}, &ms);
    EXPECT_EQ(kmh, ms);
    ComputeReynolds({true, 300, 30, 1, 10}, &mph);
    ComputeReynolds({true, 300, 44, 0, 10}, &fps);
    EXPECT_EQ(mph, fps);
}

TEST(ReynoldsCalculator, RefusesWhatTheModelCannotTell)
{
    int re = 7;
    // 71000 m is 232940 ft: the model's end, where sea-level air would be used.
    EXPECT_EQ(ComputeReynolds({false, 71000, 10, 0, 30}, &re), ReynoldsProblem::AltitudeTooHigh);
    EXPECT_EQ(ComputeReynolds({true, 250000, 10, 0, 30}, &re), ReynoldsProblem::AltitudeTooHigh);
    EXPECT_EQ(ComputeReynolds({false, 70000, 10, 0, 30}, &re), ReynoldsProblem::None);
    EXPECT_EQ(ComputeReynolds({false, 0, 3000, 0, 3000}, &re), ReynoldsProblem::TooLarge);
    EXPECT_EQ(ComputeReynolds({false, 0, -3000, 0, 3000}, &re), ReynoldsProblem::TooLarge);
}

TEST(ReynoldsCalculator, SwitchingTheSpeedUnitTwiceReturnsTheValue)
{
    for (bool inches : {false, true}) {
        const double start = ReynoldsDefaultsFor(inches).speed;
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.2f", ConvertSpeedToUnit(inches, start, 1));
        std::snprintf(shown, sizeof shown, "%.2f", ConvertSpeedToUnit(inches, std::atof(shown), 0));
        EXPECT_NEAR(std::atof(shown), start, 0.015) << inches;  // two roundings to 0.01
    }
}

}  // namespace
}  // namespace velmora
