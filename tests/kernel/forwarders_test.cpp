/*
 * Checks queries on arc records and on records of joined line and arc pieces: projection, location
 * within a tolerance, extremes, sweep, bulge, length and curvature. The circle tests share a
 * fixture that rebuilds the unit circle before each test; its parameter runs 0 to 1 over the upper
 * half and 1 to 2 over the lower. On the joined record, piece i covers i to i + 1. The extreme
 * queries append allocated records to a list the test owns, so a filled list is released together
 * with its elements.
 */
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/forwarders.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel_test_support.h"

#include <cmath>

namespace velmora::kernel {
namespace {

constexpr double kPi = 3.141592653589793;

struct UnitCircle : ::testing::Test {
    CKArc circle{};  // the unit circle from (1, 0), counter-clockwise
    void SetUp() override { CircleRecordInit(CKPoint{0, 0}, 1.0, &circle); }
};

TEST_F(UnitCircle, ProjectionOverBothHalves) {
    double t;
    CKPoint foot;
    ASSERT_TRUE(ArcRecordProjectRange(&circle, 0.0, 2.0, CKPoint{0, -5}, &t, &foot));
    EXPECT_NEAR(t, 1.5, 1e-12);  // the bottom lies on the complementary half
    EXPECT_POINT_NEAR(foot, (CKPoint{0, -1}), 1e-12);
    ASSERT_TRUE(ArcRecordProjectRange(&circle, 0.0, 2.0, CKPoint{0, 3}, &t, &foot));
    EXPECT_NEAR(t, 0.5, 1e-12);
    // Cut to 0 .. 1, the range holds the upper half alone, so the foot at 1.5 is refused instead
    // of being moved to a range end.
    EXPECT_FALSE(ArcRecordProjectRange(&circle, 0.0, 1.0, CKPoint{0, -5}, &t, &foot));
    // The centre projects anywhere: the middle of the range.
    ASSERT_TRUE(ArcRecordProjectRange(&circle, 0.0, 1.0, CKPoint{0, 0}, &t, &foot));
    EXPECT_NEAR(t, 0.5, 1e-12);
}

TEST_F(UnitCircle, LocateWithinATolerance) {
    double t, d;
    // The point is 1.001 from the centre and so 0.001 from the circle, inside the tolerance of
    // 0.01; at 1.1 the gap is 0.1 and the search fails.
    ASSERT_TRUE(ArcRecordLocate(&circle, 0.0, 2.0, CKPoint{-1.001, 0}, 0.01, &t, &d));
    EXPECT_NEAR(t, 1.0, 1e-9);
    EXPECT_NEAR(d, 0.001, 1e-9);
    EXPECT_FALSE(ArcRecordLocate(&circle, 0.0, 2.0, CKPoint{-1.1, 0}, 0.01, &t, &d));
}

TEST_F(UnitCircle, ExtremesAlongY) {
    CKList* list = ListNew();
    EXPECT_EQ(ArcRecordExtremes(&circle, 0.0, 2.0, 1, list), 2);
    const auto* top = static_cast<CKExtreme*>(ListFirstData(list));
    const auto* bottom = static_cast<CKExtreme*>(ListLastData(list));
    EXPECT_NEAR(top->param, 0.5, 1e-12);
    EXPECT_EQ(top->index, 0);
    EXPECT_EQ(top->sense, 1);
    EXPECT_NEAR(bottom->param, 1.5, 1e-12);
    EXPECT_EQ(bottom->index, 1);
    EXPECT_NEAR(bottom->coordinate, -1.0, 1e-12);
    ListFreeWith(list, MemFree);
    list = ListNew();
    EXPECT_EQ(ArcRecordExtremes(&circle, 0.0, 0.4, 1, list), 0);  // the top lies beyond 0.4
    ListFree(list);
}

TEST_F(UnitCircle, SweepAndBulgeAcrossTheSeam) {
    EXPECT_NEAR(ArcRecordSweep(&circle, 0.5, 1.5), kPi, 1e-12);
    CKPoint a, b;
    double w;
    ASSERT_TRUE(ArcRecordBulgeSegment(&circle, 0.5, 1.5, &a, &b, &w));
    EXPECT_POINT_NEAR(a, (CKPoint{0, 1}), 1e-12);
    EXPECT_POINT_NEAR(b, (CKPoint{0, -1}), 1e-12);
    // The bulge is the tangent of a quarter of the sweep: tan(pi / 4) = 1.
    EXPECT_NEAR(w, 1.0, 1e-12);  // a counter-clockwise half circle
}

TEST(PcurveForwarders, ExtremesAndLocation) {
    // (0,0) - (2,0), the half circle below to (4,0), then up to (4,2).
    CKCurve* c = CurvePcurveNew(CKPoint{0, 0});
    CurvePcurveAppendLine(c, CKPoint{2, 0});
    CurvePcurveAppendSegment(c, CKPoint{2, 0}, CKPoint{4, 0}, 1.0, 1e-5);
    CurvePcurveAppendLine(c, CKPoint{4, 2});
    const auto* r = static_cast<const CKPcurve*>(c->geometry);
    CKList* list = ListNew();
    // Other extremes may be listed too, so the count is bounded from below and the loop searches
    // for the bottom of the half circle, (3, -1).
    ASSERT_GE(PcurveRecordExtremes(r, 0.0, 3.0, 1, list), 1);
    bool bottom = false;
    for (CKNode* n = ListHead(list); n; n = n->next) {
        const auto* e = static_cast<const CKExtreme*>(n->data);
        if (std::fabs(e->param - 1.5) < 1e-9 && std::fabs(e->coordinate + 1.0) < 1e-9) bottom = true;
    }
    EXPECT_TRUE(bottom);
    ListFreeWith(list, MemFree);
    double t, d;
    // The last piece climbs x = 4 from y = 0 to 2, so y = 1 is halfway along it: 2 + 0.5.
    ASSERT_TRUE(PcurveRecordLocate(r, 0.0, 3.0, CKPoint{4.002, 1.0}, 0.01, &t, &d));
    EXPECT_NEAR(t, 2.5, 1e-9);
    EXPECT_NEAR(d, 0.002, 1e-9);
    CKPoint foot;
    ASSERT_TRUE(PcurveRecordProject(r, 0.0, 3.0, CKPoint{3, -4}, &t, &foot));
    EXPECT_NEAR(t, 1.5, 1e-9);
    EXPECT_POINT_NEAR(foot, (CKPoint{3, -1}), 1e-9);
    EXPECT_NEAR(PcurveRecordLength(r, 0.0, 3.0), 2 + kPi + 2, 1e-12);
    EXPECT_NEAR(PcurveRecordCurvature(r, 1.5), 1.0, 1e-12);
    CurveFree(c);
}

}  // namespace
}  // namespace velmora::kernel
