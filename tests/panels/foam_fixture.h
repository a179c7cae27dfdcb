// A foam panel on the test archive: NACA 2412 at the root, Clark Y at the tip (or any section of
// the archive at both), loaded, planform and sheeted cores computed.
#pragma once

#include "rib_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace velmora::test {

// Indices of m_names.
inline constexpr int kNaca0012 = 0, kClarkY = 1, kNaca2412 = 2;

class FoamPanelTest : public RibPanelTest {
protected:
    void SetUp() override
    {
        RibPanelTest::SetUp();
        CProfilo section;
        ASSERT_TRUE(section.ReadDatFile(SharedTestDataDir() / "airfoils" / "aerosandbox_uiuc/naca2412.dat", false,
            true, false));
        ASSERT_TRUE(section.Save(-1, -1, &m_db));
        m_names.push_back(section.m_name);
        m_reporter.Clear();
    }

    // 300 mm root, 200 mm tip over 800 mm; the caller's changes to p come before.
    void Load(CPannelloSchiuma& p, int root = kNaca2412, int tip = kClarkY)
    {
        p.NomeProfilo0 = m_names[static_cast<size_t>(root)];
        p.NomeProfilo1 = m_names[static_cast<size_t>(tip)];
        ASSERT_TRUE(p.ComputePlanform());
        ASSERT_TRUE(p.LoadSections());
        p.ComputeSheetedOutlines();
    }
    static void Shape(CPannelloSchiuma& p, double c0 = 300.0, double c1 = 200.0, double length = 800.0)
    {
        p.Corda0 = c0;
        p.Corda1 = c1;
        p.Lunghezza = length;
        p.Freccia = 20.0;
        p.Incidenza0 = 2.0;
        p.Incidenza1 = -1.0;
    }

};

inline bool AllFinite(const CPointArray& a)
{
    for (int i = 0; i < a.GetSize(); ++i)
        if (!std::isfinite(a[i]->x) || !std::isfinite(a[i]->y))
            return false;
    return true;
}

inline bool SameArrays(const CPointArray& a, const CPointArray& b, double tolerance)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (int i = 0; i < a.GetSize(); ++i)
        if (std::fabs(a[i]->x - b[i]->x) > tolerance || std::fabs(a[i]->y - b[i]->y) > tolerance)
            return false;
    return true;
}

// y at x on a line ascending in x, by straight interpolation.
inline double LineYAtX(const CPointArray& a, double x)
{
    for (int i = 0; i + 1 < a.GetSize(); ++i) {
        const CPenPoint &p = *a[i], &q = *a[i + 1];
        if (p.x <= x && x <= q.x && q.x > p.x)
            return p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x);
    }
    return NAN;
}

} // namespace velmora::test
