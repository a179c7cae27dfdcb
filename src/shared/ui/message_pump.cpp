/*
 * Runs the waiting events and idle work of the user interface from inside a long job. A quit
 * request met on the way is caught by a filter before its handler sees it, kept until the pump has
 * finished, then queued again for the main loop. The depth counter turns a nested call, made by a
 * handler the pump itself dispatched, into an immediate return.
 */
#include "shared/ui/message_pump.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <memory>

namespace velmora {

wxDEFINE_EVENT(VELMORA_EVT_QUIT_REQUEST, wxCommandEvent);

namespace {

// Bounds that keep a pump from spinning for ever on a source that always has work.
constexpr int kMaxDispatches = 100000;
constexpr int kMaxIdleRounds = 100;

int g_nPumpDepth = 0;

// Holds back quit requests while a pump runs.
class QuitFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != VELMORA_EVT_QUIT_REQUEST)
            return Event_Skip;
        // Only the first request's code is kept: codes 3 and then 0 in one pump are queued again
        // as a single 3.
        if (!m_bSeen) {
            m_bSeen = true;
            m_nCode = static_cast<wxCommandEvent&>(event).GetInt();
        }
        return Event_Processed;
    }
    bool m_bSeen = false;
    int m_nCode = 0;
};

}  // namespace

void PostQuitRequest(int exitCode)
{
    if (!wxTheApp)
        return;
    auto* event = new wxCommandEvent(VELMORA_EVT_QUIT_REQUEST);
    event->SetInt(exitCode);
    wxTheApp->QueueEvent(event);
}

void InstallQuitRequestHandler()
{
    if (!wxTheApp)
        return;
    wxTheApp->Bind(VELMORA_EVT_QUIT_REQUEST, [](wxCommandEvent&) {
        if (wxTheApp)
            wxTheApp->ExitMainLoop();
    });
}

bool IsPumpingMessages()
{
    return g_nPumpDepth > 0;
}

bool PumpMessages()
{
    if (g_nPumpDepth > 0 || !wxTheApp)
        return true;
    ++g_nPumpDepth;
    QuitFilter filter;
    wxEvtHandler::AddFilter(&filter);

    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxGUIEventLoop> ownLoop;
    // Declared after the loop so it is destroyed first and restores the previous active loop while
    // ours still exists.
    std::unique_ptr<wxEventLoopActivator> activator;
    if (!loop) {
        // Outside any event loop (start-up, tests): a loop of our own to dispatch from.
        ownLoop = std::make_unique<wxGUIEventLoop>();
        activator = std::make_unique<wxEventLoopActivator>(ownLoop.get());
        loop = ownLoop.get();
    }
    for (int i = 0; i < kMaxDispatches && !filter.m_bSeen && loop->Pending(); ++i)
        loop->Dispatch();
    if (!filter.m_bSeen)
        wxTheApp->ProcessPendingEvents();
    for (int i = 0; i < kMaxIdleRounds && !filter.m_bSeen && wxTheApp->ProcessIdle(); ++i)
        wxTheApp->ProcessPendingEvents();

    // The filter is a local object, so it must be unregistered before this function returns.
    wxEvtHandler::RemoveFilter(&filter);
    --g_nPumpDepth;
    if (filter.m_bSeen) {
        PostQuitRequest(filter.m_nCode);
        return false;
    }
    return true;
}

}  // namespace velmora
