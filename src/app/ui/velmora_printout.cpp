#include "app/ui/velmora_printout.h"

#include "app/ui/velmora_view.h"

namespace velmora {

void MapToTenthsOfMillimetre(wxPrintout& printout, wxDC& dc)
{
    int ppiX = 0, ppiY = 0, pageW = 0, pageH = 0, dcW = 0, dcH = 0;
    printout.GetPPIPrinter(&ppiX, &ppiY);
    printout.GetPageSizePixels(&pageW, &pageH);
    dc.GetSize(&dcW, &dcH);
    // In a preview the DC is smaller than the printer page by the preview's own ratio.
    // A DC that does not know its size (a PDF surface) is the page itself.
    double ratioX = pageW > 0 && dcW > 0 ? static_cast<double>(dcW) / pageW : 1.0;
    double ratioY = pageH > 0 && dcH > 0 ? static_cast<double>(dcH) / pageH : 1.0;
    double unitsX = ratioX * ppiX / 254.0, unitsY = ratioY * ppiY / 254.0;  // device pixels per 0.1 mm
    dc.SetMapMode(wxMM_TEXT);
    dc.SetUserScale(unitsX, unitsY);
    dc.SetAxisOrientation(true, true);
    dc.SetDeviceOrigin(0, 0);
}

CVelmoraPrintout::CVelmoraPrintout(CVelmoraView* view) : wxPrintout("Velmora"), m_view(view) {}

void CVelmoraPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    int n = m_view->PrintPageCount();
    *minPage = 1;
    *maxPage = n;
    *pageFrom = 1;
    *pageTo = n;
}

bool CVelmoraPrintout::HasPage(int page)
{
    return page >= 1 && page <= m_view->PrintPageCount();
}

bool CVelmoraPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    MapToTenthsOfMillimetre(*this, *dc);
    m_view->DrawDocument(*dc, true, page);
    return true;
}

}  // namespace velmora
