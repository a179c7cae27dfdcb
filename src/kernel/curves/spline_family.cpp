#include "kernel/curves/spline_family.h"

namespace velmora::kernel {

// The span numerics these rest on are not linked in yet: every request is refused.
bool SplineFamilyProject(const CKCurve*, CKPoint, CKParam*, CKPoint*) { return false; }
bool SplineFamilyLocate(const CKCurve*, CKPoint, double, CKParam*, double*) { return false; }
double SplineFamilyLength(const CKCurve*, const CKParam*, const CKParam*) { return 0.0; }
bool SplineFamilyToPoints(const CKCurve*, CKParam*, const CKParam*, double, bool, CKPoint*, CKParam*,
                          int, int* count) {
    if (count) *count = 0;
    return false;
}
int SplineFamilyExtremes(const CKCurve*, int, CKList*) { return 0; }
int SplineFamilyIntersect(const CKCurve*, const CKCurve*, CKList*) { return 0; }
int SplineFamilySelfIntersect(const CKCurve*, CKList*) { return 0; }

}  // namespace velmora::kernel
