// Intersection links of loops: where two loops, or two parts of one loop, cross or touch, a pair
// of links records the crossing on each edge, each pointing to its mate. A loop's links sit in
// its link list in path order and cut it into pieces; status bits say for the piece before and
// the piece after each link whether it is kept, and the kept pieces are traced into new loops.
//
// Status bits of a link:
//   1 undecided crossing; 2 / 4 piece before not kept / kept; 8 / 16 piece after not kept / kept;
//   32 / 64 tangential touch running the same way (first / second of the pair);
//   128 / 256 overlap start / end (or a touch running opposite ways); 512 dropped.
// Creation types of LinkPairNew (first link / mate): 1: 1/1; 2, 16: 2+16 / 4+8; 4, 8: 4+8 / 2+16;
//   32: 32/32; 64: 64/64; 128: 128/256; 256: 256/128.
// Tolerances: shared vertex 50 x resolution; loop boxes and tracing joins F x
// model tolerance (F the offset short-edge factor); immediate match in tracing 0.1 x model tolerance.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/regions/offset_options.h"
#include "kernel/regions/region_records.h"

#include <memory>
#include <utility>
#include <vector>

namespace velmora::kernel {

inline constexpr int32_t kLinkUndecided = 1;
inline constexpr int32_t kLinkBeforeDropped = 2;
inline constexpr int32_t kLinkBeforeKept = 4;
inline constexpr int32_t kLinkAfterDropped = 8;
inline constexpr int32_t kLinkAfterKept = 16;
inline constexpr int32_t kLinkTouchSame1 = 32;
inline constexpr int32_t kLinkTouchSame2 = 64;
inline constexpr int32_t kLinkOverlapStart = 128;
inline constexpr int32_t kLinkOverlapEnd = 256;
inline constexpr int32_t kLinkDropped = 512;

// A kept piece of a loop between two consecutive links.
struct CKLinkPiece {
    CKEdge* firstEdge;
    CKParam firstParam;
    CKEdge* secondEdge;
    CKParam secondParam;
    CKPoint firstPoint;
    CKPoint secondPoint;
};

// Clears bit 1 and ORs the bits in; with non-zero mateBits the same is done to the mate.
void LinkSetStatus(CKLink* link, int32_t bits, int32_t mateBits);
// The statuses of a creation type for the first link and its mate; false for an unknown type.
bool LinkTypeStatuses(int32_t type, int32_t* first, int32_t* mate);
// A link on edge at t and, when other is given, its mate on other at u, each inserted into its
// loop's link list in path order. A null point takes the edge's point at t. Returns the first.
CKLink* LinkPairNew(CKEdge* edge, const CKParam* t, CKEdge* other, const CKParam* u, int32_t type,
                    const CKPoint* point);

// Links one intersection of e (first parameter) with f (second). general: the hit comes from the
// general intersection rather than the offset one. toggle alternates the members of a touch pair
// along the intersections of one edge pair. Returns 1 when a link pair was made, else 0.
int LinkCrossing(CKEdge* e, CKEdge* f, const CKIntersection* hit, int adjacency, bool general, int* toggle);
// The link pairs of every crossing of two edges; adjacency bit 1: e's end meets f's start at the
// loops' joint, bit 2: e's start meets f's end. Returns the number of pairs made.
int EdgesLink(CKEdge* e, CKEdge* f, int adjacency, bool general);
int LoopsLink(CKLoop* a, CKLoop* b, int adjacency, bool general);
int LoopListSelfLink(CKList* loops, bool includeSelf, bool closedChain);
int LoopListsLink(CKList* list1, CKList* list2);
int LoopLinkWithList(CKLoop* loop, CKList* list);

void LinkDrop(CKLink* link, bool withMate);
void LinkUnmate(CKLink* link);
void LoopRemoveDroppedLinks(CKLoop* loop, bool alsoMates);
bool LinksCoincide(const CKLink* a, const CKLink* b);
// For two coincident links: 0 keep both, 1 drop a, 2 drop b.
int LinkWhichToDrop(const CKLink* a, const CKLink* b);
bool LoopDropCoincidentLinks(CKLoop* loop);
bool LoopDropOppositeTouches(CKLoop* loop);
void LoopListCleanLinks(CKList* loops);
// Drops every touch or overlap link (32, 64, 128, 256) and every link at the same place as one,
// with their mates, and removes them.
void LoopDropDuplicateLinks(CKLoop* loop);

// A point against a loop list: 0 inside, 1 outside, 2 on it, 3 undecided. A closed first loop
// classifies by rays (inside and outside swapped for a clockwise first loop); an open one by the
// side of the nearest position (left of the edge is inside).
int LoopListClassifyPoint(const CKList* loops, CKPoint point);
bool EdgeMidPointBetween(const CKEdge* edge, const CKParam* t, const CKParam* u, CKPoint* point);
// The middle of the piece of a loop from link a to the next link b; false when the piece is empty.
bool LinkPieceMid(const CKLink* a, const CKLink* b, CKPoint* point, CKEdgePos* position);
// Classifies the piece between two consecutive links of one loop against a loop list, unless
// the pair is decided already: inside gives a 8 and b 2, outside a 16 and b 4, on the boundary
// running the same way a 32 and b 64, running against it a 128 and b 256.
void LinkPairClassify(CKLink* a, CKLink* b, const CKList* loops);

// A point on the loop's first (last) piece, and the first (last) link when it sits at the loop's
// start (end), else null; a loop without links gives its start (end) point.
CKLink* LoopFirstLinkPoint(const CKLoop* loop, CKPoint* point);
CKLink* LoopLastLinkPoint(const CKLoop* loop, CKPoint* point);
// Decide the loop's first and last pieces against a loop list, with single links at the loop's
// ends where none sits there. Without a list, two unmated end links become each other's mates.
void LoopStartLink(CKLoop* loop, const CKList* loops);
void LoopEndLink(CKLoop* loop, const CKList* loops);
void LoopEndLinks(CKLoop* loop, const CKList* loops);
void LoopClassifyLinkPairs(CKLoop* loop, const CKList* loops);
void LoopListsClassifyLinkPairs(CKList* list1, CKList* list2);
void LoopListsCleanLinks(CKList* list1, CKList* list2);
// Links the two lists, cleans and classifies them and removes the dropped links with their mates.
void LoopListsLinkAndClassify(CKList* list1, CKList* list2);
// The loops a self-crossing loop falls into, traced on a copy of it: the loop is cut at every
// crossing with itself (touches and overlaps dropped with the duplicates), and each stretch goes
// on, at its end, with the stretch that leaves from the other strand of the crossing, so that no
// traced loop crosses itself there. Closed loops of no area are left out; the tails of an open
// loop come back joined as one open loop. Appended to out (made when null; returned).
CKList* LoopSelfOverlay(const CKLoop* loop, CKList* out);

// A point on the piece just before (after) the link of the node; false when there is none (the
// start of an open loop's first edge, the end of its last).
bool LinkPieceBeforePoint(const CKNode* node, CKPoint* point);
bool LinkPieceAfterPoint(const CKNode* node, CKPoint* point);
// The first decided side code (0 inside, 1 outside) of the pieces before (after) the links, from
// the node round the loop's links; against the list, or without one against each mate's loop.
// 3 when none decides.
int LinkPieceBeforeSide(const CKNode* node, const CKList* loops);
int LinkPieceAfterSide(const CKNode* node, const CKList* loops);
// Sets the kept bits of one link from the sides of its two pieces; a link between two pieces of
// one side, or the only link of its loop, is dropped with its mate.
void LoopLinkStatus(CKNode* node, const CKList* loops);
void LoopClassifyLinks(CKLoop* loop, const CKList* loops);

using CKLinkKeepFn = bool (*)(const CKLink* first, const CKLink* second);
// The rules of LoopListsTraceKept: the first list keeps 8-2 and 32-64 pieces, the second 8-2.
bool LinkPieceKeptFirst(const CKLink* first, const CKLink* second);
bool LinkPieceKeptSecond(const CKLink* first, const CKLink* second);
// Removes the loop's dropped links (not their mates), then appends a CKLinkPiece for every
// consecutive link pair the predicate keeps (round the end of a closed loop as well).
int LoopCollectKeptPieces(CKLoop* loop, CKLinkKeepFn keep, CKList* pieces);
// The same into an array: no record nor list node for each piece.
int LoopCollectKeptPiecesInto(CKLoop* loop, CKLinkKeepFn keep, std::vector<CKLinkPiece>* pieces);
bool LinkRangeCopyEdges(CKEdge* edge, const CKParam* t, CKEdge* other, const CKParam* u, int32_t bits, CKList* out);
// False when the piece's middle lies inside a clockwise loop of the list other than its own.
bool PieceInsideNoHole(const CKLinkPiece* piece, const CKList* loops);

// LoopClassifyPoint for many points against one loop, whose curves and orientation (as
// LoopOrientation gives it) are found once; the loop must not change while it is in use.
class LoopPointClassifier {
public:
    explicit LoopPointClassifier(const CKLoop* loop);
    LoopPointClassifier(const CKLoop* loop, int orientation);
    ~LoopPointClassifier();
    LoopPointClassifier(const LoopPointClassifier&) = delete;
    LoopPointClassifier& operator=(const LoopPointClassifier&) = delete;
    int Orientation() const { return orientation_; }
    int Classify(CKPoint point) const;

private:
    CKList* curves_ = nullptr;
    int orientation_ = 2;
};

// PieceInsideNoHole for many pieces against one loop list, which must not change meanwhile.
class PieceHoleTest {
public:
    explicit PieceHoleTest(const CKList* loops);
    bool InsideNoHole(const CKLinkPiece* piece) const;

private:
    std::vector<std::pair<const CKLoop*, std::unique_ptr<LoopPointClassifier>>> holes_;
};
CKLoop* PiecesTraceOneLoop(CKList* pieces);
CKList* PiecesTraceLoops(CKList* pieces, CKList* out);
// PiecesTraceLoops for loops that are freed right after: the whole edges inside a piece move into
// the traced loop instead of being copied, and their nodes in the pieces' loops are left empty;
// the parts copied at the pieces' ends keep no source pointing into those loops.
CKList* PiecesTraceLoopsTaking(CKList* pieces, CKList* out);
// PiecesTraceLoopsTaking over an array of pieces in the order of the list it stands for; the
// nodes of the whole edges moved leave their loops with them instead of staying empty, and the
// only stretch of a loop that lies on one line or arc takes that edge itself, trimmed, with its
// node, in place of the copy.
CKList* PiecesTraceArrayTaking(std::vector<CKLinkPiece>& pieces, CKList* out);
CKList* LoopListsTraceKept(CKList* list1, CKList* list2, CKList* out);

// When the offset of a corner curve was made (done) and the options ask for a corner style, the
// last curve of pieces (the corner arc) becomes the lines of its control polygon (style 1: three
// points, otherwise four). Returns 1 then, else done.
int CornerToPolygon(const CKCurve* curve, const CKOffsetOptions* options, int done, CKList* pieces);
// The lines of the control polygon of a corner arc that the options' corner style asks for, in
// the arc's direction into lines (room for three); their number, or 0 (no style, no polygon or
// no line made: lines then holds none).
int CornerPolygonLines(const CKCurve* arc, const CKOffsetOptions* options, CKCurve** lines);
// The lines from each of n points (a control polygon of 3 or 4) to the next into lines (room
// for three), as CornerPolygonLines makes them; their number, or 0 (fewer than 3 points or no
// line made: lines then holds none).
int PolygonLines(const CKPoint* points, int n, CKCurve** lines);

}  // namespace velmora::kernel
