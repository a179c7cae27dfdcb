// The region records of the kernel: edges (one curve used in one direction), loops (ordered
// chains of edges, closed or open) and regions (an outer loop and its holes), with the working
// records of the region booleans (pieces, splits) and of the loop machinery (positions, hits,
// links).
//
// Conventions of the region half of the kernel:
// - Free functions on plain records, named after the record they act on first; records are made
//   and freed by explicit calls; lists are the kernel's CKList, which never owns its data.
// - An edge of sense 1 runs along its curve's parameter direction; any other sense runs against
//   it (its start is the curve's end point and its tangents are negated).
// - Regions built by the kernel have a counter-clockwise outer loop first, then clockwise holes.
// - Failure is a null or false result, never a message. Output lists are made when the caller
//   passes none.
// - The booleans change the kernel's global resolution for the length of a step (the model
//   tolerance follows, the model size is kept) and restore it on every exit: not reentrant.
// - Ownership: a region owns its loop list and loops, a loop its edge list, edges and link list,
//   an edge its curve.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/kernel_records.h"

#include <cstdint>
#include <cstring>

namespace velmora::kernel {

struct CKLoop;
struct CKRegion;

struct CKEdge {
    CKLoop* loop;       // owning loop; null while loose
    CKCurve* curve;     // owned
    CKEdge* source;     // root of the copy chain; null for an edge that is no copy
    CKEdge* partner;    // receives the flag bits the link tracing gives this edge
    int32_t sense;      // 1 along the curve, anything else against it
    int32_t flags;
    int32_t junctionClass;
    int32_t junction[4];
};

// Loop flag: ends already matched and short edges removed.
inline constexpr int32_t kLoopEndsMatched = 0x2000;

struct CKLoop {
    CKRegion* region;   // owning region; null for a loose loop
    CKList* edges;      // of CKEdge*
    CKList* links;      // of CKLink*; null until links are made
    CKLoop* source;     // root of the copy chain
    CKBox box;
    uint8_t closed;
    int32_t flags;
};

struct CKRegion {
    CKList* loops;      // of CKLoop*: outer first, then holes
    CKRegion* source;   // root of the copy chain
    uintptr_t user;
};

// A position on a loop: an edge and a parameter on its curve.
struct CKEdgePos {
    CKEdge* edge;
    CKParam param;
};

inline constexpr int32_t kPieceTag = 117;

// One piece of an edge cut up by the booleans.
struct CKPiece {
    CKEdge* source;   // null for a piece made from a loose curve
    CKCurve* curve;   // owned until a boolean takes it
    int32_t tag;
};

// The working record of one operand of a boolean.
struct CKSplit {
    CKRegion* region;    // not owned
    CKList* unclassified;
    CKList* inside;
    CKList* outside;
    CKList* same;        // on the boundary, running as the other region's boundary
    CKList* opposite;    // on the boundary, running against it
};

// An intersection of two edges (the first may be null for a curve's hit with an edge).
struct CKHit {
    CKEdge* first;
    CKEdge* second;
    CKIntersection* intersection;  // owned
};

// One end of a crossing recorded on a loop.
struct CKLink {
    CKPoint point;
    CKLink* mate;
    CKEdge* edge;
    CKParam param;
    int32_t status;
    int32_t spare;  // -1 at creation
};

// Constructors and destructors.
CKRegion* RegionNew(CKList* loops);
CKRegion* RegionFromLoop(CKLoop* loop);
CKRegion* RegionCopy(const CKRegion* region);
void RegionFree(CKRegion* region);
void RegionFreeElement(void* region);  // RegionFree for ListFreeWith
void RegionRelease(CKRegion* region);
CKLoop* RegionDetachFirstLoop(CKRegion* region);
CKLoop* LoopNew(CKRegion* region, CKList* edges);
CKLoop* LoopCopy(const CKLoop* loop, const CKEdge* first, const CKEdge* last);
void LoopFree(CKLoop* loop);
void LoopFreeElement(void* loop);
void LoopRelease(CKLoop* loop);
CKEdge* EdgeNew(CKLoop* loop, CKCurve* curve, int32_t sense);  // inline, below
CKEdge* EdgeCopy(const CKEdge* edge);
void EdgeFree(CKEdge* edge);
void EdgeFreeElement(void* edge);
void EdgePoolSetSize(int32_t n);
int32_t EdgeLiveCount();

// Loop and edge editing.
void LoopAppendEdges(CKLoop* loop, CKList* edges);
void LoopAppendLoop(CKLoop* loop, CKLoop* other);
bool LoopTrim(CKLoop* loop, CKEdge* first, const CKParam* from, CKEdge* last, const CKParam* to);
CKEdge* EdgeCopyTrimmed(const CKEdge* edge, const CKParam* from, const CKParam* to);
CKEdge* EdgeTrimAcrossSeam(CKEdge* edge, const CKParam* from, const CKParam* to);
CKLoop* LoopCopyClipped(const CKLoop* loop, const CKPoint* point, const CKEdgePos* position);
CKLoop* LoopCopyClippedAt(const CKLoop* loop, const CKPoint* point, CKEdgePos* out);
CKLoop* LoopCopyClippedTo(const CKLoop* loop, const CKEdgePos* position);
void KernelSetUserValue(double value);
double KernelGetUserValue();

// Working records of the booleans.
CKPiece* PieceNew(CKEdge* edge, CKCurve* curve);
void PieceFree(CKPiece* piece);
void PieceFreeElement(void* piece);
CKList* PiecesFromCurves(const CKList* curves);
CKList* PiecesTakeCurves(CKList* pieces, CKList* out);
CKSplit* SplitNew(CKRegion* region);
void SplitFree(CKSplit* split);
CKList* SplitCollectCurves(const CKSplit* split);

// Link and hit records.
CKLink* LinkNew(CKEdge* edge, const CKParam* param, int32_t status, const CKPoint* point);
void LinkFree(CKLink* link);
CKHit* HitNew(CKEdge* first, CKEdge* second, CKIntersection* intersection);
void HitFree(CKHit* hit);
void HitFreeElement(void* hit);

// The live edge count (EdgeLiveCount), per thread as the edge pool, here for EdgeNew.
namespace edges_detail {
inline thread_local int32_t live = 0;
}  // namespace edges_detail

// Inline: the offsets and booleans make an edge for every stretch of boundary they keep.
inline CKEdge* EdgeNew(CKLoop* loop, CKCurve* curve, int32_t sense) {
    void* block = PoolTakeQuick(EdgePool(), sizeof(CKEdge));
    if (!block) return nullptr;
    std::memset(block, 0, sizeof(CKEdge));
    auto* edge = static_cast<CKEdge*>(block);
    edge->loop = loop;
    edge->curve = curve;
    edge->sense = sense;
    ++edges_detail::live;
    return edge;
}

}  // namespace velmora::kernel
