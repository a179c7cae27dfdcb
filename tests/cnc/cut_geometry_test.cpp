// The cut path against the panel's own geometry, with GEOS as the independent measure: the wire,
// taken back from the carriage planes to the section planes, runs on the kerf outlines, and the
// kerf outlines lie half the kerf outside the core.
#include "cnc_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using test::CncPanelTest;

class CutGeometry : public CncPanelTest {
protected:
    GEOSGeometry* Line(CCurveEntity& outline, int points) const
    {
        CPointArray samples;
        outline.DivideIntoPoints(samples, points);
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(m_geos, static_cast<unsigned>(samples.GetSize()), 2);
        for (int i = 0; i < samples.GetSize(); ++i)
            GEOSCoordSeq_setXY_r(m_geos, s, static_cast<unsigned>(i), samples[i]->x, samples[i]->y);
        return GEOSGeom_createLineString_r(m_geos, s);
    }
    double Distance(GEOSGeometry* g, double x, double y) const
    {
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(m_geos, x, y);
        double d = -1.0;
        GEOSDistance_r(m_geos, g, point, &d);
        GEOSGeom_destroy_r(m_geos, point);
        return d;
    }
};

TEST_F(CutGeometry, TheWireRunsOnTheKerfOutlinesAtBothSections)
{
    CPannello_Pol_Cnc p;
    Build(p);
    p.Incidenza0 = 2.0;
    p.Incidenza1 = -1.5;
    p.DimaH[1] = 30.0;
    Settings([](CDialGCode4Assi& w) { w.NumPunti = 300; });
    ASSERT_EQ(GenerateCutPath(p, m_writer, nullptr, 1, 1), 1) << ::testing::PrintToString(p.Warnings);
    const int n = 300 / 2 + 1;
    int first = 0;
    while (first < m_writer.LeftPath.GetSize() && m_writer.LeftPath[first]->pen != 0)
        ++first;
    ASSERT_GE(m_writer.LeftPath.GetSize(), first + 2 * n + 1);
    const double D = p.DistanzaCarrelli, s[2] = { p.DimaD[0], p.DimaD[0] + p.Lunghezza };
    // The wire at a section plane, in that end's machine frame.
    auto at = [&](int end, int i, double& x, double& y) {
        const CPenPoint &l = *m_writer.LeftPath[first + i], &r = *m_writer.RightPath[first + i];
        x = l.x + (r.x - l.x) * s[end] / D;
        y = l.y + (r.y - l.y) * s[end] / D;
    };
    for (int end : { 0, 1 }) {
        SCOPED_TRACE(end);
        CCurveEntity& upper = p.KerfOutlines[CPannello_Pol_Cnc::KerfIndex(end, true)];
        CCurveEntity& lower = p.KerfOutlines[CPannello_Pol_Cnc::KerfIndex(end, false)];
        GEOSGeometry* lines[2] = { Line(upper, 4000), Line(lower, 4000) };
        GEOSGeometry* kerf = GEOSGeom_createCollection_r(m_geos, GEOS_MULTILINESTRING, lines, 2);
        // The leading edge (point n) gives the mirror line of this end's machine frame.
        double lx = 0, ly = 0, ux = 0, uy = 0;
        at(end, n, lx, ly);
        ASSERT_TRUE(upper.GetEndPoint(0, ux, uy));
        const double shift = end == 1 ? p.Freccia : 0.0;
        const double X = lx + ux + shift;
        EXPECT_NEAR(ly - p.DimaH[end], uy, 0.01);
        const CPointArray& core = p.RotatedOutline[end];
        const double tex = (core[0]->x + core.GetLast()->x) / 2.0, tey = (core[0]->y + core.GetLast()->y) / 2.0;
        double worst = 0.0;
        for (int i = 0; i <= 2 * n; ++i) {
            double x = 0, y = 0;
            at(end, i, x, y);
            const double sx = X - x - shift, sy = y - p.DimaH[end];
            worst = std::max(worst, Distance(kerf, sx, sy));
            // The upper half comes first, above the chord; the lower half after the nose.
            const double side = (tex - ux) * (sy - uy) - (tey - uy) * (sx - ux);
            if (i > 2 && i < n - 2) {
                EXPECT_GT(side, 0.0) << i;
            }
            if (i > n + 2 && i < 2 * n - 2) {
                EXPECT_LT(side, 0.0) << i;
            }
        }
        EXPECT_LT(worst, 0.01);
        // The trailing edge is cut first, towards the larger machine x of the leading edge.
        double tx = 0, ty = 0;
        at(end, 0, tx, ty);
        EXPECT_LT(tx, lx - 100.0);

        // The kerf outlines stand half the kerf outside the core: their fit points within 0.01, the
        // spline between them within 0.03 (its bulge between sparse fit points near the trailing
        // edge is the kerf sampling's, not the path's).
        GEOSGeometry* polygon = Polygon(core);
        GEOSGeometry* ring = GEOSBoundary_r(m_geos, polygon);
        const double te = p.RotatedOutline[end][0]->x;
        auto check = [&](const CPointArray& points, double tolerance) {
            int checked = 0;
            for (int i = 0; i < points.GetSize(); ++i) {
                const double x = points[i]->x, y = points[i]->y;
                if (std::hypot(x - ux, y - uy) < 3.0 || x > te - 0.5)
                    continue;
                EXPECT_NEAR(Distance(ring, x, y), 0.5, tolerance) << i;
                ++checked;
            }
            return checked;
        };
        CPointArray samples;
        upper.DivideIntoPoints(samples, 400);
        lower.DivideIntoPoints(samples, 400);
        EXPECT_GT(check(samples, 0.03), 700);
        EXPECT_GT(check(p.KerfPoints[CPannello_Pol_Cnc::KerfIndex(end, true)], 0.01), 10);
        EXPECT_GT(check(p.KerfPoints[CPannello_Pol_Cnc::KerfIndex(end, false)], 0.01), 10);
        GEOSGeom_destroy_r(m_geos, ring);
        GEOSGeom_destroy_r(m_geos, polygon);
        GEOSGeom_destroy_r(m_geos, kerf);
    }
}

} // namespace
} // namespace velmora
