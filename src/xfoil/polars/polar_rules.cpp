/*
 * Holds the arithmetic and text handling of a polar run: sweep angles and step counts, the
 * solver's command script, the polar file it writes, and progress percentages.
 * BuildPolarScriptParts makes the blocks that depend on settings, and BuildPolarScript sets them
 * into the full command sequence. The resulting polar text goes to ReadPolarPoints for the usable
 * points or to CountPolarRows for a plain row count. The functions share no state.
 */
#include "xfoil/polars/polar_rules.h"

#include "platform/text_format.h"
#include "xfoil/xfoil_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace velmora {

namespace {

constexpr int kPolarFileHeaderLines = 12;

// The lines of a text without their line ends.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

bool ParsePointLine(const std::string& line, PolarFilePoint* p)
{
    return std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &p->alpha, &p->cl, &p->cd, &p->cdp, &p->cm,
                       &p->topTransition, &p->bottomTransition) == 7;
}

}  // namespace

// Moves the magnitude up to the next multiple of 0.5 unless it lies within about 0.001 above one:
// 1.0 stays 1.0, 1.25 becomes 1.5, and -1.25 becomes -1.5.
double RoundHalf(double x)
{
    if (x == 0.0 || !std::isfinite(x))
        return x;
    const double moved = std::fabs(x) + 0.5 * 0.999 * 0.999;
    const double r = std::trunc(moved / 0.5) * 0.5;
    return x < 0 ? -r : r;
}

double PowerFactor(double cl, double cd)
{
    // The negated test also catches a NaN drag, which would pass a plain <= check.
    if (!(std::fabs(cd) > 0.00001))
        return 0.0;
    const double sign = cl < 0 ? -1.0 : 1.0;
    return sign * std::pow(std::fabs(cl), 1.5) / cd;
}

PolarSweepAngles PolarSweepAnglesFor(double startAngle, double rangeAlfa)
{
    PolarSweepAngles a;
    a.start = std::clamp(startAngle, -8.0, 12.0);
    // A start of 10 with a range of 20 gives 13 (capped from 20) and a lower end of 0.
    a.upper = std::min(a.start + rangeAlfa * 0.5, 13.0);
    a.lower = std::max(a.start - rangeAlfa * 0.5, -8.0);
    return a;
}

int SweepStepCount(double start, double end, double step)
{
    if (step == 0.0 || !std::isfinite(step))
        return 0;
    return static_cast<int>(std::fabs((end - start) / step));
}

PolarScriptParts BuildPolarScriptParts(const CDialImpostazioniXFoil& settings, double nCrit,
                                       const std::string& transition, const std::string& geometry)
{
    PolarScriptParts p;
    // The transition text runs straight into the N command, so it must be empty or end its own
    // last line.
    p.vpar = transition + StrFormat("N %.2lf\n", nCrit) + StrFormat("VACC %.4lf\n", settings.VAcc);
    p.gdes = geometry;
    if (settings.PPARN)
        p.ppar = StrFormat("PPAR\nn %i\n\n", settings.PPARNValue);
    if (settings.Filt)
        p.filt = StrFormat("MDES\nFILT %.2lf\nEXEC\n", settings.FiltValue);
    return p;
}

// Pass the settings the parts were built from, since Filt is tested again here. Blank lines
// matter: they leave a solver menu or accept an empty answer.
std::string BuildPolarScript(const CDialImpostazioniXFoil& s, const PolarScriptParts& parts, long re, double mach,
                             double start, double end)
{
    std::string t = "PLOP\nG\n\n";
    t += StrFormat("LOAD  %s\n", kPolarSectionFile);
    t += parts.ppar + "\n";
    t += "GDES\nCADD\n\n\n\n";
    t += parts.gdes + "\n";
    t += "PANE\n";
    if (s.Filt)
        t += parts.filt + "\n";
    t += "PANE\nOPER\nVPAR\n";
    t += parts.vpar + "\n";
    t += StrFormat("TYPE %i\n", s.Type);
    t += StrFormat("VISC %li\n", re);
    t += StrFormat("MACH %.4f\n", mach);
    t += StrFormat("ITER\n%i\n", s.Iterazioni);
    // The start angle is solved before PACC turns accumulation on, so these solutions stay out of
    // the polar.
    t += StrFormat("ALFA %.2f\nINIT\nALFA %.2f\n", start, start);
    t += StrFormat("PACC\n%s\n\n", kPolarResultFile);
    if (start < end)
        t += StrFormat("ASEQ %.2f %.2f %.2f\n", start, end, s.PassoAlfa);
    else
        t += StrFormat("ASEQ %.2f %.2f -%.2f\n", start, end, s.PassoAlfa);
    t += "PACC\n\nQUIT\n";
    return t;
}

std::vector<PolarFilePoint> ReadPolarPoints(const std::string& text, PolarReadEnd* end)
{
    if (end)
        *end = PolarReadEnd{};
    std::vector<PolarFilePoint> points;
    const std::vector<std::string> lines = Lines(text);
    double previousCd = 0.0;
    for (size_t i = kPolarFileHeaderLines; i < lines.size(); ++i) {
        PolarFilePoint p{};
        if (!ParsePointLine(lines[i], &p))
            break;
        // Rows off the half-degree grid are skipped without updating previousCd, so drag is
        // compared between kept points.
        if (std::fabs(p.alpha - RoundHalf(p.alpha)) > 0.00001)
            continue;
        // True when drag falls below half the last kept value: after 0.0200, 0.0090 ends the
        // reading and 0.0100 does not. The rejected point's angle is reported, but the point is
        // not stored.
        if (p.cd < 0.0005 || (!points.empty() && previousCd * 0.5 < previousCd - p.cd)) {
            if (end)
                *end = {p.cd < 0.0005 ? PolarReadEnd::Kind::TinyCd : PolarReadEnd::Kind::HalvedCd, p.alpha};
            break;
        }
        points.push_back(p);
        previousCd = p.cd;
    }
    return points;
}

// Counts off-grid and implausible rows too, so the result can exceed the number of points
// ReadPolarPoints returns.
int CountPolarRows(const std::string& text)
{
    const std::vector<std::string> lines = Lines(text);
    int rows = 0;
    for (size_t i = kPolarFileHeaderLines; i < lines.size(); ++i) {
        PolarFilePoint p{};
        if (!ParsePointLine(lines[i], &p))
            break;
        ++rows;
    }
    return rows;
}

int PolarProgressPercent(int index, int count, int part)
{
    if (count < 1)
        return 0;
    // The index starts at 1; item 2 of 4 with part 1 gives 25 + 12 = 37.
    return std::clamp((index * 100 - 100) / count + part * (50 / count), 0, 100);
}

int SweepProgressPercent(int step, int steps)
{
    if (steps < 1)
        return 0;
    return std::clamp((step * 100 - 100) / steps, 0, 100);
}

int RoundReToThousands(int value)
{
    return (value + 500) / 1000 * 1000;
}

int DefaultReynolds(int row)
{
    return 50000 + 10000 * row;
}

}  // namespace velmora
