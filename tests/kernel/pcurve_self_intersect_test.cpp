// The pruned pair search of pcurve self-intersection against the plain double loop over every
// segment pair: on grid polylines full of shared vertices, touching ends, collinear runs and
// arcs, the hits must come out the same, in the same order; and a long outline stays cheap
// and finds where it crosses itself.
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_intersection.h"
#include "kernel/curves/curve_operations.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/splines/pcurve_chunks.h"
#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace velmora::kernel {
namespace {

// Every pair, as the kernel took them before pruning.
int AllPairsSelf(const CKPcurveChunk* chunk, CKList* list) {
    const double mt = ModelTol();
    int added = 0;
    for (int i = 0; i + 1 < chunk->count; ++i) {
        const CKBulgeSegment s1 = VertexSegment(chunk->vertices + i);
        for (int j = i + 1; j + 1 < chunk->count; ++j) {
            const CKBulgeSegment s2 = VertexSegment(chunk->vertices + j);
            double t1[4], t2[4];
            CKPoint pts[4];
            int kinds[4];
            const int n = BulgeBulgeIntersect(&s1, &s2, CKHitArrays{t1, t2, pts, kinds, nullptr});
            for (int k = 0; k < n; ++k) {
                const double p1 = i + t1[k], p2 = j + t2[k];
                if (std::fabs(p1 - p2) <= mt) continue;
                if (PcurveHitAdd(p1, i, p2, j, pts[k], kinds[k], added, list)) ++added;
            }
        }
    }
    return added;
}

int AllPairsCross(const CKPcurveChunk* c1, const CKPcurveChunk* c2, CKList* list) {
    int added = 0;
    for (int i = 0; i + 1 < c1->count; ++i) {
        const CKBulgeSegment s1 = VertexSegment(c1->vertices + i);
        for (int j = 0; j + 1 < c2->count; ++j) {
            const CKBulgeSegment s2 = VertexSegment(c2->vertices + j);
            double t1[4], t2[4];
            CKPoint pts[4];
            int kinds[4];
            const CKHitArrays h{t1, t2, pts, kinds, nullptr};
            int n = BulgeBulgeIntersect(&s1, &s2, h);
            if (n < 0) n = BulgeOverlap(&s1, &s2, h);
            for (int k = 0; k < n; ++k) {
                if (PcurveHitAdd(i + t1[k], i, j + t2[k], j, pts[k], kinds[k], added, list)) ++added;
            }
        }
    }
    return added;
}

std::vector<CKIntersection> Hits(CKList* list) {
    std::vector<CKIntersection> out;
    for (CKNode* n = ListHead(list); n; n = NodeNext(n)) {
        out.push_back(*static_cast<CKIntersection*>(NodeData(n)));
    }
    ListFreeWith(list, MemDiscard);
    return out;
}

void ExpectSameHits(const std::vector<CKIntersection>& got, const std::vector<CKIntersection>& want,
                    int trial) {
    ASSERT_EQ(got.size(), want.size()) << "trial " << trial;
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].t1.value, want[k].t1.value) << "trial " << trial << " hit " << k;
        EXPECT_EQ(got[k].t2.value, want[k].t2.value) << "trial " << trial << " hit " << k;
        EXPECT_EQ(got[k].t1.index, want[k].t1.index) << "trial " << trial << " hit " << k;
        EXPECT_EQ(got[k].t2.index, want[k].t2.index) << "trial " << trial << " hit " << k;
        EXPECT_EQ(got[k].kind, want[k].kind) << "trial " << trial << " hit " << k;
    }
}

// A random polyline on a small grid: its vertices often repeat, touch other segments or line
// up with them; some segments are arcs, minor and major.
std::vector<CKVertex> GridPolyline(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> coord(0, 6), pick(0, 9);
    const double bulges[] = {0.3, -0.3, 1.0, -1.6};
    std::vector<CKVertex> v;
    for (int i = 0; i < count; ++i) {
        const int b = pick(rng);
        const double x = coord(rng), y = coord(rng);
        v.push_back(CKVertex{x, y, b < 4 ? bulges[b] : 0.0});
    }
    v.back().bulge = 0.0;
    return v;
}

CKPcurveChunk Chunk(std::vector<CKVertex>& v) {
    return CKPcurveChunk{v.data(), static_cast<int32_t>(v.size()), static_cast<int32_t>(v.size())};
}

TEST(PcurveSelfIntersect, PrunedPairsGiveTheHitsOfEveryPair) {
    test::ToleranceGuard guard;
    test::SetProgramTolerances();
    std::mt19937 rng(20261217);
    size_t seen = 0;
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<CKVertex> a = GridPolyline(rng, 3 + trial % 30);
        std::vector<CKVertex> b = GridPolyline(rng, 2 + trial % 17);
        const CKPcurveChunk ca = Chunk(a), cb = Chunk(b);

        CKList* pruned = ListNew();
        CKList* plain = ListNew();
        ASSERT_EQ(ChunkSelfIntersect(&ca, 0, pruned), AllPairsSelf(&ca, plain)) << "trial " << trial;
        const std::vector<CKIntersection> self = Hits(plain);
        seen += self.size();
        ExpectSameHits(Hits(pruned), self, trial);

        pruned = ListNew();
        plain = ListNew();
        ASSERT_EQ(ChunkChunkIntersect(&ca, 0, &cb, 0, pruned), AllPairsCross(&ca, &cb, plain))
            << "trial " << trial;
        ExpectSameHits(Hits(pruned), Hits(plain), trial);
    }
    // The grid makes the cases the pruning could lose common.
    EXPECT_GT(seen, 1000u);
}

// A 1200-point closed outline, first clean, then with one vertex pulled through the far side.
TEST(PcurveSelfIntersect, LongOutlineFindsWhereItCrossesItself) {
    test::ToleranceGuard guard;
    test::SetProgramTolerances();
    const int n = 1200;
    auto outline = [n](bool folded) {
        CKPoint p{100.0, 0.0};
        CKCurve* c = CurvePcurveNew(p);
        for (int i = 1; i < n; ++i) {
            const double a = 2.0 * M_PI * i / n;
            p = CKPoint{100.0 * std::cos(a), 10.0 * std::sin(a)};
            if (folded && i == n / 4) p.y = -20.0;  // the top vertex dips through the bottom side
            c = CurvePcurveAppendLine(c, p);
        }
        return CurvePcurveAppendLine(c, CKPoint{100.0, 0.0});
    };
    for (const bool folded : {false, true}) {
        CKCurve* c = outline(folded);
        ASSERT_NE(c, nullptr);
        CKList* hits = ListNew();
        // The dipped vertex takes its two edges through the bottom side: two crossings.
        EXPECT_EQ(CurveSelfIntersect(c, hits), folded ? 2 : 0) << (folded ? "folded" : "clean");
        ListFreeWith(hits, MemDiscard);
        CurveFree(c);
    }
}

}  // namespace
}  // namespace velmora::kernel
