// Every kernel test runs with the tolerances the program sets at start-up.
#include "kernel_test_support.h"

namespace {
class KernelEnvironment : public ::testing::Environment {
public:
    void SetUp() override { velmora::kernel::test::SetProgramTolerances(); }
};
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new KernelEnvironment);
}  // namespace
