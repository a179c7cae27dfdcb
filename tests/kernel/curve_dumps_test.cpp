// Curve and intersection dumps: fixed formats that compare line by line.
#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_dumps.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace velmora::kernel {
namespace {

// Checks the text the curve dumps write, by sending each dump to a temporary file and reading it
// back as a string. The tests start with single numbers, booleans and text, then go on to whole
// curve, spline and intersection records built from them. Short records are compared in full, so a
// changed tab or space fails, while longer ones are searched for chosen lines.
template <typename Fn>
std::string Capture(Fn fn) {
    std::FILE* f = std::tmpfile();
    fn(f);
    std::string out;
    // Going back to the start is also what lets a stream that was just written be read.
    std::rewind(f);
    // An int keeps EOF distinct from every byte value.
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<char>(c));
    std::fclose(f);
    return out;
}

class CurveDumpsTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    // Constructed before SetUp runs and destroyed after the test body, so it spans the tolerance
    // change.
    test::ToleranceGuard guard_;
};

TEST_F(CurveDumpsTest, NumbersLineUpWithTheirSigns) {
    EXPECT_EQ(Capture([](std::FILE* f) { PrintReal(f, -0.5); }), "-0.500000000000");
    EXPECT_EQ(Capture([](std::FILE* f) { PrintReal(f, 0.5); }), " 0.500000000000");
    // A non-negative number gets a space where the minus would stand, so 7 and -7 both take two
    // characters.
    EXPECT_EQ(Capture([](std::FILE* f) { PrintInt(f, 7); PrintInt(f, -7); }), " 7-7");
    EXPECT_EQ(Capture([](std::FILE* f) { PrintBool(f, true); PrintBool(f, false); }), " TRUEFALSE");
    // A text is written as it stands, never read as a format.
    EXPECT_EQ(Capture([](std::FILE* f) { PrintText(f, "%s%n 100%"); }), "%s%n 100%");
}

TEST_F(CurveDumpsTest, CircleAndArcAreNamedByTheirRange) {
    CKCurve* c = CurveCircleNew({0, 0}, 1);
    const std::string full = Capture([&](std::FILE* f) { CurvePrint(c, f); });
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(full.rfind("\nThe curve is a 2d circle\n", 0), 0u);
    EXPECT_NE(full.find("The  end  parameter of the curve is\t 2.000000000000\n"), std::string::npos);
    EXPECT_NE(full.find("Radius\t\t\t 1.000000000000\n"), std::string::npos);
    // Ending at 1.5 instead of 2 leaves the circle open, and the same curve is now headed as an
    // arc.
    CurveSetEndValue(c, 1.5);
    EXPECT_EQ(Capture([&](std::FILE* f) { CurvePrint(c, f); }).rfind("\nThe curve is a 2d arc\n", 0), 0u);
    CurveFree(c);
}

TEST_F(CurveDumpsTest, LineAndSplineRecords) {
    CKCurve* l = CurveLineFromPoints({0, 0}, {2, -1});
    EXPECT_EQ(Capture([&](std::FILE* f) { CurvePrint(l, f); }),
              "\nThe curve is a 2d line\n"
              "The start parameter of the curve is\t 0.000000000000\n"
              "The  end  parameter of the curve is\t 1.000000000000\n"
              "First endpoint\t\t 0.000000000000\t 0.000000000000\n"
              "Second endpoint\t\t 2.000000000000\t-1.000000000000\n");
    CurveFree(l);
    // Coordinates are stored multiplied by their weight: 2, 2, 2 prints as 2/2 = 1 for both x and
    // y.
    const double control[6] = {0, 0, 1, 2, 2, 2};  // (0, 0) and (1, 1) at weight 2
    const double knots[4] = {0, 0, 1, 1};
    // A negative offset leaves the offset line out; 0.25 below brings it in.
    const std::string s = Capture([&](std::FILE* f) { SplineRecordPrint(control, 2, 2, knots, -1.0, f); });
    EXPECT_EQ(s.find("Offset"), std::string::npos);
    EXPECT_NE(s.find(" 1.000000000000\t 1.000000000000\n"), std::string::npos);
    EXPECT_NE(Capture([&](std::FILE* f) { SplineRecordPrint(control, 2, 2, knots, 0.25, f); }).find("Offset of the spline is"),
              std::string::npos);
}

TEST_F(CurveDumpsTest, CoincidentIntersectionHasNoKindLine) {
    // The -2 selects the coincident heading, and 2 below gives the tangential line.
    const CKIntersection r{{1, 2}, 0.0, {0.5, 1}, {0.25, 0}, -2, 0};
    const std::string s = Capture([&](std::FILE* f) { IntersectionPrint(&r, f); });
    EXPECT_EQ(s, "\nCoincident segments\nt1 =  0.500000000000\tj1 =  1\tt2 =  0.250000000000\tj2 =  0\n"
                 "pt\t 1.000000000000\t 2.000000000000\t, dist = \t 0.000000000000\n");
    const CKIntersection t{{0, 0}, 0.0, {0, 1}, {0, 1}, 2, 0};
    EXPECT_NE(Capture([&](std::FILE* f) { IntersectionPrint(&t, f); }).find("Tangential intersection\n"), std::string::npos);
}

}  // namespace
}  // namespace velmora::kernel
