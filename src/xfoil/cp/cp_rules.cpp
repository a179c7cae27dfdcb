/*
 * Turns an angle range into two lists of angles, and a list into the command text that drives one
 * solver run. A grid angle near the camber is chosen first and both sweeps step away from it, so
 * it stands in both lists when neither is empty. BuildCpScriptParts then gathers one sweep's texts
 * and numbers, and BuildCpScript sets them in the order the solver's menus need. The functions
 * share no changing state.
 */
#include "xfoil/cp/cp_rules.h"

#include "platform/text_format.h"
#include "shared/section/polar_conditions.h"
#include "xfoil/polars/polar_rules.h"
#include "xfoil/xfoil_settings.h"

#include <cmath>

namespace velmora {

namespace {

// Indexed by CpKind, so the rows must keep the order of that enum.
constexpr CpKindInfo kKinds[kCpKindCount] = {
    {".cp", "CPWR"}, {".dt", "DT"}, {".db", "DB"}, {".cd", "CD"}, {".cf", "CF"},
    {".ct", "CT"},   {".h", "H"},   {".n", "N"},   {".rt", "RT"}, {".ue", "UE"},
};

}  // namespace

const CpKindInfo& CpKindOf(int kind)
{
    // There is no range check: kind must lie from 0 to kCpKindCount - 1.
    return kKinds[kind];
}

bool CpKindWanted(int kind, const CpDumpFlags& f)
{
    switch (kind) {
    case kCpKindCp: return true;
    case kCpKindDT:
    case kCpKindDB: return f[kCpDumpDstar] != 0 || f[kCpDumpTheta] != 0;
    case kCpKindCD: return f[kCpDumpCD] != 0;
    case kCpKindCF: return f[kCpDumpCF] != 0;
    case kCpKindCT: return f[kCpDumpCT] != 0;
    case kCpKindH: return f[kCpDumpH] != 0;
    case kCpKindN: return f[kCpDumpN] != 0;
    case kCpKindRT: return f[kCpDumpRT] != 0;
    case kCpKindUE: return f[kCpDumpUE] != 0;
    default: return false;
    }
}

double CpStartAngle(double maxCamberPercent, double first, double step)
{
    const double x = RoundHalf(maxCamberPercent);
    if (step <= 0.0)
        return first;
    // With a rounded camber of 2.5, first -8 and step 1, v is 10.5: the candidates are 2 and 3,
    // equally far away, and the strict comparison below picks 3.
    const double v = (x - first) / step;
    const double a1 = first + std::trunc(v) * step;
    const double a2 = first + std::trunc(v + 1.0) * step;
    return std::fabs(x - a1) < std::fabs(x - a2) ? a1 : a2;
}

std::vector<double> CpDownwardAngles(double start, double first, double step)
{
    std::vector<double> out;
    // A step of zero would never move away from start and the loop would not end, hence the empty
    // list.
    if (!(first < start) || step <= 0.0)
        return out;
    // By index: repeated subtraction would drift off the grid the result paths are named on.
    for (int i = 0;; ++i) {
        const double a = start - i * step;
        if (!(a > first - 0.1))
            break;
        out.push_back(a);
    }
    return out;
}

std::vector<double> CpUpwardAngles(double start, double last, double step)
{
    std::vector<double> out;
    if (!(last - start > -0.1) || step <= 0.0)
        return out;
    for (int i = 0;; ++i) {
        const double a = start + i * step;
        // The 0.1 absorbs rounding at the end of the range; from 2 to 3.5 by 1 gives 2 and 3, as 4
        // is past 3.6.
        if (!(a < last + 0.1))
            break;
        out.push_back(a);
    }
    return out;
}

std::string CpAngleText(double alpha)
{
    return StrFormat("%.1f", alpha);
}

std::string CpTemporaryFile(double alpha, int kind)
{
    // An alpha of -2.5 gives "Cp/-2500.cp" for the Cp kind.
    return StrFormat("%s/%i%s", kCpBaseFolder, static_cast<int>(std::trunc(alpha * 1000.0)),
                     CpKindOf(kind).extension);
}

std::string BuildCpAngleBlock(const std::vector<double>& angles, const CpDumpFlags& flags)
{
    std::string t;
    for (double a : angles) {
        t += StrFormat("ALFA %s\n", CpAngleText(a).c_str());
        t += StrFormat("CPWR %s\n", CpTemporaryFile(a, kCpKindCp).c_str());
        t += "VPLO\n";
        for (int kind = kCpKindDT; kind < kCpKindCount; ++kind)
            if (CpKindWanted(kind, flags))
                t += StrFormat("%s\nDUMP %s\n", CpKindOf(kind).command, CpTemporaryFile(a, kind).c_str());
        // The empty line leaves VPLO, so that CPX and the next ALFA are read in OPER.
        t += "\nCPX\n";
    }
    return t;
}

CpScriptParts BuildCpScriptParts(const CDialImpostazioniXFoil& settings, const CPolarConditions& conditions,
                                 long sectionId, long re, const std::vector<double>& angles,
                                 const CpDumpFlags& flags)
{
    std::string transition, geometry;
    conditions.WriteModificationScript(transition, geometry, sectionId);
    const PolarScriptParts common = BuildPolarScriptParts(settings, conditions.m_nCrit, transition, geometry);
    CpScriptParts p;
    p.gdes = common.gdes;
    p.filt = common.filt;
    p.vpar = common.vpar;
    p.ppar = common.ppar;
    p.angles = BuildCpAngleBlock(angles, flags);
    p.type = settings.Type;
    p.re = re;
    p.mach = conditions.m_mach;
    p.iter = settings.Iterazioni;
    p.first = angles.empty() ? 0.0 : angles.front();
    return p;
}

std::string BuildCpScript(const CpScriptParts& p)
{
    std::string t = "PLOP\nG\n\n";
    t += StrFormat("LOAD  %s\n", kCpSectionFile);
    t += p.ppar + "\n";
    t += "GDES\nCADD\n\n\n\n";
    t += p.gdes + "\n";
    t += "PANE\n";
    if (!p.filt.empty())
        t += p.filt + "\n";
    t += "PANE\nOPER\nVPAR\n";
    t += p.vpar + "\n";
    t += StrFormat("TYPE %i\n", p.type);
    t += StrFormat("VISC %li\n", p.re);
    t += StrFormat("MACH %.4f\n", p.mach);
    t += StrFormat("ITER\n%i\n", p.iter);
    // INIT makes the second ALFA start from a fresh boundary layer, and the sweep then goes on
    // from that solution.
    t += StrFormat("ALFA %.2f\nINIT\nALFA %.2f\n", p.first, p.first);
    t += p.angles;
    // The empty line leaves OPER, as SAVE and QUIT belong to the top menu.
    t += "\n";
    t += StrFormat("SAVE %s\n", kCpModifiedSectionFile);
    t += "QUIT\n";
    return t;
}

}  // namespace velmora
