#include "app/ui/panel_layout_ui.h"

#include "app/ui/velmora_app.h"
#include "panels/ui/sheet_preview_dialogs.h"
#include "shared/ui/dial_elaborazione.h"

#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace velmora {

namespace {

// How long a build runs under the wait cursor alone before its progress window opens: a quick
// build flashes no window.
constexpr std::chrono::milliseconds kProgressDelay{500};

// The wait cursor and, once the build has run for kProgressDelay, the progress window of one
// build, both gone when the build lets it go.
class CBuildProgress final : public IPanelProgress {
public:
    explicit CBuildProgress(int* stop) : m_stop(stop), m_start(std::chrono::steady_clock::now())
    {
        // Under test, "VELMORA_TEST_PANEL_STOP" presses STOP as the first part is done.
        CVelmoraApp* app = TheVelmoraApp();
        m_pressStop = app && app->TestMode() && std::getenv("VELMORA_TEST_PANEL_STOP") != nullptr;
        if (m_stop)
            *m_stop = 0;
        wxBeginBusyCursor();
    }
    ~CBuildProgress() override
    {
        m_window.reset();
        const bool busy = wxIsBusy();
        wxEndBusyCursor();
        if (CVelmoraApp* app = TheVelmoraApp()) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start);
            app->Trace("velmora-panel-build ms=" + std::to_string(ms.count()) + " progress=" + (m_shown ? "1" : "0")
                       + " wait-cursor=" + (busy ? "1" : "0"));
        }
    }
    CBuildProgress(const CBuildProgress&) = delete;
    CBuildProgress& operator=(const CBuildProgress&) = delete;

    void SetProgress(long long done, long long total) override
    {
        OpenWhenLong();
        if (m_window)
            m_window->SetProgress(done, total);
        if (m_pressStop && m_stop) {
            if (CVelmoraApp* app = TheVelmoraApp())
                app->Trace("velmora-panel-stop");
            *m_stop = 1;
        }
    }
    bool PumpMessages() override
    {
        OpenWhenLong();
        return CDialElaborazione::PumpMessages();
    }

private:
    void OpenWhenLong()
    {
        if (m_window || std::chrono::steady_clock::now() - m_start < kProgressDelay)
            return;
        // The window clears the stop flag it is given; a STOP already pressed stays pressed.
        const int stopped = m_stop ? *m_stop : 0;
        m_window.emplace(m_stop);
        if (m_stop)
            *m_stop = stopped;
        m_shown = true;
    }

    int* m_stop;
    std::chrono::steady_clock::time_point m_start;
    std::optional<CDialElaborazione> m_window;
    bool m_pressStop = false;
    bool m_shown = false;
};

}  // namespace

std::unique_ptr<IPanelProgress> CProgramSheetLayoutUi::OpenProgress(int* stop)
{
    return std::make_unique<CBuildProgress>(stop);
}

bool CProgramSheetLayoutUi::RunPositioning(const std::vector<CSheetPage*>& pages, double, double)
{
    return RunPositioningDialog(wxGetActiveWindow(), pages);
}

}  // namespace velmora
