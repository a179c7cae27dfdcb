#include "shared/geometry/xfoil_geometry.h"

#include "support/recording_reporter.h"
#include "xfoil_geometry_test_sections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::RecordingReporter;
using Status = XFoilRepanelResult::Status;
using InputError = CXFoilGeometry::InputError;

std::unique_ptr<CXFoilGeometry> LoadBuffer(const Outline& o)
{
    auto g = std::make_unique<CXFoilGeometry>();
    g->INIT();
    EXPECT_EQ(g->SetBufferCoordinates(o.x, o.y), InputError::None);
    EXPECT_TRUE(g->SetBufferAirfoil());
    return g;
}

// Largest thickness and camber of a panelled outline, with their stations: the nose is the
// node of least x; each surface's y at the other's nodes by linear interpolation.
struct ThicknessCamber {
    double thickness = 0, thicknessAt = 0, camber = 0, camberAt = 0;
};

ThicknessCamber Measure(const std::vector<double>& x, const std::vector<double>& y)
{
    const size_t le = std::min_element(x.begin(), x.end()) - x.begin();
    std::vector<std::pair<double, double>> lower;
    for (size_t i = le; i < x.size(); ++i)
        lower.emplace_back(x[i], y[i]);
    auto lowerY = [&](double xs) {
        for (size_t i = 1; i < lower.size(); ++i) {
            if (lower[i].first >= xs) {
                const double f = (xs - lower[i - 1].first) / (lower[i].first - lower[i - 1].first);
                return lower[i - 1].second + f * (lower[i].second - lower[i - 1].second);
            }
        }
        return lower.back().second;
    };
    ThicknessCamber r;
    for (size_t i = 0; i < le; ++i) {
        const double yl = lowerY(x[i]);
        if (y[i] - yl > r.thickness)
            r.thickness = y[i] - yl, r.thicknessAt = x[i];
        if (0.5 * (y[i] + yl) > r.camber)
            r.camber = 0.5 * (y[i] + yl), r.camberAt = x[i];
    }
    return r;
}

// ---- node counts ---------------------------------------------------------------------------

TEST(XFoilPanellingTest, DefaultsGive140NodesAnd141WithACorner)
{
    RecordingReporter reporter;
    const Outline n2412 = Naca4(0.02, 0.4, 0.12);
    XFoilRepanelResult smooth = RepanelCoordinates(n2412.x, n2412.y);
    ASSERT_EQ(smooth.status, Status::Ok);
    EXPECT_EQ(smooth.x.size(), 140u);
    EXPECT_FALSE(smooth.cornerAngleExceeded);

    const Outline doubled = ReadSectionFile(PaneFixture("naca2412_doubled.dat"));
    XFoilRepanelResult corner = RepanelCoordinates(doubled.x, doubled.y);
    ASSERT_EQ(corner.status, Status::Ok);
    ASSERT_EQ(corner.x.size(), 141u);
    // The corner point itself is one of the nodes.
    const auto hit = std::find_if(corner.x.begin(), corner.x.end(),
        [&](double v) { return static_cast<float>(v) == static_cast<float>(doubled.x[119]); });
    ASSERT_NE(hit, corner.x.end());
    EXPECT_FLOAT_EQ(static_cast<float>(corner.y[hit - corner.x.begin()]), static_cast<float>(doubled.y[119]));

    // The wedge: two doubled corners and a sharp (doubled) nose, 140 + 3 nodes, the nose exact.
    const Outline wedge = ReadSectionFile(PaneFixture("wedge.dat"));
    XFoilRepanelResult w = RepanelCoordinates(wedge.x, wedge.y);
    ASSERT_EQ(w.status, Status::Ok);
    ASSERT_EQ(w.x.size(), 143u);
    EXPECT_EQ(*std::min_element(w.x.begin(), w.x.end()), 0.0);
    EXPECT_TRUE(reporter.Empty());

    // 2 n nodes, as the section record asks for (n = 60).
    XFoilPanelling p;
    p.npan = 120;
    EXPECT_EQ(RepanelCoordinates(n2412.x, n2412.y, p).x.size(), 120u);
}

// The panelled sections keep their shape: NACA 0012 is 12.0036 % thick at x 0.2998
// (5 t (0.2969 sqrt 0.3 - 0.126 * 0.3 - 0.3516 * 0.09 + 0.2843 * 0.027 - 0.1015 * 0.0081) =
// 0.060018 a side, slope zero 0.00017 before 0.3); NACA 2412 has its 2 % camber at 0.4, where
// the camber line is level so upper and lower lie straight above and below it.
TEST(XFoilPanellingTest, PanelledNacaSectionsKeepThicknessAndCamber)
{
    const Outline n0012 = Naca4(0.0, 0.4, 0.12);
    XFoilRepanelResult r = RepanelCoordinates(n0012.x, n0012.y);
    ASSERT_EQ(r.status, Status::Ok);
    ThicknessCamber tc = Measure(r.x, r.y);
    EXPECT_NEAR(tc.thickness, 0.120036, 0.0002);
    EXPECT_NEAR(tc.thicknessAt, 0.2998, 0.012);
    EXPECT_NEAR(tc.camber, 0.0, 1e-5);

    const Outline n2412 = Naca4(0.02, 0.4, 0.12);
    r = RepanelCoordinates(n2412.x, n2412.y);
    ASSERT_EQ(r.status, Status::Ok);
    tc = Measure(r.x, r.y);
    EXPECT_NEAR(tc.thickness, 0.1200, 0.0003);
    EXPECT_NEAR(tc.thicknessAt, 0.30, 0.015);
    EXPECT_NEAR(tc.camber, 0.0200, 0.0001);
    EXPECT_NEAR(tc.camberAt, 0.40, 0.02);
    // Both ends of the outline stay where they were.
    EXPECT_FLOAT_EQ(static_cast<float>(r.x.front()), static_cast<float>(n2412.x.front()));
    EXPECT_FLOAT_EQ(static_cast<float>(r.y.back()), static_cast<float>(n2412.y.back()));
}

// The provisional interval at each trailing-edge end is RTF times its neighbour.
TEST(XFoilPanellingTest, TrailingEdgeIntervalRatio)
{
    RecordingReporter reporter;
    auto g = LoadBuffer(Naca4(0.0, 0.4, 0.12));
    ASSERT_TRUE(g->PanGen());
    const int nn = 3 * (g->N - 1) + 1;
    const auto& s = g->SNEW;
    EXPECT_NEAR((s[2] - s[1]) / (s[3] - s[2]), 0.0009999871, 1e-6);
    // At the far end the arc length is about 2.04, where a float step is 2.4e-7 against an
    // interval of about 5e-6: the ratio holds to a few percent there.
    EXPECT_NEAR((s[nn] - s[nn - 1]) / (s[nn - 1] - s[nn - 2]), 0.0009999871, 5e-5);
    // The first panel spans three provisional intervals, the first of them almost nothing.
    EXPECT_LT(g->S[2] - g->S[1], g->S[3] - g->S[2]);
    EXPECT_TRUE(reporter.Empty());
}

// ---- against XFoil 6.99 ----------------------------------------------------------------------

struct PaneCase {
    std::string name;
    std::filesystem::path input;
    std::string reference;
    double noseTolerance; // x/c below 0.02
    double tolerance; // everywhere
};

void PrintTo(const PaneCase& c, std::ostream* os)
{
    *os << c.name;
}

class XFoilReferenceTest : public ::testing::TestWithParam<PaneCase> { };
class XFoilOwnConstantsTest : public ::testing::TestWithParam<PaneCase> { };

std::vector<PaneCase> SmoothCases()
{
    return {
        PaneCase { "naca2412", PaneFixture("naca2412.dat"), "naca2412_pane140.dat", 2.5e-4, 5e-3 },
        PaneCase { "naca2412_doubled", PaneFixture("naca2412_doubled.dat"), "naca2412_doubled_pane140.dat",
            2.5e-4, 5e-3 },
        PaneCase { "e387", E387Path(), "e387_pane140.dat", 2.5e-4, 5e-3 },
        PaneCase { "mh32", Mh32Path(), "mh32_pane140.dat", 2.5e-4, 5e-3 },
    };
}

std::vector<PaneCase> AllCases()
{
    std::vector<PaneCase> cases = SmoothCases();
    // Away from the nose the corner nodes fall one index apart from XFoil's.
    cases.push_back(PaneCase { "wedge", PaneFixture("wedge.dat"), "wedge_pane140.dat", 1e-4, 0.015 });
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<PaneCase>& info)
{
    return info.param.name;
}

// Our trailing-edge constants put the nodes near the trailing edge up to 0.004 chord off
// XFoil 6.99's (measured 0.0037 at most); towards the nose the difference fades (measured
// 0.00015 below x/c 0.02, 1e-5 on the nose nodes).
TEST_P(XFoilReferenceTest, NodesFollowXFoilWithTheseConstants)
{
    const PaneCase& c = GetParam();
    const Outline in = ReadSectionFile(c.input);
    const Outline ref = ReadSectionFile(PaneFixture(c.reference));
    XFoilRepanelResult r = RepanelCoordinates(in.x, in.y);
    ASSERT_EQ(r.status, Status::Ok);
    ASSERT_EQ(r.x.size(), ref.Size());
    for (size_t i = 0; i < ref.Size(); ++i) {
        const double d = std::hypot(r.x[i] - ref.x[i], r.y[i] - ref.y[i]);
        EXPECT_LT(d, ref.x[i] < 0.02 ? c.noseTolerance : c.tolerance) << "node " << i + 1;
    }
}

// With XFoil 6.99's own provisional distribution (5 intervals a panel, end ratio 0.334) the
// routines give XFoil's nodes to single precision (measured 3e-6 at most), corners included.
// (The sharp-nose split is that of the three-interval distribution, so the wedge is left out.)
TEST_P(XFoilOwnConstantsTest, NodesMatchXFoil)
{
    const PaneCase& c = GetParam();
    auto g = LoadBuffer(ReadSectionFile(c.input));
    const Outline ref = ReadSectionFile(PaneFixture(c.reference));
    g->IPFAC = 5;
    g->RTF = 0.334f;
    ASSERT_TRUE(g->PanGen());
    ASSERT_EQ(g->N, static_cast<int>(ref.Size()));
    for (int i = 1; i <= g->N; ++i) {
        EXPECT_NEAR(g->X[i], ref.x[i - 1], 1.5e-5) << "node " << i;
        EXPECT_NEAR(g->Y[i], ref.y[i - 1], 1.5e-5) << "node " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sections, XFoilReferenceTest, ::testing::ValuesIn(AllCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Sections, XFoilOwnConstantsTest, ::testing::ValuesIn(SmoothCases()), CaseName);

// ---- limits and messages ---------------------------------------------------------------------

TEST(XFoilPanellingTest, AbcopyRefuses282Points)
{
    RecordingReporter reporter;
    CXFoilGeometry g;
    g.INIT();
    const Outline o = Naca4(0.0, 0.4, 0.12, 141); // 281 points
    ASSERT_EQ(g.SetBufferCoordinates(o.x, o.y), InputError::None);
    ASSERT_TRUE(g.abcopy());
    EXPECT_EQ(g.N, 281);

    g.NB = 282;
    g.XB[282] = g.XB[281];
    g.YB[282] = g.YB[281] - 0.001f;
    EXPECT_FALSE(g.abcopy());
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].text,
        "Maximum number of panel nodes  : 281\r\nNumber of buffer airfoil points: 282\r\n"
        "Current airfoil cannot be set\r\nTry executing PANE at top level instead");
    EXPECT_EQ(g.N, 281); // the current airfoil is left as it was
}

TEST(XFoilPanellingTest, EmptyBufferAndBadNodeCounts)
{
    RecordingReporter reporter;
    CXFoilGeometry g;
    g.INIT();
    g.N = 5;
    EXPECT_FALSE(g.PanGen());
    EXPECT_EQ(g.N, 0);
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].text, "PanGen: buffer airfoil not available.");
    EXPECT_FALSE(g.abcopy());
    EXPECT_EQ(reporter.Messages()[1].text, "abcopy: buffer airfoil not available");

    auto h = LoadBuffer(Naca4(0.0, 0.4, 0.12));
    reporter.Clear();
    for (int npan : { 3, 286, -1, 100000 }) {
        h->NPAN = npan;
        EXPECT_FALSE(h->PanGen()) << npan;
        EXPECT_EQ(h->N, 159) << npan; // the loaded section stays
    }
    EXPECT_EQ(reporter.Count(), 4u);
    h->NPAN = 285;
    EXPECT_TRUE(h->PanGen());
    EXPECT_EQ(h->N, 285);
}

// A corner node that would make 286 nodes stops the panelling with the current airfoil as it is.
TEST(XFoilPanellingTest, CornerNodeBeyondTheLimit)
{
    RecordingReporter reporter;
    auto g = LoadBuffer(ReadSectionFile(PaneFixture("naca2412_doubled.dat")));
    g->NPAN = 284;
    ASSERT_TRUE(g->PanGen());
    EXPECT_EQ(g->N, 285);
    EXPECT_TRUE(reporter.Empty());

    g->NPAN = 285;
    EXPECT_FALSE(g->PanGen());
    EXPECT_EQ(g->N, 285);
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].text, "panel: too many panels. increase iqx");
}

// ---- plain input -------------------------------------------------------------------------------

struct BadInputCase {
    std::string name;
    Outline outline;
    InputError error;
};

void PrintTo(const BadInputCase& c, std::ostream* os)
{
    *os << c.name;
}

class XFoilBadInputTest : public ::testing::TestWithParam<BadInputCase> { };

TEST_P(XFoilBadInputTest, RefusedWithItsReasonAndNoMessage)
{
    RecordingReporter reporter;
    const BadInputCase& c = GetParam();
    XFoilRepanelResult r = RepanelCoordinates(c.outline.x, c.outline.y);
    EXPECT_EQ(r.status, Status::BadInput);
    EXPECT_EQ(r.inputError, c.error);
    EXPECT_TRUE(r.x.empty());
    EXPECT_TRUE(reporter.Empty());
}

Outline Copied(Outline o, size_t from, size_t to)
{
    o.x[to] = o.x[from];
    o.y[to] = o.y[from];
    return o;
}

Outline With(Outline o, size_t i, double x, double y)
{
    o.x[i] = x;
    o.y[i] = y;
    return o;
}

Outline Tripled()
{
    Outline o = Naca4(0.0, 0.4, 0.12);
    o.x.insert(o.x.begin() + 40, 2, o.x[40]);
    o.y.insert(o.y.begin() + 40, 2, o.y[40]);
    return o;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Cases, XFoilBadInputTest,
    ::testing::Values(BadInputCase { "empty", Outline {}, InputError::TooFewPoints },
        BadInputCase { "three_points", Outline { { 1, 0, 1 }, { 0, 0, -0.1 } }, InputError::TooFewPoints },
        BadInputCase { "one_point_five_times", Outline { { 1, 1, 1, 1, 1 }, { 0, 0, 0, 0, 0 } },
            InputError::TooFewPoints },
        BadInputCase { "too_many", Naca4(0.0, 0.4, 0.12, 142), InputError::TooManyPoints },
        BadInputCase { "nan", With(Naca4(0.0, 0.4, 0.12), 50, 0.3, kNaN), InputError::NotFinite },
        BadInputCase { "infinite", With(Naca4(0.0, 0.4, 0.12), 7, kInf, 0.0), InputError::NotFinite },
        BadInputCase { "beyond_float", With(Naca4(0.0, 0.4, 0.12), 7, 1e300, 0.0), InputError::NotFinite },
        BadInputCase { "doubled_first", Copied(Naca4(0.0, 0.4, 0.12), 0, 1), InputError::BadDoubledPoint },
        BadInputCase { "doubled_last", Copied(Naca4(0.0, 0.4, 0.12), 158, 157), InputError::BadDoubledPoint },
        BadInputCase { "tripled", Tripled(), InputError::BadDoubledPoint },
        BadInputCase { "length_mismatch", Outline { { 1, 0.5, 0, 0.5, 1 }, { 0, 0.1, 0, -0.1 } },
            InputError::LengthMismatch }),
    [](const ::testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

// A caller that fills the arrays itself is not checked: damaged values must still end in a
// result, never a hang or a write past the arrays.
TEST(XFoilPanellingTest, DamagedBufferFilledDirectlyEndsSafely)
{
    RecordingReporter reporter;
    auto g = LoadBuffer(Naca4(0.0, 0.4, 0.12));
    g->XB[60] = std::numeric_limits<float>::quiet_NaN();
    g->PanGen();
    EXPECT_LE(g->N, CXFoilGeometry::kMaxPanelNodes);

    CXFoilGeometry h;
    h.INIT();
    h.NB = CXFoilGeometry::IBX + 1;
    EXPECT_FALSE(h.SetBufferAirfoil());
    EXPECT_FALSE(h.PanGen());
}

} // namespace
} // namespace velmora
