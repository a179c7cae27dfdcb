// The booleans of two regions whose edges are all lines, in general position: the segments of
// both operands are held in flat arrays, their crossings found by one sweep along x, and each
// loop classified by a single probe (the side flips at every crossing along it). The result
// records are built as the general overlay builds them: line curves trimmed from the operands'
// curves and ending exactly on the crossings, loops oriented and grouped into regions the same
// way, loops that cross nothing carried whole.
//
// A vertex the general overlay snaps onto an edge of the other operand (nearer than max(resolution,
// model tolerance), farther than 20 resolutions) where its loop crosses that edge is snapped the
// same way: its two edges rebuilt to end on the foot, the edge cut where each meets it, the vertex
// a crossing of the loops.
//
// Anything else the general overlay would snap, merge or read as touching is left to it: the call
// then changes nothing and answers false. That is a vertex within 1.1 x max(resolution, model
// tolerance) of the other operand's edges or of another loop's (the distance the general
// overlay snaps vertices within) unless snapped as above or left by the snapping just beyond its
// distance (not so: touching, near two edges, two snaps sharing an edge), crossings as near to each other or to an end of their
// segment or nearer than 1e-4 of its length, lines crossing within ten times the angle the
// curve kernel reads as parallel, sample points of pieces near the other operand, edges shorter
// than the margin, open or wrongly oriented loops, an operand meeting itself, and a loop that
// crosses nothing but comes within 1.5 x the clear-loop gap (max(1000 x resolution, 10 x model
// tolerance)) of anything, which the general overlay splits instead of carrying it whole.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

#include "kernel/regions/region_records.h"

#include <utility>
#include <vector>

namespace velmora::kernel {

enum class LineOverlayOp { Union, Subtract, Intersect };

// The boolean into `out` (which must exist); `takeA`, `takeB` as for the general path: loops of
// that operand that go into the result whole are moved there. False, with the operands and
// `out` untouched, when the operands are not both line-only and in general position.
bool LineOverlay(CKRegion* a, CKRegion* b, LineOverlayOp op, bool takeA, bool takeB, CKList* out);

// A loop carried into a result whole, the record the general path makes of it: a copy, or the
// loop itself taken from its region when `take` (region_booleans.cpp).
CKLoop* RegionLoopCarriedWhole(CKLoop* loop, bool take);

// Sorts keys (value, index) ascending as std::sort does, in about linear time where they come in
// long runs that rise or fall, as the sides of a loop do along x.
void SortKeysByRuns(std::vector<std::pair<double, int>>& order);

// The arrays the sort works in, for a caller that sorts again and again.
struct RunsScratch {
    std::vector<size_t> runs, merged;
    std::vector<std::pair<double, int>> other;
    size_t Bytes() const { return (runs.capacity() + merged.capacity()) * sizeof(size_t) + other.capacity() * sizeof(other[0]); }
};
void SortKeysByRuns(std::vector<std::pair<double, int>>& order, RunsScratch& scratch);

// Whether the booleans try the line overlay first (on unless switched off), and how many
// booleans it has answered: for tests that compare it with the general overlay.
void LineOverlaySetEnabled(bool enabled);
bool LineOverlayEnabled();
long LineOverlayRuns();

}  // namespace velmora::kernel
