#include "kernel/curves/tolerances.h"

#include <cmath>

namespace velmora::kernel {

namespace detail {
double g_modelTolerance = 1e-11;
double g_resolution = 1e-12;
double g_fineTolerance = 1e-14;
}  // namespace detail

void KernelSetResolution(double r) {
    detail::g_modelTolerance = r / detail::g_resolution * detail::g_modelTolerance;
    detail::g_resolution = r;
    detail::g_fineTolerance = r * 0.01;
}

void KernelSetModelSize(double s) { detail::g_modelTolerance = s * detail::g_resolution; }

double KernelGetResolution() { return detail::g_resolution; }

double KernelGetModelSize() { return detail::g_modelTolerance / detail::g_resolution; }

bool IsWithinModelTol(double x) { return std::fabs(x) <= detail::g_modelTolerance; }

bool IsWithinResolution(double x) { return std::fabs(x) <= detail::g_resolution; }

}  // namespace velmora::kernel
