// The three pages of a section document (kind 1: one section as a rib; kind 2: one interpolated
// rib): page 1 the rib with its parts, page 2 the cut contour, page 3 the nose template.
//
// The same drawing serves the screen, the print preview, the printer and the export: the pages
// are laid out in page millimetres (y downwards) and drawn on a CDrawingDevice through the
// view's drawing frame. While an export runs, every chain, circle and text of the primary copy
// of the rib also goes to the DXF writer, in millimetres from the rib's origin with y upwards
// (or in percent of chord); the second copy of a split rib never does.
#pragma once

#include "document/document_content.h"
#include "document/drawing_frame.h"
#include "platform/device/drawing_device.h"

#include <string>

namespace velmora {

class CDxfExport;

struct SectionPageOptions {
    int page = 1;              // 1 to 3; above 2 becomes 3
    bool printing = false;     // the printer or the print preview
    bool exporting = false;    // the export repaint: the DXF writer receives the geometry
    bool facingRight = false;  // the rib or template faces right (mirrored on the page only)
    // The drawing width and height: the paper when printing or previewing, else the page (0 =
    // the frame's page).
    double drawingWidth = 0;
    double drawingHeight = 0;
};

class CSectionPages {
public:
    // `frame` holds the page and the transform of this draw; `sink` may be null.
    CSectionPages(CDocumentContent& doc, CDrawingDevice& device, CDrawingFrame& frame, CDxfExport* sink);

    // Draws the current page with its title block and footer; returns the page drawn.
    int DrawSectionPages(const SectionPageOptions& options);
    // The draw's options without drawing anything: for drawings that lay out ribs of their own
    // (the rib sheet) and call DrawRib for each.
    void SetOptions(const SectionPageOptions& options);

    void DrawRibPage(double scale, double shrink);
    void DrawNoseTemplatePage(double scale);
    void DrawRib(double ox, double oy, double scale, int rib);
    void DrawCutContour(double ox, double oy, double scale, int rib);
    void DrawOutline(double ox, double oy, double scale, int rib);
    void DrawSheetingOutline(double ox, double oy, double scale, int rib);
    void DrawChordLine(double ox, double oy, double scale, int rib);
    void DrawSplitLine(double ox, double oy, double scale, int rib);
    // n: the rib number shown on the template, 0 for none.
    void DrawNoseTemplate(double ox, double oy, double scale, int rib, int n);

    // ---- The rib's add-on parts (rib_parts.cpp, rib_holes.cpp) ---------------------------------
    // Drawn before the outline; on the contour page they are also cut into the rib's cut contour
    // while it is rebuilt. Positions are millimetres from the rib's origin, y upwards.
    struct SparCorners {
        double x[4] = {0, 0, 0, 0};
        double y[4] = {0, 0, 0, 0};
    };
    void DrawLeadingEdge(double ox, double oy, double scale, int rib);
    void DrawTrailingEdge(double ox, double oy, double scale, int rib);
    void DrawSparsAtMaxThickness(double ox, double oy, double scale, int rib);
    void DrawSparsAtHighLowPoint(double ox, double oy, double scale, int rib);
    void DrawSparPair3(double ox, double oy, double scale, int rib);
    void DrawSparPair4(double ox, double oy, double scale, int rib);
    void DrawExtraSpars(double ox, double oy, double scale, int rib);
    // x in percent of chord, w and h in mm, on `outline` (percent of chord).
    static SparCorners ComputeUpperSpar(double x, double w, double h, int align, CPointArray& outline, double scale);
    static SparCorners ComputeLowerSpar(double x, double w, double h, int align, CPointArray& outline, double scale);
    static SparCorners ComputeInnerSpar(double x, double w, double h, int align, CPointArray& outline, double scale,
                                        double place);
    // shape 0: rectangle, otherwise ellipse.
    void DrawSpar(double ox, double oy, double scale, int rib, const SparCorners& p, int shape);
    void DrawLighteningHoles(double ox, double oy, double scale, int rib);
    void DrawTemplate(double ox, double oy, double scale, int rib);
    void DrawTabs(double ox, double oy, double scale, int rib);
    // le: the leading edge's x in mm; board: the board offset G; angle in degrees; distance and
    // width in percent of chord.
    void DrawTab(double ox, double oy, double scale, int rib, double leX, double leY, double board, double angle,
                 double distance, double width, bool front);

    // ---- The rib sheet (rib_sheet.cpp) ---------------------------------------------------------
    // Kind 10: up to 40 interpolated ribs at their own places; returns the page drawn.
    int DrawInterpolatedRibSheet(const SectionPageOptions& options);
    void PlaceNoseTemplate(double scale, int slot);

private:
    struct MmPoint {
        double x = 0, y = 0;
    };
    // The surface the parts look up: the sheeting outline when sheeting is asked for.
    CPointArray& PartSurface(int rib);
    bool Rebuilding(int rib) const;
    // A chain in mm from the origin (y upwards) on the page and to the writer; nothing when a
    // point is not finite.
    void DrawChain(double ox, double oy, const MmPoint* points, int count, bool closed = false);
    void DrawLine(double ox, double oy, MmPoint a, MmPoint b);
    // A circle (mm from the origin) on the page and as a circle to the writer.
    void DrawCircle(double ox, double oy, double cx, double cy, double r);
    bool ToWriter() const;
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    // A text in Arial of `size` mm, centred (or right-aligned) with its top at (x, y).
    void Text(double x, double y, double size, int weight, const std::string& text, TextHAlign align);
    void CentredMessage(double y, const std::string& text);
    void SelectSolidPen();
    void SelectDashedPen();
    double DrawingWidth() const { return m_drawW; }
    double DrawingHeight() const { return m_drawH; }

    CDocumentContent& m_doc;
    CDrawingDevice& m_dev;
    CDrawingFrame& m_frame;
    CDxfExport* m_sink;
    CDocumentRequest m_req;  // the request copy of this draw (lengths shrunk on the screen)
    int m_page = 1;
    bool m_printing = false;
    bool m_exporting = false;
    bool m_secondary = false;
    double m_drawW = 0, m_drawH = 0;
    double m_textLine = 8.0;
    // The nose-template layout of the rib sheet's page 3.
    double m_noseX = 0, m_noseRowY = 0, m_noseRowH = 0;
};

// Kind 6: up to five sections overlaid with a legend (nothing goes to the writer).
void DrawSectionComparison(CDocumentContent& doc, CDrawingDevice& device, CDrawingFrame& frame);
// The first `count` letters of a UTF-8 text (a letter is never split).
std::string FirstLetters(const std::string& text, size_t count);

}  // namespace velmora
