/*
 * Starts wxWidgets once per test process, on the first EnsureToolkit call that succeeds; a global
 * gtest environment holds the started flag and shuts the toolkit down after the last test.
 */
#include "wx_environment.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace velmora::test {

namespace {

// Records a non-fatal test failure at the assertion's own file and line, then returns, so the
// running test carries on.
void ThrowingAssert(const wxString& file, int line, const wxString&, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "toolkit assertion " << cond.utf8_string() << " "
                                                << msg.utf8_string();
}

class ToolkitEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (started)
            wxEntryCleanup();
    }
    bool started = false;
};

ToolkitEnvironment* g_env = static_cast<ToolkitEnvironment*>(::testing::AddGlobalTestEnvironment(new ToolkitEnvironment));

}  // namespace

bool EnsureToolkit()
{
    if (g_env->started)
        return true;
    static char name[] = "velmora-gui-test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return false;
    wxTheApp->CallOnInit();
    wxSetAssertHandler(ThrowingAssert);
    g_env->started = true;
    return true;
}

}  // namespace velmora::test
