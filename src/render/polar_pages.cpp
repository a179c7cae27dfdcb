// The page drawers of the polar windows: the graphs of one page and their curves.
#include "platform/string_table.h"
#include "render/polar_graphs.h"

#include <cmath>
#include <limits>

namespace velmora {

namespace {

// Drag at or below this size counts as none, so it is never divided by.
constexpr double kNoDrag = 0.00001;
// Marks a point without a value. DrawCurve breaks the curve there.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Draws the grid and returns the frame the caller scales its curves with. The curves come
// afterwards and so lie over the grid. The axis limits become a minimum and a range, and the
// plotters divide by that range, so max must differ from min.
GraphFrame CPolarGraphs::PlaceGraph(int layout, const std::string& title, const Axis& xa, const Axis& ya, bool logX)
{
    GraphFrame f;
    GetGraphRect(m_frame.Page().width, m_left, m_textLine, layout, f);
    f.xMin = xa.min;
    f.xRange = xa.max - xa.min;
    f.xStep = xa.step;
    f.xDecimals = xa.decimals;
    f.xName = xa.name;
    f.yMin = ya.min;
    f.yRange = ya.max - ya.min;
    f.yStep = ya.step;
    f.yDecimals = ya.decimals;
    f.yName = ya.name;
    f.title = title;
    f.logX = logX ? 1 : 0;
    GraphPens pens{m_solid, m_dotted, m_bold};
    GraphTextHook hook;
    if (m_log)
        hook = [this](double x, double y, const std::string& t) { m_log->texts.push_back({x, y, t}); };
    DrawGraphGrid(m_dev, m_frame, pens, f, hook);
    // Layout 3 is the right-hand graph and takes the second place; the other layouts take the
    // first.
    const int slot = layout == 3 ? 1 : 0;
    ReadOut[static_cast<size_t>(slot)] = f;
    ReadOutGraphs = std::max(ReadOutGraphs, slot + 1);
    return f;
}

// Takes page millimetres and converts them to device points. The pen comes from the slot, so the
// legend must have filled the pens before.
void CPolarGraphs::DrawCurve(int graph, int slot, const std::vector<CDevicePointD>& page, bool clip, const GraphFrame& f)
{
    // A point without a finite value breaks the curve: what lies on either side is drawn,
    // nothing is invented in between.
    std::vector<CDevicePoint> run;
    // Draws and logs the points gathered so far, then starts afresh. A single point between two
    // gaps leaves no mark, since a line needs two.
    auto flush = [&]() {
        if (run.size() >= 2) {
            m_dev.Polyline(std::span<const CDevicePoint>(run));
            if (m_log)
                m_log->curves.push_back({graph, slot, run});
        }
        run.clear();
    };
    int saved = 0;
    // Clipping keeps values beyond the axis limits from running outside the graph. The device
    // state is saved first so that the clip ends with this curve.
    if (clip) {
        saved = m_dev.SaveDC();
        int l = m_frame.ToDeviceX(f.left), t = m_frame.ToDeviceY(f.top);
        int r = m_frame.ToDeviceX(f.right) + 1, b = m_frame.ToDeviceY(f.bottom) + 1;
        m_dev.IntersectClipRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
    }
    m_dev.SelectPen(m_curvePens[static_cast<size_t>(slot)]);
    for (const CDevicePointD& p : page) {
        // The bound of a million millimetres keeps the conversion to whole device units from
        // overflowing when a value is finite but far off the scale.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e6 || std::fabs(p.y) > 1e6) {
            flush();
            continue;
        }
        run.push_back({m_frame.ToDeviceX(p.x), m_frame.ToDeviceY(p.y)});
    }
    flush();
    if (clip)
        m_dev.RestoreDC(saved);
    m_dev.SelectPen(m_solid);
}

namespace {

// The numbers follow the order of the Quantity enumeration, which callers cast to int; reordering
// one without the other would plot the wrong column.
double ValueOf(const PolarRow& r, int q)
{
    switch (q) {
    case 0: return r.Cl;
    case 1: return r.Cd;
    case 2: return std::fabs(r.Cd) > kNoDrag ? r.Cl / r.Cd : kNaN;
    case 3: return r.Cm;
    case 4: return r.XtrTop;
    case 5: return r.XtrBottom;
    // The power is taken of the absolute value, because a negative base with exponent 1.5 gives no
    // number, and the sign is put back: Cl -0.25 with Cd 0.01 gives -0.125 / 0.01 = -12.5.
    case 6: return std::fabs(r.Cd) > kNoDrag ? std::copysign(std::pow(std::fabs(r.Cl), 1.5), r.Cl) / r.Cd : 0.0;
    default: return r.First;  // alpha or the Reynolds number
    }
}

// One past the last Quantity, so ValueOf falls through to its default and gives the row's first
// column.
constexpr int kFirst = 7;

}  // namespace

void CPolarGraphs::PlotAlphaGraph(int layout, const std::string& title, Quantity xq, const Axis& xa, Quantity yq,
                                  const Axis& ya, int slots)
{
    const GraphFrame f = PlaceGraph(layout, title, xa, ya, false);
    const int graph = layout == 3 ? 1 : 0;
    const double sx = (f.right - f.left) / f.xRange, sy = (f.bottom - f.top) / f.yRange;
    // Only Cd is honoured as a horizontal quantity; any other value means alpha. That is why the
    // pages against alpha pass Cl here.
    const int xIndex = xq == Quantity::Cd ? 1 : kFirst;
    const int yIndex = static_cast<int>(yq);
    // Bounded by the pens as well as the series, so that each slot drawn has a pen.
    const int n = std::min<int>(slots, static_cast<int>(std::min(m_polars.PolarSeries.size(), m_curvePens.size())));
    for (int i = 0; i < n; ++i) {
        const PolarSeriesRecord& s = m_polars.PolarSeries[static_cast<size_t>(i)];
        if (!s.SeriesChecked || s.SeriesRows.empty())
            continue;
        // For Cl/Cd the first row decides for the whole curve: with no drag there, the series is
        // left out.
        if (yq == Quantity::ClCd && std::fabs(s.SeriesRows.front().Cd) <= kNoDrag)
            continue;
        std::vector<CDevicePointD> pts;
        pts.reserve(s.SeriesRows.size());
        // Page y grows downwards, so values are measured up from the bottom edge. With the bottom
        // at 190 mm and 60 mm per unit of Cl, a Cl of 0.5 above a minimum of 0 lands at 160.
        for (const PolarRow& r : s.SeriesRows)
            pts.push_back({f.left + sx * (ValueOf(r, xIndex) - f.xMin), f.bottom - sy * (ValueOf(r, yIndex) - f.yMin)});
        DrawCurve(graph, i, pts, m_req.Clip != 0, f);
    }
}

// Plots one curve per checked alpha series, using the pens of the alpha legend. Only the
// horizontal placing depends on the logarithmic choice; the vertical one is linear either way.
void CPolarGraphs::PlotReGraph(int layout, const std::string& title, Quantity yq, const Axis& ya, bool logarithmic)
{
    const CScalaGraficiPolari& sc = m_polars.Scale;
    // Without a positive decade there is no logarithm to draw with: the axis stays linear.
    const bool logX = logarithmic && sc.ReDecadeMin > 0 && sc.ReDecadeMax > sc.ReDecadeMin;
    Axis xa{logX ? double(sc.ReDecadeMin) : double(sc.ReMin), logX ? double(sc.ReDecadeMax) : double(sc.ReMax),
            double(CScalaGraficiPolari::kReStep), 0, "Re"};
    const GraphFrame f = PlaceGraph(layout, title, xa, ya, logX);
    const int graph = layout == 3 ? 1 : 0;
    const double w = f.right - f.left;
    const double sx = w / f.xRange, sy = (f.bottom - f.top) / f.yRange;
    // The logarithms of the two ends of the axis. The linear case does not use them.
    const double l0 = logX ? std::log10(double(sc.ReDecadeMin)) : 0, l1 = logX ? std::log10(double(sc.ReDecadeMax)) : 1;
    const int yIndex = static_cast<int>(yq);
    const int n = std::min<int>(static_cast<int>(m_polars.AlphaSeries.size()), static_cast<int>(m_curvePens.size()));
    for (int i = 0; i < n; ++i) {
        const AlphaSeriesRecord& a = m_polars.AlphaSeries[static_cast<size_t>(i)];
        if (!a.Checked || a.Rows.empty())
            continue;
        if (yq == Quantity::ClCd && std::fabs(a.Rows.front().Cd) <= kNoDrag)
            continue;
        std::vector<CDevicePointD> pts;
        for (const PolarRow& r : a.Rows) {
            // The position is the share of the logarithmic span: between 10000 and 1000000, a
            // value of 100000 gives (5 - 4) / (6 - 4), the middle of the graph. Zero or less has
            // no logarithm and breaks the curve.
            const double x = logX ? (r.First > 0 ? f.left + w * (std::log10(r.First) - l0) / (l1 - l0) : kNaN)
                                  : f.left + sx * (r.First - f.xMin);
            pts.push_back({x, f.bottom - sy * (ValueOf(r, yIndex) - f.yMin)});
        }
        DrawCurve(graph, i, pts, m_req.Clip != 0, f);
    }
}

// Writes the note in the middle of a graph already placed, raised 2 mm because text hangs down
// from its y. The bold font is selected again for what is drawn next.
void CPolarGraphs::TransitionNote(const GraphFrame& f)
{
    m_dev.SelectFont(m_light);
    Text((f.left + f.right) / 2, (f.top + f.bottom) / 2 - 2, TextHAlign::Center, LoadString(kMsgNoTransitionData));
    m_dev.SelectFont(m_bold);
}

void CPolarGraphs::DrawClCdPage(int slots)
{
    const CScalaGraficiPolari& s = m_polars.Scale;
    // A single graph in layout 1, with Cd marked every 0.01; the paired graphs of the next page
    // mark it every 0.02.
    PlotAlphaGraph(1, "Cl(Cd):", Quantity::Cd, {s.CdMin, s.CdMax, 0.01, 2, "Cd"}, Quantity::Cl,
                   {s.ClMin, s.ClMax, 0.5, 1, "Cl"}, slots);
}

void CPolarGraphs::DrawLiftDragPage(int slots)
{
    const CScalaGraficiPolari& s = m_polars.Scale;
    const Axis alpha{s.AlfaMin, s.AlfaMax, 5, 0, "alpha"};
    PlotAlphaGraph(2, "Cl(alpha):", Quantity::Cl, alpha, Quantity::Cl, {s.ClMin, s.ClMax, 0.5, 1, "Cl"}, slots);
    PlotAlphaGraph(3, "Cd(alpha):", Quantity::Cl, alpha, Quantity::Cd, {s.CdMin, s.CdMax, 0.02, 2, "Cd"}, slots);
}

void CPolarGraphs::DrawEfficiencyMomentPage(int slots)
{
    const CScalaGraficiPolari& s = m_polars.Scale;
    const Axis alpha{s.AlfaMin, s.AlfaMax, 5, 0, "alpha"};
    PlotAlphaGraph(2, "Cl/Cd(alpha):", Quantity::Cl, alpha, Quantity::ClCd, {s.ClCdMin, s.ClCdMax, 50, 0, "Cl/Cd"},
                   slots);
    PlotAlphaGraph(3, "Cm(alpha):", Quantity::Cl, alpha, Quantity::Cm, {s.CmMin, s.CmMax, 0.1, 2, "Cm"}, slots);
}

// The slot count is ignored, as no curves are drawn. The vertical axes run from 0 to 1 whatever
// the document's scale says.
void CPolarGraphs::DrawTransitionPage(int)
{
    const CScalaGraficiPolari& s = m_polars.Scale;
    const Axis alpha{s.AlfaMin, s.AlfaMax, 5, 0, "alpha"};
    TransitionNote(PlaceGraph(2, "Top Xtr(alpha):", alpha, {0, 1, 0.2, 2, "T Xtr"}, false));
    TransitionNote(PlaceGraph(3, "Bottom Xtr(alpha):", alpha, {0, 1, 0.2, 2, "B Xtr"}, false));
}

void CPolarGraphs::DrawPowerFactorPage(int slots)
{
    const CScalaGraficiPolari& s = m_polars.Scale;
    // Only the left-hand place is filled, so the read-out counts one graph for this page.
    PlotAlphaGraph(2, "Power Factor(alpha) = Cl^1.5/Cd(alpha) :", Quantity::Cl, {s.AlfaMin, s.AlfaMax, 5, 0, "alpha"},
                   Quantity::PowerFactor, {s.PFMin, s.PFMax, 50, 0, "P.F."}, slots);
}

void CPolarGraphs::DrawReLiftDragPage(bool logarithmic)
{
    const CScalaGraficiPolari& s = m_polars.Scale;
    PlotReGraph(2, "Cl(Re):", Quantity::Cl, {s.ClMin, s.ClMax, 0.5, 1, "Cl"}, logarithmic);
    PlotReGraph(3, "Cd(Re):", Quantity::Cd, {s.CdMin, s.CdMax, 0.02, 2, "Cd"}, logarithmic);
}

void CPolarGraphs::DrawReEfficiencyMomentPage(bool logarithmic)
{
    const CScalaGraficiPolari& s = m_polars.Scale;
    PlotReGraph(2, "Cl/Cd(Re):", Quantity::ClCd, {s.ClCdMin, s.ClCdMax, 50, 0, "Cl/Cd"}, logarithmic);
    PlotReGraph(3, "Cm(Re):", Quantity::Cm, {s.CmMin, s.CmMax, 0.1, 2, "Cm"}, logarithmic);
}

void CPolarGraphs::DrawReTransitionPage(bool logarithmic)
{
    const CScalaGraficiPolari& s = m_polars.Scale;
    // The same test as in PlotReGraph, repeated because this page places its grids directly. The
    // two must agree, or the pages of one document would differ in their Reynolds axis.
    const bool logX = logarithmic && s.ReDecadeMin > 0 && s.ReDecadeMax > s.ReDecadeMin;
    const Axis re{logX ? double(s.ReDecadeMin) : double(s.ReMin), logX ? double(s.ReDecadeMax) : double(s.ReMax),
                  double(CScalaGraficiPolari::kReStep), logX ? 1 : 0, "Re"};
    TransitionNote(PlaceGraph(2, "Top Xtr(Re):", re, {0, 1, 0.2, 2, "T Xtr"}, logX));
    TransitionNote(PlaceGraph(3, "Bottom Xtr(Re):", re, {0, 1, 0.2, 2, "B Xtr"}, logX));
}

void CPolarGraphs::DrawRePowerFactorPage(bool logarithmic)
{
    const CScalaGraficiPolari& s = m_polars.Scale;
    PlotReGraph(2, "Power Factor(Re) = Cl^1.5/Cd(Re) :", Quantity::PowerFactor, {s.PFMin, s.PFMax, 50, 0, "P.F."},
                logarithmic);
}

}  // namespace velmora
