// The peer of startup_bench: a bare toolkit frame with a menu bar and a status bar, shown
// maximised as Velmora's main frame is, and nothing else.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>

class BareApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare frame");
        auto* file = new wxMenu;
        file->Append(wxID_OPEN, "&Apri...");
        file->Append(wxID_EXIT, "&Esci");
        auto* bar = new wxMenuBar;
        bar->Append(file, "&File");
        frame->SetMenuBar(bar);
        frame->CreateStatusBar();
        frame->SetStatusText("Pronto");
        frame->SetSize(wxGetClientDisplayRect());
        frame->Maximize(true);
        frame->Show(true);
        return true;
    }
};

wxIMPLEMENT_APP(BareApp);
