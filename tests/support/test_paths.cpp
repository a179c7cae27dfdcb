/*
 * Returns folders named by macros that the build must define when compiling this code.
 */
#include "support/test_paths.h"

namespace velmora::test {

std::filesystem::path TestDataDir()
{
    return VELMORA_TESTDATA_DIR;
}

std::filesystem::path SharedTestDataDir()
{
    return VELMORA_SHARED_TESTDATA_DIR;
}

std::filesystem::path OutputDir()
{
    return VELMORA_OUTPUT_DIR;
}

}  // namespace velmora::test
