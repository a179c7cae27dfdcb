#include "viewer/ui/quarnel_printout.h"

#include "platform/string_table.h"
#include "platform/ui/pdf_printer.h"
#include "viewer/ui/companion_app.h"
#include "viewer/viewer_messages.h"

#include <wx/dc.h>
#include <wx/printdlg.h>

#include <algorithm>
#include <cstdlib>

namespace velmora {

wxRect PlacePicture(const wxSize& capture, const wxSize& area)
{
    // A capture of no pixels has no scale: the original divided by its height here.
    if (capture.x <= 0 || capture.y <= 0 || area.x <= 0 || area.y <= 0)
        return wxRect();
    double sh = double(area.y) / capture.y, sw = double(area.x) / capture.x;
    double s = sh <= sw ? sh : sw;
    int w = static_cast<int>(s * capture.x), h = static_cast<int>(s * capture.y);
    return wxRect((area.x - w) / 2, (area.y - h) / 2, w, h);
}

CQuarnelPrintout::CQuarnelPrintout(Hooks hooks) : wxPrintout("Quarnel"), m_hooks(std::move(hooks)) {}

void CQuarnelPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = *maxPage = *pageFrom = *pageTo = 1;
}

void CQuarnelPrintout::OnBeginPrinting()
{
    wxPrintout::OnBeginPrinting();
    m_hooks.begin();
}

void CQuarnelPrintout::OnEndPrinting()
{
    m_hooks.end();
    wxPrintout::OnEndPrinting();
}

bool CQuarnelPrintout::OnPrintPage(int)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    // Device pixels of the printable area, whatever scale a preview puts on the context.
    int pw = 0, ph = 0;
    GetPageSizePixels(&pw, &ph);
    dc->SetUserScale(1, 1);
    dc->SetDeviceOrigin(0, 0);
    if (IsPreview()) {
        // The preview draws on a reduced page: take its scale from the context's own size.
        int dw = 0, dh = 0;
        dc->GetSize(&dw, &dh);
        if (pw > 0 && ph > 0)
            dc->SetUserScale(double(dw) / pw, double(dh) / ph);
    }
    const wxImage& image = m_hooks.image();
    if (!image.IsOk()) {
        // A view too small to give a picture: the page says why instead of staying blank.
        wxString text = wxString::FromUTF8(LoadString(kMsgNothingCaptured));
        dc->SetTextForeground(*wxBLACK);
        dc->SetFont(wxFontInfo(12));
        wxSize ext = dc->GetTextExtent(text);
        dc->DrawText(text, (pw - ext.x) / 2, (ph - ext.y) / 2);
        return true;
    }
    wxRect place = PlacePicture(image.GetSize(), wxSize(pw, ph));
    if (place.IsEmpty())
        return true;
    if (m_hooks.placed)
        m_hooks.placed(place, wxSize(pw, ph));
    // The capture less its last two columns and rows, stretched smoothly over the place.
    int sw = std::max(1, image.GetWidth() - 2), sh = std::max(1, image.GetHeight() - 2);
    wxImage part = image.GetSubImage(wxRect(0, 0, sw, sh)).Scale(place.width, place.height, wxIMAGE_QUALITY_HIGH);
    dc->DrawBitmap(wxBitmap(part), place.x, place.y);
    return true;
}

void RunCompanionPrint(CQuarnelApp& app, wxWindow& parent, const CQuarnelPrintout::Hooks& hooks, bool preview,
                       const wxSize& previewSize)
{
    if (const char* pdf = std::getenv("VELMORA_TEST_PRINT_PDF"); pdf && app.TestMode() && !preview) {
        CQuarnelPrintout printout(hooks);
        bool ok = CPdfPrinter::Print(printout, pdf, 210, 297);
        hooks.end();
        app.Trace(app.TracePrefix() + "-printed " + (ok ? "1" : "0"));
        return;
    }
    if (preview) {
        wxPrintDialogData data(app.PrintData());
        auto* pv = new wxPrintPreview(new CQuarnelPrintout(hooks), new CQuarnelPrintout(hooks), &data);
        if (!pv->IsOk()) {
            delete pv;
            hooks.end();
            return;
        }
        auto* frame = new wxPreviewFrame(pv, &parent, "Print Preview", wxDefaultPosition, previewSize);
        frame->Bind(wxEVT_CLOSE_WINDOW, [end = hooks.end](wxCloseEvent& e) {
            end();
            e.Skip();
        });
        frame->Initialize();
        frame->Show();
        app.Trace(app.TracePrefix() + "-preview " + (frame->IsShown() ? "1" : "0"));
        return;
    }
    wxPrintDialogData data(app.PrintData());
    wxPrinter printer(&data);
    CQuarnelPrintout printout(hooks);
    if (printer.Print(&parent, &printout, true))
        app.PrintData() = printer.GetPrintDialogData().GetPrintData();
    hooks.end();
}

}  // namespace velmora
