/*
 * Edits the items of one sheet page at a time: selecting, moving, mirroring and carrying them
 * between pages. The selection is a flag on the items themselves, so Move, the flips and Cut act
 * on whatever is marked on the current page. Cut items wait in m_cut, which ShowPage leaves alone,
 * so cutting, showing another page and pasting transfers them.
 */
#include "panels/sheet_positioning.h"

#include "drawing/model/sheet_page.h"

#include <algorithm>

namespace velmora {

CSheetPositioning::CSheetPositioning(std::vector<CSheetPage*> pages)
    : m_pages(std::move(pages))
{
    // With nulls gone, CurrentPage returns null only for an empty list, and page indexes count the
    // remaining pages.
    m_pages.erase(std::remove(m_pages.begin(), m_pages.end(), nullptr), m_pages.end());
}

CSheetPage* CSheetPositioning::CurrentPage() const
{
    return m_pages.empty() ? nullptr : m_pages[static_cast<size_t>(m_page)];
}

void CSheetPositioning::ShowPage(int index)
{
    // An index outside the list leaves the current page as it was, which keeps the unchecked
    // lookup in CurrentPage within bounds.
    if (index >= 0 && index < PageCount())
        m_page = index;
}

std::vector<CSheetPositioning::Entry> CSheetPositioning::Entries() const
{
    std::vector<Entry> entries;
    if (const CSheetPage* page = CurrentPage())
        for (int i = 0; i < page->m_items.GetSize(); ++i)
            entries.push_back({ page->m_items.GetAt(i)->m_strName, page->m_items.GetAt(i)->m_nKey });
    return entries;
}

bool CSheetPositioning::IsSelected(int key) const
{
    const CSheetPage* page = CurrentPage();
    return page && page->m_items.GetSelectedByKey(key) != 0;
}

void CSheetPositioning::SetSelected(int key, bool selected)
{
    if (CSheetPage* page = CurrentPage())
        page->m_items.SetSelectedByKey(key, selected ? 1 : 0);
}

void CSheetPositioning::SelectAll(bool selected)
{
    if (CSheetPage* page = CurrentPage())
        for (int i = 0; i < page->m_items.GetSize(); ++i)
            page->m_items.GetAt(i)->m_nSelected = selected ? 1 : 0;
}

int CSheetPositioning::SelectedCount() const
{
    int n = 0;
    if (const CSheetPage* page = CurrentPage())
        for (int i = 0; i < page->m_items.GetSize(); ++i)
            n += page->m_items.GetAt(i)->m_nSelected != 0 ? 1 : 0;
    return n;
}

// Runs f on the selected items of the current page; false means there was no page or no selection,
// so nothing was changed.
template <class F>
bool CSheetPositioning::ForSelected(F f)
{
    bool any = false;
    if (CSheetPage* page = CurrentPage())
        for (int i = 0; i < page->m_items.GetSize(); ++i)
            if (CSheetItem* item = page->m_items.GetAt(i); item->m_nSelected != 0) {
                f(*item);
                any = true;
            }
    return any;
}

bool CSheetPositioning::Move(double dx, double dy)
{
    return ForSelected([dx, dy](CSheetItem& item) {
        item.m_dOffsetX += dx;
        item.m_dOffsetY += dy;
    });
}

bool CSheetPositioning::FlipX()
{
    return ForSelected([](CSheetItem& item) { item.m_nMirrorX = item.m_nMirrorX != 0 ? 0 : 1; });
}

bool CSheetPositioning::FlipY()
{
    return ForSelected([](CSheetItem& item) { item.m_nMirrorY = item.m_nMirrorY != 0 ? 0 : 1; });
}

bool CSheetPositioning::Cut()
{
    CSheetPage* page = CurrentPage();
    if (!page)
        return false;
    bool any = false;
    // The index advances only past items that stay, since a removal brings the next item to
    // position i.
    for (int i = 0; i < page->m_items.GetSize();) {
        CSheetItem* item = page->m_items.GetAt(i);
        // Only a lent item may leave its page: the page would delete one of its own.
        if (item->m_nSelected == 0 || !page->m_items.IsShared(i)) {
            ++i;
            continue;
        }
        // Items of an earlier Cut not yet pasted stay in m_cut, so the next Paste places them all.
        m_cut.push_back(item);
        page->m_items.RemoveAt(i);
        any = true;
    }
    return any;
}

bool CSheetPositioning::Paste()
{
    CSheetPage* page = CurrentPage();
    if (!page || m_cut.empty())
        return false;
    SelectAll(false);
    // Offsets are untouched, so an item keeps the coordinates it had on the page it was cut from.
    // One already on this page is selected but not added twice.
    for (CSheetItem* item : m_cut) {
        bool onPage = false;
        for (int i = 0; i < page->m_items.GetSize() && !onPage; ++i)
            onPage = page->m_items.GetAt(i) == item;
        item->m_nSelected = 1;
        if (!onPage)
            page->m_items.AddShared(item);
    }
    m_cut.clear();
    return true;
}

bool CSheetPositioning::MoveStep(int buttonId, bool doubleClick, double& dx, double& dy)
{
    struct Step {
        int id;
        int x;
        int y;
    };
    static constexpr Step kSteps[] = {
        { 1612, 0, 1 }, { 1613, 0, -1 }, { 1614, -1, 0 }, { 1615, 1, 0 },
        { 1618, -1, 1 }, { 1616, 1, 1 }, { 1619, -1, -1 }, { 1617, 1, -1 },
        { 1620, 0, 10 }, { 1621, 0, -10 }, { 1622, -10, 0 }, { 1623, 10, 0 },
        { 1626, -10, 10 }, { 1624, 10, 10 }, { 1627, -10, -10 }, { 1625, 10, -10 },
    };
    // Button 1621 gives (0, -10), or (0, -30) on a double click; an unknown id leaves dx and dy
    // untouched.
    for (const Step& s : kSteps)
        if (s.id == buttonId) {
            const double factor = doubleClick ? 3.0 : 1.0;
            dx = s.x * factor;
            dy = s.y * factor;
            return true;
        }
    return false;
}

} // namespace velmora
