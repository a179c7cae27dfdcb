// The seven texts of the block dialog ("Foam bock size and placement"), formatted from the
// record with its unit word. Numbers always carry a decimal point, whatever the user's locale.
#pragma once

#include <array>
#include <string>

namespace velmora {

class CPercorsoTaglio;

struct CBlockText {
    int control;  // the dialog's control
    std::string text;
};

// In the dialog's order: 1000, 1001, 1002, then 1003, 1006, 1004, 1005.
std::array<CBlockText, 7> BlockDialogTexts(const CPercorsoTaglio& r);

}  // namespace velmora
