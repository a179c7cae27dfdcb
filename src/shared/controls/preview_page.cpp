/*
 * Applies selection commands to the items on a page and finds the item under a point. The
 * selection is the highlight flag stored in each item, so it goes with the item when it leaves the
 * page. Flips and moves change only flags and offsets, never the points. List entries are
 * dereferenced unchecked and must not be null.
 */
#include "shared/controls/preview_page.h"

#include <algorithm>

namespace velmora {

bool CPreviewPage::FlipSelectedX()
{
    bool changed = false;
    for (auto* it : m_items)
        if (it->m_bHighlight) {
            it->m_bMirrorX = !it->m_bMirrorX;
            changed = true;
        }
    return changed;
}

bool CPreviewPage::FlipSelectedY()
{
    bool changed = false;
    for (auto* it : m_items)
        if (it->m_bHighlight) {
            it->m_bMirrorY = !it->m_bMirrorY;
            changed = true;
        }
    return changed;
}

bool CPreviewPage::MoveSelectedX(double dx)
{
    bool changed = false;
    for (auto* it : m_items)
        if (it->m_bHighlight) {
            // The offset is applied after mirroring, so a mirrored item still moves in the
            // direction of dx.
            it->m_dOffsetX += dx;
            changed = true;
        }
    return changed;
}

bool CPreviewPage::MoveSelectedY(double dy)
{
    bool changed = false;
    for (auto* it : m_items)
        if (it->m_bHighlight) {
            it->m_dOffsetY += dy;
            changed = true;
        }
    return changed;
}

void CPreviewPage::SetAllHighlighted(bool value)
{
    for (auto* it : m_items)
        it->m_bHighlight = value;
}

// The index advances only past items that stay, so neighbouring highlighted items are both taken.
// `unplaced` must not be m_items itself, or the loop would keep meeting the items it appends.
bool CPreviewPage::RemoveSelected(std::vector<CPreviewItem*>& unplaced)
{
    bool changed = false;
    for (size_t i = 0; i < m_items.size();) {
        CPreviewItem* it = m_items[i];
        if (!it->m_bHighlight) {
            ++i;
            continue;
        }
        unplaced.push_back(it);
        it->m_nKey = -1;
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));  // the next item now sits at i
        changed = true;
    }
    return changed;
}

bool CPreviewPage::PlaceUnplaced(const std::vector<CPreviewItem*>& unplaced, int key)
{
    SetAllHighlighted(false);
    bool changed = false;
    for (auto* it : unplaced) {
        it->m_bHighlight = true;
        // The search also covers items just added, so an entry listed twice is placed once.
        if (std::find(m_items.begin(), m_items.end(), it) == m_items.end()) {
            m_items.push_back(it);
            it->m_nKey = key;
            changed = true;
        }
    }
    return changed;
}

CPreviewItem* CPreviewPage::ItemAt(double x, double y) const
{
    // Mirroring about the centre leaves the extents unchanged, so only the offsets need undoing.
    for (auto* it : m_items)
        if (it->Extents().Contains(x - it->m_dOffsetX, y - it->m_dOffsetY))
            return it;
    return nullptr;
}

}  // namespace velmora
