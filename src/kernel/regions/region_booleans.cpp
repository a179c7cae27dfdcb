#include "kernel/regions/region_booleans.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/list_ordering.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/regions/box_grid.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_assembly.h"
#include "kernel/regions/line_overlay.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/region_split.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <initializer_list>
#include <limits>

namespace velmora::kernel {

namespace {

// Each thread's booleans have their own status: a panel builds its ribs side by side, and one
// rib's failure must not fail another, nor a nesting depth changed on two threads at once stop
// the clearing of the status for good.
thread_local uint32_t g_status = 0;
thread_local int g_depth = 0;

CKRegion* RegionAt(CKNode* n) { return static_cast<CKRegion*>(NodeData(n)); }
CKPiece* PieceAt(CKNode* n) { return static_cast<CKPiece*>(NodeData(n)); }

// Clears the status when the outermost operation starts; nested calls add to it.
class StatusScope {
public:
    StatusScope() {
        if (g_depth++ == 0) g_status = 0;
    }
    ~StatusScope() { --g_depth; }
    StatusScope(const StatusScope&) = delete;
    StatusScope& operator=(const StatusScope&) = delete;
};

enum class Op { Union, Subtract, Intersect };

// A piece of a split and whether it lies on the side of the piece before it (SplitRegions), in
// the split's order.
using PieceRuns = std::vector<std::pair<const CKPiece*, char>>;

bool ClassifyPieces(CKSplit* split, CKSplit* other, const std::vector<CKLoop*>* whole, const PieceRuns* runs);

// Whether the box can reach the half-line from the point in direction (c, s).
bool BoxMeetsRay(const CKBox& box, CKPoint point, double c, double s, double near) {
    const CKPoint corners[4] = {{box.xmin, box.ymin}, {box.xmax, box.ymin}, {box.xmin, box.ymax}, {box.xmax, box.ymax}};
    bool left = false, right = false, ahead = false;
    for (const CKPoint& q : corners) {
        const double dx = q.x - point.x, dy = q.y - point.y;
        const double across = dx * s - dy * c;
        if (across <= near) left = true;
        if (across >= -near) right = true;
        if (dx * c + dy * s >= -near) ahead = true;
    }
    return left && right && ahead;
}

// The ray's crossing with one line, by the rules of RayPass. The curve kernel takes lines within
// about 1e-4 rad of parallel for parallel, which loses the crossings of a ray with the nearly
// level sides of a flat surface: the carriers are intersected here without that threshold.
// `start` and `d` are the carrier's start and its end minus its start, t0 .. t1 the curve's range.
// Inlined: the first ray's pass calls it for most of its curves, with the direction known.
[[gnu::always_inline]] inline int LineRayPass(CKPoint start, CKPoint d, double t0, double t1, CKPoint point, double c, double s,
                                              double near, double window, int* count) {
    const CKPoint w{point.x - start.x, point.y - start.y};
    const double denom = d.x * s - d.y * c;  // d x dir
    const double across = w.x * s - w.y * c;  // (P - start) x dir
    const double scale = std::fabs(d.x) + std::fabs(d.y);
    if (std::fabs(denom) <= 1e-15 * scale) return std::fabs(across) <= near ? -1 : 0;
    const double t = across / denom;
    if (t < t0 - window || t > t1 + window) return 0;
    const CKPoint x{start.x + t * d.x, start.y + t * d.y};
    if ((x.x - point.x) * c + (x.y - point.y) * s < -near) return 0;
    // The distance is at least either difference (within its rounding): a crossing that far
    // away needs none.
    const bool far = std::fabs(x.x - point.x) >= 2.0 * near || std::fabs(x.y - point.y) >= 2.0 * near;
    if (!far && PointDistance(x, point) < near) return 2;
    if ((t >= t0 - window && t < t0 + window) || (t > t1 - window && t <= t1 + window)) return -1;
    ++*count;
    return 0;
}

CKPoint LineDirection(const CKLine* line) { return CKPoint{line->end.x - line->start.x, line->end.y - line->start.y}; }

int LineRayPass(const CKCurve* curve, CKPoint point, double c, double s, double near, double window, int* count) {
    const auto* line = static_cast<const CKLine*>(curve->geometry);
    return LineRayPass(line->start, LineDirection(line), curve->start.value, curve->end.value, point, c, s, near, window, count);
}

// The ray's crossings with a curve of any other type, by the rules of RayPass; `ray` and `hits`
// are made on first use and kept for the next curve (the caller frees them).
int CurveRayPass(const CKCurve* curve, CKPoint point, double c, double s, double near, double window, CKCurve** ray,
                 CKList** hits, int* count) {
    if (!*ray) *ray = CurveLineFromVector(point, CKPoint{10.0 * c, 10.0 * s});
    ListFreeWith(*hits, MemFree);
    *hits = ListNew();
    if (!*hits || !*ray) return -1;
    if (CurveIntersectByType(curve, *ray, *hits) < 0) return -1;
    for (CKNode* h = ListHead(*hits); h; h = NodeNext(h)) {
        const auto* x = static_cast<const CKIntersection*>(NodeData(h));
        if (x->kind <= 0 || x->kind % 2 == 0) return -1;
        const double t = x->t1.value, t0 = curve->start.value, t1 = curve->end.value;
        if (t < t0 - window || t > t1 + window) continue;
        const double ahead = (x->point.x - point.x) * c + (x->point.y - point.y) * s;
        if (ahead < -near) continue;
        if (PointDistance(x->point, point) < near) return 2;
        if ((t >= t0 - window && t < t0 + window) || (t > t1 - window && t <= t1 + window)) return -1;
        ++*count;
    }
    return 0;
}

// From this many curves on, the rows are kept sorted from the right with the lines' carriers
// beside them (AxisPass); fewer curves meet few points, and the rows in list order cost less.
inline constexpr size_t kSortedRowsFrom = 1024;

// The curves a classification runs over, and for the pass along +x the curves whose y range
// (widened by `margin`) holds a given y: rows of a grid over y, kept in one array, either in
// list order (`rowItems`) or sorted (`axis` and `lines`).
struct RayIndex {
    std::vector<const CKCurve*> curves;
    double lo = 0.0, height = 1.0;
    int rowCount = 0;
    std::vector<int> rowStart;  // of each row in rowItems or `axis`, and one past the last
    std::vector<int> rowItems;

    // A row's curves as indices into `curves`.
    struct Row {
        const int* first;
        const int* last;
        size_t size() const { return static_cast<size_t>(last - first); }
        int operator[](size_t i) const { return first[i]; }
    };

    // Without rows for a single point: the grid pays off over many points only.
    RayIndex(const CKList* list, double margin, bool withRows) {
        curves.reserve(static_cast<size_t>(std::max(0, ListCount(list))));
        for (CKNode* n = ListHead(list); n; n = NodeNext(n))
            if (NodeData(n)) curves.push_back(static_cast<const CKCurve*>(NodeData(n)));
        if (curves.empty() || !withRows) return;
        double hi = curves[0]->box.ymax;
        lo = curves[0]->box.ymin;
        for (const CKCurve* c : curves) lo = std::min(lo, c->box.ymin), hi = std::max(hi, c->box.ymax);
        lo -= margin;
        hi += margin;
        // Rows about as high as the curves' mean grown height put each curve in two rows or so:
        // rows much lower than tall curves would repeat every tall curve in very many of them.
        double heights = 0.0;
        for (const CKCurve* c : curves) heights += c->box.ymax - c->box.ymin + 2.0 * margin;
        const double n = static_cast<double>(curves.size());
        const double span = hi - lo, mean = heights / n;
        rowCount = static_cast<int>(std::clamp(mean > 0.0 && std::isfinite(mean) ? std::ceil(span / mean) : n, 1.0, n));
        height = hi > lo ? span / rowCount : 1.0;
        rowStart.assign(rowCount + 1, 0);
        for (const CKCurve* c : curves)
            for (int r = RowNumber(c->box.ymin - margin); r <= RowNumber(c->box.ymax + margin); ++r) ++rowStart[r + 1];
        for (int r = 0; r < rowCount; ++r) rowStart[r + 1] += rowStart[r];
        if (curves.size() < kSortedRowsFrom) {
            rowItems.resize(rowStart[rowCount]);
            std::vector<int> fill(rowStart.begin(), rowStart.end() - 1);
            for (int i = 0; i < static_cast<int>(curves.size()); ++i)
                for (int r = RowNumber(curves[i]->box.ymin - margin); r <= RowNumber(curves[i]->box.ymax + margin); ++r) rowItems[fill[r]++] = i;
            return;
        }
        // Each row from the farthest right box end to the nearest, with what the first ray's box
        // test reads at hand, and beside it the lines' carriers in the same order: the ray then
        // looks at the curves right of the point only, and at nothing out of its row's arrays but
        // the other curves' records. The curves are sorted once and dealt to their rows in that
        // order; a box end that is not a number never ends the pass, so it sorts first.
        std::vector<std::pair<double, int>> order(curves.size());
        for (size_t i = 0; i < curves.size(); ++i) {
            const double x = curves[i]->box.xmax;
            order[i] = {std::isnan(x) ? std::numeric_limits<double>::infinity() : x, static_cast<int>(i)};
        }
        std::sort(order.begin(), order.end(), [](const std::pair<double, int>& p, const std::pair<double, int>& q) {
            return p.first > q.first || (p.first == q.first && p.second < q.second);
        });
        axis.resize(rowStart[rowCount]);
        lines.resize(axis.size());
        std::vector<int> fill(rowStart.begin(), rowStart.end() - 1);
        for (const auto& [x, i] : order) {
            const CKCurve* c = curves[i];
            const bool isLine = c->type == kCurveLine;
            LineEntry carrier{};
            if (isLine) {
                const auto* line = static_cast<const CKLine*>(c->geometry);
                carrier = LineEntry{line->start, LineDirection(line), c->start.value, c->end.value};
            }
            for (int r = RowNumber(c->box.ymin - margin); r <= RowNumber(c->box.ymax + margin); ++r) {
                const int k = fill[r]++;
                axis[k] = AxisEntry{c->box.xmax, c->box.ymin, c->box.ymax, i, isLine};
                lines[k] = carrier;
            }
        }
    }
    // A curve of a row as the first ray's box test and the order of the pass read it.
    struct AxisEntry {
        double xmax, ymin, ymax;
        int index;  // into `curves`
        int line;   // whether a line, its carrier in `lines`
    };
    // A line's carrier as LineRayPass reads it.
    struct LineEntry {
        CKPoint start, d;
        double t0, t1;
    };
    std::vector<AxisEntry> axis;   // in the rows of rowStart, each row from the right
    std::vector<LineEntry> lines;  // of the entries of `axis` that are lines, at the same places

    int RowNumber(double y) const {
        if (!(y >= lo)) return 0;
        return std::min(static_cast<int>((y - lo) / height), rowCount - 1);
    }
    bool HasRows() const { return rowCount > 0; }
    bool Sorted() const { return !axis.empty(); }
    size_t RowEntries() const { return rowStart.empty() ? 0 : static_cast<size_t>(rowStart.back()); }
    // False when y lies outside every row.
    bool RowOf(double y, Row* row) const {
        if (rowCount == 0 || !(y >= lo) || !(y <= lo + height * rowCount)) return false;
        const int r = RowNumber(y);
        *row = Row{rowItems.data() + rowStart[r], rowItems.data() + rowStart[r + 1]};
        return true;
    }
    // The row of y in `axis`; false when y lies outside every row.
    bool AxisRowOf(double y, const AxisEntry** first, const AxisEntry** last) const {
        if (rowCount == 0 || !(y >= lo) || !(y <= lo + height * rowCount)) return false;
        const int r = RowNumber(y);
        *first = axis.data() + rowStart[r];
        *last = axis.data() + rowStart[r + 1];
        return true;
    }
};

// One pass of the ray from the point in direction (c, s): 0 decided (count written), 2 on a
// curve, -1 ambiguous. `subset` (indices into the curves) limits the pass along +x.
int RayPass(const std::vector<const CKCurve*>& curves, const RayIndex::Row* subset, CKPoint point, double c,
            double s, bool axis, int* count) {
    const double r = Resolution();
    const double near = 10.0 * r, window = 100.0 * r;
    *count = 0;
    CKList* hits = nullptr;
    CKCurve* ray = nullptr;
    int result = 0;
    const size_t n = subset ? subset->size() : curves.size();
    for (size_t i = 0; i < n && result == 0; ++i) {
        const CKCurve* curve = curves[subset ? (*subset)[i] : i];
        if (axis) {
            if (curve->box.xmax < point.x - near || curve->box.ymin > point.y + near || curve->box.ymax < point.y - near) continue;
        } else if (!BoxMeetsRay(curve->box, point, c, s, near)) {
            continue;
        }
        result = curve->type == kCurveLine ? LineRayPass(curve, point, c, s, near, window, count)
                                           : CurveRayPass(curve, point, c, s, near, window, &ray, &hits, count);
    }
    ListFreeWith(hits, MemFree);
    CurveFree(ray);
    return result;
}

// RayPass along +x over the row of the point's y: the row's curves from the farthest right end
// to the nearest, up to the first that ends left of the point. The pass over the whole row stops
// at the first curve in list order that is not passed cleanly; here the curves come in another
// order, so the answer is that of the first such curve in list order (the curves after it need
// no look), and the count, which only a clean pass reads, is the same sum.
int AxisPass(const RayIndex& index, CKPoint point, int* count) {
    const double r = Resolution();
    const double near = 10.0 * r, window = 100.0 * r;
    *count = 0;
    const RayIndex::AxisEntry* e = nullptr;
    const RayIndex::AxisEntry* last = nullptr;
    if (!index.AxisRowOf(point.y, &e, &last)) return 0;
    CKList* hits = nullptr;
    CKCurve* ray = nullptr;
    int result = 0, first = std::numeric_limits<int>::max();
    for (; e != last && !(e->xmax < point.x - near); ++e) {
        if (e->ymin > point.y + near || e->ymax < point.y - near || e->index > first) continue;
        int k;
        if (e->line) {
            const RayIndex::LineEntry& l = index.lines[e - index.axis.data()];
            k = LineRayPass(l.start, l.d, l.t0, l.t1, point, 1.0, 0.0, near, window, count);
        } else {
            k = CurveRayPass(index.curves[e->index], point, 1.0, 0.0, near, window, &ray, &hits, count);
        }
        if (k != 0) {
            first = e->index;
            result = k;
        }
    }
    ListFreeWith(hits, MemFree);
    CurveFree(ray);
    return result;
}

// The ends of a line curve's segment; false for other curves.
bool SegmentEnds(const CKCurve* c, CKPoint* a, CKPoint* b) {
    if (c->type != kCurveLine) return false;
    const auto* line = static_cast<const CKLine*>(c->geometry);
    const CKPoint d{line->end.x - line->start.x, line->end.y - line->start.y};
    *a = CKPoint{line->start.x + c->start.value * d.x, line->start.y + c->start.value * d.y};
    *b = CKPoint{line->start.x + c->end.value * d.x, line->start.y + c->end.value * d.y};
    return true;
}

double SegmentPointDistance(CKPoint p, CKPoint a, CKPoint b) {
    const CKPoint d{b.x - a.x, b.y - a.y};
    const double l2 = d.x * d.x + d.y * d.y;
    double t = l2 > 0.0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * d.x), p.y - (a.y + t * d.y));
}

// Whether two line curves stay farther apart than `gap`: segments that do not cross are nearest
// at an end of one of them. Any other pair of curves counts as near.
bool LinesApart(const CKCurve* c, const CKCurve* e, double gap) {
    CKPoint a0, a1, b0, b1;
    if (!SegmentEnds(c, &a0, &a1) || !SegmentEnds(e, &b0, &b1)) return false;
    if (SegmentPointDistance(a0, b0, b1) <= gap || SegmentPointDistance(a1, b0, b1) <= gap ||
        SegmentPointDistance(b0, a0, a1) <= gap || SegmentPointDistance(b1, a0, a1) <= gap)
        return false;
    auto side = [](CKPoint p, CKPoint q, CKPoint r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x) > 0.0; };
    return side(a0, a1, b0) == side(a0, a1, b1) || side(b0, b1, a0) == side(b0, b1, a1);
}

int ClassifyIndexed(const RayIndex& index, CKPoint point) {
    if (index.curves.empty()) return 1;
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return 3;
    // Turning the ray the other way is turning every curve about the point: the same test
    // without copying the curves.
    for (int turn = 0; turn <= kRayTurnLimit; ++turn) {
        const double angle = -turn * kRayTurn;
        const double c = turn ? std::cos(angle) : 1.0, s = turn ? std::sin(angle) : 0.0;
        int count = 0;
        int k;
        if (turn == 0 && index.Sorted()) {
            k = AxisPass(index, point, &count);
        } else {
            RayIndex::Row row{nullptr, nullptr};
            const RayIndex::Row* subset = nullptr;
            if (turn == 0 && index.HasRows()) {
                if (!index.RowOf(point.y, &row)) row = RayIndex::Row{nullptr, nullptr};
                subset = &row;
            }
            k = RayPass(index.curves, subset, point, c, s, turn == 0, &count);
        }
        if (k == 2) return 2;
        if (k == 0) return count % 2 ? 0 : 1;
    }
    return 3;
}

// ---- Loops carried whole ----

struct Circle {
    CKPoint centre;
    double radius;
};

// The circle an arc lies on; false for other curves and where the arc's middle point does not lie
// on the circle found.
bool ArcCircle(const CKCurve* c, Circle* out) {
    if (c->type != kCurveArc) return false;
    const auto* arc = static_cast<const CKArc*>(c->geometry);
    const double b = arc->segment.bulge;
    if (arc->zeroRadius || !std::isfinite(b) || std::fabs(b) < 1e-6) return false;
    if (!CurveArcCentre(c, &out->centre)) return false;
    out->radius = CurveArcRadius(c);
    CKParam mid;
    CurveMidParam(c, &mid);
    CKPoint p;
    if (!std::isfinite(out->radius) || !CurveEvaluate(c, &mid, 0, &p)) return false;
    return std::fabs(PointDistance(p, out->centre) - out->radius) <= 1e-9 * std::max(1.0, out->radius);
}

// Whether two curves stay farther apart than `gap`, for lines and arcs (an arc taken as its
// whole circle); any other pair counts as near.
bool CurvesApart(const CKCurve* c, const CKCurve* e, double gap) {
    if (c->type == kCurveLine && e->type == kCurveLine) return LinesApart(c, e, gap);
    if (c->type == kCurveLine) std::swap(c, e);
    Circle cc, ce;
    if (!ArcCircle(c, &cc)) return false;
    CKPoint a0, a1;
    if (SegmentEnds(e, &a0, &a1)) {
        const double nearest = SegmentPointDistance(cc.centre, a0, a1);
        const double farthest = std::max(PointDistance(cc.centre, a0), PointDistance(cc.centre, a1));
        return nearest > cc.radius + gap || farthest < cc.radius - gap;
    }
    if (!ArcCircle(e, &ce)) return false;
    const double d = PointDistance(cc.centre, ce.centre);
    return d > cc.radius + ce.radius + gap || d < std::fabs(cc.radius - ce.radius) - gap;
}

// An edge of a loop in the search for clear loops: its curve, loop and place in the loop.
struct Item {
    const CKCurve* curve;
    int loop, index;
    double xmin;  // of the curve's box, at hand for the sweep's sort
};

// Whether two of the edges (of different loops, or of one loop of `loopEdges` edges and not
// neighbours there) come within `gap`: a sweep along x over their boxes, where a uniform grid
// would put a fine hole's hundreds of edges in the few cells of a coarse outline.
bool AnyNearPair(const std::vector<Item>& items, double gap, int loopEdges) {
    // The edges come in loop order: runs of rising or falling left sides (a round hole has two
    // or three) order them in about linear time.
    std::vector<std::pair<double, int>> order(items.size());
    for (size_t i = 0; i < items.size(); ++i) order[i] = {items[i].xmin, static_cast<int>(i)};
    SortKeysByRuns(order);
    std::vector<int> active;
    for (const auto& [x, i] : order) {
        const Item& p = items[i];
        for (size_t k = 0; k < active.size();) {
            const Item& q = items[active[k]];
            if (q.curve->box.xmax + gap < x - gap) {
                active[k] = active.back();
                active.pop_back();
                continue;
            }
            ++k;
            if (!BoxesOverlapMargin(&p.curve->box, &q.curve->box, gap)) continue;
            if (p.loop == q.loop) {
                const int d = std::abs(p.index - q.index);
                if (loopEdges == 0 || d == 1 || d == loopEdges - 1) continue;  // neighbours share a joint
            }
            if (!CurvesApart(p.curve, q.curve, gap)) return true;
        }
        active.push_back(i);
    }
    return false;
}

// The loops of both operands (a's first) and, for each, whether it keeps farther than `gap` from
// every other loop of either operand and from itself away from its own joints. Such a loop meets
// nothing the overlay could cut, snap or chain it with: it stays as it is and lies wholly on one
// side of the other operand. Open, degenerate and empty loops are never clear.
void FindClearLoops(const CKRegion* a, const CKRegion* b, double gap, std::vector<CKLoop*>& loops, std::vector<char>& clear) {
    for (const CKRegion* r : {a, b}) {
        for (CKNode* l = ListHead(r->loops); l; l = NodeNext(l)) {
            auto* loop = static_cast<CKLoop*>(NodeData(l));
            loops.push_back(loop);
            clear.push_back(loop->closed && ListCount(loop->edges) > 0 ? 1 : 0);
        }
    }
    int open = static_cast<int>(std::count(clear.begin(), clear.end(), 1));
    if (open == 0) return;
    // Loops that plainly cross need nothing more: a few joints of one loop on both sides of a
    // loop of the other operand prove it (the loop between them must cross).
    const size_t countA = static_cast<size_t>(ListCount(a->loops));
    std::vector<const CKCurve*> curves;
    for (size_t q = countA; q < loops.size() && open > 0; ++q) {
        curves.clear();
        for (size_t p = 0; p < countA && open > 0; ++p) {
            if ((!clear[p] && !clear[q]) || !BoxesOverlapMargin(&loops[p]->box, &loops[q]->box, gap)) continue;
            if (curves.empty())
                for (CKNode* n = ListHead(loops[q]->edges); n; n = NodeNext(n))
                    if (static_cast<CKEdge*>(NodeData(n))->curve) curves.push_back(static_cast<CKEdge*>(NodeData(n))->curve);
            const int n = ListCount(loops[p]->edges), probes = std::min(n, 4);
            bool in = false, out = false;
            CKNode* node = ListHead(loops[p]->edges);
            for (int k = 0, at = 0; k < probes && node && !(in && out); ++k) {
                for (; at < k * n / probes && node; ++at) node = NodeNext(node);
                CKPoint v;
                if (!node || !EdgeStartPoint(static_cast<CKEdge*>(NodeData(node)), &v)) continue;
                // Only the first ray: a joint it leaves undecided proves nothing here.
                int count = 0;
                if (RayPass(curves, nullptr, v, 1.0, 0.0, true, &count) != 0) continue;
                in = in || count % 2 == 1;
                out = out || count % 2 == 0;
            }
            if (in && out) {
                open -= clear[p] + clear[q];
                clear[p] = clear[q] = 0;
            }
        }
    }
    if (open == 0) return;
    // Edges with a curve: a loop with an edge without one is never clear.
    std::vector<std::vector<Item>> edges(loops.size());
    for (size_t li = 0; li < loops.size(); ++li) {
        if (!clear[li]) continue;
        edges[li].reserve(static_cast<size_t>(ListCount(loops[li]->edges)));
        int k = 0;
        for (CKNode* n = ListHead(loops[li]->edges); n; n = NodeNext(n), ++k) {
            const CKCurve* c = static_cast<CKEdge*>(NodeData(n))->curve;
            if (c) edges[li].push_back(Item{c, static_cast<int>(li), k, c->box.xmin}); else clear[li] = 0;
        }
    }
    // Every pair of loops whose boxes meet, one of them still clear: only the edges of each that
    // reach the other's box can come near it. Then each loop left clear against its own edges.
    std::vector<Item> batch;
    auto gather = [&](size_t li) {  // the edges of a loop found unclear before they were gathered
        if (!edges[li].empty() || clear[li]) return;
        int k = 0;
        for (CKNode* n = ListHead(loops[li]->edges); n; n = NodeNext(n), ++k)
            if (const CKCurve* c = static_cast<CKEdge*>(NodeData(n))->curve) edges[li].push_back(Item{c, static_cast<int>(li), k, c->box.xmin});
    };
    for (size_t p = 0; p < loops.size(); ++p) {
        for (size_t q = p + 1; q < loops.size(); ++q) {
            if ((!clear[p] && !clear[q]) || !BoxesOverlapMargin(&loops[p]->box, &loops[q]->box, gap)) continue;
            gather(p);
            gather(q);
            batch.clear();
            for (const Item& e : edges[p])
                if (BoxesOverlapMargin(&e.curve->box, &loops[q]->box, gap)) batch.push_back(e);
            const size_t mine = batch.size();
            for (const Item& e : edges[q])
                if (BoxesOverlapMargin(&e.curve->box, &loops[p]->box, gap)) batch.push_back(e);
            if (mine == 0 || batch.size() == mine || !AnyNearPair(batch, gap, 0)) continue;
            clear[p] = clear[q] = 0;
        }
    }
    for (size_t li = 0; li < loops.size(); ++li) {
        if (!clear[li]) continue;
        if (LoopOrientation(loops[li]) == 2) {
            clear[li] = 0;
            continue;
        }
        if (AnyNearPair(edges[li], gap, ListCount(loops[li]->edges))) clear[li] = 0;
    }
}

// The side of the other operand a clear loop lies on (0 inside, 1 outside), by its first
// edges' sample points; 3 when none decides.
int ClassifyWhole(const CKLoop* loop, const RayIndex& other) {
    int tries = 0;
    for (CKNode* n = ListHead(loop->edges); n && tries < 4; n = NodeNext(n), ++tries) {
        const CKCurve* c = static_cast<CKEdge*>(NodeData(n))->curve;
        CKParam t{c->start.value + kPieceSampleFraction * (c->end.value - c->start.value), 0};
        ParamSyncByType(c, &t);
        CKPoint p;
        if (!CurveEvaluate(c, &t, 0, &p)) continue;
        const int code = ClassifyIndexed(other, p);
        if (code == 0 || code == 1) return code;
    }
    return 3;
}

// The curves of a region's loops, in order, for a classification without rows.
RayIndex RegionCurves(const CKRegion* region) {
    RayIndex index(nullptr, 0.0, false);
    for (CKNode* l = ListHead(region->loops); l; l = NodeNext(l))
        for (CKNode* n = ListHead(static_cast<CKLoop*>(NodeData(l))->edges); n; n = NodeNext(n))
            if (static_cast<CKEdge*>(NodeData(n))->curve) index.curves.push_back(static_cast<CKEdge*>(NodeData(n))->curve);
    return index;
}

// Splits and classifies the two regions against each other and adds the curves the boolean
// keeps to `curves`; `wholeA` and `wholeB` are loops of the operands left out of the regions,
// which the pieces are classified against as well.
void Overlay(CKRegion* a, CKRegion* b, Op op, bool snapOuterLoops, const std::vector<CKLoop*>* wholeA,
             const std::vector<CKLoop*>* wholeB, CKList* curves) {
    CKSplit* sa = SplitNew(a);
    CKSplit* sb = SplitNew(b);
    if (!sa || !sb) {
        RegionStatusAdd(kRegionStatusFailed);
    } else {
        std::vector<char> sidesA, sidesB;
        if (!SplitRegions(sa, sb, snapOuterLoops, &sidesA, &sidesB)) RegionStatusAdd(kRegionStatusFailed);
        auto runsOf = [](const CKSplit* split, const std::vector<char>& sides) {
            PieceRuns runs;
            runs.reserve(sides.size());
            size_t i = 0;
            for (CKNode* n = ListHead(split->unclassified); n && i < sides.size(); n = NodeNext(n), ++i) runs.emplace_back(PieceAt(n), sides[i]);
            return runs;
        };
        const PieceRuns runsA = runsOf(sa, sidesA), runsB = runsOf(sb, sidesB);
        if (!ClassifyPieces(sa, sb, wholeB, &runsA) || !ClassifyPieces(sb, sa, wholeA, &runsB)) RegionStatusAdd(kRegionStatusFailed);
        if (ListCount(sa->unclassified) + ListCount(sb->unclassified) > 0) RegionStatusAdd(kRegionStatusUnpartnered);
        switch (op) {
        case Op::Union:
            PiecesTakeCurves(sa->outside, curves);
            PiecesTakeCurves(sb->outside, curves);
            PiecesTakeCurves(sa->same, curves);
            break;
        case Op::Subtract:
            PiecesTakeCurves(sa->outside, curves);
            PiecesTakeCurves(sb->inside, curves);
            PiecesTakeCurves(sa->opposite, curves);
            break;
        case Op::Intersect:
            PiecesTakeCurves(sa->inside, curves);
            PiecesTakeCurves(sb->inside, curves);
            PiecesTakeCurves(sa->same, curves);
            break;
        }
    }
    SplitFree(sa);
    SplitFree(sb);
}

// Regions from the kept curves and the loops carried whole (which the list takes): the
// assembly of RegionsFromCurves with those loops among the ones it chained.
void Assemble(CKList* curves, CKList* whole, CKList* out) {
    CKList* loops = LoopsFromCurves(nullptr, curves, nullptr, false, 10.0 * Resolution());
    if (!loops) {
        ListFreeWith(whole, LoopFreeElement);
        RegionStatusAdd(kRegionStatusFailed);
        return;
    }
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n))
        if (static_cast<CKLoop*>(NodeData(n))->closed) LoopOrient(static_cast<CKLoop*>(NodeData(n)), true);
    ListConcat(loops, whole);
    ListFree(whole);
    LoopsGroupIntoRegions(loops, out);
    if (ListCount(loops) > 0) RegionStatusAdd(kRegionStatusOpenChain);
    ListFreeWith(loops, LoopFreeElement);
}

// Whether a clear loop of the first (second) operand on side `code` of the other belongs to the
// result.
bool Keeps(Op op, bool first, int code) {
    switch (op) {
    case Op::Union: return code == 1;
    case Op::Subtract: return first ? code == 1 : code == 0;
    case Op::Intersect: break;
    }
    return code == 0;
}

// The boolean into `out`. `takeA`, `takeB`: the loops of that operand that go into the result
// whole are moved there, not copied (for an operand the caller frees next). `wholeOnly`: only
// when every loop of both is clear; false, with the operands and `out` untouched, when one is not.
bool Boolean(CKRegion* a, CKRegion* b, CKList* out, Op op, bool takeA, bool takeB, bool wholeOnly) {
    // Polygons in general position need neither snapping nor rays: the line overlay answers them.
    if (!wholeOnly) {
        const LineOverlayOp lineOp = op == Op::Union ? LineOverlayOp::Union : op == Op::Subtract ? LineOverlayOp::Subtract : LineOverlayOp::Intersect;
        if (LineOverlay(a, b, lineOp, takeA, takeB, out)) return true;
    }
    // Loops that meet nothing of the other operand nor of their own need no overlay: one probe
    // tells their side, and they go into the result whole. Only the others are split.
    std::vector<CKLoop*> loops;
    std::vector<char> clear;
    FindClearLoops(a, b, std::max(1000.0 * Resolution(), 10.0 * ModelTol()), loops, clear);
    if (wholeOnly && std::find(clear.begin(), clear.end(), 0) != clear.end()) return false;
    CKList* curves = ListNew();
    CKList* whole = ListNew();
    if (!curves || !whole) {
        RegionStatusAdd(kRegionStatusFailed);
        ListFree(curves);
        ListFree(whole);
        return true;
    }
    const size_t countA = static_cast<size_t>(ListCount(a->loops));
    bool anyClear = false;
    std::vector<int> side(loops.size(), 3);  // of the other operand, for the clear loops
    for (int first = 1; first >= 0; --first) {
        const size_t from = first ? 0 : countA, to = first ? countA : loops.size();
        std::vector<CKLoop*> mine;
        for (size_t i = from; i < to; ++i)
            if (clear[i]) mine.push_back(loops[i]);
        if (mine.empty()) continue;
        // Short edges go as the split would take them from the operand.
        CKList* list = ListNew();
        if (!list) {
            for (size_t i = from; i < to; ++i) clear[i] = 0;
            continue;
        }
        for (CKLoop* l : mine) ListAppend(list, l);
        CKRegion part{list, nullptr, 0};
        RegionRemoveShortEdges(&part);
        ListFree(list);
        ResolutionScope fine(KernelGetResolution() * kClassifyResolutionFactor);
        // Rows over y pay off over many probes only.
        const RayIndex other = RegionCurves(first ? b : a);
        for (size_t i = from; i < to; ++i) {
            if (!clear[i]) continue;
            side[i] = ClassifyWhole(loops[i], other);
            if (side[i] == 3) clear[i] = 0;  // the overlay decides it piece by piece
            else anyClear = true;
        }
    }
    if (wholeOnly && std::find(clear.begin(), clear.end(), 0) != clear.end()) {
        ListFree(curves);
        ListFree(whole);
        return false;
    }
    // Taken from `a` only now: the loops of b were classified against all of a's.
    for (size_t i = 0; i < loops.size(); ++i) {
        if (!clear[i] || !Keeps(op, i < countA, side[i])) continue;
        CKLoop* copy = RegionLoopCarriedWhole(loops[i], i < countA ? takeA : takeB);
        if (copy) ListAppend(whole, copy); else RegionStatusAdd(kRegionStatusFailed);
    }
    if (!anyClear) {
        Overlay(a, b, op, true, nullptr, nullptr, curves);
    } else if (std::find(clear.begin(), clear.end(), 0) != clear.end()) {
        std::vector<CKLoop*> wholeA, wholeB;
        CKList* partA = ListNew();
        CKList* partB = ListNew();
        if (partA && partB) {
            for (size_t i = 0; i < loops.size(); ++i) {
                std::vector<CKLoop*>& w = i < countA ? wholeA : wholeB;
                if (clear[i]) w.push_back(loops[i]); else ListAppend(i < countA ? partA : partB, loops[i]);
            }
            // The operands' first loops are snapped onto each other only when both are split.
            const bool snapOuter = countA > 0 && loops.size() > countA && !clear[0] && !clear[countA];
            CKList* fullA = a->loops;
            CKList* fullB = b->loops;
            a->loops = partA;
            b->loops = partB;
            Overlay(a, b, op, snapOuter, &wholeA, &wholeB, curves);
            a->loops = fullA;
            b->loops = fullB;
        } else {
            RegionStatusAdd(kRegionStatusFailed);
        }
        ListFree(partA);
        ListFree(partB);
    }
    Assemble(curves, whole, out);
    ListFreeWith(curves, CurveFreeElement);
    return true;
}

CKList* RegionBoolean(CKRegion* a, CKRegion* b, CKList* out, Op op, bool takeA = false, bool takeB = false) {
    StatusScope status;
    if (!out) out = ListNew();
    if (out && a && b) Boolean(a, b, out, op, takeA, takeB, false);
    return out;
}

void FreeRegionsIn(CKList* list) {
    for (CKNode* n = ListHead(list); n; n = NodeNext(n)) RegionFree(RegionAt(n));
    ListClear(list);
}

}  // namespace

// A record like those the loop assembly builds.
CKLoop* RegionLoopCarriedWhole(CKLoop* loop, bool take) {
    CKLoop* copy = loop;
    if (take) {
        ListRemoveData(loop->region->loops, loop);
        loop->region = nullptr;
        ListFreeWith(loop->links, MemFree);
        loop->links = nullptr;
    } else {
        copy = LoopCopy(loop, nullptr, nullptr);
    }
    if (!copy) return nullptr;
    copy->source = nullptr;
    copy->flags = 0;
    for (CKNode* n = ListHead(copy->edges); n; n = NodeNext(n)) {
        auto* e = static_cast<CKEdge*>(NodeData(n));
        e->source = nullptr;
        e->partner = nullptr;
        e->flags = 0;
        e->junctionClass = 0;
        std::fill(std::begin(e->junction), std::end(e->junction), 0);
    }
    LoopOrient(copy, true);
    return copy;
}

uint32_t RegionLastStatus() { return g_status; }
void RegionStatusClear() { g_status = 0; }
void RegionStatusAdd(uint32_t bits) { g_status |= bits; }

ResolutionScope::ResolutionScope(double resolution) : m_saved(KernelGetResolution()) { KernelSetResolution(resolution); }
ResolutionScope::~ResolutionScope() { KernelSetResolution(m_saved); }

CKList* RegionUnion(CKRegion* a, CKRegion* b, CKList* out) { return RegionBoolean(a, b, out, Op::Union); }
CKList* RegionSubtract(CKRegion* a, CKRegion* b, CKList* out) { return RegionBoolean(a, b, out, Op::Subtract); }
CKList* RegionIntersect(CKRegion* a, CKRegion* b, CKList* out) { return RegionBoolean(a, b, out, Op::Intersect); }

int CurvesClassifyPoint(const CKList* curves, CKPoint point) {
    if (ListCount(curves) == 0) return 1;
    return ClassifyIndexed(RayIndex(curves, 20.0 * Resolution(), false), point);
}

struct CurvesClassifier::Index {
    RayIndex rays;
};

// The rows give the first ray every curve its box test keeps: each such curve has a y range
// holding the point's within twice its margin.
CurvesClassifier::CurvesClassifier(const CKList* curves)
    : m_index(ListCount(curves) == 0 ? nullptr : std::make_unique<Index>(Index{RayIndex(curves, 20.0 * Resolution(), true)})) {}

CurvesClassifier::~CurvesClassifier() = default;

int CurvesClassifier::Classify(CKPoint point) const { return m_index ? ClassifyIndexed(m_index->rays, point) : 1; }

int SplitClassifyPoint(const CKSplit* split, CKPoint point, const CKCurve* curve) {
    (void)curve;
    CKList* curves = SplitCollectCurves(split);
    const int code = CurvesClassifyPoint(curves, point);
    ListFree(curves);
    return code;
}

CKNode* SplitFindBoundaryPartner(const CKPiece* piece, const CKList* pieces, int* same) {
    if (!piece || !piece->curve) return nullptr;
    CKParam mid;
    CurveMidParam(piece->curve, &mid);
    CKPoint p, t;
    if (!CurveEvaluate(piece->curve, &mid, 0, &p) || !CurveTangentAt(piece->curve, &mid, &t)) return nullptr;
    if (piece->source && piece->source->sense == -1) t = VecNegate(t);
    const double tol = 200.0 * Resolution();
    CKNode* best = nullptr;
    double bestD = 1.0;
    for (CKNode* n = ListHead(pieces); n; n = NodeNext(n)) {
        const CKPiece* q = PieceAt(n);
        if (!q->curve || !BoxContainsPoint(&q->curve->box, p, tol)) continue;
        double d = 0.0;
        CKParam u;
        if (CurveLocatePoint(q->curve, p, tol, &u, &d) && d < bestD) {
            best = n;
            bestD = d;
        }
    }
    if (!best) return nullptr;
    const CKPiece* q = PieceAt(best);
    CKParam u;
    CKPoint tq;
    if (!CurveLocatePoint(q->curve, p, tol, &u, nullptr) || !CurveTangentAt(q->curve, &u, &tq)) return nullptr;
    if (q->source && q->source->sense == -1) tq = VecNegate(tq);
    if (same) *same = VecDot(t, tq) > 0 ? 1 : 0;
    return best;
}

bool SplitClassifyEdges(CKSplit* split, CKSplit* other) { return ClassifyPieces(split, other, nullptr, nullptr); }

namespace {

// SplitClassifyEdges against the other split's pieces and the curves of `whole`, loops of the
// other operand that the split left out. With `runs`, a piece on the side of the piece before it
// takes that piece's answer without a ray.
bool ClassifyPieces(CKSplit* split, CKSplit* other, const std::vector<CKLoop*>* whole, const PieceRuns* runs) {
    if (!split || !other) return false;
    ResolutionScope fine(KernelGetResolution() * kClassifyResolutionFactor);
    // The other split's pieces only move between its lists while this runs: one list of their
    // curves serves every sample point.
    CKList* boundary = SplitCollectCurves(other);
    if (!boundary) return false;
    if (whole)
        for (const CKLoop* loop : *whole)
            for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n))
                if (static_cast<CKEdge*>(NodeData(n))->curve) ListAppend(boundary, static_cast<CKEdge*>(NodeData(n))->curve);
    const RayIndex index(boundary, 20.0 * Resolution(), true);
    // A piece that keeps clear of every boundary curve lies wholly on one side; the next piece,
    // joined to it and clear as well, lies on the same side (no path between them meets the
    // boundary) and takes its answer without a ray. That pays only where the ray's rows are
    // crowded: elsewhere a ray costs less than the clearance test.
    const double clearance = 1000.0 * Resolution();
    const bool handOn = index.HasRows() && index.RowEntries() > 16 * static_cast<size_t>(index.rowCount);
    std::vector<CKBox> boundaryBoxes;
    if (handOn) {
        boundaryBoxes.reserve(index.curves.size());
        for (const CKCurve* b : index.curves) boundaryBoxes.push_back(b->box);
    }
    const BoxGrid reach(boundaryBoxes, clearance);
    std::vector<int> near;
    auto clear = [&](const CKCurve* c) {
        if (!handOn) return false;
        reach.Near(c->box, near);
        for (int j : near)
            if (BoxesOverlapMargin(&c->box, &boundaryBoxes[j], clearance) && !LinesApart(c, index.curves[j], clearance)) return false;
        return true;
    };
    auto joined = [&](const CKCurve* a, const CKCurve* b) {
        CKPoint as, ae, bs, be;
        if (!CurveStartPoint(a, &as) || !CurveEndPoint(a, &ae) || !CurveStartPoint(b, &bs) || !CurveEndPoint(b, &be)) return false;
        const double gap = 0.5 * clearance;
        return PointDistance(ae, bs) <= gap || PointDistance(ae, be) <= gap || PointDistance(as, bs) <= gap || PointDistance(as, be) <= gap;
    };
    const CKCurve* lastClear = nullptr;  // the last piece classified, when clear and decided
    int lastCode = 3;
    bool ok = true;
    size_t run = 0;                      // the piece's place in `runs`
    const CKPiece* lastPiece = nullptr;  // the piece visited before
    for (CKNode* n = ListHead(split->unclassified); n;) {
        CKNode* next = NodeNext(n);
        CKPiece* piece = PieceAt(n);
        const CKCurve* c = piece->curve;
        if (!c) {
            ok = false;
            break;
        }
        int code = 3;
        bool shares = false;
        if (runs) {
            // The list only loses pieces while this runs: the pieces ahead in `runs` are in order.
            while (run < runs->size() && (*runs)[run].first != piece) ++run;
            shares = run > 0 && run < runs->size() && (*runs)[run].second && (*runs)[run - 1].first == lastPiece &&
                     (lastCode == 0 || lastCode == 1);
        }
        const bool isClear = !shares && clear(c);
        const bool inherit = shares || (isClear && lastClear && joined(lastClear, c));
        if (inherit) code = lastCode;
        for (double f : {kPieceSampleFraction, kPieceSecondSampleFraction}) {
            if (inherit) break;
            CKParam t{c->start.value + f * (c->end.value - c->start.value), 0};
            ParamSyncByType(c, &t);
            CKPoint p;
            if (!CurveEvaluate(c, &t, 0, &p)) {
                ok = false;
                break;
            }
            code = ClassifyIndexed(index, p);
            if (code != 3) break;
        }
        if (!ok) break;
        lastClear = isClear && (code == 0 || code == 1) ? c : nullptr;
        lastPiece = piece;
        lastCode = code;
        if (code == 0) {
            ListRemoveNode(split->unclassified, n);
            ListAppend(split->inside, piece);
        } else if (code == 1) {
            ListRemoveNode(split->unclassified, n);
            ListAppend(split->outside, piece);
        } else if (code == 2) {
            int same = 0;
            CKNode* partner = SplitFindBoundaryPartner(piece, other->unclassified, &same);
            if (partner) {
                CKPiece* q = PieceAt(partner);
                if (next == partner) next = NodeNext(next);
                ListRemoveNode(other->unclassified, partner);
                ListRemoveNode(split->unclassified, n);
                ListAppend(same ? split->same : split->opposite, piece);
                ListAppend(same ? other->same : other->opposite, q);
            }
        } else {
            RegionStatusAdd(kRegionStatusUndecided);
        }
        n = next;
    }
    ListFree(boundary);
    return ok;
}

}  // namespace

CKList* RegionUnionIntoList(CKRegion* region, CKList* running, CKList* scratch) {
    if (!running) return running;
    CKList* fresh = scratch ? scratch : ListNew();
    if (!fresh) return running;
    CKNode* head = ListHead(running);
    if (head) {
        RegionUnion(region, RegionAt(head), fresh);
        for (CKNode* n = NodeNext(head); n; n = NodeNext(n)) {
            CKRegion* copy = RegionCopy(RegionAt(n));
            if (copy) ListAppend(fresh, copy); else RegionStatusAdd(kRegionStatusFailed);
        }
    } else {
        CKRegion* copy = RegionCopy(region);
        if (copy) ListAppend(fresh, copy);
    }
    FreeRegionsIn(running);
    ListConcat(running, fresh);
    if (!scratch) ListFree(fresh);
    return running;
}

CKList* RegionUnionList(const CKRegion* region, CKList* list, CKList* out) {
    StatusScope status;
    if (!out) out = ListNew();
    if (!out || !region) return out;
    CKList* running = ListNew();
    CKRegion* first = RegionCopy(region);
    if (!running || !first) {
        RegionFree(first);
        ListFree(running);
        return out;
    }
    ListAppend(running, first);
    for (CKNode* n = ListHead(list); n; n = NodeNext(n)) RegionUnionIntoList(RegionAt(n), running, nullptr);
    ListConcat(out, running);
    ListFree(running);
    return out;
}

CKList* RegionIntersectEach(CKRegion* region, CKList* list, CKList* out) {
    StatusScope status;
    if (!out) out = ListNew();
    for (CKNode* n = ListHead(list); n && out; n = NodeNext(n)) RegionIntersect(region, RegionAt(n), out);
    return out;
}

CKList* RegionIntersectAll(CKList* list, CKList* out) {
    StatusScope status;
    if (!out) out = ListNew();
    if (!out || ListCount(list) == 0) return out;
    CKList* running = ListNew();
    CKRegion* first = RegionCopy(RegionAt(ListHead(list)));
    if (!running || !first) {
        RegionFree(first);
        ListFree(running);
        return out;
    }
    ListAppend(running, first);
    for (CKNode* n = NodeNext(ListHead(list)); n && ListCount(running) > 0; n = NodeNext(n)) {
        CKList* scratch = ListNew();
        if (!scratch) break;
        for (CKNode* r = ListHead(running); r; r = NodeNext(r)) RegionIntersect(RegionAt(n), RegionAt(r), scratch);
        FreeRegionsIn(running);
        ListConcat(running, scratch);
        ListFree(scratch);
    }
    ListConcat(out, running);
    ListFree(running);
    return out;
}

namespace {

// RegionSubtractFromList; `takeR`: r is freed after, and its loops may move into a result when a
// single running region is left to subtract it from.
CKList* SubtractFromRunning(CKRegion* r, CKList* running, CKList* scratch, bool takeR) {
    if (!running) return running;
    CKList* fresh = scratch ? scratch : ListNew();
    if (!fresh) return running;
    // The running regions are freed next: their loops move into the results.
    const bool single = ListCount(running) == 1;
    for (CKNode* n = ListHead(running); n; n = NodeNext(n)) RegionBoolean(RegionAt(n), r, fresh, Op::Subtract, true, takeR && single);
    FreeRegionsIn(running);
    ListConcat(running, fresh);
    if (!scratch) ListFree(fresh);
    return running;
}

CKList* SubtractEach(const CKRegion* region, CKList* list, CKList* out, bool takeList) {
    StatusScope status;
    if (!out) out = ListNew();
    if (!out || !region) return out;
    CKList* running = ListNew();
    CKRegion* first = RegionCopy(region);
    if (!running || !first) {
        RegionFree(first);
        ListFree(running);
        return out;
    }
    ListAppend(running, first);
    for (CKNode* n = ListHead(list); n && ListCount(running) > 0; n = NodeNext(n)) SubtractFromRunning(RegionAt(n), running, nullptr, takeList);
    ListConcat(out, running);
    ListFree(running);
    return out;
}

}  // namespace

CKList* RegionSubtractFromList(CKRegion* r, CKList* running, CKList* scratch) { return SubtractFromRunning(r, running, scratch, false); }

CKList* RegionSubtractEach(const CKRegion* region, CKList* list, CKList* out) { return SubtractEach(region, list, out, false); }

namespace {

// Whether no two of the regions' outer loops have boxes within `gap` of each other.
bool OuterBoxesApart(const CKList* regions, double gap) {
    std::vector<CKBox> boxes;
    for (CKNode* n = ListHead(regions); n; n = NodeNext(n)) {
        const auto* outer = static_cast<const CKLoop*>(ListFirstData(RegionAt(n)->loops));
        if (!outer) return false;
        boxes.push_back(outer->box);
    }
    std::sort(boxes.begin(), boxes.end(), [](const CKBox& p, const CKBox& q) { return p.xmin < q.xmin; });
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size() && boxes[j].xmin <= boxes[i].xmax + gap; ++j)
            if (BoxesOverlapMargin(&boxes[i], &boxes[j], gap)) return false;
    return true;
}

// The region minus regions that lie apart from each other, in one pass when every loop of
// them all is clear of every other and of the region's: the loops of `regions` move into the
// result. False, with nothing changed, when the pass does not apply.
bool SubtractApartInOnePass(const CKRegion* region, CKList* regions, CKList* out) {
    if (ListCount(regions) < 2 || !OuterBoxesApart(regions, std::max(1000.0 * Resolution(), 10.0 * ModelTol()))) return false;
    CKList* all = ListNew();
    CKRegion* copy = RegionCopy(region);
    bool done = false;
    if (all && copy) {
        for (CKNode* n = ListHead(regions); n; n = NodeNext(n))
            for (CKNode* l = ListHead(RegionAt(n)->loops); l; l = NodeNext(l)) ListAppend(all, NodeData(l));
        // One operand of every loop: clear loops are classified by parity against all its curves,
        // which counts each of the separate regions on its own.
        CKRegion others{all, nullptr, 0};
        for (CKNode* l = ListHead(all); l; l = NodeNext(l)) static_cast<CKLoop*>(NodeData(l))->region = &others;
        done = Boolean(copy, &others, out, Op::Subtract, true, true, true);
        // The loops left behind go back to their regions; those the result took have none.
        for (CKNode* n = ListHead(regions); n; n = NodeNext(n)) {
            CKList* loops = RegionAt(n)->loops;
            for (CKNode* l = ListHead(loops); l;) {
                CKNode* next = NodeNext(l);
                auto* loop = static_cast<CKLoop*>(NodeData(l));
                if (loop->region == &others) loop->region = RegionAt(n); else ListRemoveNode(loops, l);
                l = next;
            }
        }
    }
    RegionFree(copy);
    ListFree(all);
    return done;
}

}  // namespace

CKList* RegionSubtractList(const CKRegion* region, CKList* list, CKList* out) {
    StatusScope status;
    CKList* merged = RegionListUnion(list, nullptr);
    if (!out) out = ListNew();
    if (out && region && SubtractApartInOnePass(region, merged, out)) {
        ListFreeWith(merged, RegionFreeElement);
        return out;
    }
    out = SubtractEach(region, merged, out, true);
    ListFreeWith(merged, RegionFreeElement);
    return out;
}

CKList* LoopSubtractRegions(CKLoop* loop, CKList* list, CKList* out) {
    StatusScope status;
    CKRegion* temporary = RegionFromLoop(loop);
    if (!temporary) {
        RegionStatusAdd(kRegionStatusFailed);
        return out ? out : ListNew();
    }
    out = RegionSubtractList(temporary, list, out);
    RegionRelease(temporary);
    return out;
}

CKList* LoopSubtractLoops(CKLoop* loop, CKList* loops, CKList* out) {
    StatusScope status;
    CKList* regions = ListNew();
    if (!regions) return out ? out : ListNew();
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        CKRegion* r = RegionFromLoop(static_cast<CKLoop*>(NodeData(n)));
        if (r) ListAppend(regions, r);
    }
    ListClear(loops);
    out = LoopSubtractRegions(loop, regions, out);
    ListFreeWith(regions, RegionFreeElement);
    return out;
}

CKList* RegionListUnion(CKList* list, CKList* out) {
    StatusScope status;
    if (!out) out = ListNew();
    if (!out || !list) return out;
    // Results that split into several regions could feed the loop for ever; a bound on the
    // rounds moves what is left out as it stands.
    int rounds = 4 * ListCount(list) + 16;
    while (ListCount(list) > 1 && rounds-- > 0) {
        ListSortBubble(list, [](const void* a, const void* b) {
            return RegionEdgeCount(static_cast<const CKRegion*>(a)) < RegionEdgeCount(static_cast<const CKRegion*>(b));
        });
        CKNode* rn = ListHead(list);
        CKRegion* r = RegionAt(rn);
        bool merged = false;
        for (CKNode* sn = NodeNext(rn); sn; sn = NodeNext(sn)) {
            CKRegion* s = RegionAt(sn);
            auto* lr = static_cast<CKLoop*>(ListFirstData(r->loops));
            auto* ls = static_cast<CKLoop*>(ListFirstData(s->loops));
            if (!lr || !ls || !BoxesOverlap(&lr->box, &ls->box)) continue;
            CKList* scratch = ListNew();
            if (!scratch) break;
            RegionUnion(r, s, scratch);
            const int32_t n = ListCount(scratch);
            if (n == 2) {
                ListFreeWith(scratch, RegionFreeElement);
                continue;
            }
            if (n == 0) {
                ListFree(scratch);
                continue;
            }
            // Every region of the union goes on: keeping only the first would drop outline.
            ListRemoveNode(list, sn);
            ListRemoveNode(list, rn);
            RegionFree(r);
            RegionFree(s);
            for (CKNode* x = ListTail(scratch); x; x = NodePrev(x)) ListAdd(list, NodeData(x), 1);
            ListFree(scratch);
            merged = true;
            break;
        }
        if (!merged) {
            ListRemoveNode(list, rn);
            ListAppend(out, r);
        }
    }
    ListConcat(out, list);
    return out;
}

}  // namespace velmora::kernel
