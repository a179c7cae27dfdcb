/*
 * Renders a wxPrintout into a PDF by lending it a wxGCDC over a cairo PDF surface. Print plays the
 * part of the print framework: it sets resolution and page size, calls the printout's hooks and
 * loops over the pages, while cairo sends the bytes through WriteToFile to a CAtomicFileWriter.
 * The writer is committed only if the printout and the finished surface report success.
 */
#include "platform/ui/pdf_printer.h"

#include "shared/files/atomic_file.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <cmath>
#include <memory>

namespace velmora {

namespace {
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length)
{
    return static_cast<CAtomicFileWriter*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                          : CAIRO_STATUS_WRITE_ERROR;
}
}  // namespace

bool CPdfPrinter::Print(wxPrintout& printout, const std::filesystem::path& file, double paperWidthMm,
                        double paperHeightMm)
{
    const double pointsPerMm = 72.0 / 25.4;
    double wPt = paperWidthMm * pointsPerMm, hPt = paperHeightMm * pointsPerMm;
    CAtomicFileWriter out(file);
    if (!out.Open())
        return false;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(WriteToFile, &out, wPt, hPt);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
    bool ok = renderer != nullptr;
    if (ok) {
        wxGraphicsContext* gc = renderer->CreateContextFromNativeContext(cr);
        wxGCDC dc(gc);
        // An A4 width of 210 mm is 595.28 points; the surface keeps the fraction, the printout
        // gets 595 whole pixels.
        int w = static_cast<int>(std::lround(wPt)), h = static_cast<int>(std::lround(hPt));
        printout.SetPPIPrinter(72, 72);
        printout.SetPPIScreen(72, 72);
        printout.SetPageSizePixels(w, h);
        printout.SetPageSizeMM(static_cast<int>(std::lround(paperWidthMm)), static_cast<int>(std::lround(paperHeightMm)));
        printout.SetPaperRectPixels(wxRect(0, 0, w, h));
        printout.SetDC(&dc);
        printout.OnPreparePrinting();
        int minPage = 1, maxPage = 1, from = 1, to = 1;
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        printout.OnBeginPrinting();
        ok = printout.OnBeginDocument(from, to);
        for (int page = from; ok && page <= to && printout.HasPage(page); ++page) {
            dc.StartPage();
            ok = printout.OnPrintPage(page);
            dc.EndPage();
            // Drawing still pending in the graphics context has to reach cr before cairo_show_page
            // emits the page.
            gc->Flush();
            cairo_show_page(cr);
        }
        printout.OnEndDocument();
        printout.OnEndPrinting();
        // dc dies at the end of this block, so the printout must not keep its address.
        printout.SetDC(nullptr);
    }
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF through WriteToFile while out still exists, so the
    // status read next also covers a late write error.
    cairo_surface_finish(surface);
    ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok && out.Commit();
}

}  // namespace velmora
