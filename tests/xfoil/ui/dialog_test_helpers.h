// The pieces of the window tests of the polar set-ups: screenshots, the modal window up, its
// controls by id, and an action run on a modal window once it is shown.
#pragma once

#include "wx_test_app.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace velmora {

// A screenshot of the screen into $VELMORA_SHOTS/<name>.png when that is set.
inline void Shot(const char* name)
{
    const char* dir = std::getenv("VELMORA_SHOTS");
    if (!dir)
        return;
    for (wxWindow* w : wxTopLevelWindows) {
        w->Refresh();
        w->Update();
    }
    test::Flush();
    wxMilliSleep(300);
    test::Flush();
    EXPECT_EQ(std::system(("import -window root '" + std::string(dir) + "/" + name + ".png'").c_str()), 0);
}

// The newest modal window.
inline wxDialog* ActiveModal()
{
    wxDialog* found = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        // dynamic_cast: wxDynamicCast static_casts a frame to wxDialog before it asks what it is.
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal())
            found = d;
    return found;
}

template <class T>
T* Control(wxWindow* d, int id)
{
    T* c = dynamic_cast<T*>(d->FindWindow(id));
    EXPECT_NE(c, nullptr) << "no control " << id;
    return c;
}

inline void Type(wxWindow* d, int id, const char* text)
{
    Control<wxTextCtrl>(d, id)->SetValue(wxString::FromUTF8(text));
}

// Runs `action` on the modal window of class T once it is up; one still open afterwards is
// closed so that a failing test cannot hang.
template <class T>
void OnModal(std::function<void(T*)> action)
{
    test::WhenIdle([action] {
        auto* d = dynamic_cast<T*>(ActiveModal());
        ASSERT_NE(d, nullptr);
        action(d);
        test::WhenIdle([d] {
            if (ActiveModal() == d) {
                ADD_FAILURE() << "the window did not close";
                d->EndModal(wxID_ABORT);
            }
        });
    });
}

}  // namespace velmora
