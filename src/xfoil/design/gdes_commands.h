// What the buttons of the GDES and PPAR command pages type into the solver, with their
// clamping, and the reading of the solver's current values when a page opens.
//
// Values are typed with "%f" (six decimals, "C" locale). A reading answers the question the
// solver asks only with a value it read: when none could be read the session cannot go on
// without changing the section, and the caller ends it.
#pragma once

#include "xfoil/design/design_link.h"

#include <functional>
#include <string>
#include <vector>

namespace velmora {

// "%f" in the "C" locale.
std::string FormatDesignValue(double v);
double ClampUnit(double v);  // 0 when 0 or less, 1 when 1 or more

// ---- geometry pages (typed, nothing waited for) ---------------------------------------------
std::vector<std::string> GdesAdegLines(double degrees);
std::vector<std::string> GdesAradLines(double radians);
std::vector<std::string> GdesTranLines(double dx, double dy);
std::vector<std::string> GdesScalLines(double sx, double sy);
// Empty with *message set to 62712 when the two x/c points are the same.
std::vector<std::string> GdesLinsLines(double x1, double s1, double x2, double s2, int* message);
std::vector<std::string> GdesLeraLines(double radiusScale, double xc);
std::vector<std::string> GdesTgapLines(double gap, double xc);
std::vector<std::string> GdesTfacLines(double thicknessFactor, double camberFactor);
std::vector<std::string> GdesTsetLines(double thickness, double camber);
std::vector<std::string> GdesHighLines(double thicknessX, double camberX);
std::vector<std::string> GdesFlapLines(double hingeX, double hingeY, double degrees);
std::vector<std::string> GdesCploNLines(double exponent);
std::vector<std::string> GdesTsizLines(double markerSize);

// Types every line; false at the first that could not be typed.
bool TypeLines(CDesignLink& link, const std::vector<std::string>& lines);

// ---- readings of the solver's current values ------------------------------------------------
// Types "TGAP", reads "Current gap =" and answers the gap read and 0.25, then "PLOT". False when
// no gap could be read (the question is then left open: the caller ends the session).
bool ReadTrailingEdgeGap(CDesignLink& link, double* gap);

struct GdesThicknessCamber {
    double thickness = 0, thicknessX = 0, camber = 0, camberX = 0;
    bool symmetric = false;  // camber below 0.001: camber 0 at 0.5
};
// Types "TFAC", reads "Max thickness" and "Max camber" with their "at x =", answers 1.0 and 1.0
// (nothing changes), then "PLOT". False when the values could not be read.
bool ReadThicknessCamber(CDesignLink& link, GdesThicknessCamber* values);

// A listing command (CLIS, CANG): its output without the echo and the prompt line; false when
// the prompt did not come back.
bool ReadCommandListing(CDesignLink& link, const std::string& command, std::string* listing);

// The CADD dialogue. `askReal(question, proposed, decimals)` and `askInt(question, proposed)`
// give the user's values (the dialogs have no Cancel). The reply to show in `result`.
struct CaddPrompts {
    std::function<double(const std::string&, double, int)> askReal;
    std::function<int(const std::string&, int)> askInt;
};
bool RunCadd(CDesignLink& link, const CaddPrompts& prompts, std::string* result);

// ---- PPAR ------------------------------------------------------------------------------------
struct PanelingParameters {
    int n = 0;
    double p = 0, t = 0, r = 0;
    double xt1 = 1, xt2 = 1, xb1 = 1, xb2 = 1;
};
// Reads N, P, T and R from the solver's "Present paneling parameters" listing by their labels;
// false unless all four are there and N is at least 1.
bool ParsePanelingListing(const std::string& text, PanelingParameters* params);
// N: 280 when 280 or more, then 10 when 10 or less. P: 1 when not below 1, then 0 when 0 or less.
int ClampPanelNodes(int n);
double ClampBunching(double p);
// "N %i", "P %f", "T %f", "R %f", "XT %f %f", "XB %f %f" and two empty lines.
std::vector<std::string> PparApplyLines(const PanelingParameters& p);
// The plot page and size lines for the maximised screen width.
std::vector<std::string> PparPlotLines(int screenWidth);
// GDES phase 1: N clamped to 20 .. 260.
int ClampGdesPanelNodes(int n);

}  // namespace velmora
