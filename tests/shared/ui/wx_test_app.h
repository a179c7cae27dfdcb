// The toolkit for the window tests: one application object for the whole test program, made
// before the first test; toolkit asserts fail the test instead of opening a window.
#pragma once

#include <wx/event.h>
#include <wx/window.h>

#include <functional>

namespace velmora::test {

// Sends a key-down or char event to a window's handlers as the toolkit would; true when a
// handler consumed it (did not pass it on).
bool SendKeyDown(wxWindow* w, int keyCode);
bool SendChar(wxWindow* w, int ch);
// Sends a button click to the button with that id inside `parent`.
void ClickButton(wxWindow* parent, int id);
// Runs `action` once the next modal loop (or pump) handles pending events.
void WhenIdle(std::function<void()> action);
// Lets the toolkit handle what is waiting (events, repaints).
void Flush();

}  // namespace velmora::test
