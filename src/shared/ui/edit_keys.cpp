/*
 * Sorts raw key events for the filtered edit fields, so that a key-down handler only asks whether
 * to step and a char handler only asks which character was typed.
 */
#include "shared/ui/edit_keys.h"

namespace velmora {

StepKey StepKeyOf(const wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: return StepKey::PageUp;
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: return StepKey::PageDown;
    case WXK_UP: case WXK_NUMPAD_UP: return StepKey::Up;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: return StepKey::Down;
    default: return StepKey::None;
    }
}

int TypedCharacter(const wxKeyEvent& event)
{
    const wxChar c = event.GetUnicodeKey();
    if (c == WXK_NONE)
        return -1;
    return static_cast<int>(c);
}

}  // namespace velmora
