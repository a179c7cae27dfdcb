// The arithmetic and the texts of the pressure-distribution runs, kept apart from the running so
// that they are tested without a solver: the start angle and the angles of the two half sweeps,
// the result kinds with their files, and the command script of one half sweep.
//
// Angles in degrees. Paths of results are relative to the program folder, '/' separated.
#pragma once

#include <array>
#include <string>
#include <vector>

class CPolarConditions;

namespace velmora {

class CDialImpostazioniXFoil;

// The result kinds in the order of their lists: the pressure coefficient, then the nine
// boundary-layer dumps of the solver's VPLO menu.
enum CpKind { kCpKindCp, kCpKindDT, kCpKindDB, kCpKindCD, kCpKindCF, kCpKindCT, kCpKindH, kCpKindN, kCpKindRT,
              kCpKindUE, kCpKindCount };
struct CpKindInfo {
    const char* extension;  // ".cp", ".dt", ...
    const char* command;    // CPWR for Cp, the VPLO plot otherwise
};
const CpKindInfo& CpKindOf(int kind);

// The quantities a caller may ask for, in the order of the graph-choice check boxes.
enum CpDump { kCpDumpCD, kCpDumpCF, kCpDumpCT, kCpDumpH, kCpDumpN, kCpDumpRT, kCpDumpUE, kCpDumpDstar,
              kCpDumpTheta, kCpDumpCount };
using CpDumpFlags = std::array<int, kCpDumpCount>;
// Whether a result kind is made under the flags (Cp always; DT and DB for Delta* or Theta).
bool CpKindWanted(int kind, const CpDumpFlags& flags);

// The angle the sweeps start from: of the two grid angles first + k x step around the rounded
// maximum camber (percent), the nearer one (the upper one on a tie).
double CpStartAngle(double maxCamberPercent, double first, double step);

// The angles of the downward half (start, start - step, ... above first - 0.1; empty when
// first is not below start) and of the upward half (start, start + step, ... below last + 0.1;
// empty when last is more than 0.1 below start).
std::vector<double> CpDownwardAngles(double start, double first, double step);
std::vector<double> CpUpwardAngles(double start, double last, double step);

// The angle text of the lists, "%.1f".
std::string CpAngleText(double alpha);
// The file the solver writes for one angle and kind in its run folder: "Cp/<trunc(1000 a)><ext>".
std::string CpTemporaryFile(double alpha, int kind);

// The template a program folder may hold in place of the built-in script, and the file names.
inline constexpr const char* kCpScriptTemplate = "ScriptCp.cmd";
inline constexpr const char* kCpSectionFile = "a.dat";
inline constexpr const char* kCpModifiedSectionFile = "b.dat";
inline constexpr const char* kCpBaseFolder = "Cp";

// The commands of the angles of one half sweep, in order: ALFA, CPWR, then in VPLO a DUMP per
// wanted kind, back to OPER and CPX.
std::string BuildCpAngleBlock(const std::vector<double>& angles, const CpDumpFlags& flags);

// The variable texts of a half-sweep script.
struct CpScriptParts {
    std::string gdes, filt, vpar, ppar, angles;
    int type = 1;
    long re = 0;
    double mach = 0.0;
    int iter = 10;
    double first = 0.0;
};
CpScriptParts BuildCpScriptParts(const CDialImpostazioniXFoil& settings, const CPolarConditions& conditions,
                                 long sectionId, long re, const std::vector<double>& angles,
                                 const CpDumpFlags& flags);
// The built-in script (graphics off first: the run is over when the solver has ended).
std::string BuildCpScript(const CpScriptParts& parts);

}  // namespace velmora
