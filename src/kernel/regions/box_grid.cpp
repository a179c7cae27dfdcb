/*
 * Builds a uniform grid over a set of boxes and answers which of them may lie near a given box.
 * The constructor sizes the cells, then passes over the boxes twice: once to count the entries of
 * each cell and once to place the indices in one flat array, where m_start marks each cell's
 * stretch. Near gathers the stretches a query covers, and BoxOverlapCandidates puts the exact
 * overlap test behind it. Near is const yet updates the marks in m_seen, so one grid must not be
 * queried from two threads at once.
 */
#include "kernel/regions/box_grid.h"

#include "kernel/curves/boxes_ranges.h"

#include <algorithm>
#include <cmath>

namespace velmora::kernel {

namespace {

// Boxes that are inverted or have an infinite or NaN side are never entered in the grid, so no
// query returns them; the others keep their index in the caller's array.
bool Usable(const CKBox& b) {
    return std::isfinite(b.xmin) && std::isfinite(b.xmax) && std::isfinite(b.ymin) && std::isfinite(b.ymax) && b.xmin <= b.xmax &&
           b.ymin <= b.ymax;
}

}  // namespace

BoxGrid::BoxGrid(const std::vector<CKBox>& boxes, double margin) : m_count(static_cast<int>(boxes.size())) {
    m_seen.assign(boxes.size(), 0);
    bool any = false;
    double x1 = 0.0, y1 = 0.0;
    for (const CKBox& b : boxes) {
        if (!Usable(b)) continue;
        if (!any) m_x0 = b.xmin, m_y0 = b.ymin, x1 = b.xmax, y1 = b.ymax;
        m_x0 = std::min(m_x0, b.xmin), m_y0 = std::min(m_y0, b.ymin);
        x1 = std::max(x1, b.xmax), y1 = std::max(y1, b.ymax);
        any = true;
    }
    m_x0 -= margin, m_y0 -= margin, x1 += margin, y1 += margin;
    const double w = x1 - m_x0, h = y1 - m_y0, n = std::max<double>(1.0, static_cast<double>(boxes.size()));
    // Aims at one cell per box: 100 boxes over 200 by 50 give sqrt(10000 / 100) = 10, hence 20
    // columns and 5 rows.
    m_cell = std::sqrt(w * h / n);
    // A set without area, such as boxes along one line with no margin, gives 0 here and is divided
    // along its longer side; a single point falls through to a cell of 1.
    if (!(m_cell > 0.0) || !std::isfinite(m_cell)) m_cell = std::max(w, h) / n;
    if (!(m_cell > 0.0) || !std::isfinite(m_cell)) m_cell = 1.0;
    // A long thin set still gets no more than about 2n cells along it.
    m_cell = std::max(m_cell, std::max(w, h) / (2.0 * n));
    // With 4 boxes over 100 by 0.01 the cell was raised from 0.5 to 12.5, which gives 8 columns
    // and 1 row.
    m_columns = std::clamp(static_cast<int>(std::ceil(w / m_cell)), 1, static_cast<int>(2 * n) + 1);
    m_rows = std::clamp(static_cast<int>(std::ceil(h / m_cell)), 1, static_cast<int>(2 * n) + 1);
    const size_t cells = static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows);
    m_start.assign(cells + 1, 0);
    // Both passes must visit the same cells, or the counts would not match the places filled, so
    // they share this walk.
    auto each = [&](auto&& visit) {
        for (int i = 0; i < m_count; ++i) {
            const CKBox& b = boxes[i];
            if (!Usable(b)) continue;
            const int c0 = ColumnOf(b.xmin - margin), c1 = ColumnOf(b.xmax + margin);
            const int r0 = RowOf(b.ymin - margin), r1 = RowOf(b.ymax + margin);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) visit(static_cast<size_t>(r) * m_columns + c, i);
        }
    };
    // Counting one place further on lets the running sum turn counts into starts: counts 2, 0, 3
    // become 0, 2, 2, 5.
    each([&](size_t cell, int) { ++m_start[cell + 1]; });
    for (size_t c = 0; c < cells; ++c) m_start[c + 1] += m_start[c];
    m_items.resize(m_start[cells]);
    // Write positions for each cell, kept apart so that m_start stays intact.
    std::vector<int32_t> fill(m_start.begin(), m_start.end() - 1);
    each([&](size_t cell, int i) { m_items[fill[cell]++] = i; });
}

int BoxGrid::ColumnOf(double x) const {
    const double c = (x - m_x0) / m_cell;
    // Written so that NaN also lands in column 0. The range is tested before the cast, since
    // converting a double that does not fit an int is undefined.
    if (!(c >= 0.0)) return 0;
    return c >= m_columns ? m_columns - 1 : static_cast<int>(c);
}

int BoxGrid::RowOf(double y) const {
    const double r = (y - m_y0) / m_cell;
    if (!(r >= 0.0)) return 0;
    return r >= m_rows ? m_rows - 1 : static_cast<int>(r);
}

void BoxGrid::Near(const CKBox& box, std::vector<int>& out) const {
    out.clear();
    if (m_count == 0 || m_items.empty()) return;
    if (++m_stamp == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_stamp = 1;
    }
    // A box that is not a box meets nothing; one with infinite or missing sides every cell.
    if (box.xmin > box.xmax || box.ymin > box.ymax) return;
    // A NaN side gets through the comparisons above and is taken as open; ColumnOf alone would put
    // a NaN xmax in column 0 instead of the last.
    const int c0 = std::isnan(box.xmin) ? 0 : ColumnOf(box.xmin), c1 = std::isnan(box.xmax) ? m_columns - 1 : ColumnOf(box.xmax);
    const int r0 = std::isnan(box.ymin) ? 0 : RowOf(box.ymin), r1 = std::isnan(box.ymax) ? m_rows - 1 : RowOf(box.ymax);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const size_t cell = static_cast<size_t>(r) * m_columns + c;
            for (int32_t k = m_start[cell]; k < m_start[cell + 1]; ++k) {
                const int32_t i = m_items[k];
                // A box spanning several cells turns up in each; the stamp of this query marks it
                // as taken without clearing m_seen every time.
                if (m_seen[i] == m_stamp) continue;
                m_seen[i] = m_stamp;
                out.push_back(i);
            }
        }
    }
    std::sort(out.begin(), out.end());
}

std::vector<std::vector<int>> BoxOverlapCandidates(const std::vector<CKBox>& a, const std::vector<CKBox>& b, double margin) {
    std::vector<std::vector<int>> out(a.size());
    if (a.empty() || b.empty()) return out;
    // The margin is already in the grid's boxes, so the boxes of `a` are looked up ungrown.
    const BoxGrid grid(b, margin);
    std::vector<int> near;
    for (size_t i = 0; i < a.size(); ++i) {
        grid.Near(a[i], near);
        for (int j : near)
            if (BoxesOverlapMargin(&a[i], &b[j], margin)) out[i].push_back(j);
    }
    return out;
}

}  // namespace velmora::kernel
