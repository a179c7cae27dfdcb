// The region kernel keeps the status of its booleans (RegionLastStatus, RegionStatusClear) and
// the depth of the booleans running in one place for the whole process, not for each thread:
// every boolean clears it as it starts and the loop assembly (RegionsFromCurves) adds to it. So
// that drawings worked on by several threads at once each read the status of their own
// operations, every call of the drawing model and of the panels that sets or reads it holds this
// lock from its first kernel call to the status read.
#pragma once

#include <mutex>

namespace velmora {

// Not recursive: a locked step calls no other.
[[nodiscard]] std::unique_lock<std::mutex> LockRegionStatus();

} // namespace velmora
