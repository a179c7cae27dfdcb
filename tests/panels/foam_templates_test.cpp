/*
 * Checks the cutting templates a foam panel builds for its two ends, and the holes cut into them.
 * Most tests take the same path: shape a panel, load its sections, call BuildTemplates, then
 * compare the resulting upper and lower lines, section, angle and scale with figures worked out
 * from the taper, the incidence and the allowances. Shape and Load have to come before the build,
 * and several tests build again on the same panel to show that nothing is left over from the
 * previous build. One test covers the line continuation by itself, and the last passes the built
 * section on to CutTemplateHoles.
 */
#include "foam_fixture.h"

#include "panels/line_segment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using test::AllFinite;
using test::FoamPanelTest;
using test::LineYAtX;
using test::SameArrays;

// Keeps every call in order, so a test can compare the whole sequence of steps and notice a
// repeated or skipped one.
class RecordedProgress : public IPanelProgress {
public:
    void SetProgress(long long done, long long total) override
    {
        steps.push_back(done);
        totals.push_back(total);
    }
    bool PumpMessages() override
    {
        ++pumps;
        return true;
    }
    std::vector<long long> steps, totals;
    int pumps = 0;
};

TEST(LineSegment, ContinuesBothLinesBeyondTheStationsAndRefusesOneStation)
{
    struct Case {
        CLineSegment a, b;
        double at;
        int result;
        double y, z;
    } cases[] = {
        { { 0, 10, 5 }, { 100, 20, -5 }, 50, 1, 15, 0 },
        { { 0, 10, 5 }, { 100, 20, -5 }, -50, 1, 5, 10 }, // beyond a, no range check
        { { 0, 10, 5 }, { 100, 20, -5 }, 300, 1, 40, -25 },
        { { 0, 10, 5 }, { 100, 10, 5 }, -30, 1, 10, 5 },
        { { 7, 10, 5 }, { 7.0005, 20, -5 }, 3, 0, 0, 0 }, // a panel of zero length
    };
    for (const Case& c : cases) {
        // Starting from 99 shows that a refusal also writes the segment: the zero-length case must
        // end with y and z at 0 and x at the requested place.
        CLineSegment r(99, 99, 99);
        EXPECT_EQ(r.SetAtX(c.a, c.b, c.at), c.result) << c.at;
        EXPECT_DOUBLE_EQ(r.x, c.at);
        EXPECT_NEAR(r.y, c.y, 1e-9) << c.at;
        EXPECT_NEAR(r.z, c.z, 1e-9) << c.at;
    }
}

TEST_F(FoamPanelTest, EndsOnTheirOwnPlaneAreTheRotatedOutlineSplitAtTheNose)
{
    CPannello_Pol p;
    Shape(p);
    Load(p);
    RecordedProgress progress;
    p.Progress = &progress;
    // An arbitrary total: it has to reach the recorder unchanged and does not limit the steps,
    // which end at 2.
    p.ProgressTotal = 9;
    p.BuildTemplates(0.0, 0.0, 0.0);
    EXPECT_EQ(progress.steps, (std::vector<long long> { 1, 2 }));
    EXPECT_EQ(progress.totals, (std::vector<long long> { 9, 9 }));
    EXPECT_EQ(progress.pumps, 2);
    for (int e : { 0, 1 }) {
        const CPointArray& r = p.RotatedOutline[e];
        const int lead = r.FindMinXIndex(nullptr);
        ASSERT_GT(lead, 100);
        // The outline runs from the trailing edge to the nose and back. The nose point belongs to
        // both lines, so their sizes add up to one more than the outline's.
        ASSERT_EQ(p.TemplateUpper[e].GetSize(), lead + 1);
        ASSERT_EQ(p.TemplateLower[e].GetSize(), r.GetSize() - lead);
        // The upper line is the first part of the outline reversed, so both lines start at the
        // nose. The comparison is exact because without allowances the points are only copied.
        for (int i = 0; i <= lead; ++i)
            ASSERT_EQ(p.TemplateUpper[e][i]->y, r[lead - i]->y);
        for (int i = lead; i < r.GetSize(); ++i)
            ASSERT_EQ(p.TemplateLower[e][i - lead]->x, r[i]->x);
        EXPECT_TRUE(SameArrays(p.TemplateSection[e], p.SectionOutline[e], 0.0));
        EXPECT_DOUBLE_EQ(p.TemplateLeadingEnd[e].x, r[lead]->x);
        EXPECT_DOUBLE_EQ(p.TemplateTrailingEnd[e].y, r[0]->y);
    }
    EXPECT_DOUBLE_EQ(p.TemplateAngle[0], 2.0 * M_PI / 180.0);
    EXPECT_DOUBLE_EQ(p.TemplateAngle[1], -1.0 * M_PI / 180.0);
    // The section outline of the tip is turned by the other incidence the other way.
    EXPECT_GT(p.TemplateUpper[0][0]->y, p.SectionOutline[0].FindMinX()->y);
}

TEST_F(FoamPanelTest, WireAndMeltAllowancesMoveEachLineByTheTemplateKind)
{
    CPannello_Pol p;
    Shape(p);
    Load(p);
    p.BuildTemplates(0.0, 0.0, 0.0);
    // Copies, because the next builds overwrite the panel's own lines.
    CPointArray plainUpper[2] = { p.TemplateUpper[0], p.TemplateUpper[1] };
    CPointArray plainLower[2] = { p.TemplateLower[0], p.TemplateLower[1] };

    // An allowance of size 0.1 still counts as none, whatever its sign. The zero tolerance would
    // show even a slight shift.
    p.BuildTemplates(0.1, -0.1, 0.1);
    for (int e : { 0, 1 }) {
        EXPECT_TRUE(SameArrays(p.TemplateUpper[e], plainUpper[e], 0.0)) << "0.1 is no allowance";
        EXPECT_TRUE(SameArrays(p.TemplateLower[e], plainLower[e], 0.0));
    }

    struct Case {
        int kind;
        double up0, up1, down0, down1;
    } cases[] = {
        { 0, 0.25, 0.5, -0.75, -1.0 },
        { 1, 0.75, 1.0, -0.75, -1.0 },
        { 2, 0.5, 0.75, -0.5, -0.75 },
        { 7, 0.0, 0.0, 0.0, 0.0 },
    };
    for (const Case& c : cases) {
        p.DimaTipo = c.kind;
        RecordedProgress progress;
        p.Progress = &progress;
        p.BuildTemplates(0.5, 1.0, 1.5);
        // Allowances raise the steps from two to four, even for kind 7, which moves no line.
        EXPECT_EQ(progress.steps, (std::vector<long long> { 1, 2, 3, 4 }));
        const double up[2] = { c.up0, c.up1 }, down[2] = { c.down0, c.down1 };
        for (int e : { 0, 1 }) {
            const CPointArray &u = p.TemplateUpper[e], &l = p.TemplateLower[e];
            ASSERT_GT(u.GetSize(), 100);
            ASSERT_TRUE(AllFinite(u) && AllFinite(l));
            // An offset along the normal can fold a line back on itself where it curves. From nose
            // to trailing edge x may stay equal but must not fall.
            for (int i = 0; i + 1 < u.GetSize(); ++i)
                ASSERT_LE(u[i]->x, u[i + 1]->x) << "kind " << c.kind;
            for (int i = 0; i + 1 < l.GetSize(); ++i)
                ASSERT_LE(l[i]->x, l[i + 1]->x) << "kind " << c.kind;
            const double chord = e ? 200.0 : 300.0;
            // Where the surface is flat the normal offset is a vertical one.
            const double x = p.RotatedOutline[e].FindMinX()->x + 0.3 * chord;
            EXPECT_NEAR(LineYAtX(u, x) - LineYAtX(plainUpper[e], x), up[e], 0.01) << c.kind << " end " << e;
            EXPECT_NEAR(LineYAtX(l, x) - LineYAtX(plainLower[e], x), down[e], 0.01) << c.kind << " end " << e;
            // The lines still reach the trailing edge.
            EXPECT_GT(u.GetLast()->x, plainUpper[e].GetLast()->x - 3.0);
        }
    }
}

TEST_F(FoamPanelTest, EqualEndsGiveExtrapolatedTemplatesEqualToThePlainOnes)
{
    CPannello_Pol p;
    // With chord, section and incidence the same at both ends and no sweep, continuing the panel
    // outwards changes nothing, so any stand-off must give the plain template again.
    Shape(p, 250.0, 250.0);
    p.Freccia = 0.0;
    p.Incidenza0 = p.Incidenza1 = 1.5;
    Load(p, test::kNaca2412, test::kNaca2412);
    p.BuildTemplates(0.0, 0.0, 0.0);
    CPointArray plain[2][3];
    for (int e : { 0, 1 }) {
        plain[e][0] = p.TemplateUpper[e];
        plain[e][1] = p.TemplateLower[e];
        plain[e][2] = p.TemplateSection[e];
    }
    p.DimaD[0] = 40.0;
    p.DimaD[1] = 25.0;
    // Repeated builds must not drift: each has to start from the section and not from the previous
    // template.
    for (int round = 0; round < 3; ++round) {
        p.BuildTemplates(0.0, 0.0, 0.0);
        for (int e : { 0, 1 }) {
            EXPECT_TRUE(SameArrays(p.TemplateUpper[e], plain[e][0], 0.005)) << e;
            EXPECT_TRUE(SameArrays(p.TemplateLower[e], plain[e][1], 0.005)) << e;
            EXPECT_TRUE(SameArrays(p.TemplateSection[e], plain[e][2], 0.005)) << e << " round " << round;
            EXPECT_NEAR(p.TemplateAngle[e], 1.5 * M_PI / 180.0, 1e-12);
            EXPECT_DOUBLE_EQ(p.TemplateScaleFactor(e), 1.0);
        }
    }
}

TEST_F(FoamPanelTest, TemplatesStandingOffTheEndsFollowTheTaper)
{
    CPannello_Pol p;
    Shape(p);
    p.DimaD[0] = 40.0;
    p.DimaD[1] = 20.0;
    Load(p);
    p.BuildTemplates(0.0, 0.0, 0.0);
    // The chord line runs from 300 at the root to 200 at the tip over LunghezzaST.
    const double slope = 100.0 / p.LunghezzaST;
    // The root template stands outside the larger end and grows, while the tip template stands
    // outside the smaller one and shrinks.
    const double c0 = 300.0 + 40.0 * slope, c1 = 200.0 - 20.0 * slope;
    EXPECT_NEAR(p.TemplateScaleFactor(0), c0 / 300.0, 1e-12);
    EXPECT_NEAR(p.TemplateScaleFactor(1), c1 / 200.0, 1e-12);
    const double chords[2] = { c0, c1 };
    for (int e : { 0, 1 }) {
        const CPointArray& s = p.TemplateSection[e];
        EXPECT_EQ(s.GetSize(), p.SectionOutline[e].GetSize());
        EXPECT_NEAR(s[0]->x, chords[e], 0.01);
        EXPECT_NEAR(s.FindMinX()->x, 0.0, 0.05);
        EXPECT_TRUE(AllFinite(p.TemplateUpper[e]) && AllFinite(p.TemplateLower[e]));
        EXPECT_EQ(p.TemplateUpper[e].GetSize(), p.RotatedOutline[e].FindMinXIndex(nullptr) + 1);
    }
    const double s0 = std::sin(2.0 * M_PI / 180.0), s1 = std::sin(-1.0 * M_PI / 180.0);
    // The sine of the incidence is what continues linearly, not the angle. With 2 and -1 degrees
    // at the ends, the root template turns a little beyond 2 degrees.
    EXPECT_NEAR(p.TemplateAngle[0], std::asin(s0 + (s0 - s1) * 40.0 / p.LunghezzaST), 1e-12);
    const int before = p.TemplateSection[0].GetSize();
    p.BuildTemplates(0.0, 0.0, 0.0);
    EXPECT_EQ(p.TemplateSection[0].GetSize(), before);
}

TEST_F(FoamPanelTest, ZeroLengthAndTinyTipLeaveNoUnusablePoint)
{
    CPannello_Pol p;
    // Continued 10 beyond the tip, a chord of 0.1 loses 2999 / LunghezzaST and so falls below zero
    // on a panel shorter than 29990. The results must still be finite numbers.
    Shape(p, 300.0, 0.1);
    p.DimaD[0] = 10.0;
    p.DimaD[1] = 10.0;
    Load(p);
    p.BuildTemplates(0.5, 1.0, 1.0);
    for (int e : { 0, 1 }) {
        EXPECT_TRUE(AllFinite(p.TemplateUpper[e]) && AllFinite(p.TemplateLower[e]) && AllFinite(p.TemplateSection[e]));
        EXPECT_TRUE(std::isfinite(p.TemplateAngle[e]));
    }

    // Taken before the length is cleared: a build without stations empties the lines and resets
    // the scale to 1 but leaves the old angle and leading end. An empty line is therefore the sign
    // that there is no template.
    const double previousAngle = p.TemplateAngle[0];
    const CPenPoint leading = p.TemplateLeadingEnd[0];
    p.LunghezzaST = 0.0;
    p.BuildTemplates(0.0, 0.0, 0.0);
    for (int e : { 0, 1 }) {
        EXPECT_TRUE(p.TemplateUpper[e].IsEmpty()) << "no station to continue from";
        EXPECT_TRUE(p.TemplateSection[e].IsEmpty());
        EXPECT_DOUBLE_EQ(p.TemplateScaleFactor(e), 1.0);
    }
    EXPECT_DOUBLE_EQ(p.TemplateAngle[0], previousAngle);
    EXPECT_DOUBLE_EQ(p.TemplateLeadingEnd[0].x, leading.x);
}

TEST_F(FoamPanelTest, EllipticTipTemplateLiesOnTheChordAheadAndBehindTheTip)
{
    CPannello_Pol p;
    Shape(p);
    p.TipoPianta = 1;
    p.Terminale = 60.0;
    Load(p);
    p.BuildTemplates(0.0, 0.0, 0.0);
    // The root is a plain template, the tip is measured on the root's chord.
    EXPECT_EQ(p.TemplateUpper[0].GetSize(), p.RotatedOutline[0].FindMinXIndex(nullptr) + 1);
    for (const CPointArray* line : { &p.TemplateUpper[1], &p.TemplateLower[1] }) {
        ASSERT_GT(line->GetSize(), 200);
        ASSERT_TRUE(AllFinite(*line));
        int ahead = 0, behind = 0, on = 0;
        for (int i = 0; i < line->GetSize(); ++i) {
            const CPenPoint& q = *(*line)[i];
            // The pen value marks where a point lies: 2 ahead of the tip chord, 1 on it, 0 behind
            // it. The chord starts at -TipLeadingEdgeY and is Corda1 long.
            ahead += q.pen == 2;
            behind += q.pen == 0;
            on += q.pen == 1;
            if (q.pen == 0) {
                EXPECT_GT(q.x, -p.TipLeadingEdgeY + p.Corda1 - 1e-9);
            } else if (q.pen == 2) {
                EXPECT_LT(q.x, -p.TipLeadingEdgeY);
            }
        }
        EXPECT_GT(ahead, 0);
        EXPECT_GT(on, 50);
    }
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// Takes both edges at end 0 first, then both edges at end 1.
CAlleggerimento Hole(int shape, double x10, double x20, double x11, double x21)
{
    CAlleggerimento h;
    h.TipoSezione = shape;
    // The 15 percent rim that the distance check below relies on.
    h.SpessBordoPerc = 15.0;
    h.x1_0 = x10;
    h.x2_0 = x20;
    h.x1_1 = x11;
    h.x2_1 = x21;
    return h;
}

TEST_F(FoamPanelTest, TemplateHolesStandWhereTheHolePositionsContinueToTheTemplatePlane)
{
    CPannello_Pol p;
    Shape(p);
    p.DimaD[0] = 40.0;
    Load(p);
    p.Alleggerimenti.AddCopy(Hole(1, 60.0, 120.0, 40.0, 80.0));
    p.Alleggerimenti.AddCopy(Hole(0, 150.0, 210.0, 100.0, 140.0));
    p.BuildTemplates(0.0, 0.0, 0.0);
    CSheetItem item;
    p.CutTemplateHoles(0, 1, p.TemplateSection[0], &item, 1);
    ASSERT_EQ(item.m_contours.GetSize(), 2);
    const CContour& ellipse = *item.m_contours.GetAt(0);
    const CContour& follow = *item.m_contours.GetAt(1);
    EXPECT_EQ(ellipse.m_nColor, 0);
    EXPECT_EQ(follow.m_nColor, kSheetHighlightColor);
    ASSERT_GT(ellipse.GetSize(), 8);
    // Each edge moves on by its difference between the ends times this share: the front one by 60
    // - 40 = 20, the rear one by 120 - 80 = 40.
    const double grow = 40.0 / p.LunghezzaST;
    double least = 1e9, most = -1e9;
    for (int i = 0; i < ellipse.GetSize(); ++i) {
        least = std::min(least, ellipse[i]->x);
        most = std::max(most, ellipse[i]->x);
    }
    EXPECT_NEAR(least, 60.0 + 20.0 * grow, 0.05);
    EXPECT_NEAR(most, 120.0 + 40.0 * grow, 0.05);

    // The section-following hole lies inside the template section, a rim away from its surface.
    ASSERT_GT(follow.GetSize(), 20);
    GEOSGeometry* section = Polygon(p.TemplateSection[0]);
    // The thickness is a percentage of the chord: 12 on a chord of 300 would be 36, and its 15
    // percent rim 5.4 before scaling. Only half the rim is demanded below.
    const double rim = p.Sections[0].m_maxThickness * 300.0 * p.TemplateScaleFactor(0) * 0.01 * 0.15;
    for (int i = 0; i < follow.GetSize(); ++i) {
        GEOSGeometry* q = GEOSGeom_createPointFromXY_r(m_geos, follow[i]->x, follow[i]->y);
        // GEOS answers 1 for inside, 0 for not inside and 2 for an error, so comparing with 1
        // fails on errors too. A point on the boundary is not inside.
        EXPECT_EQ(GEOSWithin_r(m_geos, q, section), 1) << i;
        GEOSGeom_destroy_r(m_geos, q);
        EXPECT_GT(DistanceToBoundary(section, follow[i]->x, follow[i]->y), rim * 0.5) << i;
    }
    GEOSGeom_destroy_r(m_geos, section);
    // It closes past its start point by no more than one step of 5 percent of its span.
    EXPECT_GT(follow[follow.GetSize() - 1]->x, follow[0]->x - 1e-9);
    EXPECT_LT(follow[follow.GetSize() - 1]->x, follow[0]->x + 0.05 * 60.0 * (1 + grow) + 1e-9);

    // On the end's own plane the record's positions are used as they are.
    p.CutTemplateHoles(0, -1, p.SectionOutline[0], &item, 0);
    ASSERT_EQ(item.m_contours.GetSize(), 4) << "a given item is built on";
    // A stray contour that the preview must drop: if the holes were added to it, the count would
    // be 3.
    p.RibDrawing[0].m_contours.AddNew();
    p.CutTemplateHoles(0, -1, p.SectionOutline[0], nullptr, 0);
    const CContourList& preview = p.RibDrawing[0].m_contours;
    ASSERT_EQ(preview.GetSize(), 2) << "the preview starts again from its base";
    least = 1e9;
    for (int i = 0; i < preview.GetAt(0)->GetSize(); ++i)
        least = std::min(least, preview.GetAt(0)->GetAt(i)->x);
    EXPECT_NEAR(least, 60.0, 0.05);
}

} // namespace
} // namespace velmora
