#include "kernel/regions/line_overlay.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_intersection.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/list_ordering.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_assembly.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/region_booleans.h"
#include "kernel/regions/region_split.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <cmath>
#include <vector>

namespace velmora::kernel {

namespace {

bool g_enabled = true;
// Booleans may run on several threads at once (a panel built beside the window).
std::atomic<long> g_runs{0};

// The shortest piece of a segment the line overlay makes, as a fraction of the segment: the
// general overlay fits a piece's line through its two ends, which multiplies the rounding errors
// of the ends by the segment's length over the piece's, and then joins the joints of a loop in
// its own order. Below about 1e-4 of the segment the two overlays' vertices part by more than
// 1e-12 of the outline's size.
constexpr double kShortPiece = 1e-4;

// The working arrays a thread keeps between operations, at most.
constexpr size_t kKeptBytes = size_t{4} << 20;

// One edge as a segment in its loop's direction of travel (one such per edge of both operands:
// kept small).
struct Seg {
    CKPoint p, q;
    const CKEdge* edge;
    double length;
    int loop;        // index into the loops
    int place : 31;  // in its loop
    unsigned op : 1;  // 0 first operand, 1 second
};

// The ends of a segment's curve `c` in its direction of travel, as the curve kernel evaluates a
// line.
void SetEnds(Seg& s, const CKCurve* c) {
    const auto* line = static_cast<const CKLine*>(c->geometry);
    const double u0 = s.edge->sense == 1 ? c->start.value : c->end.value;
    const double u1 = s.edge->sense == 1 ? c->end.value : c->start.value;
    s.p = CKPoint{(1.0 - u0) * line->start.x + u0 * line->end.x, (1.0 - u0) * line->start.y + u0 * line->end.y};
    s.q = CKPoint{(1.0 - u1) * line->start.x + u1 * line->end.x, (1.0 - u1) * line->start.y + u1 * line->end.y};
    s.length = std::sqrt((s.q.x - s.p.x) * (s.q.x - s.p.x) + (s.q.y - s.p.y) * (s.q.y - s.p.y));
}

// Where a piece is cut from its segment's curve: the parameter and the point it ends on.
struct Cut {
    double u;
    CKPoint point;
};

struct LoopInfo {
    CKLoop* loop;
    int first, count;  // its segments
    int op;
    int events = 0, eventCount = 0;  // its crossings in the order of travel
    bool inside = false;             // its first vertex inside the other operand
    bool near = false;               // something comes within the clear-loop gap of it
};

// A crossing of a segment of the first operand with one of the second: the parameters on their
// carriers and the point both pieces end on.
struct Crossing {
    int segA, segB;
    double uA, uB;
    CKPoint point;
    double sine;    // of the angle between the two carriers
    int snap = -1;  // a snapped vertex: segA or segB is the segment that starts on it
};

// A vertex of one operand the general overlay snaps onto an edge of the other (the target): both
// segments at the vertex are rebuilt to end on the foot, and the split cuts the target where each
// meets it, a rounding error apart, and drops the piece between. The vertex stands for a crossing
// of the loops there. `in` and `out` are the cuts a piece arriving at or leaving the crossing ends
// on, in the direction of travel: on `prev` and `next` (absent: the segment's own end) for the
// vertex's loop, both on the target for the other.
struct Snap {
    int prev, next, target;
    const CKCurve* prevCurve = nullptr;  // rebuilt
    const CKCurve* nextCurve = nullptr;
    CKPoint foot;
    double sinePrev = 0.0, sineNext = 0.0;
    bool hasIn = false, hasOut = false;
    Cut in{}, out{}, targetIn{}, targetOut{};
};

// A crossing on a segment, keyed by its place along the direction of travel.
struct Event {
    double key;
    int crossing;
    int seg;
};

const CKLine* LineOf(const CKCurve* c) { return static_cast<const CKLine*>(c->geometry); }
const CKLine* LineOf(const CKEdge* e) { return LineOf(e->curve); }

double Cross(CKPoint o, CKPoint a, CKPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The sine of the angle between two carriers.
double CarrierSine(const CKLine* la, const CKLine* lb) {
    const double len1 = VecLength(VecSub(la->end, la->start)), len2 = VecLength(VecSub(lb->end, lb->start));
    return std::fabs(VecCross(VecSub(la->end, la->start), VecSub(lb->end, lb->start))) / (len1 * len2);
}

// Whether the point lies farther than `margin` from the segment; the cheap distance to the
// carrier decides most.
bool FarFrom(CKPoint v, CKPoint p, CKPoint q, double length, double margin) {
    if (std::fabs(Cross(p, q, v)) > margin * length) return true;
    const CKPoint d{q.x - p.x, q.y - p.y};
    const double t = std::clamp(((v.x - p.x) * d.x + (v.y - p.y) * d.y) / (length * length), 0.0, 1.0);
    return std::hypot(v.x - p.x - t * d.x, v.y - p.y - t * d.y) > margin;
}

class Overlay {
public:
    // A fresh operation; the arrays keep what they hold allocated from the one before.
    void Start(CKRegion* a, CKRegion* b, LineOverlayOp op) {
        m_op = op;
        m_margin = 1.1 * std::max(Resolution(), ModelTol());
        m_clearGap = 1.5 * std::max(1000.0 * Resolution(), 10.0 * ModelTol());
        m_sampleGap = 100.0 * Resolution() * kClassifyResolutionFactor / std::min(kPieceSampleFraction, 1.0 - kPieceSampleFraction);
        m_proofs = 0;
        m_regions[0] = a;
        m_regions[1] = b;
        for (auto* v : {&m_eventStart, &m_loopEvents, &m_startingAt, &m_active, &m_fill}) v->clear();
        m_rowNodes.clear();
        m_segs.clear();
        m_loops.clear();
        m_crossings.clear();
        m_events.clear();
        m_pieces.clear();
        m_order.clear();
        m_flags.clear();
        m_edgeSegs.clear();
        m_built.clear();
        m_candidates.clear();
        m_snaps.clear();
        m_snapOf.clear();
        m_aside.clear();
        m_area = 0.0;
    }

    // The rebuilt lines given back; they are copied into the records.
    void Finish() {
        for (CKCurve* c : m_rebuilt) CurveFree(c);
        m_rebuilt.clear();
    }

    // Gives back the arrays the records are built without.
    void ReleaseSteps() {
        for (auto* v : {&m_eventStart, &m_active, &m_fill}) std::vector<int>().swap(*v);
        std::vector<RowNode>().swap(m_rowNodes);
        std::vector<std::pair<double, int>>().swap(m_order);
        m_runs = RunsScratch();
    }

    // The bytes the arrays hold.
    size_t HeldBytes() const {
        size_t n = m_segs.capacity() * sizeof(Seg) + m_loops.capacity() * sizeof(LoopInfo) + m_crossings.capacity() * sizeof(Crossing) +
                   m_events.capacity() * sizeof(Event) + m_pieces.capacity() * sizeof(Piece) + m_order.capacity() * sizeof(m_order[0]) +
                   m_flags.capacity() + m_runs.Bytes() + m_built.capacity() * sizeof(Built) +
                   m_candidates.capacity() * sizeof(m_candidates[0]) + m_snaps.capacity() * sizeof(Snap) + m_snapOf.capacity() * sizeof(int) +
                   m_aside.capacity() * sizeof(Crossing);
        for (const auto* v : {&m_eventStart, &m_loopEvents, &m_startingAt, &m_active, &m_fill, &m_edgeSegs}) n += v->capacity() * sizeof(int);
        n += m_rowNodes.capacity() * sizeof(RowNode);
        return n;
    }

    // Everything up to the records; false at the first sign of a degeneracy.
    bool Prepare() {
        for (int op = 0; op < 2; ++op)
            if (!Gather(op)) return false;
        return CheckLoops() && Sweep() && SnapVertices() && OrderEvents() && Classify() && ChoosePieces();
    }

    // False, with nothing taken from the operands, when a loop would not start where the general
    // overlay starts it.
    bool Build(bool takeA, bool takeB, CKList* out);

private:
    bool Gather(int op);
    bool CheckLoops();
    bool Sweep();
    bool PairMeets(int i, int j, bool strict, const std::pair<int, int>* kept = nullptr);
    bool LeavesShortPiece(int crossing);
    bool KeptLeavesShortPiece(const std::pair<int, int>& candidate);
    int ShortPieceAt(int seg, CKPoint point, double sine, int link, int self = -1) const;
    bool Unmovable(int seg) const;
    static int Across(const Crossing& c, int seg) { return c.segA == seg ? c.segB : c.segA; }
    // Proofs that a segment keeps its crossings, made during the sweep at most: each looks at
    // every segment.
    static constexpr int kProofs = 8;
    int Moved(int next, int target, CKPoint* foot) const;
    bool SnapVertices();
    bool Snapped(Snap& snap);
    bool SnapHit(Snap& snap, bool prev, Cut* target);
    void OrderTargetCuts(Snap& snap);
    int Next(int seg) const {
        const Seg& s = m_segs[seg];
        const LoopInfo& info = m_loops[s.loop];
        return info.first + (s.place + 1) % info.count;
    }
    // The snap a segment takes part in, -1 for none.
    int SnapOf(int seg) const { return m_snapOf.empty() ? -1 : m_snapOf[seg]; }
    // The curve the segment is cut from: its edge's, or the line the snapping rebuilt.
    const CKCurve* CurveOf(int seg) const {
        const int k = SnapOf(seg);
        if (k >= 0 && m_snaps[k].prev == seg) return m_snaps[k].prevCurve;
        if (k >= 0 && m_snaps[k].next == seg) return m_snaps[k].nextCurve;
        return m_segs[seg].edge->curve;
    }
    int Prev(int seg) const {
        const Seg& s = m_segs[seg];
        const LoopInfo& info = m_loops[s.loop];
        return info.first + (s.place + info.count - 1) % info.count;
    }
    // The segment a piece leaving (or arriving at) the event starts (ends) on, with its cut there
    // (`has` false: none, the segment's own start or end), and the event's place along it.
    int Side(const Event& e, bool leaving, Cut* cut, bool* has, double* key) const;
    bool OrderEvents();
    bool Classify();
    bool ChoosePieces();
    bool Keeps(int op, bool inside) const {
        switch (m_op) {
        case LineOverlayOp::Union: return !inside;
        case LineOverlayOp::Intersect: return inside;
        case LineOverlayOp::Subtract: break;
        }
        return op == 0 ? !inside : inside;
    }
    CKNode* AddPiece(CKLoop* loop, int seg, const Cut* from, const Cut* to, bool reversed);
    bool AddSpan(CKLoop* loop, int piece);
    // The place of a piece of an operand's edge in the list of kept curves the general overlay
    // assembles: by segment (operand, loop, edge), then along the edge's curve.
    using ListKey = std::pair<int, double>;
    bool AsAssembled(CKLoop* loop, ListKey* firstKey);
    CKPoint BuiltEnd(int k, bool curveEnd) const;

    struct Piece {
        int loop, index;  // from the loop's event `index` to the next
        bool reversed;
        int start, end;  // crossings, in the result's direction
    };

    LineOverlayOp m_op = LineOverlayOp::Union;
    // A tenth more than the distance within which the general overlay snaps a vertex onto the
    // other operand's edges or vertices, max(resolution, model tolerance) (the nearest point is
    // found to rounding errors far below the tenth); the rest it mends or merges lies well
    // inside it: edges shorter than 100 resolutions, edges snapped onto the other outer loop
    // within 10, pieces shorter than 10, loop ends joined within the model tolerance. Crossings
    // and ends are kept that far apart along a segment as well.
    double m_margin = 0.0;
    // Half as much again as the gap of the search for clear loops: a loop that crosses nothing
    // but comes this near anything is not carried whole by the general overlay.
    double m_clearGap = 0.0;
    // The distance from the edges crossing a segment at which OrderEvents keeps its pieces' sample
    // points, over the sine of the crossing.
    double m_sampleGap = 0.0;
    int m_proofs = 0;  // of segments the snapping cannot move, made during the sweep
    CKRegion* m_regions[2] = {nullptr, nullptr};
    std::vector<Seg> m_segs;
    std::vector<LoopInfo> m_loops;
    std::vector<Crossing> m_crossings;
    // Of each segment in m_events, and one past the last; during the sweep the latest crossing
    // found on each segment.
    std::vector<int> m_eventStart;
    std::vector<Event> m_events;    // by segment, in the order of travel
    // Of each loop in order of travel (into m_events); during the sweep two per crossing: the
    // crossing found before it on its segment of the first and of the second operand.
    std::vector<int> m_loopEvents;
    std::vector<Piece> m_pieces;
    std::vector<int> m_startingAt;  // the kept piece that starts at each crossing
    // Working arrays of single steps, kept for their allocations.
    std::vector<std::pair<double, int>> m_order;
    std::vector<int> m_active, m_fill;
    // A segment in one row of the sweep, with what decides whether a later segment looks at it:
    // the x its box (grown) reaches and the first row the box lies in.
    struct RowNode {
        double reach;
        int seg, next, firstRow;
    };
    std::vector<RowNode> m_rowNodes;
    std::vector<char> m_flags;
    RunsScratch m_runs;
    double m_area = 0.0;            // twice the signed area of the loop being built
    std::vector<int> m_edgeSegs;    // the segment of each edge of the loop being built
    struct Built {
        CKNode* node;
        ListKey key;
        bool forward;  // its curve runs the loop's way
    };
    std::vector<Built> m_built;
    // Vertices within the snapping distance of the other operand's segments: (the segment that
    // starts on the vertex, the segment), and the snaps made of them.
    std::vector<std::pair<int, int>> m_candidates;
    std::vector<Snap> m_snaps;
    std::vector<int> m_snapOf;        // of each segment, while there are snaps
    std::vector<CKCurve*> m_rebuilt;  // owned
    // The crossings SnapVertices will find at vertices it leaves where they are, found by the
    // sweep ahead of time (a few).
    std::vector<Crossing> m_aside;
};

bool Overlay::Gather(int op) {
    const double joint = Resolution();
    CKList* loops = m_regions[op]->loops;
    if (ListCount(loops) == 0) return false;
    if (op == 0) {
        size_t edges = 0;
        for (const CKRegion* r : m_regions)
            for (CKNode* l = ListHead(r->loops); l; l = NodeNext(l)) edges += static_cast<size_t>(ListCount(static_cast<CKLoop*>(NodeData(l))->edges));
        m_segs.reserve(edges);
    }
    for (CKNode* l = ListHead(loops); l; l = NodeNext(l)) {
        auto* loop = static_cast<CKLoop*>(NodeData(l));
        if (!loop || !loop->closed || ListCount(loop->edges) < 3) return false;
        LoopInfo info{loop, static_cast<int>(m_segs.size()), 0, op};
        int place = 0;
        for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n), ++place) {
            const auto* e = static_cast<const CKEdge*>(NodeData(n));
            if (!e || !e->curve || e->curve->type != kCurveLine || !e->curve->geometry) return false;
            Seg s{{}, {}, e, 0.0, static_cast<int>(m_loops.size()), place, static_cast<unsigned>(op)};
            SetEnds(s, e->curve);
            if (!std::isfinite(s.p.x) || !std::isfinite(s.p.y) || !std::isfinite(s.length)) return false;
            m_segs.push_back(s);
        }
        info.count = place;
        // Only joints whose gaps the vertex snapping ignores: the assembly joins those.
        for (int i = 0; i < info.count; ++i) {
            const Seg& s = m_segs[info.first + i];
            const Seg& t = m_segs[info.first + (i + 1) % info.count];
            if ((s.q.x != t.p.x || s.q.y != t.p.y) && PointDistance(s.q, t.p) > joint) return false;
        }
        m_loops.push_back(info);
    }
    return true;
}

// Edges longer than the margin, no spike at a joint, outer loops counter-clockwise and holes
// clockwise with an area well clear of zero.
bool Overlay::CheckLoops() {
    const double m = m_margin;
    int before = -1;
    for (const LoopInfo& info : m_loops) {
        double area = 0.0;
        for (int i = 0; i < info.count; ++i) {
            const Seg& s = m_segs[info.first + i];
            const Seg& t = m_segs[info.first + (i + 1) % info.count];
            const double ls = s.length, lt = t.length;
            if (!(ls > m) || !(lt > m)) return false;
            if (!FarFrom(t.q, s.p, s.q, ls, m) || !FarFrom(s.p, t.p, t.q, lt, m)) return false;
            area += s.p.x * s.q.y - s.q.x * s.p.y;
        }
        area *= 0.5;
        const bool outer = info.op != before;
        before = info.op;
        if (!(std::fabs(area) > m * m) || !(std::fabs(area) > ModelTol()) || (area > 0) != outer) return false;
    }
    return true;
}

// Every pair of segments whose boxes come within the margin, by a sweep along x over the boxes.
// The segments still reached along x are kept in rows over y, each in every row its box (grown
// by the margin) reaches: a vertical line meets a wavy outline hundreds of times, but a row of
// it only a few. A pair is looked at in the first row both lie in.
bool Overlay::Sweep() {
    const double m = m_clearGap;
    std::vector<std::pair<double, int>>& order = m_order;
    order.resize(m_segs.size());
    double lo = std::numeric_limits<double>::infinity(), hi = -lo, heights = 0.0;
    for (size_t i = 0; i < m_segs.size(); ++i) {
        const Seg& s = m_segs[i];
        order[i] = {std::min(s.p.x, s.q.x), static_cast<int>(i)};
        lo = std::min({lo, s.p.y, s.q.y});
        hi = std::max({hi, s.p.y, s.q.y});
        heights += std::fabs(s.q.y - s.p.y);
    }
    SortKeysByRuns(order, m_runs);
    lo -= m;
    hi += m;
    // Rows about as high as the segments' mean grown height, a few thousand at most.
    const double n = static_cast<double>(std::max<size_t>(m_segs.size(), 1)), mean = heights / n + 2.0 * m;
    const int rows = static_cast<int>(std::clamp(std::ceil((hi - lo) / mean), 1.0, std::min(4096.0, n)));
    const double height = (hi - lo) / rows;
    auto rowOf = [&](double y) { return std::clamp(static_cast<int>((y - lo) / height), 0, rows - 1); };
    // Each row a list through the nodes: its latest first.
    std::vector<int>& head = m_active;
    std::vector<RowNode>& nodes = m_rowNodes;
    head.assign(static_cast<size_t>(rows), -1);
    nodes.clear();
    m_eventStart.assign(m_segs.size(), -1);
    m_loopEvents.clear();
    for (const auto& [x, i] : order) {
        const Seg& s = m_segs[i];
        const double ylo = std::min(s.p.y, s.q.y) - m, yhi = std::max(s.p.y, s.q.y) + m;
        const int r0 = rowOf(ylo), r1 = rowOf(yhi);
        for (int r = r0; r <= r1; ++r) {
            for (int* link = &head[r]; *link != -1;) {
                const RowNode& node = nodes[static_cast<size_t>(*link)];
                if (node.reach < x) {  // left behind for good
                    *link = node.next;
                    continue;
                }
                link = &nodes[static_cast<size_t>(*link)].next;
                if (std::max(r0, node.firstRow) != r) continue;
                const Seg& t = m_segs[node.seg];
                if (std::max(t.p.y, t.q.y) >= ylo && std::min(t.p.y, t.q.y) <= yhi && !PairMeets(i, node.seg, false)) return false;
            }
        }
        const double reach = std::max(s.p.x, s.q.x) + m;
        for (int r = r0; r <= r1; ++r) {
            nodes.push_back(RowNode{reach, i, head[r], r0});
            head[r] = static_cast<int>(nodes.size()) - 1;
        }
    }
    m_loopEvents.clear();
    return true;
}

// Whether two segments whose boxes meet stay apart, or cross cleanly (then the crossing is
// recorded); false for anything near a degeneracy. Unless `strict`, a single vertex near a segment
// of the other operand is kept as a candidate for the vertex snapping instead. `kept`: a vertex
// (the segment starting on it) and a segment it comes near, which the snapping leaves alone.
bool Overlay::PairMeets(int i, int j, bool strict, const std::pair<int, int>* kept) {
    const Seg& s = m_segs[i];
    const Seg& t = m_segs[j];
    if (s.loop == t.loop) {
        const int d = std::abs(s.place - t.place);
        if (d == 1 || d == m_loops[s.loop].count - 1) return true;  // neighbours: their joint is checked
    }
    const double m = m_margin, ls = s.length, lt = t.length;
    bool far[4] = {FarFrom(t.p, s.p, s.q, ls, m), FarFrom(t.q, s.p, s.q, ls, m), FarFrom(s.p, t.p, t.q, lt, m), FarFrom(s.q, t.p, t.q, lt, m)};
    if (kept) {
        const std::pair<int, int> ends[4] = {{j, i}, {Next(j), i}, {i, j}, {Next(i), j}};
        for (int k = 0; k < 4; ++k) far[k] = far[k] || ends[k] == *kept;
    }
    const int near = 4 - static_cast<int>(std::count(far, far + 4, true));
    if (near > 0) {
        if (strict || near > 1 || s.op == t.op) return false;
        // The segment that starts on the vertex, and the segment it comes near.
        const std::pair<int, int> candidate = !far[0] ? std::pair{j, i} : !far[1] ? std::pair{Next(j), i} : !far[2] ? std::pair{i, j} : std::pair{Next(i), j};
        m_candidates.push_back(candidate);
        m_loops[s.loop].near = m_loops[t.loop].near = true;
        // Looked at once, from the segment that starts on the vertex (the sweep meets both).
        return (candidate.first != i && candidate.first != j) || !KeptLeavesShortPiece(candidate);
    }
    const double g = m_clearGap;
    if (!FarFrom(t.p, s.p, s.q, ls, g) || !FarFrom(t.q, s.p, s.q, ls, g) || !FarFrom(s.p, t.p, t.q, lt, g) ||
        !FarFrom(s.q, t.p, t.q, lt, g))
        m_loops[s.loop].near = m_loops[t.loop].near = true;
    const bool crosses = (Cross(s.p, s.q, t.p) > 0) != (Cross(s.p, s.q, t.q) > 0) && (Cross(t.p, t.q, s.p) > 0) != (Cross(t.p, t.q, s.q) > 0);
    if (!crosses) return true;  // segments that do not cross are nearest at an end
    if (s.op == t.op) return false;  // an operand meeting itself
    const int ia = s.op == 0 ? i : j, ib = s.op == 0 ? j : i;
    // On the carriers, by the curve kernel's own intersection of two lines. Below its clear angle
    // it still takes the crossing while the directions part by more than the resolution (and the
    // crossing lies within the model size of both starts); only past that does the general
    // overlay mend it its own way. Ten times that angle here.
    const CKCurve* ca = CurveOf(ia);
    const CKCurve* cb = CurveOf(ib);
    const CKLine* la = LineOf(ca);
    const CKLine* lb = LineOf(cb);
    const double sine = CarrierSine(la, lb);
    if (!(sine > 10.0 * Resolution())) return false;
    double uA = 0.0, uB = 0.0;
    CKPoint x{};
    int kind = 0;
    if (IntersectLineLine(la, lb, CKHitArrays{&uA, &uB, &x, &kind, nullptr}) != 1) return false;
    if (!(uA > ca->start.value && uA < ca->end.value && uB > cb->start.value && uB < cb->end.value)) return false;
    m_crossings.push_back(Crossing{ia, ib, uA, uB, x, sine});
    return strict || !LeavesShortPiece(static_cast<int>(m_crossings.size()) - 1);
}

// Whether the crossing just found by the sweep leaves a piece that OrderEvents will find too short
// or too thin on a segment that keeps its crossings up to then: one the vertex snapping leaves as
// it is, crossing only such segments there. More crossings only shorten its pieces and lower
// their least sine, so the attempt can end here rather than after the whole sweep.
bool Overlay::LeavesShortPiece(int k) {
    const Crossing& c = m_crossings[k];
    const int links[2] = {m_eventStart[c.segA], m_eventStart[c.segB]};
    m_loopEvents.push_back(links[0]);
    m_loopEvents.push_back(links[1]);
    m_eventStart[c.segA] = m_eventStart[c.segB] = k;
    for (int side = 0; side < 2; ++side) {
        const int seg = side ? c.segB : c.segA, across = side ? c.segA : c.segB;
        const int other = ShortPieceAt(seg, c.point, c.sine, links[side]);
        if (other == -2 || m_proofs >= kProofs) continue;
        ++m_proofs;
        if (Unmovable(seg) && Unmovable(across) && (other < 0 || Unmovable(Across(m_crossings[other], seg)))) return true;
    }
    return false;
}

// The same for a vertex the sweep finds near the other operand, when Moved leaves it where it is:
// the crossings SnapVertices then finds at it without the margin, found here and kept aside. Its
// segments and the target are no others' (or the snapping fails), so they keep their crossings.
bool Overlay::KeptLeavesShortPiece(const std::pair<int, int>& candidate) {
    CKPoint foot{};
    if (Moved(candidate.first, candidate.second, &foot) != 0) return false;
    const size_t first = m_aside.size();
    for (int seg : {Prev(candidate.first), candidate.first}) {
        const size_t before = m_crossings.size();
        // Failing here, it fails there the same way.
        if (!PairMeets(seg, candidate.second, true, &candidate)) return true;
        if (m_crossings.size() == before) continue;
        m_aside.push_back(m_crossings.back());
        m_crossings.pop_back();
    }
    for (size_t k = first; k < m_aside.size(); ++k) {
        const Crossing& c = m_aside[k];
        for (int on : {c.segA, c.segB}) {
            const int other = ShortPieceAt(on, c.point, c.sine, m_eventStart[on], static_cast<int>(k));
            if (other == -1) return true;
            if (other >= 0 && m_proofs < kProofs) {
                ++m_proofs;
                if (Unmovable(Across(m_crossings[other], on))) return true;
            }
        }
    }
    return false;
}

// Where a crossing at `point` with `sine` would leave a piece of the segment that OrderEvents is
// sure to refuse: -1 beside an end or a crossing kept aside (but `self`), the crossing at the
// piece's other end (looking back along the segment's crossings from `link`), -2 nowhere. A small
// fraction is given to the rounding of the crossings off the segment's line.
int Overlay::ShortPieceAt(int seg, CKPoint point, double sine, int link, int self) const {
    constexpr double kSure = 1.0 - 1e-6;
    constexpr int kWalk = 16;  // crossings looked back at, at most
    const Seg& s = m_segs[seg];
    const double m = kSure * std::max(m_margin, kShortPiece * s.length), thin = kSure * m_sampleGap;
    auto tooShort = [&](CKPoint at, double least) {
        const double d = PointDistance(at, point);
        return !(d >= m) || !(d * least >= thin);
    };
    if (tooShort(s.p, sine) || tooShort(s.q, sine)) return -1;
    for (int k = 0; k < static_cast<int>(m_aside.size()); ++k) {
        const Crossing& o = m_aside[static_cast<size_t>(k)];
        if (k != self && (o.segA == seg || o.segB == seg) && tooShort(o.point, std::min(sine, o.sine))) return -1;
    }
    for (int n = 0; link != -1 && n < kWalk; ++n) {
        const Crossing& o = m_crossings[static_cast<size_t>(link)];
        if (tooShort(o.point, std::min(sine, o.sine))) return link;
        link = m_loopEvents[2 * static_cast<size_t>(link) + (o.segA == seg ? 0 : 1)];
    }
    return -2;
}

// Whether the vertex snapping leaves the segment as it is, and so its crossings with segments it
// leaves as they are: each of its vertices, both as its own end and as its neighbour's (as the
// sweep reads them), that comes within the margin of a segment of the other operand is one that
// Moved leaves where it is.
bool Overlay::Unmovable(int seg) const {
    const Seg& s = m_segs[seg];
    const std::pair<CKPoint, int> ends[4] = {{s.p, seg}, {m_segs[Prev(seg)].q, seg}, {s.q, Next(seg)}, {m_segs[Next(seg)].p, Next(seg)}};
    const double m = m_margin, box = 2.0 * m;  // the box twice as wide, clear of FarFrom's rounding
    CKPoint foot{};
    for (int j = 0; j < static_cast<int>(m_segs.size()); ++j) {
        const Seg& t = m_segs[j];
        if (t.op == s.op) continue;
        const double xlo = std::min(t.p.x, t.q.x) - box, xhi = std::max(t.p.x, t.q.x) + box;
        const double ylo = std::min(t.p.y, t.q.y) - box, yhi = std::max(t.p.y, t.q.y) + box;
        for (const auto& [v, next] : ends) {
            if (v.x < xlo || v.x > xhi || v.y < ylo || v.y > yhi) continue;
            if (!FarFrom(v, t.p, t.q, t.length, m) && Moved(next, j, &foot) != 0) return false;
        }
    }
    return true;
}

// The candidates snapped as the general overlay snaps them, where it provably gives what is made
// here: each segment takes part in one snap at most, the vertex is moved onto the target's foot
// (nearer than the snapping distance, farther than the split's edge snapping acts), the two
// segments rebuilt as it rebuilds them leave the foot to either side of the target, and every
// pair with a rebuilt segment stays clear of the rest. A vertex the general overlay leaves where
// it is, just beyond the snapping distance, is an ordinary vertex. False otherwise.
bool Overlay::SnapVertices() {
    if (m_candidates.empty()) return true;
    std::sort(m_candidates.begin(), m_candidates.end());
    m_snapOf.assign(m_segs.size(), -1);
    m_candidates.erase(std::unique(m_candidates.begin(), m_candidates.end()), m_candidates.end());
    size_t kept = 0;  // the candidates left where they are go first
    for (size_t c = 0; c < m_candidates.size(); ++c) {
        const auto [next, target] = m_candidates[c];
        CKPoint foot{};
        const int moved = Moved(next, target, &foot);
        if (moved < 0) return false;
        const int index = moved ? static_cast<int>(m_snaps.size()) : -2;
        for (int k : {Prev(next), next, target}) {
            if (m_snapOf[k] != -1) return false;
            m_snapOf[k] = index;
        }
        if (!moved) {
            std::swap(m_candidates[kept++], m_candidates[c]);
            continue;
        }
        Snap snap;
        snap.prev = Prev(next);
        snap.next = next;
        snap.target = target;
        snap.foot = foot;
        m_snaps.push_back(snap);
    }
    // With no segment in two snaps the order of the general overlay's moves changes nothing.
    for (Snap& snap : m_snaps)
        if (!Snapped(snap)) return false;
    auto rebuilt = [&](int k) { return m_snapOf[k] >= 0 && m_snaps[m_snapOf[k]].target != k; };
    // The crossings found on the segments as they were, found again on the rebuilt ones.
    m_crossings.erase(std::remove_if(m_crossings.begin(), m_crossings.end(), [&](const Crossing& c) { return rebuilt(c.segA) || rebuilt(c.segB); }),
                      m_crossings.end());
    const double g = m_clearGap;
    for (const Snap& snap : m_snaps) {
        for (int k : {snap.prev, snap.next}) {
            const Seg& s = m_segs[k];
            const double xlo = std::min(s.p.x, s.q.x) - g, xhi = std::max(s.p.x, s.q.x) + g;
            const double ylo = std::min(s.p.y, s.q.y) - g, yhi = std::max(s.p.y, s.q.y) + g;
            for (int j = 0; j < static_cast<int>(m_segs.size()); ++j) {
                if (j == k || j == snap.target || (rebuilt(j) && j < k)) continue;
                const Seg& t = m_segs[j];
                if (std::max(t.p.x, t.q.x) < xlo || std::min(t.p.x, t.q.x) > xhi || std::max(t.p.y, t.q.y) < ylo || std::min(t.p.y, t.q.y) > yhi)
                    continue;
                if (!PairMeets(k, j, true)) return false;
            }
        }
    }
    // The pairs at a vertex left where it is, now without the margin at the vertex.
    for (size_t c = 0; c < kept; ++c) {
        const auto& candidate = m_candidates[c];
        if (!PairMeets(Prev(candidate.first), candidate.second, true, &candidate) || !PairMeets(candidate.first, candidate.second, true, &candidate))
            return false;
    }
    for (Snap& snap : m_snaps) OrderTargetCuts(snap);
    for (size_t k = 0; k < m_snaps.size(); ++k) {
        const Snap& snap = m_snaps[k];
        const bool first = m_segs[snap.next].op == 0;
        m_crossings.push_back(Crossing{first ? snap.next : snap.target, first ? snap.target : snap.next, 0.0, 0.0, snap.foot,
                                       std::min(snap.sinePrev, snap.sineNext), static_cast<int>(k)});
    }
    return CheckLoops();
}

// Whether RegionSnapVertices moves the vertex at the start of `next` onto the target (1, `foot`
// where), leaves it where it is (0) or what it does is not certain here (-1): the joint read from
// the start of the segment, its foot on the target's curve, moved when nearer than the snapping
// distance. Within 20 resolutions the split's snapping of the outer loops onto each other (10)
// could move an end first.
int Overlay::Moved(int next, int target, CKPoint* foot) const {
    const CKEdge* edge = m_segs[target].edge;
    const CKCurve* tc = edge->curve;
    const double tolerance = std::max(Resolution(), ModelTol());
    CKPoint v;
    CKParam t;
    if (!EdgeStartPoint(m_segs[next].edge, &v)) return -1;
    // The tests by which it passes the target over.
    if (!BoxContainsPoint(&tc->box, v, tolerance) || !EdgeProjectPoint(edge, v, &t, foot) || t.value < tc->start.value || t.value > tc->end.value)
        return 0;
    const double d = PointDistance(*foot, v);
    if (!(d < tolerance)) return d >= tolerance ? 0 : -1;
    return d > 20.0 * Resolution() ? 1 : -1;
}

// One vertex moved as RegionSnapVertices moves it onto its foot: both segments rebuilt through
// EdgeSetEndPoint and EdgeSetStartPoint on copies of their edges; then the cuts the split makes
// there.
bool Overlay::Snapped(Snap& snap) {
    const Seg& target = m_segs[snap.target];
    const CKPoint foot = snap.foot;
    for (bool atEnd : {true, false}) {
        Seg& s = m_segs[atEnd ? snap.prev : snap.next];
        CKCurve* copy = CurveCopy(s.edge->curve);
        CKEdge* e = copy ? EdgeNew(nullptr, copy, s.edge->sense) : nullptr;
        if (!e) {
            CurveFree(copy);
            return false;
        }
        const bool ok = atEnd ? EdgeSetEndPoint(e, foot) : EdgeSetStartPoint(e, foot);
        CKCurve* line = e->curve;
        e->curve = nullptr;
        EdgeFree(e);
        if (line) m_rebuilt.push_back(line);
        if (!ok || !line || line->type != kCurveLine || !line->geometry) return false;
        (atEnd ? snap.prevCurve : snap.nextCurve) = line;
        SetEnds(s, line);
        if (!std::isfinite(s.length) || !(s.length > m_margin)) return false;
    }
    const Seg& prev = m_segs[snap.prev];
    const Seg& next = m_segs[snap.next];
    const double m = m_margin;
    for (const Seg* s : {&prev, &next}) {
        if (!FarFrom(target.p, s->p, s->q, s->length, m) || !FarFrom(target.q, s->p, s->q, s->length, m)) return false;
    }
    if (!FarFrom(prev.p, target.p, target.q, target.length, m) || !FarFrom(next.q, target.p, target.q, target.length, m)) return false;
    // A crossing, not a touch: the loop comes from one side of the target and goes on to the other.
    const double before = Cross(target.p, target.q, prev.p), after = Cross(target.p, target.q, next.q);
    if (!(std::fabs(before) > m * target.length) || !(std::fabs(after) > m * target.length) || (before > 0) == (after > 0)) return false;
    return SnapHit(snap, true, &snap.targetIn) && SnapHit(snap, false, &snap.targetOut);
}

// The target's piece between its two cuts is dropped: the piece arriving ends on the first along
// the curve, the one leaving starts on the second. Of two cuts at one parameter the split keeps
// the one its sort puts first, for both pieces: the sort is replayed on the target's cuts in the
// order it lists them, by the other segment.
void Overlay::OrderTargetCuts(Snap& snap) {
    const Cut a = snap.targetIn, b = snap.targetOut;  // from `prev` and from the next
    const bool forward = m_segs[snap.target].edge->sense == 1;
    if (a.u != b.u) {
        const Cut& lo = a.u < b.u ? a : b;
        const Cut& hi = a.u < b.u ? b : a;
        snap.targetIn = forward ? lo : hi;
        snap.targetOut = forward ? hi : lo;
        return;
    }
    std::vector<std::pair<double, int>>& list = m_order;  // parameter, other segment
    list.clear();
    for (const Crossing& c : m_crossings) {
        if (c.segA == snap.target) list.emplace_back(c.uA, c.segB);
        if (c.segB == snap.target) list.emplace_back(c.uB, c.segA);
    }
    list.emplace_back(a.u, snap.prev);
    list.emplace_back(b.u, snap.next);
    std::sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
    for (size_t pass = 0; pass + 1 < list.size(); ++pass) {
        bool swapped = false;
        for (size_t k = 0; k + 1 < list.size(); ++k) {
            if (!(list[k].first < list[k + 1].first)) {
                std::swap(list[k], list[k + 1]);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
    const auto first = std::find_if(list.begin(), list.end(), [&](const auto& x) { return x.second == snap.prev || x.second == snap.next; });
    snap.targetIn = snap.targetOut = first->second == snap.prev ? a : b;
}

// The split's cut of a rebuilt segment (`prev` or the next) with the target: one clean crossing
// at the vertex's end of the segment, which the split cuts there only when it lies inside the
// curve's range, dropping a rest far shorter than its shortest piece. `target` receives the cut
// on the target.
bool Overlay::SnapHit(Snap& snap, bool prev, Cut* target) {
    const Seg& side = m_segs[prev ? snap.prev : snap.next];
    const CKCurve* c = prev ? snap.prevCurve : snap.nextCurve;
    const CKCurve* tc = m_segs[snap.target].edge->curve;
    const double sine = CarrierSine(LineOf(c), LineOf(tc));
    if (!(sine > 10.0 * Resolution())) return false;
    (prev ? snap.sinePrev : snap.sineNext) = sine;
    const bool first = side.op == 0;
    CKList* hits = ListNew();
    if (!hits) return false;
    const bool found = CutHits(first ? c : tc, first ? tc : c, hits) && ListCount(hits) == 1;
    const CKIntersection x = found ? *static_cast<const CKIntersection*>(ListFirstData(hits)) : CKIntersection{};
    ListFreeWith(hits, MemFree);
    if (!found || x.kind != 1) return false;
    const double t = first ? x.t1.value : x.t2.value, u = first ? x.t2.value : x.t1.value;
    const CKLine* line = LineOf(c);
    const double end = prev == (side.edge->sense == 1) ? c->end.value : c->start.value;
    if (!(std::fabs(t - end) * PointDistance(line->start, line->end) <= Resolution())) return false;
    const bool cut = t > c->start.value && t < c->end.value;
    (prev ? snap.hasIn : snap.hasOut) = cut;
    (prev ? snap.in : snap.out) = Cut{t, x.point};
    if (!(u > tc->start.value && u < tc->end.value)) return false;
    *target = Cut{u, x.point};
    return true;
}

// The crossings of each segment in the order of travel, apart from each other and from the ends
// by more than the margin.
bool Overlay::OrderEvents() {
    m_eventStart.assign(m_segs.size() + 1, 0);
    for (const Crossing& c : m_crossings) {
        ++m_eventStart[c.segA + 1];
        ++m_eventStart[c.segB + 1];
    }
    for (size_t i = 0; i < m_segs.size(); ++i) m_eventStart[i + 1] += m_eventStart[i];
    m_events.resize(m_eventStart.back());
    std::vector<int>& fill = m_fill;
    fill.assign(m_eventStart.begin(), m_eventStart.end() - 1);
    for (size_t k = 0; k < m_crossings.size(); ++k) {
        const Crossing& c = m_crossings[k];
        if (c.snap >= 0) {
            // On the vertex's loop at the start of the segment after it; on the target where the
            // piece arriving ends.
            const Snap& snap = m_snaps[c.snap];
            m_events[fill[snap.next]++] = Event{-std::numeric_limits<double>::infinity(), static_cast<int>(k), snap.next};
            const double u = snap.targetIn.u;
            m_events[fill[snap.target]++] = Event{m_segs[snap.target].edge->sense == 1 ? u : -u, static_cast<int>(k), snap.target};
            continue;
        }
        for (const auto& [seg, u] : {std::pair<int, double>{c.segA, c.uA}, {c.segB, c.uB}}) {
            const double key = m_segs[seg].edge->sense == 1 ? u : -u;
            m_events[fill[seg]++] = Event{key, static_cast<int>(k), seg};
        }
    }
    // The general overlay classifies each piece by a point at a fixed fraction along it, which
    // reads as lying on the other operand within ten classifying resolutions of its edges: every
    // piece keeps its sample points ten times as far from the edges crossing its segment.
    const double sampleGap = m_sampleGap;
    for (size_t i = 0; i < m_segs.size(); ++i) {
        const double m = std::max(m_margin, kShortPiece * m_segs[i].length);
        Event* first = m_events.data() + m_eventStart[i];
        Event* last = m_events.data() + m_eventStart[i + 1];
        // A segment that ends or starts on a snapped vertex ends or starts on its crossing.
        const int snap = SnapOf(static_cast<int>(i));
        double sine = 1.0;
        if (snap >= 0 && m_snaps[snap].prev == static_cast<int>(i)) sine = m_snaps[snap].sinePrev;
        if (snap >= 0 && m_snaps[snap].next == static_cast<int>(i)) sine = m_snaps[snap].sineNext;
        if (first == last && snap < 0) continue;
        if (last - first > 1) std::sort(first, last, [](const Event& x, const Event& y) { return x.key < y.key; });
        CKPoint at = m_segs[i].p;
        double gap = std::numeric_limits<double>::infinity();
        for (Event* e = first; e != last; ++e) {
            const Crossing& c = m_crossings[e->crossing];
            if (c.snap >= 0 && m_snaps[c.snap].next == static_cast<int>(i)) continue;  // at the start
            gap = std::min(gap, PointDistance(at, c.point));
            sine = std::min(sine, c.sine);
            at = c.point;
        }
        gap = std::min(gap, PointDistance(at, m_segs[i].q));
        if (!(gap > m) || !(gap * sine > sampleGap)) return false;
    }
    for (LoopInfo& info : m_loops) {
        info.events = static_cast<int>(m_loopEvents.size());
        for (int i = info.first; i < info.first + info.count; ++i)
            for (int k = m_eventStart[i]; k < m_eventStart[i + 1]; ++k) m_loopEvents.push_back(k);
        info.eventCount = static_cast<int>(m_loopEvents.size()) - info.events;
        if (info.eventCount % 2) return false;
        if (info.eventCount == 0 && info.near) return false;  // the general overlay splits it
    }
    return true;
}

// Each loop's first vertex against the other operand by the parity of a ray along +x: the probes
// sorted by y, each segment flips those in its half-open y range that lie left of it. A first
// vertex snapped onto the other operand is a crossing: the end of the first segment is probed
// instead, and the side taken back over the crossings on that segment.
bool Overlay::Classify() {
    auto probe = [&](const LoopInfo& info) {
        const Seg& s = m_segs[info.first];
        const int k = SnapOf(info.first);
        return k >= 0 && m_snaps[k].next == info.first ? s.q : s.p;
    };
    for (int op = 0; op < 2; ++op) {
        std::vector<std::pair<double, int>>& probes = m_order;  // y, loop
        probes.clear();
        for (size_t l = 0; l < m_loops.size(); ++l)
            if (m_loops[l].op == op) probes.emplace_back(probe(m_loops[l]).y, static_cast<int>(l));
        std::sort(probes.begin(), probes.end());
        for (const Seg& s : m_segs) {
            if (s.op == op) continue;
            const double lo = std::min(s.p.y, s.q.y), hi = std::max(s.p.y, s.q.y);
            auto it = std::lower_bound(probes.begin(), probes.end(), std::pair<double, int>{lo, -1});
            for (; it != probes.end() && it->first < hi; ++it) {
                const CKPoint v = probe(m_loops[it->second]);
                const double x = s.p.x + (v.y - s.p.y) * (s.q.x - s.p.x) / (s.q.y - s.p.y);
                if (x > v.x) m_loops[it->second].inside = !m_loops[it->second].inside;
            }
        }
    }
    for (LoopInfo& info : m_loops) {
        const int k = SnapOf(info.first);
        if (k >= 0 && m_snaps[k].next == info.first && (m_eventStart[info.first + 1] - m_eventStart[info.first]) % 2) info.inside = !info.inside;
    }
    return true;
}

// The pieces the boolean keeps: between two crossings along a loop the side stays, and flips at
// each. At every crossing exactly one kept piece starts.
bool Overlay::ChoosePieces() {
    m_startingAt.assign(m_crossings.size(), -1);
    for (size_t l = 0; l < m_loops.size(); ++l) {
        const LoopInfo& info = m_loops[l];
        const bool reversed = m_op == LineOverlayOp::Subtract && info.op == 1;
        for (int j = 0; j < info.eventCount; ++j) {
            const bool inside = info.inside != ((j + 1) % 2 == 1);
            if (!Keeps(info.op, inside)) continue;
            const int from = m_events[m_loopEvents[info.events + j]].crossing;
            const int to = m_events[m_loopEvents[info.events + (j + 1) % info.eventCount]].crossing;
            Piece piece{static_cast<int>(l), j, reversed, reversed ? to : from, reversed ? from : to};
            if (m_startingAt[piece.start] != -1) return false;
            m_startingAt[piece.start] = static_cast<int>(m_pieces.size());
            m_pieces.push_back(piece);
        }
    }
    if (std::find(m_startingAt.begin(), m_startingAt.end(), -1) != m_startingAt.end()) return false;
    // And exactly one ends there, so that every chain closes.
    std::vector<char>& ending = m_flags;
    ending.assign(m_crossings.size(), 0);
    for (const Piece& piece : m_pieces)
        if (ending[piece.end]++) return false;
    return true;
}

// The edge of a piece on one segment, from the crossing `from` (or the segment's start) to `to`
// (or its end), both in the segment's direction of travel: a copy of the operand's curve trimmed
// to the crossings' parameters and ending exactly on their points, as the general overlay cuts it.
CKNode* Overlay::AddPiece(CKLoop* loop, int seg, const Cut* from, const Cut* to, bool reversed) {
    const Seg& s = m_segs[seg];
    const CKCurve* curve = CurveOf(seg);
    const bool along = s.edge->sense == 1;
    const Cut* curveFrom = along ? from : to;  // in the curve's own direction
    const Cut* curveTo = along ? to : from;
    // What trimming gives: a copy with the crossings' parameters (the pieces are all longer than
    // the margin).
    CKCurve* copy = CurveCopy(curve);
    if (!copy) return nullptr;
    if (curveFrom) CurveSetStart(copy, CKParam{curveFrom->u, 1});
    if (curveTo) CurveSetEnd(copy, CKParam{curveTo->u, 1});
    CKPoint p;
    if (curveFrom && CurveStartPoint(copy, &p) && PointDistance(p, curveFrom->point) > 0.0) CurveSetStartPoint(copy, curveFrom->point);
    if (curveTo && CurveEndPoint(copy, &p) && PointDistance(p, curveTo->point) > 0.0) CurveSetEndPoint(copy, curveTo->point);
    const CKPoint a = from ? from->point : s.p, b = to ? to->point : s.q;
    m_area += reversed ? b.x * a.y - a.x * b.y : a.x * b.y - b.x * a.y;
    CKEdge* edge = EdgeNew(loop, copy, along != reversed ? 1 : -1);
    CKNode* node = edge ? ListAppend(loop->edges, edge) : nullptr;
    if (node) m_edgeSegs.push_back(seg);
    if (!node) {
        if (edge) edge->curve = nullptr;
        EdgeFree(edge);
        CurveFree(copy);
    }
    return node;
}

int Overlay::Side(const Event& e, bool leaving, Cut* cut, bool* has, double* key) const {
    const Crossing& c = m_crossings[e.crossing];
    *key = e.key;
    *has = true;
    if (c.snap < 0) {
        *cut = Cut{m_segs[e.seg].op == 0 ? c.uA : c.uB, c.point};
        return e.seg;
    }
    const Snap& snap = m_snaps[c.snap];
    if (e.seg != snap.next) {
        *cut = leaving ? snap.targetOut : snap.targetIn;
        return e.seg;
    }
    *cut = leaving ? snap.out : snap.in;
    *has = leaving ? snap.hasOut : snap.hasIn;
    if (leaving) return e.seg;
    *key = std::numeric_limits<double>::infinity();  // at the end of the segment before
    return snap.prev;
}

// A kept piece's edges appended to the loop in the result's direction.
bool Overlay::AddSpan(CKLoop* loop, int index) {
    const Piece& piece = m_pieces[index];
    const LoopInfo& info = m_loops[piece.loop];
    const int ka = m_loopEvents[info.events + piece.index];
    const int kb = m_loopEvents[info.events + (piece.index + 1) % info.eventCount];
    Cut from{}, to{};
    bool hasFrom = false, hasTo = false;
    double fromKey = 0.0, toKey = 0.0;
    const int sa = Side(m_events[ka], true, &from, &hasFrom, &fromKey), sb = Side(m_events[kb], false, &to, &hasTo, &toKey);
    const Cut* cutFrom = hasFrom ? &from : nullptr;
    const Cut* cutTo = hasTo ? &to : nullptr;
    // Within one segment unless it ends there before it starts: then it runs round the loop (the
    // last piece ends on the first crossing).
    const bool round = sa == sb && !(toKey > fromKey);
    if (sa == sb && !round) return AddPiece(loop, sa, cutFrom, cutTo, piece.reversed) != nullptr;
    // The segments sa .. sb in the direction of travel.
    const int n = (sb - sa + info.count) % info.count + (round ? info.count : 0) + 1;
    auto seg = [&](int k) { return info.first + (sa - info.first + k) % info.count; };
    for (int j = 0; j < n; ++j) {
        const int k = piece.reversed ? n - 1 - j : j;
        if (!AddPiece(loop, seg(k), k == 0 ? cutFrom : nullptr, k == n - 1 ? cutTo : nullptr, piece.reversed)) return false;
    }
    return true;
}

// The loop turned to start at the edge, and run the way, the assembly of the general overlay
// gives it, and its joints joined as that assembly joins them. The assembly takes the kept curves
// in list order, starts a loop at the first free one in the curve's own direction and grows it
// at both ends, the curve with the nearest end joining (ties to the earlier curve; for one curve,
// its end's joint before its start's), one at the start moving the first edge back. Later steps
// fit curves through a loop's vertices from its first, so only the same start gives the same
// output. Every joint here is exact or nearly, and only the two neighbours of the chain can join
// it: the growth is followed along the loop's own cycle. False when a step does not join as the
// cycle does (the general overlay would build another loop). `firstKey` is the loop's earliest
// curve, whose order among the loops the assembly keeps.
bool Overlay::AsAssembled(CKLoop* loop, ListKey* firstKey) {
    const int n = ListCount(loop->edges);
    if (n == 0 || static_cast<int>(m_edgeSegs.size()) != n) return false;
    m_built.resize(static_cast<size_t>(n));
    int s = 0;
    int i = 0;
    for (CKNode* node = ListHead(loop->edges); node; node = NodeNext(node), ++i) {
        Built& b = m_built[i];
        b.node = node;
        const CKEdge* e = static_cast<const CKEdge*>(NodeData(node));
        b.key = {m_edgeSegs[i], e->curve->start.value};
        b.forward = e->sense == 1;
        if (b.key < m_built[s].key) s = i;
    }
    *firstKey = m_built[s].key;
    const bool forward = m_built[s].forward;  // the chain's direction along the cycle
    auto step = [n, forward](int k, bool ahead) { return ahead == forward ? (k + 1 == n ? 0 : k + 1) : (k == 0 ? n - 1 : k - 1); };
    auto d2 = [](CKPoint a, CKPoint b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); };
    CKPoint S = BuiltEnd(s, false), E = BuiltEnd(s, true);
    int lo = s, hi = s;
    const double tolerance = 10.0 * Resolution();
    for (int count = 1; count < n; ++count) {
        const int next = step(hi, true), prev = step(lo, false);
        // The nearest of a curve's ends to the chain's, as the assembly codes it: 10, 11 its
        // start, end at the chain's end; 0, 1 at the chain's start.
        auto nearest = [&](int k, int* code) {
            const CKPoint p = BuiltEnd(k, false), q = BuiltEnd(k, true);
            double d = d2(E, p), x = d2(E, q);
            *code = 10;
            if (x < d) d = x, *code = 11;
            if ((x = d2(S, p)) < d) d = x, *code = 0;
            if ((x = d2(S, q)) < d) d = x, *code = 1;
            return d;
        };
        int codeNext = 0, codePrev = 0;
        const double dNext = nearest(next, &codeNext), dPrev = nearest(prev, &codePrev);
        const bool atEnd = next == prev ? codeNext >= 10 : dNext < dPrev || (dNext == dPrev && m_built[next].key < m_built[prev].key);
        const int k = atEnd ? next : prev, code = atEnd ? codeNext : codePrev;
        if (!(std::sqrt(atEnd ? dNext : dPrev) <= tolerance)) return false;
        // The curve must run on along the chain: its start at the chain's end, or its end at the
        // chain's start, when it goes the chain's way.
        const bool along = m_built[k].forward == forward;
        if (code != (atEnd ? (along ? 10 : 11) : (along ? 1 : 0))) return false;
        if (atEnd) {
            hi = k;
            E = BuiltEnd(k, code == 10);
        } else {
            lo = k;
            S = BuiltEnd(k, code != 1);
        }
    }
    if (!forward) {
        LoopReverse(loop);
        m_area = -m_area;
        for (Built& b : m_built) b.forward = !b.forward;
    }
    ListRotateTo(loop->edges, m_built[lo].node);
    // Matching the ends joins every joint that misses, from the first edge's end to the last's
    // and then the last to the first: every edge is longer than the tolerance, so nothing is
    // cleaned away. A piece whose end was put on a crossing can miss the operand's vertex at its
    // other end by a rounding error, and a join refits both lines, so each joint is looked at
    // with the ends the joins before it left.
    auto end = [&](int k, bool atEnd) { return BuiltEnd(k, m_built[k].forward == atEnd); };
    for (int j = 0, k = lo, after = step(k, true); j < n; ++j, k = after, after = step(k, true)) {
        const CKPoint a = end(k, true), b = end(after, false);
        if (a.x == b.x && a.y == b.y) continue;
        if (j == n - 1 && !(PointDistance(a, b) <= tolerance)) break;
        EdgePairJoin(static_cast<CKEdge*>(NodeData(m_built[k].node)), static_cast<CKEdge*>(NodeData(m_built[after].node)));
    }
    return true;
}

// The start or end of a built edge's curve as it stands, as the curve kernel evaluates a line.
CKPoint Overlay::BuiltEnd(int k, bool curveEnd) const {
    const auto* e = static_cast<const CKEdge*>(NodeData(m_built[k].node));
    const CKLine* line = LineOf(e);
    const double u = curveEnd ? e->curve->end.value : e->curve->start.value;
    return CKPoint{(1.0 - u) * line->start.x + u * line->end.x, (1.0 - u) * line->start.y + u * line->end.y};
}

bool Overlay::Build(bool takeA, bool takeB, CKList* out) {
    CKList* loops = ListNew();
    CKList* whole = ListNew();
    if (!loops || !whole) {
        ListFree(loops);
        ListFree(whole);
        RegionStatusAdd(kRegionStatusFailed);
        return true;
    }
    // The kept pieces chained crossing by crossing into loops, which go on in the order of their
    // earliest curves.
    std::vector<char>& used = m_flags;
    used.assign(m_pieces.size(), 0);
    std::vector<std::pair<ListKey, CKLoop*>> chained;
    double lastArea = 0.0;
    for (size_t first = 0; first < m_pieces.size(); ++first) {
        if (used[first]) continue;
        CKList* edges = ListNew();
        CKLoop* loop = edges ? LoopNew(nullptr, edges) : nullptr;
        if (!loop) {
            ListFree(edges);
            RegionStatusAdd(kRegionStatusFailed);
            break;
        }
        bool ok = true;
        m_edgeSegs.clear();
        m_area = 0.0;
        for (int k = static_cast<int>(first); ok && !used[k]; k = m_startingAt[m_pieces[k].end]) {
            used[k] = 1;
            ok = AddSpan(loop, k);
        }
        if (!ok) RegionStatusAdd(kRegionStatusFailed);
        ListKey key{static_cast<int>(m_segs.size()), 0.0};
        if (ok && !AsAssembled(loop, &key)) {
            LoopFree(loop);
            for (auto& [k, l] : chained) LoopFree(l);
            ListFree(loops);
            ListFree(whole);
            return false;
        }
        LoopUpdateBox(loop);
        loop->flags |= kLoopEndsMatched;
        loop->closed = ok ? 1 : 0;
        // Counter-clockwise, as the assembly makes every loop before grouping them; the area of
        // the chained points decides unless it is near the orientation's own threshold.
        lastArea = 0.5 * m_area;
        if (std::fabs(lastArea) <= 2.0 * ModelTol()) {
            if (loop->closed) LoopOrient(loop, true);
            lastArea = 0.0;
        } else if (loop->closed && lastArea < 0.0) {
            LoopReverse(loop);
        }
        chained.emplace_back(key, loop);
    }
    std::stable_sort(chained.begin(), chained.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [k, l] : chained) ListAppend(loops, l);
    // Loops that cross nothing lie wholly on the side of their first vertex.
    for (const LoopInfo& info : m_loops) {
        if (info.eventCount > 0 || !Keeps(info.op, info.inside)) continue;
        CKLoop* copy = RegionLoopCarriedWhole(info.loop, info.op == 0 ? takeA : takeB);
        if (copy) ListAppend(whole, copy); else RegionStatusAdd(kRegionStatusFailed);
    }
    ListConcat(loops, whole);
    ListFree(whole);
    // One closed loop built here, clear of zero area, is a region by itself, as the grouping
    // would make it.
    CKLoop* only = ListCount(loops) == 1 && lastArea != 0.0 ? static_cast<CKLoop*>(ListFirstData(loops)) : nullptr;
    if (only && only->closed && LoopUpdateClosed(only)) {
        CKRegion* region = RegionNew(loops);
        if (region && ListAppend(out, region)) return true;
        if (region) RegionFree(region); else ListFreeWith(loops, LoopFreeElement);
        RegionStatusAdd(kRegionStatusFailed);
        return true;
    }
    LoopsGroupIntoRegions(loops, out);
    if (ListCount(loops) > 0) RegionStatusAdd(kRegionStatusOpenChain);
    ListFreeWith(loops, LoopFreeElement);
    return true;
}

}  // namespace

bool LineOverlay(CKRegion* a, CKRegion* b, LineOverlayOp op, bool takeA, bool takeB, CKList* out) {
    if (!g_enabled || !a || !b || !out || a == b) return false;
    // The arrays of one thread's last operation serve the next, unless it runs inside one (then
    // an operation of its own); more than a few megabytes are let go after use.
    thread_local Overlay kept;
    thread_local bool busy = false;
    Overlay own;
    Overlay& overlay = busy ? own : kept;
    const bool outer = !busy;
    busy = true;
    overlay.Start(a, b, op);
    // Build answers false, with nothing made and the operands as they were, where its loops
    // would not come out as the assembly makes them: the general overlay answers then.
    bool answered = overlay.Prepare();
    // Arrays the thread would not keep are given back before the records are made beside them.
    if (answered && overlay.HeldBytes() > kKeptBytes) overlay.ReleaseSteps();
    answered = answered && overlay.Build(takeA, takeB, out);
    overlay.Finish();
    if (answered) g_runs.fetch_add(1, std::memory_order_relaxed);
    if (outer) {
        busy = false;
        if (kept.HeldBytes() > kKeptBytes) kept = Overlay();
    }
    return answered;
}

void SortKeysByRuns(std::vector<std::pair<double, int>>& order) {
    RunsScratch scratch;
    SortKeysByRuns(order, scratch);
}

void SortKeysByRuns(std::vector<std::pair<double, int>>& order, RunsScratch& scratch) {
    std::vector<size_t>& runs = scratch.runs;
    runs.assign(1, 0);
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        if (j < order.size() && order[j] < order[i]) {
            while (j < order.size() && order[j] < order[j - 1]) ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
        } else {
            while (j < order.size() && order[j - 1] < order[j]) ++j;
        }
        runs.push_back(j);
        i = j;
    }
    // Pairs of runs merged into a second array and back, one pass after another.
    std::vector<std::pair<double, int>>& other = scratch.other;
    std::vector<size_t>& merged = scratch.merged;
    auto at = [](std::vector<std::pair<double, int>>& v, size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };
    while (runs.size() > 2) {
        other.resize(order.size());
        merged.assign(1, 0);
        for (size_t k = 0; k + 1 < runs.size(); k += 2) {
            const size_t end = k + 2 < runs.size() ? runs[k + 2] : runs[k + 1];
            if (k + 2 < runs.size())
                std::merge(at(order, runs[k]), at(order, runs[k + 1]), at(order, runs[k + 1]), at(order, end), at(other, runs[k]));
            else
                std::copy(at(order, runs[k]), at(order, end), at(other, runs[k]));
            merged.push_back(end);
        }
        order.swap(other);
        runs.swap(merged);
    }
}

void LineOverlaySetEnabled(bool enabled) { g_enabled = enabled; }
bool LineOverlayEnabled() { return g_enabled; }
long LineOverlayRuns() { return g_runs.load(std::memory_order_relaxed); }

}  // namespace velmora::kernel
