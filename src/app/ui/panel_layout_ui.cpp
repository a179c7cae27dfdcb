#include "app/ui/panel_layout_ui.h"

#include "app/ui/velmora_app.h"
#include "shared/ui/dial_elaborazione.h"

#include <cstdlib>

namespace velmora {

namespace {

// The progress window of one build, closed when the build lets it go.
class CBuildProgress final : public IPanelProgress {
public:
    explicit CBuildProgress(int* stop) : m_stop(stop), m_window(stop)
    {
        // Under test, "VELMORA_TEST_PANEL_STOP" presses STOP as the first part is done.
        CVelmoraApp* app = TheVelmoraApp();
        m_pressStop = app && app->TestMode() && std::getenv("VELMORA_TEST_PANEL_STOP") != nullptr;
    }
    void SetProgress(long long done, long long total) override
    {
        m_window.SetProgress(done, total);
        if (m_pressStop && m_stop) {
            if (CVelmoraApp* app = TheVelmoraApp())
                app->Trace("velmora-panel-stop");
            *m_stop = 1;
        }
    }
    bool PumpMessages() override { return CDialElaborazione::PumpMessages(); }

private:
    int* m_stop;
    CDialElaborazione m_window;
    bool m_pressStop = false;
};

}  // namespace

std::unique_ptr<IPanelProgress> CProgramSheetLayoutUi::OpenProgress(int* stop)
{
    return std::make_unique<CBuildProgress>(stop);
}

bool CProgramSheetLayoutUi::RunPositioning(const std::vector<CSheetPage*>&, double, double)
{
    return false;
}

}  // namespace velmora
