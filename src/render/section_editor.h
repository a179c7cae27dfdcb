// The two section editors drawn in a window and worked by its mouse: kind 8 moves, adds and
// deletes the points of the section's two surfaces; kind 9 edits the section through its
// thickness and camber control points and shows the section rebuilt from them.
//
// Both pages are fixed (278 x 100 and 278 x 158 mm) with graphs of 2.58 mm per percent of chord
// starting 10 mm from the left edge; a point (x, y) in percent lies at page (10 + s x, Y0 - s y).
// Kind 9 stacks three bands: thickness (Y0 40 mm), camber (75 mm) and the rebuilt section
// (115 + 3 c mm, c the maximum camber rounded); the cursor belongs to band 1 above page y 45 mm,
// to band 3 below 90 mm, else to band 2.
//
// Everything but the drawing is headless: an editor is made for one mouse event or one draw
// over the document and the frame of the window's last draw, with the window's scroll position,
// and works in client pixels. The drag state lives in the document (EditDrag), so that it
// outlasts the editor objects; the rubber band is drawn over the page while a drag runs.
#pragma once

#include "document/document_content.h"
#include "document/drawing_frame.h"
#include "platform/device/drawing_device.h"

#include <string>

namespace velmora {

// A point of a list: kind 8 lists 0 (upper) and 1 (lower surface), kind 9 lists 1 (thickness)
// and 2 (camber); list -1 is none.
struct EditPointRef {
    int list = -1;
    int index = -1;
};

// A cursor in percent of chord, with the kind-9 band it lies in (1 to 3; 0 for kind 8).
struct EditCursor {
    CPenPoint point;
    int band = 0;
};

class CSectionEditor {
public:
    static constexpr double kOriginX = 10.0;      // mm
    static constexpr double kScale = 2.58;        // mm per percent of chord
    static constexpr double kPointOriginY = 45.0; // kind 8
    static constexpr double kMarginMm = 1.0;

    CSectionEditor(CDocumentContent& doc, const CDrawingFrame& frame, int scrollX = 0, int scrollY = 0);

    // ---- Kind 8 ---------------------------------------------------------------------------------
    void DrawPointEditor(CDrawingDevice& dev);
    void BeginDragEditPoint(int flags, int x, int y);
    // The status text; true when the page must be drawn again (the band moved).
    bool DragEditPoint(int flags, int x, int y, std::string& status);
    // True when a drag ended (the page must be drawn again).
    bool EndDragEditPoint(int flags, int x, int y);
    void InsertEditPoint(int flags, int x, int y);
    // False when no point lies within the pick tolerance (the window beeps).
    bool DeleteEditPoint(int flags, int x, int y);
    // The red circle of radius 5 pixels with a cross of 7 at device (x, y); the device's pen,
    // raster operation and current position are kept.
    static void DrawEditMarker(CDrawingDevice& dev, int x, int y, RasterOp rop);
    CPenPoint ClientToEditPoint(int x, int y) const;
    EditPointRef FindNearestEditPoint(int x, int y) const;
    // The surface and the index a new point goes before; index = the surface's size appends.
    EditPointRef FindEditInsertPosition(int x, int y) const;

    // ---- Kind 9 ---------------------------------------------------------------------------------
    void DrawShapeCamberEditor(CDrawingDevice& dev);
    void BeginDragControlPoint(int flags, int x, int y);
    bool DragControlPoint(int flags, int x, int y, std::string& status);
    bool EndDragControlPoint(int flags, int x, int y);
    // False when the cursor finds no list (the window beeps).
    bool InsertControlPoint(int flags, int x, int y);
    bool DeleteControlPoint(int flags, int x, int y);
    EditCursor ClientToControlPoint(int x, int y) const;
    // None in band 3, which holds no control points.
    EditPointRef FindNearestControlPoint(int x, int y) const;
    // The list and the index a new control point goes before (index = size appends); list -1
    // for band 3, which holds no control points.
    EditPointRef FindControlInsertPosition(int x, int y) const;
    // The section rebuilt from the two lists, measured and resampled, when the document asks
    // for it; the next drawing does it anyway.
    void RebuildShapeCamber();

    // The y origin (page mm) of a kind-9 band (1 to 3) and its grid rows (percent).
    double BandOriginY(int band) const;
    void BandGridRange(int band, int& low, int& high) const;
    static int BandAt(double pageY);

private:
    // Device pixels per millimetre of the frame (both positive).
    double ScaleSumPixels() const;
    bool WithinPickTolerance(double distance) const;
    CPointArray* List(int list) const;
    CPointArray* ControlList(int band) const;
    int DeviceX(double percentX) const;
    int DeviceY(double originY, double percentY) const;
    void BeginPage(CDrawingDevice& dev, int& saved);
    void Text(CDrawingDevice& dev, double x, double y, double size, int weight, const std::string& text,
              TextHAlign align);
    void Grid(CDrawingDevice& dev, double originY, int low, int high);
    void PolylineWithMarkers(CDrawingDevice& dev, const CPointArray& points, double originY);
    void RubberBand(CDrawingDevice& dev, double originY);

    CDocumentContent& m_doc;
    const CDrawingFrame& m_frame;
    int m_scrollX, m_scrollY;
};

}  // namespace velmora
