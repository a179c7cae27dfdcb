// Driving wizard pages in the window tests: a control by id, a check box ticked as the user ticks
// it, and a photograph of the screen for a look (kept beside the build).
#pragma once

#include "../../shared/ui/wx_test_app.h"
#include "support/program_runner.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include <chrono>
#include <string>
#include <thread>

namespace velmora::test {

inline void Photograph(const std::string& name)
{
    for (int i = 0; i < 10; ++i) {
        Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ProgramRun grab;
    grab.program = "/usr/bin/import";
    grab.args = { "-window", "root", (OutputDir() / name).string() };
    RunProgram(grab);
}

template <class T>
T* Ctrl(wxWindow* page, int id)
{
    T* c = wxDynamicCast(page->FindWindow(id), T);
    EXPECT_NE(c, nullptr) << "no control " << id;
    return c;
}

// A click as the user makes it: the value changes, then the handlers run.
inline void Check(wxWindow* page, int id, bool value)
{
    auto* box = Ctrl<wxCheckBox>(page, id);
    box->SetValue(value);
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(box);
    e.SetInt(value);
    box->GetEventHandler()->ProcessEvent(e);
}

}  // namespace velmora::test
