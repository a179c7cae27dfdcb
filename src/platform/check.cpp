/*
 * Prints the place and text of a failed check to stderr, then aborts the process.
 */
#include "platform/check.h"

#include <cstdio>
#include <cstdlib>

namespace velmora::detail {

void CheckFailed(const char* expr, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, expr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace velmora::detail
