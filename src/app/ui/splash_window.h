// The splash window over the main frame: shows for 5000 ms or until the first key or mouse
// press anywhere in the program (which it swallows); when it goes, the start-up tasks run.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/timer.h>

namespace velmora {

class CSplashWindow : public wxFrame {
public:
    static constexpr int kShowMilliseconds = 5000;

    // Disabled by the command line ("-nologo", "/nologo" or "--nosplash").
    static void EnableSplashScreen(bool enable);
    static bool IsEnabled();
    // Null when disabled or when a splash is already up.
    static CSplashWindow* ShowSplashScreen(wxWindow* owner);
    static CSplashWindow* Current();
    // True when the event hid the splash (the event is then swallowed).
    static bool PreTranslateAppMessage(const wxEvent& event);

    void HideSplashScreen();
    ~CSplashWindow() override;

    static wxBitmap MakeSplashBitmap();

private:
    explicit CSplashWindow(wxWindow* owner);
    wxBitmap m_bitmap;
    wxTimer m_timer;
    bool m_hiding = false;
};

}  // namespace velmora
