// Section processing on a real archive: every application starts from the stored section, the
// values are clamped, the store checks the record first and writes a normalised new row.
#include "archive/section_processing.h"

#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace velmora::test {
namespace {

// Applies the processing values to a section stored in a real archive and compares the outcome
// with the stored points, then checks what storing it writes. The fixture saves a NACA 2412 as
// "Source" and keeps a loaded copy as the reference. The tests hand over the section's name rather
// than the object, so each application reads the row again, and the result goes to the store as a
// separate step. The last test needs no archive and checks the pixels of the camber diagram.
class SectionProcessing : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        CProfilo p;
        ASSERT_TRUE(p.ReadDatFile(
            SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, false, false));
        p.m_name = "Source";
        p.m_notes = "from the corpus";
        ASSERT_TRUE(p.Save(-1, 0, &m_db));
        // The reference is read back from the archive, not taken from p, so the comparisons with
        // exactly 0.0 set stored values against stored values.
        ASSERT_TRUE(m_source.LoadByName("Source", false, &m_db));
        m_reporter.Clear();
    }

    // Pairs points by index and returns the largest gap in x or y, in percent of chord. Different
    // sizes are reported as a failure here and only the common part is compared, so a returned 0
    // alone does not prove equality.
    static double MaxDifference(const CPointArray& a, const CPointArray& b)
    {
        EXPECT_EQ(a.GetSize(), b.GetSize());
        double worst = 0;
        for (int i = 0; i < std::min(a.GetSize(), b.GetSize()); ++i)
            worst = std::max({ worst, std::fabs(a[i]->x - b[i]->x), std::fabs(a[i]->y - b[i]->y) });
        return worst;
    }

    CProfilo m_source;
};

TEST_F(SectionProcessing, StartValuesLeaveTheSourceAndEveryApplyStartsFromTheStoredOne)
{
    ProcessingValues start;
    CProfilo result;
    ASSERT_TRUE(ApplyProcessing("Source", start, result, &m_db));
    EXPECT_EQ(MaxDifference(result.m_upper, m_source.m_upper), 0.0);
    EXPECT_EQ(MaxDifference(result.m_lower, m_source.m_lower), 0.0);
    ProcessingValues thicker;
    thicker.upper = 10;
    CProfilo once, twice;
    ASSERT_TRUE(ApplyProcessing("Source", thicker, once, &m_db));
    // Hands in a result that is already thickened. If the change were applied on top of it, the
    // two upper surfaces would differ.
    twice = once;
    ASSERT_TRUE(ApplyProcessing("Source", thicker, twice, &m_db));
    EXPECT_EQ(MaxDifference(once.m_upper, twice.m_upper), 0.0);
    // Only the upper surface moved.
    EXPECT_GT(MaxDifference(once.m_upper, m_source.m_upper), 0.1);
    EXPECT_EQ(MaxDifference(once.m_lower, m_source.m_lower), 0.0);
    EXPECT_FALSE(ApplyProcessing("No such section", thicker, once, &m_db));
    // A failed application also empties the result, even one that held a section before.
    EXPECT_EQ(once.m_upper.GetSize(), 0);
}

TEST_F(SectionProcessing, ValuesAreClampedAndEachChangeIsTheRecordsOwn)
{
    ProcessingValues v;
    v.upper = 150;
    v.lower = -300;
    v.from = 0;
    v.to = 120;
    CProfilo result;
    ASSERT_TRUE(ApplyProcessing("Source", v, result, &m_db));
    // The clamped values are written back into the caller's struct: 150 becomes 100, -300 becomes
    // -100, and the stations stay within 1 to 99.
    EXPECT_EQ(v.upper, 100);
    EXPECT_EQ(v.lower, -100);
    EXPECT_EQ(v.from, 1);
    EXPECT_EQ(v.to, 99);
    // The slider runs downwards at a quarter percent a step, 5 - slider / 4: 24 gives 5 - 6 = -1.
    EXPECT_DOUBLE_EQ(CamberHeight(24), -1.0);
    EXPECT_DOUBLE_EQ(CamberHeight(0), 5.0);
    EXPECT_DOUBLE_EQ(CamberHeight(40), -5.0);
    // Height slider 24 and "Da" 30 "a" 40 do what the record's own operations do.
    ProcessingValues c;
    c.heightSlider = 24;
    c.peak = 50;
    c.from = 30;
    c.to = 40;
    ASSERT_TRUE(ApplyProcessing("Source", c, result, &m_db));
    CProfilo expected = m_source;
    // Camber first, then the station move. The exact comparison below depends on this order.
    expected.AddSineCamber(50, -1.0);
    expected.MoveStation(30, 40);
    EXPECT_EQ(MaxDifference(result.m_upper, expected.m_upper), 0.0);
    EXPECT_EQ(MaxDifference(result.m_lower, expected.m_lower), 0.0);
    // -100 and -100 put both surfaces on the mean line.
    ProcessingValues flat;
    flat.upper = flat.lower = -100;
    ASSERT_TRUE(ApplyProcessing("Source", flat, result, &m_db));
    result.ComputeGeometryParameters();
    EXPECT_LT(result.m_maxThickness, 0.05);
}

TEST_F(SectionProcessing, StoreChecksTheNameAndWritesANormalisedNewRow)
{
    ProcessingValues v;
    // Slider 16 gives 5 - 4 = +1 percent of camber, the 1.0 added to the section's own 2.0 further
    // down.
    v.heightSlider = 16;
    CProfilo result;
    ASSERT_TRUE(ApplyProcessing("Source", v, result, &m_db));
    EXPECT_FALSE(StoreProcessed(result, "", m_source.m_notes, &m_db));
    EXPECT_FALSE(m_reporter.Empty());
    EXPECT_EQ(Number("SELECT COUNT(*) FROM [Velmora]"), 1);
    ASSERT_TRUE(StoreProcessed(result, "Source- Mod.", m_source.m_notes, &m_db));
    EXPECT_EQ(Number("SELECT COUNT(*) FROM [Velmora]"), 2);
    CProfilo stored;
    ASSERT_TRUE(stored.LoadByName("Source- Mod.", false, &m_db));
    EXPECT_NE(stored.m_id, m_source.m_id);
    EXPECT_EQ(stored.m_notes, "from the corpus - Mod.");
    EXPECT_NEAR(stored.m_upper[0]->x, 0.0, 1e-6);
    EXPECT_NEAR(stored.m_upper.GetLast()->x, 100.0, 1e-6);
    stored.ComputeGeometryParameters();
    EXPECT_NEAR(stored.m_maxCamber, 2.0 + 1.0, 0.15);
    // The source row is untouched.
    CProfilo source;
    ASSERT_TRUE(source.LoadByName("Source", false, &m_db));
    EXPECT_EQ(MaxDifference(source.m_upper, m_source.m_upper), 0.0);
}

TEST(CamberDiagram, OnePixelAPercentWithTheArchAtThePeak)
{
    const CDeviceRect client { 0, 0, 104, 44 };
    const std::vector<CDevicePoint> pixels = CamberDiagramPixels(client, 30, 4.0);
    ASSERT_EQ(pixels.size(), 100u);
    // The 44 pixel height less one at each edge leaves 42, and half of that is 21.
    const int middle = 1 + 21;
    EXPECT_EQ(pixels.front().y, middle);
    EXPECT_EQ(pixels.front().x, 2);
    // The farthest pixel is at the peak: 4 percent at 2 pixels a percent.
    const auto far = std::max_element(
        pixels.begin(), pixels.end(), [](CDevicePoint a, CDevicePoint b) { return a.y < b.y; });
    EXPECT_EQ(far->y, middle + 8);
    EXPECT_EQ(pixels[30].y, middle + 8);
    EXPECT_EQ(pixels[30].x, 2 + 30);
    EXPECT_EQ(pixels.back().y, middle + 0);
    EXPECT_TRUE(CamberDiagramPixels({ 0, 0, 2, 2 }, 30, 4.0).empty());
}

} // namespace
} // namespace velmora::test
