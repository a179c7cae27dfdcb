// The preview area that dialogs place beside their fields: one item (a rib, a template, a
// section outline) and/or a sheet page with items laid out on it, scaled to fit, with the same
// mouse vocabulary everywhere:
// - drag a box with the left button to zoom into it; the right button shows everything again;
// - Shift + drag measures from the press to the pointer (dx, dy, distance and angle);
// - the three markers at the top right toggle the grid and mirror the item in x or y;
// - on a page, a click selects the item under the pointer, Ctrl + click adds or removes one;
// - in pick mode, Ctrl + click picks a contour of the item (m_nPicked, read by the dialog).
// The pointer's position is shown at the bottom right in the user's unit.
//
// The picture is drawn once into a back buffer of the control's first size and kept until
// Redraw() says the contents changed; the zoom box, the measuring line and the read-outs are
// drawn over the buffer by the paint handler from the control's state, so they leave no trace.
// World coordinates are millimetres, y upwards. The item and the page are the drawing model's
// sheet item and page, drawn by their own Draw through the cairo device and picked by their
// contour lists. They belong to the dialog and must outlive the control's use of them; the page
// holds the dialog's items as lent ones (AddShared), and only those move to and from the
// unplaced list, which never owns items either.
// DrawContents(wxDC&) is the one place that draws the contents.
#pragma once

#include "drawing/model/sheet_page.h"
#include "shared/controls/preview_mapping.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/window.h>

#include <string>
#include <vector>

namespace velmora {

class CStaticAnteprima : public wxWindow {
public:
    CStaticAnteprima(wxWindow* parent, wxWindowID id = 1490, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);

    CSheetItem* m_pItem = nullptr;
    CSheetPage* m_pPage = nullptr;
    std::vector<CSheetItem*> m_lstUnplaced;
    bool m_bFit = true;
    PreviewRect m_rcExtents;
    bool m_bPickMode = false;
    bool m_bPickSmallest = true;
    bool m_bGrid = false;
    int m_nPicked = -1;
    wxPoint m_ptStart, m_ptCurrent;
    bool m_bZooming = false, m_bMeasuring = false;
    CPreviewMapping m_mapping;
    DeviceRect m_rcClient;
    wxRect m_rcMarkMirrorX{1, 1, 19, 19}, m_rcMarkMirrorY{1, 1, 19, 19}, m_rcMarkGrid{1, 1, 19, 19};
    bool m_bDrawn = false;
    wxRect m_rcBuffer;

    // The contents changed: draw them again now.
    void Redraw();
    // Draws the whole picture (contents, no markers or read-outs) on a device context.
    virtual void DrawContents(wxDC& dc);
    // What the paint handler draws: buffer, markers, zoom box or measuring line, read-outs.
    void Paint(wxDC& dc);

    void FlipSelectedX();
    void FlipSelectedY();
    void MoveSelectedX(double dx, bool redraw = true);
    void MoveSelectedY(double dy, bool redraw = true);
    void SetAllHighlighted(bool value);
    void RemoveSelected();
    void PlaceUnplaced();

    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);

    // The read-outs the paint handler shows (empty when none).
    std::string CursorText() const;
    std::string MeasureText() const;
    const wxBitmap& BackBuffer() const { return m_bitmap; }

private:
    void OnPaint(wxPaintEvent& event);
    void DrawGrid(CDrawingDevice& dc);
    void DrawMarkers(wxDC& dc);
    void PickAt(const wxPoint& p);
    CSheetItem* PageItemAt(const wxPoint& p) const;
    // The drawing model's form of m_mapping.
    CViewExtents ModelMapping() const;
    DeviceRect ClientDeviceRect() const;

    wxFont m_font;
    wxBitmap m_bitmap;
    wxPoint m_ptMouse;
    bool m_bHasMouse = false;
};

}  // namespace velmora
