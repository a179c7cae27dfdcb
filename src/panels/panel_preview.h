// The plain preview of one printable page that the program shows modally ("Anteprima"): the
// panel hands over a page that lends its drawings and takes it back when ShowPage returns.
// Headless: the program supplies an adapter over its preview dialog, tests a recorder.
#pragma once

namespace velmora {

class CSheetPage;

class IPanelPreview {
public:
    virtual ~IPanelPreview() = default;
    // Runs until the user closes the preview; the page lives only for the call.
    virtual void ShowPage(CSheetPage& page) = 0;
};

} // namespace velmora
