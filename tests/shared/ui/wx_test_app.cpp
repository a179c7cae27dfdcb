/*
 * Starts one wxWidgets application around the whole Google Test run and gives the tests helpers
 * that hand made-up events straight to a window's event handler. These events skip the native
 * queue, so the handlers have already run when a helper returns. Work queued by WhenIdle waits
 * until a modal loop or Flush handles pending events.
 */
#include "wx_test_app.h"

#include "support/program_runner.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <stdexcept>
#include <string>

namespace velmora::test {

namespace {

void ThrowingAssertHandler(const wxString& file, int line, const wxString& func, const wxString& cond,
                           const wxString& msg)
{
    throw std::runtime_error("wx assert " + std::string(cond.utf8_string()) + " in " +
                             std::string(func.utf8_string()) + " (" + std::string(file.utf8_string()) + ":" +
                             std::to_string(line) + "): " + std::string(msg.utf8_string()));
}

class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        RequireDisplay();
        static int argc = 1;
        static char name[] = "velmora_shared_ui_tests";
        static char* argv[] = {name, nullptr};
        // The instance must be set before wxEntryStart, which otherwise makes an application of
        // its own; wxEntryCleanup deletes it.
        wxApp::SetInstance(new wxApp());
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        wxSetAssertHandler(ThrowingAssertHandler);
    }
    void TearDown() override
    {
        if (wxTheApp) {
            wxTheApp->OnExit();
            wxEntryCleanup();
        }
    }
};

// Registered during static initialization, so before the tests run; Google Test owns the object.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace

bool SendKeyDown(wxWindow* w, int keyCode)
{
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = keyCode;
    e.SetEventObject(w);
    e.SetId(w->GetId());
    return w->GetEventHandler()->ProcessEvent(e);
}

bool SendChar(wxWindow* w, int ch)
{
    wxKeyEvent e(wxEVT_CHAR);
    // Character 65 gives key code 65, while 232 gives WXK_NONE and is found only in m_uniChar.
    e.m_keyCode = ch < 127 ? ch : WXK_NONE;
    e.m_uniChar = static_cast<wxChar>(ch);
    e.SetEventObject(w);
    e.SetId(w->GetId());
    return w->GetEventHandler()->ProcessEvent(e);
}

void ClickButton(wxWindow* parent, int id)
{
    auto* b = wxDynamicCast(parent->FindWindow(id), wxButton);
    ASSERT_NE(b, nullptr) << "no button " << id;
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(b);
    b->GetEventHandler()->ProcessEvent(e);
}

void WhenIdle(std::function<void()> action)
{
    wxTheApp->CallAfter(std::move(action));
}

void Flush()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    wxGUIEventLoop own;
    // Inside a modal loop that loop is used; otherwise the local one is active until Flush
    // returns.
    wxEventLoopActivator activator(loop ? loop : &own);
    wxEventLoopBase* l = loop ? loop : &own;
    // The limit of 1000 ends the loop even if handlers keep posting events.
    for (int i = 0; i < 1000 && l->Pending(); ++i)
        l->Dispatch();
    wxTheApp->ProcessPendingEvents();
}

}  // namespace velmora::test
