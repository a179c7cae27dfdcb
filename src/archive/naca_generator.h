// The NACA section generator: the published thickness forms and mean lines of the four-digit,
// five-digit (standard and reflexed), modified four- and five-digit, 16- and 6-series (6A
// included), laid out on their stations and turned into two surfaces over a unit chord.
//
// Coordinates are chord fractions. Every Generate operation fills the station values (x, yt, yc,
// slope), the raw surface points (thickness normal to the mean line) and, after the contour is
// normalised, the final surfaces, each from the leading edge (x = 0) to the trailing edge (x = 1);
// it returns 1. A code that has no defined section gives 0, generates nothing, and names the
// reason as a string id (RefusalId).
#pragma once

#include <string>
#include <vector>

namespace velmora {

class CGeneratoreNaca {
public:
    static constexpr int kMaxStations = 400;

    virtual ~CGeneratoreNaca() = default;

    int GenerateFourDigit(int m, int p, int t, int n);
    int GenerateFiveDigit(int L, int P, int Q, int t, int n);
    int GenerateFourDigitModified(int m, int p, int t, int I, int T, int n);
    int GenerateFiveDigitModified(int L, int P, int Q, int t, int I, int T, int n);
    int GenerateSeries16(int series, int cl, int t, int n);
    // series is 6; S the series digit 3..7; meanLine 0 (a = 0.0) or 1 (a = 1.0); modeA the A form.
    int GenerateSeries6(int series, int S, int cl, int t, int meanLine, bool modeA);

    // Interpolation through the nodes (x ascending): linear, bent towards the tangents of the
    // three-node parabolas at the bracketing nodes. An exact node gives its ordinate.
    static double InterpolateTable(const double* X, const double* Y, int n, double x);

    int GetU() const { return static_cast<int>(m_upperX.size()); }
    int GetL() const { return static_cast<int>(m_lowerX.size()); }
    const std::vector<double>& UpperX() const { return m_upperX; }
    const std::vector<double>& UpperY() const { return m_upperY; }
    const std::vector<double>& LowerX() const { return m_lowerX; }
    const std::vector<double>& LowerY() const { return m_lowerY; }

    // The station values and the surface points before the normalisation.
    int StationCount() const { return static_cast<int>(m_x.size()); }
    const std::vector<double>& X() const { return m_x; }
    const std::vector<double>& Yt() const { return m_yt; }
    const std::vector<double>& Yc() const { return m_yc; }
    const std::vector<double>& Slope() const { return m_slope; }
    const std::vector<double>& RawUpperX() const { return m_xu; }
    const std::vector<double>& RawUpperY() const { return m_yu; }
    const std::vector<double>& RawLowerX() const { return m_xl; }
    const std::vector<double>& RawLowerY() const { return m_yl; }

    // The string id of the last refusal (0 after a generation).
    int RefusalId() const { return m_refusal; }

private:
    void Clear();
    int Refuse(int id);
    void CosineStations(int n);
    void BuildSurfaces();
    // Straightens the lower surface aft of the point where the line to the trailing edge touches
    // it (6A form), searching from xs0 on.
    void ApplyModificationA(double xs0);
    void NormalizeContour();
    // The five-digit mean line; false when the code has none (P = 0 with lift, or a position whose
    // root lies beyond the chord).
    bool FiveDigitMeanLine(int L, int P, int Q);
    void FourDigitMeanLine(int m, int p);

    std::vector<double> m_x, m_yt, m_yc, m_slope;
    std::vector<double> m_xu, m_yu, m_xl, m_yl;
    std::vector<double> m_upperX, m_upperY, m_lowerX, m_lowerY;
    int m_refusal = 0;
};

// One series of the NACA dialog's list (index 0..5): how a code text is read, written back and
// generated.
struct NacaCodeResult {
    int status = 0; // 0: generated; else the string id of the message to show
    std::string normalisedCode; // the code written back into the edit
    std::string nameText; // the proposed name without "NACA "
};

int NacaMinimumCodeLength(int seriesIndex);
// Reads the code by the series' layout, writes the normalised code and the name text, and runs
// the series' generation with n = 200 stations (the 6-series with the mean-line choice). A code
// shorter than the series' minimum gives status 62484 and leaves the generator and texts alone.
NacaCodeResult GenerateFromCode(
    int seriesIndex, const std::string& code, int meanLine, CGeneratoreNaca& generator);

} // namespace velmora
