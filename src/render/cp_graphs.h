// The pages of the pressure-distribution window (kind 11): one page per computed angle of
// attack (a frame), drawn in one of 13 ways: the section with its Cp vectors, with its
// displacement-thickness or momentum-thickness outline, or one quantity against x/c on a grid
// from 0 to 1.5 chords (x/c = 1 at two thirds of the width). The 278 x 203 mm page, y down.
//
// Curves are clipped to their grid: the wake runs to x/c = 2, beyond the grid's right edge.
// Without frames the header is drawn and nothing else.
#pragma once

#include "document/document_content.h"
#include "document/drawing_frame.h"
#include "platform/device/drawing_device.h"

#include <string>
#include <vector>

namespace velmora {

// What a draw put on the page, for the tests: texts, polylines and filled arrow heads as
// page millimetres, and the clip rectangle of the quantity curves.
struct CpDrawLog {
    struct Text {
        double x = 0, y = 0;
        std::string text;
    };
    struct Line {
        CDeviceColor colour;
        std::vector<CDevicePointD> points;
    };
    std::vector<Text> texts;
    std::vector<Line> lines;
    std::vector<Line> heads;
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
};

// Whether the document has the data of a page kind (kind 1 and 4 always).
bool CpGraphAvailable(const CDocumentContent& doc, int kind);

class CCpGraphs {
public:
    CCpGraphs(CDocumentContent& doc, CDrawingDevice& device, CDrawingFrame& frame);

    // Draws frame `page` (1-based, clamped to the frames) as page kind `kind` (1..13), and
    // copies the kind into the document for the table export. Returns the page drawn (0 when
    // there are no frames).
    int DrawCpGraphs(int page, int kind, double drawingWidth = 0, double drawingHeight = 0);
    void SetLog(CpDrawLog* log) { m_log = log; }

    void DrawCpQuantityGraph(const std::string& title, const std::vector<const CPointArray*>& arrays, double yBottom,
                             double yTop, double step, int decimals);
    void DrawCpVectors();
    void DrawDisplacementView(bool momentum);
    void DrawRotatedSection(double x0, double yc, double k, double theta);
    void DrawFlowArrows(double xStart, double yFirst, double xEnd, double yLast);
    void DrawBoundaryLayerOffset(double x0, double yc, double k, double theta, const CPointArray& values,
                                 const CPointArray& surface, bool upper);
    void DrawArrow(double x1, double y1, double x2, double y2, const CDevicePen& pen, CDeviceColor fill, double length);
    static void RotatePoint(double x, double y, double theta, double& rx, double& ry);

private:
    void Text(double x, double y, TextHAlign align, const std::string& text);
    void Polyline(const std::vector<CDevicePointD>& points);
    void Line(double x1, double y1, double x2, double y2);
    const CPointArray* FrameArray(const CPointArrayList* lists, int side) const;

    CDocumentContent& m_doc;
    CDrawingDevice& m_dev;
    CDrawingFrame& m_frame;
    CpDrawLog* m_log = nullptr;
    int m_frameIndex = -1;
    double m_alpha = 0;
    double m_left = 1.0, m_bottom = 1.0, m_textLine = 8.0;
    CDevicePen m_solid, m_dotted, m_thin[3], m_wide[3];
    CDeviceFont m_bold, m_light;
};

}  // namespace velmora
