#include "kernel/regions/loop_assembly.h"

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
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/region_booleans.h"

#include <cmath>
#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace velmora::kernel {

namespace {

CKEdge* EdgeAt(CKNode* n) { return static_cast<CKEdge*>(NodeData(n)); }
CKLoop* LoopAt(CKNode* n) { return static_cast<CKLoop*>(NodeData(n)); }

bool CurveEnds(const CKCurve* c, CKPoint* p, CKPoint* q) { return CurveStartPoint(c, p) && CurveEndPoint(c, q); }

CKLoop* EntryLoop(const CKLoopEntry* e) { return e->position.edge ? e->position.edge->loop : nullptr; }

// The loop's curves, for the classification against it; null when memory ran out.
CKList* LoopCurves(const CKLoop* loop) {
    CKList* curves = ListNew();
    if (!curves) return nullptr;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n))
        if (EdgeAt(n)->curve) ListAppend(curves, EdgeAt(n)->curve);
    return curves;
}

// Where one loop lies against another: the code (0 inside, 1 outside, 2 on) of its start point
// against the other in the plain geometric sense, whatever the orientation. Loops that touch each
// other at a vertex may start there: then the first edge mid point off the other loop decides.
template <class Classify>
int LoopSideBy(const CKLoop* loop, Classify&& classify) {
    CKPoint p;
    int code = LoopStartPoint(loop, &p) ? classify(p) : 3;
    for (CKNode* n = ListHead(loop->edges); n && code == 2; n = NodeNext(n)) {
        CKPoint m;
        if (!EdgeMidPoint(EdgeAt(n), &m)) continue;
        const int k = classify(m);
        if (k != 2) code = k;
    }
    return code;
}

// Where loops lie against one other loop (LoopSideBy over its curves), its curves indexed once.
class LoopSideAgainst {
public:
    explicit LoopSideAgainst(const CKLoop* other) : m_curves(LoopCurves(other)) {
        if (m_curves) m_classifier = std::make_unique<CurvesClassifier>(m_curves);
    }
    ~LoopSideAgainst() { ListFree(m_curves); }
    LoopSideAgainst(const LoopSideAgainst&) = delete;
    LoopSideAgainst& operator=(const LoopSideAgainst&) = delete;
    int Of(const CKLoop* loop) const {
        if (!m_classifier) return 3;
        return LoopSideBy(loop, [&](CKPoint q) { return m_classifier->Classify(q); });
    }

private:
    CKList* m_curves;
    std::unique_ptr<CurvesClassifier> m_classifier;
};

// LoopSideAgainst for the grouping of many loops: a start point clear of the other loop's box (to its
// right, above or below it) leaves every curve out of the classifier's first ray, which then
// says outside; that answer is given without the ray.
class LoopSides {
public:
    // The union of the curves' boxes; empty (xmin > xmax) without curves.
    static CKBox CurvesBox(const CKLoop* loop) {
        CKBox box{1.0, 1.0, -1.0, -1.0};
        bool any = false;
        for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
            const CKCurve* c = EdgeAt(n)->curve;
            if (!c) continue;
            if (any) BoxUnion(&box, &c->box); else box = c->box;
            any = true;
        }
        return box;
    }
    static int Against(const CKLoop* loop, const LoopSideAgainst& other, const CKBox& otherBox) {
        CKPoint p;
        return LoopStartPoint(loop, &p) && Clear(p, otherBox) ? 1 : other.Of(loop);
    }
    static bool Clear(CKPoint p, const CKBox& box) {
        if (box.xmin > box.xmax || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        const double near = 10.0 * Resolution();
        return box.xmax < p.x - near || box.ymin > p.y + near || box.ymax < p.y - near;
    }
};

// Which of the loops waiting to be grouped lie inside which: the loops do not change while they
// wait, so each learns once (on first asking) the loops it lies inside; only loops whose boxes
// its start point is not clear of, found through a grid of the boxes, are classified against.
class LoopNesting {
public:
    explicit LoopNesting(const CKList* entries) {
        for (CKNode* n = ListHead(entries); n; n = NodeNext(n)) {
            const CKLoop* loop = EntryLoop(static_cast<const CKLoopEntry*>(NodeData(n)));
            m_index.emplace(loop, static_cast<int>(m_loops.size()));
            m_loops.push_back(loop);
            m_boxes.push_back(LoopSides::CurvesBox(loop));
        }
        m_waiting.assign(m_loops.size(), 1);
        m_known.assign(m_loops.size(), 0);
        m_containers.resize(m_loops.size());
        m_sides.resize(m_loops.size());
        m_grid = std::make_unique<BoxGrid>(m_boxes, 10.0 * Resolution());
    }
    void Leave(const CKLoop* loop) {
        const auto found = m_index.find(loop);
        if (found != m_index.end()) m_waiting[found->second] = 0;
    }
    // No other waiting loop holds it.
    bool Outermost(const CKLoop* loop) {
        const auto found = m_index.find(loop);
        if (found == m_index.end()) return true;
        const int i = found->second;
        if (!m_known[i]) Learn(i);
        for (int j : m_containers[i])
            if (m_waiting[j]) return false;
        return true;
    }

private:
    void Learn(int i) {
        m_known[i] = 1;
        CKPoint p;
        // Without a finite start point the classification says undecided of every loop.
        if (!LoopStartPoint(m_loops[i], &p) || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
        const double near = 10.0 * Resolution();
        std::vector<int> near_;
        m_grid->Near(CKBox{p.x - near, p.y - near, std::numeric_limits<double>::infinity(), p.y + near}, near_);
        // A loop that has left the waiting ones never comes back: it is not asked.
        for (int j : near_)
            if (j != i && m_waiting[j] && !LoopSides::Clear(p, m_boxes[j]) && SideAgainst(j).Of(m_loops[i]) == 0)
                m_containers[i].push_back(j);
    }
    // The loop's curves indexed on first use, for every loop classified against it.
    const LoopSideAgainst& SideAgainst(int j) {
        if (!m_sides[j]) m_sides[j] = std::make_unique<LoopSideAgainst>(m_loops[j]);
        return *m_sides[j];
    }
    std::vector<const CKLoop*> m_loops;
    std::vector<CKBox> m_boxes;
    std::unordered_map<const CKLoop*, int> m_index;
    std::vector<char> m_waiting, m_known;
    std::vector<std::vector<int>> m_containers;
    std::vector<std::unique_ptr<LoopSideAgainst>> m_sides;
    std::unique_ptr<BoxGrid> m_grid;
};

}  // namespace

CKNode* CurvesNearestEnd(const CKList* curves, CKPoint start, CKPoint end, CKPoint* curveStart, CKPoint* curveEnd,
                         double* distance, int* code) {
    CKNode* best = nullptr;
    double bestD = 0.0;
    int bestCode = -1;
    CKPoint bestP{}, bestQ{};
    for (CKNode* n = ListHead(curves); n; n = NodeNext(n)) {
        CKPoint p, q;
        if (!CurveEnds(static_cast<CKCurve*>(NodeData(n)), &p, &q)) continue;
        double d = PointDistance(end, p);
        int c = 10;
        double x = PointDistance(end, q);
        if (x < d) d = x, c = 11;
        x = PointDistance(start, p);
        if (x < d) d = x, c = 0;
        x = PointDistance(start, q);
        if (x < d) d = x, c = 1;
        if (!best || d < bestD) {
            best = n;
            bestD = d;
            bestCode = c;
            bestP = p;
            bestQ = q;
            if (d == 0.0) break;  // nothing later can be nearer, and the first of equals wins
        }
    }
    if (best) {
        if (curveStart) *curveStart = bestP;
        if (curveEnd) *curveEnd = bestQ;
        if (distance) *distance = bestD;
        if (code) *code = bestCode;
    }
    return best;
}

namespace {

// LoopAddCurveEdge; `updateClosed` false leaves the loop's closed flag to the caller, which sets it
// by its own tolerance.
CKEdge* AddCurveEdge(CKLoop* loop, CKCurve* curve, int32_t sense, int32_t junctionClass, bool atTail, bool updateClosed) {
    if (!loop || !curve) return nullptr;
    if (!loop->edges) loop->edges = ListNew();
    if (!loop->edges) return nullptr;
    CKEdge* edge = EdgeNew(loop, curve, sense);
    if (!edge) return nullptr;
    edge->junctionClass = junctionClass;
    const bool empty = ListCount(loop->edges) == 0;
    if (!ListAdd(loop->edges, edge, atTail ? 0 : 1)) {
        edge->curve = nullptr;
        EdgeFree(edge);
        return nullptr;
    }
    if (empty) loop->box = curve->box; else BoxUnion(&loop->box, &curve->box);
    if (updateClosed) LoopUpdateClosed(loop);
    return edge;
}

}  // namespace

CKEdge* LoopAddCurveEdge(CKLoop* loop, CKCurve* curve, int32_t sense, int32_t junctionClass, bool atTail) {
    return AddCurveEdge(loop, curve, sense, junctionClass, atTail, true);
}

CKEdge* LoopAddCurve(CKLoop* loop, CKCurve* curve, CKPoint* start, CKPoint* end, const CKPoint* curveStart,
                     const CKPoint* curveEnd, int code, double tolerance) {
    if (!loop || !curve || !start || !end) return nullptr;
    const double tol = tolerance > ModelTol() ? tolerance : ModelTol();
    CKPoint p, q;
    if (curveStart && curveEnd) {
        p = *curveStart;
        q = *curveEnd;
    } else if (!CurveEnds(curve, &p, &q)) {
        return nullptr;
    }
    CKEdge* edge = nullptr;
    if (ListCount(loop->edges) == 0) {
        *start = p;
        *end = q;
        edge = AddCurveEdge(loop, curve, 1, 0, true, false);
    } else {
        if (code == -1) {
            if (PointDistance(*end, p) <= tol) code = 10;
            else if (PointDistance(*end, q) <= tol) code = 11;
            else if (PointDistance(*start, p) <= tol) code = 0;
            else if (PointDistance(*start, q) <= tol) code = 1;
            else return nullptr;
        }
        switch (code) {
        case 10: *end = q; edge = AddCurveEdge(loop, curve, 1, 0, true, false); break;
        case 11: *end = p; edge = AddCurveEdge(loop, curve, -1, 0, true, false); break;
        case 0: *start = q; edge = AddCurveEdge(loop, curve, -1, 0, false, false); break;
        case 1: *start = p; edge = AddCurveEdge(loop, curve, 1, 0, false, false); break;
        default: return nullptr;
        }
    }
    if (edge) loop->closed = PointDistance(*start, *end) <= tol;
    return edge;
}

CKEdge* LoopAddCurveAuto(CKLoop* loop, CKCurve* curve, double tolerance) {
    if (!loop) return nullptr;
    if (!loop->edges) loop->edges = ListNew();
    CKPoint s{}, e{};
    if (ListCount(loop->edges) > 0 && (!LoopStartPoint(loop, &s) || !LoopEndPoint(loop, &e))) return nullptr;
    return LoopAddCurve(loop, curve, &s, &e, nullptr, nullptr, -1, tolerance);
}

void LoopAddEdge(CKLoop* loop, CKEdge* edge, bool atHead) {
    if (!loop || !edge) return;
    if (!loop->edges) loop->edges = ListNew();
    if (!loop->edges) return;
    const bool empty = ListCount(loop->edges) == 0;
    ListAdd(loop->edges, edge, atHead ? 1 : 0);
    edge->loop = loop;
    if (edge->curve) {
        if (empty) loop->box = edge->curve->box; else BoxUnion(&loop->box, &edge->curve->box);
    }
    LoopUpdateClosed(loop);
}

void LoopInsertEdge(CKLoop* loop, CKNode* node, CKEdge* edge, bool before) {
    if (!loop || !edge) return;
    if (!loop->edges) loop->edges = ListNew();
    if (!loop->edges) return;
    const bool empty = ListCount(loop->edges) == 0;
    if (before) ListInsertBefore(loop->edges, node, edge); else ListInsertAfter(loop->edges, node, edge);
    edge->loop = loop;
    if (edge->curve) {
        if (empty) loop->box = edge->curve->box; else BoxUnion(&loop->box, &edge->curve->box);
    }
    LoopUpdateClosed(loop);
}

void LoopDissolve(CKLoop* loop, CKList* curves) {
    if (!loop) return;
    for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
        CKEdge* e = EdgeAt(n);
        if (e->curve && curves && ListAppend(curves, e->curve)) e->curve = nullptr;
    }
    LoopFree(loop);
}

void RegionDissolve(CKRegion* region, CKList* curves) {
    if (!region) return;
    for (CKNode* n = ListHead(region->loops); n; n = NodeNext(n)) LoopDissolve(LoopAt(n), curves);
    ListClear(region->loops);
    RegionFree(region);
}

CKLoop* LoopFromCurves(CKRegion* region, CKList* curves, CKCurve* first, double tolerance) {
    CKList* edges = ListNew();
    if (!edges) return nullptr;
    CKLoop* loop = LoopNew(region, edges);
    if (!loop) {
        ListFree(edges);
        return nullptr;
    }
    if (!first) first = static_cast<CKCurve*>(ListFirstData(curves));
    CKPoint S{}, E{};
    if (first && LoopAddCurve(loop, first, &S, &E, nullptr, nullptr, -1, tolerance)) ListRemoveData(curves, first);
    while (ListCount(loop->edges) > 0 && PointDistance(S, E) > tolerance && ListCount(curves) > 0) {
        CKPoint p, q;
        double d;
        int code;
        CKNode* n = CurvesNearestEnd(curves, S, E, &p, &q, &d, &code);
        if (!n || d > tolerance) break;
        auto* c = static_cast<CKCurve*>(NodeData(n));
        if (!LoopAddCurve(loop, c, &S, &E, &p, &q, code, tolerance)) break;
        ListRemoveNode(curves, n);
    }
    if (ListCount(loop->edges) == 0) {
        LoopFree(loop);
        return nullptr;
    }
    // The assembly's own tolerance decides closure; matching the ends keeps that verdict.
    const uint8_t closed = loop->closed;
    LoopMatchEnds(loop, tolerance);
    loop->closed = closed;
    if (ListCount(loop->edges) == 0) {
        LoopFree(loop);
        return nullptr;
    }
    return loop;
}

namespace {

// A curve of the list with its end points, worked out once for the whole assembly.
struct LooseCurve {
    CKCurve* curve;
    CKNode* node;
    CKPoint p;
    CKPoint q;
    bool free;
};

// LoopFromCurves over the prepared curves: the same growth, the same end codes and ties, without
// evaluating every curve's ends again for each step.
// The curves' ends in cells at least the tolerance wide: every end within the tolerance of a
// point lies in one of the (at most four) cells that the square of that half-width about the
// point covers.
struct EndGrid {
    double cell;
    double reach;  // the tolerance the cells serve
    // (cell key, item) of every end, sorted by Seal, and an open-addressed table from each key
    // to the first of its run: one array instead of a vector a cell.
    std::vector<std::pair<uint64_t, int>> ends;
    std::vector<int> table;
    uint64_t mask = 0;

    static uint64_t Key(int64_t ix, int64_t iy) { return (static_cast<uint64_t>(ix) << 32) ^ static_cast<uint64_t>(iy & 0xffffffff); }
    static uint64_t Hash(uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> 20; }
    int64_t Index(double v) const { return static_cast<int64_t>(std::floor(v / cell)); }
    bool Usable(CKPoint p) const {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x / cell) < 1e9 && std::fabs(p.y / cell) < 1e9;
    }
    void Add(CKPoint p, int item) { ends.emplace_back(Key(Index(p.x), Index(p.y)), item); }
    void Seal() {
        std::sort(ends.begin(), ends.end());
        size_t size = 16;
        while (size < 2 * ends.size()) size *= 2;
        table.assign(size, -1);
        mask = size - 1;
        for (size_t i = 0; i < ends.size(); ++i) {
            if (i > 0 && ends[i].first == ends[i - 1].first) continue;
            uint64_t slot = Hash(ends[i].first) & mask;
            while (table[slot] >= 0) slot = (slot + 1) & mask;
            table[slot] = static_cast<int>(i);
        }
    }
    // The items with an end in a cell the square about the point covers, unordered and possibly
    // repeated: the caller sorts them.
    void Near(CKPoint p, std::vector<int>& out) const {
        const int64_t x0 = Index(p.x - reach), x1 = Index(p.x + reach), y0 = Index(p.y - reach), y1 = Index(p.y + reach);
        for (int64_t ix = x0; ix <= x1; ++ix)
            for (int64_t iy = y0; iy <= y1; ++iy) {
                const uint64_t key = Key(ix, iy);
                for (uint64_t slot = Hash(key) & mask; table[slot] >= 0; slot = (slot + 1) & mask) {
                    if (ends[table[slot]].first != key) continue;
                    for (size_t k = table[slot]; k < ends.size() && ends[k].first == key; ++k) out.push_back(ends[k].second);
                    break;
                }
            }
    }
};

// `unused` is where the search for a free item starts: every item before it is taken.
CKLoop* GrowLoop(CKRegion* region, CKList* curves, std::vector<LooseCurve>& items, size_t* left, size_t* unused,
                 CKCurve* first, double tolerance, const EndGrid* grid) {
    CKList* edges = ListNew();
    if (!edges) return nullptr;
    CKLoop* loop = LoopNew(region, edges);
    if (!loop) {
        ListFree(edges);
        return nullptr;
    }
    auto take = [&](LooseCurve& item) {
        item.free = false;
        ListRemoveNode(curves, item.node);
        --*left;
    };
    LooseCurve* start = nullptr;
    while (*unused < items.size() && !items[*unused].free) ++*unused;
    for (size_t k = *unused; k < items.size(); ++k) {
        if (items[k].free && (!first || items[k].curve == first)) {
            start = &items[k];
            break;
        }
    }
    CKPoint S{}, E{};
    std::vector<int> near;
    if (start && LoopAddCurve(loop, start->curve, &S, &E, &start->p, &start->q, -1, tolerance)) take(*start);
    while (ListCount(loop->edges) > 0 && PointDistance(S, E) > tolerance && *left > 0) {
        LooseCurve* best = nullptr;
        double bestD = 0.0;
        int bestCode = -1;
        // Squared distances order the candidates as the distances do.
        auto d2 = [](CKPoint a, CKPoint b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); };
        // Only curves with an end within the tolerance can continue the loop: with a grid, those
        // are looked at in list order, else every curve.
        near.clear();
        if (grid) {
            grid->Near(E, near);
            grid->Near(S, near);
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
        }
        const size_t count = grid ? near.size() : items.size();
        for (size_t k = 0; k < count; ++k) {
            LooseCurve& item = items[grid ? near[k] : k];
            if (!item.free) continue;
            double d = d2(E, item.p);
            int c = 10;
            double x = d2(E, item.q);
            if (x < d) d = x, c = 11;
            x = d2(S, item.p);
            if (x < d) d = x, c = 0;
            x = d2(S, item.q);
            if (x < d) d = x, c = 1;
            if (!best || d < bestD) {
                best = &item;
                bestD = d;
                bestCode = c;
            }
        }
        if (!best || std::sqrt(bestD) > tolerance) break;
        // Several curves meeting the same end of the loop: a vertex where the outline touches
        // itself. The first of them could cross over to the far side and trace one lobe the wrong
        // way round; the next curve round the vertex from the one the loop arrived on never does.
        {
            const bool atEnd = bestCode >= 10;
            const CKPoint X = atEnd ? E : S;
            const double tol2 = tolerance * tolerance;
            CKPoint along;
            const bool haveAlong = atEnd ? EdgeEndTangent(LoopLastEdge(loop), &along) : EdgeStartTangent(LoopFirstEdge(loop), &along);
            const CKPoint back = atEnd ? VecNegate(along) : along;
            int meeting = 0;
            double bestTurn = 0.0;
            LooseCurve* pick = nullptr;
            int pickCode = bestCode;
            for (size_t k = 0; haveAlong && k < count; ++k) {
                LooseCurve& item = items[grid ? near[k] : k];
                if (!item.free) continue;
                const double dp = d2(X, item.p), dq = d2(X, item.q);
                if (std::min(dp, dq) > tol2) continue;
                ++meeting;
                const bool fromStart = dp <= dq;
                CKPoint out;
                if (!(fromStart ? CurveStartTangent(item.curve, &out) : CurveEndTangent(item.curve, &out))) continue;
                if (!fromStart) out = VecNegate(out);
                const double ccw = VecAngleBetween(back, out);
                const double turn = atEnd ? ccw : (ccw > 0.0 ? kTwoPi - ccw : kTwoPi);
                if (!pick || turn < bestTurn) {
                    pick = &item;
                    bestTurn = turn;
                    pickCode = atEnd ? (fromStart ? 10 : 11) : (fromStart ? 0 : 1);
                }
            }
            if (meeting > 1 && pick) {
                best = pick;
                bestCode = pickCode;
            }
        }
        if (!LoopAddCurve(loop, best->curve, &S, &E, &best->p, &best->q, bestCode, tolerance)) break;
        take(*best);
    }
    if (ListCount(loop->edges) == 0) {
        LoopFree(loop);
        return nullptr;
    }
    const uint8_t closed = loop->closed;
    LoopMatchEnds(loop, tolerance);
    loop->closed = closed;
    if (ListCount(loop->edges) == 0) {
        LoopFree(loop);
        return nullptr;
    }
    return loop;
}

}  // namespace

CKList* LoopsFromCurves(CKRegion* region, CKList* curves, CKCurve* first, bool dissolveOpen, double tolerance) {
    CKList* loops = ListNew();
    if (!loops || !curves) return loops;
    CurvesPrepare(curves);
    if (first && !ListFind(curves, first)) first = nullptr;
    CKList* open = ListNew();
    if (!open) {
        ListFree(loops);
        return nullptr;
    }
    std::vector<LooseCurve> items;
    items.reserve(static_cast<size_t>(std::max(0, ListCount(curves))));
    for (CKNode* n = ListHead(curves); n; n = NodeNext(n)) {
        LooseCurve item{static_cast<CKCurve*>(NodeData(n)), n, {}, {}, true};
        // A curve without ends takes part in no loop and stays in the caller's list.
        if (item.curve && CurveEnds(item.curve, &item.p, &item.q)) items.push_back(item);
    }
    size_t left = items.size();
    // Cells at least the tolerance wide, and wide enough that the cell numbers of the farthest
    // end stay well inside the key: a tolerance of 1e-7 on an outline 350 mm long would need
    // cell numbers past the key's range and leave every step to scan the whole list.
    double reach = 0.0;
    for (const LooseCurve& item : items) {
        reach = std::max(
            {reach, std::fabs(item.p.x), std::fabs(item.p.y), std::fabs(item.q.x), std::fabs(item.q.y)});
    }
    const double cellReach = std::max(tolerance, ModelTol()) * 1.01;
    EndGrid grid{std::max(2.0 * cellReach, reach * 1e-8), cellReach, {}, {}, 0};
    bool gridUsable = items.size() > 16 && std::isfinite(reach);
    if (gridUsable) grid.ends.reserve(2 * items.size());
    for (size_t i = 0; gridUsable && i < items.size(); ++i) {
        gridUsable = grid.Usable(items[i].p) && grid.Usable(items[i].q);
        if (gridUsable) {
            grid.Add(items[i].p, static_cast<int>(i));
            grid.Add(items[i].q, static_cast<int>(i));
        }
    }
    if (gridUsable) grid.Seal();
    size_t unused = 0;
    while (left > 0) {
        const size_t before = left;
        CKLoop* loop = GrowLoop(region, curves, items, &left, &unused, first, tolerance, gridUsable ? &grid : nullptr);
        first = nullptr;
        if (!loop) {
            if (left == before) break;  // memory ran short: stop with what was made
            continue;
        }
        ListAppend(loop->closed ? loops : open, loop);
    }
    for (CKNode* n = ListHead(open); n; n = NodeNext(n)) {
        if (dissolveOpen) LoopDissolve(LoopAt(n), curves); else ListAppend(loops, LoopAt(n));
    }
    ListFree(open);
    return loops;
}

CKLoop* LoopFromCurve(CKRegion* region, const CKCurve* curve) {
    if (!curve || curve->type != kCurvePcurve) return nullptr;
    CKList* segments = CurvePcurveExplode(curve, nullptr);
    if (!segments) return nullptr;
    CKLoop* loop = LoopFromCurves(region, segments, nullptr, 10.0 * ModelTol());
    ListFreeWith(segments, CurveFreeElement);
    return loop;
}

void LoopSortOuterFirst(CKList* loops) {
    CKNode* best = nullptr;
    double bestX = 0.0;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        const double x = LoopExtremePoint(LoopAt(n), nullptr);
        if (!best || x > bestX) {
            best = n;
            bestX = x;
        }
    }
    if (!best) return;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) LoopOrient(LoopAt(n), n == best);
    ListMoveToHead(loops, best);
}

CKRegion* RegionFromCurves(CKList* curves, CKCurve* first, double tolerance) {
    CKList* loops = LoopsFromCurves(nullptr, curves, first, false, tolerance);
    if (!loops) return nullptr;
    if (ListCount(loops) == 0) {
        ListFree(loops);
        return nullptr;
    }
    LoopSortOuterFirst(loops);
    CKLoop* outer = LoopAt(ListHead(loops));
    for (CKNode* n = NodeNext(ListHead(loops)); n;) {
        CKNode* next = NodeNext(n);
        CKPoint mid;
        if (!LoopMidPoint(LoopAt(n), &mid, nullptr) || LoopClassifyPoint(outer, mid) != 0) {
            LoopDissolve(LoopAt(n), curves);
            ListRemoveNode(loops, n);
        }
        n = next;
    }
    CKRegion* region = RegionNew(loops);
    if (!region) ListFreeWith(loops, LoopFreeElement);
    return region;
}

bool LoopEntryInOrder(const void* pa, const void* pb) {
    const auto* a = static_cast<const CKLoopEntry*>(pa);
    const auto* b = static_cast<const CKLoopEntry*>(pb);
    const double m = ModelTol();
    if (std::fabs(a->extreme - b->extreme) > m) return a->extreme > b->extreme;
    const double sa = a->area, sb = b->area;
    if (std::fabs(std::fabs(sa) - std::fabs(sb)) > m) return sa > sb;
    return a->counterClockwise != 0;
}

// Found in n log n where the order is plain: LoopEntryInOrder compares by the extremes alone
// where they lie more than the tolerance apart, so sorted by their extremes the entries fall into
// runs within the tolerance of each other; wherever it orders every two entries of each run one
// way only, and the same way as the run's order, it is a strict total order, which the bubble
// sort, however it went, ends in. Any other case (a run it cannot order so, an extreme or area
// not a number) is left to the bubble sort itself.
void LoopEntriesSort(CKList* entries) {
    std::vector<CKLoopEntry*> order;
    order.reserve(static_cast<size_t>(std::max(0, ListCount(entries))));
    for (CKNode* n = ListHead(entries); n; n = NodeNext(n)) {
        auto* e = static_cast<CKLoopEntry*>(NodeData(n));
        if (std::isnan(e->extreme) || std::isnan(e->area)) {
            ListSortBubble(entries, LoopEntryInOrder);
            return;
        }
        order.push_back(e);
    }
    std::stable_sort(order.begin(), order.end(), [](const CKLoopEntry* a, const CKLoopEntry* b) { return a->extreme > b->extreme; });
    const double m = ModelTol();
    for (size_t from = 0; from < order.size();) {
        size_t to = from + 1;
        while (to < order.size() && !(std::fabs(order[to - 1]->extreme - order[to]->extreme) > m)) ++to;
        // The run's entries by insertion, then every two checked.
        for (size_t i = from + 1; i < to; ++i)
            for (size_t k = i; k > from && !LoopEntryInOrder(order[k - 1], order[k]); --k) std::swap(order[k - 1], order[k]);
        for (size_t i = from; i + 1 < to; ++i) {
            for (size_t k = i + 1; k < to; ++k) {
                if (!LoopEntryInOrder(order[i], order[k]) || LoopEntryInOrder(order[k], order[i])) {
                    ListSortBubble(entries, LoopEntryInOrder);
                    return;
                }
            }
        }
        from = to;
    }
    size_t i = 0;
    for (CKNode* n = ListHead(entries); n; n = NodeNext(n)) n->data = order[i++];
}

CKList* LoopEntriesSorted(const CKList* loops) {
    CKList* entries = ListNew();
    if (!entries) return nullptr;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) {
        CKLoop* loop = LoopAt(n);
        if (!LoopUpdateClosed(loop)) continue;
        auto* entry = static_cast<CKLoopEntry*>(MemAlloc(sizeof(CKLoopEntry)));
        if (!entry) break;
        entry->extreme = LoopExtremePoint(loop, &entry->position);
        entry->area = LoopSignedArea(loop);
        entry->counterClockwise = std::fabs(entry->area) > ModelTol() && entry->area > 0;
        entry->outermost = 0;
        if (!entry->position.edge || !ListAppend(entries, entry)) MemFree(entry);
    }
    LoopEntriesSort(entries);
    return entries;
}

CKList* LoopsGroup(CKList* loops, CKList* out, bool keepOrientation) {
    if (!out) out = ListNew();
    if (!out || !loops) return out;
    CKList* entries = LoopEntriesSorted(loops);
    if (!entries) return out;
    std::unique_ptr<LoopNesting> nesting = keepOrientation ? nullptr : std::make_unique<LoopNesting>(entries);
    while (ListCount(entries) > 0) {
        auto* head = static_cast<CKLoopEntry*>(ListFirstData(entries));
        CKLoop* outer = EntryLoop(head);
        const bool headCcw = head->counterClockwise != 0;
        ListRemoveHead(entries);
        MemFree(head);
        ListRemoveData(loops, outer);
        if (nesting) nesting->Leave(outer);
        if (keepOrientation && !headCcw) {
            LoopFree(outer);
            continue;
        }
        if (!keepOrientation) LoopOrient(outer, true);
        CKList* group = ListNew();
        if (!group) {
            LoopFree(outer);
            break;
        }
        ListAppend(group, outer);
        if (nesting) {
            for (CKNode* n = ListHead(entries); n; n = NodeNext(n)) {
                auto* e = static_cast<CKLoopEntry*>(NodeData(n));
                e->outermost = nesting->Outermost(EntryLoop(e)) ? 1 : 0;
            }
        }
        const CKBox outerBox = LoopSides::CurvesBox(outer);
        const LoopSideAgainst againstOuter(outer);
        for (CKNode* n = ListHead(entries); n;) {
            CKNode* next = NodeNext(n);
            auto* e = static_cast<CKLoopEntry*>(NodeData(n));
            CKLoop* loop = EntryLoop(e);
            CKPoint s;
            const bool candidate = e->extreme >= outer->box.xmin && (keepOrientation ? !e->counterClockwise : e->outermost != 0);
            if (candidate && LoopStartPoint(loop, &s)) {
                const int code = LoopSides::Against(loop, againstOuter, outerBox);
                if (code == 0 || code == 2) {
                    if (nesting) nesting->Leave(loop);
                    if (!keepOrientation) LoopOrient(loop, false);
                    ListRemoveData(loops, loop);
                    ListAppend(group, loop);
                    ListRemoveNode(entries, n);
                    MemFree(e);
                }
            }
            n = next;
        }
        CKRegion* region = RegionNew(group);
        if (!region || !ListAppend(out, region)) {
            if (region) RegionFree(region); else ListFreeWith(group, LoopFreeElement);
        }
    }
    ListFreeWith(entries, MemFree);
    return out;
}

CKList* LoopsGroupIntoRegions(CKList* loops, CKList* out) { return LoopsGroup(loops, out, false); }

CKList* RegionsFromCurves(CKList* curves, CKCurve* first, double tolerance, CKList* out) {
    CKList* loops = LoopsFromCurves(nullptr, curves, first, false, tolerance);
    if (!loops) return nullptr;
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n))
        if (LoopAt(n)->closed) LoopOrient(LoopAt(n), true);
    if (!out) out = ListNew();
    if (!out) {
        ListFreeWith(loops, LoopFreeElement);
        return nullptr;
    }
    LoopsGroupIntoRegions(loops, out);
    if (ListCount(loops) > 0) RegionStatusAdd(kRegionStatusOpenChain);
    ListFreeWith(loops, LoopFreeElement);
    return out;
}

}  // namespace velmora::kernel
