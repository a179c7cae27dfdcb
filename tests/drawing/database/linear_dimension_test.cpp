// The linear dimension: placing and orientation, the points it regenerates for every fit,
// justification and placement, its records with ticks, its texts, copies, pictures, and
// ezdxf's rendering of the same definitions as the peer.
#include "database_test_support.h"
#include "dimension_recording_device.h"
#include "dimension_test_support.h"
#include "drawing/database/color_palette.h"
#include "drawing/database/linear_dimension.h"
#include "drawing/database/render_context.h"
#include "drawing/database/text_entity.h"
#include "expected_pictures.h"
#include "render_support.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Checks linear dimensions from placement to drawn records. SetLinearDim, or PlaceLinearDim on
// hand-made data, turns two measured points and a location into the feet P3 and P4, the gap P5 to
// P6, the leader P7 to P8 and the text position. RegenerateLinearDim recomputes these after a
// field is edited, and BuildLinearDimRecords then yields the line records and the text entities.
// The tests follow that order, take text sizes from BuildTextBlock, and compare with hand-worked
// points, with ezdxf or with a stored picture. The global environment is registered during static
// initialization, so it is set up before the first test runs.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

constexpr double kPi = std::numbers::pi;

using test::At;

// The label is printed on failure, because one test checks several points and the line number
// inside this helper would not tell them apart.
void ExpectPoint(const CDimPoint& p, double x, double y, const char* what, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol) << what;
    EXPECT_NEAR(p.y, y, tol) << what;
}

// Measures the text by the same BuildTextBlock call as the dimension code, so the expected
// positions follow the font in use instead of fixed widths. The style and value must match those
// of the dimension under test, since more digits make a wider block.
double BlockWidth(const CDimStyle& s, double value)
{
    CDimTextBlock b;
    BuildTextBlock(s, "", value, true, b);
    return b.widths[kDimBlock];
}

double BlockHeight(const CDimStyle& s, double value)
{
    CDimTextBlock b;
    BuildTextBlock(s, "", value, true, b);
    return b.heights[kDimBlock];
}

TEST(LinearDimension, AutomaticOrientationBesideTheSegmentTurnsVerticalAndIsStored)
{
    // Orientation 0 asks for an automatic choice. The location (20, 2) lies to the right of the
    // segment's x range 0 to 10, so the dimension turns vertical: both feet get x = 20, keep their
    // own y, and the measured length is 5 - 0 = 5. The chosen 2 replaces the 0 in the data.
    CCurveEntity e;
    SetLinearDim(e, 0, 0, 10, 5, 0, At(20, 2), nullptr);
    const CLinearDimData& d = *LinearDimDataOf(e);
    EXPECT_EQ(d.orientation, 2);
    ExpectPoint(d.p3, 20, 0, "P3");
    ExpectPoint(d.p4, 20, 5, "P4");
    EXPECT_NEAR(d.measured, 5.0, 1e-12);
    // Above the segment it stays horizontal, and is stored so.
    CCurveEntity h;
    // (4, 12) lies above the segment and within its x range, so the x distance 10 is measured
    // instead of the y distance 5.
    SetLinearDim(h, 0, 0, 10, 5, 0, At(4, 12), nullptr);
    EXPECT_EQ(LinearDimDataOf(h)->orientation, 1);
    EXPECT_NEAR(LinearDimDataOf(h)->measured, 10.0, 1e-12);
    // The outline runs P1, P3, P4, P2.
    CPointArray v;
    h.GetPolylineVertices(v);
    ASSERT_EQ(v.GetSize(), 4);
    // Vertex 1 is P3, which takes its y from the location and not from the measured point.
    EXPECT_NEAR(v[1]->y, 12.0, 1e-12);
    EXPECT_EQ(h.kind, 17);
}

TEST(LinearDimension, TheTextGapAndTheFeetOfAHorizontalDimension)
{
    CCurveEntity e;
    SetLinearDim(e, 0, 0, 40, 0, 1, At(20, 10), nullptr);
    const CLinearDimData& d = *LinearDimDataOf(e);
    // The gap in the dimension line is the text block plus a text gap of 2 on each side. With w
    // near 20, P5 is at 20 - 12 = 8 and P6 at 32.
    const double w = BlockWidth(*d.style, 40.0);
    ASSERT_GT(w, 5.0);
    ExpectPoint(d.p3, 0, 10, "P3");
    ExpectPoint(d.p4, 40, 10, "P4");
    ExpectPoint(d.textPos, 20, 10, "text");
    ExpectPoint(d.p5, 20 - (2 + w / 2), 10, "P5");
    ExpectPoint(d.p6, 20 + (2 + w / 2), 10, "P6");
    // 30 long: text box (about 24) and terminators (8) do not fit; fit 0 puts the terminators out.
    CCurveEntity shorter;
    // 24 + 8 = 32 is more than 30, so the terminators go outside while the text stays centred. P5
    // then no longer marks the gap but the end of an outer stub, 4 before P3.
    SetLinearDim(shorter, 0, 0, 30, 0, 1, At(15, 10), nullptr);
    ExpectPoint(LinearDimDataOf(shorter)->p5, -4, 10, "stub");
    ExpectPoint(LinearDimDataOf(shorter)->textPos, 15, 10, "text stays");
    // A point left at (0, 0) means it is not used: here there is no leader, elsewhere a zero P5
    // means an unbroken line. Code that reads these points must not take the origin for a real
    // position.
    ExpectPoint(d.p7, 0, 0, "P7");
    EXPECT_EQ(d.textAngle, 0.0);
}

TEST(LinearDimension, FitModesMoveTextAndTerminatorsOutside)
{
    // A 5-unit dimension: the text (about 16 wide) and the terminators (8) do not fit.
    struct Case {
        int fit;
        bool textOutside, arrowsOutside;
    };
    // Modes 0 to 3 give the same result here because neither part fits in 5 units. Mode 4 keeps
    // the text between the feet and moves only the terminators, and the value 7, outside the
    // tested range 0 to 4, leaves both inside.
    const Case cases[] = { { 0, true, true }, { 1, true, true }, { 2, true, true }, { 3, true, true },
                           { 4, false, true }, { 7, false, false } };
    for (const Case& c : cases) {
        CDimStyle s;
        s.m_nFitMode = static_cast<std::int16_t>(c.fit);
        CCurveEntity e;
        SetLinearDim(e, 0, 0, 5, 0, 1, At(2.5, 10), &s);
        const CLinearDimData& d = *LinearDimDataOf(e);
        const double w = BlockWidth(s, 5.0);
        if (c.textOutside) {
            // Beyond P4: gap + half the text's box width (+ half the terminators when outside).
            const double T = 2 * (2 + w / 2);
            EXPECT_NEAR(d.textPos.x, 5 + 2 + T / 2 + (c.arrowsOutside ? 4.0 : 0.0), 1e-9) << c.fit;
        } else {
            EXPECT_NEAR(d.textPos.x, 2.5, 1e-9) << c.fit;
        }
        if (c.arrowsOutside) {
            // The stubs run 4 outward from feet at 0 and 5, so they end at -4 and 9.
            ExpectPoint(d.p5, -4, 10, "P5 stub");
            ExpectPoint(d.p6, 9, 10, "P6 stub");
        } else if (c.textOutside) {
            ExpectPoint(d.p5, 0, 0, "no gap");
        }
    }
    // A wide dimension keeps both inside in every mode.
    for (int fit = 0; fit <= 4; ++fit) {
        CDimStyle s;
        s.m_nFitMode = static_cast<std::int16_t>(fit);
        CCurveEntity e;
        SetLinearDim(e, 0, 0, 80, 0, 1, At(40, 10), &s);
        EXPECT_NEAR(LinearDimDataOf(e)->textPos.x, 40.0, 1e-9) << fit;
        // Tells a gap from a stub: with the text inside, P5 is a little left of the centre at 40,
        // while an outside terminator would have put it at -4.
        EXPECT_GT(LinearDimDataOf(e)->p5.x, 10.0) << fit;
    }
}

TEST(LinearDimension, JustificationsAndVerticalPlacement)
{
    struct Case {
        int justification;
        double x, y, angle;
    };
    CDimStyle probe;
    const double w = BlockWidth(probe, 40.0), h = BlockHeight(probe, 40.0);
    // D is the distance from the dimension line to the centre of a text standing over an extension
    // line: 2 for the extension past the line, 2 for the gap, then half the text. O is the shift
    // that brings a centred text up against a terminator, half of what the terminators and text
    // box leave free. With w near 20, D is 14 and O is (40 - 8 - 24) / 2 = 4, so justification 1
    // centres the text at x = 16 and justification 2 at x = 24.
    const double D = (2 + 2) + w / 2, O = (40 - 8 - 2 * (2 + w / 2)) / 2;
    const Case cases[] = { { 0, 20, 10, 0 }, { 1, 20 - O, 10, 0 }, { 2, 20 + O, 10, 0 },
                           { 3, 0, 10 + D, kPi / 2 }, { 4, 40, 10 + D, kPi / 2 } };
    for (const Case& c : cases) {
        CDimStyle s;
        s.m_nTextJustification = static_cast<std::int16_t>(c.justification);
        CCurveEntity e;
        SetLinearDim(e, 0, 0, 40, 0, 1, At(20, 10), &s);
        const CLinearDimData& d = *LinearDimDataOf(e);
        ExpectPoint(d.textPos, c.x, c.y, "text", 1e-9);
        EXPECT_NEAR(d.textAngle, std::remainder(c.angle, kPi) == 0 ? c.angle : c.angle, 1e-6) << c.justification;
    }
    // Above the line: moved up by half the block height, the line whole.
    CDimStyle above;
    above.m_nTextVertPlacement = 1;
    CCurveEntity e;
    // The line is placed below the segment on purpose: the text still moves towards greater y, to
    // -10 + h / 2, and not away from the measured points.
    SetLinearDim(e, 0, 0, 40, 0, 1, At(20, -10), &above);
    const CLinearDimData& d = *LinearDimDataOf(e);
    ExpectPoint(d.textPos, 20, -10 + h / 2, "above");
    ExpectPoint(d.p5, 0, 0, "whole line");
}

TEST(LinearDimension, TextPlacedByTheUserGetsALeaderFromTheNearerFootOrTheMidpoint)
{
    CDimStyle s;
    s.m_bKeepTextLocation = 1;
    const double h = BlockHeight(s, 30.0), w = BlockWidth(s, 30.0);
    CCurveEntity far;
    // With the keep-location setting one point serves twice: its y places the dimension line at
    // 20, and the whole point becomes the text position, beyond P4 at x = 30.
    SetLinearDim(far, 0, 0, 30, 0, 1, At(50, 20), &s);
    const CLinearDimData& a = *LinearDimDataOf(far);
    EXPECT_EQ(a.textPlacedByUser, 1);
    ExpectPoint(a.textPos, 50, 20, "kept");
    ExpectPoint(a.p3, 0, 20, "P3 through the location");
    // The location also placed the dimension line; put the text off it.
    CCurveEntity off;
    SetLinearDim(off, 0, 0, 30, 0, 1, At(15, 10), nullptr);
    CLinearDimData& b = *LinearDimDataOf(off);
    // The flag has to be set before regenerating; it makes the position given here stand instead
    // of being worked out from the justification. The reference b stays in use across the calls,
    // so regeneration must change the data in place.
    b.textPlacedByUser = 1;
    b.textPos.x = 50;
    b.textPos.y = 20;
    RegenerateLinearDim(off);
    ExpectPoint(b.p7, 30, 10, "from P4");
    // The leader ends on the box: its crossing of the line P4-text.
    const double bw = 2 + w / 2, bh = 2 + h / 2;
    // k is the part of the way back from the text centre to P4 at which the leader meets the box.
    // The leader spans 20 by 10, so the smaller ratio is the side reached first. With bw = 12 and
    // bh = 4, k is min(0.6, 0.4) = 0.4 and P8 is (42, 16), on the lower edge.
    const double k = std::min(bw / 20.0, bh / 10.0);
    ExpectPoint(b.p8, 50 - 20 * k, 20 - 10 * k, "P8", 1e-6);
    // x = 15 is between the feet, so the leader starts at the middle of the line and rises
    // straight to the lower edge of the box.
    b.textPos.x = 15;
    b.textPos.y = 20;
    RegenerateLinearDim(off);
    ExpectPoint(b.p7, 15, 10, "from the midpoint");
    ExpectPoint(b.p8, 15, 20 - bh, "P8 below the box", 1e-6);
    // On the line: no leader.
    b.textPos.y = 10;
    RegenerateLinearDim(off);
    ExpectPoint(b.p7, 0, 0, "none");
    ExpectPoint(b.p8, 0, 0, "none");
}

// The x of every line record's ends.
std::vector<std::pair<double, double>> LineRecords(const CDrawRecordList& list)
{
    // Record coordinates are relative to the list's origin, which is added back to give drawing
    // coordinates. Records of other kinds are skipped and the order is kept, because the caller
    // tells the left piece from the right by index.
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i).kind == kRecLine)
            out.push_back({ list.GetAt(i).x1 + list.OriginX(), list.GetAt(i).x2 + list.OriginX() });
    return out;
}

TEST(LinearDimension, TicksRunPastTheExtensionLinesOrStopShortOfThem)
{
    CDimStyle s;
    s.m_nTerminator1 = s.m_nTerminator2 = 4;
    s.m_fDimLineExtension = 1.5f;
    CRenderContext rc;
    CCurveEntity gap;
    // The text splits the line into two pieces, each starting at the gap. Their far ends pass the
    // feet at 0 and 40 by the extension of 1.5, giving -1.5 and 41.5.
    SetLinearDim(gap, 0, 0, 40, 0, 1, At(20, 10), &s);
    ASSERT_EQ(BuildLinearDimRecords(gap, rc), 1);
    const auto pieces = LineRecords(*LinearDimDataOf(gap)->dimRecords);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0].second, -1.5, 1e-5);
    EXPECT_NEAR(pieces[1].second, 41.5, 1e-5);
    // Text above the line leaves it in one piece, and the same 1.5 now shortens it at both ends,
    // from 1.5 to 38.5. The tolerance of 1e-5 allows for records stored as floats.
    s.m_nTextVertPlacement = 1;
    CCurveEntity whole;
    SetLinearDim(whole, 0, 0, 40, 0, 1, At(20, 10), &s);
    BuildLinearDimRecords(whole, rc);
    const auto line = LineRecords(*LinearDimDataOf(whole)->dimRecords);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NEAR(line[0].first, 1.5, 1e-5);
    EXPECT_NEAR(line[0].second, 38.5, 1e-5);
    // Extension lines: from the offset to past the line.
    const CDrawRecordList& ext = *LinearDimDataOf(whole)->extRecords;
    ASSERT_EQ(ext.GetCount(), 2);
    // The extension line starts 1 above the measured point at y = 0 and ends 2 past the dimension
    // line at y = 10.
    EXPECT_NEAR(ext.GetAt(0).y1 + ext.OriginY(), 1.0, 1e-5);
    EXPECT_NEAR(ext.GetAt(0).y2 + ext.OriginY(), 12.0, 1e-5);
}

TEST(LinearDimension, TextsAreMadeWithTheStyleAndCopiesKeepThem)
{
    CDimStyle s;
    s.m_nDecimals = 2;
    s.m_nToleranceMode = 2;
    s.m_dTolUpper = 0.1;
    s.m_dTolLower = 0.2;
    s.m_nTolDecimals = 2;
    s.m_bAltUnits = 1;
    s.m_nTextColor = 3;
    CCurveEntity e;
    SetLinearDim(e, 0, 0, 25.4, 0, 1, At(12.7, 10), &s);
    CRenderContext rc;
    // The text entities are read only after the records are built, since building fills the
    // generated list.
    BuildLinearDimRecords(e, rc);
    const CLinearDimData& d = *LinearDimDataOf(e);
    std::vector<std::string> texts;
    for (int i = 0; i < d.generated->GetSize(); ++i) {
        const CTextData* t = TextDataOf(*d.generated->GetAt(i));
        ASSERT_NE(t, nullptr);
        texts.push_back(t->text);
        EXPECT_EQ(d.generated->GetAt(i)->color, 3);
    }
    // One entity per piece, in reading order: value, upper and lower tolerance, then the same
    // three in alternate units inside brackets. The alternate values come from a factor of 25.4
    // with four decimals: 25.4 * 25.4 = 645.16, 0.1 * 25.4 = 2.54 and 0.2 * 25.4 = 5.08.
    const std::vector<std::string> want { "25.40", " +0.10", " -0.20", "  [645.1600", " +2.5400", " -5.0800", "]" };
    EXPECT_EQ(texts, want);
    ASSERT_NE(d.textFrame, nullptr);
    CCurveEntity copy;
    copy.CopyFrom(e);
    const CLinearDimData* c = LinearDimDataOf(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->generated->GetSize(), d.generated->GetSize());
    // A copy takes the generated texts but not the text frame, which stays null until records are
    // built for the copy. Code that uses the frame has to allow for that.
    EXPECT_EQ(c->textFrame, nullptr);
    EXPECT_EQ(c->style->m_nTextColor, 3);
    // The copy owns a style of its own, so editing one dimension's style leaves the other
    // unchanged.
    EXPECT_NE(c->style.get(), d.style.get());
    BuildLinearDimRecords(copy, rc);
    EXPECT_NE(c->textFrame, nullptr);
}

TEST(LinearDimension, DegenerateDefinitionsDrawWhatTheyCan)
{
    const double nan = std::nan("");
    struct Case {
        double x1, y1, x2, y2, qx, qy;
        int orientation;
    };
    // Coincident points give no direction to normalize, a NaN makes ordinary comparisons false,
    // and 1e300 overflows a double when squared. The last row combines a NaN location with the
    // automatic orientation, which has to choose from that location.
    const Case cases[] = { { 0, 0, 0, 0, 0, 0, 0 }, { 1, 1, 1, 1, 5, 5, 3 }, { nan, 0, 10, 0, 5, 5, 1 },
                           { 0, 0, 1e300, 0, 5, 5, 3 }, { 0, 0, 10, 0, nan, nan, 0 } };
    for (const Case& c : cases) {
        CDimStyle s;
        // An absurd number of decimals, to exercise the limits of number formatting along with the
        // bad geometry.
        s.m_nDecimals = 30000;
        s.m_nUnitFormat = 3;
        CCurveEntity e;
        SetLinearDim(e, c.x1, c.y1, c.x2, c.y2, static_cast<std::int16_t>(c.orientation), At(c.qx, c.qy), &s);
        test::ShapeRecordingDevice dc(100, 100);
        CViewExtents view;
        view.xScale() = 1;
        view.yScale() = -1;
        CRenderContext rc;
        rc.m_pDC = &dc;
        rc.m_pView = &view;
        // Nothing is asserted about the result: the test passes when placing and drawing return
        // for each row.
        DrawLinearDim(e, rc);
    }
}

TEST(LinearDimension, RotatedAndAlignedDimensionsMatchEzdxf)
{
    struct Case {
        const char* kind;
        double x1, y1, x2, y2;
        // Base point on the line and the angle (linear), or the distance (aligned).
        double bx, by, angle;
        double exo, exe;
        int fixed;
        double fxl, asz, gap, scale;
    };
    // In aligned rows the base point is unused and the angle column holds a signed distance.
    // Offsets, lengths and scales are binary fractions such as 0.625, because they pass through
    // float fields: 0.1 would come back about 1.5e-9 off and fail the 1e-9 comparison.
    const Case cases[] = {
        { "linear", 0, 0, 10, 3, 5, 8, 0, 1.0, 2.0, 0, 2.0, 2.0, 2.0, 1.0 },
        { "linear", 0, 0, 10, 3, 14, 1, 90, 0.625, 1.25, 0, 2.0, 2.5, 0.625, 1.0 },
        { "linear", 0, 0, 10, 3, 5, 8, 30, 1.0, 2.0, 1, 3.0, 2.0, 2.0, 1.0 },
        { "linear", -3, 7, 12, -1.5, 2, 12, -20, 0.5, 1.0, 0, 2.0, 1.0, 1.0, 2.0 },
        { "linear", 5, 5, 1, 2, 0, 9, 135, 0.0, 0.75, 0, 2.0, 1.0, 1.0, 4.0 },
        { "aligned", 0, 0, 10, 3, 0, 0, 4.0, 1.0, 2.0, 0, 2.0, 2.0, 2.0, 1.0 },
        { "aligned", 2, 1, -7, 8, 0, 0, -6.5, 0.25, 1.125, 1, 1.75, 2.0, 2.0, 1.5 },
    };
    std::ostringstream input;
    // 17 significant digits carry a double through text unchanged; the stream's default of 6 could
    // round the input that the peer receives.
    input.precision(17);
    for (const Case& c : cases) {
        input << c.kind << ' ' << c.x1 << ' ' << c.y1 << ' ' << c.x2 << ' ' << c.y2 << ' ';
        if (std::string(c.kind) == "linear")
            input << c.bx << ' ' << c.by << ' ' << c.angle;
        else
            input << c.angle;
        input << ' ' << c.exo << ' ' << c.exe << ' ' << c.fixed << ' ' << c.fxl << ' ' << c.asz << ' ' << c.gap << ' '
              << c.scale << '\n';
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora_dim_ezdxf";
    std::filesystem::create_directories(dir);
    // popen opened for reading gives a pipe in one direction, so the input goes through a file
    // that the shell redirects to the script.
    const std::filesystem::path in = dir / "cases.txt";
    {
        FILE* f = std::fopen(in.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(input.str().c_str(), f);
        std::fclose(f);
    }
    const std::string cmd = std::string("'") + VELMORA_PYTHON + "' '" + VELMORA_SOURCE_DIR +
                            "/tests/drawing/database/ezdxf_dimensions.py' < '" + in.string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    // The output is read to its end before pclose, which waits for the child; a child blocked on a
    // full pipe would never exit.
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    ASSERT_EQ(pclose(p), 0) << "ezdxf (python3-ezdxf) is needed for this test";
    std::istringstream lines(out);
    for (const Case& c : cases) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << c.kind;
        std::istringstream f(line);
        // The script answers one line per case in input order: the measured length, then start x,
        // start y, end x and end y for each of the two extension lines.
        double measured = 0, e[8] = {};
        f >> measured;
        for (double& v : e)
            f >> v;
        ASSERT_FALSE(f.fail()) << line;
        CDimStyle s;
        s.m_fExtOffset = static_cast<float>(c.exo);
        s.m_fExtBeyond = static_cast<float>(c.exe);
        s.m_bFixedExtLength = static_cast<std::uint8_t>(c.fixed);
        s.m_fFixedExtLength = static_cast<float>(c.fxl);
        s.m_fArrowSize = static_cast<float>(c.asz);
        s.m_fTextGap = static_cast<float>(c.gap);
        s.m_fOverallScale = static_cast<float>(c.scale);
        CCurveEntity dim;
        if (std::string(c.kind) == "linear") {
            CCurveEntity probe;
            probe.kind = 17;
            // The data is built by hand because SetLinearDim takes no angle. Points, orientation,
            // angle and style must be in place before PlaceLinearDim works out the feet. For the
            // third row, at 30 degrees, the measured length is 10 * cos 30 + 3 * sin 30, about
            // 10.16.
            auto data = std::make_unique<CLinearDimData>();
            data->p1 = { c.x1, c.y1 };
            data->p2 = { c.x2, c.y2 };
            // A rotated dimension keeps the angle it is given.
            data->orientation = 4;
            data->dimAngle = c.angle * kPi / 180.0;
            data->style->CopyFrom(s);
            dim.kind = 17;
            dim.kindData = std::move(data);
            PlaceLinearDim(dim, At(c.bx, c.by));
        } else {
            // The location: the distance off the line P1-P2, to its left.
            const double a = std::atan2(c.y2 - c.y1, c.x2 - c.x1);
            // (-sin a, cos a) is the unit normal to the left of P1-P2, so a negative distance puts
            // the line on the right. For (0, 0) to (10, 3) and distance 4 the location is about
            // (-1.15, 3.83).
            SetLinearDim(dim, c.x1, c.y1, c.x2, c.y2, 3,
                         At(c.x1 - c.angle * std::sin(a), c.y1 + c.angle * std::cos(a)), &s);
        }
        const CLinearDimData& d = *LinearDimDataOf(dim);
        EXPECT_NEAR(d.measured, measured, 1e-9) << line;
        CRenderContext rc;
        ASSERT_EQ(BuildLinearDimRecords(dim, rc), 1);
        const CDrawRecordList& ext = *d.extRecords;
        ASSERT_EQ(ext.GetCount(), 2) << line;
        // The records hold floats about their origin: compare the doubles the records came from.
        for (int i = 0; i < 2; ++i) {
            const CDimPoint& from = i == 0 ? d.p1 : d.p2;
            const CDimPoint& foot = i == 0 ? d.p3 : d.p4;
            const double len = std::hypot(foot.x - from.x, foot.y - from.y);
            // The unit vector from measured point to foot gives the direction of the extension
            // line. It needs a line placed off both measured points, as in these rows; otherwise
            // len is 0 and the division yields NaN.
            const double nx = (foot.x - from.x) / len, ny = (foot.y - from.y) / len;
            const double os = s.m_fOverallScale;
            // A normal extension line starts at the offset from the measured point, a fixed-length
            // one is counted back from the foot. In the first row P1 is (0, 0) and its foot (0,
            // 8), so the line runs from y = 1 to y = 10. The overall scale multiplies each length:
            // 0.75 at scale 4 reaches 3 past the foot.
            const double sx = c.fixed ? foot.x - nx * s.m_fFixedExtLength * os : from.x + nx * s.m_fExtOffset * os;
            const double sy = c.fixed ? foot.y - ny * s.m_fFixedExtLength * os : from.y + ny * s.m_fExtOffset * os;
            const double ex = foot.x + nx * s.m_fExtBeyond * os, ey = foot.y + ny * s.m_fExtBeyond * os;
            EXPECT_NEAR(sx, e[4 * i], 1e-9) << line << " start " << i;
            EXPECT_NEAR(sy, e[4 * i + 1], 1e-9) << line;
            EXPECT_NEAR(ex, e[4 * i + 2], 1e-9) << line << " end " << i;
            EXPECT_NEAR(ey, e[4 * i + 3], 1e-9) << line;
            // And the records themselves, to float precision.
            const CDrawRecord& r = ext.GetAt(i);
            EXPECT_NEAR(r.x1 + ext.OriginX(), sx, 1e-4);
            EXPECT_NEAR(r.y2 + ext.OriginY(), ey, 1e-4);
        }
    }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A sheet of linear dimensions: the fit modes on a short dimension, the justifications, text
// above, outside placements, a text placed by the user with its leader, ticks with a
// dimension-line extension (with and without gap), alternate units beside and below, tolerance
// texts and a framed aligned dimension.
TEST(LinearDimensionPictures, TheSheetMatchesItsPicture)
{
    CVGXCurves d;
    const auto add = [&d](double x1, double y1, double x2, double y2, int orientation, double qx, double qy,
                          const std::function<void(CDimStyle&)>& set) {
        // The sheet's common settings come first and the caller's function runs after them, so an
        // entry can override any of them. The style is local, and the dimension keeps its own
        // copy.
        CDimStyle s;
        s.m_nDecimals = 1;
        s.m_fTextHeight = 2.5f;
        s.m_fArrowSize = 1.5f;
        s.m_fTextGap = 0.75f;
        s.m_nTerminator1 = s.m_nTerminator2 = 0;
        set(s);
        CCurveEntity* e = d.NewEntity();
        e->color = 7;
        SetLinearDim(*e, x1, y1, x2, y2, static_cast<std::int16_t>(orientation), At(qx, qy), &s);
        return e;
    };
    // Row 1: fit modes 0-4 on a 6-unit dimension.
    for (int fit = 0; fit <= 4; ++fit)
        add(5 + 30 * fit, 150, 11 + 30 * fit, 150, 1, 8 + 30 * fit, 158,
            [fit](CDimStyle& s) { s.m_nFitMode = static_cast<std::int16_t>(fit); });
    // Row 2: justifications 0-4.
    for (int j = 0; j <= 4; ++j)
        add(5 + 30 * j, 125, 29 + 30 * j, 125, 1, 17 + 30 * j, 132,
            [j](CDimStyle& s) { s.m_nTextJustification = static_cast<std::int16_t>(j); });
    // Row 3: text above, aligned text above, outside placements 0 and 1, text placed by the user.
    add(5, 100, 29, 100, 1, 17, 106, [](CDimStyle& s) { s.m_nTextVertPlacement = 1; });
    add(35, 92, 55, 104, 3, 45, 104, [](CDimStyle& s) {
        s.m_nTextVertPlacement = 1;
        s.m_nTextAlignment = 1;
    });
    // Only 4 units long, so that in fit mode 2 the text has to go outside and the outside
    // placement has an effect.
    add(65, 100, 69, 100, 1, 67, 106, [](CDimStyle& s) {
        s.m_nFitMode = 2;
        s.m_nTextOutside = 0;
    });
    add(95, 100, 99, 100, 1, 97, 106, [](CDimStyle& s) {
        s.m_nFitMode = 2;
        s.m_nTextOutside = 1;
    });
    // The two positions show both kinds of leader: (150, 110) is beyond the foot at x = 145 and is
    // led from there, (135, 112) is between the feet and is led from the midpoint (135, 100).
    for (const auto& [tx, ty] : { std::pair { 150.0, 110.0 }, std::pair { 135.0, 112.0 } }) {
        CCurveEntity* user = add(125, 92, 145, 92, 1, 135, 100, [](CDimStyle&) {});
        CLinearDimData* data = LinearDimDataOf(*user);
        data->textPlacedByUser = 1;
        data->textPos.x = tx;
        data->textPos.y = ty;
        // add has already computed the points for a text on the line, so they must be worked out
        // again for the moved text.
        RegenerateLinearDim(*user);
    }
    // Row 4: ticks with a dimension-line extension, gap and no gap; alternate units beside and
    // below; tolerances.
    add(5, 70, 29, 70, 1, 17, 76, [](CDimStyle& s) {
        s.m_nTerminator1 = s.m_nTerminator2 = 4;
        s.m_fDimLineExtension = 1.5f;
    });
    add(35, 70, 59, 70, 1, 47, 76, [](CDimStyle& s) {
        s.m_nTerminator1 = s.m_nTerminator2 = 5;
        s.m_fDimLineExtension = 1.5f;
        s.m_nTextVertPlacement = 1;
    });
    add(65, 70, 95, 70, 1, 80, 76, [](CDimStyle& s) {
        s.m_bAltUnits = 1;
        // The factor turns 30 units into 30 / 25.4 = 1.18 at two decimals.
        s.m_dAltFactor = 1.0 / 25.4;
        s.m_nAltDecimals = 2;
    });
    add(100, 70, 125, 70, 1, 112.5, 78, [](CDimStyle& s) {
        s.m_bAltUnits = 1;
        s.m_nAltPlacement = 1;
        s.m_dAltFactor = 1.0 / 25.4;
        s.m_nAltDecimals = 2;
    });
    add(130, 70, 155, 70, 1, 142.5, 78, [](CDimStyle& s) {
        s.m_nToleranceMode = 2;
        s.m_dTolUpper = 0.1;
        s.m_dTolLower = 0.2;
        s.m_nTolDecimals = 1;
        s.m_fTolHeightFactor = 0.7f;
    });
    // Row 5: symmetric and limits, vertical, aligned and framed.
    add(5, 40, 35, 40, 1, 20, 47, [](CDimStyle& s) {
        s.m_nToleranceMode = 1;
        s.m_dTolUpper = 0.05;
        s.m_nTolDecimals = 2;
    });
    // Limits print the value with each tolerance applied: 30 with 0.1 either way becomes 30.1 and
    // 29.9.
    add(45, 40, 75, 40, 1, 60, 47, [](CDimStyle& s) {
        s.m_nToleranceMode = 3;
        s.m_dTolUpper = 0.1;
        s.m_dTolLower = 0.1;
        s.m_nTolDecimals = 1;
    });
    add(85, 25, 85, 50, 2, 95, 40, [](CDimStyle&) {});
    add(105, 25, 140, 45, 3, 115, 50, [](CDimStyle& s) {
        s.m_nTextAlignment = 1;
        s.m_bFrameText = 1;
        // Different terminators at the two ends show in the picture if they are ever swapped.
        s.m_nTerminator1 = 3;
        s.m_nTerminator2 = 7;
    });

    test::ImageCanvas canvas(640, 640, 4.0, 0.0, 168.0);
    // The render context keeps a plain pointer to the palette, which must therefore live until
    // drawing has ended.
    CColorPaletteDlg palette;
    canvas.rc.m_pPalette = &palette;
    canvas.rc.Begin();
    d.Draw(canvas.rc);
    canvas.rc.End();
    const CDeviceImage image = canvas.dc->Snapshot();
    test::ExpectDimensionPicture(image, "linear_dimensions.png");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(LinearDimension, AStyleChangedBeforeARegenerationIsMeasuredAgain)
{
    CCurveEntity e;
    // 60 units leave room for the text even at double height. On a shorter dimension P5 and P6
    // could become outer stubs, and their distance would no longer measure the text.
    SetLinearDim(e, 0, 0, 60, 0, 1, test::At(30, 10), nullptr);
    CLinearDimData& d = *LinearDimDataOf(e);
    const double gap = d.p6.x - d.p5.x;
    d.style->m_fTextHeight *= 2.0f;
    RegenerateLinearDim(e);
    // The gap is the text width plus a constant 4, so doubling the height does not quite double
    // it: about 24 becomes 44, above the limit of 36.
    EXPECT_GT(d.p6.x - d.p5.x, 1.5 * gap);
    d.style->m_nDecimals = 0;
    RegenerateLinearDim(e);
    CRenderContext rc;
    BuildLinearDimRecords(e, rc);
    // Regenerating measures the text again, and the records built after it carry the new wording,
    // without decimals.
    EXPECT_EQ(TextDataOf(*d.generated->GetAt(0))->text, "60");
}

}  // namespace
}  // namespace velmora
