#include "kernel/regions/loop_offset.h"

#include "kernel/curves/boxes_ranges.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_offsets.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/offset_ends.h"
#include "kernel/regions/loop_dumps.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_links.h"
#include "kernel/regions/loop_positions.h"
#include "kernel/regions/loop_probes.h"
#include "kernel/regions/offset_scratch.h"
#include "kernel/splines/bulge_segments.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace velmora::kernel {

namespace {

constexpr double kGapRepairFactor = 1.1;
constexpr double kGapRepairAngle = 0.01 * 0.0174532925199433;
constexpr double kGapRepairFloor = 1e-6;
constexpr double kGapLengthRatio = 10.0;
constexpr double kLinkMergeSine = 0.005729577951308231;

CKEdge* EdgeAt(const CKNode* n) { return static_cast<CKEdge*>(NodeData(n)); }
CKLoop* LoopAt(const CKNode* n) { return static_cast<CKLoop*>(NodeData(n)); }
CKLink* LinkAt(const CKNode* n) { return static_cast<CKLink*>(NodeData(n)); }

// BoxFromPoint of a, then BoxExtend with b, without the calls: every corner's box starts here.
CKBox TwoPointBox(CKPoint a, CKPoint b) {
    CKBox box{a.x, a.y, a.x, a.y};
    if (b.x < box.xmin) box.xmin = b.x; else if (b.x > box.xmax) box.xmax = b.x;
    if (b.y < box.ymin) box.ymin = b.y; else if (b.y > box.ymax) box.ymax = b.y;
    return box;
}

bool NearXY(CKPoint a, CKPoint b, double tol) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; }

bool UnitStartTangent(const CKEdge* e, CKPoint* t) {
    CKPoint v;
    return EdgeStartTangentFast(e, &v) && VecNormalise(v, t);
}

bool UnitEndTangent(const CKEdge* e, CKPoint* t) {
    CKPoint v;
    return EdgeEndTangentFast(e, &v) && VecNormalise(v, t);
}

bool PlainUnitTangent(const CKEdge* e, bool atEnd, CKPoint* t) { return atEnd ? UnitEndTangent(e, t) : UnitStartTangent(e, t); }

bool IsCorner(const CKEdge* e) { return e && e->curve && e->curve->type == kCurveCorner; }

// The edges of the input loop by grid cell: a cell lists every edge whose box comes within
// `reach` of it, in loop order, so the nearest point of a point nearer than `reach` to the loop
// is found among the few edges of its cell.
struct NearIndex {
    CKBox box{};
    double cell = 0.0;
    double reach = 0.0;
    int nx = 0, ny = 0;
    // The cells' edge lists one after another: cell k holds edges[starts[k]] .. edges[starts[k + 1]].
    std::vector<int> starts;
    std::vector<CKEdge*> edges;
    // The cells' lists gathered for the questions asked before the build, one for each question
    // at most: questions near one another (a chain's end, then the result's start) share a cell.
    struct Gathered {
        int i = -1, j = -1;
        bool turned = false;  // gathered before an odd number of the loop's reversals since
        std::vector<CKEdge*> list;
    };
    static constexpr int kGatheredQuestions = 4;
    Gathered gathered[kGatheredQuestions];
    int gatheredCount = 0;

    void Clear() {
        starts.clear();
        edges.clear();
        nx = ny = 0;
        reversedSince = false;
        pending = nullptr;
        questions = 0;
        gatheredCount = 0;
    }

    // Most offsets ask for a nearest point once or twice: a cell's list is then gathered from
    // the loop for each question, and only a loop asked more often gets the whole index. A
    // gathered list is the one the index would hold (the loop's edges and boxes stay as they
    // are until the offset is done; only their order may be turned, and the list is taken in
    // the loop's order of the moment, as a reversed index is searched).
    void Defer(const CKLoop* loop, double within) {
        Clear();
        if (Frame(loop, within)) pending = loop;
    }

    // The loop has been reversed: an index already built searches its cells backwards.
    void NoteReversal() {
        if (!pending) reversedSince = !reversedSince;
        for (int k = 0; k < gatheredCount; ++k) gathered[k].turned = !gathered[k].turned;
    }

    // The grid over the loop's box; false (and no grid) for a loop too small to need one.
    bool Frame(const CKLoop* loop, double within) {
        const int n = ListCount(loop->edges);
        if (n < 16 || !std::isfinite(within)) return false;
        reach = within;
        box = loop->box;
        box.xmin -= reach;
        box.ymin -= reach;
        box.xmax += reach;
        box.ymax += reach;
        const double w = box.xmax - box.xmin, h = box.ymax - box.ymin;
        cell = std::max({reach, std::max(w, h) / (2.0 * std::sqrt(static_cast<double>(n))), 1e-9});
        nx = std::min(1024, static_cast<int>(w / cell) + 1);
        ny = std::min(1024, static_cast<int>(h / cell) + 1);
        return true;
    }

    void Fill(const CKLoop* loop) {
        const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(ny);
        // Two passes over the edges, counting and then placing, in loop order within each cell.
        starts.assign(cells + 1, 0);
        for (int pass = 0; pass < 2; ++pass) {
            for (CKNode* k = ListHead(loop->edges); k; k = NodeNext(k)) {
                CKEdge* e = EdgeAt(k);
                if (!e->curve) continue;
                const CKBox& b = e->curve->box;
                const int i0 = Column(b.xmin - reach), i1 = Column(b.xmax + reach);
                const int j0 = Row(b.ymin - reach), j1 = Row(b.ymax + reach);
                for (int j = j0; j <= j1; ++j)
                    for (int i = i0; i <= i1; ++i) {
                        const size_t c = static_cast<size_t>(j) * static_cast<size_t>(nx) + static_cast<size_t>(i);
                        if (pass == 0) ++starts[c + 1];
                        else edges[static_cast<size_t>(starts[c]++)] = e;
                    }
            }
            if (pass == 0) {
                for (size_t c = 0; c < cells; ++c) starts[c + 1] += starts[c];
                edges.resize(static_cast<size_t>(starts[cells]));
            } else {
                // Placing moved each start to the next cell's: shift them back.
                for (size_t c = cells; c > 0; --c) starts[c] = starts[c - 1];
                starts[0] = 0;
            }
        }
    }

    int Column(double x) const { return std::clamp(static_cast<int>((x - box.xmin) / cell), 0, nx - 1); }
    int Row(double y) const { return std::clamp(static_cast<int>((y - box.ymin) / cell), 0, ny - 1); }

    // The list of the cell (i, j), gathered from the loop as Fill would place it. A cell asked
    // before has the list gathered then, turned back with the loop where it was reversed since:
    // the reversal keeps the edges and their boxes and turns their order.
    const std::vector<CKEdge*>& Gather(const CKLoop* loop, int i, int j) {
        for (int k = 0; k < gatheredCount; ++k) {
            Gathered& g = gathered[k];
            if (g.i != i || g.j != j) continue;
            if (g.turned) {
                std::reverse(g.list.begin(), g.list.end());
                g.turned = false;
            }
            return g.list;
        }
        Gathered& g = gathered[gatheredCount++];
        g.i = i;
        g.j = j;
        g.turned = false;
        g.list.clear();
        for (CKNode* k = ListHead(loop->edges); k; k = NodeNext(k)) {
            CKEdge* e = EdgeAt(k);
            if (!e->curve) continue;
            const CKBox& b = e->curve->box;
            if (Column(b.xmin - reach) <= i && i <= Column(b.xmax + reach) && Row(b.ymin - reach) <= j &&
                j <= Row(b.ymax + reach))
                g.list.push_back(e);
        }
        return g.list;
    }

    // The nearest point when it lies within reach; false sends the caller to the whole loop.
    // Once the loop has been reversed since the index was built, the cell is searched backwards,
    // in the loop's order, as the whole loop would be.
    bool Nearest(CKPoint p, CKEdgePos* position, CKPoint* foot) {
        const bool gather = pending && questions < kGatheredQuestions;
        if (pending && !gather) {
            Fill(pending);
            pending = nullptr;
        }
        if ((!gather && starts.empty()) || p.x < box.xmin || p.x > box.xmax || p.y < box.ymin || p.y > box.ymax)
            return false;
        if (gather) {
            ++questions;
            const std::vector<CKEdge*>& scanned = Gather(pending, Column(p.x), Row(p.y));
            if (scanned.empty() || !EdgesNearestPoint(scanned.data(), scanned.size(), p, true, position, foot))
                return false;
            return PointDistance(p, *foot) < reach;
        }
        const size_t c = static_cast<size_t>(Row(p.y)) * static_cast<size_t>(nx) + static_cast<size_t>(Column(p.x));
        const size_t from = static_cast<size_t>(starts[c]), to = static_cast<size_t>(starts[c + 1]);
        if (from == to) return false;
        if (reversedSince) {
            std::vector<CKEdge*> backwards(edges.rbegin() + static_cast<std::ptrdiff_t>(edges.size() - to),
                                           edges.rbegin() + static_cast<std::ptrdiff_t>(edges.size() - from));
            if (!EdgesNearestPoint(backwards.data(), backwards.size(), p, true, position, foot)) return false;
        } else if (!EdgesNearestPoint(edges.data() + from, to - from, p, true, position, foot)) {
            return false;
        }
        return PointDistance(p, *foot) < reach;
    }

    bool reversedSince = false;
    const CKLoop* pending = nullptr;  // framed, its cells not yet filled
    int questions = 0;
};

bool PointValidNear(const CKLoop* loop, NearIndex* index, double distance, const CKOffsetOptions* options, CKPoint point);
// The working state of one offset: distances keyed by working edges and chains (signed as found
// in the options), everything else is passed along.
struct OffsetWork {
    CKLoop* input = nullptr;
    double given = 0.0;
    const CKOffsetOptions* options = nullptr;
    bool closed = false;
    std::unordered_map<const void*, double> distances;
    mutable NearIndex near;  // built at its first question, from the const steps too
    // Chains whose box and closed flag may be out of date after the offsets (a reassembled chain
    // was closed by trimming, a run became a chain of its own); every other chain was refreshed
    // after its edges were last changed.
    std::vector<const CKLoop*> stale;

    // The working edges: one for each input edge (borrowing its curve), one for each corner
    // between them and the caps of an open loop, with the corners' curves. Room for all of them
    // is made before the first (none moves); they stand for their offsets until those are made
    // and go with the operation, never into a kernel list.
    std::vector<CKEdge> work;
    std::vector<CKCurve> cornerCurves;
    std::vector<CKCorner> corners;
    // The working edges in path order, then in chains: chain i has chained[runs[i]] up to
    // chained[runs[i + 1]].
    std::vector<CKEdge*> edges;
    std::vector<CKEdge*> chained;
    std::vector<size_t> runs;
    std::vector<CKLinkPiece> pieces;  // the chains' kept pieces, in chain and link order
    // The unit tangent of each working line (by its place in work), which is the same at both
    // ends: its junctions ahead and behind and its offset ask for it, and it is worked out once.
    // 0 not yet, 1 found, -1 refused by the normalisation.
    std::vector<int8_t> lineUnitState;
    std::vector<CKPoint> lineUnit;
    // The corners are offset in path order, and a corner's outgoing tangent is most often the
    // next one's incoming tangent (one line's unit): the last tangent normalised for a corner's
    // offset, keyed on its bits, is handed on. Nothing in an offset changes the resolution
    // VecNormalise compares with.
    struct LastUnit {
        uint64_t x = 0, y = 0;
        bool known = false, ok = false;
        CKPoint unit{};
    };
    mutable LastUnit lastCornerUnit;
    // Each corner's offset arc and, where its ends read exactly, its control polygon's points
    // (count 0 or more), by the corner's place in corners; worked out for every chain before the
    // first offset is made (OffsetChains).
    struct CornerPolygon {
        bool known = false, built = false;
        int count = -1;  // -1: the ends do not read exactly
        CKArc arc{};
        CKPoint points[4]{};
    };
    std::vector<CornerPolygon> cornerPolygons;
    // OffsetCornerPolygons' steps: the corners in offset order with their distances and units,
    // and the ends and start tangents of the arcs whose polygons are made from them.
    struct CornerStep {
        size_t index = 0;
        double d = 0.0;
        CKPoint in{}, out{};
        bool units = false;
    };
    std::vector<CornerStep> cornerSteps;
    std::vector<size_t> polygonOf;
    std::vector<CKPoint> arcStarts, arcTangents, arcEnds, polygonPoints;
    std::vector<int> polygonCounts;
    bool busy = false;

    void Trim() {
        ScratchTrim(pieces);
        ScratchTrim(cornerPolygons);
        ScratchTrim(cornerSteps);
        ScratchTrim(polygonOf);
        ScratchTrim(arcStarts);
        ScratchTrim(arcTangents);
        ScratchTrim(arcEnds);
        ScratchTrim(polygonPoints);
        ScratchTrim(polygonCounts);
        ScratchTrim(lineUnitState);
        ScratchTrim(lineUnit);
        ScratchTrim(work);
        ScratchTrim(cornerCurves);
        ScratchTrim(corners);
        ScratchTrim(edges);
        ScratchTrim(chained);
        ScratchTrim(runs);
        ScratchTrim(stale);
        ScratchTrim(near.starts);
        ScratchTrim(near.edges);
        for (auto& g : near.gathered) ScratchTrim(g.list);
    }

    // The state of a new offset; the arrays keep their room.
    void Reset(CKLoop* loop, double distance, const CKOffsetOptions* opts) {
        input = loop;
        given = distance;
        options = opts;
        closed = false;
        distances.clear();
        near.Clear();
        stale.clear();
        work.clear();
        cornerCurves.clear();
        corners.clear();
        edges.clear();
        chained.clear();
        runs.clear();
        pieces.clear();
        cornerPolygons.clear();
        lineUnitState.clear();
        lineUnit.clear();
        lastCornerUnit = LastUnit{};
    }

    // VecNormalise of a corner's tangent.
    bool CornerUnit(CKPoint t, CKPoint* u) const {
        LastUnit& last = lastCornerUnit;
        const uint64_t x = std::bit_cast<uint64_t>(t.x), y = std::bit_cast<uint64_t>(t.y);
        if (!(last.known && last.x == x && last.y == y)) {
            last = LastUnit{x, y, true, false, {}};
            last.ok = VecNormalise(t, &last.unit);
        }
        if (last.ok) *u = last.unit;
        return last.ok;
    }

    // CornerRecordOffset, the tangents' units handed on.
    bool CornerArcRecord(const CKCorner* k, double d, CKArc* arc) const {
        if (std::fabs(d) <= ModelTol()) return false;
        CKPoint in{}, out{};
        const bool built = CornerUnit(k->tangentIn, &in) && CornerUnit(k->tangentOut, &out) &&
                           BulgeCornerArcUnits(k->point, d, in, out, &arc->segment);
        arc->zeroRadius = built ? 0 : 1;
        return built;
    }

    // CurveOffset of a corner curve, the same curve and record, its tangents' units handed on.
    CKCurve* CornerOffset(const CKCurve* corner, double d) const {
        CKCurve* c = CurveNew();
        if (!c) return nullptr;
        c->user = corner->user;
        CKArc* arc = std::fabs(d) <= ModelTol() ? nullptr : ArcRecordAlloc();
        if (!arc) {
            CurveFree(c);
            return nullptr;
        }
        if (!CornerArcRecord(static_cast<const CKCorner*>(corner->geometry), d, arc)) {
            ArcRecordFree(arc);
            CurveFree(c);
            return nullptr;
        }
        c->type = kCurveArc;
        c->geometry = arc;
        c->start = CKParam{0.0, 0};
        c->end = CKParam{1.0, 0};
        // CurveUpdateBox of an arc over its whole record whose ends read exactly: the box of the
        // ends and of the extremes between them.
        CKPoint a, b;
        if (1.0 <= 1.0 + Resolution() && ArcRecordEndExact(arc, 0.0, &a) && ArcRecordEndExact(arc, 1.0, &b)) {
            c->box = TwoPointBox(a, b);
            BulgeBoxExtremes(&arc->segment, 0.0, 1.0, &c->box);
        } else {
            CurveUpdateBox(c);
        }
        return c;
    }

    // Room for the working edges of an input of n edges.
    void Reserve(size_t n) {
        work.reserve(2 * n + 4);
        cornerCurves.reserve(n + 4);
        corners.reserve(n + 4);
        edges.reserve(n + 2);
        chained.reserve(2 * n + 4);
    }

    // Null only when the room made by Reserve is used up, which the counts there rule out.
    CKEdge* NewWorking(CKCurve* curve, int32_t sense) {
        if (!curve || work.size() == work.capacity()) return nullptr;
        work.push_back(CKEdge{});
        CKEdge* e = &work.back();
        e->curve = curve;
        e->sense = sense;
        return e;
    }

    // A corner curve as CurveCornerNew makes it.
    CKCurve* NewCorner(CKPoint point, CKPoint tIn, CKPoint tOut) {
        if (corners.size() == corners.capacity() || cornerCurves.size() == cornerCurves.capacity()) return nullptr;
        corners.push_back(CKCorner{point, tIn, tOut});
        cornerCurves.push_back(CKCurve{});
        CKCurve* c = &cornerCurves.back();
        c->type = kCurveCorner;
        c->geometry = &corners.back();
        c->start = CKParam{0.0, 0};
        c->end = CKParam{1.0, 0};
        c->user = 0;
        // CurveUpdateBox's box of a corner: its point (BoxFromPoint's).
        c->box = CKBox{point.x, point.y, point.x, point.y};
        return c;
    }

    // UnitStartTangent or UnitEndTangent of a working edge (the end's when atEnd), the work of a
    // line's normalisation kept for its other end and its offset. Every junction asks twice: the
    // lookup is kept inline, the normalisation out of line.
    [[gnu::always_inline]] bool UnitTangent(const CKEdge* e, bool atEnd, CKPoint* t) {
        const CKCurve* c = e->curve;
        if (!c || c->type != kCurveLine || !c->geometry || e < work.data() || e >= work.data() + work.size())
            return PlainUnitTangent(e, atEnd, t);
        const size_t k = static_cast<size_t>(e - work.data());
        if (k >= lineUnitState.size() || lineUnitState[k] == 0) FindLineUnit(e, k);
        if (lineUnitState[k] < 0) return false;
        *t = lineUnit[k];
        return true;
    }

    // UnitStartTangent of the working line at k, which always has the tangent of its record, kept
    // for both its ends and its offset.
    [[gnu::always_inline]] void SetLineUnit(const CKEdge* e, size_t k) {
        CKPoint v, u;
        const bool ok = LineEdgeTangent(e, &v) && VecNormalise(v, &u);
        lineUnitState[k] = ok ? 1 : -1;
        if (ok) lineUnit[k] = u;
    }

    // Every working line's unit, worked out before the junctions ask: each is a long chain of
    // divisions and a square root, and in one loop of their own the chains of several lines
    // overlap, where between the junctions' branches each ran alone.
    void FindLineUnits() {
        lineUnitState.assign(work.capacity(), 0);
        lineUnit.resize(work.capacity());
        for (size_t k = 0; k < work.size(); ++k) {
            const CKCurve* c = work[k].curve;
            if (c && c->type == kCurveLine && c->geometry) SetLineUnit(&work[k], k);
        }
    }

    [[gnu::noinline]] void FindLineUnit(const CKEdge* e, size_t k) {
        // Sized once for every working edge there is room for: growing with each corner inserted
        // cost more than the lookups.
        if (lineUnitState.size() <= k) {
            lineUnitState.resize(work.capacity(), 0);
            lineUnit.resize(work.capacity());
        }
        SetLineUnit(e, k);
    }

    // The unit direction of a working line's record (its tangent turned back with a reversed
    // edge: the normalisation of a negated vector is the negated normalisation), {0, 0} where the
    // normalisation refused; false when it was never asked for.
    bool LineRecordUnit(const CKEdge* e, CKPoint* u) const {
        if (e < work.data() || e >= work.data() + work.size()) return false;
        const size_t k = static_cast<size_t>(e - work.data());
        if (k >= lineUnitState.size() || lineUnitState[k] == 0) return false;
        if (lineUnitState[k] < 0) {
            *u = CKPoint{0.0, 0.0};
        } else {
            const CKPoint t = lineUnit[k];
            *u = e->sense == 1 ? t : CKPoint{-t.x, -t.y};
        }
        return true;
    }

    bool Stale(const CKLoop* chain) const { return std::find(stale.begin(), stale.end(), chain) != stale.end(); }

    double DistanceOf(const void* key) const {
        if (distances.empty()) return given;
        auto it = distances.find(key);
        return it == distances.end() ? given : it->second;
    }
};

void FreeEdgeList(CKList* edges) { ListFreeWith(edges, EdgeFreeElement); }
void FreeLoopList(CKList* loops) { ListFreeWith(loops, LoopFreeElement); }

int32_t CurvatureClass(double k) {
    if (std::fabs(k) <= ModelTol()) return 0;
    return k > 0 ? 1 : -1;
}

double EdgeCurvature(const CKEdge* e, bool atEnd) {
    if (!e || !e->curve) return 0.0;
    if (e->curve->type == kCurveArc && static_cast<const CKArc*>(e->curve->geometry)->zeroRadius) return 0.0;
    const CKParam t = atEnd ? EdgeEndParam(e) : EdgeStartParam(e);
    double k = 0.0;
    if (!CurveCurvatureAt(e->curve, &t, &k) || !std::isfinite(k)) return 0.0;
    return e->sense == 1 ? k : -k;
}

// ---- Caps of an open loop ----

// The start and end of an open path from first to last, with their unit tangents: where its caps
// turn it back on itself.
bool CapEnds(const CKEdge* first, const CKEdge* last, CKPoint* ps, CKPoint* us, CKPoint* pe, CKPoint* ue) {
    CKPoint ts, te;
    return first && last && EdgeStartPointTangent(first, ps, &ts) && EdgeEndPointTangent(last, pe, &te) &&
           VecNormalise(ts, us) && VecNormalise(te, ue);
}

void MarkCaps(CKEdge* head, CKEdge* tail, CKEdge* last, int32_t headFlag, int32_t tailFlag) {
    head->flags = headFlag;
    tail->flags = tailFlag;
    head->junctionClass = kJunctionTangent;
    last->junctionClass = kJunctionTangent;
}

bool MakeCaps(CKList* edges, int32_t headFlag, int32_t tailFlag, CKEdge** head, CKEdge** tail) {
    CKEdge* last = static_cast<CKEdge*>(ListLastData(edges));
    CKPoint ps, us, pe, ue;
    if (!CapEnds(static_cast<CKEdge*>(ListFirstData(edges)), last, &ps, &us, &pe, &ue)) return false;
    CKCurve* hc = CurveCornerNew(ps, VecNegate(us), us);
    CKCurve* tc = CurveCornerNew(pe, ue, VecNegate(ue));
    CKEdge* h = hc ? EdgeNew(nullptr, hc, 1) : nullptr;
    CKEdge* t = tc ? EdgeNew(nullptr, tc, 1) : nullptr;
    if (!h || !t) {
        if (h) EdgeFree(h); else CurveFree(hc);
        if (t) EdgeFree(t); else CurveFree(tc);
        return false;
    }
    MarkCaps(h, t, last, headFlag, tailFlag);
    if (!ListAdd(edges, h, 1)) {
        EdgeFree(h);
        EdgeFree(t);
        return false;
    }
    if (!ListAppend(edges, t)) {
        ListRemoveHead(edges);
        EdgeFree(h);
        EdgeFree(t);
        return false;
    }
    *head = h;
    *tail = t;
    return true;
}

// ---- Steps ----

// The working edges of the input, in order, with the caps of an open loop, into w.edges.
bool OffsetCopyEdges(OffsetWork& w) {
    const CKList* list = w.options ? w.options->distances : nullptr;
    w.Reserve(static_cast<size_t>(ListCount(w.input->edges)));
    for (CKNode* n = ListHead(w.input->edges); n; n = NodeNext(n)) {
        CKEdge* e = EdgeAt(n);
        CKEdge* copy = w.NewWorking(e->curve, e->sense);
        if (!copy) return false;
        copy->flags = e->flags;
        copy->junctionClass = e->junctionClass;
        std::copy(std::begin(e->junction), std::end(e->junction), copy->junction);
        copy->source = e->source ? e->source : e;
        w.edges.push_back(copy);
        double found = w.given;
        if (ListCount(list) > 0 && EdgeDistanceListFind(list, e, w.given, &found)) w.distances[copy] = found;
    }
    if (w.closed) return true;
    CKEdge* first = w.edges.empty() ? nullptr : w.edges.front();
    CKEdge* last = w.edges.empty() ? nullptr : w.edges.back();
    CKPoint ps, us, pe, ue;
    if (!CapEnds(first, last, &ps, &us, &pe, &ue)) return false;
    CKEdge* head = w.NewWorking(w.NewCorner(ps, VecNegate(us), us), 1);
    CKEdge* tail = w.NewWorking(w.NewCorner(pe, ue, VecNegate(ue)), 1);
    if (!head || !tail) return false;
    MarkCaps(head, tail, last, kEdgeCap, kEdgeCap);
    w.edges.insert(w.edges.begin(), head);
    w.edges.push_back(tail);
    if (auto it = w.distances.find(first); it != w.distances.end()) w.distances[head] = it->second;
    if (auto it = w.distances.find(last); it != w.distances.end()) w.distances[tail] = it->second;
    return true;
}

// OffsetJunctionInfo with the unit tangents taken from unitTangent(edge, atEnd, &t), which answers
// as UnitEndTangent and UnitStartTangent do.
template <typename UnitTangentFn>
bool JunctionInfoWith(const CKEdge* e1, const CKEdge* e2, CKJunctionInfo* info, UnitTangentFn unitTangent) {
    // Filled in place: every junction of every offset is classified.
    CKJunctionInfo local;
    CKJunctionInfo& j = info ? *info : local;
    j = CKJunctionInfo{kJunctionTangent, 11, {0, 0}, {0, 0}, 0.0, 0.0, -99.0, -99.0, -99, -99};
    const bool tangents = unitTangent(e1, true, &j.t1) && unitTangent(e2, false, &j.t2);
    j.s = VecCross(j.t1, j.t2);
    j.c = VecDot(j.t1, j.t2);
    const double a = kJunctionAngleTolerance;
    if (IsCorner(e1) || IsCorner(e2)) {
        j.junctionClass = kJunctionTangent;
        j.reason = 1;
    } else if (!tangents) {
        j.junctionClass = kJunctionTangent;
        j.reason = 11;
    } else if (j.s > a) {
        j.junctionClass = kJunctionConvex;
        j.reason = 2;
    } else if (std::fabs(j.s) < a && j.c < 0.0) {
        j.k1 = EdgeCurvature(e1, true);
        j.k2 = EdgeCurvature(e2, false);
        j.c1 = CurvatureClass(j.k1);
        j.c2 = CurvatureClass(j.k2);
        const double a1 = std::fabs(j.k1), a2 = std::fabs(j.k2);
        if (j.c1 >= 0 && j.c2 >= 0) {
            j.junctionClass = kJunctionConcave;
            j.reason = 4;
        } else if (j.c1 >= 0) {
            const bool concave = a1 > a2;
            j.junctionClass = concave ? kJunctionConcave : kJunctionConvex;
            j.reason = concave ? 5 : 6;
        } else if (j.c2 <= 0) {
            j.junctionClass = kJunctionConvex;
            j.reason = 7;
        } else {
            const bool concave = a1 < a2;
            j.junctionClass = concave ? kJunctionConcave : kJunctionConvex;
            j.reason = concave ? 8 : 9;
        }
    } else if (j.s < -a) {
        j.junctionClass = kJunctionConcave;
        j.reason = 10;
    } else {
        j.junctionClass = kJunctionTangent;
        j.reason = 11;
    }
    return tangents;
}

// OffsetClassifyJunction, handing back what it found: a convex junction has both unit tangents.
template <typename UnitTangentFn>
int32_t ClassifyJunction(CKEdge* e1, CKEdge* e2, CKJunctionInfo* info, UnitTangentFn unitTangent) {
    if (!e1 || !e2) return kJunctionNone;
    if (OffsetTraceIsOpen()) OffsetTraceJunction(e1, e2);
    JunctionInfoWith(e1, e2, info, unitTangent);
    e1->junctionClass = info->junctionClass;
    return info->junctionClass;
}

// A junction between working edges, its lines' tangents normalised once for both their ends.
int32_t ClassifyWorking(OffsetWork& w, CKEdge* e1, CKEdge* e2, CKJunctionInfo* info) {
    return ClassifyJunction(e1, e2, info, [&w](const CKEdge* e, bool atEnd, CKPoint* t) { return w.UnitTangent(e, atEnd, t); });
}

// t1 and t2: the unit tangents at the junction, as its classification found them.
CKEdge* OffsetInsertCorner(OffsetWork& w, CKEdge* e1, CKEdge* e2, CKPoint t1, CKPoint t2) {
    CKPoint p1, p2, mid;
    if (!EdgeEndPointFast(e1, &p1) || !EdgeStartPointFast(e2, &p2)) return nullptr;
    PointMid(p1, p2, &mid);
    CKEdge* corner = w.NewWorking(w.NewCorner(mid, t1, t2), 1);
    if (!corner) return nullptr;
    corner->loop = e1->loop;
    if ((e1->flags & kEdgeSide1) && (e2->flags & kEdgeSide1)) {
        corner->flags = kEdgeSide1;
    } else if ((e1->flags & kEdgeSide2) || (e2->flags & kEdgeSide2)) {
        corner->flags = kEdgeSide2;
    }
    corner->junctionClass = kJunctionTangent;
    return corner;
}

CKLoop* NewChain() {
    CKList* edges = ListNew();
    if (!edges) return nullptr;
    CKLoop* chain = LoopNew(nullptr, edges);
    if (!chain) ListFree(edges);
    return chain;
}

void ChainRefresh(CKLoop* chain) {
    for (CKNode* n = ListHead(chain->edges); n; n = NodeNext(n)) EdgeAt(n)->loop = chain;
    LoopUpdateBox(chain);
    LoopUpdateClosedFast(chain);
}

// Splits w.edges into chains appended to `chains` (their edge lists left empty; their runs of
// working edges in w.chained and w.runs), with a corner at each convex junction.
bool OffsetSplitChains(OffsetWork& w, CKList* chains) {
    const double m = ModelTol();
    CKLoop* chain = nullptr;
    auto newChain = [&]() {
        chain = NewChain();
        if (!chain || !ListAppend(chains, chain)) {
            if (chain) LoopFree(chain);
            return false;
        }
        w.runs.push_back(w.chained.size());
        return true;
    };
    auto append = [&](CKEdge* e) {
        e->loop = chain;
        w.chained.push_back(e);
    };
    if (!newChain()) return false;
    w.FindLineUnits();
    CKEdge* prev = nullptr;
    double prevDistance = w.given;
    for (CKEdge* e : w.edges) {
        const double distance = w.DistanceOf(e);
        if (!prev) {
            if (std::fabs(distance - w.given) > m || w.distances.count(e)) w.distances[chain] = distance;
            append(e);
            prev = e;
            prevDistance = distance;
            continue;
        }
        const bool same = std::fabs(distance - prevDistance) <= m;
        CKJunctionInfo junction;
        const int32_t cls = ClassifyWorking(w, prev, e, &junction);
        CKEdge* corner = nullptr;
        if (cls == kJunctionConvex && same) {
            corner = OffsetInsertCorner(w, prev, e, junction.t1, junction.t2);
            if (!corner) return false;
        }
        if (cls == kJunctionConcave || !same) {
            if (!newChain()) return false;
            if (std::fabs(distance - w.given) > m) w.distances[chain] = distance;
        } else if (corner) {
            append(corner);
            prev->junctionClass = kJunctionTangent;
        }
        append(e);
        prev = e;
        prevDistance = distance;
    }
    if (w.closed && prev) {
        CKEdge* first = w.chained.front();
        const double firstDistance = w.DistanceOf(first);
        CKJunctionInfo junction;
        const int32_t cls = ClassifyWorking(w, prev, first, &junction);
        if (cls == kJunctionConvex && std::fabs(firstDistance - prevDistance) <= m) {
            CKEdge* corner = OffsetInsertCorner(w, prev, first, junction.t1, junction.t2);
            if (!corner) return false;
            append(corner);
            prev->junctionClass = kJunctionTangent;
        }
    }
    w.runs.push_back(w.chained.size());
    // Every chain's box and closed flag are made anew once its edges are offset.
    return true;
}

// CornerPolygonLines of a corner's offset arc, which spans its record.
int CornerArcPolygonLines(CKArc* arc, const CKOffsetOptions* options, CKCurve** lines) {
    CKCurve view{};
    view.type = kCurveArc;
    view.geometry = arc;
    view.start = CKParam{0.0, 0};
    view.end = CKParam{1.0, 0};
    return CornerPolygonLines(&view, options, lines);
}

// The points of a corner arc's control polygon where the record's ends read exactly (their
// number, 0 where no polygon is made); -1 where they do not, and CornerArcPolygonLines makes it.
// The exact ends and the record's start tangent are what the arc's evaluation gives (as
// CurveArcControlPolygon takes them): the polygon's lines come out as CornerArcPolygonLines
// would make them, without a curve around the record.
int CornerArcPolygonPoints(const CKArc* arc, const CKOffsetOptions* options, CKPoint* points) {
    CKPoint s, e;
    if (!ArcRecordEndExact(arc, 0.0, &s) || !ArcRecordEndExact(arc, 1.0, &e)) return -1;
    return BulgeControlPolygon(s, BulgeStartTangent(&arc->segment), e, options->cornerStyle == 1 ? 3 : 4, points);
}

void FindCornerPolygon(const OffsetWork& w, const CKCorner* corner, double d, OffsetWork::CornerPolygon* p) {
    p->known = true;
    p->built = w.CornerArcRecord(corner, d, &p->arc);
    if (p->built) p->count = CornerArcPolygonPoints(&p->arc, w.options, p->points);
}

// Every corner's offset arc and control polygon (FindCornerPolygon's), chain by chain as
// OffsetChains offsets them. A corner's arithmetic (normalisations, the arc's square root, the
// polygon's arc tangent and cosine) is one long chain of dependent steps; taken a step at a time
// for all corners, those of different corners overlap, where between the allocations of the
// offsets each ran alone.
void OffsetCornerPolygons(OffsetWork& w, CKList* chains) {
    if (!w.options || w.options->cornerStyle == 0 || w.corners.empty()) return;
    w.cornerPolygons.assign(w.corners.size(), OffsetWork::CornerPolygon{});
    auto& steps = w.cornerSteps;
    steps.clear();
    size_t run = 0;
    for (CKNode* n = ListHead(chains); n && run + 1 < w.runs.size(); n = NodeNext(n), ++run) {
        const double distance = std::fabs(w.DistanceOf(LoopAt(n)));
        for (size_t k = w.runs[run]; k < w.runs[run + 1]; ++k) {
            // Told by where its curve lies, without reading the input's curves.
            const CKEdge* e = w.chained[k];
            if (e->curve < w.cornerCurves.data() || e->curve >= w.cornerCurves.data() + w.cornerCurves.size()) continue;
            const auto* corner = static_cast<const CKCorner*>(e->curve->geometry);
            if (corner < w.corners.data() || corner >= w.corners.data() + w.corners.size()) continue;
            steps.push_back(OffsetWork::CornerStep{static_cast<size_t>(corner - w.corners.data()), e->sense == 1 ? distance : -distance});
        }
    }
    // CornerArcRecord's steps.
    const double m = ModelTol();
    for (auto& st : steps) {
        const CKCorner& k = w.corners[st.index];
        st.units = std::fabs(st.d) > m && w.CornerUnit(k.tangentIn, &st.in) && w.CornerUnit(k.tangentOut, &st.out);
    }
    for (const auto& st : steps) {
        OffsetWork::CornerPolygon& p = w.cornerPolygons[st.index];
        p.known = true;
        if (std::fabs(st.d) <= m) continue;
        p.built = st.units && BulgeCornerArcUnits(w.corners[st.index].point, st.d, st.in, st.out, &p.arc.segment);
        p.arc.zeroRadius = p.built ? 0 : 1;
    }
    // CornerArcPolygonPoints' steps.
    w.polygonOf.clear();
    w.arcStarts.clear();
    w.arcTangents.clear();
    w.arcEnds.clear();
    for (const auto& st : steps) {
        OffsetWork::CornerPolygon& p = w.cornerPolygons[st.index];
        if (!p.built) continue;
        CKPoint a, b;
        if (!ArcRecordEndExact(&p.arc, 0.0, &a) || !ArcRecordEndExact(&p.arc, 1.0, &b)) continue;  // count -1
        w.polygonOf.push_back(st.index);
        w.arcStarts.push_back(a);
        w.arcTangents.push_back(BulgeStartTangent(&p.arc.segment));
        w.arcEnds.push_back(b);
    }
    const size_t made = w.polygonOf.size();
    w.polygonPoints.resize(4 * made);
    w.polygonCounts.resize(made);
    BulgeControlPolygons(w.arcStarts.data(), w.arcTangents.data(), w.arcEnds.data(), w.options->cornerStyle == 1 ? 3 : 4,
                         made, w.polygonPoints.data(), w.polygonCounts.data());
    for (size_t i = 0; i < made; ++i) {
        OffsetWork::CornerPolygon& p = w.cornerPolygons[w.polygonOf[i]];
        p.count = w.polygonCounts[i];
        std::copy_n(w.polygonPoints.data() + 4 * i, 4, p.points);
    }
}

// The offset of one chain edge appended to `out` as edges of `owner`; returns the number of
// curves the curve's offset gave, a corner's polygon counting as one. Inline in the loop over
// every chain's edges, which the compiler would otherwise leave to a call.
// The boxes of the curves of the edges appended go into `boxes`.
[[gnu::always_inline]] inline int OffsetEdge(const OffsetWork& w, const CKEdge* e, double distance, CKLoop* owner, CKList* out,
                                             CurveBoxesUnion& boxes) {
    const CKCurveType type = e->curve->type;
    const double d = e->sense == 1 ? distance : -distance;
    if (type == kCurveLine || type == kCurveArc || type == kCurveCorner) {
        // One curve, the lines of a corner's control polygon, or none: no list of pieces.
        CKCurve* made[3] = {nullptr, nullptr, nullptr};
        int count = 0;
        if (type == kCurveCorner && w.options && w.options->cornerStyle != 0) {
            // Worked out ahead by OffsetCornerPolygons, for this distance, or here.
            const auto* corner = static_cast<const CKCorner*>(e->curve->geometry);
            const size_t i = static_cast<size_t>(corner - w.corners.data());
            OffsetWork::CornerPolygon here;
            const OffsetWork::CornerPolygon* p = &here;
            if (corner >= w.corners.data() && i < w.cornerPolygons.size() && w.cornerPolygons[i].known) {
                p = &w.cornerPolygons[i];
            } else {
                FindCornerPolygon(w, corner, d, &here);
            }
            if (!p->built) return 0;
            if (p->count >= 0) {
                count = PolygonLines(p->points, p->count, made);
            } else {
                CKArc arc = p->arc;
                count = CornerArcPolygonLines(&arc, w.options, made);
            }
        }
        CKPoint unit;
        if (count == 0 && type == kCurveLine && w.LineRecordUnit(e, &unit)) {
            made[0] = CurveLineOffsetAlong(e->curve, unit, d);
            if (!made[0]) return 0;
            count = 1;
        }
        if (count == 0 && type == kCurveCorner) {
            made[0] = w.CornerOffset(e->curve, d);
            if (!made[0]) return 0;
            count = 1;
        }
        if (count == 0) {
            made[0] = CurveOffset(e->curve, d);
            if (!made[0]) return 0;
            count = 1;
        }
        CKEdge* lastMade = nullptr;
        for (int i = 0; i < count; ++i) {
            CKCurve* curve = made[e->sense == 1 ? i : count - 1 - i];
            CKEdge* edge = EdgeNew(owner, curve, e->sense);
            if (!edge) {
                CurveFree(curve);
                continue;
            }
            edge->flags |= e->flags;
            edge->source = e->source;
            if (!ListAppend(out, edge)) {
                EdgeFree(edge);
                continue;
            }
            boxes.Add(curve->box);
            lastMade = edge;
        }
        if (lastMade) lastMade->junctionClass = e->junctionClass;
        return 1;
    }
    // The curves' list lives on the stack; each node takes the edge made of its curve.
    CKList curves{nullptr, nullptr, 0};
    const int n = CurveOffsetToList(e->curve, e->sense == 1 ? distance : -distance, &curves);
    CornerToPolygon(e->curve, w.options, n > 0 ? 1 : 0, &curves);
    for (CKNode* c = ListHead(&curves); c; c = NodeNext(c)) {
        auto* curve = static_cast<CKCurve*>(NodeData(c));
        CKEdge* edge = EdgeNew(owner, curve, e->sense);
        c->data = edge;
        if (!edge) {
            CurveFree(curve);
            continue;
        }
        edge->flags |= e->flags;
        // Corners and caps are working edges: their offsets keep no pointer to them.
        edge->source = e->source;
    }
    CKEdge* lastMade = nullptr;
    const bool forward = e->sense == 1;
    for (CKNode* c = forward ? ListHead(&curves) : ListTail(&curves); c; c = forward ? NodeNext(c) : NodePrev(c)) {
        auto* edge = static_cast<CKEdge*>(NodeData(c));
        if (!edge) continue;
        if (!ListAppend(out, edge)) {
            EdgeFree(edge);
            continue;
        }
        boxes.Add(edge->curve->box);
        lastMade = edge;
    }
    ListClear(&curves);
    if (lastMade) lastMade->junctionClass = e->junctionClass;
    return n;
}

bool OffsetChains(OffsetWork& w, CKList* chains) {
    OffsetCornerPolygons(w, chains);
    bool broken = false;
    std::vector<CKLoop*> extra;
    size_t run = 0;
    CKNode* n = ListHead(chains);
    while (n) {
        CKNode* next = NodeNext(n);
        CKLoop* chain = LoopAt(n);
        const double distance = std::fabs(w.DistanceOf(chain));
        // The chain's list is empty (its working edges are in w.chained): the offsets go into it,
        // made on the chain.
        CKList* made = chain->edges;
        const size_t from = w.runs[run], to = w.runs[run + 1];
        ++run;
        CurveBoxesUnion boxes;
        for (size_t k = from; k < to; ++k) {
            const int curves = OffsetEdge(w, w.chained[k], distance, chain, made, boxes);
            if (curves != 1) {
                broken = true;
                if (ListCount(made) > 0) static_cast<CKEdge*>(ListLastData(made))->junctionClass = kJunctionNone;
            }
        }
        if (!broken) {
            LoopUpdateBoxOf(chain, boxes);
            LoopUpdateClosedFast(chain);
        } else {
            chain->edges = nullptr;
            // Reassemble what the offsets gave by nearest ends; every run but the last is a chain of
            // its own.
            const double m = ModelTol();
            while (ListCount(made) > 0) {
                CKList* run = ListNew();
                if (!run) {
                    FreeEdgeList(made);
                    return false;
                }
                EdgesChain(made, m, run);
                if (ListCount(made) == 0) {
                    chain->edges = run;
                    ChainRefresh(chain);
                    LoopTryClose(chain, 10.0 * m);
                    w.stale.push_back(chain);
                    break;
                }
                CKLoop* loop = LoopNew(nullptr, run);
                if (!loop) {
                    FreeEdgeList(run);
                    FreeEdgeList(made);
                    return false;
                }
                LoopTryClose(loop, 10.0 * m);
                if (auto it = w.distances.find(chain); it != w.distances.end()) w.distances[loop] = it->second;
                extra.push_back(loop);
                w.stale.push_back(loop);
            }
            ListFree(made);
        }
        if (ListCount(chain->edges) == 0) {
            ListRemoveNode(chains, n);
            w.distances.erase(chain);
            LoopFree(chain);
        }
        n = next;
    }
    for (CKLoop* loop : extra)
        if (!ListAppend(chains, loop)) LoopFree(loop);
    return true;
}

void RebuildEdge(CKEdge* e, CKPoint a, CKPoint b) {
    CKPoint mid;
    if (!EdgeMidPoint(e, &mid)) return;
    CKCurve* c = e->curve && e->curve->type == kCurveArc ? CurveArcThreePoints(a, mid, b) : CurveLineFromPoints(a, b);
    if (!c) return;
    CurveCopyUserWord(e->curve, c);
    EdgeSetCurve(e, c);
    e->sense = 1;
}

// OffsetRepairGap past its first tests: a, the end of e1, and b, the start of e2, stand apart by
// more than the floor in their coordinates' sum and by less than T in each.
[[gnu::noinline]] bool RepairGapBetween(CKEdge* e1, CKEdge* e2, CKPoint a, CKPoint b, double T) {
    CKPoint s1, f2;
    const double g = PointDistance(a, b);
    if (g >= T || g <= kGapRepairFloor) return false;
    if (!EdgeStartPointFast(e1, &s1) || !EdgeEndPointFast(e2, &f2)) return false;
    CKPoint gapMid;
    PointMid(a, b, &gapMid);
    CKList* hits = ListNew();
    if (!hits) return false;
    const int n = CurveIntersect(e1->curve, e2->curve, hits);
    const double l1 = CurveLength(e1->curve), l2 = CurveLength(e2->curve);
    auto hitPoint = [&](int i) {
        CKNode* k = ListHead(hits);
        while (k && i-- > 0) k = NodeNext(k);
        return static_cast<CKIntersection*>(NodeData(k))->point;
    };
    auto both = [&](CKPoint p) {
        RebuildEdge(e1, s1, p);
        RebuildEdge(e2, p, f2);
    };
    if (n == 1) {
        const CKPoint p = hitPoint(0);
        if (PointDistance(p, gapMid) < T) {
            if (l2 * kGapLengthRatio < l1) {
                RebuildEdge(e1, s1, b);
            } else if (l2 <= kGapLengthRatio * l1) {
                both(p);
            } else {
                RebuildEdge(e2, a, f2);
            }
        }
    } else if (n == 0 || n == 2) {
        if (l2 * kGapLengthRatio < l1) {
            RebuildEdge(e1, s1, b);
        } else if (l2 <= kGapLengthRatio * l1) {
            if (n == 2) {
                const CKPoint p = hitPoint(0), q = hitPoint(1);
                if (PointDistance(p, q) < T) {
                    CKPoint m;
                    PointMid(p, q, &m);
                    if (PointDistance(m, gapMid) < T) both(m);
                }
            } else {
                both(gapMid);
            }
        } else {
            RebuildEdge(e2, a, f2);
        }
    }
    ListFreeWith(hits, MemFree);
    return true;
}

// True when an edge may have been rebuilt. Inline: every joint of every chain is asked, and
// most answer at the first tests.
[[gnu::always_inline]] inline bool OffsetRepairGap(CKEdge* e1, CKEdge* e2, double T) {
    if (!e1 || !e2 || e1 == e2 || !e1->curve || !e2->curve) return false;
    CKPoint a, b;
    if (!EdgeEndPointFast(e1, &a) || !EdgeStartPointFast(e2, &b)) return false;
    // Most joints meet within the floor: the gap is never above the sum of the coordinate
    // differences, nor below the larger one, so a sum clearly under the floor (or a difference
    // at T) answers without the root.
    const double dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
    if (dx + dy <= 0.999999 * kGapRepairFloor || dx >= T || dy >= T) return false;
    return RepairGapBetween(e1, e2, a, b, T);
}

void OffsetRepairGaps(OffsetWork& w, CKList* chains, double D) {
    const double T = kGapRepairFactor * D * kGapRepairAngle;
    auto mark = [&](const CKLoop* chain) {
        if (!w.Stale(chain)) w.stale.push_back(chain);
    };
    // LoopFirstEdge and LoopLastEdge of a chain, read in place.
    auto first = [](const CKLoop* chain) { return static_cast<CKEdge*>(ListFirstData(chain->edges)); };
    auto last = [](const CKLoop* chain) { return static_cast<CKEdge*>(ListLastData(chain->edges)); };
    for (CKNode* n = ListHead(chains); n; n = NodeNext(n)) {
        CKLoop* chain = LoopAt(n);
        for (CKNode* k = ListHead(chain->edges); k && NodeNext(k); k = NodeNext(k))
            if (OffsetRepairGap(EdgeAt(k), EdgeAt(NodeNext(k)), T)) mark(chain);
        CKNode* nx = NodeNext(n);
        if (nx && OffsetRepairGap(last(chain), first(LoopAt(nx)), T)) {
            mark(chain);
            mark(LoopAt(nx));
        }
    }
    if (ListCount(chains) > 0 &&
        OffsetRepairGap(last(LoopAt(ListTail(chains))), first(LoopAt(ListHead(chains))), T)) {
        mark(LoopAt(ListTail(chains)));
        mark(LoopAt(ListHead(chains)));
    }
    // A chain refreshed after its offsets and untouched since would come out of a refresh as it
    // is. The repairs change curves alone, and every edge's loop is its chain since the offsets.
    for (CKNode* n = ListHead(chains); n; n = NodeNext(n)) {
        if (!w.Stale(LoopAt(n))) continue;
        LoopUpdateBox(LoopAt(n));
        LoopUpdateClosedFast(LoopAt(n));
    }
    w.stale.clear();
}

bool AppendPolygonOrArc(CKLoop* chain, CKCurve* arc, const CKOffsetOptions* options, bool atHead) {
    CKList* curves = ListNew();
    if (!curves) {
        CurveFree(arc);
        return false;
    }
    ListAppend(curves, arc);
    if (options && options->cornerStyle != 0) {
        CKPoint pts[4];
        const int k = CurveArcControlPolygon(arc, options->cornerStyle == 1 ? 3 : 4, pts);
        if (k >= 3) {
            ListClear(curves);
            CurveFree(arc);
            for (int i = 0; i + 1 < k; ++i) ListAppend(curves, CurveLineFromPoints(pts[i], pts[i + 1]));
        }
    }
    CKNode* at = atHead ? nullptr : ListTail(chain->edges);
    for (CKNode* c = ListHead(curves); c; c = NodeNext(c)) {
        auto* curve = static_cast<CKCurve*>(NodeData(c));
        if (!curve) continue;
        CKEdge* e = EdgeNew(chain, curve, 1);
        if (!e) {
            CurveFree(curve);
            continue;
        }
        at = ListInsertAfter(chain->edges, at, e);
    }
    ListFree(curves);
    return true;
}

void OffsetChainTransition(OffsetWork& w, CKLoop* a, CKLoop* b) {
    const double r = Resolution(), m = ModelTol();
    const double dA = std::fabs(w.DistanceOf(a)), dB = std::fabs(w.DistanceOf(b));
    if (std::fabs(dA - dB) <= m) return;
    CKPoint pa, pb, t1, t2;
    if (!LoopEndPointFast(a, &pa) || !LoopStartPointFast(b, &pb)) return;
    if (NearXY(pa, pb, m)) return;
    if (!UnitEndTangent(LoopLastEdge(a), &t1) || !UnitStartTangent(LoopFirstEdge(b), &t2)) return;
    const double mn = std::min(dA, dB), s = VecCross(t1, t2), c = VecDot(t1, t2);
    if (std::fabs(s) <= r) return;
    const double u = ((mn - dA) * c + (dB - mn)) / s;
    const double v = -((mn - dA) + (mn - dB) * c) / s;
    if (u < -r || v < -r) return;
    CKPoint p2, p3;
    PointAddScaled(pa, t1, u, &p2);
    PointAddScaled(pb, t2, -v, &p3);
    if (u > r) {
        if (CKCurve* line = CurveLineFromPoints(pa, p2)) {
            CKEdge* e = EdgeNew(a, line, 1);
            if (e) ListAppend(a->edges, e); else CurveFree(line);
        }
    }
    CKCurve* arc = nullptr;
    if (dB > dA) {
        arc = CurveArcTangentPoints(p2, t1, p3);
    } else {
        // The arc that ends with tangent t2 is the reversal of the one that leaves p3 along -t2.
        if (CKCurve* back = CurveArcTangentPoints(p3, VecNegate(t2), p2)) {
            CKPoint ms;
            if (CurveMidPoint(back, &ms)) arc = CurveArcThreePoints(p2, ms, p3);
            CurveFree(back);
        }
    }
    if (arc) AppendPolygonOrArc(a, arc, w.options, false);
    if (v > r) {
        if (CKCurve* line = CurveLineFromPoints(p3, pb)) {
            CKEdge* e = EdgeNew(b, line, 1);
            if (e) ListAdd(b->edges, e, 1); else CurveFree(line);
        }
    }
    ChainRefresh(a);
    ChainRefresh(b);
}

void OffsetJoinDistances(OffsetWork& w, CKList* chains) {
    for (CKNode* n = ListHead(chains); n && NodeNext(n); n = NodeNext(n))
        OffsetChainTransition(w, LoopAt(n), LoopAt(NodeNext(n)));
    if (w.closed && ListCount(chains) >= 2) OffsetChainTransition(w, LoopAt(ListTail(chains)), LoopAt(ListHead(chains)));
    const double m = ModelTol();
    CKNode* n = ListHead(chains);
    while (n && NodeNext(n)) {
        CKLoop* a = LoopAt(n);
        CKLoop* b = LoopAt(NodeNext(n));
        CKPoint pa, pb;
        if (LoopEndPointFast(a, &pa) && LoopStartPointFast(b, &pb) && NearXY(pa, pb, m)) {
            LoopAppendLoop(a, b);
            ListRemoveNode(chains, NodeNext(n));
            w.distances.erase(b);
            LoopFree(b);
            continue;
        }
        n = NodeNext(n);
    }
}

// ---- Trimming ----

bool OffsetDropDuplicateLinks(CKLoop* chain) {
    if (!chain->links) return true;
    const double r10 = 10.0 * Resolution();
    for (CKNode* n = ListHead(chain->links); n && NodeNext(n); n = NodeNext(n)) {
        CKLink* l1 = LinkAt(n);
        CKLink* l2 = LinkAt(NodeNext(n));
        if (l1->status & kLinkDropped) continue;
        if (!l1->edge || !l2->edge || l1->edge == l2->edge) continue;
        CKEdge* after = EdgeNext(l1->edge);
        CKEdge* before = EdgePrev(l1->edge);
        if (after != l2->edge && before != l2->edge) continue;
        if (PointDistance(l1->point, l2->point) >= r10) continue;
        CKPoint vertex, ta, tb;
        bool ok;
        if (after == l2->edge) {
            ok = EdgeEndPointFast(l1->edge, &vertex) && UnitEndTangent(l1->edge, &ta) && UnitStartTangent(l2->edge, &tb);
        } else {
            ok = EdgeStartPointFast(l1->edge, &vertex) && UnitEndTangent(l2->edge, &ta) && UnitStartTangent(l1->edge, &tb);
        }
        if (!ok) continue;
        const bool atVertex = PointDistance(l1->point, vertex) < r10;
        const bool smooth = VecDot(ta, tb) > 0.0 && std::fabs(VecCross(ta, tb)) < kLinkMergeSine;
        if (atVertex || smooth) LinkDrop(l1, true);
    }
    bool changed = false;
    for (CKNode* n = ListHead(chain->links); n && NodeNext(n); n = NodeNext(n)) {
        CKLink* l1 = LinkAt(n);
        CKLink* l2 = LinkAt(NodeNext(n));
        if ((l1->status & kLinkDropped) || !LinksCoincide(l1, l2)) continue;
        const int which = LinkWhichToDrop(l1, l2);
        CKLink* d = which == 1 ? l1 : (which == 2 ? l2 : nullptr);
        if (d && !(d->status & kLinkDropped)) {
            LinkDrop(d, false);
            changed = true;
        }
    }
    if (changed) LoopRemoveDroppedLinks(chain, false);
    return !changed;
}

bool OnCap(const CKEdge* e) { return e && (e->flags & kEdgeCap); }

bool AtEdgeStart(const CKLink* l) { return std::fabs(l->param.value - EdgeStartParam(l->edge).value) <= Resolution(); }
bool AtEdgeEnd(const CKLink* l) { return std::fabs(l->param.value - EdgeEndParam(l->edge).value) <= Resolution(); }

// 1 valid, 0 invalid, -1 undecided.
int PieceTest(const OffsetWork& w, double D, const CKNode* node, bool before) {
    CKPoint p;
    const bool got = before ? LinkPieceBeforePoint(node, &p) : LinkPieceAfterPoint(node, &p);
    if (!got) return -1;
    return PointValidNear(w.input, &w.near, D, w.options, p) ? 1 : 0;
}

void OffsetValidateLinks(const OffsetWork& w, double D, CKLoop* chain) {
    if (!chain->links) return;
    for (CKNode* n = ListHead(chain->links); n; n = NodeNext(n)) {
        CKLink* l = LinkAt(n);
        if (l->status & kLinkDropped) continue;
        if (l->status & (kLinkTouchSame1 | kLinkTouchSame2)) {
            if (l->mate) l->mate->status |= (l->status & kLinkTouchSame1) ? kLinkOverlapStart : kLinkOverlapEnd;
            continue;
        }
        if (chain->closed && ListCount(chain->links) == 1) {
            LinkDrop(l, true);
            continue;
        }
        const bool testBefore = !(l->status & kLinkOverlapEnd) || (l->status & kLinkOverlapStart);
        const bool testAfter = !(l->status & kLinkOverlapStart) || (l->status & kLinkOverlapEnd);
        int before = -1, after = -1;
        if (testBefore) {
            if (l->status & kLinkBeforeKept) {
                before = 1;
            } else if (l->status & kLinkBeforeDropped) {
                before = 0;
            } else {
                const CKEdge* prev = EdgePrev(l->edge);
                if (OnCap(l->edge) || (AtEdgeStart(l) && OnCap(prev))) before = 1;
                else before = PieceTest(w, D, n, true);
                if (before >= 0) l->status |= before ? kLinkBeforeKept : kLinkBeforeDropped;
            }
        }
        if (testAfter) {
            if (l->status & kLinkAfterKept) {
                after = 1;
            } else if (l->status & kLinkAfterDropped) {
                after = 0;
            } else {
                const CKEdge* next = EdgeNext(l->edge);
                if (AtEdgeEnd(l) && OnCap(next)) after = 1;
                else after = PieceTest(w, D, n, false);
                if (after >= 0) l->status |= after ? kLinkAfterKept : kLinkAfterDropped;
            }
        }
        if (testBefore && testAfter && before >= 0 && after >= 0 && before == after) LinkDrop(l, true);
    }
}

// The node of a chain's first edge (last where !fromHead) that is no cap.
CKNode* EndNodeWithoutCap(const CKLoop* chain, bool fromHead) {
    for (CKNode* n = fromHead ? ListHead(chain->edges) : ListTail(chain->edges); n; n = fromHead ? NodeNext(n) : NodePrev(n))
        if (!(EdgeAt(n)->flags & kEdgeCap)) return n;
    return nullptr;
}

CKLink* FirstLiveLink(const CKLoop* chain, bool fromHead) {
    if (!chain->links) return nullptr;
    for (CKNode* n = fromHead ? ListHead(chain->links) : ListTail(chain->links); n;
         n = fromHead ? NodeNext(n) : NodePrev(n))
        if (!(LinkAt(n)->status & kLinkDropped)) return LinkAt(n);
    return nullptr;
}

void OffsetEndLink(const OffsetWork& w, double D, CKLoop* chain, bool start) {
    CKNode* en = EndNodeWithoutCap(chain, start);
    if (!en) return;
    CKEdge* e = EdgeAt(en);
    const CKParam t = start ? EdgeStartParam(e) : EdgeEndParam(e);
    // The end's point, worked out where it is used: where it cannot be had, nothing is changed,
    // and the steps before its first use change nothing either.
    CKPoint p;
    auto point = [&]() { return start ? EdgeStartPointFast(e, &p) : EdgeEndPointFast(e, &p); };
    const double r = Resolution();
    CKLink* l = FirstLiveLink(chain, start);
    if (l) {
        if (l->edge == e && std::fabs(l->param.value - t.value) <= r) return;
        // The neighbour in the chain's own order: a closed chain does not wrap here.
        CKNode* nn = start ? NodePrev(en) : NodeNext(en);
        CKEdge* neighbour = nn ? EdgeAt(nn) : nullptr;
        if (neighbour && l->edge == neighbour) {
            const CKParam far = start ? EdgeEndParam(neighbour) : EdgeStartParam(neighbour);
            if (std::fabs(l->param.value - far.value) <= r) {
                if (!point()) return;
                l->edge = e;
                l->param = t;
                l->point = p;
                return;
            }
        }
    }
    // The end piece runs from the new link to l, the nearest live link, which comes after it in
    // the chain unless l sits on a cap. The piece is kept only when l keeps its side (before l
    // for the start, after it for the end) or starts a touch or an overlap there: otherwise the
    // probe could not change what is kept, and the piece stays dropped without it.
    const int32_t keepsSide = start ? (kLinkBeforeKept | kLinkTouchSame1 | kLinkOverlapStart)
                                    : (kLinkAfterKept | kLinkTouchSame2 | kLinkOverlapEnd);
    const bool decided = l && !OnCap(l->edge) && !(l->status & keepsSide);
    // An open chain's pieces do not run round its end: a dropped end piece needs no link there.
    if (decided && !chain->closed) return;
    if (!point()) return;
    const bool valid = !decided && PointValidNear(w.input, &w.near, D, w.options, p);
    const int32_t status = start ? (valid ? kLinkAfterKept : kLinkAfterDropped) : (valid ? kLinkBeforeKept : kLinkBeforeDropped);
    CKLink* link = LinkNew(e, &t, status, &p);
    if (link && !LoopAddLinkOrdered(chain, link)) LinkFree(link);
}

void OffsetTrimChains(const OffsetWork& w, double D, CKList* chains) {
    LoopListSelfLink(chains, true, w.closed);
    for (CKNode* n = ListHead(chains); n; n = NodeNext(n)) {
        // Each unstable pass removes at least one link.
        while (!OffsetDropDuplicateLinks(LoopAt(n))) {
        }
    }
    for (CKNode* n = ListHead(chains); n; n = NodeNext(n)) OffsetValidateLinks(w, D, LoopAt(n));
    for (CKNode* n = ListHead(chains); n; n = NodeNext(n)) {
        OffsetEndLink(w, D, LoopAt(n), true);
        OffsetEndLink(w, D, LoopAt(n), false);
    }
    for (CKNode* n = ListHead(chains); n; n = NodeNext(n)) LoopRemoveDroppedLinks(LoopAt(n), false);
}

bool OffsetPieceKept(const CKLink* a, const CKLink* b) {
    const int32_t s = a->status, t = b->status;
    return ((s & 16) && (t & 4)) || ((s & 16) && (t & 32)) || ((s & 64) && (t & 4)) || ((s & 16) && (t & 128)) ||
           ((s & 256) && (t & 4)) || ((s & 32) && (t & 64));
}

void OffsetMergeTouching(CKList* loops) {
    const double tol = 10.0 * 100.0 * ModelTol();
    CKNode* n = ListHead(loops);
    while (n && NodeNext(n)) {
        CKLoop* a = LoopAt(n);
        CKLoop* b = LoopAt(NodeNext(n));
        CKPoint pa, pb, ta, tb;
        if (!a->closed && !b->closed && LoopEndPointFast(a, &pa) && LoopStartPointFast(b, &pb) &&
            PointDistance(pa, pb) <= tol && UnitEndTangent(LoopLastEdge(a), &ta) &&
            UnitStartTangent(LoopFirstEdge(b), &tb) && std::fabs(VecCross(ta, tb)) <= tol) {
            LoopAppendLoop(a, b);
            ListRemoveNode(loops, NodeNext(n));
            LoopFree(b);
            continue;
        }
        n = NodeNext(n);
    }
}

void OffsetCollect(OffsetWork& w, CKList* chains, CKList* made) {
    w.pieces.clear();
    for (CKNode* n = ListHead(chains); n; n = NodeNext(n)) LoopCollectKeptPiecesInto(LoopAt(n), OffsetPieceKept, &w.pieces);
    // The chains are freed right after: their edges move into the results.
    PiecesTraceArrayTaking(w.pieces, made);
    OffsetMergeTouching(made);
}

bool OffsetResultValid(const OffsetWork& w, CKLoop* result) {
    if (!w.closed || result->closed) {
        CKPoint p;
        // The index still holds the input's edges: the reversal back turned them in place.
        return LoopStartPointFast(result, &p) && PointValidNear(w.input, &w.near, w.given, w.options, p);
    }
    return false;
}

void FreeChains(CKList* chains) {
    // Links point at their mates on other chains: unlink every list before any chain is freed.
    for (CKNode* n = ListHead(chains); n; n = NodeNext(n)) LoopFreeLinks(LoopAt(n));
    FreeLoopList(chains);
}

bool PointValidNear(const CKLoop* loop, NearIndex* index, double distance, const CKOffsetOptions* options, CKPoint point) {
    CKEdgePos pos{};
    CKPoint foot;
    if (!(index && index->Nearest(point, &pos, &foot)) && !LoopNearestPoint(loop, point, true, &pos, &foot)) return true;
    CKPoint f, tan, t;
    if (!EdgePointTangentAt(pos.edge, &pos.param, &f, &tan) || !VecNormalise(tan, &t)) return true;
    double de = distance;
    if (options && ListCount(options->distances) > 0) EdgeDistanceListFind(options->distances, pos.edge, distance, &de);
    const double m = ModelTol();
    CKPoint expected;
    PointAddScaled(f, VecRightNormal(t), de, &expected);
    if (NearXY(point, expected, m)) return true;
    const double s = EdgeStartParam(pos.edge).value, e = EdgeEndParam(pos.edge).value;
    if (std::fabs(pos.param.value - s) > m && std::fabs(pos.param.value - e) > m) return false;
    const double r = Resolution(), away = PointDistance(point, f);
    if (std::fabs(std::fabs(de) - away) <= r) return true;
    // Control-polygon corners lie farther out than the corner arc they stand for: facing a
    // corner, any point on the offset side at least the distance away belongs to one.
    if (!options || options->cornerStyle == 0 || away < std::fabs(de) - r) return false;
    const double side = VecDot(VecSub(point, f), VecRightNormal(t));
    return (de > 0.0 ? side : -side) >= -m;
}

}  // namespace

bool OffsetJunctionInfo(const CKEdge* e1, const CKEdge* e2, CKJunctionInfo* info) {
    return JunctionInfoWith(e1, e2, info, PlainUnitTangent);
}


int32_t OffsetClassifyJunction(CKEdge* e1, CKEdge* e2) {
    CKJunctionInfo j;
    return ClassifyJunction(e1, e2, &j, PlainUnitTangent);
}

bool OffsetPointValid(const CKLoop* loop, double distance, const CKOffsetOptions* options, CKPoint point) {
    return PointValidNear(loop, nullptr, distance, options, point);
}

double OffsetEffectiveDistance(double distance, const CKOffsetOptions* options) {
    if (!options || ListCount(options->distances) == 0) return distance;
    return EdgeDistanceListLargest(distance, options->distances);
}

CKList* LoopOffset(CKLoop* loop, double distance, const CKOffsetOptions* options, CKList* out) {
    if (!loop || ListCount(loop->edges) == 0 || !std::isfinite(distance)) return nullptr;
    const double m = ModelTol();
    LoopMatchEnds(loop, OffsetShortEdgeFactor() * m);
    if (ListCount(loop->edges) == 0) return nullptr;
    const double d = OffsetEffectiveDistance(distance, options);
    const bool madeOut = out == nullptr;
    if (!out) out = ListNew();
    if (!out) return nullptr;
    if (std::fabs(d) <= m) {
        CKLoop* copy = LoopCopy(loop, nullptr, nullptr);
        if (!copy || !ListAppend(out, copy)) {
            LoopFree(copy);
            if (madeOut) ListFree(out);
            return nullptr;
        }
        return out;
    }
    const bool reversed = d < 0.0;
    if (reversed) LoopReverse(loop);
    thread_local OffsetWork kept;
    OffsetScratch<OffsetWork> scratch(kept);
    OffsetWork& w = scratch.Get();
    w.Reset(loop, distance, options);
    w.closed = LoopUpdateClosedFast(loop);
    const double D = std::fabs(distance);
    CKList* chains = ListNew();
    auto fail = [&]() -> CKList* {
        FreeChains(chains);
        if (reversed) LoopReverse(loop);
        if (madeOut) ListFree(out);
        return nullptr;
    };
    if (!chains || !OffsetCopyEdges(w) || !OffsetSplitChains(w, chains) ||
        !OffsetChains(w, chains))
        return fail();
    OffsetRepairGaps(w, chains, D);
    if (options && ListCount(options->distances) > 0 && d > 0.0) OffsetJoinDistances(w, chains);
    w.near.Defer(loop, 2.0 * D + 1000.0 * m);
    OffsetTrimChains(w, D, chains);
    CKList* made = ListNew();
    if (!made) return fail();
    OffsetCollect(w, chains, made);
    FreeChains(chains);
    if (reversed) LoopReverse(loop);
    if (reversed) w.near.NoteReversal();
    w.given = distance;
    CKLoop* source = loop->source ? loop->source : loop;
    while (ListCount(made) > 0) {
        CKLoop* result = static_cast<CKLoop*>(ListFirstData(made));
        ListRemoveHead(made);
        if (!OffsetResultValid(w, result)) {
            LoopFree(result);
            continue;
        }
        result->flags &= ~kLoopEndsMatched;
        LoopMatchEnds(result, OffsetShortEdgeFactor() * m);
        result->source = source;
        result->flags |= loop->flags;
        if (reversed) LoopReverse(result);
        if (!ListAppend(out, result)) LoopFree(result);
    }
    ListFree(made);
    return out;
}

bool OffsetAddCapsMarked(CKLoop* loop) {
    if (!loop || ListCount(loop->edges) == 0 || LoopUpdateClosedFast(loop)) return false;
    CKEdge *head = nullptr, *tail = nullptr;
    if (!MakeCaps(loop->edges, kEdgeCap, kEdgeEndCap, &head, &tail)) return false;
    head->loop = loop;
    tail->loop = loop;
    LoopUpdateBox(loop);
    LoopUpdateClosedFast(loop);
    return true;
}

}  // namespace velmora::kernel
