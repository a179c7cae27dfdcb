// A ribbed panel on the test archive: NACA 0012 at the 350 mm root, Clark Y at the 200 mm tip,
// over a 1000 mm span with 10 ribs, every rib part off; GEOS helpers to check outlines against.
#pragma once

#include "panels/pannello.h"
#include "shared/section/archive_fixture.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <geos_c.h>

#include <cmath>
#include <string>
#include <vector>

namespace velmora::test {

class RibPanelTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        for (const char* file : { "pyaero/NACA0012.txt", "pyaero/clarky.dat" }) {
            CProfilo section;
            ASSERT_TRUE(section.ReadDatFile(SharedTestDataDir() / "airfoils" / file, false, true, false)) << file;
            ASSERT_TRUE(section.Save(-1, -1, &m_db)) << file;
            m_names.push_back(section.m_name);
        }
        m_reporter.Clear();
        m_geos = GEOS_init_r();
    }
    void TearDown() override
    {
        GEOS_finish_r(m_geos);
        ArchiveTest::TearDown();
    }

    // Root and tip loaded, planform computed, ribs evenly spaced; nothing applied.
    void Load(CPannello& p)
    {
        p.NomeProfilo0 = m_names[0];
        p.NomeProfilo1 = m_names[1];
        p.Corda0 = 350.0;
        p.Corda1 = 200.0;
        p.Lunghezza = 1000.0;
        p.Freccia = 25.0;
        p.NumCentine = 10;
        ASSERT_TRUE(p.ComputePlanform());
        p.RibStations.RemoveAll();
        for (int i = 0; i < p.NumCentine; ++i)
            p.RibStations.Add(i * p.LunghezzaST / (p.NumCentine - 1), 0.0, 1);
        ASSERT_TRUE(p.LoadSections());
    }
    // Sheeting, strips, spar positions and tabs of root and tip, in the order the panel needs.
    static void Compute(CPannello& p)
    {
        p.ComputeSheetedOutlines();
        p.ComputeLeadingEdgeStripEnd(0);
        p.ComputeLeadingEdgeStripEnd(1);
        p.ComputeTrailingEdges();
        p.ComputeSparGeometry();
        p.ComputeBuildingTabs();
    }

    // A polygon of the points (closed when they are not), owned by the caller.
    GEOSGeometry* Polygon(const CPointArray& points) const
    {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(m_geos, points.GetSize() + 1, 2);
        for (int i = 0; i <= points.GetSize(); ++i) {
            const CPenPoint& q = *points[i % points.GetSize()];
            GEOSCoordSeq_setXY_r(m_geos, s, i, q.x, q.y);
        }
        return GEOSGeom_createPolygon_r(m_geos, GEOSGeom_createLinearRing_r(m_geos, s), nullptr, 0);
    }
    double DistanceToBoundary(GEOSGeometry* polygon, double x, double y) const
    {
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(m_geos, x, y);
        GEOSGeometry* ring = GEOSBoundary_r(m_geos, polygon);
        double d = -1.0;
        GEOSDistance_r(m_geos, ring, point, &d);
        GEOSGeom_destroy_r(m_geos, ring);
        GEOSGeom_destroy_r(m_geos, point);
        return d;
    }

    // The panels read and write their settings files here, never beside the test program.
    TempProgramFolder m_program;
    std::vector<std::string> m_names;
    GEOSContextHandle_t m_geos = nullptr;
};

inline bool AllFinite(const CContourList& list)
{
    for (int c = 0; c < list.GetSize(); ++c)
        for (int i = 0; i < list.GetAt(c)->GetSize(); ++i)
            if (!std::isfinite(list.GetAt(c)->GetAt(i)->x) || !std::isfinite(list.GetAt(c)->GetAt(i)->y))
                return false;
    return true;
}

} // namespace velmora::test
