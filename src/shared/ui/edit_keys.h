// Keys of the filtered edit fields, shared by their window classes.
#pragma once

#include "shared/controls/edit_rules.h"

#include <wx/event.h>

namespace velmora {

// The stepping key of a key-down event (the keypad's keys count too), or None.
StepKey StepKeyOf(const wxKeyEvent& event);
// The character of a char event, or -1 for a key that types no character (arrows, function
// keys), which the fields always let through.
int TypedCharacter(const wxKeyEvent& event);

}  // namespace velmora
