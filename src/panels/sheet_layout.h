// The windows a panel's sheet layout opens, supplied by the program: the progress window of an
// item build and the positioning dialog ("Anteprima e posizionamento") on the laid-out pages.
//
// The panel code stays headless: it asks the installed CSheetLayoutUi for these windows. With
// none installed an item build runs without a progress window and a positioning edit counts as
// cancelled, so that nothing the user did not confirm is taken for a hand-made layout.
#pragma once

#include "panels/panel_progress.h"

#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CSheetPage;

// One placed item as the positioning edit found it before it ran: what Cancel puts back.
struct CSheetPlacement {
    int key = 0;
    std::string name;
    double offsetX = 0.0;
    double offsetY = 0.0;
    int mirrorX = 0;
    int mirrorY = 0;
    int selected = 0;
    int page = -1;
};

class CSheetLayoutUi {
public:
    virtual ~CSheetLayoutUi() = default;
    // The progress window of an item build over the panel's stop flag: it clears *stop, and its
    // STOP button sets it to 1. Null: the build runs without one.
    virtual std::unique_ptr<IPanelProgress> OpenProgress(int* stop) = 0;
    // Runs the positioning dialog modally on the pages (not owned; the dialog may move, flip,
    // cut and paste the items on them) of the given paper size; true for OK.
    virtual bool RunPositioning(const std::vector<CSheetPage*>& pages, double width, double height) = 0;
};

// The installed windows; null when none are.
CSheetLayoutUi* CurrentSheetLayoutUi();
// Installs the windows (not owned; null removes them). Returns the previous ones.
CSheetLayoutUi* SetSheetLayoutUi(CSheetLayoutUi* ui);

} // namespace velmora
