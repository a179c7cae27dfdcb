// The add-on parts of a printed rib (edges, spars, holes, template, tabs) on real sections at
// 200 mm, checked where they land in the DXF export read back by ezdxf, and in the cut contour
// of the contour page.
#include "render_fixture.h"

#include "support/program_runner.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

struct Entity {
    std::string kind;
    std::vector<std::pair<double, double>> points;  // rib millimetres: origin at the leading edge, y up
    double r = 0, height = 0;
    std::string text;
    double XMin() const { return MinMax(true, false); }
    double XMax() const { return MinMax(true, true); }
    double YMin() const { return MinMax(false, false); }
    double YMax() const { return MinMax(false, true); }
    double MinMax(bool x, bool max) const
    {
        double v = max ? -1e300 : 1e300;
        for (const auto& p : points)
            v = max ? std::max(v, x ? p.first : p.second) : std::min(v, x ? p.first : p.second);
        return v;
    }
};

struct Read {
    int errors = -1;
    bool finite = true;
    std::vector<Entity> entities;
    std::vector<const Entity*> Of(const std::string& kind, size_t count = 0) const
    {
        std::vector<const Entity*> out;
        for (const Entity& e : entities)
            if (e.kind == kind && (count == 0 || e.points.size() == count))
                out.push_back(&e);
        return out;
    }
};

// Every entity of the file, moved by (-ox, -oy).
Read ReadEntities(const fs::path& file, double ox, double oy)
{
    ProgramRun run;
    run.program = VELMORA_PYTHON;
    run.args = {VELMORA_EZDXF_ENTITIES, file.string()};
    ProgramResult r = RunProgram(run);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Read read;
    std::istringstream lines(r.out);
    std::string line;
    const auto number = [&](std::istream& in) {
        std::string word;
        in >> word;
        const double v = std::strtod(word.c_str(), nullptr);
        if (!std::isfinite(v))
            read.finite = false;
        return v;
    };
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        Entity e;
        in >> e.kind;
        if (e.kind == "AUDIT") {
            in >> read.errors;
            continue;
        }
        if (e.kind == "POLYLINE") {
            int n = 0;
            in >> n;
            for (int i = 0; i < n; ++i) {
                const double x = number(in), y = number(in);
                e.points.emplace_back(x - ox, y - oy);
            }
        } else if (e.kind == "CIRCLE") {
            const double x = number(in), y = number(in);
            e.points.emplace_back(x - ox, y - oy);
            e.r = number(in);
        } else if (e.kind == "TEXT") {
            const double x = number(in), y = number(in);
            e.points.emplace_back(x - ox, y - oy);
            e.height = number(in);
            in >> e.text;
        }
        read.entities.push_back(e);
    }
    return read;
}

class RibParts : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        m_naca0012 = Store("pyaero/NACA0012.txt");
    }

    // A 200 mm rib of `name` with no parts, no chord line and no texts.
    static CDocumentRequest Plain(const std::string& name)
    {
        CDocumentRequest r = RibRequest(name, 200.0);
        r.DrawChordLine = 0;
        r.ShowInfo = 0;
        r.EdgeSizes = {10.0, 10.0, 30.0};
        r.SparSizes.fill(5.0);
        r.SparSizes[12] = r.SparSizes[13] = 25.0;
        r.SparSizes[18] = r.SparSizes[19] = 45.0;
        for (size_t i = 0; i < 7; ++i) {
            r.HoleDiameter[i] = 60.0;
            r.HoleX[i] = 10.0 * (i + 1);
            r.HoleY[i] = 50.0;
        }
        r.TemplateW1 = r.TemplateW2 = 20.0;
        r.TemplateH = 30.0;
        r.TemplateStations = 10;
        r.TabWL = r.TabWT = 10.0;
        r.TabDL = r.TabDT = 5.0;
        r.TabH = 10.0;
        return r;
    }

    // Every part on, as the add-on dialogs would leave them.
    static CDocumentRequest Everything(const std::string& name)
    {
        CDocumentRequest r = Plain(name);
        r.RibAddOnFlags.fill(1);
        r.SparAlign = {0, 0, 0, 0, 1, 1, 1, 1};
        r.LeadingEdgeType = 2;
        r.EdgeSizes[0] = 8.0;
        const double rows[3][4] = {{55.0, 50.0, 6.0, 4.0}, {65.0, 100.0, 5.0, 3.0}, {75.0, 0.0, 5.0, 3.0}};
        for (size_t i = 0; i < 3; ++i) {
            r.ExtraSparOn[i] = 1;
            r.ExtraSparX[i] = rows[i][0];
            r.ExtraSparY[i] = rows[i][1];
            r.ExtraSparW[i] = rows[i][2];
            r.ExtraSparH[i] = rows[i][3];
            r.ExtraSparType[i] = i == 0 ? 1 : 0;
        }
        r.HoleOn.fill(1);
        r.HoleX = {8.0, 20.0, 35.0, 50.0, 60.0, 70.0, 80.0};
        r.HoleDiameter.fill(40.0);
        r.DrawTemplate = 1;
        r.TabDisegna = 1;
        r.TabAlfa1 = 2.0;
        return r;
    }

    // The export of one page read back, in rib millimetres.
    Read ExportRead(CDocumentContent& doc, int page, const std::string& file = "rib.dxf")
    {
        const fs::path dxf = m_dir / file;
        EXPECT_TRUE(Export(doc, page, CDxfExport::Mode::Dxf, dxf));
        const double s = doc.Request().SlotChord[0] / 100.0;
        const double ox = page == 3 ? kPageW / 2.0 : std::max((kPageW - doc.Request().SlotChord[0]) / 2.0, 10.0);
        const double oy = kPageH - ((doc.SlotThickness[0] / 2.0 + doc.SlotCamber[0]) * s + 8.0);
        Read read = ReadEntities(dxf, ox, oy);
        EXPECT_EQ(read.errors, 0);
        EXPECT_TRUE(read.finite);
        return read;
    }

    std::string m_naca0012;
};

double Upper(CDocumentContent& doc, double xMm)
{
    return 2.0 * doc.Outline[0].UpperYAtXDirect(xMm / 2.0);
}

double Lower(CDocumentContent& doc, double xMm)
{
    return 2.0 * doc.Outline[0].LowerYAtXDirect(xMm / 2.0);
}

TEST_F(RibParts, StraightLeadingEdgeCutsTenMillimetresBehindTheNose)
{
    CDocumentRequest r = Plain(m_naca0012);
    r.RibAddOnFlags[1] = 1;  // type 0, WLE 10
    auto doc = Open(r);
    // NACA 0012 at x = 5 %: half thickness 0.6 (0.2969 sqrt 0.05 - 0.126 0.05 - 0.3516 0.05^2 +
    // 0.2843 0.05^3 - 0.1015 0.05^4) = 3.555 %, 7.11 mm on a 200 mm chord.
    Read page1 = ExportRead(*doc, 1);
    auto lines = page1.Of("POLYLINE", 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0]->XMin(), 10.0, 1e-3);
    EXPECT_NEAR(lines[0]->XMax(), 10.0, 1e-3);
    EXPECT_NEAR(lines[0]->YMax(), 7.11, 0.03);
    EXPECT_NEAR(lines[0]->YMin(), -7.11, 0.03);
    EXPECT_TRUE(doc->CutContour[0].IsEmpty()) << "page 1 cuts nothing";

    // Page 2: the contour starts at the cut (5 % of chord) and the cut line closes it.
    Read page2 = ExportRead(*doc, 2);
    CPenPoint* nose = doc->CutContour[0].FindMinX();
    ASSERT_NE(nose, nullptr);
    EXPECT_NEAR(nose->x, 5.0, 1e-9);
    ASSERT_EQ(page2.Of("POLYLINE").size(), 1u) << "the cut line joins the contour into one chain";
    EXPECT_NEAR(page2.Of("POLYLINE")[0]->XMin(), 10.0, 1e-3);
    EXPECT_NEAR(page2.Of("POLYLINE")[0]->XMax(), 200.0, 1e-3);
}

TEST_F(RibParts, DowelSitsInARearFacingNotch)
{
    CDocumentRequest r = Plain(m_naca0012);
    r.RibAddOnFlags[1] = 1;
    r.LeadingEdgeType = 2;
    r.EdgeSizes[0] = 8.0;  // radius 4, centre 4 mm behind the leading edge on the mean line
    auto doc = Open(r);
    Read page1 = ExportRead(*doc, 1);
    auto circles = page1.Of("CIRCLE");
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0]->points[0].first, 4.0, 1e-4);
    EXPECT_NEAR(circles[0]->points[0].second, 0.0, 1e-3);
    EXPECT_NEAR(circles[0]->r, 4.0, 1e-5);

    // Page 2: drawn on its own (before the joining of the contour) the notch runs from the upper
    // meeting point round the back of the dowel to the lower one.
    doc->ContourRebuild[0] = 1;
    auto image = DrawPng(*doc, {.page = 2});
    const CPointArray& contour = doc->CutContour[0];
    const CPenPoint* front = contour.FindMinX();
    ASSERT_NE(front, nullptr);
    // The outline meets the circle (x - 4)^2 + y^2 = 16 near x = 2.3 mm (1.15 %), y = 3.7 mm.
    EXPECT_GT(front->x, 0.9);
    EXPECT_LT(front->x, 1.4);
    Read page2 = ExportRead(*doc, 2);
    ASSERT_EQ(page2.Of("POLYLINE").size(), 1u);
    const Entity& chain = *page2.Of("POLYLINE")[0];
    int onCircle = 0;
    for (const auto& [x, y] : chain.points)
        if (x < 8.01 && std::fabs(std::hypot(x - 4.0, y) - 4.0) < 1e-3)
            ++onCircle;
    EXPECT_GT(onCircle, 50) << "the rear arc, in steps of pi / 100";
    EXPECT_NEAR(chain.XMin(), 2.0 * front->x, 1e-3) << "nothing of the nose ahead of the notch";
}

TEST_F(RibParts, DiamondAndRectangleStripsMeetTheOutlineWhereComputed)
{
    struct Case {
        int type;
        const char* arithmetic;
    };
    // Type 1, WLE 10, NACA 0012 (t 12, camber 0): centre x (0.8 - 0.025 12) 10 = 5, on the chord;
    // half diagonal 7.07; the rear corner C3 at (12.07, 0), the rear edges along x + y = 12.07 and
    // x - y = 12.07. Type 3, WLE 10 HLE 10: the box x 0..10, y -5..5 (mean line at 0).
    for (const Case c : {Case{1, "diamond"}, Case{3, "rectangle"}}) {
        SCOPED_TRACE(c.arithmetic);
        CDocumentRequest r = Plain(m_naca0012);
        r.RibAddOnFlags[1] = 1;
        r.LeadingEdgeType = c.type;
        auto doc = Open(r);
        Read page1 = ExportRead(*doc, 1);
        auto closed = page1.Of("POLYLINE", 5);
        ASSERT_EQ(closed.size(), 1u);
        if (c.type == 1) {
            EXPECT_NEAR(closed[0]->XMin(), 5.0 - 7.07, 1e-3);
            EXPECT_NEAR(closed[0]->XMax(), 5.0 + 7.07, 1e-3);
            EXPECT_NEAR(closed[0]->YMax(), 7.07, 1e-3);
        } else {
            EXPECT_NEAR(closed[0]->XMin(), 0.0, 1e-6);
            EXPECT_NEAR(closed[0]->XMax(), 10.0, 1e-6);
            EXPECT_NEAR(closed[0]->YMax(), 5.0, 1e-6);
        }
        // Page 2 drawn before the chains are joined: the notch on its own.
        doc->ContourRebuild[0] = 1;
        DrawPng(*doc, {.page = 2});
        doc->ContourRebuild[0] = 0;
        Read page2 = ExportRead(*doc, 2);
        const CPenPoint* front = doc->CutContour[0].FindMinX();
        ASSERT_NE(front, nullptr);
        const double xu = 2.0 * front->x;
        const double yu = Upper(*doc, xu);
        if (c.type == 1)
            EXPECT_NEAR(xu + yu, 12.07, 0.01) << "the upper meeting point lies on the rear edge";
        else
            EXPECT_NEAR(yu, 5.0, 0.01) << "the top edge meets the upper surface";
        EXPECT_GT(xu, 0.5);
        EXPECT_LT(xu, 8.0);
        ASSERT_EQ(page2.Of("POLYLINE").size(), 1u) << "the notch closes the cut contour";
        EXPECT_NEAR(page2.Of("POLYLINE")[0]->XMin(), xu, 1e-3);
    }
}

TEST_F(RibParts, EdgesThatMissTheOutlineLeaveTheContourUncut)
{
    // A diamond of WLE 300 has its rear corner 362 mm behind the leading edge: its lengthened rear
    // edges run above and below the whole rib and meet nothing.
    CDocumentRequest r = Plain(m_naca0012);
    r.RibAddOnFlags[1] = 1;
    r.LeadingEdgeType = 1;
    r.EdgeSizes[0] = 300.0;
    auto doc = Open(r);
    Read page2 = ExportRead(*doc, 2);
    EXPECT_EQ(doc->CutContour[0].GetSize(), doc->Outline[0].GetSize());
    ASSERT_EQ(page2.Of("POLYLINE").size(), 1u) << "nothing drawn across the rib";
    EXPECT_NEAR(page2.Of("POLYLINE")[0]->XMin(), 0.0, 1e-3);
    // Page 1 still shows the strip (clipped by the page) without a point that is not finite.
    Read page1 = ExportRead(*doc, 1);
    EXPECT_EQ(page1.Of("POLYLINE", 5).size(), 1u);
}

TEST_F(RibParts, TrailingEdgeCutKeepsTheRibAheadOfTheStrip)
{
    CDocumentRequest r = Plain(m_naca0012);
    r.RibAddOnFlags[0] = 1;  // WTE 30: the cut at 200 - 30 = 170 mm, 85 %
    auto doc = Open(r);
    Read page1 = ExportRead(*doc, 1);
    auto lines = page1.Of("POLYLINE", 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0]->XMin(), 170.0, 1e-3);
    EXPECT_NEAR(lines[0]->YMax(), Upper(*doc, 170.0), 1e-3);
    Read page2 = ExportRead(*doc, 2);
    ASSERT_EQ(page2.Of("POLYLINE").size(), 1u);
    EXPECT_NEAR(page2.Of("POLYLINE")[0]->XMax(), 170.0, 1e-3);
}

TEST_F(RibParts, SparCorners)
{
    auto doc = Open(Plain(m_naca0012));
    CPointArray& outline = doc->Outline[0];
    // At the crest (30 %) the upper surface is flat: aligned and plain spars agree.
    const auto plain = CSectionPages::ComputeUpperSpar(30.0, 5.0, 5.0, 0, outline, 2.0);
    const auto aligned = CSectionPages::ComputeUpperSpar(30.0, 5.0, 5.0, 1, outline, 2.0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(plain.x[k], aligned.x[k], 0.01) << k;
        EXPECT_NEAR(plain.y[k], aligned.y[k], 0.01) << k;
    }
    EXPECT_NEAR(plain.x[0], 57.5, 1e-9);
    EXPECT_NEAR(plain.y[0], 12.0, 0.02);  // half of 12 % of 200 mm
    EXPECT_NEAR(plain.y[3], 7.0, 0.02);
    // At 10 % the surface slopes: the aligned spar sits on it with its sides square to it.
    const auto sloped = CSectionPages::ComputeUpperSpar(10.0, 5.0, 5.0, 1, outline, 2.0);
    EXPECT_NEAR(sloped.y[0], Upper(*doc, sloped.x[0]), 1e-9);
    EXPECT_NEAR(sloped.y[1], Upper(*doc, sloped.x[1]), 1e-9);
    // (the slope is taken over a third of the width either side: square within a thousandth)
    const double face = (sloped.x[1] - sloped.x[0]) * (sloped.x[3] - sloped.x[0]) +
                        (sloped.y[1] - sloped.y[0]) * (sloped.y[3] - sloped.y[0]);
    EXPECT_NEAR(face / (5.0 * 5.0), 0.0, 1e-3);
    EXPECT_NEAR(std::hypot(sloped.x[3] - sloped.x[0], sloped.y[3] - sloped.y[0]), 5.0, 1e-9);
    EXPECT_GT(std::fabs(sloped.y[1] - sloped.y[0]), 0.3);
    // YS 50, not aligned: centred halfway between the surfaces (0 on a symmetric section).
    const auto inner = CSectionPages::ComputeInnerSpar(40.0, 6.0, 4.0, 0, outline, 2.0, 50.0);
    EXPECT_NEAR((inner.y[0] + inner.y[2]) / 2.0, (Upper(*doc, 80.0) + Lower(*doc, 80.0)) / 2.0, 1e-9);
    EXPECT_NEAR(inner.y[2] - inner.y[0], 4.0, 1e-9);
    EXPECT_NEAR(inner.x[1] - inner.x[0], 6.0, 1e-9);
    // A zero-size spar stays a finite point.
    const auto none = CSectionPages::ComputeLowerSpar(50.0, 0.0, 0.0, 1, outline, 2.0);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(std::isfinite(none.x[k]) && std::isfinite(none.y[k]));
}

TEST_F(RibParts, SparsNotchTheContourButNotInsideTheTrailingEdgeStrip)
{
    CDocumentRequest r = Plain(m_clarky);
    r.RibAddOnFlags[0] = 1;        // the trailing edge cut at 85 %
    r.RibAddOnFlags[7] = 1;        // upper spar at 25 %, aligned
    r.SparAlign[5] = 1;
    r.RibAddOnFlags[9] = 1;        // upper spar of pair 4 at 95 %: inside the strip
    r.SparSizes[19] = 95.0;
    auto doc = Open(r);
    Read page1 = ExportRead(*doc, 1);
    EXPECT_EQ(page1.Of("POLYLINE", 5).size(), 2u) << "page 1 shows both spars";
    DrawPng(*doc, {.page = 2});
    const CPointArray& contour = doc->CutContour[0];
    int breaks = 0;
    for (int i = 1; i < contour.GetSize(); ++i)
        breaks += contour.GetAt(i)->pen == 0 ? 1 : 0;
    EXPECT_EQ(breaks, 1) << "one notch, at 25 %";
    // Later draws of page 2 keep the skipped spar hidden: the page and its export agree.
    Read page2 = ExportRead(*doc, 2);
    for (const Entity* e : page2.Of("POLYLINE"))
        EXPECT_LT(e->XMax(), 170.0 + 1e-3);
    ASSERT_EQ(page2.Of("POLYLINE").size(), 1u) << "the open notch joins the contour";
}

TEST_F(RibParts, LighteningHoles)
{
    // NACA 0012 at 100 mm: 12 mm thick at 30 %. Diameter 60 % of it: radius 3.6, centred halfway.
    CDocumentRequest r = Plain(m_naca0012);
    r.SlotChord[0] = 100.0;
    r.HoleOn[0] = 1;
    r.HoleX[0] = 30.0;
    r.HoleOn[1] = 1;  // AH 100 at 50 %: the centre on the upper surface
    r.HoleX[1] = 50.0;
    r.HoleY[1] = 100.0;
    auto doc = Open(r);
    Read page1 = ExportRead(*doc, 1);
    auto circles = page1.Of("CIRCLE");
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_NEAR(circles[0]->points[0].first, 30.0, 1e-4);
    EXPECT_NEAR(circles[0]->points[0].second, 0.0, 1e-3);
    EXPECT_NEAR(circles[0]->r, 3.6, 0.01);
    EXPECT_NEAR(circles[1]->points[0].second, doc->Outline[0].UpperYAtXDirect(50.0), 1e-4);
}

TEST_F(RibParts, AHoleWithNoRoomHasNoNegativeRadius)
{
    // Sheeting of 2 mm each side leaves no room at 99.5 % (the section is 0.3 mm thick there);
    // beyond the chord the look-ups meet at the leading edge.
    CDocumentRequest r = Plain(m_naca0012);
    r.UseSheeting = 1;
    r.UpperSheeting = r.LowerSheeting = 2.0;
    r.HoleOn[0] = r.HoleOn[1] = 1;
    r.HoleX[0] = 99.5;
    r.HoleX[1] = 140.0;
    auto doc = Open(r);
    CPointArray& inner = doc->ReducedOutline[0];
    EXPECT_LT(inner.UpperYAtXDirect(99.5), inner.LowerYAtXDirect(99.5)) << "the inset surfaces cross there";
    for (int page : {1, 2}) {
        Read read = ExportRead(*doc, page, "holes" + std::to_string(page) + ".dxf");
        for (const Entity* c : read.Of("CIRCLE"))
            EXPECT_GT(c->r, 0.0);
    }
}

TEST_F(RibParts, TemplateWithTenStations)
{
    CDocumentRequest r = Plain(m_naca0012);
    r.DrawTemplate = 1;  // Alfa 0, W1 = W2 = 20, H 30
    auto doc = Open(r);
    Read page1 = ExportRead(*doc, 1);
    auto lines = page1.Of("POLYLINE", 2);
    int base = 0, edges = 0, stations = 0;
    for (const Entity* e : lines) {
        const bool vertical = std::fabs(e->XMax() - e->XMin()) < 1e-6;
        const bool horizontal = std::fabs(e->YMax() - e->YMin()) < 1e-6;
        if (horizontal && std::fabs(e->YMin() + 30.0) < 1e-6)
            ++base;
        else if (vertical && (std::fabs(e->XMin() + 20.0) < 1e-6 || std::fabs(e->XMin() - 220.0) < 1e-6))
        {
            ++edges;
            EXPECT_NEAR(e->YMin(), -30.0, 1e-6);
        } else if (vertical) {
            ++stations;
        }
    }
    EXPECT_EQ(base, 2) << "B to F1 and B to F2 on y = -30";
    EXPECT_EQ(edges, 2);
    EXPECT_EQ(stations, 11);
    auto texts = page1.Of("TEXT");
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_EQ(texts.front()->text, "0");
    EXPECT_EQ(texts.back()->text, "10");
    // The last station at the trailing edge: the text 1.5 mm ahead of x = 200.
    EXPECT_NEAR(texts.back()->points[0].first, 198.5, 1e-4);
    EXPECT_NEAR(texts.back()->height, 3.0, 1e-9);
}

TEST_F(RibParts, BuildingTabs)
{
    // TabTipo 1 at 4 degrees: one rear tab, 10 % wide, 5 % from the trailing edge, less 1 mm:
    // e1 = 189, e2 = 169; its board line passes through the leading edge.
    CDocumentRequest r = Plain(m_clarky);
    r.TabDisegna = 1;
    r.TabTipo = 1;
    r.TabAlfa1 = 4.0;
    auto doc = Open(r);
    Read page1 = ExportRead(*doc, 1);
    auto tabs = page1.Of("POLYLINE", 4);
    ASSERT_EQ(tabs.size(), 1u);
    const auto& p = tabs[0]->points;
    EXPECT_NEAR(p[0].first, 189.0, 1e-4);
    EXPECT_NEAR(p[2].first, 169.0, 1e-4);
    CPenPoint* le = doc->Outline[0].FindMinX();
    const double lx = 2.0 * le->x, ly = 2.0 * le->y;
    const double cross = (p[1].first - lx) * (p[2].second - ly) - (p[1].second - ly) * (p[2].first - lx);
    EXPECT_NEAR(cross, 0.0, 1e-3);
    EXPECT_NEAR((p[1].second - p[2].second) / 20.0, std::sin(4.0 * std::acos(-1.0) / 180.0), 1e-6);

    // TabTipo 0, TabDL 0: the front tab starts 1 mm behind the leading edge, the board 10 mm below.
    r.TabTipo = 0;
    r.TabDL = 0.0;
    r.TabAlfa1 = 0.0;
    auto doc0 = Open(r);
    Read both = ExportRead(*doc0, 1, "tabs0.dxf");
    tabs = both.Of("POLYLINE", 4);
    ASSERT_EQ(tabs.size(), 2u);
    const double front = 2.0 * doc0->Outline[0].FindMinX()->x + 1.0;
    EXPECT_NEAR(tabs[0]->points[0].first, front, 1e-4);
    EXPECT_NEAR(tabs[0]->points[1].second, -10.0, 1e-4);
    // Page 2 opens the lower side under each tab.
    DrawPng(*doc0, {.page = 2});
    int breaks = 0;
    for (int i = 1; i < doc0->CutContour[0].GetSize(); ++i)
        breaks += doc0->CutContour[0].GetAt(i)->pen == 0 ? 1 : 0;
    EXPECT_EQ(breaks, 2);
}

TEST_F(RibParts, EveryPartOnCutsOnceAndExportsWhatItDraws)
{
    auto doc = Open(Everything(m_naca0012));
    // The cuts happen on the first draw of page 2 only; later draws reuse the contour.
    DrawPng(*doc, {.page = 1});
    EXPECT_TRUE(doc->CutContour[0].IsEmpty());
    auto first = DrawPng(*doc, {.page = 2});
    const CPointArray cut = doc->CutContour[0];
    EXPECT_EQ(doc->ContourRebuild[0], 0);
    auto again = DrawPng(*doc, {.page = 2});
    ASSERT_EQ(doc->CutContour[0].GetSize(), cut.GetSize());
    EXPECT_EQ(first->Snapshot().pixels, again->Snapshot().pixels) << "page 2 looks the same on every draw";
    again->WritePng(m_dir / "parts_page2.png");
    for (int page : {1, 3}) {
        auto image = DrawPng(*doc, {.page = page});
        image->WritePng(m_dir / ("parts_page" + std::to_string(page) + ".png"));
        double left = 0, right = 0;
        ASSERT_TRUE(InkExtent(*image, 4.0, 20.0, 180.0, left, right));
    }

    Read page1 = ExportRead(*doc, 1);
    EXPECT_EQ(page1.Of("CIRCLE").size(), 8u) << "seven holes and the dowel";
    EXPECT_EQ(page1.Of("TEXT").size(), 11u);
    EXPECT_EQ(page1.Of("OTHER").size(), 0u);
    // Page 2: every chain is a polyline, the holes included; nothing but polylines.
    Read page2 = ExportRead(*doc, 2, "contour.dxf");
    EXPECT_EQ(page2.Of("CIRCLE").size(), 0u);
    EXPECT_GE(page2.Of("POLYLINE").size(), 8u);
    EXPECT_EQ(page2.Of("POLYLINE").size() + page2.Of("TEXT").size(), page2.entities.size());

    // LibreCAD draws the contour export: as wide as the chord plus the template's wings.
    ProgramRun run;
    run.program = "/usr/bin/librecad";
    // At half scale, so that the 240 mm drawing fits its A4 page.
    run.args = {"dxf2pdf", "-c", "-s", "0.5", "-o", (m_dir / "contour.pdf").string(), (m_dir / "contour.dxf").string()};
    run.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"HOME", m_dir.Path().string()}};
    run.timeout = std::chrono::seconds(60);
    ProgramResult r = RunProgram(run);
    ASSERT_TRUE(fs::exists(m_dir / "contour.pdf")) << r.out << r.err;
    ProgramRun raster;
    raster.program = "/usr/bin/pdftoppm";
    raster.args = {"-r", "254", "-png", "-singlefile", (m_dir / "contour.pdf").string(), (m_dir / "contour").string()};
    ASSERT_EQ(RunProgram(raster).exitCode, 0);
    double width = 0;
    ASSERT_TRUE(InkWidthOfPng(m_dir / "contour.png", width));
    EXPECT_NEAR(2.0 * width / 10.0, 200.0 + 20.0 + 20.0, 1.0) << "the template reaches 20 mm either side";
}

// Whether each polyline of a file is closed (flag 70 bit 1, as ezdxf reads it), by its vertex
// count.
std::vector<std::pair<int, bool>> ClosedFlags(const fs::path& file)
{
    ProgramRun run;
    run.program = VELMORA_PYTHON;
    run.args = {VELMORA_EZDXF_POLYLINES, file.string()};
    const ProgramResult r = RunProgram(run);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::pair<int, bool>> out;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string kind;
        int n = 0, closed = 0;
        if (in >> kind >> n >> closed && kind == "POLYLINE")
            out.emplace_back(n, closed != 0);
    }
    return out;
}

// A rib of an open trailing edge with edge cuts, a spar notch and two holes: on every page each
// outline of three points or more is one polyline with the closed flag, the cut contour and the
// holes of page 2 among them.
TEST_F(RibParts, EveryOutlineIsAClosedPolylineOnEveryPage)
{
    CDocumentRequest r = Plain(m_naca);
    r.RibAddOnFlags[0] = 1;  // trailing-edge cut
    r.RibAddOnFlags[1] = 1;  // straight leading-edge cut
    r.RibAddOnFlags[7] = 1;  // an upper spar, aligned
    r.SparAlign[5] = 1;
    r.HoleOn[0] = r.HoleOn[1] = 1;
    r.HoleX[0] = 35.0;
    r.HoleX[1] = 60.0;
    r.HoleDiameter[0] = r.HoleDiameter[1] = 50.0;
    auto doc = Open(r);
    DrawPng(*doc, {.page = 2});
    for (int page : {1, 2, 3}) {
        SCOPED_TRACE("page " + std::to_string(page));
        const fs::path dxf = m_dir / ("closed" + std::to_string(page) + ".dxf");
        ASSERT_TRUE(Export(*doc, page, CDxfExport::Mode::Dxf, dxf));
        int outlines = 0, closed = 0;
        for (const auto& [n, isClosed] : ClosedFlags(dxf)) {
            if (n < 3)
                continue;
            ++outlines;
            closed += isClosed ? 1 : 0;
        }
        EXPECT_GE(outlines, page == 2 ? 3 : 1) << "page 2: the contour and the two holes";
        EXPECT_EQ(closed, outlines);
    }
}

TEST_F(RibParts, BadInputDrawsNoPointThatIsNotFinite)
{
    struct Case {
        const char* what;
        void (*apply)(CDocumentRequest&);
    };
    const Case cases[] = {
        {"parts outside the chord",
         [](CDocumentRequest& r) {
             r.HoleX.fill(-30.0);
             r.SparSizes[13] = 160.0;
             r.SparSizes[12] = -20.0;
             r.ExtraSparX[0] = 300.0;
         }},
        {"zero sizes",
         [](CDocumentRequest& r) {
             r.SparSizes.fill(0.0);
             r.ExtraSparW.fill(0.0);
             r.ExtraSparH.fill(0.0);
             r.HoleDiameter.fill(0.0);
             r.EdgeSizes = {0.0, 0.0, 0.0};
         }},
        {"a template wider than the page",
         [](CDocumentRequest& r) {
             r.TemplateW1 = r.TemplateW2 = 500.0;
             r.TemplateH = 400.0;
             r.TemplateAngle = 89.0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int type = 0; type < 4; ++type) {
            CDocumentRequest r = Everything(m_clarky);
            r.LeadingEdgeType = type;
            c.apply(r);
            auto doc = Open(r);
            for (int page = 1; page <= 3; ++page)
                ExportRead(*doc, page, "bad.dxf");
        }
    }
}

}  // namespace
}  // namespace velmora::test
