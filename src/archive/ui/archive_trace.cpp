/*
 * Writes test trace lines to stderr when an environment variable is set, and escapes text for
 * them.
 */
#include "archive/ui/archive_trace.h"

#include <cstdio>
#include <cstdlib>

namespace velmora {

bool ArchiveTraceOn()
{
    // Read once, on the first call; a later change of the environment has no effect.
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

std::string ArchiveTraceText(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace velmora
