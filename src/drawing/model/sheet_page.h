// Sheet items and pages: the printable sheets of a wing panel, pages of paper with drawings of
// parts (ribs, templates, nose ribs, cut outlines) placed on them.
//
// An item is one drawing: its contours and labels, its placement on the page (offsets added to
// every point) and whether it is mirrored (within its contour list's extents) or selected
// (drawn in the highlight colour). A page and its items are drawn with one mapping, so item
// offsets are page coordinates. Pages are 278 x 203 mm unless told otherwise.
//
// Ownership: an item list deletes the items it made itself (AddNew, AddNewWithKey) and never
// one it was lent (AddShared): the pages of a layout lend the items that the panel's master
// list owns. The list's owning flag turns to 0 once it holds a borrowed item, as callers read it.
#pragma once

#include "drawing/model/contour_list.h"

#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CDrawingDevice;

// Four device ints: left, top, right, bottom.
struct CSheetRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class CSheetItem {
public:
    CSheetItem() = default;
    CSheetItem(const CSheetItem&) = delete;
    CSheetItem& operator=(const CSheetItem&) = delete;
    virtual ~CSheetItem() = default;

    CTextLabelList m_labels;
    CContourList m_contours;
    double m_dOffsetX = 0.0;
    double m_dOffsetY = 0.0;
    int m_nMirrorX = 0;
    int m_nMirrorY = 0;
    int m_nSelected = 0;
    int m_nKey = 0;
    std::string m_strName;

    // Contours, labels, offsets and mirrors; not the selection, key or name.
    void CopyFrom(const CSheetItem& other);
    int SetContourWidth(double width) { return m_contours.SetWidth(width); }
    // The world rectangle mapped isotropically and centred onto the device rectangle, drawing
    // clipped to the clip rectangle; the device's clip is as before afterwards.
    void Draw(CDrawingDevice& dc, const CSheetRect& device, const CViewExtents& world, const CSheetRect& clip) const;
    // The same with a mapping already made.
    void DrawMapped(CDrawingDevice& dc, const CViewExtents& mapping) const;
};

class CSheetItemList {
public:
    CSheetItemList() = default;
    CSheetItemList(const CSheetItemList&) = delete;
    CSheetItemList& operator=(const CSheetItemList&) = delete;
    virtual ~CSheetItemList();

    int m_nOwning = 1;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    CSheetItem* GetAt(int i) const { return m_items[static_cast<size_t>(i)].item; }
    // Whether the item at the index was lent (AddShared) rather than made here.
    bool IsShared(int i) const { return !m_items[static_cast<size_t>(i)].owned; }
    void RemoveAt(int index);
    void RemoveAll();
    int AddNew();
    int AddNewWithKey(int key);
    int AddShared(CSheetItem* item);
    // Appends an item made elsewhere, which the list then owns as one it made.
    int AddOwned(std::unique_ptr<CSheetItem> item);
    // Takes every item the list made out of it, whole and in order; lent items stay.
    std::vector<std::unique_ptr<CSheetItem>> ReleaseOwned();
    void SetSelectedByKey(int key, int value);
    int GetSelectedByKey(int key) const;
    void SetContourWidth(double width);
    void Draw(CDrawingDevice& dc, const CSheetRect& device, const CViewExtents& world, const CSheetRect& clip) const;

private:
    struct Slot {
        CSheetItem* item;
        bool owned;
    };
    std::vector<Slot> m_items;
};

class CSheetPage {
public:
    CSheetPage() : CSheetPage(278.0, 203.0) {}
    CSheetPage(double width, double height) { SetSize(width, height); }
    CSheetPage(const CSheetPage&) = delete;
    CSheetPage& operator=(const CSheetPage&) = delete;
    virtual ~CSheetPage() = default;

    CSheetItem m_border;
    CSheetItemList m_items;
    double m_dWidth = 278.0;
    double m_dHeight = 203.0;

    // Stores the size and makes the border one solid contour round (0, 0) .. (w, h).
    void SetSize(double width, double height);
    void SetContourWidth(double width) { m_items.SetContourWidth(width); }
    void Draw(CDrawingDevice& dc, const CSheetRect& device, const CViewExtents& world, const CSheetRect& clip) const;
};

class CSheetPageList {
public:
    CSheetPageList() = default;
    CSheetPageList(const CSheetPageList&) = delete;
    CSheetPageList& operator=(const CSheetPageList&) = delete;
    virtual ~CSheetPageList() { RemoveAll(); }

    int m_nOwning = 1;

    int GetSize() const { return static_cast<int>(m_pages.size()); }
    CSheetPage* GetAt(int i) const { return m_pages[static_cast<size_t>(i)]; }
    void RemoveAll();
    int AddPage(double width, double height);
    void SetContourWidth(double width);

private:
    std::vector<CSheetPage*> m_pages;
};

}  // namespace velmora
