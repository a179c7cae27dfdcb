// What a wing-panel window (kinds 12-19, 22) keeps: the panel object it built from the panel's
// .pan file, for the life of the window, and the page it shows. The sheet kinds show a page of
// the panel's own page list of the kind; the planform kinds show a page of the document's own
// that lends the panel's planform item.
#pragma once

#include "drawing/model/sheet_page.h"

#include <memory>
#include <vector>

namespace velmora {

class CPannelloBase;

// One point of a hot-wire cutting path: the carriage position (mm) and its flag (0: a stretch
// the wire cuts through the block outline, 1 otherwise).
struct CHotWirePoint {
    double x = 0.0;
    double y = 0.0;
    unsigned char flag = 1;
};
using CHotWirePath = std::vector<CHotWirePoint>;

struct CPanelDocument {
    CPanelDocument();
    ~CPanelDocument();
    CPanelDocument(const CPanelDocument&) = delete;
    CPanelDocument& operator=(const CPanelDocument&) = delete;

    std::unique_ptr<CPannelloBase> Panel;
    // The planform kinds' page; it lends the planform item the panel owns.
    CSheetPage OwnPage;
    // The sheet kinds: the panel's page list of the kind; null for the planforms.
    CSheetPageList* Pages = nullptr;
};

// Kind 22's sheets from the root and tip paths (index 0 and 1) with their ends' kerfs: one item
// per end, named `names[e]`, holding the flag-0 stretches as green contours outlined by the kerf
// and then the whole path; two pages of 1.2 x 1.4 times the larger path extents, one item on
// each. False, with nothing added, when either path is empty.
bool BuildCutPathSheets(CSheetItemList& items, CSheetPageList& pages, const CHotWirePath paths[2],
                        const double kerf[2], const std::string names[2]);

}  // namespace velmora
