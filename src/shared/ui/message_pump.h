// The message pumps that long jobs on the user-interface thread run between their steps, so
// that windows keep repainting and answering (STOP buttons above all) while the job works.
//
// A quit request is the program's "end now" (the main frame closing, a fatal error path): it is
// an event queued on the application, and the application ends its main loop when the event is
// handled (InstallQuitRequestHandler). A pump that meets a quit request does not handle it: it
// queues it again, so that the main loop still ends once the job has stopped, and tells the job
// to stop. A pump never runs inside another pump: a nested call returns at once.
#pragma once

#include <wx/event.h>

namespace velmora {

wxDECLARE_EVENT(VELMORA_EVT_QUIT_REQUEST, wxCommandEvent);

// Queues a quit request with the program's exit code.
void PostQuitRequest(int exitCode = 0);
// Makes the quit request end the application's main loop (once, at start-up).
void InstallQuitRequestHandler();

// Dispatches every waiting event, then runs the idle processing until it reports no more work.
// False when a quit request was met (it has been queued again): the job must stop.
bool PumpMessages();
bool IsPumpingMessages();

}  // namespace velmora
