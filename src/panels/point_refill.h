// Writing a point array over again from its first point. Internal to the panels library.
#pragma once

#include "shared/geometry/point_array.h"

#include <cstdint>

namespace velmora {

// Gives the array what RemoveAll followed by the same Add calls would: the points it already
// holds are written over in turn and only the points beyond them are made, so that an outline
// computed afresh for every rib does not free and allocate each of its points again. Finish
// removes what was held beyond the points written; nothing else may change the array between.
class CPointRefill {
public:
    explicit CPointRefill(CPointArray& target)
        : m_target(target)
        , m_held(target.GetSize())
    {
        target.DropResampled();
    }

    void Add(double x, double y, std::uint8_t pen = 1)
    {
        if (m_count < m_held)
            *m_target[m_count] = CPenPoint { x, y, pen };
        else
            m_target.Add(x, y, pen);
        ++m_count;
    }

    int GetSize() const { return m_count; }

    void Finish()
    {
        for (int r = m_target.GetSize() - 1; r >= m_count; --r)
            m_target.RemoveAt(r);
    }

private:
    CPointArray& m_target;
    int m_held;
    int m_count = 0;
};

} // namespace velmora
