#include "archive/ui/archive_trace.h"

#include <cstdio>
#include <cstdlib>

namespace velmora {

bool ArchiveTraceOn()
{
    static const bool on = std::getenv("VELMORA_TEST_ANSWERS") != nullptr;
    return on;
}

void ArchiveTrace(const std::string& line)
{
    if (!ArchiveTraceOn())
        return;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace velmora
