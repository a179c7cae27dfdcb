/*
 * Checks the nose templates that ribbed, foam and CNC panels build as items of Sheets[1]: outline,
 * names, labels and cutter path. Each Build helper appends an empty item, calls the panel's
 * builder for one rib or station and hands that item back for inspection. Expected sizes are
 * worked out from CurrentChord and Sections[2], which the builder leaves set for the station just
 * built, so they have to be read after the build and before the next one.
 */
#include "foam_fixture.h"

#include "platform/text_format.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

using test::FoamPanelTest;
using test::RibPanelTest;

// The outline is the item's last contour, drawn in black.
const CContour& Outline(const CSheetItem& item)
{
    // When a cutter path is present its contours come first, so index 0 would give the path. The
    // item must hold at least one contour, since an empty one would ask for index -1.
    return *item.m_contours[item.m_contours.GetSize() - 1];
}

// The least y of the section's lower surface ahead of 12.5 %, and its value there, in mm.
double LowestNoseY(const CProfilo& section, double chord)
{
    // Section coordinates are percent of the chord. The search starts from the interpolated value
    // because no stored point need lie at exactly 12.5. The loop stops at the first point at or
    // past 12.5, so it relies on the points running from front to back.
    double y = section.m_lower.InterpolateYAtX(12.5);
    for (int i = 0; i < section.m_lower.GetSize() && section.m_lower[i]->x < 12.5; ++i)
        y = std::min(y, section.m_lower[i]->y);
    // Percent to millimetres: a y of -2 on a 300 mm chord gives -6 mm.
    return y * chord * 0.01;
}

// The contour has to repeat its first point at the end, because GEOS builds a linear ring only
// from closed coordinates.
bool IsValidPolygon(GEOSContextHandle_t geos, const CContour& c)
{
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(geos, c.GetSize(), 2);
    for (int i = 0; i < c.GetSize(); ++i)
        GEOSCoordSeq_setXY_r(geos, s, i, c[i]->x, c[i]->y);
    // The ring takes over the coordinate sequence and the polygon takes over the ring, so
    // destroying the polygon frees all three.
    GEOSGeometry* g = GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, s), nullptr, 0);
    // GEOSisValid_r returns 2 when it fails, so the result is compared with 1 and not used as a
    // truth value.
    const bool valid = GEOSisValid_r(geos, g) == 1;
    GEOSGeom_destroy_r(geos, g);
    return valid;
}

class NoseRibs : public RibPanelTest {
protected:
    static CSheetItem& Build(CPannello& p, int rib)
    {
        CSheetItemList& items = p.Sheets[1].Items;
        // AddNew gives the index of the new item. The reference is taken before the builder runs,
        // and the tests then read what the builder put into that item.
        CSheetItem& item = *items.GetAt(items.AddNew());
        p.BuildNoseRibItems(rib);
        return item;
    }
};

// The reach is the larger of 20 mm and a tenth of the chord. Rib 0 has a chord of 300 and reaches
// 30; rib 9, the last of ten, has 150, where a tenth is only 15, so the 20 mm minimum applies.
TEST_F(NoseRibs, TheTemplateReachesATenthOfTheChordAheadButAtLeast20Mm)
{
    CPannello p;
    Load(p);
    p.Corda0 = 300.0;
    p.Corda1 = 150.0;
    // The chords are changed after Load, so the planform has to be computed from the new values
    // before a rib is built.
    ASSERT_TRUE(p.ComputePlanform());
    struct Case {
        int rib;
        double chord, reach;
    };
    for (const Case k : { Case { 0, 300.0, 30.0 }, Case { 9, 150.0, 20.0 } }) {
        CSheetItem& item = Build(p, k.rib);
        EXPECT_DOUBLE_EQ(p.CurrentChord, k.chord);
        EXPECT_EQ(item.m_nKey, k.rib);
        EXPECT_EQ(item.m_strName, k.rib == 0 ? "Dima naso #01" : "Dima naso #10");
        ASSERT_EQ(item.m_contours.GetSize(), 1) << "without the cutter correction only the outline";
        const CContour& o = Outline(item);
        EXPECT_EQ(o.m_nClosedLoop, 0);
        EXPECT_EQ(o.m_nMarker1, 1);
        EXPECT_TRUE(IsValidPolygon(m_geos, o));
        // One percent of the chord in mm serves both as the scale of the section and as the margin
        // above and below it. For rib 0 it is 3 mm, so the right edge lies at 37.5 and the top 3
        // mm over the upper surface.
        const double s = k.chord * 0.01;
        const double yU = p.Sections[2].m_upper.InterpolateYAtX(12.5) * s;
        EXPECT_DOUBLE_EQ(o.m_extents.left, -k.reach);
        EXPECT_DOUBLE_EQ(o.m_extents.right, 12.5 * s);
        EXPECT_NEAR(o.m_extents.top, yU + s, 1e-9);
        EXPECT_NEAR(o.m_extents.bottom, LowestNoseY(p.Sections[2], k.chord) - s, 1e-9);
        ASSERT_EQ(item.m_labels.GetSize(), 1);
        const CTextLabel& label = *item.m_labels.GetAt(0);
        EXPECT_EQ(label.m_strText, k.rib == 0 ? "#01" : "#10");
        // The label starts 10 mm behind the front edge: x is -20 for rib 0 and -10 for rib 9.
        EXPECT_DOUBLE_EQ(label.m_anchor.x, 10.0 - k.reach);
        EXPECT_NEAR(label.m_anchor.y, yU, 1e-9);
        EXPECT_DOUBLE_EQ(label.m_dHeight, 7.0);
        EXPECT_EQ(label.m_nAlignment, 1);
    }
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(NoseRibs, WithTheCutterCorrectionTheTemplateHoldsThePathAndTheWholeOutline)
{
    CPannello p;
    Load(p);
    p.Impostazioni.ApplicaCorrezioneFresa = 1;
    p.Impostazioni.DiametroFresa = 2.5;
    // Both settings draw the same outline. With 0 the path is one contour; with 1 it is split into
    // more than three pieces, whose single extents say nothing about the whole offset.
    for (int breaks : { 0, 1 }) {
        p.Impostazioni.ApplicaFustellatura = breaks;
        CSheetItem& item = Build(p, 4);
        const CContour& o = Outline(item);
        EXPECT_EQ(o.m_nColor, 0);
        EXPECT_EQ(o.m_nMarker1, 0);
        // The outline is closed by repeating its first point.
        EXPECT_LT(o[0]->DistanceTo(*o[o.GetSize() - 1]), 1e-12);
        int paths = 0;
        for (int i = 0; i + 1 < item.m_contours.GetSize(); ++i) {
            const CContour& c = *item.m_contours[i];
            EXPECT_EQ(c.m_nColor, 0x0000FF);
            EXPECT_DOUBLE_EQ(c.m_dOutlineWidth, 2.5);
            EXPECT_EQ(c.m_nMarker4, 1);
            ++paths;
            // The whole path runs half the cutter outside the outline.
            if (!breaks) {
                EXPECT_NEAR(c.m_extents.left, o.m_extents.left - 1.25, 1e-6);
                EXPECT_NEAR(c.m_extents.top, o.m_extents.top + 1.25, 1e-6);
            }
        }
        if (breaks)
            EXPECT_GT(paths, 3);
        else
            EXPECT_EQ(paths, 1);
    }
}

TEST_F(NoseRibs, ARibThePanelDoesNotHaveThrows)
{
    CPannello p;
    Load(p);
    // Ribs are numbered 0 to 9 here, so 10 is the first index past the end. The unloaded panel has
    // no ribs, and there even index 0 is refused.
    EXPECT_THROW(Build(p, 10), std::invalid_argument);
    EXPECT_THROW(Build(p, -1), std::invalid_argument);
    CPannello empty;
    EXPECT_THROW(empty.BuildNoseRibItems(0), std::invalid_argument);
}

class NoseTemplates : public FoamPanelTest {
protected:
    // Being a template, the helper serves the foam and the CNC panel with the same expectations.
    template <class Panel> static CSheetItem& Build(Panel& p, int a)
    {
        CSheetItemList& items = p.Sheets[1].Items;
        CSheetItem& item = *items.GetAt(items.AddNew());
        p.BuildNoseTemplateItems(a);
        return item;
    }
    // Stations 0, 200, 400 and 600 of an 800 mm panel with four templates.
    template <class Panel> void ExpectFourStations(Panel& p)
    {
        p.NumDimeNaso = 4;
        for (int a = 0; a < 4; ++a) {
            CSheetItem& item = Build(p, a);
            // The spacing is length over count, 800 / 4 = 200, so the first template stands at the
            // root and none at the tip. The chord tapers from 300 to 200: at y = 600 it is 225 and
            // the reach 22.5, still above the 20 mm minimum.
            const double y = 200.0 * a;
            EXPECT_DOUBLE_EQ(p.CurrentChord, 300.0 - 100.0 * y / 800.0) << a;
            EXPECT_EQ(item.m_nKey, a);
            EXPECT_EQ(item.m_strName, StrFormat("Dima naso #%2.2i", a + 1));
            ASSERT_EQ(item.m_labels.GetSize(), 2);
            const CTextLabel& number = *item.m_labels.GetAt(0);
            const CTextLabel& station = *item.m_labels.GetAt(1);
            EXPECT_EQ(number.m_strText, StrFormat("#%2.2i", a + 1));
            EXPECT_EQ(station.m_strText, StrFormat("%.2f mm", y));
            const double c = p.CurrentChord;
            const double reach = std::max(20.0, c * 0.1);
            const double yU = p.Sections[2].m_upper.InterpolateYAtX(12.5) * c * 0.01;
            for (const CTextLabel* l : { &number, &station }) {
                EXPECT_DOUBLE_EQ(l->m_dHeight, 5.0);
                EXPECT_EQ(l->m_nAlignment, 0);
                EXPECT_EQ(l->m_nWeight, 300);
                EXPECT_DOUBLE_EQ(l->m_anchor.x, 2.0 - reach);
            }
            // The two labels share their x and are kept apart in height, the number 8 mm below the
            // upper surface at 12.5 % and the station 1 mm above it.
            EXPECT_NEAR(number.m_anchor.y, yU - 8.0, 1e-9);
            EXPECT_NEAR(station.m_anchor.y, yU + 1.0, 1e-9);
            // The foam templates always carry the cutter path.
            ASSERT_EQ(item.m_contours.GetSize(), 2);
            EXPECT_EQ(item.m_contours[0]->m_nColor, 0x0000FF);
            const CContour& o = Outline(item);
            EXPECT_EQ(o.m_nMarker1, 0);
            EXPECT_TRUE(IsValidPolygon(m_geos, o));
            EXPECT_NEAR(o.m_extents.bottom, LowestNoseY(p.Sections[2], c) - c * 0.01, 1e-9);
        }
        // The valid indices are 0 to NumDimeNaso - 1, so a count of zero leaves none.
        EXPECT_THROW(Build(p, 4), std::invalid_argument);
        p.NumDimeNaso = 0;
        EXPECT_THROW(Build(p, 0), std::invalid_argument);
    }
};

TEST_F(NoseTemplates, FourFoamTemplatesOn800MmStandAtEvery200MmFromTheRoot)
{
    CPannello_Pol p;
    Shape(p);
    Load(p);
    // The stations expected below hold only for this length, so a different fixture shape stops
    // the test here.
    ASSERT_DOUBLE_EQ(p.LunghezzaST, 800.0);
    ExpectFourStations(p);
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(NoseTemplates, TheCncPanelPlacesItsTemplatesAlongItsLength)
{
    CPannello_Pol_Cnc p;
    Shape(p);
    Load(p);
    ExpectFourStations(p);
    EXPECT_TRUE(m_reporter.Empty());
}

TEST_F(NoseTemplates, ALowerSurfaceDippingAheadOf12Point5PercentSetsTheLowerBand)
{
    CPannello_Pol p;
    Shape(p);
    Load(p);
    // A bulge of 1 % of the chord under the nose, deepest at 6.25 %.
    for (CProfilo* section : { &p.Sections[0], &p.Sections[1] })
        for (int i = 0; i < section->m_lower.GetSize(); ++i) {
            CPenPoint& q = *section->m_lower[i];
            // The sine is zero at both ends of the range, so the dip lies wholly ahead of 12.5 %.
            // Both end sections get it, so the section derived from them has it too.
            if (q.x > 0.0 && q.x < 12.5)
                q.y -= 2.0 * std::sin(M_PI * q.x / 12.5);
        }
    p.NumDimeNaso = 1;
    CSheetItem& item = Build(p, 0);
    const double s = p.CurrentChord * 0.01;
    const double atDepth = p.Sections[2].m_lower.InterpolateYAtX(12.5) * s;
    const double bottom = Outline(item).m_extents.bottom;
    // A band measured only at 12.5 % would end at atDepth - s. The outline has to go at least 0.05
    // mm lower, which shows that the dip was taken into account.
    EXPECT_LT(bottom, atDepth - s - 0.05);
    EXPECT_NEAR(bottom, LowestNoseY(p.Sections[2], p.CurrentChord) - s, 1e-9);
}

} // namespace
} // namespace velmora
