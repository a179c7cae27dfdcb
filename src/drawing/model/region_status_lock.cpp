#include "drawing/model/region_status_lock.h"

namespace velmora {

std::unique_lock<std::mutex> LockRegionStatus()
{
    static std::mutex m;
    return std::unique_lock<std::mutex>(m);
}

} // namespace velmora
