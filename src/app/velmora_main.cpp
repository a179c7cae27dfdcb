// Velmora, the main program. For now it starts, shows its frame and exits when closed.
#include "platform/program_folder.h"
#include "platform/text_format.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdlib>

namespace {

class VelmoraStartApp : public wxApp {
public:
    bool OnInit() override
    {
        velmora::ForceNumericCLocale();
        std::string error;
        auto folder = velmora::ResolveProgramFolder(velmora::ExecutableFolder(), "velmora", &error);
        if (folder.empty()) {
            fprintf(stderr, "velmora: no usable program folder: %s\n", error.c_str());
            return false;
        }
        velmora::SetProgramFolder(folder);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Velmora");
        frame->Show();
        // Window tests close the program after a while through this variable.
        if (const char* ms = std::getenv("VELMORA_AUTOCLOSE_MS")) {
            m_close.Bind(wxEVT_TIMER, [frame](wxTimerEvent&) { frame->Close(true); });
            m_close.StartOnce(std::atoi(ms));
        }
        return true;
    }

private:
    wxTimer m_close;
};

}  // namespace

wxIMPLEMENT_APP(VelmoraStartApp);
