#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_offsets.h"
#include "kernel/curves/geometry_records.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/vector_math.h"
#include "kernel_test_support.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <algorithm>
#include <vector>

namespace velmora::kernel {
namespace {

int a = 1, b = 2, c = 3, d = 4;

std::vector<void*> Contents(const CKList* list) {
    std::vector<void*> out;
    for (CKNode* n = ListHead(list); n; n = n->next) out.push_back(n->data);
    return out;
}

// Head/tail/count agree with the links, both ways.
::testing::AssertionResult WellFormed(const CKList* list) {
    int32_t forward = 0;
    const CKNode* last = nullptr;
    for (const CKNode* n = list->head; n; n = n->next) {
        if (n->prev != last) return ::testing::AssertionFailure() << "broken prev link at node " << forward;
        last = n;
        ++forward;
    }
    if (last != list->tail) return ::testing::AssertionFailure() << "tail is not the last node";
    if (forward != list->count) return ::testing::AssertionFailure() << "count " << list->count << " but " << forward << " nodes";
    if ((list->head == nullptr) != (list->count == 0)) return ::testing::AssertionFailure() << "head and count disagree";
    return ::testing::AssertionSuccess();
}

struct ListFixture : ::testing::Test {
    CKList* list = ListNew();
    void TearDown() override {
        EXPECT_TRUE(WellFormed(list));
        ListFree(list);
    }
};

TEST_F(ListFixture, RemovingTheOnlyNodeEmptiesTheList) {
    CKNode* n = ListAppend(list, &a);
    EXPECT_EQ(ListRemoveNode(list, n), 1);
    EXPECT_EQ(list->head, nullptr);
    EXPECT_EQ(list->tail, nullptr);
    EXPECT_EQ(list->count, 0);
}

TEST_F(ListFixture, InsertAfterNullPutsAtTheHead) {
    ListInsertAfter(list, nullptr, &a);
    EXPECT_EQ(list->head, list->tail);
    ListInsertAfter(list, nullptr, &b);
    EXPECT_EQ(Contents(list), (std::vector<void*>{&b, &a}));
    ListInsertBefore(list, nullptr, &c);  // null node: at the tail
    ListInsertBefore(list, list->head->next, &d);
    EXPECT_EQ(Contents(list), (std::vector<void*>{&b, &d, &a, &c}));
}

TEST_F(ListFixture, ConcatMovesNodesAndLeavesSourceUsable) {
    CKList* source = ListNew();
    ListConcat(list, source);  // empty source: nothing happens
    EXPECT_EQ(list->count, 0);
    ListAppend(source, &a);
    ListAppend(source, &b);
    ListConcat(list, source);
    EXPECT_EQ(Contents(list), (std::vector<void*>{&a, &b}));
    EXPECT_EQ(source->count, 0);
    EXPECT_EQ(source->head, nullptr);
    ListAppend(source, &c);
    ListConcat(list, source);
    EXPECT_EQ(Contents(list), (std::vector<void*>{&a, &b, &c}));
    EXPECT_TRUE(WellFormed(source));
    ListFree(source);
}

TEST_F(ListFixture, FindPairReportsOrderAndLastOccurrences) {
    ListAppend(list, &b);
    CKNode* a1 = ListAppend(list, &a);
    CKNode* b2 = ListAppend(list, &b);
    CKNode *na = nullptr, *nb = nullptr;
    EXPECT_FALSE(ListFindPair(list, &a, &b, &na, &nb));  // b came first
    EXPECT_EQ(na, a1);
    EXPECT_EQ(nb, b2);
    EXPECT_TRUE(ListFindPair(list, &a, &c, &na, &nb));  // a present, c absent
    EXPECT_FALSE(ListFindPair(list, &d, &c, &na, &nb));  // a absent
}

TEST_F(ListFixture, FilterWithoutMatchLeavesNoListBehind) {
    ListAppend(list, &a);
    ListAppend(list, &b);
    const int32_t before = ListLiveCount();
    auto never = [](void*, void*) { return false; };
    EXPECT_EQ(ListFilter(list, never, nullptr, nullptr), nullptr);
    EXPECT_EQ(ListLiveCount(), before);
    auto isB = [](void* data, void*) { return data == &b; };
    CKList* result = ListFilter(list, isB, nullptr, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Contents(result), (std::vector<void*>{&b}));
    ListFree(result);
}

TEST_F(ListFixture, RingWalkAndMoves) {
    CKNode* na = ListAppend(list, &a);
    ListAppend(list, &b);
    CKNode* nc = ListAppend(list, &c);
    EXPECT_EQ(NodeRingNext(nc, list), na);
    EXPECT_EQ(NodeRingPrev(na, list), nc);
    ListMoveToHead(list, nc);
    EXPECT_EQ(Contents(list), (std::vector<void*>{&c, &a, &b}));
    ListMoveToTail(list, nc);
    EXPECT_EQ(Contents(list), (std::vector<void*>{&a, &b, &c}));
    EXPECT_TRUE(ListRemoveData(list, &b));
    EXPECT_FALSE(ListRemoveData(list, &b));
    EXPECT_EQ(ListCount(nullptr), 0);
    EXPECT_EQ(ListFirstData(nullptr), nullptr);
}

TEST(ListFree, FreeWithCallsTheElementFreeOnEveryElement) {
    CKList* list = ListNew();
    int freed = 0;
    static int* counter;
    counter = &freed;
    ListAppend(list, &a);
    ListAppend(list, &b);
    ListFreeWith(list, [](void*) { ++*counter; });
    EXPECT_EQ(freed, 2);
}

// The one-walk free: every element once, head to tail, and nothing of the list left behind; a
// null list and a null element free are allowed.
TEST(ListFree, FreeEachFreesEveryElementInOrderAndTheNodes) {
    const int32_t lists = ListLiveCount(), nodes = NodeLiveCount();
    static std::vector<void*> seen;
    seen.clear();
    for (int n : {0, 1, 3}) {
        SCOPED_TRACE(n);
        CKList* list = ListNew();
        std::vector<void*> data;
        for (int i = 0; i < n; ++i) {
            data.push_back(MemAlloc(8));
            ASSERT_NE(ListAppend(list, data.back()), nullptr);
            EXPECT_TRUE(WellFormed(list));
        }
        seen.clear();
        ListFreeEach(list, [](void* p) {
            seen.push_back(p);
            MemFree(p);
        });
        EXPECT_EQ(seen, data);
        EXPECT_EQ(ListLiveCount(), lists);
        EXPECT_EQ(NodeLiveCount(), nodes);
    }
    CKList* plain = ListNew();
    ListAppend(plain, &a);
    ListFreeEach(plain, nullptr);
    ListFreeEach(nullptr, nullptr);
    EXPECT_EQ(ListLiveCount(), lists);
    EXPECT_EQ(NodeLiveCount(), nodes);
}

TEST(Memory, ZeroByteRequestGetsAUsableBlock) {
    void* block = MemAlloc(0);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xAB, kMemMinBlock);  // the sanitizer build checks the 32 bytes
    MemFree(block);
    MemFree(nullptr);
}

// The small blocks of every size class, made on one thread and freed on another past the spare
// limit, some freed as a smaller kind than they were made for (a line curve's shared block freed
// as a curve): no live block is handed out twice, and each keeps its contents until it is freed.
TEST(Memory, SmallBlocksAreNeverHandedOutTwice) {
    const unsigned seed = 91;
    std::printf("SmallBlocksAreNeverHandedOutTwice seed %u\n", seed);
    std::mt19937 rng(seed);
    struct Block {
        unsigned char* p;
        size_t made, freedAs;
        unsigned char mark;
    };
    std::vector<Block> live;
    auto make = [&](size_t size, size_t freedAs) {
        auto* p = static_cast<unsigned char*>(MemAllocSmall(size));
        ASSERT_NE(p, nullptr);
        const auto mark = static_cast<unsigned char>(rng());
        std::memset(p, mark, size);
        live.push_back(Block{p, size, freedAs, mark});
    };
    auto check = [&]() {
        std::set<unsigned char*> seen;
        for (const Block& b : live) {
            ASSERT_TRUE(seen.insert(b.p).second) << "one block handed out twice";
            for (size_t i = 0; i < b.made; ++i) ASSERT_EQ(b.p[i], b.mark) << "a live block was written over";
        }
    };
    const size_t sizes[] = {8, 24, 32, 40, 48, 56, 64, 72, 88, 96, 104, 120, 121, 200};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " round " << round);
        std::thread maker([&]() {
            for (int i = 0; i < 3000; ++i) {
                const size_t size = sizes[rng() % std::size(sizes)];
                make(size, i % 3 == 0 && size > 24 ? size - 16 : size);
            }
        });
        maker.join();
        check();
        // Half freed here, in random order, and as many blocks made again from the spares.
        std::shuffle(live.begin(), live.end(), rng);
        for (size_t i = live.size() / 2; i < live.size(); ++i) MemFreeSmall(live[i].p, live[i].freedAs);
        live.resize(live.size() / 2);
        for (int i = 0; i < 1500; ++i) make(sizes[rng() % std::size(sizes)], 0);
        for (Block& b : live) {
            if (b.freedAs == 0) b.freedAs = b.made;
        }
        check();
        // The rest freed on a thread that ends with them among its spares.
        std::thread freer([&]() {
            for (const Block& b : live) MemFreeSmall(b.p, b.freedAs);
        });
        freer.join();
        live.clear();
    }
    MemFreeSmall(nullptr, 24);
}

// A private pool kind so that the other tests' objects do not mix in.
struct PoolFixture : ::testing::Test {
    CKPool pool{nullptr, 2, 0, 0};
};

TEST_F(PoolFixture, LastGiveDestroysThePool) {
    // Capacity 2: take three; the first two gives fill the slots, the third (the last live
    // object) frees them all and the slot array.
    void* o1 = PoolTake(&pool, 16);
    void* o2 = PoolTake(&pool, 16);
    void* o3 = PoolTake(&pool, 16);
    EXPECT_EQ(pool.liveCount, 3);
    static int destroyed;
    destroyed = 0;
    auto destroy = [](void*) { ++destroyed; };
    PoolGive(o1, &pool, destroy);
    PoolGive(o2, &pool, destroy);
    EXPECT_EQ(pool.slots[0], o1);
    EXPECT_EQ(pool.slots[1], o2);
    PoolGive(o3, &pool, destroy);
    EXPECT_EQ(pool.liveCount, 0);
    EXPECT_EQ(pool.slots, nullptr);
    EXPECT_EQ(destroyed, 5);  // three gives, then the two recycled objects once more
}

TEST_F(PoolFixture, RecyclesFirstFit) {
    void* keep = PoolTake(&pool, 16);
    void* o1 = PoolTake(&pool, 16);
    PoolGive(o1, &pool, nullptr);
    EXPECT_EQ(PoolTake(&pool, 16), o1);  // the recycled object comes back
    PoolGive(o1, &pool, nullptr);
    PoolGive(keep, &pool, nullptr);
    EXPECT_EQ(pool.liveCount, 0);
}

TEST_F(PoolFixture, CapacityChangeAppliesToTheNextSlotArray) {
    void* o1 = PoolTake(&pool, 16);
    void* o2 = PoolTake(&pool, 16);
    pool.capacity = 8;  // the live array keeps its two slots
    void* o3 = PoolTake(&pool, 16);
    PoolGive(o1, &pool, nullptr);
    PoolGive(o2, &pool, nullptr);
    EXPECT_EQ(pool.slotCount, 2);
    PoolGive(o3, &pool, nullptr);
    EXPECT_EQ(pool.liveCount, 0);
}

TEST(CurvePoolTest, CurvesAreReusedAndAllGivenBack) {
    CurvePoolSetCapacity(4);
    const int32_t before = CurvePool()->liveCount;
    CKCurve* keep = CurveLineFromPoints(CKPoint{0, 0}, CKPoint{1, 0});
    CKCurve* c1 = CurveCircleNew(CKPoint{0, 0}, 1.0);
    CurveFree(c1);
    CKCurve* c2 = CurveLineFromPoints(CKPoint{2, 0}, CKPoint{3, 0});
    EXPECT_EQ(c2, c1);  // the freed object is handed out again
    EXPECT_EQ(c2->type, kCurveLine);
    EXPECT_EQ(c2->user, 0u);
    CurveFree(c2);
    CurveFree(keep);
    EXPECT_EQ(CurvePool()->liveCount, before);
    CurvePoolSetCapacity(0);
}

// The kinds' quick takes and gives stand aside once a pool has a slot array: a copy and free of
// lines and arcs under capacities recycle through the slots and leave the pools as they were.
TEST(CurvePoolTest, CopiesAndFreesUnderCapacitiesGoThroughTheSlots) {
    const int32_t curves = CurvePool()->liveCount, lines = LinePool()->liveCount, arcs = ArcPool()->liveCount;
    CurvePoolSetCapacity(2);
    LinePoolSetCapacity(2);
    ArcPoolSetCapacity(2);
    CKCurve* keepLine = CurveLineFromPoints(CKPoint{0, 0}, CKPoint{1, 0});
    CKCurve* keepArc = CurveCircleNew(CKPoint{0, 0}, 1.0);
    CKCurve* line = CurveCopy(keepLine);
    CKCurve* arc = CurveCopy(keepArc);
    void* lineRecord = line->geometry;
    CurveFree(line);
    CurveFree(arc);
    ASSERT_NE(CurvePool()->slots, nullptr);
    EXPECT_EQ(LinePool()->slots[0], lineRecord);
    CKCurve* again = CurveCopy(keepLine);
    EXPECT_EQ(again->geometry, lineRecord);  // the recycled record is handed out again
    EXPECT_EQ(std::memcmp(again->geometry, keepLine->geometry, sizeof(CKLine)), 0);
    CurveFree(again);
    CurveFree(keepArc);
    CurveFree(keepLine);
    EXPECT_EQ(CurvePool()->liveCount, curves);
    EXPECT_EQ(LinePool()->liveCount, lines);
    EXPECT_EQ(ArcPool()->liveCount, arcs);
    CurvePoolSetCapacity(0);
    LinePoolSetCapacity(0);
    ArcPoolSetCapacity(0);
}

// While the curve and line pools are plain, a line curve and its record share one block; with a
// capacity on either they come from their own pools as before. Every maker of line curves gives
// the same curve and record either way, and counts one live curve and one live record until the
// curve is freed; under a capacity the freed objects wait in that pool's slots.
struct LineMaker {
    const char* name;
    CKCurve* (*make)(const CKCurve* model);
};

CKCurve* LineModel() {
    CKCurve* c = CurveLineFromPoints(CKPoint{1.25, -3.5}, CKPoint{7.0, 2.125});
    c->user = 7;
    c->start = CKParam{0.25, 1};
    CurveUpdateBox(c);
    return c;
}

const LineMaker kLineMakers[] = {
    {"from points", [](const CKCurve*) { return CurveLineFromPoints(CKPoint{-0.5, 4.0}, CKPoint{3.0, 1.0 / 3.0}); }},
    {"copy", [](const CKCurve* m) { return CurveCopy(m); }},
    {"offset along", [](const CKCurve* m) {
         const auto* line = static_cast<const CKLine*>(m->geometry);
         CKPoint u;
         EXPECT_TRUE(VecNormalise(VecSub(line->end, line->start), &u));
         return CurveLineOffsetAlong(m, u, -0.75);
     }},
    {"offset", [](const CKCurve* m) { return CurveOffset(m, 0.5); }},
};

bool SameParam(CKParam a, CKParam b) {
    return std::memcmp(&a.value, &b.value, sizeof a.value) == 0 && a.index == b.index;
}

::testing::AssertionResult SameLineCurve(const CKCurve* a, const CKCurve* b) {
    if (a->type != kCurveLine || b->type != kCurveLine) return ::testing::AssertionFailure() << "not a line";
    // Field by field: a parameter's padding bytes hold no value.
    if (std::memcmp(&a->box, &b->box, sizeof a->box) || !SameParam(a->start, b->start) ||
        !SameParam(a->end, b->end) || a->user != b->user)
        return ::testing::AssertionFailure() << "curves differ";
    if (std::memcmp(a->geometry, b->geometry, sizeof(CKLine))) return ::testing::AssertionFailure() << "records differ";
    return ::testing::AssertionSuccess();
}

TEST(CurvePoolTest, LineCurvesAreTheSameWithOrWithoutCapacities) {
    const int32_t curves = CurvePool()->liveCount, lines = LinePool()->liveCount;
    struct Capacities {
        int32_t curve, line;
    };
    for (const LineMaker& maker : kLineMakers) {
        CKCurve* model = LineModel();
        CKCurve* plain = maker.make(model);
        ASSERT_NE(plain, nullptr) << maker.name;
        EXPECT_EQ(CurvePool()->liveCount, curves + 2) << maker.name;
        EXPECT_EQ(LinePool()->liveCount, lines + 2) << maker.name;
        for (const Capacities caps : {Capacities{2, 0}, Capacities{0, 2}, Capacities{2, 2}}) {
            SCOPED_TRACE(::testing::Message() << maker.name << " capacities " << caps.curve << " " << caps.line);
            CurveFree(plain);
            CurveFree(model);
            ASSERT_EQ(CurvePool()->liveCount, curves);
            ASSERT_EQ(LinePool()->liveCount, lines);
            CurvePoolSetCapacity(caps.curve);
            LinePoolSetCapacity(caps.line);
            model = LineModel();
            CKCurve* pooled = maker.make(model);
            ASSERT_NE(pooled, nullptr);
            void* record = pooled->geometry;
            CurvePoolSetCapacity(0);
            LinePoolSetCapacity(0);
            plain = maker.make(model);  // the pools keep their slot arrays while objects live
            EXPECT_TRUE(SameLineCurve(plain, pooled));
            CurveFree(pooled);
            EXPECT_EQ(CurvePool()->slots && CurvePool()->slots[0] == pooled, caps.curve > 0);
            EXPECT_EQ(LinePool()->slots && LinePool()->slots[0] == record, caps.line > 0);
        }
        CKCurve* again = maker.make(model);
        EXPECT_TRUE(SameLineCurve(again, plain));
        CurveFree(again);
        CurveFree(plain);
        CurveFree(model);
        EXPECT_EQ(CurvePool()->liveCount, curves);
        EXPECT_EQ(LinePool()->liveCount, lines);
        EXPECT_EQ(CurvePool()->slots, nullptr);
        EXPECT_EQ(LinePool()->slots, nullptr);
    }
}

// A line curve that becomes another kind gives up its record first, and is then freed with its
// new one: the corner offset made into a line curve is the corner offset made into a new curve.
TEST(CurvePoolTest, LineCurveTakesAnotherRecord) {
    const int32_t curves = CurvePool()->liveCount, lines = LinePool()->liveCount, arcs = ArcPool()->liveCount;
    CKCurve* corner = CurveCornerNew(CKPoint{2.0, 1.0}, CKPoint{1.0, 0.0}, CKPoint{0.0, 1.0});
    CKCurve* fresh = CurveOffset(corner, 0.5);
    ASSERT_NE(fresh, nullptr);
    CKCurve* target = CurveLineFromPoints(CKPoint{0.0, 0.0}, CKPoint{1.0, 1.0});
    ASSERT_TRUE(CurveOffsetInto(corner, 0.5, target));
    EXPECT_EQ(LinePool()->liveCount, lines);
    EXPECT_EQ(target->type, kCurveArc);
    EXPECT_EQ(std::memcmp(&target->box, &fresh->box, sizeof target->box), 0);
    const auto* got = static_cast<const CKArc*>(target->geometry);
    const auto* want = static_cast<const CKArc*>(fresh->geometry);
    EXPECT_EQ(std::memcmp(&got->segment, &want->segment, sizeof got->segment), 0);
    EXPECT_EQ(got->zeroRadius, want->zeroRadius);
    EXPECT_TRUE(SameParam(target->start, fresh->start));
    EXPECT_TRUE(SameParam(target->end, fresh->end));
    CurveFree(target);
    CurveFree(fresh);
    CurveFree(corner);
    EXPECT_EQ(CurvePool()->liveCount, curves);
    EXPECT_EQ(ArcPool()->liveCount, arcs);
}

// Random takes and gives with a fixed seed: live objects are distinct, a take reuses a recycled
// object whenever one waits in a slot, and the last give leaves nothing behind.
TEST(PoolProperty, RandomTakesAndGives) {
    const unsigned seed = 77;
    std::printf("RandomTakesAndGives seed %u\n", seed);
    std::mt19937 rng(seed);
    CKPool pool{nullptr, 3, 0, 0};
    std::vector<void*> live;
    std::set<void*> slotted;
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " step " << step);
        const bool take = live.empty() || (rng() % 100 < 55 && live.size() < 12);
        if (take) {
            void* o = PoolTake(&pool, 24);
            ASSERT_NE(o, nullptr);
            if (!slotted.empty()) {
                EXPECT_EQ(slotted.count(o), 1u) << "a waiting object was not reused";
            }
            slotted.erase(o);
            for (void* other : live) ASSERT_NE(other, o);
            live.push_back(o);
        } else {
            const size_t i = rng() % live.size();
            void* o = live[i];
            live.erase(live.begin() + static_cast<long>(i));
            PoolGive(o, &pool, nullptr);
            slotted.clear();
            for (int k = 0; k < pool.slotCount; ++k) {
                if (pool.slots[k]) slotted.insert(pool.slots[k]);
            }
        }
        ASSERT_EQ(pool.liveCount, static_cast<int32_t>(live.size()));
    }
    for (void* o : live) PoolGive(o, &pool, nullptr);
    EXPECT_EQ(pool.liveCount, 0);
    EXPECT_EQ(pool.slots, nullptr);
}

#if defined(VELMORA_DEBUG_CHECKS) && VELMORA_DEBUG_CHECKS
void GiveTwice() {
    CKPool pool{nullptr, 4, 0, 0};
    void* keep = PoolTake(&pool, 16);
    void* o = PoolTake(&pool, 16);
    PoolGive(o, &pool, nullptr);
    PoolGive(o, &pool, nullptr);
    PoolGive(keep, &pool, nullptr);
}

TEST(PoolDeathTest, DoubleFreeIsCaught) { EXPECT_DEATH(GiveTwice(), ""); }
#endif

}  // namespace
}  // namespace velmora::kernel
