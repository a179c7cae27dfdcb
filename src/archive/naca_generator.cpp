/*
 * Turns the text of a NACA code into a normalised section contour. GenerateFromCode reads the
 * digits, rewrites the code in its normal form and calls the generator for that series. Each
 * generator clears the object, sets the chord stations, fills half thickness, mean line and slope
 * at them, then calls BuildSurfaces and NormalizeContour in that order, since each works on the
 * arrays left by the step before. A generator returns 1, or 0 through Refuse, which leaves the
 * arrays empty and keeps the string id of the reason. Up to the final contour, lengths are
 * fractions of the chord.
 */
#include "archive/naca_generator.h"

#include "archive/naca_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace velmora {

namespace {

constexpr double kPi = std::numbers::pi;

// Refusals (string ids).
constexpr int kCamberWithoutPosition = 64931;
constexpr int kFiveDigitNoRoot = 64932;
constexpr int kSeries67Ratio = 64933;
constexpr int kSeries6Digit = 64934;
constexpr int kTooFewDigits = 62484;

// The 6-series table stations (fractions) and thickness ratios; the third ratio sits just above
// 0.09 as in the tables the generator was first written against.
constexpr double kStations6[naca6::kStationCount] = { 0, 0.005, 0.0075, 0.0125, 0.025, 0.05, 0.075, 0.1, 0.15,
    0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1.0 };
constexpr double kRatios6[naca6::kRatioCount] = { 0.06, 0.08, 0.09000001, 0.10, 0.12, 0.15, 0.18, 0.21 };

// Half thickness at x for the thickness ratio t. The polynomial does not close at x = 1: its
// coefficients add up to 0.0105, so t = 0.12 leaves a half thickness of 0.00126 at the trailing
// edge.
double FourDigitThickness(double x, double t)
{
    return t
        * (1.4845 * std::sqrt(x) - 0.63 * x - 1.758 * x * x + 1.4215 * x * x * x - 0.5075 * x * x * x * x);
}

// Half thickness with its maximum at m = T / 10 of the chord and a nose governed by I. One curve
// runs ahead of m and another behind it; both give y = 0.1 at x = m, so the half thickness there
// is 5 * t * 0.1 = t / 2. T must be 1 .. 9, because m is a divisor. With I = 0 the square-root
// term vanishes and the nose is no longer round.
double ModifiedThickness(double x, double t, int I, int T)
{
    const double m = T * 0.1;
    const double d1 = 0.1 * (2.24 - 5.42 * m + 12.3 * m * m) / (1 - 0.878 * m);
    const double d2 = (0.294 - 2 * d1 * (1 - m)) / ((1 - m) * (1 - m));
    const double d3 = (d1 * (1 - m) - 0.196) / ((1 - m) * (1 - m) * (1 - m));
    const double a0 = 0.049484 * I;
    const double rho1 = 0.2 * (1 - m) * (1 - m) / (0.588 - 2 * d1 * (1 - m));
    const double a1 = 0.3 / m - 1.875 * a0 / std::sqrt(m) - 0.1 * m / rho1;
    const double a2 = 1.25 * a0 / std::pow(m, 1.5) - 0.3 / (m * m) + 0.2 / rho1;
    const double a3 = 0.1 / (m * m * m) - 0.375 * a0 / std::pow(m, 2.5) - 0.1 / (rho1 * m);
    double y;
    if (x <= m) {
        y = a0 * std::sqrt(x) + a1 * x + a2 * x * x + a3 * x * x * x;
    } else {
        const double u = 1 - x;
        y = 0.002 + d1 * u + d2 * u * u + d3 * u * u * u;
    }
    return 5 * t * y;
}

// (a - x) ln|a - x| and its square form vanish at x = a.
double XLogX(double v)
{
    // Without the test, zero times the infinite logarithm would give NaN, and that would spread
    // through the mean line.
    return v == 0 ? 0.0 : v * std::log(std::fabs(v));
}

double X2LogX(double v)
{
    return v == 0 ? 0.0 : v * v * std::log(std::fabs(v));
}

// The a-series mean line for c_li = 1 at x: ordinate and slope. The slope is infinite at the
// leading edge (and at the trailing edge for a = 1), where the half thickness is 0: it is taken
// as 0 there.
void MeanLineA(double a, double x, double& yc, double& slope)
{
    // The general formula divides by 1 - a, so a = 1 needs its own form.
    if (a >= 1.0) {
        const double k = -1.0 / (4 * kPi);
        yc = k * (XLogX(1 - x) + XLogX(x));
        slope = (x <= 0 || x >= 1) ? 0.0 : k * (std::log(x) - std::log(1 - x));
        return;
    }
    // For a = 0 the term a * a * ln(a) tends to 0 but cannot be computed; -0.25 is what remains of
    // the expression.
    const double g = a == 0 ? -0.25 : -1.0 / (1 - a) * (a * a * (0.5 * std::log(a) - 0.25) + 0.25);
    const double h = 1.0 / (1 - a) * (0.5 * X2LogX(1 - a) - 0.25 * (1 - a) * (1 - a)) + g;
    const double k = 1.0 / (2 * kPi * (a + 1));
    yc = k
        * (1.0 / (1 - a)
                * (0.5 * X2LogX(a - x) - 0.5 * X2LogX(1 - x) + 0.25 * (1 - x) * (1 - x)
                    - 0.25 * (a - x) * (a - x))
            - XLogX(x) + g - h * x);
    if (x <= 0)
        slope = 0.0;
    else
        slope = k * (1.0 / (1 - a) * (XLogX(1 - x) - XLogX(a - x)) - std::log(x) - 1 - h);
}

// Digit conversions of the code text.
int Digit09(char c)
{
    // Any character is accepted: those below '1' in the character set count as 0, those above '8'
    // as 9. A '-' therefore reads as 0 and a letter as 9.
    if (c < '1')
        return 0;
    return c > '8' ? 9 : c - '0';
}

int Digit19(char c)
{
    // Used for the position of maximum thickness, where 0 would lead to a division by zero; '0'
    // becomes 1.
    if (c < '2')
        return 1;
    return c > '8' ? 9 : c - '0';
}

int Digit37(char c)
{
    if (c < '4')
        return 3;
    return c > '6' ? 7 : c - '0';
}

int TwoDigits(char tens, char units)
{
    // The characters are not checked one by one, only the sum is limited: "12" gives 12, while
    // "1A" gives 10 + 17 = 27.
    return std::clamp(10 * (tens - '0') + (units - '0'), 0, 99);
}

std::string Format(const char* format, auto... values)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

} // namespace

void CGeneratoreNaca::Clear()
{
    for (std::vector<double>* v : { &m_x, &m_yt, &m_yc, &m_slope, &m_xu, &m_yu, &m_xl, &m_yl, &m_upperX,
             &m_upperY, &m_lowerX, &m_lowerY })
        v->clear();
    m_refusal = 0;
}

int CGeneratoreNaca::Refuse(int id)
{
    // Clear also resets the refusal id, so the id has to be set after it. The returned 0 lets a
    // generator refuse and return in one statement.
    Clear();
    m_refusal = id;
    return 0;
}

void CGeneratoreNaca::CosineStations(int n)
{
    // At least two stations are needed, since N - 1 is a divisor. The cosine crowds the stations
    // towards both edges: five of them fall at 0, 0.146, 0.5, 0.854 and 1.
    const int N = std::clamp(n, 2, kMaxStations);
    m_x.resize(N);
    for (int i = 0; i < N; ++i)
        m_x[i] = 0.5 - 0.5 * std::cos(kPi * i / (N - 1));
    // The zeros count as results: a mean line routine that returns early leaves a flat line, and
    // stations it skips keep ordinate and slope 0.
    m_yt.assign(N, 0.0);
    m_yc.assign(N, 0.0);
    m_slope.assign(N, 0.0);
}

void CGeneratoreNaca::FourDigitMeanLine(int m, int p)
{
    const double mm = m / 100.0;
    const double pp = p / 10.0;
    if (std::fabs(mm) < 0.00001)
        return;
    for (size_t i = 0; i < m_x.size(); ++i) {
        const double x = m_x[i];
        // Two parabolas meet at pp with the ordinate mm and slope 0. For m = 2, p = 4 the forward
        // one has k = 0.02 / 0.16 = 0.125, and at x = 0.4 it gives 0.125 * (0.32 - 0.16) = 0.02.
        // The callers refuse p = 0 with camber, which would divide by zero here.
        if (x > pp) {
            const double k = mm / ((1 - pp) * (1 - pp));
            m_yc[i] = k * (1 - 2 * pp + 2 * pp * x - x * x);
            m_slope[i] = 2 * k * (pp - x);
        } else {
            const double k = mm / (pp * pp);
            m_yc[i] = k * (2 * pp * x - x * x);
            m_slope[i] = 2 * k * (pp - x);
        }
    }
}

bool CGeneratoreNaca::FiveDigitMeanLine(int L, int P, int Q)
{
    // No camber is a valid case: the mean line stays at the zeros already set, whatever P and Q
    // are.
    if (L == 0)
        return true;
    // P counts twentieths of the chord, so 3 means a camber position of 0.15. The loop then looks
    // for the r whose l equals p; for 0.15 it settles near 0.2025. P = 9 gives 0.45, beyond the
    // reachable 0.4226, and ends as a refusal.
    const double p = P * 0.05;
    if (p <= 0)
        return false;
    // r (1 - sqrt(r / 3)) rises to about 0.4226 at r = 1: a farther position has no root on the
    // chord, and the fixed-point steps would run away.
    double r = p / 2;
    bool converged = false;
    for (int step = 0; step < 200; ++step) {
        const double l = r * (1 - std::sqrt(r / 3));
        if (!std::isfinite(l) || l <= 0)
            break;
        if (std::fabs(p - l) <= 0.0001) {
            converged = true;
            break;
        }
        r = p * r / l;
        if (!std::isfinite(r) || r <= 0 || r >= 1)
            break;
    }
    if (!converged || r <= 0 || r >= 1)
        return false;
    const double Qr = (3 * r - 7 * r * r + 8 * r * r * r - 4 * r * r * r * r) / std::sqrt(r * (1 - r))
        - 1.5 * (1 - 2 * r) * (kPi / 2 - std::asin(1 - 2 * r));
    // The line is scaled to a design lift coefficient of 0.15 * L, so L = 2 stands for 0.3.
    const double k1 = 0.9 * L / Qr;
    const double c = k1 / 6;
    const double r3 = r * r * r;
    // Used only by the reflexed line, which any nonzero Q selects. It is the ratio of the cubic
    // term behind r to the one ahead of it. Both reflexed branches agree at x = r, and the
    // ordinate returns to 0 at x = 0 and x = 1.
    const double k = (3 * (r - p) * (r - p) - r3) / ((1 - r) * (1 - r) * (1 - r));
    const double omr3 = (1 - r) * (1 - r) * (1 - r);
    for (size_t i = 0; i < m_x.size(); ++i) {
        const double x = m_x[i];
        if (Q == 0) {
            if (x > r) {
                m_yc[i] = c * r3 * (1 - x);
                m_slope[i] = -c * r3;
            } else {
                m_yc[i] = c * (x * x * x - 3 * r * x * x + r * r * (3 - r) * x);
                m_slope[i] = c * (3 * x * x - 6 * r * x + r * r * (3 - r));
            }
        } else if (x > r) {
            m_yc[i] = c * (k * (x - r) * (x - r) * (x - r) - k * omr3 * x - r3 * x + r3);
            m_slope[i] = c * (3 * k * (x - r) * (x - r) - k * omr3 - r3);
        } else {
            m_yc[i] = c * ((x - r) * (x - r) * (x - r) - k * omr3 * x - r3 * x + r3);
            m_slope[i] = c * (3 * (x - r) * (x - r) - k * omr3 - r3);
        }
    }
    return true;
}

void CGeneratoreNaca::BuildSurfaces()
{
    const size_t N = m_x.size();
    m_xu.resize(N);
    m_yu.resize(N);
    m_xl.resize(N);
    m_yl.resize(N);
    for (size_t i = 0; i < N; ++i) {
        // The half thickness is laid off at right angles to the mean line, so with a slope the
        // upper and lower points leave the station's x in opposite directions. Points can thus
        // pass the ends of the chord, which NormalizeContour deals with later.
        const double theta = std::atan(m_slope[i]);
        const double s = std::sin(theta);
        const double c = std::cos(theta);
        m_xu[i] = m_x[i] - m_yt[i] * s;
        m_yu[i] = m_yc[i] + m_yt[i] * c;
        m_xl[i] = m_x[i] + m_yt[i] * s;
        m_yl[i] = m_yc[i] - m_yt[i] * c;
    }
}

int CGeneratoreNaca::GenerateFourDigit(int m, int p, int t, int n)
{
    return GenerateFourDigitModified(m, p, t, -1, -1, n);
}

int CGeneratoreNaca::GenerateFourDigitModified(int m, int p, int t, int I, int T, int n)
{
    Clear();
    if (m != 0 && p == 0)
        return Refuse(kCamberWithoutPosition);
    CosineStations(n);
    const double tt = t / 100.0;
    for (size_t i = 0; i < m_x.size(); ++i)
        m_yt[i] = T < 0 ? FourDigitThickness(m_x[i], tt) : ModifiedThickness(m_x[i], tt, I, T);
    FourDigitMeanLine(m, p);
    BuildSurfaces();
    NormalizeContour();
    return 1;
}

int CGeneratoreNaca::GenerateFiveDigit(int L, int P, int Q, int t, int n)
{
    return GenerateFiveDigitModified(L, P, Q, t, -1, -1, n);
}

int CGeneratoreNaca::GenerateFiveDigitModified(int L, int P, int Q, int t, int I, int T, int n)
{
    Clear();
    if (L != 0 && P == 0)
        return Refuse(kCamberWithoutPosition);
    CosineStations(n);
    // The stations are already set at this point; Refuse clears them again, so no half-built
    // section remains.
    if (!FiveDigitMeanLine(L, P, Q))
        return Refuse(kFiveDigitNoRoot);
    const double tt = t / 100.0;
    for (size_t i = 0; i < m_x.size(); ++i)
        m_yt[i] = T < 0 ? FourDigitThickness(m_x[i], tt) : ModifiedThickness(m_x[i], tt, I, T);
    BuildSurfaces();
    NormalizeContour();
    return 1;
}

int CGeneratoreNaca::GenerateSeries16(int /*series*/, int cl, int t, int n)
{
    Clear();
    CosineStations(n);
    const double tt = t / 100.0;
    const double c = cl / 10.0;
    for (size_t i = 0; i < m_x.size(); ++i) {
        const double x = m_x[i];
        // This series uses the modified thickness with fixed parameters: nose index 4 and maximum
        // thickness at 0.5 of the chord.
        m_yt[i] = ModifiedThickness(x, tt, 4, 5);
        // The logarithms are infinite at both ends, so those stations keep the zeros from
        // CosineStations. Elsewhere cl = 3 means 0.3, and at x = 0.5 the ordinate is 0.3 / (4 *
        // pi) * 0.693, about 0.0166.
        if (c == 0 || std::fabs(x) < 0.00001 || std::fabs(x - 1) < 0.00001)
            continue;
        const double k = -(c / (4 * kPi));
        m_yc[i] = k * (x * std::log(x) + (1 - x) * std::log(1 - x));
        m_slope[i] = k * (std::log(x) - std::log(1 - x));
    }
    BuildSurfaces();
    NormalizeContour();
    return 1;
}

int CGeneratoreNaca::GenerateSeries6(int /*series*/, int S, int cl, int t, int meanLine, bool modeA)
{
    Clear();
    if (S < 3 || S > 7)
        return Refuse(kSeries6Digit);
    const int row = S - 3;
    // Series 67 is tabulated at 12 and 15 percent only; nothing is made up between or beyond.
    if (S == 7 && t != 12 && t != 15)
        return Refuse(kSeries67Ratio);
    const double tt = t / 100.0;
    const double c = cl * 0.1;
    const double aNodes[11] = { 0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0 };
    const int N = naca6::kStationCount;
    // The stations are those of the tables, not cosine ones, so the thickness needs no
    // interpolation along the chord, only between thickness ratios.
    m_x.assign(kStations6, kStations6 + N);
    m_yt.assign(N, 0.0);
    m_yc.assign(N, 0.0);
    m_slope.assign(N, 0.0);
    for (int i = 0; i < N; ++i) {
        double ordinates[naca6::kRatioCount];
        for (int k = 0; k < naca6::kRatioCount; ++k)
            ordinates[k] = naca6::kThickness[row][k][i] / 100.0;
        // The series digit is always a node of the five series rows: its own row is the value.
        if (tt < 0.06)
            m_yt[i] = tt * ordinates[0] / 0.06;
        else if (tt > 0.21)
            m_yt[i] = tt * ordinates[naca6::kRatioCount - 1] / 0.21;
        else if (S == 7)
            m_yt[i] = ordinates[t == 12 ? 4 : 5];
        else
            m_yt[i] = InterpolateTable(kRatios6, ordinates, naca6::kRatioCount, tt);
        if (c == 0)
            continue;
        double yc[11], slope[11];
        for (int k = 0; k < 11; ++k)
            MeanLineA(aNodes[k], m_x[i], yc[k], slope[k]);
        // meanLine is used directly as the value of a, so 0 picks the first node and 1 the last.
        m_yc[i] = c * InterpolateTable(aNodes, yc, 11, meanLine);
        m_slope[i] = c * InterpolateTable(aNodes, slope, 11, meanLine);
    }
    BuildSurfaces();
    // The modification reshapes the lower surface made by BuildSurfaces, so it must come after
    // that call and before the contour is assembled from it.
    if (modeA)
        ApplyModificationA(0.1 * S + 0.05);
    NormalizeContour();
    return 1;
}

// Interpolates with a curve that passes through the nodes and bends to the slopes estimated there.
// X must ascend without equal neighbours. For nodes 0, 1, 2 with values 0, 1, 4 and x = 0.5, the
// straight line gives 0.5, both e0 and e1 are -0.5, and the result is 0.5 + 0.25 / -1 = 0.25. An x
// beyond the ends is extrapolated from the end interval.
double CGeneratoreNaca::InterpolateTable(const double* X, const double* Y, int n, double x)
{
    if (n <= 0)
        return 0.0;
    if (n == 1)
        return Y[0];
    // 0-based: lo and hi index the bracketing nodes.
    int lo = 0;
    int hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (x < X[mid])
            hi = mid;
        else
            lo = mid;
        if (X[lo] == x)
            return Y[lo];
    }
    if (lo == n - 1)
        lo = n - 2;
    const double yl = Y[lo] + (x - X[lo]) * (Y[lo + 1] - Y[lo]) / (X[lo + 1] - X[lo]);
    // The slope estimate needs three nodes; with two, the straight line is the answer.
    if (n == 2)
        return yl;
    auto slopeAt = [&](int k) {
        // The three nodes are centred on k where possible and shifted inwards at the ends, so j to
        // j + 2 stays within the table.
        int j = k - 1;
        if (k < 1)
            j = 0;
        else if (k >= n - 2)
            j = n - 3;
        const double x0 = X[j], x1 = X[j + 1], x2 = X[j + 2];
        const double xk = X[k];
        // Derivative of the Lagrange parabola through the three nodes, at xk.
        return Y[j] * ((xk - x1) + (xk - x2)) / ((x0 - x1) * (x0 - x2))
            + Y[j + 1] * ((xk - x0) + (xk - x2)) / ((x1 - x0) * (x1 - x2))
            + Y[j + 2] * ((xk - x0) + (xk - x1)) / ((x2 - x0) * (x2 - x1));
    };
    // e0 and e1 tell how far the tangents at the two bracketing nodes lie from the straight line
    // at x. On a node one of them is 0 and the node's own value comes back.
    const double e0 = (x - X[lo]) * slopeAt(lo) + Y[lo] - yl;
    const double e1 = (x - X[lo + 1]) * slopeAt(lo + 1) + Y[lo + 1] - yl;
    const double P = e0 * e1;
    if (P == 0)
        return yl;
    // With equal signs the sum cannot be 0. With opposite signs, where the curve has an
    // inflection, the sum could vanish, so the form below divides by the difference instead.
    if (P > 0)
        return yl + P / (e0 + e1);
    return yl + P * (2 * x - X[lo] - X[lo + 1]) / ((e0 - e1) * (X[lo + 1] - X[lo]));
}

// Replaces the rear of the lower surface by a straight line to the trailing edge, starting where
// that line touches the curve. The search begins at xs0 and compares the local slope sc with the
// slope sl of the line to the trailing edge.
void CGeneratoreNaca::ApplyModificationA(double xs0)
{
    const int N = static_cast<int>(m_xl.size());
    if (N < 3)
        return;
    const double xte = m_xl[N - 1];
    const double yte = m_yl[N - 1];
    auto lowerAt = [&](double x) { return InterpolateTable(m_xl.data(), m_yl.data(), N, x); };
    double xs = xs0;
    double step = 0.01;
    double xt = xs;
    // The line to the trailing edge is undefined once xs reaches it: the search stops before.
    for (int guard = 0; guard < 10000; ++guard) {
        if (xs >= xte - 1e-6) {
            xt = std::min(xs - step, xte - 1e-6);
            break;
        }
        const double y1 = lowerAt(xs);
        const double y2 = lowerAt(xs + 0.00001);
        const double sc = (y2 - y1) / 0.00001;
        const double sl = (y1 - yte) / (xs - xte);
        xt = xs;
        if (std::fabs(sc - sl) <= 0.0001)
            break;
        // While the curve is less steep than the line, the search moves aft. Once it has overshot,
        // it goes back one step and halves the step, from 0.01 until it is no more than 0.000001.
        if (sc < sl) {
            xs += step;
            continue;
        }
        const double previous = xs;
        xs -= step;
        step *= 0.5;
        if (step <= 0.000001) {
            xt = previous;
            break;
        }
    }
    const double yt1 = lowerAt(xt);
    for (int i = 0; i < N; ++i)
        if (m_xl[i] > xt)
            m_yl[i] = yt1 + (m_xl[i] - xt) / (xte - xt) * (yte - yt1);
}

// Joins the surfaces into one contour, turns it level, scales it to a chord of 1 and splits it
// again at its foremost point. The contour runs from the upper trailing edge round the nose to the
// lower one.
void CGeneratoreNaca::NormalizeContour()
{
    const int N = static_cast<int>(m_x.size());
    const int M = 2 * N - 1;
    std::vector<double> cx(M), cy(M);
    for (int k = 0; k < N; ++k) {
        cx[k] = m_xu[N - 1 - k];
        cy[k] = m_yu[N - 1 - k];
    }
    // The first lower point falls on the index of the last upper one: the nose is shared, which is
    // why M is 2 * N - 1.
    for (int k = 0; k < N; ++k) {
        cx[N - 1 + k] = m_xl[k];
        cy[N - 1 + k] = m_yl[k];
    }
    int n = 0;
    for (int k = 1; k < M - 1; ++k)
        if (cx[k] < cx[n])
            n = k;
    const double ym = (cy[0] + cy[M - 1]) / 2;
    // The turn is about the point x = 1 at the middle of the trailing edge and brings the foremost
    // point to y = 0. The gap between the two trailing edge points is kept.
    const double theta = std::atan((cy[n] - ym) / (cx[n] - 1));
    const double ct = std::cos(theta);
    const double st = std::sin(theta);
    for (int k = 0; k < M; ++k) {
        const double x = cx[k] - 1;
        const double y = cy[k] - ym;
        cx[k] = 1 + x * ct + y * st;
        cy[k] = y * ct - x * st;
    }
    const double xte = (cx[0] + cx[M - 1]) / 2;
    cx[0] = cx[M - 1] = xte;
    // Points lying beyond the trailing edge after the turn are pulled just ahead of it, each
    // 0.000002 further forward than the last, so that x stays strictly ordered there.
    constexpr double kNudge = 0.000002;
    for (int k = 1; k < M - 1 && cx[k] > cx[0]; ++k)
        cx[k] = cx[0] - k * kNudge;
    for (int k = M - 2; k > 0 && cx[k] > cx[M - 1]; --k)
        cx[k] = cx[M - 1] - (M - 1 - k) * kNudge;
    const double xle = cx[n];
    for (int k = 0; k < M; ++k)
        cx[k] -= xle;
    const double chord = cx[0];
    for (int k = 0; k < M; ++k) {
        cx[k] /= chord;
        cy[k] /= chord;
    }
    m_upperX.clear();
    m_upperY.clear();
    // Both output surfaces start at the foremost point and run aft. That point need not be the
    // station at x = 0, so their counts can differ: with 200 stations and n = 198, the upper
    // surface gets 199 points and the lower one 201.
    for (int k = n; k >= 0; --k) {
        m_upperX.push_back(cx[k]);
        m_upperY.push_back(cy[k]);
    }
    m_lowerX.assign(cx.begin() + n, cx.end());
    m_lowerY.assign(cy.begin() + n, cy.end());
}

int NacaMinimumCodeLength(int seriesIndex)
{
    static constexpr int kLength[6] = { 4, 5, 7, 8, 5, 6 };
    return kLength[std::clamp(seriesIndex, 0, 5)];
}

NacaCodeResult GenerateFromCode(
    int seriesIndex, const std::string& code, int meanLine, CGeneratoreNaca& generator)
{
    NacaCodeResult result;
    seriesIndex = std::clamp(seriesIndex, 0, 5);
    // A text that is too short returns before the generator is touched, so its previous contour
    // remains. Characters beyond the needed length are ignored.
    if (static_cast<int>(code.size()) < NacaMinimumCodeLength(seriesIndex)) {
        result.status = kTooFewDigits;
        return result;
    }
    const char* c = code.c_str();
    constexpr int n = 200;
    int ok = 0;
    switch (seriesIndex) {
    case 0: {
        const int m = Digit09(c[0]), p = Digit09(c[1]), t = TwoDigits(c[2], c[3]);
        result.normalisedCode = Format("%1.1i%1.1i%2.2i", m, p, t);
        ok = generator.GenerateFourDigit(m, p, t, n);
        break;
    }
    case 1: {
        const int L = Digit09(c[0]), P = Digit09(c[1]), Q = Digit09(c[2]), t = TwoDigits(c[3], c[4]);
        result.normalisedCode = Format("%1.1i%1.1i%1.1i%2.2i", L, P, Q, t);
        ok = generator.GenerateFiveDigit(L, P, Q, t, n);
        break;
    }
    case 2: {
        const int m = Digit09(c[0]), p = Digit09(c[1]), t = TwoDigits(c[2], c[3]);
        // The separator at c[4] is skipped unread; the normal form always writes '-' there.
        const int I = Digit09(c[5]), T = Digit19(c[6]);
        result.normalisedCode = Format("%1.1i%1.1i%2.2i-%1.1i%1.1i", m, p, t, I, T);
        ok = generator.GenerateFourDigitModified(m, p, t, I, T, n);
        break;
    }
    case 3: {
        const int L = Digit09(c[0]), P = Digit09(c[1]), Q = Digit09(c[2]), t = TwoDigits(c[3], c[4]);
        const int I = Digit09(c[6]), T = Digit19(c[7]);
        result.normalisedCode = Format("%1.1i%1.1i%1.1i%2.2i-%1.1i%1.1i", L, P, Q, t, I, T);
        ok = generator.GenerateFiveDigitModified(L, P, Q, t, I, T, n);
        break;
    }
    case 4: {
        const int cl = Digit09(c[2]), t = TwoDigits(c[3], c[4]);
        result.normalisedCode = Format("%2.2i%1.1i%2.2i", 16, cl, t);
        ok = generator.GenerateSeries16(16, cl, t, n);
        break;
    }
    default: {
        // The first character is not read, and only an 'A' or 'a' at c[2] has a meaning: "64a210"
        // gives S = 4, cl = 2, t = 10 and becomes "64A210".
        const int S = Digit37(c[1]);
        const bool modeA = c[2] == 'A' || c[2] == 'a';
        const int cl = Digit09(c[3]), t = TwoDigits(c[4], c[5]);
        result.normalisedCode = Format("%1.1i%1.1i%c%1.1i%2.2i", 6, S, modeA ? 'A' : '-', cl, t);
        ok = generator.GenerateSeries6(6, S, cl, t, meanLine != 0 ? 1 : 0, modeA);
        break;
    }
    }
    result.nameText = result.normalisedCode;
    // Position 3 of this code is the lift digit. The mean line is named only when it is not 0,
    // since an uncambered section does not depend on the choice.
    if (seriesIndex == 5 && result.normalisedCode.size() > 3 && result.normalisedCode[3] > '0')
        result.nameText += meanLine != 0 ? " - Camberline=1" : " - Camberline=0";
    // On a refusal the normalised code and name stay filled in beside the status.
    if (!ok)
        result.status = generator.RefusalId();
    return result;
}

} // namespace velmora
