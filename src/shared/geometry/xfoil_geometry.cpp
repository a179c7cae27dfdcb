/*
 * Prepares an airfoil outline for a panel solver: it fits cubic splines over arc length, evaluates
 * them, and derives leading edge, normals, section properties, trailing-edge gap and panel angles.
 * Node arrays count from 1 to n, and a node given twice marks a corner. SCALC's arc lengths feed
 * SEGSPL, whose derivatives feed the evaluators, LEFIND and GEOPAR. For the current airfoil,
 * SetLeadingTrailingEdge supplies the chord that TECALC measures the gap against, and TECALC's
 * SHARP decides the last panel angle in APCALC.
 */
#include "shared/geometry/xfoil_geometry.h"

#include "platform/reporter.h"
#include "platform/text_format.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// XFoil's end-condition codes of splind.
constexpr float kZeroSecondDerivative = 999.0f;
constexpr float kZeroThirdDerivative = -999.0f;

void ShowSolverMessage(const std::string& text, MessageKind kind = MessageKind::Error)
{
    ReportText(kind, MessageButtons::Ok, text);
}

// The spline interval [i-1, i] that holds ss, found by bisection (the interval past a doubled
// arc length, so that ds > 0 whenever the spline has one).
int SplineInterval(float ss, const float* s, int n)
{
    // Needs n of at least 2. With s = 0, 1, 1, 2 and ss = 1 the search ends at i = 4, the interval
    // after the doubled node. A ss outside the range ends at i = 2 or i = n.
    int ilow = 1;
    int i = n;
    while (i - ilow > 1) {
        const int imid = (i + ilow) / 2;
        if (ss < s[imid])
            i = imid;
        else
            ilow = imid;
    }
    return i;
}

} // namespace

CXFoilGeometry::CXFoilGeometry() = default;
CXFoilGeometry::~CXFoilGeometry() = default;

bool CXFoilGeometry::INIT()
{
    PI = 4.0f * std::atan(1.0f);
    HOPI = 0.5f / PI;
    QOPI = 0.25f / PI;
    DTOR = PI / 180.0f;

    NB = 0;
    N = 0;
    for (Buffer* a : { &XB, &YB, &SB, &XBP, &YBP })
        a->fill(0.0f);
    for (Airfoil* a : { &X, &Y, &S, &XP, &YP, &NX, &NY, &APANEL, &GAM })
        a->fill(0.0f);
    for (Work* a : { &W1, &W2, &W3, &W4, &W5, &W6, &W7, &W8, &SNEW })
        a->fill(0.0f);
    BufferParameters = {};
    XBF = YBF = 0.0f;
    LBFLAP = false;
    SLE = XLE = YLE = XTE = YTE = CHORD = 0.0f;
    XOF = YOF = 0.0f;
    LFLAP = false;
    ANTE = ASTE = DSTE = SIGTE = GAMTE = 0.0f;
    SHARP = false;
    ClearSolutionFlags();
    LBLINI = false;

    GAMMA = 1.4f;
    GAMM1 = GAMMA - 1.0f;
    QINF = 1.0f;
    XCMREF = 0.25f;
    YCMREF = 0.0f;

    float m_cls = 0.0f;
    float r_cls = 0.0f;
    // mrcl works from the MATYP, RETYP, MINF1 and REINF1 already held, which are not reset here.
    // It sets MINF and so has to come before COMSET, which reads it.
    mrcl(1.0f, m_cls, r_cls);
    COMSET();
    return true;
}

void CXFoilGeometry::ClearSolutionFlags()
{
    LGAMU = LQINU = LWAKE = LQAIJ = LADIJ = LWDIJ = LIPAN = LVCONV = LSCINI = false;
}

bool CXFoilGeometry::mrcl(float cls, float& m_cls, float& r_cls)
{
    const float cla = std::max(cls, 0.000001f);

    if (RETYP < 1 || RETYP > 3) {
        ShowSolverMessage("mrcl:  illegal Re(cls) dependence trigger, Setting fixed Re ");
        RETYP = 1;
    }
    if (MATYP < 1 || MATYP > 3) {
        ShowSolverMessage("mrcl:  illegal Mach(cls) dependence trigger\r\n Setting fixed Mach");
        MATYP = 1;
    }

    if (MATYP == 2) {
        MINF = MINF1 / std::sqrt(cla);
        m_cls = -0.5f * MINF / cla;
    } else {
        MINF = MINF1;
        m_cls = 0.0f;
    }

    if (RETYP == 2) {
        REINF = REINF1 / std::sqrt(cla);
        r_cls = -0.5f * REINF / cla;
    } else if (RETYP == 3) {
        REINF = REINF1 / cla;
        r_cls = -REINF / cla;
    } else {
        REINF = REINF1;
        r_cls = 0.0f;
    }

    // COMSET takes the root of 1 - MINF^2 and divides by it, so Mach has to stay below 1. A
    // limited value no longer varies with cls, hence the zero derivative.
    if (MINF >= 0.99f) {
        ShowSolverMessage("mrcl: Cl too low for chosen Mach(Cl) dependence\r\n", MessageKind::Warning);
        ShowSolverMessage("      artificially limiting mach to  0.99", MessageKind::Warning);
        MINF = 0.99f;
        m_cls = 0.0f;
    }

    const float rrat = REINF1 > 0.0f ? REINF / REINF1 : 1.0f;
    if (rrat > 100.0f) {
        ShowSolverMessage("mrcl: cl too low for chosen Re(Cl) dependence\r\n", MessageKind::Warning);
        ShowSolverMessage(
            StrFormat("      artificially limiting Re to %f\r\n", 100.0 * REINF1), MessageKind::Warning);
        REINF = REINF1 * 100.0f;
        r_cls = 0.0f;
    }
    return true;
}

bool CXFoilGeometry::COMSET()
{
    const float msq = MINF * MINF;
    const float beta = std::sqrt(1.0f - msq);
    const float onePlusBeta = 1.0f + beta;
    // Karman-Tsien parameter and its derivative by M^2 (d beta / d M^2 = -1 / (2 beta)).
    TKLAM = msq / (onePlusBeta * onePlusBeta);
    TKL_MSQ = 1.0f / (onePlusBeta * onePlusBeta) - 2.0f * TKLAM / onePlusBeta * (-0.5f / beta);

    if (MINF == 0.0f) {
        // The formulas below divide by the Mach number; at zero Mach these large values put sonic
        // conditions out of reach.
        CPSTAR = -999.0f;
        QSTAR = 999.0f;
    } else {
        // Sonic pressure coefficient and speed from the isentropic relations.
        const float ratio = (1.0f + 0.5f * GAMM1 * msq) / (1.0f + 0.5f * GAMM1);
        CPSTAR = 2.0f / (GAMMA * msq) * (std::pow(ratio, GAMMA / GAMM1) - 1.0f);
        QSTAR = QINF / MINF * std::sqrt(ratio);
    }
    return true;
}

// ---- splines -------------------------------------------------------------------------------

bool CXFoilGeometry::splind(const float* x, float* xs, const float* s, int n, float xs1, float xs2)
{
    if (n > kSplineMax) {
        ShowSolverMessage("splind: array overflow, increase nmax");
        return false;
    }
    if (n < 2)
        return false;

    std::array<float, kSplineMax + 1> lower {}, main {}, upper {}, rhs {};
    for (int i = 2; i <= n - 1; ++i) {
        // Continuous second derivative at node i.
        const float dsm = s[i] - s[i - 1];
        // Both steps are divisors, so neighbouring arc lengths within one call must differ; SEGSPL
        // cuts the outline at equal ones.
        const float dsp = s[i + 1] - s[i];
        lower[i] = dsp;
        main[i] = 2.0f * (dsm + dsp);
        upper[i] = dsm;
        // For x = s^2 at s = 0, 1, 2 the middle row is 1, 4, 1 with right side 12, and the true
        // derivatives 0, 2, 4 satisfy it: 0 + 8 + 4.
        rhs[i] = 3.0f * ((x[i + 1] - x[i]) * dsm / dsp + (x[i] - x[i - 1]) * dsp / dsm);
    }

    if (xs1 == kZeroSecondDerivative) {
        main[1] = 2.0f;
        upper[1] = 1.0f;
        rhs[1] = 3.0f * (x[2] - x[1]) / (s[2] - s[1]);
    } else if (xs1 == kZeroThirdDerivative) {
        // Zero third derivative makes the first interval a parabola, whose two end derivatives
        // average to the chord slope.
        main[1] = 1.0f;
        upper[1] = 1.0f;
        rhs[1] = 2.0f * (x[2] - x[1]) / (s[2] - s[1]);
    } else {
        main[1] = 1.0f;
        upper[1] = 0.0f;
        rhs[1] = xs1;
    }

    if (n == 2 && xs1 == kZeroThirdDerivative && xs2 == kZeroThirdDerivative) {
        // Both end equations would be the same: take zero curvature at the end instead, which
        // makes the two-point spline the straight line.
        lower[n] = 1.0f;
        main[n] = 2.0f;
        rhs[n] = 3.0f * (x[n] - x[n - 1]) / (s[n] - s[n - 1]);
    } else if (xs2 == kZeroSecondDerivative) {
        lower[n] = 1.0f;
        main[n] = 2.0f;
        rhs[n] = 3.0f * (x[n] - x[n - 1]) / (s[n] - s[n - 1]);
    } else if (xs2 == kZeroThirdDerivative) {
        lower[n] = 1.0f;
        main[n] = 1.0f;
        rhs[n] = 2.0f * (x[n] - x[n - 1]) / (s[n] - s[n - 1]);
    } else {
        lower[n] = 0.0f;
        main[n] = 1.0f;
        rhs[n] = xs2;
    }

    TRISOL(lower.data(), main.data(), upper.data(), rhs.data(), n);
    for (int i = 1; i <= n; ++i)
        xs[i] = rhs[i];
    return true;
}

// Solves the tridiagonal system by forward elimination and back substitution, without row
// exchange, so no pivot main[k] may become zero. The solution replaces d; main and upper are
// overwritten as well.
void CXFoilGeometry::TRISOL(float* lower, float* main, float* upper, float* d, int n)
{
    for (int k = 2; k <= n; ++k) {
        const int km = k - 1;
        upper[km] /= main[km];
        d[km] /= main[km];
        main[k] -= lower[k] * upper[km];
        d[k] -= lower[k] * d[km];
    }
    d[n] /= main[n];
    for (int k = n - 1; k >= 1; --k)
        d[k] -= upper[k] * d[k + 1];
}

// Splines x over s piece by piece, cutting where two neighbouring nodes share an arc length, so a
// corner keeps a separate derivative on each side. With s = 0, 1, 1, 2 nodes 1-2 and 3-4 become
// two straight pieces. A doubled node at either end is refused, since it would leave a piece of
// one node.
bool CXFoilGeometry::SEGSPL(const float* x, float* xs, const float* s, int n)
{
    if (n < 2 || s[1] == s[2] || s[n] == s[n - 1])
        return false;
    // A point given three times leaves a piece of one point, which has no spline.
    for (int i = 2; i <= n - 2; ++i)
        if (s[i] == s[i + 1] && s[i + 1] == s[i + 2])
            return false;

    int iseg0 = 1;
    for (int iseg = 2; iseg <= n - 2; ++iseg) {
        if (s[iseg] == s[iseg + 1]) {
            const int nseg = iseg - iseg0 + 1;
            // The pointers are shifted so that index 1 of the piece is node iseg0: for iseg0 = 3,
            // x + 2 puts x[3] there.
            if (!splind(x + iseg0 - 1, xs + iseg0 - 1, s + iseg0 - 1, nseg, kZeroThirdDerivative,
                    kZeroThirdDerivative))
                return false;
            iseg0 = iseg + 1;
        }
    }
    const int nseg = n - iseg0 + 1;
    return splind(
        x + iseg0 - 1, xs + iseg0 - 1, s + iseg0 - 1, nseg, kZeroThirdDerivative, kZeroThirdDerivative);
}

// The cubic on [s(i-1), s(i)] in t = (ss - s(i-1)) / ds is
//   x(t) = (1-t) x0 + t x1 + (t - t^2) ((1-t) cx1 - t cx2),
// with cx1 = ds xs0 - (x1 - x0) and cx2 = ds xs1 - (x1 - x0): the Hermite cubic of the end values
// and end derivatives.
float CXFoilGeometry::SEVAL(float ss, const float* x, const float* xs, const float* s, int n)
{
    if (n < 2)
        return n == 1 ? x[1] : 0.0f;
    // A ss beyond the ends is not clamped; the first or last cubic is continued past its interval.
    const int i = SplineInterval(ss, s, n);
    const float ds = s[i] - s[i - 1];
    if (ds == 0.0f)
        return x[i];
    const float t = (ss - s[i - 1]) / ds;
    const float cx1 = ds * xs[i - 1] - x[i] + x[i - 1];
    const float cx2 = ds * xs[i] - x[i] + x[i - 1];
    return t * x[i] + (1.0f - t) * x[i - 1] + (t - t * t) * ((1.0f - t) * cx1 - t * cx2);
}

// Differentiates SEVAL's cubic by t and divides by ds to get the derivative by arc length. At t =
// 0 the sum is x1 - x0 + cx1 = ds xs0, which returns the node derivative.
float CXFoilGeometry::DEVAL(float ss, const float* x, const float* xs, const float* s, int n)
{
    if (n < 2)
        return 0.0f;
    const int i = SplineInterval(ss, s, n);
    const float ds = s[i] - s[i - 1];
    if (ds == 0.0f)
        return xs[i];
    const float t = (ss - s[i - 1]) / ds;
    const float cx1 = ds * xs[i - 1] - x[i] + x[i - 1];
    const float cx2 = ds * xs[i] - x[i] + x[i - 1];
    const float dxdt = x[i] - x[i - 1] + (1.0f - 4.0f * t + 3.0f * t * t) * cx1 + t * (3.0f * t - 2.0f) * cx2;
    return dxdt / ds;
}

// The second derivative by t is linear within an interval; the factor 1 / ds^2 turns it into one
// by arc length.
float CXFoilGeometry::D2VAL(float ss, const float* x, const float* xs, const float* s, int n)
{
    if (n < 2)
        return 0.0f;
    const int i = SplineInterval(ss, s, n);
    const float ds = s[i] - s[i - 1];
    if (ds == 0.0f)
        return 0.0f;
    const float t = (ss - s[i - 1]) / ds;
    const float cx1 = ds * xs[i - 1] - x[i] + x[i - 1];
    const float cx2 = ds * xs[i] - x[i] + x[i - 1];
    const float d2xdt2 = (6.0f * t - 4.0f) * cx1 + (6.0f * t - 2.0f) * cx2;
    return d2xdt2 / (ds * ds);
}

// Signed curvature, positive where the curve turns counterclockwise; a counterclockwise circle of
// radius 2 gives 0.5. Both coordinates must be splined over the same s.
float CXFoilGeometry::CURV(
    float ss, const float* x, const float* xs, const float* y, const float* ys, const float* s, int n)
{
    if (n < 2)
        return 0.0f;
    const int i = SplineInterval(ss, s, n);
    const float ds = s[i] - s[i - 1];
    if (ds == 0.0f)
        return 0.0f;
    const float t = (ss - s[i - 1]) / ds;

    const float cx1 = ds * xs[i - 1] - x[i] + x[i - 1];
    const float cx2 = ds * xs[i] - x[i] + x[i - 1];
    const float xd = x[i] - x[i - 1] + (1.0f - 4.0f * t + 3.0f * t * t) * cx1 + t * (3.0f * t - 2.0f) * cx2;
    const float xdd = (6.0f * t - 4.0f) * cx1 + (6.0f * t - 2.0f) * cx2;

    const float cy1 = ds * ys[i - 1] - y[i] + y[i - 1];
    const float cy2 = ds * ys[i] - y[i] + y[i - 1];
    const float yd = y[i] - y[i - 1] + (1.0f - 4.0f * t + 3.0f * t * t) * cy1 + t * (3.0f * t - 2.0f) * cy2;
    const float ydd = (6.0f * t - 4.0f) * cy1 + (6.0f * t - 2.0f) * cy2;

    // Derivatives by t: the curvature does not depend on the parameter's scale; the speed is
    // kept away from zero (a cusp) relative to the interval.
    float sd = std::sqrt(xd * xd + yd * yd);
    sd = std::max(sd, 0.001f * ds);
    return (xd * ydd - yd * xdd) / (sd * sd * sd);
}

// Sums the straight distances between nodes. Identical neighbours get the same s, the equality
// that SEGSPL and NCALC take as a corner: (0, 0), (3, 4), (3, 4), (3, 5) gives 0, 5, 5, 6.
void CXFoilGeometry::SCALC(const float* x, const float* y, float* s, int n)
{
    if (n < 1)
        return;
    s[1] = 0.0f;
    for (int i = 2; i <= n; ++i) {
        const float dx = x[i] - x[i - 1];
        const float dy = y[i] - y[i - 1];
        s[i] = s[i - 1] + std::sqrt(dx * dx + dy * dy);
    }
}

// Turns the tangent (dx/ds, dy/ds) into the unit normal (dy/ds, -dx/ds), which lies to the right
// of the running direction and so points outward on a counterclockwise outline.
bool CXFoilGeometry::NCALC(const float* x, const float* y, const float* s, int n, float* xn, float* yn)
{
    if (n <= 1)
        return false;
    // The derivatives go through the normal arrays (as the solver does), then turn into normals.
    SEGSPL(x, xn, s, n);
    SEGSPL(y, yn, s, n);
    for (int i = 1; i <= n; ++i) {
        const float sx = yn[i];
        const float sy = -xn[i];
        const float smod = std::sqrt(sx * sx + sy * sy);
        if (smod == 0.0f) {
            xn[i] = 0.0f;
            yn[i] = 0.0f;
        } else {
            xn[i] = sx / smod;
            yn[i] = sy / smod;
        }
    }
    // A corner gets one normal for both of its points: the mean of the two sides'.
    for (int i = 1; i <= n - 1; ++i) {
        // Normals (1, 0) and (0, 1) become (0.707, 0.707) at both nodes; opposite normals cancel
        // to zero and are left as they are.
        if (s[i] == s[i + 1]) {
            const float sx = 0.5f * (xn[i] + xn[i + 1]);
            const float sy = 0.5f * (yn[i] + yn[i + 1]);
            const float smod = std::sqrt(sx * sx + sy * sy);
            if (smod == 0.0f)
                continue;
            xn[i] = xn[i + 1] = sx / smod;
            yn[i] = yn[i + 1] = sy / smod;
        }
    }
    return true;
}

// Finds the arc length at which the surface tangent is perpendicular to the line from the
// trailing-edge midpoint. sle gets a value on every path. False means a sharp leading edge or
// fewer than 4 nodes; true also covers an iteration that failed and fell back to the first guess.
bool CXFoilGeometry::LEFIND(
    float& sle, const float* x, const float* xp, const float* y, const float* yp, const float* s, int n)
{
    if (n < 4) {
        sle = n >= 1 ? 0.5f * (s[1] + s[n]) : 0.0f;
        return false;
    }
    const float dseps = (s[n] - s[1]) * 1.0e-5f;
    const float xte = 0.5f * (x[1] + x[n]);
    const float yte = 0.5f * (y[1] + y[n]);

    // First guess: where the surface starts to come back towards the trailing edge.
    int i = 3;
    // With the trailing edge at (1, 0), a node at (0, 0) and a step of (0.1, -0.1) give the dot
    // product -0.1, which ends the search. Without a hit i ends at n - 1.
    for (; i <= n - 2; ++i) {
        const float dxte = x[i] - xte;
        const float dyte = y[i] - yte;
        const float dx = x[i + 1] - x[i];
        const float dy = y[i + 1] - y[i];
        if (dxte * dx + dyte * dy < 0.0f)
            break;
    }
    sle = s[i];
    if (s[i] == s[i - 1])
        return false; // sharp leading edge

    // Newton iterations on (X(sle) - Xte) . X'(sle) = 0.
    for (int iter = 1; iter <= 50; ++iter) {
        const float xle = SEVAL(sle, x, xp, s, n);
        const float yle = SEVAL(sle, y, yp, s, n);
        const float dxds = DEVAL(sle, x, xp, s, n);
        const float dyds = DEVAL(sle, y, yp, s, n);
        const float dxdd = D2VAL(sle, x, xp, s, n);
        const float dydd = D2VAL(sle, y, yp, s, n);

        const float xchord = xle - xte;
        const float ychord = yle - yte;
        const float res = xchord * dxds + ychord * dyds;
        // Derivative of res by sle after the product rule; the Newton step divides by it, hence
        // the test that follows.
        const float ress = dxds * dxds + dyds * dyds + xchord * dxdd + ychord * dydd;
        if (ress == 0.0f || !std::isfinite(ress))
            break;

        const float limit = 0.02f * std::fabs(xchord + ychord);
        float dsle = -res / ress;
        dsle = std::max(dsle, -limit);
        dsle = std::min(dsle, limit);
        sle += dsle;
        if (std::fabs(dsle) < dseps)
            return true;
    }
    sle = s[i];
    return true;
}

// Angle of the direction (b, a), taken on the turn nearest to thold so that it does not jump at
// pi. For thold = 3.0 and a new angle of -3.0, dthet is -6.0, trunc gives -1 and the result is
// about 3.283.
float CXFoilGeometry::ATANC(float a, float b, float thold)
{
    const float pi = 4.0f * std::atan(1.0f);
    const float tpi = 2.0f * pi;
    const float thnew = std::atan2(a, b);
    const float dthet = thnew - thold;
    // Remove the whole turns between the new and the old angle (nearest multiple of 2 pi).
    const float dtcorr = dthet - tpi * std::trunc((dthet + SIGN(pi, dthet)) / tpi);
    return thold + dtcorr;
}

float CXFoilGeometry::SIGN(float a, float b)
{
    return b >= 0.0f ? std::fabs(a) : -std::fabs(a);
}

// Needs xp and yp already splined over s; t is work space and is overwritten with ones.
void CXFoilGeometry::GEOPAR(const float* x, const float* xp, const float* y, const float* yp, const float* s,
    int n, float* t, XFoilSectionParameters& out)
{
    out = {};
    if (n < 2)
        return;
    LEFIND(out.sle, x, xp, y, yp, s, n);
    const float xle = SEVAL(out.sle, x, xp, s, n);
    const float yle = SEVAL(out.sle, y, yp, s, n);
    const float xte = 0.5f * (x[1] + x[n]);
    const float yte = 0.5f * (y[1] + y[n]);
    out.chord = std::sqrt((xte - xle) * (xte - xle) + (yte - yle) * (yte - yle));

    const float curvle = CURV(out.sle, x, xp, y, yp, s, n);
    // A nearly flat nose reports radius 0 instead of a huge number. Otherwise the radius keeps the
    // curvature's sign.
    out.radle = std::fabs(curvle) > 0.001f * (s[n] - s[1]) ? 1.0f / curvle : 0.0f;

    // The outline leaves the trailing edge at node 1, so that tangent is reversed to point the
    // same way as the arriving one at node n. With directions (1, -0.1) and (1, 0.1) angte is
    // about 0.199 radians.
    const float ang1 = std::atan2(-yp[1], -xp[1]);
    const float ang2 = ATANC(yp[n], xp[n], ang1);
    out.angte = ang2 - ang1;

    for (int i = 1; i <= n; ++i)
        t[i] = 1.0f;
    AECALC(n, x, y, t, 1, out.solid);
    AECALC(n, x, y, t, 2, out.skin);
}

// An itype of 1 takes the outline as a filled section and ignores t; other values treat it as a
// skin of thickness t.
void CXFoilGeometry::AECALC(
    int n, const float* x, const float* y, const float* t, int itype, XFoilAreaProperties& out)
{
    out = {};
    const float halfPi = 2.0f * std::atan(1.0f);
    out.apx2 = halfPi;
    if (n < 2)
        return;

    // Integrals over the closed outline (last point joined to the first), per segment: for the
    // solid the exact polygon moments (Green's theorem), for the skin the exact line moments of
    // a segment with its mean thickness. Sums in double: the sums cancel heavily.
    double a = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (int i = 1; i <= n; ++i) {
        const int ip = i == n ? 1 : i + 1;
        const double x0 = x[i], y0 = y[i], x1 = x[ip], y1 = y[ip];
        if (itype == 1) {
            // Positive for a counterclockwise outline; a clockwise one turns area and moments
            // negative but keeps the centroid. The unit square from (0, 0) has cross values 0, 1,
            // 1, 0, so a = 1 and sx = 0.5.
            const double cross = x0 * y1 - x1 * y0;
            a += 0.5 * cross;
            sx += cross * (x0 + x1) / 6.0;
            sy += cross * (y0 + y1) / 6.0;
            sxx += cross * (x0 * x0 + x0 * x1 + x1 * x1) / 12.0;
            syy += cross * (y0 * y0 + y0 * y1 + y1 * y1) / 12.0;
            sxy += cross * (x0 * y1 + 2.0 * x0 * y0 + 2.0 * x1 * y1 + x1 * y0) / 24.0;
        } else {
            const double ds = std::hypot(x1 - x0, y1 - y0);
            const double w = ds * 0.5 * (static_cast<double>(t[i]) + t[ip]);
            a += w;
            sx += w * (x0 + x1) / 2.0;
            sy += w * (y0 + y1) / 2.0;
            sxx += w * (x0 * x0 + x0 * x1 + x1 * x1) / 3.0;
            syy += w * (y0 * y0 + y0 * y1 + y1 * y1) / 3.0;
            sxy += w * (2.0 * x0 * y0 + x0 * y1 + x1 * y0 + 2.0 * x1 * y1) / 6.0;
        }
    }
    out.area = static_cast<float>(a);
    if (a == 0.0)
        return; // a vanishing section: no centroid, axes along x and y

    const double xc = sx / a;
    const double yc = sy / a;
    // Second moments about the centroid: ixx about the x direction (from y^2), iyy from x^2.
    const double ixx = syy - a * yc * yc;
    const double iyy = sxx - a * xc * xc;
    const double ixy = sxy - a * xc * yc;
    const double mean = 0.5 * (ixx + iyy);
    const double radius = std::sqrt(0.25 * (iyy - ixx) * (iyy - ixx) + ixy * ixy);
    // The moment about an axis at angle th is mean + (ixx - iyy)/2 cos 2th - ixy sin 2th; its
    // smallest value lies at 2th = atan2(2 ixy, iyy - ixx).
    const double th1 = 0.5 * std::atan2(2.0 * ixy, iyy - ixx);

    out.xcen = static_cast<float>(xc);
    out.ycen = static_cast<float>(yc);
    // The radius is never negative, so ei11 is the smaller moment and belongs to the axis at apx1.
    out.ei11 = static_cast<float>(mean - radius);
    out.ei22 = static_cast<float>(mean + radius);
    out.apx1 = static_cast<float>(th1);
    out.apx2 = static_cast<float>(th1 + halfPi);
}

// Finds the inner node with the largest turn, in degrees and positive for a left turn: from (0, 0)
// over (1, 0) to (1, 1) it is 90. Where nothing turns, imax stays 1 and amax 0.
void CXFoilGeometry::CANG(const float* x, const float* y, int n, int& imax, float& amax)
{
    const float dtor = 4.0f * std::atan(1.0f) / 180.0f;
    imax = 1;
    amax = 0.0f;
    for (int i = 2; i <= n - 1; ++i) {
        float dx1 = x[i] - x[i - 1];
        float dy1 = y[i] - y[i - 1];
        float dx2 = x[i] - x[i + 1];
        float dy2 = y[i] - y[i + 1];
        // Step over a doubled point to the next real neighbour.
        if (dx1 == 0.0f && dy1 == 0.0f && i - 2 >= 1) {
            dx1 = x[i] - x[i - 2];
            dy1 = y[i] - y[i - 2];
        }
        if (dx2 == 0.0f && dy2 == 0.0f && i + 2 <= n) {
            dx2 = x[i] - x[i + 2];
            dy2 = y[i] - y[i + 2];
        }
        const float len = std::sqrt((dx1 * dx1 + dy1 * dy1) * (dx2 * dx2 + dy2 * dy2));
        if (len == 0.0f)
            continue;
        // Rounding can push the quotient just past 1, where asin would give NaN.
        const float crossp = std::clamp((dx2 * dy1 - dy2 * dx1) / len, -1.0f, 1.0f);
        const float angl = std::asin(crossp) / dtor;
        if (std::fabs(angl) > std::fabs(amax)) {
            amax = angl;
            imax = i;
        }
    }
}

// ---- current airfoil -----------------------------------------------------------------------

void CXFoilGeometry::TECALC()
{
    if (N < 2)
        return;
    // Gap vector from the last to the first node, and the mean trailing-edge direction.
    const float dxte = X[1] - X[N];
    const float dyte = Y[1] - Y[N];
    // The tangent at node 1 leaves the trailing edge and is reversed before it is averaged with
    // the arriving one at node N.
    const float dxs = 0.5f * (-XP[1] + XP[N]);
    const float dys = 0.5f * (-YP[1] + YP[N]);

    // ANTE is the gap across the mean direction, ASTE the gap along it: a gap of (0, 0.01) with
    // direction (1, 0) gives 0.01 and 0.
    ANTE = dxs * dyte - dys * dxte;
    ASTE = dxs * dxte + dys * dyte;
    DSTE = std::sqrt(dxte * dxte + dyte * dyte);
    SHARP = DSTE < 0.0001f * CHORD;

    // A sharp edge may have DSTE = 0, so fixed values replace the quotients, as for a gap square
    // to the mean direction.
    float scs = 1.0f;
    float sds = 0.0f;
    if (!SHARP) {
        scs = ANTE / DSTE;
        sds = ASTE / DSTE;
    }
    SIGTE = 0.5f * (GAM[1] - GAM[N]) * scs;
    GAMTE = -0.5f * (GAM[1] - GAM[N]) * sds;
}

// Stores the panel direction turned left by 90 degrees: a panel along +x gives pi / 2. A panel
// without length takes the reversed node normal, so NX and NY have to be filled first, and SHARP
// by TECALC.
void CXFoilGeometry::APCALC()
{
    if (N < 2)
        return;
    for (int i = 1; i <= N - 1; ++i) {
        const float sx = X[i + 1] - X[i];
        const float sy = Y[i + 1] - Y[i];
        if (sx == 0.0f && sy == 0.0f)
            APANEL[i] = std::atan2(-NY[i], -NX[i]);
        else
            APANEL[i] = std::atan2(sx, -sy);
    }
    if (SHARP) {
        APANEL[N] = PI;
    } else {
        // The closing panel from node N to node 1 uses the opposite vector plus pi, the same
        // direction in the range 0 to 2 pi. A gap straight up gives pi, the value of the sharp
        // case.
        const float sx = X[1] - X[N];
        const float sy = Y[1] - Y[N];
        APANEL[N] = std::atan2(-sx, sy) + PI;
    }
}

// True means that a corner turns by more than the limit, in degrees and in either direction.
bool CXFoilGeometry::CheckCornerAngles()
{
    int imax = 0;
    float amax = 0.0f;
    CANG(X.data(), Y.data(), N, imax, amax);
    return std::fabs(amax) > CornerAngleLimit;
}

// Needs SLE and the splines of the current nodes. TECALC's sharpness test depends on the CHORD set
// here, so this has to come first.
void CXFoilGeometry::SetLeadingTrailingEdge()
{
    XLE = SEVAL(SLE, X.data(), XP.data(), S.data(), N);
    YLE = SEVAL(SLE, Y.data(), YP.data(), S.data(), N);
    XTE = 0.5f * (X[1] + X[N]);
    YTE = 0.5f * (Y[1] + Y[N]);
    CHORD = std::sqrt((XTE - XLE) * (XTE - XLE) + (YTE - YLE) * (YTE - YLE));
}

} // namespace velmora
