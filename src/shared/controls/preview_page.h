// A sheet page as the preview control shows it: the page outline and the items laid out on it.
//
// The page holds its items without owning them (the dialog owns every item), so moving an item
// between the page and a list of unplaced items never deletes it. The selection operations are
// those the dialogs apply to the highlighted items; each returns whether anything changed, so
// that the control repaints only then.
#pragma once

#include "shared/controls/preview_item.h"

#include <vector>

namespace velmora {

class CPreviewPage {
public:
    PreviewRect m_rcOutline;              // the page's own outline, millimetres
    std::vector<CPreviewItem*> m_items;   // not owned

    bool FlipSelectedX();
    bool FlipSelectedY();
    bool MoveSelectedX(double dx);
    bool MoveSelectedY(double dy);
    void SetAllHighlighted(bool value);
    // Takes every highlighted item off the page into `unplaced` (key -1); true when one moved.
    bool RemoveSelected(std::vector<CPreviewItem*>& unplaced);
    // Unhighlights the page, then highlights every unplaced item and puts those not yet on the
    // page onto it with `key`; `unplaced` keeps its entries. True when one was added.
    bool PlaceUnplaced(const std::vector<CPreviewItem*>& unplaced, int key);
    // The first item (list order) whose extents, displaced by its offsets, hold the world point.
    CPreviewItem* ItemAt(double x, double y) const;
};

}  // namespace velmora
