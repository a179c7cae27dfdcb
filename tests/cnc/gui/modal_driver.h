// Driving modal dialogs in the window tests: act on the dialog once its loop runs, photograph the
// screen, click check boxes as the user does.
#pragma once

#include "../../shared/ui/wx_test_app.h"
#include "shared/settings/ini_file.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace velmora::test {

inline wxDialog* ActiveModal()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = wxDynamicCast(w, wxDialog); d && d->IsModal())
            return d;
    return nullptr;
}

// Runs `action` on the modal dialog that opens next; fails the test when it is still open after.
inline void OnModal(std::function<void(wxDialog*)> action)
{
    WhenIdle([action] {
        wxDialog* d = ActiveModal();
        ASSERT_NE(d, nullptr);
        action(d);
        WhenIdle([d] {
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
        Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ProgramRun grab;
    grab.program = "/usr/bin/import";
    grab.args = {"-window", "root", (OutputDir() / name).string()};
    RunProgram(grab);
}

// A click on a check box as the user makes it: the value changes, then the handlers run.
inline void Click(wxCheckBox* box)
{
    box->SetValue(!box->GetValue());
    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
    e.SetEventObject(box);
    e.SetInt(box->GetValue());
    box->GetEventHandler()->ProcessEvent(e);
}

// The program's settings file as it stands; empty when there is none.
inline std::string SettingsText()
{
    const std::filesystem::path p = CIniFile::DefaultFileName();
    return std::filesystem::exists(p) ? ReadFileBytes(p) : std::string();
}

}  // namespace velmora::test
