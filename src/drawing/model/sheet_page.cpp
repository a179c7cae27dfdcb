/*
 * Holds the drawings placed on sheets, draws them and settles who deletes them. A page draws its
 * border, then its item list; each item sets up its own clip and mapping and passes its offsets
 * and mirrors to both contours and labels. An item list records ownership slot by slot, so made
 * and lent items can mix, whereas a page list has one flag for all its pages.
 */
#include "drawing/model/sheet_page.h"

#include "platform/device/drawing_device.h"

#include <memory>

namespace velmora {

void CSheetItem::CopyFrom(const CSheetItem& other)
{
    // Without this test the RemoveAll calls below would empty the source before it is copied.
    if (&other == this)
        return;
    m_contours.RemoveAll();
    m_labels.RemoveAll();
    for (int i = 0; i < other.m_contours.GetSize(); ++i)
        m_contours.AddCopy(*other.m_contours.GetAt(i));
    for (int i = 0; i < other.m_labels.GetSize(); ++i)
        m_labels.AddCopy(*other.m_labels.GetAt(i));
    m_dOffsetX = other.m_dOffsetX;
    m_dOffsetY = other.m_dOffsetY;
    m_nMirrorX = other.m_nMirrorX;
    m_nMirrorY = other.m_nMirrorY;
}

void CSheetItem::Draw(CDrawingDevice& dc, const CSheetRect& device, const CViewExtents& world,
                      const CSheetRect& clip) const
{
    CViewExtents mapping;
    mapping.InitIdentity();
    mapping.SetMapping(device.left, device.top, device.right, device.bottom, world, true);
    // The clip is narrowed between save and restore, so one item's clip rectangle does not carry
    // over to the next.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(clip.left, clip.top, clip.right, clip.bottom);
    DrawMapped(dc, mapping);
    dc.RestoreDC(saved);
}

void CSheetItem::DrawMapped(CDrawingDevice& dc, const CViewExtents& mapping) const
{
    m_contours.Draw(dc, mapping, m_dOffsetX, m_dOffsetY, m_nMirrorX, m_nMirrorY, m_nSelected);
    // Labels get the contours' extents, not their own, so that both mirror within the same box.
    m_labels.Draw(dc, mapping, m_dOffsetX, m_dOffsetY, m_nMirrorX, m_nMirrorY, m_contours.m_extents, m_nSelected);
}

// ---- Item list --------------------------------------------------------------------------------

CSheetItemList::~CSheetItemList() { RemoveAll(); }

void CSheetItemList::RemoveAt(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    // Copied because the erase invalidates the slot; the owned flag and pointer are still needed
    // afterwards.
    const Slot slot = m_items[static_cast<size_t>(index)];
    m_items.erase(m_items.begin() + index);
    if (slot.owned)
        delete slot.item;
}

void CSheetItemList::RemoveAll()
{
    std::vector<Slot> items;
    items.swap(m_items);
    for (const Slot& s : items)
        if (s.owned)
            delete s.item;
}

int CSheetItemList::AddNew() { return AddNewWithKey(0); }

int CSheetItemList::AddNewWithKey(int key)
{
    auto item = std::make_unique<CSheetItem>();
    item->m_nKey = key;
    m_items.push_back({ item.release(), true });
    return GetSize() - 1;
}

int CSheetItemList::AddOwned(std::unique_ptr<CSheetItem> item)
{
    if (!item)
        return -1;
    // Pushed before the release: if push_back throws, the unique_ptr still owns the item and frees
    // it.
    m_items.push_back({ item.get(), true });
    item.release();
    return GetSize() - 1;
}

// From made A, lent B and made C the caller gets A and C, and B stays at index 0.
std::vector<std::unique_ptr<CSheetItem>> CSheetItemList::ReleaseOwned()
{
    // Room first: nothing below throws once an item has changed hands.
    std::vector<std::unique_ptr<CSheetItem>> taken;
    std::vector<Slot> lent;
    taken.reserve(m_items.size());
    lent.reserve(m_items.size());
    for (const Slot& s : m_items)
        if (s.owned)
            taken.emplace_back(s.item);
        else
            lent.push_back(s);
    m_items.swap(lent);
    return taken;
}

int CSheetItemList::AddShared(CSheetItem* item)
{
    // Only informs callers; deletion goes by each slot's owned flag. The item must not be null,
    // since the key, width and draw loops dereference it unchecked.
    m_nOwning = 0;
    m_items.push_back({ item, false });
    return GetSize() - 1;
}

void CSheetItemList::SetSelectedByKey(int key, int value)
{
    // Stops at the first match: items from AddNew start with key 0, so key 0 reaches only the
    // first of them. The value is stored in the item itself, so a lent item shows it in every list
    // that holds it.
    for (const Slot& s : m_items)
        if (s.item->m_nKey == key) {
            s.item->m_nSelected = value;
            return;
        }
}

int CSheetItemList::GetSelectedByKey(int key) const
{
    for (const Slot& s : m_items)
        if (s.item->m_nKey == key)
            return s.item->m_nSelected;
    return 0;
}

void CSheetItemList::SetContourWidth(double width)
{
    for (const Slot& s : m_items)
        s.item->SetContourWidth(width);
}

void CSheetItemList::Draw(CDrawingDevice& dc, const CSheetRect& device, const CViewExtents& world,
                          const CSheetRect& clip) const
{
    for (const Slot& s : m_items)
        s.item->Draw(dc, device, world, clip);
}

// ---- Pages ------------------------------------------------------------------------------------

void CSheetPage::SetSize(double width, double height)
{
    m_dWidth = width;
    m_dHeight = height;
    // Drops the earlier outline, so a resized page still has one border. The fifth point repeats
    // the first to close it: 278 x 203 gives (0, 0), (0, 203), (278, 203), (278, 0), (0, 0).
    m_border.m_contours.RemoveAll();
    CContour border;
    border.AddPoint(0, 0);
    border.AddPoint(0, height);
    border.AddPoint(width, height);
    border.AddPoint(width, 0);
    border.AddPoint(0, 0);
    m_border.m_contours.AddCopy(border);
}

void CSheetPage::Draw(CDrawingDevice& dc, const CSheetRect& device, const CViewExtents& world,
                      const CSheetRect& clip) const
{
    m_border.Draw(dc, device, world, clip);
    m_items.Draw(dc, device, world, clip);
}

void CSheetPageList::RemoveAll()
{
    std::vector<CSheetPage*> pages;
    pages.swap(m_pages);
    // With the flag at 0 the pages are only forgotten, and deleting them is left to whoever else
    // holds them.
    if (m_nOwning != 0)
        for (CSheetPage* p : pages)
            delete p;
}

int CSheetPageList::AddPage(double width, double height)
{
    auto page = std::make_unique<CSheetPage>(width, height);
    m_pages.push_back(page.release());
    return GetSize() - 1;
}

void CSheetPageList::SetContourWidth(double width)
{
    for (CSheetPage* p : m_pages)
        p->SetContourWidth(width);
}

}  // namespace velmora
