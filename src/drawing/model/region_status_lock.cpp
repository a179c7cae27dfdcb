#include "drawing/model/region_status_lock.h"

#include <thread>

namespace velmora {

std::unique_lock<std::mutex> LockRegionStatus()
{
    static std::mutex m;
    // The lock is held for a boolean at a time, tens of microseconds, by threads that have
    // nothing else to do meanwhile: a short wait for it costs less than going to sleep and
    // being woken, which would leave it idle for as long again.
    std::unique_lock<std::mutex> lock(m, std::try_to_lock);
    for (int i = 0; !lock.owns_lock() && i < 200; ++i) {
        std::this_thread::yield();
        lock.try_lock();
    }
    if (!lock.owns_lock())
        lock.lock();
    return lock;
}

} // namespace velmora
