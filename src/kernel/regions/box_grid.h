// The broad phase of the region booleans and offsets: a uniform grid of cells over a set of
// boxes, each box entered in every cell it covers (grown by a margin), so that the boxes near a
// box or a point are found without testing every one. Cells are about as large as the boxes'
// share of the covered area, and their count stays within a few times the boxes' count. The grid
// holds indices into the caller's array and lives for one operation (kernel memory is not used:
// it is freed with the grid).
// Conventions: x to the right, y up; lengths in model units (millimetres).
#pragma once

#include "kernel/curves/kernel_records.h"

#include <cstdint>
#include <vector>

namespace velmora::kernel {

class BoxGrid {
public:
    BoxGrid(const std::vector<CKBox>& boxes, double margin);

    // Every index whose grown box shares a cell with the box, ascending, each once; a superset
    // of those whose grown box meets it.
    void Near(const CKBox& box, std::vector<int>& out) const;
    // The same for a point.
    void Near(CKPoint point, std::vector<int>& out) const { Near(CKBox{point.x, point.y, point.x, point.y}, out); }
    bool Empty() const { return m_count == 0; }

private:
    int ColumnOf(double x) const;
    int RowOf(double y) const;

    int m_count = 0;
    double m_x0 = 0.0, m_y0 = 0.0, m_cell = 1.0;
    int m_columns = 1, m_rows = 1;
    std::vector<int32_t> m_start;  // of each cell in m_items, and one past the last
    std::vector<int32_t> m_items;
    mutable std::vector<int32_t> m_seen;
    mutable int32_t m_stamp = 0;
};

// For each box of `a`, the indices of the boxes of `b` that overlap it within `margin`
// (BoxesOverlapMargin), in ascending order.
std::vector<std::vector<int>> BoxOverlapCandidates(const std::vector<CKBox>& a, const std::vector<CKBox>& b, double margin);

}  // namespace velmora::kernel
