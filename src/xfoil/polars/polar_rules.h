// The arithmetic and the texts of the polar runs, kept apart from the running so that they are
// tested without a solver: the rounding helpers, the sweep angles, the command script of one
// sweep, the reading of the solver's polar file and the progress figures.
//
// Angles in degrees; Reynolds numbers as plain numbers; coefficients as the solver writes them.
#pragma once

#include <string>
#include <vector>

namespace velmora {

class CDialImpostazioniXFoil;

// Rounds away from zero to a multiple of 0.5 (0 stays 0, 1.0 stays 1.0, 1.2 gives 1.5, -1.2
// gives -1.5, 1.001 gives 1.5).
double RoundHalf(double x);
// sign(Cl) x |Cl|^1.5 / Cd; 0 when |Cd| is not above 0.00001.
double PowerFactor(double cl, double cd);

// The angles of a polar: the start on the half-degree grid within -8 .. 12, the upper end at most
// 13 and the lower end at least -8, half of RangeAlfa away from the start.
struct PolarSweepAngles {
    double start = 0.0;
    double upper = 0.0;
    double lower = 0.0;
};
PolarSweepAngles PolarSweepAnglesFor(double startAngle, double rangeAlfa);

// The number of alpha steps of a sweep, |(end - start) / step| truncated (0 for a step of 0).
int SweepStepCount(double start, double end, double step);

// The section file the scripts load, and the polar file they make.
inline constexpr const char* kPolarSectionFile = "a.dat";
inline constexpr const char* kPolarResultFile = "Dati.pol";
inline constexpr const char* kPolarScriptFile = "XFoil.cmd";
inline constexpr const char* kPolarScriptTemplate = "ScriptXFoil.cmd";

// The three variable texts of a sweep script.
struct PolarScriptParts {
    std::string vpar;  // transition lines, "N %.2lf", "VACC %.4lf"
    std::string gdes;  // the geometry changes of a modified polar ("exec" at the end), or empty
    std::string ppar;  // "PPAR", "n %i" and an empty line when the panels are set, or empty
    std::string filt;  // "MDES", "FILT %.2lf", "EXEC" when the section is smoothed, or empty
};
PolarScriptParts BuildPolarScriptParts(const CDialImpostazioniXFoil& settings, double nCrit,
                                       const std::string& transition, const std::string& geometry);

// The built-in script of one sweep from `start` to `end` (the solver's graphics are switched off
// first: the run is over when the solver has ended, and no plot window is ever needed).
std::string BuildPolarScript(const CDialImpostazioniXFoil& settings, const PolarScriptParts& parts, long re,
                             double mach, double start, double end);

// One line of the polar file.
struct PolarFilePoint {
    double alpha, cl, cd, cdp, cm, topTransition, bottomTransition;
};
// The points of a polar file's text that are stored: the lines after the 12 header lines up to
// the first one without 7 numbers, the angles on the half-degree grid only, ending at a CD
// below 0.0005 or one that falls below half of the previous stored one.
// Why the reading ended before the file did, when it did: at `alpha`, a CD below 0.0005 or one
// fallen below half of the previous stored one.
struct PolarReadEnd {
    enum class Kind { EndOfFile, TinyCd, HalvedCd } kind = Kind::EndOfFile;
    double alpha = 0.0;
};
std::vector<PolarFilePoint> ReadPolarPoints(const std::string& text, PolarReadEnd* end = nullptr);
// The number of computed rows in a polar file's text (for the progress of a sweep).
int CountPolarRows(const std::string& text);

// The polar bar for polar i of n in part d (0 the upward sweep), ((i x 100 - 100) / n) +
// d x (50 / n) in integers, clamped to 0..100; 0 for n below 1.
int PolarProgressPercent(int index, int count, int part);
// The part bar for step a of b, (a x 100 - 100) / b clamped to 0..100; 0 for b below 1.
int SweepProgressPercent(int step, int steps);

// Reynolds numbers as the set-ups take them: rounded to thousands, (value + 500) / 1000 x 1000.
int RoundReToThousands(int value);
// The default Reynolds number of set-up row i (0..19): 50000 + 10000 x i.
int DefaultReynolds(int row);
// Reynolds numbers below this are no polar: the rows holding them are skipped.
inline constexpr int kMinPolarReynolds = 1000;

}  // namespace velmora
