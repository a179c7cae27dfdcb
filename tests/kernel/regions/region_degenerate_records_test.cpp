// Degenerate operands of the region booleans give the records they gave before the broad phase
// and the kept classifications came in: coincident edges, a vertex on an edge, pinches and a
// zero-area sliver, each result written out edge by edge (curve type, sense, start point).
#include "kernel/curves/kernel_list.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/region_booleans.h"
#include "regions_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace velmora::kernel {
namespace {

using Ring = std::vector<CKPoint>;
using test::Rect;

// Flattens one boolean's result into text by walking regions, their loops and the edges of each
// loop in list order, so a changed edge order or a different starting edge fails the comparison
// even when the shape is the same. It takes over the list: out is freed before returning and the
// caller must not touch it again.
std::string Records(const char* op, CKList* out) {
    char line[160];
    // The status is read here, straight after the operation and before anything is freed. An empty
    // result yields only this line, as in "op2: 0 regions status 0".
    std::snprintf(line, sizeof line, "%s: %d regions status %u\n", op, ListCount(out), RegionLastStatus());
    std::string text = line;
    for (CKNode* n = ListHead(out); n; n = NodeNext(n)) {
        // Nothing is printed per region, so loops of separate regions simply follow one another
        // and only the count in the header tells them apart.
        for (CKNode* l = ListHead(static_cast<CKRegion*>(NodeData(n))->loops); l; l = NodeNext(l)) {
            const auto* loop = static_cast<CKLoop*>(NodeData(l));
            std::snprintf(line, sizeof line, " loop %d closed %d\n", ListCount(loop->edges), loop->closed);
            text += line;
            for (CKNode* e = ListHead(loop->edges); e; e = NodeNext(e)) {
                const auto* edge = static_cast<CKEdge*>(NodeData(e));
                // Zeroed so that the print below has defined values even if no point is written.
                CKPoint p{};
                EdgeStartPoint(edge, &p);
                // An edge without a curve prints type -1 instead of dereferencing null. Fifteen
                // significant digits print 10 as "10" yet would still show an offset of 1e-9 as
                // 10.000000001; a negative zero would print as "-0" and fail the match.
                std::snprintf(line, sizeof line, "  %d %d %.15g %.15g\n", edge->curve ? edge->curve->type : -1, edge->sense, p.x, p.y);
                text += line;
            }
        }
    }
    test::FreeRegions(out);
    return text;
}

struct Case {
    const char* what;
    // Outlines list each vertex once, with the closing edge implied: the triangle {10,5}, {20,0},
    // {20,10} has three edges.
    Ring a, b;
    // The three records are joined in that order without separators; each raw string therefore
    // starts right after its opening parenthesis and ends with a newline.
    const char* records;  // of the union, the subtraction and the intersection
};

class RegionDegenerateRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetProgramTolerances(); }
    // Constructed before SetUp runs and destroyed after the test body, so it brackets the
    // tolerance change.
    test::ToleranceGuard guard_;
};

TEST_F(RegionDegenerateRecordsTest, DegenerateOperandsKeepTheirRecords) {
    // Touching points stay as vertices: two squares sharing a side unite into 6 edges, not 4,
    // because (10,0) and (10,10) remain. A sense of -1 marks a side of the second operand walked
    // backwards, as in the pinched subtraction, where the edge from (6,4) runs back to (4,4).
    const std::vector<Case> cases = {
        {"two squares sharing a whole side", Rect(0, 0, 10, 10), Rect(10, 0, 20, 10),
         R"(op0: 1 regions status 0
 loop 6 closed 1
  0 1 10 10
  0 1 0 10
  0 1 0 0
  0 1 10 0
  0 1 20 0
  0 1 20 10
op1: 1 regions status 0
 loop 4 closed 1
  0 1 10 10
  0 1 0 10
  0 1 0 0
  0 1 10 0
op2: 0 regions status 0
)"},
        {"a square against part of a side", Rect(0, 0, 10, 10), Rect(10, 2, 20, 8),
         R"(op0: 1 regions status 0
 loop 8 closed 1
  0 1 10 8
  0 1 10 10
  0 1 0 10
  0 1 0 0
  0 1 10 0
  0 1 10 2
  0 1 20 2
  0 1 20 8
op1: 1 regions status 0
 loop 6 closed 1
  0 1 10 8
  0 1 10 10
  0 1 0 10
  0 1 0 0
  0 1 10 0
  0 1 10 2
op2: 0 regions status 0
)"},
        {"two equal squares: every edge coincident", Rect(0, 0, 10, 10), Rect(0, 0, 10, 10),
         R"(op0: 1 regions status 0
 loop 4 closed 1
  0 1 0 0
  0 1 10 0
  0 1 10 10
  0 1 0 10
op1: 0 regions status 0
op2: 1 regions status 0
 loop 4 closed 1
  0 1 0 0
  0 1 10 0
  0 1 10 10
  0 1 0 10
)"},
        {"a triangle whose vertex lies on a side", Rect(0, 0, 10, 10), Ring{{10, 5}, {20, 0}, {20, 10}},
         R"(op0: 1 regions status 0
 loop 8 closed 1
  0 1 10 5
  0 1 10 10
  0 1 0 10
  0 1 0 0
  0 1 10 0
  0 1 10 5
  0 1 20 0
  0 1 20 10
op1: 1 regions status 0
 loop 5 closed 1
  0 1 0 0
  0 1 10 0
  0 1 10 5
  0 1 10 10
  0 1 0 10
op2: 0 regions status 0
)"},
        {"two squares meeting at a corner: a pinch", Rect(0, 0, 10, 10), Rect(10, 10, 20, 20),
         R"(op0: 1 regions status 0
 loop 8 closed 1
  0 1 10 10
  0 1 0 10
  0 1 0 0
  0 1 10 0
  0 1 10 10
  0 1 20 10
  0 1 20 20
  0 1 10 20
op1: 1 regions status 0
 loop 4 closed 1
  0 1 0 0
  0 1 10 0
  0 1 10 10
  0 1 0 10
op2: 0 regions status 0
)"},
        {"a zero-area sliver along a side", Rect(0, 0, 10, 10), Rect(0, 10, 10, 10 + 1e-9),
         R"(op0: 0 regions status 3
op1: 1 regions status 1
 loop 4 closed 1
  0 1 0 10
  0 1 0 0
  0 1 10 0
  0 1 10 10
op2: 0 regions status 1
)"},
        {"a triangle whose vertex touches the top side", Rect(0, 0, 10, 10), Ring{{5, 10}, {8, 15}, {2, 15}},
         R"(op0: 1 regions status 0
 loop 8 closed 1
  0 1 5 10
  0 1 0 10
  0 1 0 0
  0 1 10 0
  0 1 10 10
  0 1 5 10
  0 1 8 15
  0 1 2 15
op1: 1 regions status 0
 loop 5 closed 1
  0 1 0 0
  0 1 10 0
  0 1 10 10
  0 1 5 10
  0 1 0 10
op2: 0 regions status 0
)"},
        {"an outline pinched at its own vertex, minus a square round the pinch", Ring{{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}}, Rect(4, 4, 6, 6),
         R"(op0: 1 regions status 0
 loop 8 closed 1
  0 1 4 4
  0 1 0 0
  0 1 10 0
  0 1 6 4
  0 1 6 6
  0 1 10 10
  0 1 0 10
  0 1 4 6
op1: 2 regions status 0
 loop 4 closed 1
  0 1 4 4
  0 1 0 0
  0 1 10 0
  0 -1 6 4
 loop 4 closed 1
  0 1 6 6
  0 1 10 10
  0 1 0 10
  0 -1 4 6
op2: 1 regions status 0
 loop 6 closed 1
  0 1 4 6
  0 1 5 5
  0 1 4 4
  0 1 6 4
  0 1 5 5
  0 1 6 6
)"},
    };
    for (const Case& c : cases) {
        std::string got;
        for (int op = 0; op < 3; ++op) {
            // Both operands are rebuilt for every operation, so nothing one boolean does to them
            // can reach the next.
            CKRegion* a = test::PolygonRegion(c.a);
            CKRegion* b = test::PolygonRegion(c.b);
            // Operand order matters for op 1, which is a minus b.
            CKList* out = op == 0 ? RegionUnion(a, b, nullptr) : op == 1 ? RegionSubtract(a, b, nullptr) : RegionIntersect(a, b, nullptr);
            got += Records(op == 0 ? "op0" : op == 1 ? "op1" : "op2", out);
            RegionFree(a);
            RegionFree(b);
        }
        // The comparison is of text content, and a mismatch does not stop the remaining cases.
        EXPECT_EQ(got, c.records) << c.what;
    }
}

}  // namespace
}  // namespace velmora::kernel
