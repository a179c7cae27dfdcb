#include "shared/geometry/xfoil_geometry.h"

#include "support/recording_reporter.h"
#include "xfoil_geometry_test_sections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace velmora {
namespace {

using test::RecordingReporter;

// 1-based float arrays for the static routines.
struct Arr {
    Arr(std::initializer_list<float> v)
        : a(v.size() + 1, 0.0f)
    {
        std::copy(v.begin(), v.end(), a.begin() + 1);
    }
    explicit Arr(int n, float fill = 0.0f)
        : a(n + 1, fill)
    {
    }
    float* p() { return a.data(); }
    float& operator[](size_t i) { return a[i]; }
    int n() const { return static_cast<int>(a.size()) - 1; }
    std::vector<float> a;
};

// ---- splines -----------------------------------------------------------------------------

// With zero third derivative at both ends the spline reproduces a quadratic exactly:
// x = s^2 on uneven knots 0, 1, 3, 4 gives x' = 2s = 0, 2, 6, 8, and at s = 2: x 4, x' 4, x'' 2.
TEST(XFoilSplineTest, ZeroThirdDerivativeEndsReproduceAQuadratic)
{
    Arr s { 0, 1, 3, 4 }, x { 0, 1, 9, 16 }, xs(4);
    ASSERT_TRUE(CXFoilGeometry::splind(x.p(), xs.p(), s.p(), 4, -999.0f, -999.0f));
    EXPECT_NEAR(xs[1], 0.0f, 1e-5);
    EXPECT_NEAR(xs[2], 2.0f, 1e-5);
    EXPECT_NEAR(xs[3], 6.0f, 1e-5);
    EXPECT_NEAR(xs[4], 8.0f, 1e-5);
    EXPECT_NEAR(CXFoilGeometry::SEVAL(2.0f, x.p(), xs.p(), s.p(), 4), 4.0f, 1e-5);
    EXPECT_NEAR(CXFoilGeometry::DEVAL(2.0f, x.p(), xs.p(), s.p(), 4), 4.0f, 1e-5);
    EXPECT_NEAR(CXFoilGeometry::D2VAL(2.0f, x.p(), xs.p(), s.p(), 4), 2.0f, 1e-4);
}

// Natural ends (999) on x = 0, 1, 0 at s = 0, 1, 2: 2 x1' + x2' = 3, x1' + 4 x2' + x3' = 0,
// x2' + 2 x3' = -3, so x' = 1.5, 0, -1.5. Given end slopes are taken as they are.
TEST(XFoilSplineTest, EndConditions)
{
    Arr s { 0, 1, 2 }, x { 0, 1, 0 }, xs(3);
    ASSERT_TRUE(CXFoilGeometry::splind(x.p(), xs.p(), s.p(), 3, 999.0f, 999.0f));
    EXPECT_NEAR(xs[1], 1.5f, 1e-6);
    EXPECT_NEAR(xs[2], 0.0f, 1e-6);
    EXPECT_NEAR(xs[3], -1.5f, 1e-6);
    ASSERT_TRUE(CXFoilGeometry::splind(x.p(), xs.p(), s.p(), 3, 0.25f, -0.5f));
    EXPECT_FLOAT_EQ(xs[1], 0.25f);
    EXPECT_FLOAT_EQ(xs[3], -0.5f);

    // Two points, both ends -999: the straight line, slope 3.
    Arr s2 { 0, 1 }, x2 { 0, 3 }, xs2(2);
    ASSERT_TRUE(CXFoilGeometry::splind(x2.p(), xs2.p(), s2.p(), 2, -999.0f, -999.0f));
    EXPECT_NEAR(xs2[1], 3.0f, 1e-6);
    EXPECT_NEAR(xs2[2], 3.0f, 1e-6);
}

TEST(XFoilSplineTest, SplindRefusesMoreThan600Points)
{
    RecordingReporter reporter;
    Arr s(601), x(601), xs(601, 7.0f);
    for (int i = 1; i <= 601; ++i)
        s[i] = x[i] = static_cast<float>(i);
    EXPECT_FALSE(CXFoilGeometry::splind(x.p(), xs.p(), s.p(), 601, -999.0f, -999.0f));
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].text, "splind: array overflow, increase nmax");
    for (int i = 1; i <= 601; ++i)
        ASSERT_EQ(xs[i], 7.0f);
    // 600 points are fine.
    EXPECT_TRUE(CXFoilGeometry::splind(x.p(), xs.p(), s.p(), 600, -999.0f, -999.0f));
    EXPECT_EQ(reporter.Count(), 1u);
}

// x = 0, 1, 1, 3 on s = 0, 1, 1, 2: two straight pieces meeting at a corner, slopes 1 and 2.
TEST(XFoilSplineTest, SegsplBreaksAtDoubledArcLengths)
{
    Arr s { 0, 1, 1, 2 }, x { 0, 1, 1, 3 }, xs(4);
    ASSERT_TRUE(CXFoilGeometry::SEGSPL(x.p(), xs.p(), s.p(), 4));
    EXPECT_NEAR(xs[1], 1.0f, 1e-6);
    EXPECT_NEAR(xs[2], 1.0f, 1e-6);
    EXPECT_NEAR(xs[3], 2.0f, 1e-6);
    EXPECT_NEAR(xs[4], 2.0f, 1e-6);
    // Evaluated at the corner itself the value is the corner's.
    EXPECT_NEAR(CXFoilGeometry::SEVAL(1.0f, x.p(), xs.p(), s.p(), 4), 1.0f, 1e-6);

    Arr first { 0, 0, 1, 2 }, last { 0, 1, 2, 2 }, triple { 0, 1, 1, 1, 2 }, y5(5, 0.0f);
    EXPECT_FALSE(CXFoilGeometry::SEGSPL(x.p(), xs.p(), first.p(), 4));
    EXPECT_FALSE(CXFoilGeometry::SEGSPL(x.p(), xs.p(), last.p(), 4));
    EXPECT_FALSE(CXFoilGeometry::SEGSPL(y5.p(), y5.p(), triple.p(), 5));
}

// A circle of radius 0.5 (counter-clockwise, 65 points): curvature 2, outward normals along the
// radius, and a closed outline of area pi r^2 = 0.785398 (the polygon: 0.5 * 64 r^2
// sin(2 pi / 64) = 0.784137).
TEST(XFoilSplineTest, CircleCurvatureNormalsAndArea)
{
    const int n = 65;
    const double pi = std::acos(-1.0);
    Arr x(n), y(n), s(n), xp(n), yp(n), nx(n), ny(n);
    for (int i = 1; i <= n; ++i) {
        const double a = 2.0 * pi * (i - 1) / (n - 1);
        x[i] = static_cast<float>(0.5 * std::cos(a));
        y[i] = static_cast<float>(0.5 * std::sin(a));
    }
    CXFoilGeometry::SCALC(x.p(), y.p(), s.p(), n);
    ASSERT_TRUE(CXFoilGeometry::SEGSPL(x.p(), xp.p(), s.p(), n));
    ASSERT_TRUE(CXFoilGeometry::SEGSPL(y.p(), yp.p(), s.p(), n));
    for (int i = 8; i <= 56; i += 8) {
        const float k = CXFoilGeometry::CURV(s[i] + 0.01f, x.p(), xp.p(), y.p(), yp.p(), s.p(), n);
        EXPECT_NEAR(k, 2.0f, 0.002f) << i;
    }
    ASSERT_TRUE(CXFoilGeometry::NCALC(x.p(), y.p(), s.p(), n, nx.p(), ny.p()));
    for (int i = 8; i <= 56; i += 8) {
        EXPECT_NEAR(nx[i], 2.0f * x[i], 1e-4) << i;
        EXPECT_NEAR(ny[i], 2.0f * y[i], 1e-4) << i;
    }
    Arr t(n, 1.0f);
    XFoilAreaProperties solid;
    CXFoilGeometry::AECALC(n - 1, x.p(), y.p(), t.p(), 1, solid);
    EXPECT_NEAR(solid.area, 0.784137f, 2e-6);
    EXPECT_NEAR(solid.xcen, 0.0f, 1e-6);
    EXPECT_NEAR(solid.ycen, 0.0f, 1e-6);
}

// atan2(sin 3.28, cos 3.28) = 3.28 - 2 pi = -3.0032; continued from 3.0 it stays 3.28, and
// from -9.0 it becomes 3.28 - 4 pi = -9.2864.
TEST(XFoilSplineTest, AtancContinuesTheAngle)
{
    EXPECT_NEAR(CXFoilGeometry::ATANC(std::sin(3.28f), std::cos(3.28f), 3.0f), 3.28f, 1e-5);
    EXPECT_NEAR(CXFoilGeometry::ATANC(std::sin(3.28f), std::cos(3.28f), -9.0f), -9.28637f, 1e-4);
    EXPECT_EQ(CXFoilGeometry::SIGN(2.0f, 0.0f), 2.0f);
    EXPECT_EQ(CXFoilGeometry::SIGN(2.0f, -1.0f), -2.0f);
    EXPECT_EQ(CXFoilGeometry::SIGN(-2.0f, 1.0f), 2.0f);
}

// ---- area properties ----------------------------------------------------------------------

// A 2 x 1 rectangle, counter-clockwise. Solid: area 2, centroid (1, 0.5), Ixx = b h^3 / 12 =
// 1/6 about the long axis, Iyy = h b^3 / 12 = 2/3. Skin (thickness 1): length 6, centroid
// (1, 0.5); Ixx = two sides of 2 at +-0.5 (2 * 2 * 0.25 = 1) + two sides of 1 (2 * 1/12) = 7/6;
// Iyy = two sides of 2 (2 * 2/3) + two sides of 1 at +-1 (2 * 1) = 10/3.
TEST(XFoilAreaTest, RectangleSolidAndSkin)
{
    Arr x { 0, 2, 2, 0 }, y { 0, 0, 1, 1 }, t(4, 1.0f);
    XFoilAreaProperties p;
    CXFoilGeometry::AECALC(4, x.p(), y.p(), t.p(), 1, p);
    EXPECT_NEAR(p.area, 2.0f, 1e-6);
    EXPECT_NEAR(p.xcen, 1.0f, 1e-6);
    EXPECT_NEAR(p.ycen, 0.5f, 1e-6);
    EXPECT_NEAR(p.ei11, 1.0f / 6.0f, 1e-6);
    EXPECT_NEAR(p.ei22, 2.0f / 3.0f, 1e-6);
    EXPECT_NEAR(p.apx1, 0.0f, 1e-6);
    EXPECT_NEAR(p.apx2, 0.5f * 3.14159265f, 1e-6);

    CXFoilGeometry::AECALC(4, x.p(), y.p(), t.p(), 2, p);
    EXPECT_NEAR(p.area, 6.0f, 1e-6);
    EXPECT_NEAR(p.xcen, 1.0f, 1e-6);
    EXPECT_NEAR(p.ycen, 0.5f, 1e-6);
    EXPECT_NEAR(p.ei11, 7.0f / 6.0f, 1e-5);
    EXPECT_NEAR(p.ei22, 10.0f / 3.0f, 1e-5);

    // Turned by 30 degrees about the origin, the weak axis turns with it.
    const float c = std::cos(3.14159265f / 6.0f), s = std::sin(3.14159265f / 6.0f);
    Arr xr(4), yr(4);
    for (int i = 1; i <= 4; ++i) {
        xr[i] = c * x[i] - s * y[i];
        yr[i] = s * x[i] + c * y[i];
    }
    CXFoilGeometry::AECALC(4, xr.p(), yr.p(), t.p(), 1, p);
    EXPECT_NEAR(p.ei11, 1.0f / 6.0f, 1e-5);
    EXPECT_NEAR(p.apx1, 3.14159265f / 6.0f, 1e-5);

    // Collapsed onto a line: no area, axes along x and y.
    Arr xl { 0, 1, 2, 1 }, yl { 0, 0, 0, 0 };
    CXFoilGeometry::AECALC(4, xl.p(), yl.p(), t.p(), 1, p);
    EXPECT_EQ(p.area, 0.0f);
    EXPECT_EQ(p.apx1, 0.0f);
    EXPECT_NEAR(p.apx2, 0.5f * 3.14159265f, 1e-6);
}

// ---- corner angles ------------------------------------------------------------------------

// A 60 degree kink at point 2: d1 = (1, 0), d2 = p2 - p3 = (-cos 60, -sin 60), cross = sin 60.
// The doubled point 4 is stepped over, so the straight run after it adds nothing.
TEST(XFoilCornerTest, CangFindsTheLargestKink)
{
    const float c = 0.5f, s = std::sqrt(3.0f) / 2.0f;
    Arr x { 0, 1, 1 + c, 1 + c, 1 + 2 * c }, y { 0, 0, s, s, 2 * s };
    int imax = 0;
    float amax = 0.0f;
    CXFoilGeometry::CANG(x.p(), y.p(), 5, imax, amax);
    EXPECT_EQ(imax, 2);
    EXPECT_NEAR(amax, 60.0f, 1e-3);
}

// ---- sections ------------------------------------------------------------------------------

class XFoilSectionTest : public ::testing::Test {
protected:
    std::unique_ptr<CXFoilGeometry> Load(const Outline& o)
    {
        auto g = std::make_unique<CXFoilGeometry>();
        g->INIT();
        EXPECT_EQ(g->SetBufferCoordinates(o.x, o.y), CXFoilGeometry::InputError::None);
        EXPECT_TRUE(g->SetBufferAirfoil());
        return g;
    }
    RecordingReporter reporter;
};

// NACA 00tt nose: y = 5 t 0.2969 sqrt(x) near x = 0 is the parabola y^2 = 2 r x with
// r = (5 * 0.12 * 0.2969)^2 / 2 = 0.17814^2 / 2 = 0.015867. The trailing-edge points lie at
// +-5 t (0.2969 - 0.1260 - 0.3516 + 0.2843 - 0.1015) = +-0.6 * 0.0021 = +-0.00126, a gap of
// 0.00252. The symmetric section has its nose at (0, 0), so its chord is 1. The surface slope at
// the trailing edge is dyt/dx = 0.6 (0.2969/2 - 0.1260 - 0.7032 + 0.8529 - 0.4060) = -0.14031,
// an included angle of 2 atan(0.14031) = 0.27880.
TEST_F(XFoilSectionTest, Naca0012Parameters)
{
    auto g = Load(Naca4(0.0, 0.4, 0.12));
    const XFoilSectionParameters& p = g->BufferParameters;
    EXPECT_NEAR(p.radle, 0.015867f, 0.0003f);
    EXPECT_NEAR(p.chord, 1.0f, 1e-5);
    EXPECT_NEAR(p.angte, 0.27880f, 0.0005f);
    EXPECT_NEAR(g->XLE, 0.0f, 1e-5);
    EXPECT_NEAR(g->YLE, 0.0f, 1e-5);
    EXPECT_NEAR(g->DSTE, 0.00252f, 1e-6);
    EXPECT_FALSE(g->SHARP);
    // The panel angle of the trailing-edge gap (pointing up) is pi.
    EXPECT_NEAR(g->APANEL[g->N], g->PI, 1e-4);
    EXPECT_TRUE(reporter.Empty());
}

// XFoil 6.99 prints for this buffer: "LE x,y = -0.00008 0.00158 | Chord = 1.00008" and
// "Gap = 0.00252"; the nose radius is that of the thickness form (camber line through the nose
// with slope 2m/p = 0.1: the radius is the same to first order).
TEST_F(XFoilSectionTest, Naca2412Parameters)
{
    auto g = Load(Naca4(0.02, 0.4, 0.12));
    const XFoilSectionParameters& p = g->BufferParameters;
    EXPECT_NEAR(g->XLE, -0.00008f, 0.6e-5);
    EXPECT_NEAR(g->YLE, 0.00158f, 0.6e-5);
    EXPECT_NEAR(p.chord, 1.00008f, 0.6e-5);
    EXPECT_NEAR(g->CHORD, 1.00008f, 0.6e-5);
    EXPECT_NEAR(p.radle, 0.015867f, 0.0004f);
    EXPECT_NEAR(g->DSTE, 0.00252f, 1e-6);
    // Area of the solid section: XFoil's BEND gives 0.0822599 for its 140-node panelling.
    EXPECT_NEAR(p.solid.area, 0.08226f, 0.00005f);
    EXPECT_GT(p.solid.ei22, p.solid.ei11);
}

// A trailing-edge gap below 0.0001 of the chord counts as sharp.
TEST_F(XFoilSectionTest, TinyGapIsSharp)
{
    Outline o = Naca4(0.0, 0.4, 0.12);
    o.y.front() = 0.00004;
    o.y.back() = -0.00004; // gap 0.00008 < 0.0001 * chord
    auto g = Load(o);
    EXPECT_TRUE(g->SHARP);
    EXPECT_NEAR(g->APANEL[g->N], g->PI, 1e-6);
    o.y.front() = 0.00006;
    o.y.back() = -0.00006; // gap 0.00012
    EXPECT_FALSE(Load(o)->SHARP);
}

// XFoil 6.99 loading e387.dat warns "Excessive panel angle 52.5 at i = 33".
TEST_F(XFoilSectionTest, CornerCheckOfLoadedPoints)
{
    auto g = Load(ReadSectionFile(E387Path()));
    int imax = 0;
    float amax = 0.0f;
    CXFoilGeometry::CANG(g->X.data(), g->Y.data(), g->N, imax, amax);
    EXPECT_EQ(imax, 33);
    EXPECT_NEAR(std::fabs(amax), 52.5f, 0.05f);
    EXPECT_TRUE(g->CheckCornerAngles());
    // Once panelled the section is smooth (XFoil: largest corner 7.875 for NACA 2412).
    auto h = Load(Naca4(0.02, 0.4, 0.12));
    ASSERT_TRUE(h->PanGen());
    EXPECT_FALSE(h->CheckCornerAngles());
}

// ---- flow constants ------------------------------------------------------------------------

TEST_F(XFoilSectionTest, InitAndMrclDefaults)
{
    CXFoilGeometry g;
    ASSERT_TRUE(g.INIT());
    EXPECT_EQ(g.MINF, 0.0f);
    EXPECT_EQ(g.CPSTAR, -999.0f);
    EXPECT_EQ(g.QSTAR, 999.0f);
    EXPECT_EQ(g.NPAN, 140);
    EXPECT_FLOAT_EQ(g.CTERAT, 0.15f);
    float m = 1.0f, r = 1.0f;
    EXPECT_TRUE(g.mrcl(0.5f, m, r));
    EXPECT_EQ(m, 0.0f);
    EXPECT_EQ(r, 0.0f);
    EXPECT_TRUE(reporter.Empty());
}

// M = 0.5: beta = 0.8660254, TKLAM = 0.25 / 1.8660254^2 = 0.0717968; with
// q = (1 + 0.2 * 0.25) / 1.2 = 0.875: CPSTAR = 2 / (1.4 * 0.25) (q^3.5 - 1) = -2.13340,
// QSTAR = sqrt(q) / 0.5 = 1.87083.
TEST_F(XFoilSectionTest, ComsetAtMachHalf)
{
    CXFoilGeometry g;
    g.INIT();
    g.MINF = 0.5f;
    g.COMSET();
    EXPECT_NEAR(g.TKLAM, 0.0717968f, 1e-6);
    EXPECT_NEAR(g.CPSTAR, -2.13340f, 1e-4);
    EXPECT_NEAR(g.QSTAR, 1.87083f, 1e-5);
}

TEST_F(XFoilSectionTest, MrclLimitsAndIllegalTypes)
{
    CXFoilGeometry g;
    g.INIT();
    float m = 0.0f, r = 0.0f;
    // Mach 0.5 / sqrt(0.1) = 1.58: limited to 0.99 with two messages.
    g.MATYP = 2;
    g.MINF1 = 0.5f;
    g.mrcl(0.1f, m, r);
    EXPECT_FLOAT_EQ(g.MINF, 0.99f);
    EXPECT_EQ(m, 0.0f);
    ASSERT_EQ(reporter.Count(), 2u);
    EXPECT_EQ(reporter.Messages()[0].text, "mrcl: Cl too low for chosen Mach(Cl) dependence\r\n");
    EXPECT_EQ(reporter.Messages()[1].text, "      artificially limiting mach to  0.99");
    reporter.Clear();

    // Re 1e5 / 0.001 = 1e8 > 100 * 1e5: limited to 1e7.
    g.MATYP = 1;
    g.RETYP = 3;
    g.REINF1 = 1.0e5f;
    g.mrcl(0.001f, m, r);
    EXPECT_FLOAT_EQ(g.REINF, 1.0e7f);
    EXPECT_EQ(r, 0.0f);
    ASSERT_EQ(reporter.Count(), 2u);
    EXPECT_EQ(reporter.Messages()[1].text, "      artificially limiting Re to 10000000.000000\r\n");
    reporter.Clear();

    g.RETYP = 7;
    g.MATYP = 0;
    g.mrcl(1.0f, m, r);
    EXPECT_EQ(g.RETYP, 1);
    EXPECT_EQ(g.MATYP, 1);
    ASSERT_EQ(reporter.Count(), 2u);
    EXPECT_EQ(reporter.Messages()[0].text, "mrcl:  illegal Re(cls) dependence trigger, Setting fixed Re ");
    EXPECT_EQ(
        reporter.Messages()[1].text, "mrcl:  illegal Mach(cls) dependence trigger\r\n Setting fixed Mach");
}

} // namespace
} // namespace velmora
