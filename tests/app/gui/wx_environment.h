// The toolkit started once in the test process, for tests that drive the window classes
// in-process (created on first use, ended at exit).
#pragma once

namespace velmora::test {

// Starts the toolkit when it is not started yet; false when there is no display.
bool EnsureToolkit();

}  // namespace velmora::test
