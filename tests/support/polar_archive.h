// An archive in a temporary folder with sections and stored polars, and the settings of the
// polar set-ups in memory: what the polar windows read.
#pragma once

#include "shared/database/table_polari_coordinate.h"
#include "shared/database/table_polari_header.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "xfoil/xfoil_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace velmora::test {

struct StoredPolarPoint {
    double alpha, cl, cd, cm;
};

// Made-up but smooth coefficients of a polar on a grid, leaving out the angles in `gaps`.
inline std::vector<StoredPolarPoint> PolarSweep(double a0, double a1, double da, int re,
                                                const std::vector<double>& gaps = {})
{
    std::vector<StoredPolarPoint> out;
    const int n = static_cast<int>(std::floor((a1 - a0) / da + 1e-6)) + 1;
    const double k = re / 1000000.0;
    for (int i = 0; i < n; ++i) {
        const double a = a0 + i * da;
        bool gap = false;
        for (double g : gaps)
            gap = gap || std::fabs(g - a) < 1e-6;
        if (!gap)
            out.push_back({a, 0.25 + 0.1 * a + k, 0.008 + 0.0004 * a * a - k * 0.005, -0.05 + 0.001 * a});
    }
    return out;
}

class PolarArchiveTest : public ArchiveTest {
protected:
    // Stores a section of the public corpus; its name in `name`.
    long AddSection(const std::string& datFile, std::string* name = nullptr)
    {
        CProfilo s;
        EXPECT_TRUE(s.ReadDatFile(SharedTestDataDir() / "airfoils/aerosandbox_uiuc" / datFile, false, true, true));
        CProfilo back;
        EXPECT_TRUE(back.LoadByName(s.m_name, true, &m_db));
        if (name)
            *name = s.m_name;
        return back.m_id;
    }
    long AddPolar(long sectionId, int re, const std::vector<StoredPolarPoint>& points)
    {
        CTablePolariHeader header(&m_db);
        const long id = header.SavePolar(sectionId, re, 1, nullptr);
        EXPECT_GE(id, 0);
        CTablePolariCoordinate table(&m_db);
        for (const StoredPolarPoint& p : points)
            EXPECT_TRUE(table.AddPoint(id, p.alpha, p.cl, p.cd, p.cm));
        return id;
    }
    // The type-1 and type-3 Reynolds rows: those given checked, the rest unchecked.
    void CheckReynolds(const std::vector<int>& values)
    {
        for (int i = 0; i < 20; ++i) {
            const bool on = i < static_cast<int>(values.size());
            store.Set("Polari", "Checked" + std::to_string(i), on ? "1" : "0");
            store.Set("Polari", "Value" + std::to_string(i), on ? std::to_string(values[static_cast<size_t>(i)]) : "0");
        }
    }

    MemorySettingsStore store;
};

}  // namespace velmora::test
