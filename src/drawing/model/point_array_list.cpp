#include "drawing/model/point_array_list.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

bool Near(const CPenPoint& a, const CPenPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y) < CPointArrayList::kJoinDistance;
}

// Joins c onto g where an end of c meets an end of g; false when no ends meet.
bool JoinOnto(CPointArray& g, const CPointArray& c)
{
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
        return false;
    }
    return true;
}

bool TakesJoins(const CPointArray& a)
{
    return !a.IsEmpty() && !a.IsClosedWithin(CPointArrayList::kJoinDistance);
}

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
    // A multi-rib sheet hands over each rib's pieces in turn: any chain may meet any other, not
    // only the last one drawn.
    for (int j = GetSize() - 1; j >= 1; --j) {
        CPointArray& g = *GetAt(j);
        bool joined = true;
        while (joined && TakesJoins(g)) {
            joined = false;
            for (int i = j - 1; i >= 0; --i) {
                if (!TakesJoins(*GetAt(i)) || !JoinOnto(g, *GetAt(i)))
                    continue;
                RemoveRange(i, 1);
                --j; // g moved down by one
                joined = true;
                break;
            }
        }
    }
}

}  // namespace velmora
