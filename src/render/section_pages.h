// The three pages of a section document (kind 1: one section as a rib; kind 2: one interpolated
// rib): page 1 the rib with its parts, page 2 the cut contour, page 3 the nose template.
//
// The same drawing serves the screen, the print preview, the printer and the export: the pages
// are laid out in page millimetres (y downwards) and drawn on a CDrawingDevice through the
// view's drawing frame. While an export runs, every chain, circle and text of the primary copy
// of the rib also goes to the DXF writer, in millimetres from the rib's origin with y upwards
// (or in percent of chord); the second copy of a split rib never does.
#pragma once

#include "app/core/document_content.h"
#include "app/core/drawing_frame.h"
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

private:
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
};

}  // namespace velmora
