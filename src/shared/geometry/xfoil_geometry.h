// XFoil's airfoil geometry routines carried inside the program, so that a section can be splined,
// analysed and repanelled without starting the outside solver.
//
// Conventions (those of XFoil, kept on purpose so that results agree with the solver):
// - every real is single precision (float);
// - every array is indexed from 1: element 0 is never used, a routine given `x` and `n` reads
//   x[1] ... x[n];
// - coordinates are chord fractions; an airfoil runs from the trailing edge over the upper side
//   to the leading edge and back along the lower side (counter-clockwise);
// - a corner is a doubled point: two consecutive points with the same coordinates, hence the same
//   arc length; the spline routines break there.
//
// The object is large (all arrays are members, about 85 kB): create it on the heap for one job
// (std::make_unique) and let it go. Messages go to the program's Reporter as the solver's own
// English texts; no routine ever opens a window.
//
// Callers that hold plain coordinates use SetBufferCoordinates / GetCurrentCoordinates, or the
// one-call RepanelCoordinates at the end of this header.
#pragma once

#include <array>
#include <span>
#include <vector>

namespace velmora {

// Area and inertia properties of a closed outline (AECALC): for a solid section (type 1) the area
// and area moments, for a skin of the given thickness (type 2) the skin length times thickness
// and the skin moments. Inertias are about the centroid; axis 1 is the axis of the smaller
// moment, its angle (radians, from the x axis) in apx1, axis 2 at apx1 + pi/2.
struct XFoilAreaProperties {
    float area = 0.0f;
    float xcen = 0.0f;
    float ycen = 0.0f;
    float ei11 = 0.0f;
    float ei22 = 0.0f;
    float apx1 = 0.0f;
    float apx2 = 0.0f;
};

// Section parameters (GEOPAR): leading-edge arc length, chord, leading-edge radius (signed,
// 0 when the nose curvature is too small to tell), trailing-edge angle (radians), and the solid
// and skin properties.
struct XFoilSectionParameters {
    float sle = 0.0f;
    float chord = 0.0f;
    float radle = 0.0f;
    float angte = 0.0f;
    XFoilAreaProperties solid;
    XFoilAreaProperties skin;
};

class CXFoilGeometry {
public:
    // Array limits.
    static constexpr int IQX = 286; // panel nodes of the current airfoil
    static constexpr int IWX = 36; // wake nodes
    static constexpr int IPX = 5; // target pressure distributions
    static constexpr int ISX = 2; // airfoil sides
    static constexpr int IBX = 2 * IQX; // buffer-airfoil points
    static constexpr int IZX = IQX + IWX; // airfoil and wake nodes
    static constexpr int IVX = IQX / 2 + IWX + 50; // boundary-layer stations per side
    static constexpr int NAX = 800; // polar points
    static constexpr int NPX = 8; // stored polars
    static constexpr int NFX = 128; // points of a stored pressure distribution
    static constexpr int kSplineMax = 600; // the most points splind accepts
    static constexpr int kMaxCopyPoints = IQX - 5; // abcopy refuses more buffer points
    static constexpr int kMaxPanelNodes = IQX - 1; // PanGen's limit, corner nodes included
    static constexpr int kMinPanelNodes = 4;
    static constexpr int kWorkSize = 6 * IQX; // work arrays (provisional nodes of PanGen)

    CXFoilGeometry();
    ~CXFoilGeometry();
    CXFoilGeometry(const CXFoilGeometry&) = delete;
    CXFoilGeometry& operator=(const CXFoilGeometry&) = delete;

    // ---- state and flow constants -----------------------------------------------------------
    bool INIT();
    // Mach and Reynolds numbers for a lift coefficient; out: their derivatives by CL.
    bool mrcl(float cls, float& m_cls, float& r_cls);
    bool COMSET();

    // ---- splines (static: they work on the caller's arrays, 1-based) ------------------------
    // End conditions: a given end derivative, or 999 (zero second derivative) or -999 (zero
    // third derivative). False, with a message, for more than kSplineMax points; false without
    // one for fewer than 2.
    static bool splind(const float* x, float* xs, const float* s, int n, float xs1, float xs2);
    // Solves the tridiagonal system in place (no pivoting); the solution replaces `d`.
    // `lower` and `upper` are also overwritten.
    static void TRISOL(float* lower, float* main, float* upper, float* d, int n);
    // Splines piecewise between doubled arc lengths. False (nothing written) when the first or
    // the last point is doubled, or a piece is a single point (a tripled point).
    static bool SEGSPL(const float* x, float* xs, const float* s, int n);
    static float SEVAL(float ss, const float* x, const float* xs, const float* s, int n);
    static float DEVAL(float ss, const float* x, const float* xs, const float* s, int n);
    static float D2VAL(float ss, const float* x, const float* xs, const float* s, int n);
    static float CURV(
        float ss, const float* x, const float* xs, const float* y, const float* ys, const float* s, int n);
    static void SCALC(const float* x, const float* y, float* s, int n);
    // Unit normals (outward for a counter-clockwise outline); false for fewer than two points.
    static bool NCALC(const float* x, const float* y, const float* s, int n, float* xn, float* yn);
    // Leading edge: the arc length at which the chord line from the trailing-edge midpoint is
    // normal to the surface. False at a sharp (doubled) leading edge, `sle` then being the
    // doubled point's arc length, or for fewer than 4 points.
    static bool LEFIND(
        float& sle, const float* x, const float* xp, const float* y, const float* yp, const float* s, int n);
    static float ATANC(float a, float b, float thold);
    static float SIGN(float a, float b);
    // `t` is a work array of n + 1 floats (the skin thickness, set to 1).
    static void GEOPAR(const float* x, const float* xp, const float* y, const float* yp, const float* s,
        int n, float* t, XFoilSectionParameters& out);
    static void AECALC(
        int n, const float* x, const float* y, const float* t, int itype, XFoilAreaProperties& out);
    // Largest corner angle (degrees) and its index.
    static void CANG(const float* x, const float* y, int n, int& imax, float& amax);

    // ---- current airfoil --------------------------------------------------------------------
    void TECALC();
    void APCALC();
    bool CheckCornerAngles();

    // ---- panelling --------------------------------------------------------------------------
    // Splines and analyses the buffer airfoil (NB, XB, YB filled by the caller) and copies it
    // into the current airfoil. False when the buffer cannot be splined or abcopy refuses it.
    bool SetBufferAirfoil();
    bool abcopy();
    // Replaces the current airfoil by NPAN nodes on the buffer airfoil (plus one node at every
    // buffer corner). False, with a message, when the buffer is missing, NPAN is outside
    // kMinPanelNodes ... kMaxPanelNodes or the corner nodes do not fit.
    bool PanGen();

    // ---- plain coordinates ------------------------------------------------------------------
    enum class InputError {
        None,
        LengthMismatch, // x and y differ in length
        TooFewPoints, // fewer than 4 distinct points
        TooManyPoints, // more than the limit asked for
        NotFinite, // a NaN or infinite coordinate
        BadDoubledPoint, // a doubled first or last point, or a point given three times
    };
    // Checks coordinates (chord fractions, TE - upper - LE - lower - TE) as the routines need
    // them: at most `maxPoints` points, finite, at least 4 distinct, doubled points (corners)
    // only inside and never tripled. Compares the values as they will be stored (float).
    static InputError CheckCoordinates(std::span<const double> x, std::span<const double> y, int maxPoints);
    // Fills NB, XB, YB after the check above (at most kMaxCopyPoints); nothing changes on error.
    InputError SetBufferCoordinates(std::span<const double> x, std::span<const double> y);
    // Fills N, X, Y directly (no splining), as a caller that writes the current arrays does.
    InputError SetCurrentCoordinates(std::span<const double> x, std::span<const double> y);
    void GetCurrentCoordinates(std::vector<double>& x, std::vector<double>& y) const;
    void GetBufferCoordinates(std::vector<double>& x, std::vector<double>& y) const;

    // ---- state (XFoil's names) ----------------------------------------------------------------
    using Airfoil = std::array<float, IZX + 1>;
    using Buffer = std::array<float, IBX + 1>;
    using Work = std::array<float, kWorkSize + 1>;

    // constants set by INIT
    float PI = 0.0f, HOPI = 0.0f, QOPI = 0.0f, DTOR = 0.0f;
    float GAMMA = 0.0f, GAMM1 = 0.0f, QINF = 0.0f, XCMREF = 0.0f, YCMREF = 0.0f;

    // flow
    float MINF = 0.0f, REINF = 0.0f, MINF1 = 0.0f, REINF1 = 0.0f;
    int RETYP = 1, MATYP = 1;
    float TKLAM = 0.0f, TKL_MSQ = 0.0f, CPSTAR = 0.0f, QSTAR = 0.0f;

    // buffer airfoil
    int NB = 0;
    Buffer XB {}, YB {}, SB {}, XBP {}, YBP {};
    XFoilSectionParameters BufferParameters; // GEOPAR of the buffer (SBLE, CHORDB, ...)
    float XBF = 0.0f, YBF = 0.0f;
    bool LBFLAP = false;

    // current airfoil
    int N = 0;
    Airfoil X {}, Y {}, S {}, XP {}, YP {}, NX {}, NY {}, APANEL {}, GAM {};
    float SLE = 0.0f, XLE = 0.0f, YLE = 0.0f, XTE = 0.0f, YTE = 0.0f, CHORD = 0.0f;
    float XOF = 0.0f, YOF = 0.0f;
    bool LFLAP = false;
    // trailing edge (TECALC)
    float ANTE = 0.0f, ASTE = 0.0f, DSTE = 0.0f, SIGTE = 0.0f, GAMTE = 0.0f;
    bool SHARP = false;

    // panelling parameters
    int NPAN = 140;
    float CVPAR = 1.0f, CTERAT = 0.15f, CTRRAT = 0.2f;
    float XSREF1 = 1.0f, XSREF2 = 1.0f, XPREF1 = 1.0f, XPREF2 = 1.0f;
    float CornerAngleLimit = 40.0f;
    // PanGen's provisional distribution: IPFAC provisional intervals per panel, the interval at
    // each trailing-edge end RTF times its neighbour. With every third provisional node kept, the
    // end panels come out at about two thirds of their neighbours. (The published solver 6.99
    // uses 5 and 0.334; they are members so that a test can check the port against it.)
    int IPFAC = 3;
    float RTF = 0.0009999871f;

    // solution-valid flags
    bool LGAMU = false, LQINU = false, LWAKE = false, LQAIJ = false, LADIJ = false, LWDIJ = false,
         LIPAN = false, LVCONV = false, LSCINI = false, LBLINI = false;

    // work arrays
    Work W1 {}, W2 {}, W3 {}, W4 {}, W5 {}, W6 {}, W7 {}, W8 {}, SNEW {};

private:
    void ClearSolutionFlags();
    // Leading edge, trailing-edge midpoint and chord of the current airfoil (after splining).
    void SetLeadingTrailingEdge();
};

// The eight panelling parameters of XFoil's PPAR menu, with its defaults.
struct XFoilPanelling {
    int npan = 140;
    float cvpar = 1.0f;
    float cterat = 0.15f;
    float ctrrat = 0.2f;
    float xsref1 = 1.0f;
    float xsref2 = 1.0f;
    float xpref1 = 1.0f;
    float xpref2 = 1.0f;
};

struct XFoilRepanelResult {
    enum class Status {
        Ok,
        BadInput, // see `inputError`
        BufferRefused, // the buffer could not be splined or copied
        PanellingFailed, // PanGen refused (node count) or ran out of room for corner nodes
    };
    Status status = Status::BadInput;
    CXFoilGeometry::InputError inputError = CXFoilGeometry::InputError::None;
    bool cornerAngleExceeded = false; // corner check of the loaded section (before panelling)
    std::vector<double> x, y; // the panel nodes, TE - upper - LE - lower - TE
};

// Repanels one closed outline (chord fractions, TE - upper - LE - lower - TE, at most
// kMaxCopyPoints points): INIT, buffer, SetBufferAirfoil, corner check, PanGen.
XFoilRepanelResult RepanelCoordinates(
    std::span<const double> x, std::span<const double> y, const XFoilPanelling& panelling = {});

} // namespace velmora
