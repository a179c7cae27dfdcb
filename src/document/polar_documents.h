// The data of the four polar windows: the polars stored in the archive for the rows that the
// polar set-up of the window's type has checked, on that set-up's angle grid, and the axis
// limits of their graphs. A polar window computes nothing; what the archive lacks stays out of
// the graphs, and the counters let the window tell the user how much is missing.
//
// Kind 3: one section at up to 20 Reynolds numbers (type 1); kind 4: up to five sections at one
// Reynolds number (type 2); kind 5: one section at up to 22 angles, against the Reynolds number
// (type 3); kind 7: the eight free rows of type 4. Angles in degrees.
#pragma once

#include "document/document_request.h"
#include "xfoil/polars/polar_scale.h"

#include <array>
#include <string>
#include <vector>

namespace velmora {

// One stored point: alpha (kinds 3, 4, 7) or the Reynolds number (kind 5) first, then the
// coefficients and the two transition positions, which no archive column holds.
struct PolarRow {
    double First = 0, Cl = 0, Cd = 0, Cm = 0, XtrTop = 0, XtrBottom = 0;
};

// A curve of kinds 3, 4 and 7; its rows in ascending alpha.
struct PolarSeriesRecord {
    int SeriesRe = 0;
    int SeriesColour = 0;
    int SeriesChecked = 0;
    std::vector<PolarRow> SeriesRows;
};

// A curve of kind 5 at one angle; its rows in ascending Reynolds number.
struct AlphaSeriesRecord {
    static constexpr int kMaxRows = 20;
    double Alpha = 0;
    int Colour = 0;
    int Checked = 0;
    std::vector<PolarRow> Rows;
};

class CPolarDocument {
public:
    static constexpr int kSeries = 20;
    static constexpr int kType4Series = 8;
    static constexpr int kAlphaSeries = 22;

    // Runs the loader of the request's kind (3, 4, 5, 7); the set-up's clip flag (and for
    // kind 5 its logarithmic flag) go into the request. False for another kind.
    bool Load(CDocumentRequest& request);
    void LoadPolarsType1(CDocumentRequest& request);
    void LoadPolarsType2(CDocumentRequest& request);
    void LoadPolarsType3(CDocumentRequest& request);
    void LoadPolarsType4(CDocumentRequest& request);

    // Reads the stored polar `polarId` on the grid a0, a0 + da, ... up to a1 into `series`; a
    // step of 0 or less reads nothing and counts nothing.
    void ReadPolarRows(long polarId, double a0, double a1, double da, PolarSeriesRecord& series);

    // What the hint after a drawing says, if anything: decided from the counters and the XFoil
    // settings at the time.
    struct Hint {
        int message = 0;          // 0: no hint
        std::string text;
        bool yesNo = false;       // "Si'" and "No"; otherwise "Chiudi" alone
    };
    Hint MissingPointsHint() const;
    // The answer "Si'" to a hint: smoothing on at its default strength, saved.
    static bool AcceptMissingPointsHint(const Hint& hint);

    std::vector<PolarSeriesRecord> PolarSeries;
    std::vector<AlphaSeriesRecord> AlphaSeries;
    std::array<std::string, kType4Series> SeriesLabels;
    CScalaGraficiPolari Scale;
    int PolarGridPoints = 0;
    int PolarRowsFound = 0;
    int MissingPointsShown = 0;

private:
    // The graph limits of the settings with the set-up's alpha range, tidied.
    void PrepareScale(double alphaMin, double alphaMax);
    void CapByXFoilRange(double da);
};

// The number of grid angles a0, a0 + da, ... not beyond a1 (counted as whole steps, so that
// rounding never drops the last one); 0 for a step of 0 or less or an empty range.
int PolarGridCount(double a0, double a1, double da);

}  // namespace velmora
