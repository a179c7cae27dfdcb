// Printing of a document window, and the mapping every printout shares: one logical unit is
// 0.1 mm on the paper with y upwards, in print and in preview alike.
#pragma once

#include <wx/print.h>

namespace velmora {

class CVelmoraView;

// Sets the printout's DC so that one logical unit is a tenth of a millimetre and y grows upwards
// from the top-left corner of the printable area.
void MapToTenthsOfMillimetre(wxPrintout& printout, wxDC& dc);

class CVelmoraPrintout : public wxPrintout {
public:
    explicit CVelmoraPrintout(CVelmoraView* view);

    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;

private:
    CVelmoraView* m_view;
};

}  // namespace velmora
