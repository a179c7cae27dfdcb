/*
 * Draws a splash picture, shows it in a borderless frame and keeps at most one such frame up,
 * tracked by g_current. The timer and PreTranslateAppMessage both end in HideSplashScreen, which
 * reports to the application through SplashGone. EnableSplashScreen has to run before
 * ShowSplashScreen to have an effect.
 */
#include "app/ui/splash_window.h"

#include "app/ui/velmora_app.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

namespace velmora {

namespace {
bool g_enabled = true;
CSplashWindow* g_current = nullptr;
}  // namespace

void CSplashWindow::EnableSplashScreen(bool enable)
{
    g_enabled = enable;
}

bool CSplashWindow::IsEnabled()
{
    return g_enabled;
}

CSplashWindow* CSplashWindow::Current()
{
    return g_current;
}

wxBitmap CSplashWindow::MakeSplashBitmap()
{
    wxBitmap bmp(520, 300, 24);
    wxMemoryDC dc(bmp);
    dc.SetBackground(wxBrush(wxColour(0, 64, 128)));
    dc.Clear();
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(wxFontInfo(40).Bold().Italic().Family(wxFONTFAMILY_SWISS));
    dc.DrawText("Velmora 2.27c", 40, 90);
    dc.SetFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS));
    dc.SetTextForeground(wxColour(255, 255, 128));
    dc.DrawText("Orvante software", 44, 170);
    dc.SetPen(wxPen(wxColour(255, 255, 128), 3));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The 3 pixel pen is centred on an edge inset by 1, so the frame covers the outermost pixels:
    // for a width of 520, columns 0 to 2 and 517 to 519.
    dc.DrawRectangle(1, 1, bmp.GetWidth() - 2, bmp.GetHeight() - 2);
    // A bitmap must be released from its memory DC before it is drawn elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

CSplashWindow::CSplashWindow(wxWindow* owner)
    : wxFrame(owner, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT | wxSTAY_ON_TOP),
      m_bitmap(MakeSplashBitmap())
{
    SetClientSize(m_bitmap.GetWidth(), m_bitmap.GetHeight());
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        dc.DrawBitmap(m_bitmap, 0, 0);
    });
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { HideSplashScreen(); });
    CentreOnParent();
    m_timer.StartOnce(kShowMilliseconds);
}

CSplashWindow* CSplashWindow::ShowSplashScreen(wxWindow* owner)
{
    if (!g_enabled || g_current)
        return nullptr;
    g_current = new CSplashWindow(owner);
    g_current->Show();
    // Paints now instead of waiting for the event loop, which start-up work may hold up.
    g_current->Update();
    return g_current;
}

bool CSplashWindow::PreTranslateAppMessage(const wxEvent& event)
{
    // While Hide() runs, g_current is still set; m_hiding lets events arriving then pass through.
    if (!g_current || g_current->m_hiding)
        return false;
    wxEventType t = event.GetEventType();
    if (t == wxEVT_KEY_DOWN || t == wxEVT_LEFT_DOWN || t == wxEVT_RIGHT_DOWN || t == wxEVT_MIDDLE_DOWN) {
        g_current->HideSplashScreen();
        return true;
    }
    return false;
}

void CSplashWindow::HideSplashScreen()
{
    if (m_hiding)
        return;
    m_hiding = true;
    m_timer.Stop();
    Hide();
    // Cleared before SplashGone, so the application already finds no current splash.
    if (g_current == this)
        g_current = nullptr;
    if (CVelmoraApp* app = TheVelmoraApp())
        app->SplashGone();
    // Deletion of a top-level window is deferred, so the event handler that called this can still
    // return.
    Destroy();
}

CSplashWindow::~CSplashWindow()
{
    // Destroyed with its owner before it went (the program is closing): no start-up tasks.
    if (g_current == this)
        g_current = nullptr;
}

}  // namespace velmora
