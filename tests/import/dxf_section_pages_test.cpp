// The DXF-to-section wizard's pages without a window: the filter and the two lists, the Next
// checks, chaining, flips and rotation, the page-3 order, normalising, repanelling, the markers,
// the status line, the Finish checks and the .dat file.
#include "import/dxf/dxf_section_pages.h"

#include "platform/string_table.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using List = CDxfSectionPages::List;
constexpr double kPi = 3.14159265358979323846;

// Appends one contour and fills it point by point. Until InitPage1 filters the list, a contour's
// index is the order of these calls, counted from 0; the tests work out the indices they expect
// from that.
void AddContour(CContourList& list, std::vector<std::pair<double, double>> points)
{
    CContour& c = *list.GetAt(list.AddNew());
    for (const auto& [x, y] : points)
        c.AddPoint(x, y);
}

// A closed outline of the given points (its first point repeated at the end).
std::vector<std::pair<double, double>> Closed(std::vector<std::pair<double, double>> p)
{
    // The outline must have at least one point, since front() on an empty vector is undefined.
    p.push_back(p.front());
    return p;
}

// NACA 2412 of the public corpus, TE - upper - LE - lower - TE, scaled to the chord.
std::vector<std::pair<double, double>> Naca2412(double chord)
{
    // The name line has to be read off first, or the first number extraction would fail on its
    // text. The loop then ends at the first pair it cannot read, so a missing file gives an empty
    // outline rather than an error here.
    std::ifstream in(test::SharedTestDataDir() / "airfoils" / "aerosandbox_uiuc" / "naca2412.dat");
    std::string name;
    std::getline(in, name);
    std::vector<std::pair<double, double>> out;
    for (double x = 0, y = 0; in >> x >> y;)
        out.emplace_back(x * chord, y * chord);
    return out;
}

class DxfSectionPages : public ::testing::Test {
protected:
    // The pages only point at the sheet item, so contours added to it later are seen by InitPage1.
    // The extents are given as left, top, right, bottom: a square from 0 to 100 both ways.
    void SetUp() override
    {
        pages.input = &input;
        pages.drawingExtents = CViewExtents(0.0, 100.0, 100.0, 0.0);
    }
    // Runs the pages up to page 3 on one contour, selected.
    void ToPage3(std::vector<std::pair<double, double>> points)
    {
        // The contour is appended to whatever input already holds, and SelectAll then takes every
        // polyline row, so a test that calls this twice must empty the list in between. A failed
        // ASSERT leaves only this helper, and the calling test runs on.
        AddContour(input.m_contours, std::move(points));
        pages.InitPage1();
        pages.SelectAll(List::Polylines, true);
        ASSERT_EQ(pages.NextFromPage1(), 0);
        pages.EnterPage2();
        pages.EnterPage3();
    }
    // Copies the page-3 source outline into plain pairs, so that a whole outline, order included,
    // can be compared with one ==.
    std::vector<std::pair<double, double>> Source() const
    {
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < pages.source.GetSize(); ++i)
            out.emplace_back(pages.source[i]->x, pages.source[i]->y);
        return out;
    }

    // The order of these members matters: the reporter is constructed before the pages and
    // outlives them, and input, which pages points to, is likewise destroyed after pages.
    test::RecordingReporter reporter;
    CSheetItem input;
    CDxfSectionPages pages;
};

TEST_F(DxfSectionPages, ContoursOutsideTheWidenedExtentsAreDroppedAndTheRestListedBySize)
{
    AddContour(input.m_contours, { { 0, 0 }, { 10, 0 } });
    AddContour(input.m_contours, { { 0, 0 }, { 10, 10 }, { 20, 0 } });
    AddContour(input.m_contours, { { 0, 0 }, { 104.9, 0 } });   // inside the 5 % margin
    AddContour(input.m_contours, { { 0, 0 }, { 50, 105.2 } });  // one point beyond it
    AddContour(input.m_contours, { { 5, 5 } });
    AddContour(input.m_contours, { { 1, 1 }, { std::numeric_limits<double>::quiet_NaN(), 1 }, { 2, 2 } });
    AddContour(input.m_contours, { { 1, 1 }, { 1, 1 }, { 3, 3 } });  // a repeat: a single line
    pages.InitPage1();
    // Seven contours go in and two are dropped: the one reaching 105.2, past the limit of 100 + 5
    // % = 105, and the one with a NaN coordinate. The lone point (5, 5) stays in the list but gets
    // no row, hence five contours and only four rows.
    ASSERT_EQ(input.m_contours.GetSize(), 5);
    ASSERT_EQ(pages.singleLines.size(), 3u);
    ASSERT_EQ(pages.polylines.size(), 1u);
    EXPECT_EQ(pages.singleLines[0].label, "#1");
    EXPECT_EQ(pages.singleLines[2].label, "#3");
    // A label counts within its own list from 1, while contour is the index in the filtered list.
    // The repeated-point contour was added as index 6 and moves down to 4 once the two before it
    // are gone.
    EXPECT_EQ(pages.singleLines[2].contour, 4);
    EXPECT_EQ(pages.polylines[0].label, "#1");
    EXPECT_EQ(pages.polylines[0].contour, 1);
    EXPECT_EQ(input.m_contours.m_extents.right, 104.9);

    // Selecting colours the contour; a pick in the preview toggles its rows.
    pages.SetSelected(List::Polylines, 0, true);
    EXPECT_EQ(input.m_contours[1]->m_nColor, kDxfSectionSelected);
    // The argument is a contour index, not a row: contour 1 is row 0 of the polylines. Deselecting
    // also puts the colour back to 0.
    pages.TogglePicked(1);
    EXPECT_FALSE(pages.polylines[0].selected);
    EXPECT_EQ(input.m_contours[1]->m_nColor, 0);
    pages.TogglePicked(0);
    EXPECT_TRUE(pages.singleLines[0].selected);
}

TEST_F(DxfSectionPages, NextWantsAPolylineOrEightSingleLinesAndChainsThem)
{
    // An octagon of single lines, given out of order and some reversed.
    std::vector<std::pair<double, double>> corners;
    for (int i = 0; i < 8; ++i)
        corners.emplace_back(50 + 40 * std::cos(i * kPi / 4), 50 + 40 * std::sin(i * kPi / 4));
    // Edge i runs from corner i to corner i + 1, with the last wrapping back to corner 0. Odd
    // edges are stored end first, so chaining has to match either end of a line and cannot rely on
    // the order of the list.
    for (int i : { 0, 3, 1, 6, 2, 5, 4, 7 }) {
        const auto a = corners[static_cast<std::size_t>(i)], b = corners[static_cast<std::size_t>((i + 1) % 8)];
        if (i % 2)
            AddContour(input.m_contours, { b, a });
        else
            AddContour(input.m_contours, { a, b });
    }
    pages.InitPage1();
    EXPECT_EQ(pages.NextFromPage1(), kMsgDxfNothingSelected);
    // Seven lines are one short of the eight required, and no polyline is selected to stand in for
    // them, so the refusal changes from nothing selected to too few lines.
    for (int i = 0; i < 7; ++i)
        pages.SetSelected(List::SingleLines, i, true);
    EXPECT_EQ(pages.NextFromPage1(), kMsgDxfTooFewLines);
    EXPECT_EQ(reporter.Ids(), (std::vector<int> { kMsgDxfNothingSelected, kMsgDxfTooFewLines }));
    pages.SetSelected(List::SingleLines, 7, true);
    ASSERT_EQ(pages.NextFromPage1(), 0);
    ASSERT_EQ(pages.outline.m_contours.GetSize(), 1);
    const CContour& chain = *pages.outline.m_contours[0];
    EXPECT_EQ(chain.GetSize(), 9) << "8 edges, the shared points once";
    // Equal sides prove the order as well as the count: a side is 2 * 40 * sin(22.5 degrees),
    // about 30.61, and a chain that skipped or crossed corners would show a longer step.
    for (int i = 1; i < chain.GetSize(); ++i)
        EXPECT_NEAR(chain[i]->DistanceTo(*chain[i - 1]), 2 * 40 * std::sin(kPi / 8), 1e-9) << "an octagon's side";

    // Joining turns the consecutive lines into one polyline.
    pages.JoinLines();
    EXPECT_TRUE(pages.singleLines.empty());
    ASSERT_EQ(pages.polylines.size(), 1u);
    EXPECT_EQ(input.m_contours[pages.polylines[0].contour]->GetSize(), 9);
}

// An empty drawing also has nothing selected, so this fixes which check comes first: the missing
// contours are reported, not the missing selection.
TEST_F(DxfSectionPages, ADrawingWithoutContoursSaysSoOnNext)
{
    pages.InitPage1();
    EXPECT_EQ(pages.NextFromPage1(), kMsgDxfNoContours);
    EXPECT_TRUE(reporter.HasId(kMsgDxfNoContours));
}

TEST_F(DxfSectionPages, FlipsAndTheClockwiseTurnKeepTheOutlineAtTheOrigin)
{
    AddContour(input.m_contours, { { 10, 10 }, { 30, 10 }, { 30, 15 } });
    pages.InitPage1();
    pages.SelectAll(List::Polylines, true);
    ASSERT_EQ(pages.NextFromPage1(), 0);
    pages.EnterPage2();
    // This reference is read again after each flip and turn, so it relies on those calls changing
    // the contour in place instead of replacing it.
    const CContour& c = *pages.outline.m_contours[0];
    EXPECT_EQ(c[0]->x, 0.0);
    EXPECT_EQ(c[0]->y, 0.0);
    // Entering page 2 shifted the outline by (-10, -10) to (0, 0) (20, 0) (20, 5). The flip
    // mirrors x within the width of 20, so x becomes 20 - x and the outline still begins at zero;
    // the vertical flip does the same with 5 - y.
    pages.FlipHorizontally();
    EXPECT_EQ(c[0]->x, 20.0);
    EXPECT_EQ(c[2]->x, 0.0);
    pages.FlipVertically();
    EXPECT_EQ(c[0]->y, 5.0);
    EXPECT_EQ(c[2]->y, 0.0);
    // (20, 5) (0, 5) (0, 0) turned 90 degrees clockwise: (5, -20) (5, 0) (0, 0), then moved up.
    pages.Rotate(90.0);
    EXPECT_NEAR(c[0]->x, 5.0, 1e-12);
    EXPECT_NEAR(c[0]->y, 0.0, 1e-12);
    EXPECT_NEAR(c[1]->y, 20.0, 1e-12);
    // The box has swapped its sides: 20 wide and 5 high before the turn, 5 wide and 20 high after
    // it. The extents must be brought up to date along with the points.
    EXPECT_NEAR(pages.outline.m_contours.m_extents.right, 5.0, 1e-12);
}

TEST_F(DxfSectionPages, PageThreeStartsAtTheTrailingEdgeAndRunsCounterClockwise)
{
    // A diamond with its rightmost point (10, 5) first, counter-clockwise (negative area).
    const auto ccw = Closed({ { 10, 5 }, { 5, 10 }, { 0, 5 }, { 5, 0 } });
    // Each outline is closed on entry, so a reordering has to drop the old repeated point and
    // repeat the new first one. In the third case (5, 0) comes in twice and goes out once, while
    // (10, 5) goes out twice.
    struct Case {
        std::vector<std::pair<double, double>> outline;
        std::vector<std::pair<double, double>> expected;
    };
    const Case cases[] = {
        { ccw, ccw },                                                      // at the seam, in order
        { { ccw.rbegin(), ccw.rend() }, ccw },                            // clockwise: reversed
        { Closed({ { 5, 0 }, { 10, 5 }, { 5, 10 }, { 0, 5 } }), ccw },    // cyclic from the edge
        // Clockwise off the seam: reverse cyclic order ending with the edge, then closed.
        { Closed({ { 5, 10 }, { 10, 5 }, { 5, 0 }, { 0, 5 } }),
          { { 5, 10 }, { 0, 5 }, { 5, 0 }, { 10, 5 }, { 5, 10 } } },
    };
    for (const Case& c : cases) {
        // Without this the diamonds of earlier cases would still be in the list and be selected
        // together with the new one.
        input.m_contours.RemoveAll();
        ToPage3(c.outline);
        // Page 2 moved the outline to the origin: the diamond stands there already.
        EXPECT_EQ(Source(), c.expected);
    }
}

TEST_F(DxfSectionPages, NormalisingPutsTheEdgesAtZeroAndOneAndRepanellingCountsItsNodes)
{
    // A chord of 150 passes the fixture's limit of 105, so InitPage1 would drop the section. The
    // wider extents must therefore be set before ToPage3.
    pages.drawingExtents = CViewExtents(-10.0, 50.0, 160.0, -50.0);
    ToPage3(Naca2412(150.0));
    pages.fields.normalise = true;
    // Changing a field does nothing by itself; UpdatePage3 applies the fields and rebuilds
    // working, result and status.
    pages.UpdatePage3();
    CPenPoint le, te;
    ASSERT_TRUE(pages.working.GetLeadingTrailingEdge(le, te));
    EXPECT_NEAR(le.x, 0.0, 1e-12);
    EXPECT_NEAR(le.y, 0.0, 1e-12);
    EXPECT_NEAR(te.x, 1.0, 1e-12);
    EXPECT_NEAR(te.y, 0.0, 1e-12);

    pages.fields.repanel = true;
    // The panel count is held between 10 and 260 and the corrected number is written back to the
    // field: 5 becomes 10 and 300 becomes 260. An odd count such as 259 is kept as asked.
    for (const auto& [asked, nodes] : { std::pair { 5, 10 }, { 300, 260 }, { 259, 259 }, { 160, 160 } }) {
        pages.fields.panels = asked;
        pages.UpdatePage3();
        EXPECT_EQ(pages.fields.panels, nodes);
        EXPECT_EQ(pages.working.GetSize(), nodes) << asked;
        EXPECT_EQ(pages.repanelNote, 0);
        // The section and one red square per point.
        ASSERT_EQ(pages.result.m_contours.GetSize(), 1 + nodes);
        EXPECT_EQ(pages.result.m_contours[0]->GetSize(), nodes);
        const CContour& mark = *pages.result.m_contours[1];
        EXPECT_EQ(mark.m_nColor, kDxfSectionSelected);
        EXPECT_EQ(mark.GetSize(), 5);
        // A square's side is 2/300 of the section's width, about 0.0067 on the unit chord, so the
        // marks scale with the section. Its five points are four corners and the first one again.
        EXPECT_NEAR(mark.m_extents.Width(), 2.0 * pages.result.m_contours[0]->m_extents.Width() / 300.0, 1e-9);
        EXPECT_EQ(pages.status, FormatString(kMsgDxfVertexCount, pages.source.GetSize(), nodes));
    }
    pages.fields.showPoints = false;
    pages.UpdatePage3();
    EXPECT_EQ(pages.result.m_contours.GetSize(), 1);
}

TEST_F(DxfSectionPages, AnOutlineOfThousandsOfPointsIsThinnedThenRepanelledOnItsCurve)
{
    std::vector<std::pair<double, double>> ellipse;
    for (int i = 0; i < 3000; ++i)
        ellipse.emplace_back(50 + 40 * std::cos(i * 2 * kPi / 3000), 50 + 10 * std::sin(i * 2 * kPi / 3000));
    ToPage3(Closed(ellipse));
    // The source keeps all 3000 points and the closing one; the thinning must not touch it,
    // because the status line counts its points.
    EXPECT_EQ(pages.source.GetSize(), 3001);
    pages.fields.repanel = true;
    pages.fields.panels = 160;
    pages.UpdatePage3();
    ASSERT_EQ(pages.working.GetSize(), 160);
    EXPECT_EQ(pages.repanelNote, 0);
    EXPECT_TRUE(reporter.Empty());
    // Page 2 moved the centre to (40, 10).
    for (int i = 0; i < pages.working.GetSize(); ++i) {
        // On the ellipse u * u + v * v is exactly 1. The tolerance of 2e-3 allows about 0.1 % of
        // the radius, or 0.04 at the ends of the long axis, which bounds what thinning and
        // repanelling together may move a node off the curve.
        const double u = (pages.working[i]->x - 40) / 40, v = (pages.working[i]->y - 10) / 10;
        EXPECT_NEAR(u * u + v * v, 1.0, 2e-3) << i;
    }
}

TEST_F(DxfSectionPages, PanellingThatDoesNotConvergeKeepsItsNodesAndTheStatusSaysSo)
{
    // A star of 200 alternating points, which PANGEN's Newton iteration cannot settle.
    std::vector<std::pair<double, double>> star;
    // The radius factor jumps between 0.3 and 1.0 at every step: point 0 lies at (0.65, 0) and
    // point 1 near (0.99975, 0.00314). With i running to 200 inclusive, the last point comes back
    // to the first.
    for (int i = 0; i <= 200; ++i) {
        const double t = 2 * kPi * i / 200, r = (i % 2) ? 1.0 : 0.3;
        star.emplace_back(0.5 + r * std::cos(t) * 0.5, r * std::sin(t) * 0.1);
    }
    ToPage3(star);
    pages.fields.repanel = true;
    pages.fields.panels = 160;
    pages.UpdatePage3();
    EXPECT_EQ(pages.repanelNote, kMsgDxfRepanelNotConverged);
    EXPECT_EQ(pages.working.GetSize(), 160) << "the result is kept";
    // An ASSERT, because back() on an empty list would be undefined.
    ASSERT_FALSE(reporter.Messages().empty());
    EXPECT_EQ(reporter.Messages().back().kind, MessageKind::Warning);
    EXPECT_NE(pages.status.find(LoadString(kMsgDxfRepanelNotConverged)), std::string::npos) << pages.status;
}

TEST_F(DxfSectionPages, FinishNamesTheMissingFieldAndWritesTheDatWhole)
{
    test::TempDir dir;
    // Page 2 lifts the outline by 1, since its lowest y is -1. That is why the file below has
    // 1.00000 for both edges, 2.25000 at the top and 0.00000 at the bottom. Normalising is left
    // off, so x keeps its drawing units.
    ToPage3(Closed({ { 10, 0 }, { 5, 1.25 }, { 0, 0 }, { 5, -1 } }));
    DxfSectionFocus focus = DxfSectionFocus::None;
    // Finish returns 0 on success and otherwise the message's id, with focus naming the field to
    // go back to. Both fields are empty here, so the result shows the order of the checks.
    EXPECT_EQ(pages.Finish(&focus), kMsgDxfNoSectionName);
    EXPECT_EQ(focus, DxfSectionFocus::Name) << "the name first, though the file is missing too";
    pages.fields.name = "Sezione DXF";
    EXPECT_EQ(pages.Finish(&focus), kMsgDxfNoFileName);
    EXPECT_EQ(focus, DxfSectionFocus::File);

    // A folder in place of the file: the message, nothing written, the wizard stays.
    fs::create_directory(dir / "taken.dat");
    pages.fields.file = (dir / "taken.dat").string();
    reporter.Clear();
    EXPECT_EQ(pages.Finish(&focus), kMsgDxfCannotWrite);
    EXPECT_TRUE(reporter.HasId(kMsgDxfCannotWrite));
    EXPECT_TRUE(fs::is_directory(dir / "taken.dat"));

    pages.fields.file = (dir / "out.dat").string();
    // The same pages object finishes after three refusals with only the file name changed, so a
    // failed Finish must leave the working section intact.
    ASSERT_EQ(pages.Finish(&focus), 0);
    // The comparison is byte for byte: the name, then x and y each ten characters wide with five
    // decimals, parted by a tab, with CR LF after every line.
    EXPECT_EQ(test::ReadFileBytes(dir / "out.dat"),
              "Sezione DXF\r\n"
              "  10.00000\t   1.00000\r\n"
              "   5.00000\t   2.25000\r\n"
              "   0.00000\t   1.00000\r\n"
              "   5.00000\t   0.00000\r\n"
              "  10.00000\t   1.00000\r\n");
}

}  // namespace
}  // namespace velmora
