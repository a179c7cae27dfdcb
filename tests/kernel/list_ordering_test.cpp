/*
 * Checks how the kernel's list functions reorder, merge, cut and chain lists, with ints for the
 * ordering tests and curves for chaining. Lists of pointers to ints are built with ListOf, changed
 * by one call after another and read back with Values, so later expectations build on the state
 * that earlier calls left. The chaining tests hand over StartOf and EndOf so that generic list
 * code can find the ends of curves, and the last one goes on to build pcurves from shuffled
 * pieces. ListFree is used where the data must survive, ListFreeWith where the curves go with the
 * nodes.
 */
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/kernel_list.h"
#include "kernel/curves/list_ordering.h"
#include "kernel_test_support.h"

#include <vector>

namespace velmora::kernel {
namespace {

// The last three entries are equal in value but have distinct addresses, which gives the sort test
// three separate elements that compare equal.
int v[5] = {3, 1, 2, 2, 2};

// This follows the next links alone, so damaged prev links or a wrong count do not show in the
// result. Tests that care check those separately. The data of every node must point to an int.
std::vector<int> Values(const CKList* list) {
    std::vector<int> out;
    for (CKNode* n = ListHead(list); n; n = n->next) out.push_back(*static_cast<int*>(n->data));
    return out;
}

// The list stores the pointers as given, so the ints must outlive it. Many of them are locals of a
// test, which is why these lists are released with ListFree and no element destructor.
CKList* ListOf(std::initializer_list<int*> items) {
    CKList* l = ListNew();
    for (int* p : items) ListAppend(l, p);
    return l;
}

TEST(ListOrdering, BubbleSort) {
    CKList* l = ListOf({&v[0], &v[1], &v[2]});
    // The comparator answers true when a may stay in front of b. With <=, equal neighbours count
    // as already in order.
    ListSortBubble(l, [](const void* a, const void* b) { return *static_cast<const int*>(a) <= *static_cast<const int*>(b); });
    EXPECT_EQ(Values(l), (std::vector<int>{1, 2, 3}));
    ListFree(l);
    // A strict comparator swaps equal neighbours on every pass and still ends after count - 1.
    CKList* equal = ListOf({&v[2], &v[3], &v[4]});
    ListSortBubble(equal, [](const void* a, const void* b) { return *static_cast<const int*>(a) < *static_cast<const int*>(b); });
    // The values are all 2, so this shows that the sort ends and loses no element. It says nothing
    // about the order among equals.
    EXPECT_EQ(Values(equal), (std::vector<int>{2, 2, 2}));
    ListFree(equal);
}

TEST(ListOrdering, RotateReverseAndRanges) {
    int a = 1, b = 2, c = 3, d = 4;
    CKList* l = ListOf({&a, &b, &c, &d});
    // The node holding 3 becomes the head, and the nodes that stood before it, 1 and 2, follow the
    // old tail.
    ListRotateTo(l, l->head->next->next);
    EXPECT_EQ(Values(l), (std::vector<int>{3, 4, 1, 2}));
    ListReverse(l);
    EXPECT_EQ(Values(l), (std::vector<int>{2, 1, 4, 3}));
    // Values cannot see a stale link at either end, so the outer links are checked directly after
    // the reversal.
    EXPECT_EQ(l->head->prev, nullptr);
    EXPECT_EQ(l->tail->next, nullptr);
    // The end node is exclusive: from 2, 1, 4, 3 the range starts at 1 and stops before the tail,
    // so 1 and 4 move and 3 stays. With nullptr as the target the nodes come back in a separate
    // list, which needs its own ListFree.
    CKList* moved = ListMoveRange(l, l->head->next, l->tail, nullptr);
    EXPECT_EQ(Values(moved), (std::vector<int>{1, 4}));
    EXPECT_EQ(Values(l), (std::vector<int>{2, 3}));
    // With a single node, head and tail are the same, the smallest case in which swapping the ends
    // could go wrong.
    CKList* one = ListOf({&a});
    ListReverse(one);
    EXPECT_EQ(Values(one), (std::vector<int>{1}));
    ListFree(one);
    ListFree(moved);
    ListFree(l);
}

TEST(ListOrdering, MergeSortedAndNearest) {
    int a = 1, b = 3, c = 5, x = 2, y = 6;
    auto le = [](const void* p, const void* q) { return *static_cast<const int*>(p) <= *static_cast<const int*>(q); };
    CKList* l = ListOf({&a, &b, &c});
    CKList* m = ListOf({&x, &y});
    ListMergeSorted(l, m, le);
    EXPECT_EQ(Values(l), (std::vector<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(l->count, 5);
    // Merging moves the elements out of m and leaves it empty, but the list object still exists
    // and is freed below.
    EXPECT_EQ(m->count, 0);
    int ref = 4;
    // The distance is symmetric, so the test does not depend on which argument is the reference
    // and which the candidate.
    auto dist = [](const void* r, const void* d) {
        const double diff = *static_cast<const int*>(r) - *static_cast<const int*>(d);
        return diff < 0 ? -diff : diff;
    };
    // From 4, both 3 and 5 are 1 away, and 3 stands earlier in the list. From 3 the nearest is 2,
    // then 1. From 1, 5 is 4 away and 6 is 5 away, so 5 precedes 6.
    ListOrderNearest(l, nullptr, dist, &ref);  // 3 (or 5) first, then each nearest to the last
    const std::vector<int> order = Values(l);
    EXPECT_EQ(order[0], 3);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 5, 6}));
    ListFree(l);
    ListFree(m);
}

TEST(ListOrdering, BracketedInsertMapAndRangeRemoval) {
    int a = 1, b = 3, c = 5, x = 4, y = 9;
    auto le = [](const void* p, const void* q) { return *static_cast<const int*>(p) <= *static_cast<const int*>(q); };
    CKList* l = ListOf({&a, &b, &c});
    ListInsertBracketed(l, &x, le);  // between 3 and 5
    ListInsertBracketed(l, &y, le);  // after the tail
    EXPECT_EQ(Values(l), (std::vector<int>{1, 3, 4, 5, 9}));
    // The identity function puts the same data pointers into a second list, so both lists refer to
    // the same ints and each frees just its own nodes.
    CKList* same = ListMap(l, [](void* d) { return d; });
    EXPECT_EQ(Values(same), Values(l));
    // A static local can be used by a lambda without a capture. It keeps its value between runs of
    // the test, hence the reset below.
    static int calls;
    calls = 0;
    // As with ListMoveRange, the end node is exclusive: the tail, 9, stays, and the callback runs
    // once for each removed element.
    ListRemoveRangeWith(l, l->head->next, l->tail, [](void*) { ++calls; });  // 3, 4, 5 go
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Values(l), (std::vector<int>{1, 9}));
    ListFree(same);
    ListFree(l);
}

// The chaining functions handle elements as untyped pointers, so these adapters restore the curve
// type before asking for an end point.
void StartOf(const void* c, CKPoint* p) { CurveStartPoint(static_cast<const CKCurve*>(c), p); }
void EndOf(const void* c, CKPoint* p) { CurveEndPoint(static_cast<const CKCurve*>(c), p); }

TEST(Chaining, LooseSegmentsComeInOrder) {
    CKCurve* first = CurveLineFromPoints({0, 0}, {1, 0});
    CKCurve* second = CurveLineFromPoints({2, 0}, {3, 0});
    CKCurve* third = CurveLineFromPoints({1, 0}, {2, 0});
    CKList* items = ListNew();
    ListAppend(items, first);
    ListAppend(items, second);
    ListAppend(items, third);
    // A start value of -1 cannot be a distance, so the later check for 0 also proves that the gap
    // was written.
    double gap = -1;
    // The chain begins with first, which ends at (1, 0). There third starts, and its end (2, 0)
    // meets second, so no join leaves a gap.
    CKList* chain = ListChainNearest(items, StartOf, EndOf, 0, nullptr, &gap, nullptr, nullptr);
    ASSERT_EQ(ListCount(chain), 3);
    EXPECT_EQ(ListCount(items), 0);  // the input is the work list
    EXPECT_EQ(chain->head->data, first);
    EXPECT_EQ(chain->head->next->data, third);
    EXPECT_EQ(chain->tail->data, second);
    EXPECT_EQ(gap, 0.0);
    ListFree(items);
    // The curves now hang in chain, so they are freed from there, once. The emptied work list
    // needs just ListFree.
    ListFreeWith(chain, CurveFreeElement);
}

TEST(Chaining, SameDirectionTriesOnlyForwardJoins) {
    // The second segment is given backwards: (3,0) -> (1,0). A reversed join would meet at
    // (1, 0) with distance 0; with the flag set the nearer of E-to-start (|(1,0)-(3,0)| = 2)
    // and start-to-end (|(0,0)-(1,0)| = 1) wins: it goes in front.
    CKCurve* a = CurveLineFromPoints({0, 0}, {1, 0});
    CKCurve* b = CurveLineFromPoints({3, 0}, {1, 0});
    CKList* items = ListNew();
    ListAppend(items, a);
    ListAppend(items, b);
    double gap = -1;
    // The same list serves as input and as target, so the chain comes back in items and one free
    // at the end covers everything.
    CKList* chain = ListChainNearest(items, StartOf, EndOf, 1, items, &gap, nullptr, nullptr);
    EXPECT_EQ(chain, items);
    ASSERT_EQ(ListCount(chain), 2);
    EXPECT_EQ(chain->head->data, b);
    EXPECT_EQ(gap, 1.0);
    void *before = nullptr, *after = nullptr;
    // Both segments end at (1, 0), so turning the second one round closes the gap of 1 that the
    // forward join left.
    EXPECT_EQ(ListChainLargestGap(items, StartOf, EndOf, &before, &after), 0.0);  // reversed join allowed
    ListFreeWith(items, CurveFreeElement);
}

TEST(Chaining, PcurveFromShuffledCurves) {
    // A square given shuffled, one side reversed: the pcurve runs round it.
    CKList* items = ListNew();
    ListAppend(items, CurveLineFromPoints({0, 0}, {2, 0}));
    ListAppend(items, CurveLineFromPoints({2, 2}, {0, 2}));
    ListAppend(items, CurveLineFromPoints({2, 2}, {2, 0}));  // reversed
    ListAppend(items, CurveArcFromBulge({0, 2}, {0, 0}, 0.5));
    CKCurve* p = CurvePcurveFromCurves(items, 1e-5);
    ASSERT_NE(p, nullptr);
    // Four segments need five vertices, because the closing point is stored again as the last
    // vertex instead of being shared with the first.
    EXPECT_EQ(CurvePcurveVertexCount(p), 5);
    CKPoint s, e;
    CurveStartPoint(p, &s);
    CurveEndPoint(p, &e);
    EXPECT_POINT_NEAR(s, e, 1e-12);
    CurveFree(p);
    // Two separate pieces give two pcurves.
    ListAppend(items, CurveLineFromPoints({10, 10}, {11, 10}));
    CKList* pieces = CurvePcurvesFromCurves(items, 1e-5, nullptr);
    EXPECT_EQ(ListCount(pieces), 2);
    ListFreeWith(pieces, CurveFreeElement);
    // The pieces and the inputs are freed separately, which holds as long as the pcurves do not
    // take over the input curves.
    ListFreeWith(items, CurveFreeElement);
}

}  // namespace
}  // namespace velmora::kernel
