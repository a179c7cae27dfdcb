// The archive benchmarks' data: 10,000 sections of 200 points whose thickness and camber vary
// by index, and a list target that only counts its rows.
#pragma once

#include "platform/text_format.h"
#include "shared/database/list_view_target.h"
#include "shared/section/profilo.h"

#include <cmath>
#include <string>

namespace velmora::bench {

inline constexpr int kSections = 10000;
inline constexpr int kPointsPerSection = 200;  // 100 per surface

struct CountingList : CListViewTarget {
    int rows = 0;
    void DeleteAllItems() override { rows = 0; }
    int InsertItem(int index, const std::string&) override
    {
        ++rows;
        return index;
    }
    void SetItemText(int, int, const std::string&) override {}
};

// Section i: thickness 6 + (i % 13) percent, camber (i % 7) x 0.5 percent, both at 30 % chord.
inline CProfilo MakeSection(int i)
{
    CProfilo p;
    p.m_name = velmora::StrFormat("Profilo %05d", i);
    p.m_notes = "bench";
    const double t = 6.0 + (i % 13);
    const double c = (i % 7) * 0.5;
    const int half = kPointsPerSection / 2;
    for (int k = 0; k < half; ++k) {
        const double x = 100.0 * k / (half - 1);
        const double bump = std::sin(M_PI * std::pow(x / 100.0, 0.6));
        p.m_upper.Add(x, (c + t / 2.0) * bump, 1);
        p.m_lower.Add(x, (c - t / 2.0) * bump, 1);
    }
    return p;
}

}  // namespace velmora::bench
