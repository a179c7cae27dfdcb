/*
 * Works out rho * c * v / mu in English units: the input is brought to feet and feet per second,
 * the altitude gives the temperature and density ratios, and the temperature gives the viscosity.
 * The last two functions stand apart from this and only convert a speed or supply starting values.
 */
#include "xfoil/cp/reynolds_calculator.h"

#include <climits>
#include <cmath>

namespace velmora {

void StandardAtmosphereRatios(double h, double* theta, double* sigma)
{
    double t = 1.0;
    double s = 1.0;
    // Each layer below replaces the one above it.
    if (h < 232940) {
        t = 1.434843 - h * 2.9617870238186914e-6;
        s = std::pow(0.79899 - h * 1.6492669008625665e-6, 11.20114);
    }
    // The tests must run from the highest layer down, as the last one met wins: 40000 ft ends in
    // the layer below 65617, with theta 0.751865 and sigma about 0.246.
    if (h < 167323) {
        t = 0.939268;
        s = 0.00116533 * std::exp((h - 154200) * -3.8473376423514926e-5);
    }
    if (h < 154199) {
        t = 0.482561 + h * 2.9617870238186914e-6;
        s = std::pow(0.857003 + h * 5.259974226126292e-6, -13.20114);
    }
    if (h < 104987) {
        t = 0.682457 + h * 1.0577824226179269e-6;
        s = std::pow(0.978261 + h * 1.516265740733721e-6, -35.16319);
    }
    if (h < 65617) {
        t = 0.751865;
        s = 0.297076 * std::exp((36089 - h) * 4.806305873305777e-5);
    }
    if (h < 36089) {
        t = 1 - h * 6.875593019897966e-6;
        s = std::pow(t, 4.255876);
    }
    *theta = t;
    *sigma = s;
}

ReynoldsProblem ComputeReynolds(const ReynoldsInput& in, int* re)
{
    double h, v, c;
    if (in.inches) {
        h = in.altitude;
        v = in.speedUnit == 1 ? in.speed * 1.4666666666666666 : in.speed;
        c = in.chord * 0.08333333333333333;
    } else {
        h = in.altitude * 3.280839895;
        v = in.speed * 3.280839895;
        if (in.speedUnit == 1)
            v *= 0.2777777777777778;
        c = in.chord * 0.03280839895;
    }
    // Beyond the model the ratios would be those of sea level: a plainly wrong number. In metres
    // the end is taken as 71000 m, a hair below it.
    if (!(h < kMaxAltitudeFeet) || (!in.inches && !(in.altitude < kMaxAltitudeMetres)))
        return ReynoldsProblem::AltitudeTooHigh;
    double theta, sigma;
    StandardAtmosphereRatios(h, &theta, &sigma);
    const double t = 518.67 * theta;
    const double rho = 0.00237689 * sigma;
    const double mu = 2.26968e-8 * std::pow(t, 1.5) / (t + 198.72);
    // At sea level, 10 m/s and a 30 cm chord give about 205000.
    const double value = std::trunc(rho * c * v / mu);
    // Checked before the cast, since converting a double outside the range of int is undefined;
    // *re stays unwritten on a refusal.
    if (!std::isfinite(value) || value > INT_MAX || value < INT_MIN)
        return ReynoldsProblem::TooLarge;
    *re = static_cast<int>(value);
    return ReynoldsProblem::None;
}

double ConvertSpeedToUnit(bool inches, double speed, int newUnit)
{
    // The speed is taken to be in the other unit, so call this only when the unit really changes:
    // 36 km/h to unit 0 gives 10 m/s.
    if (inches)
        return speed * (newUnit == 1 ? 0.6818181818181819 : 1.4666666666666666);
    return speed * (newUnit == 1 ? 3.6 : 0.2777777777777778);
}

ReynoldsDefaults ReynoldsDefaultsFor(bool inches)
{
    return inches ? ReynoldsDefaults{300, 30.0, 10.0} : ReynoldsDefaults{100, 10.0, 30.0};
}

}  // namespace velmora
