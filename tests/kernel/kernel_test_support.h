// Shared helpers of the kernel tests: printers for the CK records, tolerance predicates, a guard
// that restores the kernel tolerances, and a few hand-checkable curves.
#pragma once

#include "kernel/curves/kernel_records.h"
#include "kernel/curves/tolerances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace velmora::kernel {

// GoogleTest finds these printers by argument-dependent lookup, so they have to stay in the
// namespace of the CK types. Elsewhere they would not be picked up, and failed assertions would
// show raw bytes instead of coordinates.
inline void PrintTo(const CKPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const CKParam& p, std::ostream* os) { *os << "{" << p.value << " #" << p.index << "}"; }
inline void PrintTo(const CKBox& b, std::ostream* os) {
    *os << "[" << b.xmin << ", " << b.ymin << " .. " << b.xmax << ", " << b.ymax << "]";
}
inline void PrintTo(const CKTransform& t, std::ostream* os) {
    *os << "[" << t.m00 << " " << t.m01 << " " << t.m02 << "; " << t.m10 << " " << t.m11 << " " << t.m12 << "]";
}
inline void PrintTo(const CKCurve& c, std::ostream* os) {
    *os << "curve type " << c.type << " range ";
    // The nested records go through their own PrintTo overloads, so a change to the form of a
    // parameter or a box shows up here as well. The geometry itself is not printed.
    PrintTo(c.start, os);
    *os << " .. ";
    PrintTo(c.end, os);
    *os << " box ";
    PrintTo(c.box, os);
}

}  // namespace velmora::kernel

namespace velmora::kernel::test {

// The tolerances the program runs with: model size 1000, resolution 1e-8 (model tolerance 1e-5).
inline void SetProgramTolerances() {
    // Both calls change kernel-wide state that outlives this function. A test that needs the
    // former values back has to construct a ToleranceGuard first.
    KernelSetResolution(1e-8);
    KernelSetModelSize(1000.0);
}

// Restores the tolerances a test changed.
class ToleranceGuard {
public:
    // The values are read at construction, so the guard must be created before the first change.
    // Created later, it would restore the changed values.
    ToleranceGuard() : m_resolution(KernelGetResolution()), m_size(KernelGetModelSize()) {}
    // The destructor also runs when a failed ASSERT leaves the test body early, so the next test
    // still starts with the former tolerances.
    ~ToleranceGuard() {
        KernelSetResolution(m_resolution);
        KernelSetModelSize(m_size);
    }
    // A copy would restore the same values a second time, when its own scope ends, and could undo
    // a setting made in between.
    ToleranceGuard(const ToleranceGuard&) = delete;
    ToleranceGuard& operator=(const ToleranceGuard&) = delete;

private:
    double m_resolution;
    double m_size;
};

inline std::string Str(const CKPoint& p) {
    // std::to_string writes six decimals, so points closer than that can look identical in a
    // message. The distance printed by PointNear still shows the difference.
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// The first three parameters are the source texts of the arguments, which EXPECT_PRED_FORMAT3
// passes ahead of the values.
inline ::testing::AssertionResult PointNear(const char* ae, const char* be, const char* te,
                                            const CKPoint& a, const CKPoint& b, double tol) {
    const double d = std::hypot(a.x - b.x, a.y - b.y);
    // The limit is inclusive, so a tolerance of 0 accepts equal points. A NaN distance fails the
    // comparison and is reported as a failure.
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ae << " = " << Str(a) << " and " << be << " = " << Str(b)
                                         << " are " << d << " apart (more than " << te << " = " << tol << ")";
}

inline ::testing::AssertionResult BoxNear(const char* ae, const char* be, const char* te,
                                          const CKBox& a, const CKBox& b, double tol) {
    // The largest of the four edge differences decides. For 0,0 .. 3,2 against 0,0 .. 3,2.5 it is
    // 0.5, however well the other edges agree.
    const double d = std::fmax(std::fmax(std::fabs(a.xmin - b.xmin), std::fabs(a.ymin - b.ymin)),
                               std::fmax(std::fabs(a.xmax - b.xmax), std::fabs(a.ymax - b.ymax)));
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ae << " and " << be << " differ by " << d << " (limit " << te
                                         << "): " << a.xmin << "," << a.ymin << " .. " << a.xmax << ","
                                         << a.ymax << " vs " << b.xmin << "," << b.ymin << " .. " << b.xmax
                                         << "," << b.ymax;
}

// Geometry comparisons in these tests: a few model tolerances (1e-5 mm) for closed forms.
inline constexpr double kTight = 1e-9;
// This is a fixed number and does not follow a change of resolution or model size. A test that
// runs under other tolerances has to ask the kernel instead.
inline constexpr double kModel = 1e-5;

}  // namespace velmora::kernel::test

// The preprocessor splits arguments at commas outside parentheses, so a braced value has to be
// wrapped, as in (CKPoint{2, 1.5}).
#define EXPECT_POINT_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::velmora::kernel::test::PointNear, a, b, tol)
// On failure this form returns from the enclosing function, so it fits functions returning void.
#define ASSERT_POINT_NEAR(a, b, tol) ASSERT_PRED_FORMAT3(::velmora::kernel::test::PointNear, a, b, tol)
#define EXPECT_BOX_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::velmora::kernel::test::BoxNear, a, b, tol)
