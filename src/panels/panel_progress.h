// The progress a long panel build reports and the program shows: the build calls SetProgress
// with its step and the caller's total, then PumpMessages. Headless: the program hands an adapter
// over its progress window (CPanelProgressOf over CDialElaborazione), tests a recorder.
#pragma once

namespace velmora {

class IPanelProgress {
public:
    virtual ~IPanelProgress() = default;
    virtual void SetProgress(long long done, long long total) = 0;
    // False when the program is quitting.
    virtual bool PumpMessages() = 0;
};

// Over any window with SetProgress(done, total) and a static PumpMessages().
template <class Window>
class CPanelProgressOf final : public IPanelProgress {
public:
    explicit CPanelProgressOf(Window& window) : m_window(window) { }
    void SetProgress(long long done, long long total) override { m_window.SetProgress(done, total); }
    bool PumpMessages() override { return Window::PumpMessages(); }

private:
    Window& m_window;
};

} // namespace velmora
