// Roughness and smoothing: the measure, the two methods' edge cases, the bounded noise, and the
// three save modes on a real archive (the row kept, the stored polars following the tilt).
#include "archive/roughness.h"

#include "archive/naca_generator.h"
#include "shared/geometry/point_array.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::test {
namespace {

// Builds exact four-digit sections, puts them through the roughness measure and the two smoothing
// methods, then stores a smoothed one in a real archive. The helper turns the generator's unit
// chord into percent of chord, so tolerances and positions below are in percent. The smoothers and
// the noise work in place, which is why tests copy a section, or values from it, before calling
// them. The store tests depend on an order set up in their fixture: load the tilted row, normalise
// it, smooth it, and only then store it together with the frame the normalisation returned.
CProfilo Naca(int m, int p, int t, int stations)
{
    CGeneratoreNaca g;
    EXPECT_EQ(g.GenerateFourDigit(m, p, t, stations), 1);
    CProfilo s;
    for (int i = 0; i < g.GetU(); ++i)
        s.m_upper.Add(g.UpperX()[i] * 100, g.UpperY()[i] * 100, 1);
    for (int i = 0; i < g.GetL(); ++i)
        s.m_lower.Add(g.LowerX()[i] * 100, g.LowerY()[i] * 100, 1);
    return s;
}

TEST(Roughness, MeanDistanceFromTheNeighboursMiddle)
{
    CProfilo s;
    // Outline: upper from the tail (y 0, 2, 0), lower from the nose (y 0, -1, 0): 0 2 0 0 -1 0.
    s.m_upper.Add(0, 0);
    s.m_upper.Add(50, 2);
    s.m_upper.Add(100, 0);
    s.m_lower.Add(0, 0);
    s.m_lower.Add(50, -1);
    s.m_lower.Add(100, 0);
    // i = 2: |0 - (2 + 0) / 2| = 1; i = 3: |0 - (0 - 1) / 2| = 0.5; mean 0.75, in hundredths: 75.
    const auto r = MeasureRoughness(s);
    // Only y counts in the measure. At i = 2 the nose point lies 25 from its neighbours' middle in
    // x, yet adds just its 1 in y.
    ASSERT_TRUE(r.has_value());
    EXPECT_DOUBLE_EQ(*r, 75.0);
    // The second removal takes the former tail, which moved down to index 1 after the first. The
    // lower surface keeps only its nose point, so the outline has 3 + 1 points and no index is
    // left two away from both ends.
    s.m_lower.RemoveAt(1);
    s.m_lower.RemoveAt(1);
    EXPECT_FALSE(MeasureRoughness(s).has_value()); // four points: nothing to measure
    EXPECT_FALSE(MeasureRoughness(CProfilo()).has_value());
}

TEST(Roughness, WeightedMethodRepanelsOnlyOutsideItsRange)
{
    CProfilo near = Naca(2, 4, 12, 135);
    ASSERT_EQ(near.m_upper.GetSize() + near.m_lower.GetSize(), 270);
    // Plain copies of two stations, since the smoothing changes the section itself. With 270
    // points no repanelling may happen, so x must come back exactly, not just nearly.
    const std::vector<double> before = { near.m_upper[10]->x, near.m_upper[60]->x };
    const int upperBefore = near.m_upper.GetSize();
    SmoothWeighted(near);
    EXPECT_EQ(near.m_upper.GetSize(), upperBefore);
    EXPECT_DOUBLE_EQ(near.m_upper[10]->x, before[0]);
    EXPECT_DOUBLE_EQ(near.m_upper[60]->x, before[1]);
    CProfilo coarse = Naca(2, 4, 12, 100);
    SmoothWeighted(coarse);
    // Repanelled with 270 nodes; the rebuilt surfaces share the upper surface's stations.
    EXPECT_GE(coarse.m_upper.GetSize(), 130);
    EXPECT_LE(coarse.m_upper.GetSize(), 140);
    EXPECT_EQ(coarse.m_lower.GetSize(), coarse.m_upper.GetSize());
    // The maxima are fields that this call fills from the current points, so it has to follow the
    // smoothing. The expected 12 and 2 come from the digits passed to the generator.
    coarse.ComputeGeometryParameters();
    EXPECT_NEAR(coarse.m_maxThickness, 12.0, 0.3);
    EXPECT_NEAR(coarse.m_maxCamber, 2.0, 0.15);
}

TEST(Roughness, SymmetricSectionKeepsAFlatCamberLine)
{
    CProfilo s = Naca(0, 0, 12, 135);
    SmoothWeighted(s);
    // Keeps the loop below from passing on an empty or badly thinned surface.
    ASSERT_GT(s.m_upper.GetSize(), 100);
    for (int i = 0; i < s.m_upper.GetSize(); ++i) {
        ASSERT_TRUE(std::isfinite(s.m_upper[i]->y));
        EXPECT_NEAR(s.m_upper[i]->y, -s.m_lower[i]->y, 1e-9);
    }
    CProfilo c = Naca(0, 0, 12, 135);
    SmoothCatmullRom(c);
    for (int i = 0; i < c.m_upper.GetSize(); ++i)
        EXPECT_NEAR(c.m_upper[i]->y, -c.m_lower[i]->y, 1e-9);
}

TEST(Roughness, LinesWithoutAreaStayUnscaled)
{
    CPointArray flat, out;
    for (int i = 0; i <= 20; ++i)
        flat.Add(i * 5.0, 0.0);
    // Both lines enclose no area, so a scale factor taken from an area ratio would be 0 / 0. Exact
    // zeros in y show that no such factor was applied.
    SmoothHalfThicknessLine(flat, out);
    ASSERT_EQ(out.GetSize(), flat.GetSize());
    for (int i = 0; i < out.GetSize(); ++i)
        EXPECT_EQ(out[i]->y, 0.0);
    SmoothCamberLine(flat, out);
    EXPECT_EQ(out[0]->x, 0.0);
    EXPECT_EQ(out.GetLast()->x, 100.0);
    for (int i = 0; i < out.GetSize(); ++i)
        EXPECT_EQ(out[i]->y, 0.0);
}

TEST(Roughness, CatmullRomDropsAPointWhoseNeighboursCoincide)
{
    CPointArray line, out;
    for (double x : { 0.0, 10.0, 20.0, 30.0, 20.0, 40.0, 50.0, 60.0 })
        line.Add(x, x < 25 ? 1.0 : 2.0);
    // Point 4 (30, 2) lies between (20, 1) and (20, 1): it is left out.
    line[3]->y = 1.0;
    line[4]->y = 1.0;
    line[4]->x = 20.0;
    line[2]->x = 20.0;
    // By now index 3 holds (30, 1) and indices 2 and 4 both hold (20, 1). Equal neighbours give no
    // direction through the point, and 8 points in must give 7 out.
    SmoothCatmullRomLine(line, out);
    EXPECT_EQ(out.GetSize(), line.GetSize() - 1);
}

TEST(Roughness, NoiseStaysWithinAQuarterPercentAndSmoothingTakesItOut)
{
    CRandom15 r(7);
    // Both start outside the generator's range of 0 to 32767, so the first draw replaces them.
    int low = 40000, high = -1;
    // There are 32768 possible values, so each turns up about three times on average. That does
    // not guarantee that both ends appear: the exact checks below hold for this seed, and another
    // seed or a shorter loop may miss one.
    for (int i = 0; i < 100000; ++i) {
        const int v = r.Next();
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 32767);
    CProfilo clean = Naca(2, 4, 12, 135);
    CProfilo rough = clean;
    CRandom15 seeded(12345);
    Roughen(rough, seeded);
    for (int i = 0; i < rough.m_upper.GetSize(); ++i) {
        // The small addend only absorbs rounding when a draw lands on the limit itself.
        EXPECT_LE(std::fabs(rough.m_upper[i]->y - clean.m_upper[i]->y), 0.25 + 1e-12);
        EXPECT_EQ(rough.m_upper[i]->x, clean.m_upper[i]->x);
    }
    const double roughness = *MeasureRoughness(rough);
    EXPECT_GT(roughness, 5 * *MeasureRoughness(clean));
    CProfilo smoothed = rough;
    SmoothWeighted(smoothed);
    EXPECT_LT(*MeasureRoughness(smoothed), roughness / 2);
    // Starts again from the noisy section, so the second method is not credited with the first
    // one's work. It only has to lower the roughness, while the weighted method has to halve it.
    smoothed = rough;
    SmoothCatmullRom(smoothed);
    EXPECT_LT(*MeasureRoughness(smoothed), roughness);
}

class RoughnessStore : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        // A section stored with a tilted chord and one polar point.
        CProfilo s = Naca(2, 4, 12, 135);
        // Shears the section by 5 percent of x: the nose stays at its height and the tail drops by
        // 5, a tilt of atan(0.05), about 2.9 degrees.
        for (CPointArray* surface : { &s.m_upper, &s.m_lower })
            for (int i = 0; i < surface->GetSize(); ++i)
                (*surface)[i]->y -= (*surface)[i]->x * 0.05;
        s.m_name = "Wing";
        ASSERT_TRUE(s.Save(-1, 0, &m_db));
        m_id = s.m_id;
        ASSERT_TRUE(m_db.SafeExecuteSQL("INSERT INTO PolariHeader (Fk_Id_Profilo, Re, NoMod) VALUES ("
            + std::to_string(m_id) + ", 100, 1)"));
        ASSERT_TRUE(
            m_db.SafeExecuteSQL("INSERT INTO PolariCoordinate (Fk_Id_Polare, Alfa, CL, CD, CM) VALUES ("
                + Scalar("SELECT MAX(Id) FROM PolariHeader") + ", 100, 10, 10, 10)"));
        // Loaded back from the archive, so the section being smoothed starts from the row as
        // stored, tilt included.
        ASSERT_TRUE(m_working.LoadByName("Wing", false, &m_db));
        m_frame = NormalizeInMemory(m_working);
        SmoothWeighted(m_working);
        m_reporter.Clear();
    }
    long m_id = 0;
    CProfilo m_working;
    // Describes the normalisation already applied to m_working. It must stay paired with that
    // section, because mode 1 needs it to carry the stored polars along.
    NormalFrame m_frame;
};

TEST_F(RoughnessStore, ModeZeroAndTwoAddRowsModeOneRewritesTheLoadedOne)
{
    // Opening normalised in memory only: the stored row is still tilted.
    CProfilo stored;
    ASSERT_TRUE(stored.LoadById(m_id, false, &m_db));
    // The tail was lowered by 5, so a value under -4 proves that SetUp changed only the copy in
    // memory.
    EXPECT_LT(stored.m_upper.GetLast()->y, -4.0);
    std::string name;
    ASSERT_TRUE(StoreSmoothed(m_working, m_frame, 0, "Wing", m_id, "", &m_db, name));
    EXPECT_EQ(name, "Wing~1");
    ASSERT_TRUE(StoreSmoothed(m_working, m_frame, 2, "Wing", m_id, "Wing_Smoothed", &m_db, name));
    EXPECT_EQ(name, "Wing_Smoothed");
    // Mode 2 needs a name: an empty one is refused and adds no row, so the count stays at the
    // source plus the two results above.
    EXPECT_FALSE(StoreSmoothed(m_working, m_frame, 2, "Wing", m_id, "", &m_db, name));
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), 3);
    EXPECT_EQ(Scalar("SELECT Alfa FROM PolariCoordinate"), "100");
    // Runs last because it rewrites the source row and its polar, which the checks above need
    // unchanged.
    ASSERT_TRUE(StoreSmoothed(m_working, m_frame, 1, "Wing", m_id, "", &m_db, name));
    EXPECT_EQ(name, "Wing");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Velmora"), 3);
    ASSERT_TRUE(stored.LoadById(m_id, false, &m_db));
    EXPECT_NEAR(stored.m_upper.GetLast()->x, 100.0, 1e-6);
    // The two tail points may lie apart, so their middle is what has to sit on the chord line.
    EXPECT_NEAR((stored.m_upper.GetLast()->y + stored.m_lower.GetLast()->y) / 2, 0.0, 1e-3);
    // The stored polar followed the removed tilt (about 2.9 degrees).
    EXPECT_NE(Scalar("SELECT Alfa FROM PolariCoordinate"), "100");
}

} // namespace
} // namespace velmora::test
