// What the dialog window tests of the CNC side share: the modal dialog on top, an action run on it
// once it shows (with a failure when it does not close after), and a photograph of the screen.
#pragma once

#include "../../shared/ui/wx_test_app.h"
#include "support/program_runner.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace velmora {

inline wxDialog* ActiveModal()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = wxDynamicCast(w, wxDialog); d && d->IsModal())
            return d;
    return nullptr;
}

inline void OnModal(std::function<void(wxDialog*)> action)
{
    test::WhenIdle([action] {
        wxDialog* d = ActiveModal();
        ASSERT_NE(d, nullptr);
        action(d);
        test::WhenIdle([d] {
            if (ActiveModal() == d) {
                ADD_FAILURE() << "the dialog did not close";
                d->EndModal(wxID_ABORT);
            }
        });
    });
}

// The screen with the dialog on it, as a PNG beside the build.
inline void Photograph(const std::string& name)
{
    for (int i = 0; i < 20; ++i) {
        test::Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    test::ProgramRun grab;
    grab.program = "/usr/bin/import";
    grab.args = { "-window", "root", (test::OutputDir() / name).string() };
    test::RunProgram(grab);
}

}  // namespace velmora
