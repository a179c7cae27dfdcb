// Helpers of the span-numerics tests: list draining, a clamped spline built from plain points,
// and dense sampling of a spline (through the part-one evaluator) as a brute-force reference.
#pragma once

#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/kernel_records.h"
#include "kernel/splines/span_evaluation.h"

#include <vector>

namespace velmora::kernel::test {

// Copies the records of a list of T and frees records and list.
template <typename T>
std::vector<T> Drain(CKList* list) {
    std::vector<T> out;
    for (CKNode* n = ListHead(list); n; n = n->next) out.push_back(*static_cast<T*>(n->data));
    ListFreeWith(list, MemFree);
    return out;
}

// A spline held in plain vectors: homogeneous control points and a clamped uniform knot vector
// 0 .. spans (integer knots), so span i (from 0) covers i .. i + 1.
struct TestSpline {
    std::vector<double> control;
    std::vector<double> knots;
    int count = 0;
    int order = 0;
    double offset = 0.0;

    CKParam Start() const { return CKParam{knots[order - 1], order - 1}; }
    CKParam End() const { return CKParam{knots[count], count - 1}; }
};

inline TestSpline ClampedSpline(const std::vector<CKPoint>& points, int order,
                                const std::vector<double>& weights = {}) {
    TestSpline s;
    s.count = static_cast<int>(points.size());
    s.order = order;
    for (size_t i = 0; i < points.size(); ++i) {
        const double w = weights.empty() ? 1.0 : weights[i];
        s.control.insert(s.control.end(), {points[i].x * w, points[i].y * w, w});
    }
    const int spans = s.count - order + 1;
    for (int i = 0; i < order; ++i) s.knots.push_back(0.0);
    for (int i = 1; i < spans; ++i) s.knots.push_back(i);
    for (int i = 0; i < order; ++i) s.knots.push_back(spans);
    return s;
}

inline bool PointOf(const TestSpline& s, double t, CKPoint* p) {
    CKParam param{t, s.order - 1};
    return SplineEvalPointTangent(s.control.data(), s.count, s.order, s.knots.data(), s.offset,
                                  &param, p, nullptr);
}

// Dense samples (parameter, point) over the spline's range.
inline std::vector<std::pair<double, CKPoint>> Sample(const TestSpline& s, int n) {
    std::vector<std::pair<double, CKPoint>> out;
    const double a = s.knots[s.order - 1], b = s.knots[s.count];
    for (int i = 0; i <= n; ++i) {
        const double t = a + (b - a) * i / n;
        CKPoint p;
        if (PointOf(s, t, &p)) out.emplace_back(t, p);
    }
    return out;
}

}  // namespace velmora::kernel::test
