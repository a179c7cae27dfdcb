/*
 * Turns the numbers of the geometry and paneling pages into the text lines a console solver
 * expects, and reads its current values back from the replies. The line builders only clamp and
 * format; TypeLines then sends their lines in order. The reading functions and RunCadd hold a
 * dialogue through CDesignLink: an Ask sends one line and waits for the given prompt, and later
 * lines answer what the solver asked. The order of the lines must therefore follow the order of
 * the solver's questions.
 */
#include "xfoil/design/gdes_commands.h"

#include "platform/text_format.h"

#include <cmath>

namespace velmora {

std::string FormatDesignValue(double v)
{
    return StrFormat("%f", v);
}

double ClampUnit(double v)
{
    return v <= 0 ? 0.0 : (v >= 1 ? 1.0 : v);
}

namespace {

// Finds the question the solver is waiting on: trailing lines that are empty or all blanks are
// dropped, and the last one left is returned. A reply without such a line gives an empty string.
std::string LastQuestion(const std::string& reply)
{
    std::vector<std::string> lines = SplitLines(reply);
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos)
        lines.pop_back();
    return lines.empty() ? std::string() : lines.back();
}

std::string F(double v)
{
    return FormatDesignValue(v);
}

// The floor keeps a scale factor positive, so zero or a negative entry cannot flatten or mirror
// the section. It survives the six decimals as 0.000100.
double AtLeastScale(double v)
{
    return v <= 0.0001 ? 0.0001 : v;
}

}  // namespace

std::vector<std::string> GdesAdegLines(double degrees)
{
    return {"ADEG " + F(degrees)};
}

std::vector<std::string> GdesAradLines(double radians)
{
    return {"ARAD " + F(radians)};
}

std::vector<std::string> GdesTranLines(double dx, double dy)
{
    return {"TRAN " + F(dx) + ", " + F(dy)};
}

std::vector<std::string> GdesScalLines(double sx, double sy)
{
    return {"SCAL " + F(AtLeastScale(sx)) + ", " + F(AtLeastScale(sy))};
}

std::vector<std::string> GdesLinsLines(double x1, double s1, double x2, double s2, int* message)
{
    *message = 0;
    // A scale that varies linearly between two points needs them apart. Callers must look at
    // *message, since TypeLines treats the empty result as success and types nothing.
    if (std::fabs(x1 - x2) < 1e-8) {
        *message = 62712;
        return {};
    }
    return {"LINS", F(x1) + ", " + F(AtLeastScale(s1)), F(x2) + ", " + F(AtLeastScale(s2))};
}

std::vector<std::string> GdesLeraLines(double radiusScale, double xc)
{
    // Only the position is held to 0..1; the radius factor is typed as given.
    return {"LERA", F(radiusScale), F(ClampUnit(xc))};
}

std::vector<std::string> GdesTgapLines(double gap, double xc)
{
    return {"TGAP", F(gap <= 0 ? 0.0 : gap), F(ClampUnit(xc))};
}

std::vector<std::string> GdesTfacLines(double thicknessFactor, double camberFactor)
{
    return {"TFAC", F(thicknessFactor), F(camberFactor)};
}

std::vector<std::string> GdesTsetLines(double thickness, double camber)
{
    return {"TSET", F(thickness <= 0 ? 0.0 : thickness), F(camber <= 0 ? 0.0 : camber)};
}

std::vector<std::string> GdesHighLines(double thicknessX, double camberX)
{
    return {"HIGH", F(ClampUnit(thicknessX)), F(ClampUnit(camberX))};
}

std::vector<std::string> GdesFlapLines(double hingeX, double hingeY, double degrees)
{
    // The lines answer successive questions, so the fixed "999" must stay between the two hinge
    // coordinates.
    return {"FLAP", F(ClampUnit(hingeX)), "999", F(ClampUnit(hingeY)), F(degrees)};
}

std::vector<std::string> GdesCploNLines(double exponent)
{
    // The last, empty line leaves the submenu that CPLO opened.
    return {"CPLO", "n", F(exponent < 0.01 ? 0.01 : exponent), ""};
}

std::vector<std::string> GdesTsizLines(double markerSize)
{
    return {"TSIZ", F(markerSize)};
}

bool TypeLines(CDesignLink& link, const std::vector<std::string>& lines)
{
    // Lines sent before a failure stay sent; nothing is taken back.
    for (const std::string& l : lines)
        if (!link.Type(l))
            return false;
    return true;
}

bool ReadTrailingEdgeGap(CDesignLink& link, double* gap)
{
    std::string reply;
    if (!link.Ask("TGAP", kXFoilValuePrompt, true, &reply))
        return false;
    double value = 0;
    if (!ValueAfterLabel(reply, "Current gap =", &value))
        return false;
    *gap = value <= 0 ? 0.0 : value;
    // Answering with the gap just read keeps the section as it is. A printed -0.00001 is stored
    // and typed as 0.000000.
    return TypeLines(link, {F(*gap), "0.25", "PLOT"});
}

bool ReadThicknessCamber(CDesignLink& link, GdesThicknessCamber* v)
{
    std::string reply;
    if (!link.Ask("TFAC", kXFoilValuePrompt, true, &reply))
        return false;
    GdesThicknessCamber r;
    // Both statements carry an "at x =", so each position is looked up on the line of its own
    // label. The values gather in r, which leaves *v untouched unless all four are read.
    if (!ValueAfterLabel(reply, "Max thickness =", &r.thickness) ||
        !ValueAfterLabelOnLine(reply, "Max thickness", "at x =", &r.thicknessX) ||
        !ValueAfterLabel(reply, "Max camber    =", &r.camber) ||
        !ValueAfterLabelOnLine(reply, "Max camber", "at x =", &r.camberX))
        return false;
    // With almost no camber its position means nothing, so mid-chord stands in: a camber of 0.0004
    // becomes 0 at 0.5.
    if (r.camber < 0.001) {
        r.symmetric = true;
        r.camber = 0;
        r.camberX = 0.5;
    }
    *v = r;
    return TypeLines(link, {"1.0", "1.0", "PLOT"});
}

bool ReadCommandListing(CDesignLink& link, const std::string& command, std::string* listing)
{
    std::string reply;
    // Cleared first, so that a failed call cannot leave an earlier listing to be shown.
    listing->clear();
    if (!link.Ask(command, kXFoilPrompt, true, &reply))
        return false;
    *listing = StripEchoAndPrompt(reply, command);
    return true;
}

bool RunCadd(CDesignLink& link, const CaddPrompts& prompts, std::string* result)
{
    result->clear();
    std::string reply;
    if (!link.Ask("CADD", "Enter corner angle criterion", false, &reply))
        return false;
    const std::string question = LastQuestion(reply);
    double proposed = 0;
    // The solver's own default is offered to the user; a question without a readable one is not
    // treated as a failure.
    ValueAfterLabel(question, "(deg):", &proposed);
    // "(deg):" has six characters, so the cut ends just after the colon and drops the default from
    // the question shown.
    const std::string angleText = F(prompts.askReal(question.substr(0, question.find("(deg):") + 6), proposed, 4));
    if (!link.Ask(angleText, "Enter type of spline parameter", false, &reply))
        return false;
    std::string splineQuestion = LastQuestion(reply);
    splineQuestion = splineQuestion.substr(0, splineQuestion.find(':') + 1);
    const int type = prompts.askInt(splineQuestion, 1);
    if (!link.Ask(StrFormat("%i", type), "refinement x limit", false, &reply))
        return false;
    const double x1 = prompts.askReal(" Enter refinement x limit 1", -0.1, 5);
    const double x2 = prompts.askReal(" Enter refinement x limit 2", 1.1, 5);
    // Both limits go out as one line, which is also the echo to strip from the final reply.
    const std::string limits = F(x1) + " " + F(x2);
    if (!link.Ask(limits, kXFoilPrompt, true, &reply))
        return false;
    *result = StripEchoAndPrompt(reply, limits);
    return true;
}

bool ParsePanelingListing(const std::string& text, PanelingParameters* params)
{
    // The last listing in the text is the one the solver shows now.
    size_t at = text.rfind("Number of panel nodes");
    if (at == std::string::npos)
        return false;
    const std::string tail = text.substr(at);
    // Starting from the caller's values keeps xt1 to xb2, which are not read here.
    PanelingParameters p = *params;
    double n = 0;
    if (!ValueAfterLabel(tail, "Number of panel nodes", &n) ||
        !ValueAfterLabel(tail, "Panel bunching parameter", &p.p) ||
        !ValueAfterLabel(tail, "TE/LE panel density ratio", &p.t) ||
        !ValueAfterLabel(tail, "panel density ratio", &p.r))
        return false;
    // "panel density ratio" first matches the TE/LE line; the refined-area line is the one after.
    const size_t refined = tail.find("Refined area/LE");
    if (refined == std::string::npos || !ValueAfterLabel(tail.substr(refined), "panel density ratio", &p.r))
        return false;
    p.n = static_cast<int>(n);
    if (p.n < 1)
        return false;
    *params = p;
    return true;
}

int ClampPanelNodes(int n)
{
    if (n >= 280)
        n = 280;
    if (n <= 10)
        n = 10;
    return n;
}

double ClampBunching(double p)
{
    if (p >= 1)
        p = 1;
    if (p <= 0)
        p = 0;
    return p;
}

// The empty lines must come last, because an empty line ends the PPAR menu and a setting after it
// would reach another prompt.
std::vector<std::string> PparApplyLines(const PanelingParameters& p)
{
    return {StrFormat("N %i", p.n),
            "P " + F(p.p),
            "T " + F(p.t),
            "R " + F(p.r),
            "XT " + F(p.xt1) + " " + F(p.xt2),
            "XB " + F(p.xb1) + " " + F(p.xb2),
            "",
            ""};
}

std::vector<std::string> PparPlotLines(int screenWidth)
{
    // Widths from 810 to 1024 take the middle case: 1024 gives "P 12.00 6.00" and "S 9.00", while
    // 1025 gives "P 13.00 6.50" and "S 10.00".
    if (screenWidth < 810)
        return {StrFormat("P %.2f %.2f", 13.0, 6.0), StrFormat("S %.2f", 10.0)};
    if (screenWidth <= 1024)
        return {StrFormat("P %.2f %.2f", 12.0, 6.0), StrFormat("S %.2f", 9.0)};
    return {StrFormat("P %.2f %.2f", 13.0, 6.5), StrFormat("S %.2f", 10.0)};
}

// Narrower than ClampPanelNodes: 300 becomes 260 here and 280 there. The inverse start uses these
// limits too.
int ClampGdesPanelNodes(int n)
{
    if (n >= 260)
        n = 260;
    if (n <= 20)
        n = 20;
    return n;
}

}  // namespace velmora
