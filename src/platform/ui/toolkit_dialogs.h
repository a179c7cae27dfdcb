// The toolkit's own dialogs (print, page setup, file chooser, message boxes, About) seen from
// the program: the window tests list the shown ones and answer them with Cancel, as a user
// pressing Escape would.
#pragma once

#include <string>
#include <vector>

namespace velmora {

struct ToolkitDialog {
    std::string title;
    std::string cancelLabel;  // the text of its Cancel button, without mnemonic ("" if none)
};
// The toolkit dialogs on screen, in the toolkit's order.
std::vector<ToolkitDialog> ShownToolkitDialogs();
// Answers every toolkit dialog on screen with Cancel; the number answered.
int CancelToolkitDialogs();

}  // namespace velmora
