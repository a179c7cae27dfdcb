// Quarnel. For now it starts, shows its frame and exits when closed.
#include "platform/fault_report.h"
#include "platform/text_format.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdlib>

namespace {

class QuarnelStartApp : public wxApp {
public:
    bool OnInit() override
    {
        velmora::InstallFaultHandlers("quarnel");
        velmora::ForceNumericCLocale();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Quarnel");
        frame->Show();
        if (const char* ms = std::getenv("VELMORA_AUTOCLOSE_MS")) {
            // The true forces the close, so a close handler cannot keep the frame open.
            m_close.Bind(wxEVT_TIMER, [frame](wxTimerEvent&) { frame->Close(true); });
            // In milliseconds: "500" closes the frame half a second after the timer starts.
            m_close.StartOnce(std::atoi(ms));
        }
        return true;
    }

private:
    // A member because the timer must outlive OnInit, which returns before the event loop runs.
    wxTimer m_close;
};

}  // namespace

wxIMPLEMENT_APP(QuarnelStartApp);
