// The Reynolds number of a wing chord at a speed and an altitude: air density from the 1976
// standard atmosphere (its piecewise approximation in English units), viscosity from
// Sutherland's law. The calculator window only moves values between its controls and these
// functions.
#pragma once

namespace velmora {

// Texts of the calculator.
inline constexpr int kMsgReAltitudeTooHigh = 64960;
inline constexpr int kMsgReTooLarge = 64961;

// The atmosphere's model ends here (feet, about 71 km); above it there is no air to speak of.
inline constexpr double kMaxAltitudeFeet = 232940.0;
inline constexpr double kMaxAltitudeMetres = 71000.0;

// Temperature ratio and density ratio to sea level at an altitude in feet.
void StandardAtmosphereRatios(double altitudeFeet, double* theta, double* sigma);

// Units of the window: metres, m/s (index 0) or km/h (1), centimetres; or with inches feet,
// ft/s (0) or mph (1), inches.
struct ReynoldsInput {
    bool inches = false;
    double altitude = 0.0;
    double speed = 0.0;
    int speedUnit = 0;
    double chord = 0.0;
};
enum class ReynoldsProblem { None, AltitudeTooHigh, TooLarge };
// The Reynolds number truncated to an integer; an altitude beyond the model, or a number that
// does not fit an int, is refused.
ReynoldsProblem ComputeReynolds(const ReynoldsInput& in, int* re);

// The speed shown converted to the unit just selected.
double ConvertSpeedToUnit(bool inches, double speed, int newUnit);

// The window's starting values (altitude, speed, chord) in the program's unit.
struct ReynoldsDefaults {
    int altitude;
    double speed, chord;
};
ReynoldsDefaults ReynoldsDefaultsFor(bool inches);

}  // namespace velmora
