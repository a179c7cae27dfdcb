#include "kernel/curves/kernel_list.h"
#include "kernel/curves/tolerances.h"
#include "kernel/curves/vector_math.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_geometry.h"
#include "kernel/regions/loop_links.h"
#include "kernel/regions/loop_positions.h"

#include <cmath>
#include <vector>

namespace velmora::kernel {

namespace {

void FreeEdges(CKList* edges) { ListFreeWith(edges, [](void* e) { EdgeFree(static_cast<CKEdge*>(e)); }); }

// One stretch of the loop: from a link (null: the loop's start) to the next link (null: the
// loop's end).
struct Stretch {
    CKLink* from;
    CKLink* to;
    bool used;
    bool empty;  // between two links at one place
};

bool CopyStretch(const CKLoop* loop, const Stretch& s, CKList* out) {
    if (s.empty) return true;
    CKEdge* first = LoopFirstEdge(loop);
    CKEdge* last = LoopLastEdge(loop);
    const CKParam t = s.from ? s.from->param : EdgeStartParam(first);
    const CKParam u = s.to ? s.to->param : EdgeEndParam(last);
    return LinkRangeCopyEdges(s.from ? s.from->edge : first, &t, s.to ? s.to->edge : last, &u, 0, out);
}

// The traced stretches meet at crossing points computed on two different curves: make their
// ends coincide.
CKLoop* LoopFromTrace(CKList* edges) {
    for (CKNode* n = ListHead(edges); n && NodeNext(n); n = NodeNext(n))
        EdgePairJoin(static_cast<CKEdge*>(NodeData(n)), static_cast<CKEdge*>(NodeData(NodeNext(n))));
    CKPoint s, e;
    if (ListCount(edges) > 1 && EdgeStartPoint(static_cast<CKEdge*>(ListFirstData(edges)), &s) &&
        EdgeEndPoint(static_cast<CKEdge*>(ListLastData(edges)), &e) && PointDistance(s, e) <= 10.0 * ModelTol())
        EdgePairJoin(static_cast<CKEdge*>(ListLastData(edges)), static_cast<CKEdge*>(ListFirstData(edges)));
    return LoopNew(nullptr, edges);
}

}  // namespace

CKList* LoopSelfOverlay(const CKLoop* loop, CKList* out) {
    if (!loop || ListCount(loop->edges) == 0) return out;
    if (!out && !(out = ListNew())) return nullptr;
    CKLoop* work = LoopCopy(loop, nullptr, nullptr);
    if (!work) return out;
    LoopUpdateClosed(work);
    LoopsLink(work, work, 0, false);
    LoopDropDuplicateLinks(work);
    LoopRemoveDroppedLinks(work, true);

    std::vector<Stretch> stretches;
    std::vector<CKLink*> links;
    for (CKNode* n = ListHead(work->links); n; n = NodeNext(n)) links.push_back(static_cast<CKLink*>(NodeData(n)));
    const bool closed = work->closed != 0;
    if (links.empty()) {
        stretches.push_back({nullptr, nullptr, false, false});
    } else {
        if (!closed) stretches.push_back({nullptr, links.front(), false, false});
        // Links at one place (an edge's end and the next edge's start count as one) may stand in
        // either order: the stretch between them is empty, never a lap round the loop.
        for (size_t i = 0; i + 1 < links.size(); ++i)
            stretches.push_back({links[i], links[i + 1], false, LinkOrder(links[i], links[i + 1]) == 0});
        stretches.push_back({links.back(), closed ? links.front() : nullptr, false, false});
    }
    auto leavingFrom = [&](const CKLink* link) -> Stretch* {
        for (Stretch& s : stretches)
            if (s.from == link && !s.used) return &s;
        return nullptr;
    };
    // An open loop's tail from its start goes first, so that both tails end up in one open loop.
    for (Stretch& start : stretches) {
        if (start.used) continue;
        CKList* edges = ListNew();
        if (!edges) break;
        bool ok = true;
        for (Stretch* s = &start; s && ok;) {
            s->used = true;
            ok = CopyStretch(work, *s, edges);
            // At a crossing the trace changes strand: it goes on along the mate's edge.
            s = s->to && s->to->mate ? leavingFrom(s->to->mate) : nullptr;
        }
        CKLoop* traced = ok && ListCount(edges) > 0 ? LoopFromTrace(edges) : nullptr;
        if (!traced) {
            FreeEdges(edges);
            continue;
        }
        if (traced->closed && std::fabs(LoopSignedArea(traced)) <= ModelTol()) {
            LoopFree(traced);
            continue;
        }
        if (!ListAppend(out, traced)) LoopFree(traced);
    }
    LoopFree(work);
    return out;
}

}  // namespace velmora::kernel
