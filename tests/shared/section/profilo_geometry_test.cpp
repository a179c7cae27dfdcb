#include "platform/device/drawing_device.h"
#include "shared/section/archive_fixture.h"

#include "shared/database/table_polari_coordinate.h"
#include "shared/database/table_polari_header.h"
#include "shared/section/profilo.h"
#include "shared/geometry/xfoil_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace velmora::test {
namespace {

constexpr double kPi = std::numbers::pi;

CProfilo FromPoints(std::initializer_list<std::pair<double, double>> upper,
    std::initializer_list<std::pair<double, double>> lower)
{
    CProfilo p;
    p.m_name = "Test";
    for (auto [x, y] : upper)
        p.m_upper.Add(x, y, 1);
    for (auto [x, y] : lower)
        p.m_lower.Add(x, y, 1);
    return p;
}

// A NACA 00xx section with cosine spacing, `n` points a surface sharing the nose, percent.
CProfilo Naca00(double thickness, int n)
{
    CProfilo p;
    p.m_name = "NACA 00";
    for (int i = 0; i < n; ++i) {
        const double x = 0.5 * (1.0 - std::cos(kPi * i / (n - 1)));
        const double t = 5.0 * thickness
            * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x
                - 0.1015 * x * x * x * x);
        p.m_upper.Add(100.0 * x, 100.0 * t, 1);
        p.m_lower.Add(100.0 * x, -100.0 * t, 1);
    }
    return p;
}

// ---- normalisation --------------------------------------------------------------------------

TEST(SectionNormalize, ShearsTheChordOntoTheAxis)
{
    // Leading edge (1, 0.2), trailing edge (101, -0.5): g = 100 / 100 = 1; at x' = 50 the chord
    // line lies at 0.5 x 0.2 + 0.5 x (-0.5) = -0.15, so y 3 becomes 3.15 and -2 becomes -1.85.
    CProfilo p
        = FromPoints({ { 1, 0.2 }, { 51, 3 }, { 101, -0.5 } }, { { 1, 0.2 }, { 51, -2 }, { 101, -0.5 } });
    const double angle = p.Normalize(false);
    EXPECT_NEAR(angle, std::atan2(0.7, 100.0) * 180.0 / kPi, 1e-12);
    for (const CPointArray* s : { &p.m_upper, &p.m_lower }) {
        ASSERT_EQ(s->GetSize(), 3);
        EXPECT_NEAR(s->GetAt(0)->x, 0.0, 1e-12);
        EXPECT_NEAR(s->GetAt(0)->y, 0.0, 1e-12);
        EXPECT_NEAR(s->GetLast()->x, 100.0, 1e-12);
        EXPECT_NEAR(s->GetLast()->y, 0.0, 1e-12);
    }
    EXPECT_NEAR(p.m_upper.GetAt(1)->y, 3.15, 1e-12);
    EXPECT_NEAR(p.m_lower.GetAt(1)->y, -1.85, 1e-12);
}

TEST(SectionNormalize, AMissingNoseIsCopiedFromTheOtherSurface)
{
    // Lower starts at x 5 (after normalising, still 5): it gets the upper nose (0, 0).
    CProfilo p = FromPoints({ { 0, 0 }, { 50, 5 }, { 100, 0 } }, { { 5, -1 }, { 50, -3 }, { 100, 0 } });
    p.Normalize(false);
    ASSERT_EQ(p.m_lower.GetSize(), 4);
    EXPECT_NEAR(p.m_lower.GetAt(0)->x, 0.0, 1e-12);
    EXPECT_EQ(p.m_upper.GetSize(), 3);
    // Too few points: nothing happens.
    CProfilo q = FromPoints({ { 1, 1 }, { 101, 1 } }, { { 1, 1 }, { 51, 0 }, { 101, 1 } });
    EXPECT_EQ(q.Normalize(false), 0.0);
    EXPECT_EQ(q.m_upper.GetAt(0)->x, 1.0);
}

// A section tilted by `degrees` (nose up), stored with one polar at alpha 1.0 and 2.3.
class PolarShift : public ArchiveTest {
protected:
    long Store(double degrees)
    {
        const double drop = 100.0 * std::tan(degrees * kPi / 180.0);
        CProfilo p = FromPoints({ { 0, 0 }, { 50, 6 - drop / 2 }, { 100, -drop } },
            { { 0, 0 }, { 50, -2 - drop / 2 }, { 100, -drop } });
        p.m_name = "Tilted";
        EXPECT_TRUE(p.Save(-1, 0, &m_db));
        CTablePolariHeader header(&m_db);
        const long polar = header.SavePolar(p.m_id, 100, 1, nullptr);
        CTablePolariCoordinate points(&m_db);
        EXPECT_TRUE(points.AddPoint(polar, 1.0, 0.1, 0.01, 0.0));
        EXPECT_TRUE(points.AddPoint(polar, 2.3, 0.2, 0.01, 0.0));
        return p.m_id;
    }
    std::string Alphas()
    {
        return Scalar(
            "SELECT group_concat(Alfa, ' ') FROM (SELECT Alfa FROM PolariCoordinate ORDER BY Alfa)");
    }
};

TEST_F(PolarShift, OpeningForDisplayNeverMovesThePolars)
{
    const long id = Store(2.0);
    for (int i = 0; i < 3; ++i) {
        CProfilo p;
        ASSERT_TRUE(p.LoadById(id, false, &m_db));
        p.Normalize(true);
    }
    // Stored as trunc((alpha + 10) x 10): 1.0 -> 110, 2.3 -> 123.
    EXPECT_EQ(Alphas(), "110 123");
}

TEST_F(PolarShift, StoringTheNormalisedSectionMovesThemOnce)
{
    const long id = Store(2.0);
    CProfilo p;
    ASSERT_TRUE(p.LoadById(id, false, &m_db));
    ASSERT_TRUE(p.NormalizeAndSave(-1, 0, &m_db));
    // 1.0 + 2 = 3.0 -> 3.0 (130); 2.3 + 2 = 4.3 -> away from zero to 4.5 (145).
    EXPECT_EQ(Alphas(), "130 145");
    EXPECT_NEAR(Number("SELECT round(Y * 1000) FROM Coordinate WHERE X = 100 AND FlagSopraSotto = 0"), 0, 1);
    // Now level: a second store leaves the polars.
    CProfilo q;
    ASSERT_TRUE(q.LoadById(id, false, &m_db));
    ASSERT_TRUE(q.NormalizeAndSave(-1, 0, &m_db));
    EXPECT_EQ(Alphas(), "130 145");
}

TEST_F(PolarShift, SmallTiltsAndFailedStoresLeaveThePolars)
{
    const long id = Store(0.25);
    CProfilo p;
    ASSERT_TRUE(p.LoadById(id, false, &m_db));
    ASSERT_TRUE(p.NormalizeAndSave(-1, 0, &m_db));
    EXPECT_EQ(Alphas(), "110 123");

    const long tilted = Store(2.0);
    CProfilo q;
    ASSERT_TRUE(q.LoadById(tilted, false, &m_db));
    const double before = q.m_upper.GetLast()->y;
    m_db.ExecuteSQL(
        "CREATE TRIGGER refuse BEFORE INSERT ON Coordinate BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(q.NormalizeAndSave(-1, 0, &m_db));
    EXPECT_EQ(q.m_upper.GetLast()->y, before);
    EXPECT_EQ(
        Scalar("SELECT group_concat(Alfa, ' ') FROM (SELECT Alfa FROM PolariCoordinate WHERE Fk_Id_Polare = "
               "(SELECT Id FROM PolariHeader WHERE Fk_Id_Profilo = "
            + std::to_string(tilted) + ") ORDER BY Alfa)"),
        "110 123");
}

// ---- nose radius and trailing edge ------------------------------------------------------------

TEST(SectionNose, ACircleGivesItsRadius)
{
    // Points on the circle of radius 2 about (2, 0), through the origin; every chord bisector
    // passes through the centre.
    CProfilo p;
    for (int i = 0; i < 40; ++i) {
        const double a = i * kPi / 80.0;
        p.m_upper.Add(2.0 - 2.0 * std::cos(a), 2.0 * std::sin(a), 1);
        p.m_lower.Add(2.0 - 2.0 * std::cos(a), -2.0 * std::sin(a), 1);
    }
    EXPECT_NEAR(p.GetLeadingEdgeRadius(), 2.0, 1e-9);
    // Parallel bisectors (both surfaces the same straight line): no radius.
    CProfilo flat = FromPoints({ { 0, 0 }, { 10, 1 }, { 20, 2 } }, { { 0, 0 }, { 10, 1 }, { 20, 2 } });
    EXPECT_EQ(flat.GetLeadingEdgeRadius(), -1.0);
    CProfilo few = FromPoints({ { 0, 0 }, { 10, 1 } }, { { 0, 0 }, { 10, -1 }, { 20, -2 } });
    EXPECT_EQ(few.GetLeadingEdgeRadius(), -1.0);
}

TEST(SectionNose, TrailingEdgeGap)
{
    CProfilo p = FromPoints({ { 0, 0 }, { 50, 6 }, { 100, 0.5 } }, { { 0, 0 }, { 50, -2 }, { 100, -0.25 } });
    EXPECT_DOUBLE_EQ(p.GetTrailingEdgeGap(), 0.75);
    CProfilo two = FromPoints({ { 0, 0 }, { 100, 0.5 } }, { { 0, 0 }, { 50, -2 }, { 100, -0.25 } });
    EXPECT_EQ(two.GetTrailingEdgeGap(), -1.0);
}

// ---- shape changes ----------------------------------------------------------------------------

TEST(SectionShape, ThicknessScaling)
{
    const CProfilo base
        = FromPoints({ { 0, 0 }, { 50, 6 }, { 100, 0 } }, { { 0, 0 }, { 50, -2 }, { 100, 0 } });
    CProfilo same = base;
    same.ScaleThickness(0, 0);
    EXPECT_NEAR(same.m_upper.GetAt(1)->y, 6.0, 1e-9);
    EXPECT_NEAR(same.m_lower.GetAt(1)->y, -2.0, 1e-9);
    // Mean line at 50: (6 - 2) / 2 = 2; +10 %: 2 + 1.1 x 4 = 6.4; -100 %: on the mean line.
    CProfilo p = base;
    p.ScaleThickness(10, -100);
    EXPECT_NEAR(p.m_upper.GetAt(1)->y, 6.4, 1e-9);
    EXPECT_NEAR(p.m_lower.GetAt(1)->y, 2.0, 1e-9);
    CProfilo flat = base;
    flat.ScaleThickness(-100, -100);
    EXPECT_NEAR(flat.m_upper.GetAt(1)->y, 2.0, 1e-9);
    EXPECT_NEAR(flat.m_lower.GetAt(1)->y, 2.0, 1e-9);
}

TEST(SectionShape, StationMoveAndSineCamber)
{
    CProfilo p = FromPoints({ { 0, 0 }, { 15, 1 }, { 30, 2 }, { 65, 1 }, { 100, 0 } },
        { { 0, 0 }, { 20, -1 }, { 40, -1 }, { 100, 0 } });
    p.MoveStation(30, 40);
    // x 15 -> 40 x 15 / 30 = 20; 30 -> 40; 65 -> 40 + 35 x 60 / 70 = 70; the ends stay.
    EXPECT_DOUBLE_EQ(p.m_upper.GetAt(0)->x, 0.0);
    EXPECT_NEAR(p.m_upper.GetAt(1)->x, 20.0, 1e-12);
    EXPECT_NEAR(p.m_upper.GetAt(2)->x, 40.0, 1e-12);
    EXPECT_NEAR(p.m_upper.GetAt(3)->x, 70.0, 1e-12);
    EXPECT_DOUBLE_EQ(p.m_upper.GetAt(4)->x, 100.0);

    CProfilo c
        = FromPoints({ { 0, 0 }, { 20, 1 }, { 40, 2 }, { 100, 0 } }, { { 0, 0 }, { 70, -1 }, { 100, 0 } });
    c.AddSineCamber(40.0, 2.0);
    // x 20: s = 0.5, 2 sin(pi / 4) = 1.41421...; x 40: the full 2; x 70: s = 1.5, 2 sin(3 pi / 4).
    EXPECT_NEAR(c.m_upper.GetAt(1)->y, 1.0 + std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(c.m_upper.GetAt(2)->y, 4.0, 1e-12);
    EXPECT_NEAR(c.m_lower.GetAt(1)->y, -1.0 + std::sqrt(2.0), 1e-12);
    EXPECT_DOUBLE_EQ(c.m_upper.GetLast()->y, 0.0);
}

TEST(SectionShape, ThicknessAndCamberSplitAndRebuild)
{
    CProfilo p = FromPoints({ { 0, 0 }, { 50, 6 }, { 100, 0 } }, { { 0, 0 }, { 50, -2 }, { 100, 0 } });
    CPointArray half;
    CPointArray camber;
    p.SplitThicknessCamber(half, camber);
    ASSERT_EQ(half.GetSize(), 3);
    EXPECT_NEAR(half.GetAt(1)->y, 4.0, 1e-9); // (6 + 2) / 2
    EXPECT_NEAR(camber.GetAt(1)->y, 2.0, 1e-9); // (6 - 2) / 2
    CProfilo q;
    q.BuildFromThicknessCamber(half, camber);
    ASSERT_EQ(q.m_lower.GetSize(), 3);
    EXPECT_NEAR(q.m_upper.GetAt(1)->y, 6.0, 1e-9);
    EXPECT_NEAR(q.m_lower.GetAt(1)->y, -2.0, 1e-9);
}

// ---- repanelling ----------------------------------------------------------------------------

int Nodes(const CProfilo& p)
{
    return p.m_upper.GetSize() + p.m_lower.GetSize();
}

TEST(SectionRepanel, NodeCounts)
{
    CProfilo p = Naca00(0.12, 81);
    ASSERT_TRUE(p.Repanel(140, 1.0f, 0.15f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Nodes(p), 140);
    // The nose node ends the upper surface; the lower surface starts after it.
    EXPECT_NEAR(p.m_upper.GetAt(0)->x, 0.0, 0.01);
    EXPECT_GT(p.m_lower.GetAt(0)->x, p.m_upper.GetAt(0)->x);
    EXPECT_NEAR(p.m_upper.GetLast()->x, 100.0, 1e-4);
    EXPECT_NEAR(p.m_lower.GetLast()->x, 100.0, 1e-4);

    CProfilo r = Naca00(0.12, 81);
    ASSERT_TRUE(r.Resample(60, true));
    EXPECT_EQ(Nodes(r), 120);
    // Without repanelling: 81 points stay, 300 are thinned to about 125.
    CProfilo thin = Naca00(0.12, 81);
    thin.Resample(125, false);
    EXPECT_EQ(thin.m_upper.GetSize(), 81);
}

TEST(SectionRepanel, ACornerAddsANode)
{
    // A doubled point on the lower surface at 70 % is a corner of the outline.
    CProfilo p = Naca00(0.12, 61);
    CPenPoint corner = *p.m_lower.GetAt(45);
    corner.y -= 1.0;
    p.m_lower.GetAt(45)->y -= 1.0;
    p.m_lower.InsertCopyAt(45, corner);
    ASSERT_TRUE(p.Repanel(140, 1.0f, 0.15f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Nodes(p), 141);
}

TEST(SectionRepanel, ARefusedPanellingLeavesTheSection)
{
    RecordingReporter reporter;
    CProfilo p = FromPoints({ { 0, 0 }, { 100, 0 } }, { { 0, 0 }, { 100, 0 } });
    EXPECT_FALSE(p.Repanel(140, 1.0f, 0.15f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(p.m_upper.GetSize(), 2);
    EXPECT_TRUE(reporter.HasId(64603));
    CProfilo q = Naca00(0.12, 81);
    EXPECT_FALSE(q.Repanel(400, 1.0f, 0.15f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(q.m_upper.GetSize(), 81);
}

TEST(SectionRepanel, CopyToXFoilWritesASharedNoseOnce)
{
    auto g = std::make_unique<CXFoilGeometry>();
    CProfilo p = Naca00(0.12, 41);
    ASSERT_TRUE(p.CopyToXFoil(g.get(), true));
    ASSERT_EQ(g->NB, 81);
    EXPECT_FLOAT_EQ(g->XB[1], 1.0f); // trailing edge first
    EXPECT_FLOAT_EQ(g->XB[41], 0.0f); // the nose, once
    EXPECT_GT(g->XB[42], 0.0f);
    CProfilo back;
    back.CopyFromXFoil(g.get(), true);
    EXPECT_EQ(back.m_upper.GetSize(), 41);
    EXPECT_EQ(back.m_lower.GetSize(), 40);
    EXPECT_FALSE(p.LoadIntoXFoil(g.get())); // smooth: no corner above the limit
}

// ---- known sections ---------------------------------------------------------------------------

// NACA 4-digit section (camber m at p, thickness t; chord fractions), the thickness laid off
// normal to the mean line, `n` points a surface with cosine spacing, percent of chord.
CProfilo Naca4(double m, double p, double t, int n)
{
    CProfilo s;
    s.m_name = "NACA";
    for (int i = 0; i < n; ++i) {
        const double x = 0.5 * (1.0 - std::cos(kPi * i / (n - 1)));
        const double yt = 5.0 * t
            * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x
                - 0.1015 * x * x * x * x);
        const double yc = x < p ? m / (p * p) * (2 * p * x - x * x)
                                : m / ((1 - p) * (1 - p)) * (1 - 2 * p + 2 * p * x - x * x);
        const double dyc = x < p ? 2 * m / (p * p) * (p - x) : 2 * m / ((1 - p) * (1 - p)) * (p - x);
        const double th = std::atan(dyc);
        s.m_upper.Add(100.0 * (x - yt * std::sin(th)), 100.0 * (yc + yt * std::cos(th)), 1);
        s.m_lower.Add(100.0 * (x + yt * std::sin(th)), 100.0 * (yc - yt * std::cos(th)), 1);
    }
    return s;
}

TEST(SectionGeometry, Naca2412KnownValues)
{
    // 12 % thick at 30 %, 2 % camber at 40 %: where the mean line is level (x = 40 %) the upper
    // and lower points stand on one vertical, so the mean of the two is the camber itself.
    CProfilo s = Naca4(0.02, 0.4, 0.12, 201);
    s.ComputeGeometryParameters();
    EXPECT_NEAR(s.m_maxThickness, 12.0, 0.05);
    EXPECT_NEAR(s.m_maxThicknessPosition, 30.0, 0.5);
    EXPECT_NEAR(s.m_maxCamber, 2.0, 0.001);
    // Positions are those of lower points, about 0.77 % apart there (pi / 400 x sin).
    EXPECT_NEAR(s.m_maxCamberPosition, 40.0, 0.8);
}

TEST(SectionGeometry, PublishedNaca0012And2412Files)
{
    RecordingReporter reporter;
    CProfilo n0012;
    ASSERT_TRUE(n0012.ReadDatFile(SharedTestDataDir() / "airfoils/pyaero/NACA0012.txt", false, true, false));
    n0012.ComputeGeometryParameters();
    EXPECT_NEAR(n0012.m_maxThickness, 12.0, 0.02);
    EXPECT_NEAR(n0012.m_maxThicknessPosition, 30.0, 0.5);
    EXPECT_NEAR(n0012.m_maxCamber, 0.0, 0.01);
    EXPECT_NEAR(n0012.GetTrailingEdgeGap(), 0.0, 1e-9); // the file closes its trailing edge

    CProfilo n2412;
    ASSERT_TRUE(n2412.ReadDatFile(
        SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true, false));
    n2412.ComputeGeometryParameters();
    // The file lists both surfaces at the same x, 4 % apart around 30 % and 40 %: the values
    // are read at its points (thickest at its 31.9 % station, mean 1.92 % at its 40.8 %).
    EXPECT_NEAR(n2412.m_maxThickness, 12.0, 0.05);
    EXPECT_NEAR(n2412.m_maxThicknessPosition, 30.0, 2.5);
    EXPECT_NEAR(n2412.m_maxCamber, 2.0, 0.1);
    EXPECT_NEAR(n2412.m_maxCamberPosition, 40.0, 2.5);
    // The file's trailing edge: 0.0012573 - (-0.0012573) = 0.0025146 chord.
    EXPECT_NEAR(n2412.GetTrailingEdgeGap(), 0.25146, 1e-9);

    // NACA 4-digit nose radius: 1.1019 t^2 = 1.1019 x 0.12^2 = 0.015867 chord. The bisector
    // method fits circles through the nose and points up to 1 % of chord behind it, where the
    // nose already flattens, so it reads high by up to an eighth.
    for (const CProfilo* p : { &n0012, &n2412 }) {
        const double r = p->GetLeadingEdgeRadius();
        EXPECT_GT(r, 1.5867);
        EXPECT_LT(r, 1.5867 * 1.125);
    }
    EXPECT_TRUE(reporter.Empty());
}

// ---- drawing ------------------------------------------------------------------------------------

struct RecordingTarget : CProfilo::DrawTarget {
    std::vector<std::string> calls;
    void SelectSolidPen(int width, std::uint32_t colour) override
    {
        calls.push_back("pen " + std::to_string(width) + " " + std::to_string(colour));
    }
    void MoveTo(int x, int y) override
    {
        calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void LineTo(int x, int y) override
    {
        calls.push_back("line " + std::to_string(x) + " " + std::to_string(y));
    }
    bool RestorePen() override
    {
        calls.push_back("restore");
        return true;
    }
};

TEST(SectionDraw, ClosedOutlineInDevicePixels)
{
    CProfilo p = FromPoints({ { 0, 0 }, { 10, 3 } }, { { 0, 0 }, { 10, -3 } });
    RecordingTarget dc;
    EXPECT_TRUE(p.Draw(dc, 5, 50, 2.0, 255));
    // (10, 3): 5 + trunc(20.499) = 25, 50 - trunc(6.499) = 44; (10, -3): 50 - trunc(-5.501) = 55.
    EXPECT_EQ(dc.calls,
        (std::vector<std::string> {
            "pen 1 255", "move 5 50", "line 25 44", "line 25 55", "line 5 50", "restore" }));
}

// Whatever a record holds, its pixels stay in the int range: a far point is held at the bound,
// a point that is no number at the origin.
TEST(SectionDraw, WildPointsAreHeldAtThePixelBound)
{
    constexpr int bound = 1 << 30;
    CProfilo p = FromPoints({ { 0, 0 }, { 6.37e6, 0 }, { 1e306, -INFINITY } }, { { 0, 0 }, { NAN, -1e300 } });
    RecordingTarget dc;
    EXPECT_TRUE(p.Draw(dc, 5, 50, 750.0, 255));
    EXPECT_EQ(dc.calls,
        (std::vector<std::string> { "pen 1 255", "move 5 50", "line " + std::to_string(5 + bound) + " 50",
            "line " + std::to_string(5 + bound) + " " + std::to_string(50 + bound),
            "line 5 " + std::to_string(50 + bound), "line 5 50", "restore" }));
    const struct {
        double v;
        int rounded, truncated;
    } cases[] = { { 2.5, 3, 2 }, { -2.5, -3, -2 }, { 4.8e9, bound, bound }, { -4.8e9, -bound, -bound },
        { INFINITY, bound, bound }, { -INFINITY, -bound, -bound }, { NAN, 0, 0 } };
    for (const auto& c : cases) {
        EXPECT_EQ(ToPixel(c.v), c.rounded) << c.v;
        EXPECT_EQ(TruncToPixel(c.v), c.truncated) << c.v;
    }
}

} // namespace
} // namespace velmora::test
