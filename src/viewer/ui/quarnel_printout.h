// The printed and previewed page of a 3D view: the picture captured from the view's back buffer
// on a white background, centred on the printable area with its aspect kept and its longer
// relative side touching the area's edges.
#pragma once

#include <wx/image.h>
#include <wx/print.h>

#include <functional>

namespace velmora {

class CQuarnelApp;

class CQuarnelPrintout : public wxPrintout {
public:
    struct Hooks {
        std::function<void()> begin;            // forgets the last capture
        std::function<const wxImage&()> image;  // the capture, made at the first page drawn
        std::function<void()> end;              // the screen colour comes back
        std::function<void(const wxRect&, const wxSize&)> placed;  // where the picture went
    };
    explicit CQuarnelPrintout(Hooks hooks);

    void OnBeginPrinting() override;
    void OnEndPrinting() override;
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

private:
    Hooks m_hooks;
};

// Where a capture of w × h pixels goes on a printable area of W × H: scale min(W/w, H/h),
// centred. Empty for a capture without pixels.
wxRect PlacePicture(const wxSize& capture, const wxSize& area);

// The print job of a view's page: the preview frame (of `previewSize`), or the printer dialog
// and the print, which keeps the chosen settings for the run; under the window tests a print
// goes to the PDF file VELMORA_TEST_PRINT_PDF names. The page's end hook runs whatever way the
// job ends.
void RunCompanionPrint(CQuarnelApp& app, wxWindow& parent, const CQuarnelPrintout::Hooks& hooks, bool preview,
                       const wxSize& previewSize = wxDefaultSize);

}  // namespace velmora
