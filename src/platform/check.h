// Checks that never pull in a toolkit.
//
// VELMORA_ASSERT(c)  precondition of our own code; aborts in debug builds, free in release.
// VELMORA_ALWAYS(c)  a condition that should always hold: asserts in debug builds and passes the
//                    value through in release, so `if (!VELMORA_ALWAYS(x)) return false;` still
//                    fails safely there.
// VELMORA_NEVER(c)   the opposite: a condition that should never hold (a damaged file, a count
//                    larger than the bytes left). Readers use it so that release builds return
//                    an error instead of going on.
#pragma once

namespace velmora::detail {
[[noreturn]] void CheckFailed(const char* expr, const char* file, int line);
}

#if defined(VELMORA_DEBUG_CHECKS) && VELMORA_DEBUG_CHECKS
#define VELMORA_ASSERT(c) \
    ((c) ? (void)0 : ::velmora::detail::CheckFailed(#c, __FILE__, __LINE__))
#define VELMORA_ALWAYS(c) \
    ((c) ? true : (::velmora::detail::CheckFailed(#c, __FILE__, __LINE__), false))
#define VELMORA_NEVER(c) \
    ((c) ? (::velmora::detail::CheckFailed(#c, __FILE__, __LINE__), true) : false)
#else
#define VELMORA_ASSERT(c) ((void)0)
#define VELMORA_ALWAYS(c) (static_cast<bool>(c))
#define VELMORA_NEVER(c) (static_cast<bool>(c))
#endif
