// The pages of the polar windows (kinds 3, 4, 5, 7): a header naming what is shown, a legend
// that gives every curve its colour, the page's graphs and the footer, on the 278 x 203 mm page.
// Kinds 3, 4 and 7 have five pages (Cl(Cd); Cl and Cd, Cl/Cd and Cm, transition and power factor
// against alpha), kind 5 four (the same against the Reynolds number).
//
// The archive keeps no transition positions, so the transition pages show their grids with a
// note saying so instead of curves of zeros. Points that give no finite value (Cl/Cd at Cd 0) are
// left out of their curve.
#pragma once

#include "document/document_content.h"
#include "document/drawing_frame.h"
#include "platform/device/drawing_device.h"
#include "render/graph_grid.h"

#include <array>
#include <string>
#include <vector>

namespace velmora {

inline constexpr int kMsgNoTransitionData = 64830;

// What a draw put on the page, for the tests and the read-out of the view: texts at their page
// positions, and every curve and outline as the device points it was drawn with.
struct PolarDrawLog {
    struct Text {
        double x = 0, y = 0;
        std::string text;
    };
    struct Curve {
        int graph = 0;  // 0 left or only graph, 1 right graph
        int slot = 0;
        std::vector<CDevicePoint> points;
    };
    std::vector<Text> texts;
    std::vector<Curve> curves;
    std::vector<std::vector<CDevicePoint>> outlines;
};

class CPolarGraphs {
public:
    CPolarGraphs(const CDocumentContent& doc, CDrawingDevice& device, CDrawingFrame& frame);

    static int PageCount(int kind) { return kind == 5 ? 4 : 5; }

    // Draws `page` of the document's kind (clamped to the kind's pages); returns the page drawn.
    // drawingWidth/Height: the paper when printing, else 0 for the page itself.
    int DrawPolars(int page, double drawingWidth = 0, double drawingHeight = 0);
    void SetLog(PolarDrawLog* log) { m_log = log; }

    // The graphs of the last draw (the second is empty on one-graph pages).
    std::array<GraphFrame, 2> ReadOut{};
    int ReadOutGraphs = 0;

    void DrawPolarsType1();
    void DrawPolarsType2();
    void DrawPolarsType3();
    void DrawPolarsType4();

    void DrawClCdPage(int slots);
    void DrawLiftDragPage(int slots);
    void DrawEfficiencyMomentPage(int slots);
    void DrawTransitionPage(int slots);
    void DrawPowerFactorPage(int slots);
    void DrawReLiftDragPage(bool logarithmic);
    void DrawReEfficiencyMomentPage(bool logarithmic);
    void DrawReTransitionPage(bool logarithmic);
    void DrawRePowerFactorPage(bool logarithmic);

private:
    enum class Quantity { Cl, Cd, ClCd, Cm, XtrTop, XtrBottom, PowerFactor };
    struct Axis {
        double min = 0, max = 1, step = 1;
        int decimals = 0;
        std::string name;
    };

    void Begin();
    void End();
    void HeaderOneSection();
    void LegendOneSection(bool alphaSeries);
    void HeaderAndLegendSections();
    void LegendType4();
    void Footer();
    void DrawSectionOutline(const std::string& name, double x0, double y0, double c, const CDevicePen& pen);

    // One graph of alpha or Reynolds curves: grid, then the curves of the shown slots.
    void PlotAlphaGraph(int layout, const std::string& title, Quantity x, const Axis& xa, Quantity y,
                        const Axis& ya, int slots);
    void PlotReGraph(int layout, const std::string& title, Quantity y, const Axis& ya, bool logarithmic);
    GraphFrame PlaceGraph(int layout, const std::string& title, const Axis& xa, const Axis& ya, bool logX);
    void TransitionNote(const GraphFrame& f);
    void DrawCurve(int graph, int slot, const std::vector<CDevicePointD>& pagePoints, bool clip, const GraphFrame& f);

    void Text(double x, double y, TextHAlign align, const std::string& text);
    void MoveTo(double x, double y);
    void LineTo(double x, double y);

    const CDocumentContent& m_doc;
    const CPolarDocument& m_polars;
    CDrawingDevice& m_dev;
    CDrawingFrame& m_frame;
    PolarDrawLog* m_log = nullptr;
    CDocumentRequest m_req;
    int m_page = 1;
    double m_drawW = 0, m_drawH = 0;
    double m_left = 1.0, m_bottom = 1.0, m_textLine = 8.0;
    CDevicePen m_solid, m_dotted;
    CDeviceFont m_bold, m_light;
    std::vector<CDevicePen> m_curvePens;  // by slot
};

// The first `count` characters of a name (whole UTF-8 characters).
std::string CutName(const std::string& name, int count = 40);

}  // namespace velmora
