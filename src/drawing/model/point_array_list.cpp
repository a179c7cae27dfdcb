#include "drawing/model/point_array_list.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kJoinDistance = 0.5;

bool Near(const CPenPoint& a, const CPenPoint& b) { return std::hypot(a.x - b.x, a.y - b.y) < kJoinDistance; }

}  // namespace

int CPointArrayList::AddCopy(const CPointArray& points)
{
    m_arrays.push_back(std::make_unique<CPointArray>(points));
    return GetSize() - 1;
}

int CPointArrayList::AddNew()
{
    m_arrays.push_back(std::make_unique<CPointArray>());
    return GetSize() - 1;
}

void CPointArrayList::RemoveRange(int start, int n)
{
    start = std::clamp(start, 0, GetSize());
    n = std::clamp(n, 0, GetSize() - start);
    m_arrays.erase(m_arrays.begin() + start, m_arrays.begin() + start + n);
}

void CPointArrayList::JoinChains()
{
    if (GetSize() < 2)
        return;
    bool joined = true;
    while (joined) {
        joined = false;
        for (int i = 0; i < GetSize() - 1;) {
            CPointArray& g = *m_arrays.back();
            if (g.IsEmpty())
                return;
            const CPointArray& c = *GetAt(i);
            if (c.IsEmpty()) {
                ++i;
                continue;
            }
            const int n = c.GetSize();
            const CPenPoint gs = *g.GetAt(0);
            const CPenPoint ge = *g.GetLast();
            const CPenPoint& cs = *c.GetAt(0);
            const CPenPoint& ce = *c.GetAt(n - 1);
            if (Near(cs, gs)) {
                for (int k = 1; k < n; ++k)
                    g.InsertCopyAt(0, *c.GetAt(k));
            } else if (Near(ce, gs)) {
                for (int k = n - 2; k >= 0; --k)
                    g.InsertCopyAt(0, *c.GetAt(k));
            } else if (Near(cs, ge)) {
                for (int k = 1; k < n; ++k)
                    g.AddCopy(*c.GetAt(k));
            } else if (Near(ce, ge)) {
                for (int k = n - 2; k >= 0; --k)
                    g.AddCopy(*c.GetAt(k));
            } else {
                ++i;
                continue;
            }
            RemoveRange(i, 1);
            joined = true;
        }
    }
}

}  // namespace velmora
