// Printing to a PDF file at true scale, without a printer: the printout's pages are drawn on a
// cairo PDF surface of the paper's size, at 72 device units per inch (PDF points), so a length
// of 100 mm on the page is 100 mm in the file.
#pragma once

#include <wx/print.h>

#include <filesystem>

namespace velmora {

class CPdfPrinter {
public:
    // Paper in millimetres. Prints every page the printout has; false when the file could not
    // be written.
    static bool Print(wxPrintout& printout, const std::filesystem::path& file, double paperWidthMm,
                      double paperHeightMm);
};

}  // namespace velmora
