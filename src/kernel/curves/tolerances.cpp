/*
 * Keeps a shared tolerance set and a per-thread pointer to an own set; KernelThreadTolerances
 * installs its copy there and puts the previous pointer back on destruction, so scopes must nest.
 */
#include "kernel/curves/tolerances.h"

#include <cmath>

namespace velmora::kernel {

namespace detail {
CKTolerances g_tolerances;
thread_local constinit CKTolerances* t_ownTolerances = nullptr;
}  // namespace detail

KernelThreadTolerances::KernelThreadTolerances(const CKTolerances& start)
    : m_values(start), m_previous(detail::t_ownTolerances) {
    detail::t_ownTolerances = &m_values;
}

KernelThreadTolerances::~KernelThreadTolerances() { detail::t_ownTolerances = m_previous; }

void KernelSetResolution(double r) {
    CKTolerances& t = detail::Tolerances();
    // Must come before resolution is overwritten, as it keeps their ratio: from resolution 0.001
    // and model 0.1, r = 0.002 gives model 0.2.
    t.model = r / t.resolution * t.model;
    t.resolution = r;
    t.fine = r * 0.01;
}

void KernelSetModelSize(double s) {
    CKTolerances& t = detail::Tolerances();
    t.model = s * t.resolution;
}

double KernelGetResolution() { return detail::Tolerances().resolution; }

double KernelGetModelSize() {
    const CKTolerances& t = detail::Tolerances();
    return t.model / t.resolution;
}

bool IsWithinModelTol(double x) { return std::fabs(x) <= detail::Tolerances().model; }

bool IsWithinResolution(double x) { return std::fabs(x) <= detail::Tolerances().resolution; }

}  // namespace velmora::kernel
