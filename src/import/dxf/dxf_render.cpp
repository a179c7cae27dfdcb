#include "import/dxf/dxf_render.h"

#include "drawing/model/curve_entity.h"
#include "kernel/curves/forwarders.h"
#include "platform/device/cairo_device.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

namespace velmora {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// Coordinates beyond this are damaged: such an entity draws nothing and has no extents.
constexpr double kHuge = 1e12;
// A dash walk draws at most this many pieces per segment, then the rest solid.
constexpr int kMaxDashPieces = 200000;
// Below this many top-level entities one thread paints: the bands' setup would cost more.
constexpr std::size_t kBandedPaintEntities = 4096;
// With a cancel callback the bands paint this many entities at a time, asked beforehand.
constexpr std::size_t kBandChunk = 2048;
// A banded paint works out the geometry of this many entities at a time before the bands play
// it (about 25 MB of recorded calls for the random drawing of the benchmark; fewer slices wait
// less at their barriers).
constexpr std::size_t kRecordSlice = 32768;
// The first slice, recorded before any band can start, is smaller.
constexpr std::size_t kFirstSlice = 4096;
// A banded paint lays out its texts beside the bands when the view shows at least this many
// (each takes some 15 us; the layer they go on costs some 8 ms on a 2000 x 2000 image).
constexpr std::size_t kLayerTexts = 512;
// Device units by which an entity's ink may pass its culling box (thin pens, antialiasing).
constexpr double kBandMargin = 64.0;
// Rows by which the ink of a line of the one-pixel pens of a culled banded paint may pass its
// ends: its band of width at most 1.42 about pixel centres covers at most three rows a column,
// from the row above the upper end's to two below the lower end's. A band plays no line
// further from it, nor any run of lines further (most of the short chords of arcs).
constexpr double kLineReach = 4.0;
// Bands of about this many rows (a 2000-pixel row: 512 kB a band): about two a thread on a
// 16-core machine, so that the threads taking them as they come share the heavy middle bands
// of a drawing; more bands would repeat the work of the lines that cross them.
constexpr int kBandRows = 64;

bool Finite(double v) { return DxfUsable(v); }
bool Finite(const DxfPoint3& p) { return Finite(p.x) && Finite(p.y); }
// DxfTrunc, inline: every point of a paint passes here.
inline double Trunc(double v) { return std::isfinite(v) ? std::trunc(std::clamp(v, -1e9, 1e9)) : 0.0; }
int TruncInt(double v) { return static_cast<int>(DxfTrunc(v)); }

const DxfLayerRecord* LayerById(const DxfDrawingData& d, int id) { return DxfRecordById(d.layers, id); }
const DxfLineTypeRecord* LineTypeById(const DxfDrawingData& d, int id) { return DxfRecordById(d.lineTypes, id); }

bool LayerHides(const DxfLayerRecord* layer) { return layer && (layer->visible == 0 || (layer->flags & 1)); }

std::array<std::uint32_t, 256> MakePalette()
{
    std::array<std::uint32_t, 256> p {};
    auto rgb = [](int r, int g, int b) {
        return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) | (static_cast<std::uint32_t>(b) << 16);
    };
    p[0] = rgb(255, 255, 255);
    p[1] = rgb(255, 0, 0);
    p[2] = rgb(255, 255, 0);
    p[3] = rgb(0, 255, 0);
    p[4] = rgb(0, 255, 255);
    p[5] = rgb(0, 0, 255);
    p[6] = rgb(255, 0, 255);
    p[7] = rgb(255, 255, 255);
    p[8] = rgb(128, 128, 128);
    p[9] = rgb(192, 192, 192);
    static const int values[5] = { 255, 204, 153, 127, 76 };
    for (int n = 10; n < 250; ++n) {
        const int hue = (n / 10 - 1) * 15;
        const int big = values[(n % 10) / 2];
        const int small = (n % 2) ? big / 2 : 0;
        const int sector = hue / 60;
        const double pos = (hue % 60) / 60.0;
        const int rising = small + static_cast<int>((big - small) * pos);
        const int falling = small + static_cast<int>((big - small) * (1.0 - pos));
        int r = 0, g = 0, b = 0;
        switch (sector) {
        case 0: r = big; g = rising; b = small; break;
        case 1: r = falling; g = big; b = small; break;
        case 2: r = small; g = big; b = rising; break;
        case 3: r = small; g = falling; b = big; break;
        case 4: r = rising; g = small; b = big; break;
        default: r = big; g = small; b = falling; break;
        }
        p[n] = rgb(r, g, b);
    }
    p[101] = rgb(127, 255, 129);
    static const int greys[6] = { 51, 91, 132, 173, 214, 255 };
    for (int i = 0; i < 6; ++i)
        p[250 + i] = rgb(greys[i], greys[i], greys[i]);
    return p;
}

// The arc's true extents through a curve entity of the drawing model.
void AddArcExtents(DxfRect& r, double cx, double cy, double radius, double start, double sweep)
{
    if (!(sweep > 0.0) || !(radius > 0.0)) {
        r.Add(cx + radius * std::cos(start), cy + radius * std::sin(start));
        return;
    }
    CCurveEntity e;
    e.BeginPolyline(cx + radius * std::cos(start), cy + radius * std::sin(start));
    e.ArcTo(cx, cy, radius, start, sweep, 1, 0);
    const CViewExtents x = e.GetExtents();
    if (x.left <= x.right && x.bottom <= x.top) {
        r.Add(x.left, x.bottom);
        r.Add(x.right, x.top);
    } else {
        r.Add(cx - radius, cy - radius);
        r.Add(cx + radius, cy + radius);
    }
}

// A bulged polyline segment as an arc: centre, signed radius, included angle.
struct BulgeArc {
    double cx = 0.0, cy = 0.0, rho = 0.0, theta = 0.0;
};

bool BulgeSegment(double x0, double y0, double x1, double y1, double bulge, BulgeArc& out)
{
    if (std::trunc(bulge * 10000.0) == 0.0 || !Finite(bulge))
        return false;
    const double chord = std::hypot(x1 - x0, y1 - y0);
    if (!(chord > 0.0))
        return false;
    out.theta = 4.0 * std::atan(bulge);
    out.rho = (chord / 2.0) / std::sin(out.theta / 2.0);
    const double alpha = std::atan2(y1 - y0, x1 - x0) + (kPi - out.theta) / 2.0;
    out.cx = x0 + out.rho * std::cos(alpha);
    out.cy = y0 + out.rho * std::sin(alpha);
    return Finite(out.cx) && Finite(out.cy) && Finite(out.rho);
}

// The vertices in file order: index i of n counts from the stored last.
const DxfVertex& FileVertex(const std::vector<DxfVertex>& v, std::size_t i) { return v[v.size() - 1 - i]; }

std::size_t PolylineFirst(const DxfPolylineData& p) { return p.flags == 64 ? 3 : 0; }

int ExtentsOf(const DxfDrawingData& d, const DxfEntityHeap& heap, const DxfEntityHeader& h, DxfRect& r,
              DxfInsertPath& path, bool exactArcs);

void AddMatrixBox(DxfRect& out, const DxfRect& in, const DxfMatrix& m)
{
    const double xs[2] = { in.left, in.right }, ys[2] = { in.bottom, in.top };
    for (double x : xs)
        for (double y : ys) {
            double ox = 0.0, oy = 0.0;
            m.Apply(x, y, ox, oy);
            out.Add(ox, oy);
        }
}

int ExtentsOf(const DxfDrawingData& d, const DxfEntityHeap& heap, const DxfEntityHeader& h, DxfRect& r,
              DxfInsertPath& path, bool exactArcs)
{
    const auto i = static_cast<std::size_t>(h.dataIndex);
    switch (h.kind) {
    case kDxfLine: {
        const auto& e = heap.lines.at(i);
        if (!Finite(e.start) || !Finite(e.end))
            return 0;
        r.Add(e.start.x, e.start.y);
        r.Add(e.end.x, e.end.y);
        return 1;
    }
    case kDxfCircle: {
        const auto& e = heap.circles.at(i);
        if (!Finite(e.centre) || !Finite(e.radius))
            return 0;
        r.Add(e.centre.x - e.radius, e.centre.y - e.radius);
        r.Add(e.centre.x + e.radius, e.centre.y + e.radius);
        return 1;
    }
    case kDxfArc: {
        const auto& e = heap.arcs.at(i);
        if (!Finite(e.centre) || !Finite(e.radius) || !Finite(e.startAngle) || !Finite(e.endAngle))
            return 0;
        double s = e.startAngle, en = e.endAngle;
        if (en < s)
            en += 360.0;
        if (exactArcs) {
            AddArcExtents(r, e.centre.x, e.centre.y, std::fabs(e.radius), s * kPi / 180.0, (en - s) * kPi / 180.0);
        } else {
            r.Add(e.centre.x - e.radius, e.centre.y - e.radius);
            r.Add(e.centre.x + e.radius, e.centre.y + e.radius);
        }
        return 1;
    }
    case kDxfSolid: {
        const auto& e = heap.solids.at(i);
        for (const auto& c : e.corners) {
            if (!Finite(c))
                return 0;
        }
        for (const auto& c : e.corners)
            r.Add(c.x, c.y);
        return 1;
    }
    case kDxfPolyline: {
        const auto& e = heap.polylines.at(i);
        const auto& v = e.vertices;
        if (v.empty())
            return 0;
        for (const auto& p : v)
            if (!Finite(p.x) || !Finite(p.y))
                return 0;
        const std::size_t first = PolylineFirst(e);
        if (first >= v.size())
            return 0;
        r.Add(FileVertex(v, first).x, FileVertex(v, first).y);
        for (std::size_t k = first; k + 1 < v.size(); ++k) {
            const auto& a = FileVertex(v, k);
            const auto& b = FileVertex(v, k + 1);
            if (!exactArcs) {
                // For culling: an arc keeps within its bulge's sagitta (|bulge| x half the
                // chord) of the chord's box, whatever its size; no arc worked out.
                if (std::trunc(a.bulge * 10000.0) != 0.0 && Finite(a.bulge)) {
                    const double sagitta = std::fabs(a.bulge) * 0.5 * std::hypot(b.x - a.x, b.y - a.y);
                    r.Add(std::min(a.x, b.x) - sagitta, std::min(a.y, b.y) - sagitta);
                    r.Add(std::max(a.x, b.x) + sagitta, std::max(a.y, b.y) + sagitta);
                }
                r.Add(b.x, b.y);
                continue;
            }
            BulgeArc arc;
            if (BulgeSegment(a.x, a.y, b.x, b.y, a.bulge, arc)) {
                const double rho = std::fabs(arc.rho);
                if (exactArcs) {
                    // Counter-clockwise from the start for a positive bulge, from the end otherwise.
                    const double sx = arc.theta > 0 ? a.x : b.x, sy = arc.theta > 0 ? a.y : b.y;
                    AddArcExtents(r, arc.cx, arc.cy, rho, std::atan2(sy - arc.cy, sx - arc.cx), std::fabs(arc.theta));
                } else {
                    r.Add(arc.cx - rho, arc.cy - rho);
                    r.Add(arc.cx + rho, arc.cy + rho);
                }
            }
            r.Add(b.x, b.y);
        }
        return 1;
    }
    case kDxfLeader: {
        const auto& e = heap.leaders.at(i);
        if (e.points.empty())
            return 0;
        for (const auto& p : e.points)
            if (!Finite(p.x) || !Finite(p.y))
                return 0;
        for (const auto& p : e.points)
            r.Add(p.x, p.y);
        return 1;
    }
    case kDxfSpline: {
        const auto& e = heap.splines.at(i);
        // A spline with fit points only is measured by them.
        const auto& pts = e.controlPoints.empty() ? e.fitPoints : e.controlPoints;
        if (pts.empty())
            return 0;
        for (const auto& p : pts)
            if (!Finite(p))
                return 0;
        for (const auto& p : pts)
            r.Add(p.x, p.y);
        return 1;
    }
    case kDxfInsert: {
        const auto& e = heap.inserts.at(i);
        DxfRect inner;
        const DxfStoredBlock* block = DxfInsertBlock(d, e);
        if (!block || !Finite(e.point) || !Finite(e.scaleX) || !Finite(e.scaleY) || !Finite(e.rotation))
            return 1;
        const int index = static_cast<int>(block - d.blocks.data());
        if (!path.Enter(index))
            return 1;
        for (const auto& bh : block->heap.records) {
            if (bh.erased)
                continue;
            DxfRect one;
            if (ExtentsOf(d, block->heap, bh, one, path, exactArcs) && !one.Empty())
                inner.Add(one);
        }
        path.Leave();
        if (!inner.Empty())
            AddMatrixBox(r, inner, DxfInsertMatrix(DxfMatrix {}, e, block->record));
        return 1;
    }
    case kDxfDimension:
        return 1;
    case kDxfText:
    case kDxfMText: {
        // Texts have no extents; for culling alone a box that surely holds every line: as far
        // as the text has characters, each 1.5 heights wide (or the width factor's more), from
        // both of its points.
        if (exactArcs)
            return 0;
        const auto& e = heap.texts.at(i);
        double height = e.height;
        if (!(height > 0.0))
            if (const auto* style = DxfRecordById(d.textStyles, e.styleId))
                height = style->fixedHeight;
        const double stretch = h.kind == kDxfText ? std::max(1.0, e.widthFactor) : 1.0;
        const double reach = (static_cast<double>(e.text.size()) + 2.0) * height * 1.5 * stretch;
        if (!(height > 0.0) || !Finite(reach) || !Finite(e.insertion) || !Finite(e.second))
            return 0;
        r.Add(e.insertion.x - reach, e.insertion.y - reach);
        r.Add(e.insertion.x + reach, e.insertion.y + reach);
        if (h.kind == kDxfText && DxfTextAnchorsOnSecond(e.alignment)) {
            r.Add(e.second.x - reach, e.second.y - reach);
            r.Add(e.second.x + reach, e.second.y + reach);
        }
        return 1;
    }
    default:
        return 0;
    }
}

}  // namespace

bool DxfUsable(double v) { return std::isfinite(v) && std::fabs(v) < kHuge; }

double DxfTrunc(double v)
{
    if (!std::isfinite(v))
        return 0.0;
    return std::trunc(std::clamp(v, -1e9, 1e9));
}

DxfMatrix DxfMatrix::Times(const DxfMatrix& in) const
{
    DxfMatrix r;
    r.a = a * in.a + b * in.c;
    r.b = a * in.b + b * in.d;
    r.c = c * in.a + d * in.c;
    r.d = c * in.b + d * in.d;
    r.e = a * in.e + b * in.f + e;
    r.f = c * in.e + d * in.f + f;
    return r;
}

double DxfMatrix::MaxScale() const { return std::max(std::hypot(a, c), std::hypot(b, d)); }
double DxfMatrix::Rotation() const { return std::atan2(c, a); }

void DxfRect::Add(double x, double y)
{
    top = std::max(top, y);
    bottom = std::min(bottom, y);
    left = std::min(left, x);
    right = std::max(right, x);
}

void DxfRect::Add(const DxfRect& r)
{
    Add(r.left, r.bottom);
    Add(r.right, r.top);
}

bool DxfInsertPath::Enter(int blockIndex)
{
    if (m_depth >= kDxfMaxInsertDepth)
        return false;
    for (int i = 0; i < m_depth; ++i)
        if (m_blocks[static_cast<std::size_t>(i)] == blockIndex)
            return false;
    m_blocks[static_cast<std::size_t>(m_depth++)] = blockIndex;
    return true;
}

const DxfStoredBlock* DxfInsertBlock(const DxfDrawingData& drawing, const DxfInsertData& insert)
{
    const int index = insert.blockId == -1 ? DxfDrawingBlockIndexByName(drawing, insert.blockName)
                                           : DxfDrawingBlockIndexById(drawing, insert.blockId);
    if (index < 0 || index >= static_cast<int>(drawing.blocks.size()))
        return nullptr;
    return &drawing.blocks[static_cast<std::size_t>(index)];
}

DxfMatrix DxfInsertMatrix(const DxfMatrix& parent, const DxfInsertData& insert, const DxfBlockRecord& block)
{
    const double r = insert.rotation * kPi / 180.0;
    const double cr = std::cos(r), sr = std::sin(r);
    DxfMatrix local;
    local.a = cr * insert.scaleX;
    local.b = -sr * insert.scaleY;
    local.c = sr * insert.scaleX;
    local.d = cr * insert.scaleY;
    // translate(P) x R x S x translate(-B)
    local.e = insert.point.x - (local.a * block.base.x + local.b * block.base.y);
    local.f = insert.point.y - (local.c * block.base.x + local.d * block.base.y);
    return parent.Times(local);
}

bool DxfWalkInsert(const DxfDrawingData& drawing, const DxfInsertData& insert, const DxfMatrix& parent,
                   DxfInsertPath& path, const DxfEntityVisit& visit)
{
    const DxfStoredBlock* block = DxfInsertBlock(drawing, insert);
    if (!block || !Finite(insert.point) || !Finite(insert.scaleX) || !Finite(insert.scaleY) || !Finite(insert.rotation))
        return false;
    if (!path.Enter(static_cast<int>(block - drawing.blocks.data())))
        return false;
    const DxfMatrix m = DxfInsertMatrix(parent, insert, block->record);
    for (const auto& h : block->heap.records)
        visit(block->heap, h, m);
    path.Leave();
    return true;
}

std::uint32_t DxfPaletteColour(int index)
{
    static const std::array<std::uint32_t, 256> palette = MakePalette();
    if (index < 0 || index > 255)
        index = 0;
    return palette[static_cast<std::size_t>(index)];
}

int DxfDrawingSetViewport(DxfDrawingData* drawing, int x, int y, int width, int height)
{
    if (!drawing)
        return 0;
    DxfViewState& v = drawing->view;
    v.deviceLeft = x;
    v.deviceTop = y;
    v.deviceRight = x + width;
    v.deviceBottom = y + height;
    v.scale = 20.0;
    v.zoom = 1.0;
    v.viewLeft = 0.0;
    v.viewBottom = 0.0;
    return 1;
}

int DxfDrawingGetView(const DxfDrawingData* drawing, DxfViewState& out)
{
    if (!drawing)
        return 0;
    out = drawing->view;
    return 1;
}

namespace {
void FarCorner(DxfViewState& v)
{
    const double k = v.zoom * v.scale;
    if (!(k > 0.0) || !std::isfinite(k))
        return;
    v.viewTop = (v.deviceBottom - v.deviceTop) / k + v.viewBottom;
    v.viewRight = (v.deviceRight - v.deviceLeft) / k + v.viewLeft;
}
}  // namespace

int DxfDrawingSetView(DxfDrawingData* drawing, const DxfViewState& view)
{
    if (!drawing)
        return 0;
    drawing->view = view;
    FarCorner(drawing->view);
    return 1;
}

int DxfDrawingGetExtents(const DxfDrawingData* drawing, DxfRect& out)
{
    if (!drawing)
        return 0;
    out = DxfRect {};
    for (const auto& h : drawing->top.records) {
        if (h.paperSpace || h.erased)
            continue;
        if (LayerHides(LayerById(*drawing, h.layerId)))
            continue;
        DxfRect one;
        if (DxfEntityExtents(*drawing, drawing->top, h, one) && !one.Empty())
            out.Add(one);
    }
    return 1;
}

int DxfDrawingZoomTo(DxfDrawingData* drawing, const DxfRect* rect)
{
    if (!drawing)
        return 0;
    DxfRect r;
    if (rect)
        r = *rect;
    else
        DxfDrawingGetExtents(drawing, r);
    DxfViewState& v = drawing->view;
    const double W = v.deviceRight - v.deviceLeft, H = v.deviceBottom - v.deviceTop;
    const double scale = v.scale > 0.0 ? v.scale : 20.0;
    v.scale = scale;
    if (r.Empty() || !std::isfinite(r.left) || !std::isfinite(r.right) || !std::isfinite(r.top) || !std::isfinite(r.bottom)) {
        // Nothing measurable: zoom 1 round the origin.
        r = DxfRect {};
        r.Add(0.0, 0.0);
    }
    const double w = r.right - r.left, h = r.top - r.bottom;
    double zoom = 1.0;
    const double zx = w > 0.0 ? std::max(W - 10.0, 1.0) / (w * scale) : 0.0;
    const double zy = h > 0.0 ? std::max(H - 10.0, 1.0) / (h * scale) : 0.0;
    if (zx > 0.0 && zy > 0.0)
        zoom = std::min(zx, zy);
    else if (zx > 0.0 || zy > 0.0)
        zoom = std::max(zx, zy);
    if (!std::isfinite(zoom) || !(zoom > 0.0))
        zoom = 1.0;
    v.zoom = zoom;
    v.viewBottom = r.bottom - (H / (zoom * scale) - h) / 2.0;
    v.viewLeft = r.left - (W / (zoom * scale) - w) / 2.0;
    FarCorner(v);
    return 1;
}

int DxfEntityExtents(const DxfDrawingData& drawing, const DxfEntityHeap& heap, const DxfEntityHeader& header,
                     DxfRect& out)
{
    DxfInsertPath path;
    return ExtentsOf(drawing, heap, header, out, path, true);
}

// ---- painting ----

DxfPaint::DxfPaint(const DxfDrawingData& d, CDrawingDevice& device, DxfCancel c)
    : drawing(d), dc(device), cancel(std::move(c))
{
    dpiY = dc.GetCaps().dpiY;
    const DxfViewState& v = d.view;
    // The device rectangle with a margin for wide pens.
    const double margin = 64.0;
    cutLeft = std::min(v.deviceLeft, v.deviceRight) - margin;
    cutRight = std::max(v.deviceLeft, v.deviceRight) + margin;
    cutTop = std::min(v.deviceTop, v.deviceBottom) - margin;
    cutBottom = std::max(v.deviceTop, v.deviceBottom) + margin;
}

void DxfPaint::MoveTo(CDevicePointD p)
{
    devicePen = p;
    if (record) {
        // A move right after another of the same entity takes its place.
        if (record->size() > recordFrom && record->back().kind == DxfPaintOp::Kind::Move)
            record->back() = { DxfPaintOp::Kind::Move, 0, p.x, p.y };
        else
            record->push_back({ DxfPaintOp::Kind::Move, 0, p.x, p.y });
        return;
    }
    if (lazyPen)
        penStale = true;
    else
        dc.MoveTo(p);
}

void DxfPaint::SyncPen()
{
    FlushLines();
    if (penStale) {
        dc.MoveTo(devicePen);
        penStale = false;
    }
}

void DxfPaint::DrawLine(CDevicePointD a, CDevicePointD b)
{
    thin[thinCount++] = { a.x, a.y, b.x, b.y };
    penStale = true;
    if (thinCount == thin.size())
        FlushLines();
}

void DxfPaint::FlushLines()
{
    if (thinCount == 0)
        return;
    const std::size_t n = std::exchange(thinCount, 0);
    if (!thinLines->ThinLines(std::span<const std::array<double, 4>>(thin.data(), n)))
        for (std::size_t i = 0; i < n; ++i) {
            dc.MoveTo(CDevicePointD { thin[i][0], thin[i][1] });
            dc.LineTo(CDevicePointD { thin[i][2], thin[i][3] });
        }
    penStale = true;
}

void DxfPaint::LineTo(CDevicePointD p)
{
    const CDevicePointD a = devicePen;
    devicePen = p;
    if (record) {
        // Cut to the band and the device when played. A line wholly beyond one side of the
        // device draws nothing there and leaves the pen at its end, as a move does: a zoomed-in
        // view records long entities mostly off it, whose moves in a row, one kept, let every
        // band pass over them at once.
        if ((a.x < cutLeft && p.x < cutLeft) || (a.x > cutRight && p.x > cutRight) || (a.y < cutTop && p.y < cutTop)
            || (a.y > cutBottom && p.y > cutBottom)) {
            if (record->size() > recordFrom && record->back().kind == DxfPaintOp::Kind::Move)
                record->back() = { DxfPaintOp::Kind::Move, 0, p.x, p.y };
            else
                record->push_back({ DxfPaintOp::Kind::Move, 0, p.x, p.y });
            return;
        }
        record->push_back({ DxfPaintOp::Kind::Line, 0, p.x, p.y });
        return;
    }
    if (bandCull && (std::max(a.y, p.y) + kLineReach < bandTop || std::min(a.y, p.y) - kLineReach > bandBottom)) {
        // No ink in this band.
        if (lazyPen)
            penStale = true;
        else
            dc.MoveTo(p);
        return;
    }
    const bool inside = std::min(a.x, p.x) >= cutLeft && std::max(a.x, p.x) <= cutRight && std::min(a.y, p.y) >= cutTop
        && std::max(a.y, p.y) <= cutBottom;
    if (inside) {
        if (thinLines) {
            DrawLine(a, p);
            return;
        }
        if (penStale) {
            dc.MoveTo(a);
            penStale = false;
        }
        dc.LineTo(p);
        return;
    }
    penStale = false;
    // Liang-Barsky.
    double t0 = 0.0, t1 = 1.0;
    const double dx = p.x - a.x, dy = p.y - a.y;
    const double pq[4][2] = { { -dx, a.x - cutLeft }, { dx, cutRight - a.x }, { -dy, a.y - cutTop }, { dy, cutBottom - a.y } };
    for (const auto& e : pq) {
        if (e[0] == 0.0) {
            if (e[1] < 0.0)
                t1 = -1.0;
            continue;
        }
        const double t = e[1] / e[0];
        if (e[0] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 <= t1) {
        const CDevicePointD from { std::trunc(a.x + t0 * dx), std::trunc(a.y + t0 * dy) };
        const CDevicePointD to { std::trunc(a.x + t1 * dx), std::trunc(a.y + t1 * dy) };
        if (thinLines) {
            DrawLine(from, to);
        } else {
            dc.MoveTo(from);
            dc.LineTo(to);
        }
    }
    if (lazyPen)
        penStale = true;
    else
        dc.MoveTo(p);
}

void DxfPaint::SelectPen(int width, CDeviceColor colour)
{
    const int ref = static_cast<int>(colour.ToColorRef());
    if (record) {
        // Every pen, since the paints that play them keep pen caches of their own.
        record->push_back({ DxfPaintOp::Kind::Pen, colour.ToColorRef(), 0.0, static_cast<double>(width) });
    } else if (ref != penColour || width != penWidth) {
        // The lines gathered so far go with the pen they were drawn with (the same pen again
        // leaves them gathering: a band meets a pen for every entity).
        SyncPen();
        CDevicePen pen;
        pen.width = width;
        pen.color = colour;
        dc.SelectPen(pen);
    }
    penColour = ref;
    penWidth = width;
}

void DxfPaint::SetPixel(CDevicePointD p, CDeviceColor colour)
{
    SyncPen();
    if (record)
        record->push_back({ DxfPaintOp::Kind::Pixel, colour.ToColorRef(), p.x, p.y });
    else
        dc.SetPixel(static_cast<int>(p.x), static_cast<int>(p.y), colour);
}

void DxfPaint::FillPolygon(const CDevicePointD* points, std::size_t count, CDeviceColor colour)
{
    SyncPen();
    if (record) {
        for (std::size_t i = 0; i < count; ++i)
            record->push_back({ DxfPaintOp::Kind::FillPoint, 0, points[i].x, points[i].y });
        record->push_back({ DxfPaintOp::Kind::Fill, colour.ToColorRef(), static_cast<double>(count), 0.0 });
        return;
    }
    CDeviceBrush brush;
    brush.style = BrushStyle::Solid;
    brush.color = colour;
    const CDeviceBrush old = dc.SelectBrush(brush);
    dc.Polygon(std::span<const CDevicePointD>(points, count));
    dc.SelectBrush(old);
}

void DxfPaint::Play(const DxfPaintOp* first, const DxfPaintOp* last)
{
    for (const DxfPaintOp* op = first; op != last; ++op) {
        switch (op->kind) {
        case DxfPaintOp::Kind::Move:
            MoveTo({ op->x, op->y });
            break;
        case DxfPaintOp::Kind::Line:
            LineTo({ op->x, op->y });
            break;
        case DxfPaintOp::Kind::Pen:
            SelectPen(static_cast<int>(op->y), CDeviceColor::FromColorRef(op->colour));
            break;
        case DxfPaintOp::Kind::Pixel:
            SetPixel({ op->x, op->y }, CDeviceColor::FromColorRef(op->colour));
            break;
        case DxfPaintOp::Kind::FillPoint:
            break;
        case DxfPaintOp::Kind::Fill: {
            // The points just before; a polygon of more than four never comes.
            const auto count = static_cast<std::size_t>(op->x);
            CDevicePointD points[4];
            if (count > 4 || static_cast<std::size_t>(op - first) < count)
                break;
            for (std::size_t i = 0; i < count; ++i)
                points[i] = { op[i - count].x, op[i - count].y };
            FillPolygon(points, count, CDeviceColor::FromColorRef(op->colour));
            break;
        }
        }
    }
    // A band's lines keep gathering over the runs it plays; its owner hands them over.
    if (!thinLines)
        SyncPen();
}

CDevicePointD DxfPaint::WorldToDevice(double x, double y) const
{
    const DxfViewState& v = drawing.view;
    const double k = v.scale * v.zoom;
    return { v.deviceLeft + Trunc((x - v.viewLeft) * k), v.deviceBottom - Trunc((y - v.viewBottom) * k) };
}

CDevicePointD DxfPaint::ToDevice(const DxfMatrix& m, double x, double y) const
{
    double wx = 0.0, wy = 0.0;
    m.Apply(x, y, wx, wy);
    return WorldToDevice(wx, wy);
}

namespace {

bool BandCullable(const DxfEntityHeap& heap, const DxfEntityHeader& h);

int ThreadCount(const DxfDrawingData& d, CDrawingDevice& dc, int threads)
{
    if (threads == 0) {
        if (d.top.records.size() < kBandedPaintEntities)
            return 1;
        // Every core: the bands, taken as they come, keep them all busy (while the calling
        // thread lays out the texts of a view showing many).
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    const auto* image = dynamic_cast<CCairoDevice*>(&dc);
    // Thin lines through cairo would join differently where bands cut their batches.
    if (threads <= 1 || !image || !image->DirectThinLines())
        return 1;
    return threads;
}

// The device rows an entity's ink may reach, from `high` to `low`: 0 when the view's culling
// hides it, 1 for rows, 2 when it may reach any row.
int CullRows(const DxfPaint& paint, const DxfEntityHeap& heap, const DxfEntityHeader& h, double& high, double& low)
{
    const DxfDrawingData& d = paint.drawing;
    const DxfViewState& v = d.view;
    if (h.erased || h.paperSpace)
        return 0;
    DxfRect r;
    DxfInsertPath path;
    if (!ExtentsOf(d, heap, h, r, path, false) || r.Empty())
        return 2;
    if (r.right < v.clipLeft || r.left > v.clipRight || r.top < v.clipBottom || r.bottom > v.clipTop)
        return 0;
    if (!BandCullable(heap, h))
        return 2;
    const double k = v.scale * v.zoom;
    high = v.deviceBottom - Trunc((r.top - v.viewBottom) * k) - kBandMargin;
    low = v.deviceBottom - Trunc((r.bottom - v.viewBottom) * k) + kBandMargin;
    return 1;
}

// A run of one entity's recorded calls a band plays or passes over whole: moves and lines whose
// points (and the pen's point before the first) keep within the rows [top, bottom], or calls
// every band plays, from row -inf to +inf (pens, pixels, fills, a line from an unknown point).
// Small, since every band reads those of the entities that reach it.
constexpr float kEveryRow = std::numeric_limits<float>::infinity();
struct PlayRun {
    std::uint32_t first, last;
    float top, bottom; // rounded outwards
    bool Passable() const { return top != -kEveryRow; }
};

float Below(double v)
{
    const float f = static_cast<float>(v);
    return f > v ? std::nextafter(f, -kEveryRow) : f;
}

float Above(double v)
{
    const float f = static_cast<float>(v);
    return f < v ? std::nextafter(f, kEveryRow) : f;
}

// Cuts the calls [first, last) of one entity into runs of moves and lines spanning at most
// `rows` rows each, so that a band passes over the parts of a long entity far from it without
// reading each of their calls.
void CutIntoRuns(const std::vector<DxfPaintOp>& ops, std::size_t first, std::size_t last, double rows,
                 std::vector<PlayRun>& out)
{
    constexpr std::size_t kMostCalls = 64;
    bool pen = false, open = false;
    double penY = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        const DxfPaintOp& op = ops[i];
        const bool drawn = op.kind == DxfPaintOp::Kind::Move || op.kind == DxfPaintOp::Kind::Line;
        if (!drawn || (op.kind == DxfPaintOp::Kind::Line && !pen)) {
            // Played by every band; a fill's points stay with it.
            if (!open && i > first && out.back().last == i && !out.back().Passable() && !drawn)
                out.back().last = static_cast<std::uint32_t>(i + 1);
            else
                out.push_back({ static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1), -kEveryRow, kEveryRow });
            open = false;
            if (drawn) {
                pen = true;
                penY = op.y;
            }
            continue;
        }
        const double from = op.kind == DxfPaintOp::Kind::Line ? penY : op.y;
        if (open) {
            PlayRun& r = out.back();
            const double top = std::min({ double(r.top), from, op.y }), bottom = std::max({ double(r.bottom), from, op.y });
            if (bottom - top <= rows && i - r.first < kMostCalls) {
                r.top = Below(top);
                r.bottom = Above(bottom);
                r.last = static_cast<std::uint32_t>(i + 1);
                penY = op.y;
                continue;
            }
        }
        out.push_back({ static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1), Below(std::min(from, op.y)),
                        Above(std::max(from, op.y)) });
        open = true;
        pen = true;
        penY = op.y;
    }
}

// The top-level entities of `paint`'s drawing painted on `count` band devices of the image by
// `threads` threads, each taking the next band not taken yet (the bands in the middle of a
// drawing carry far more lines than those at its edges), while this thread draws their texts
// on a layer of the image, put over it at the end, or after the bands of each chunk when the
// view shows few (cairo's font caches deadlock when two threads lay out glyphs at once; the
// bands draw no text): a banded paint draws the texts over its other entities. The cancel callback is asked here, before each entity, on the calling thread.
// The geometry of a slice of entities is worked out once, the threads sharing its entities,
// into recorded device calls; in the next step, while they record the slice after it, each
// thread plays the calls of the entities that reach its bands, in file order, as the entities
// would draw them there. Long lines crossing every band
// would otherwise have their points mapped and their arcs cut into chords once per band.
void DrawAllInBands(DxfPaint& paint, CCairoDevice& image, int count, int threads, bool spareCore)
{
    const DxfDrawingData& d = paint.drawing;
    const auto& records = d.top.records;
    std::vector<DxfPaint> paints;
    const double height = paint.dc.GetCaps().size.cy;
    const bool cull = d.view.applyLineweights == 0; // thin pens: ink stays within the margin
    const DxfMatrix identity;
    paint.part = DxfPaint::Part::Texts;
    // The texts go on a layer of the image from this thread while the bands draw the geometry
    // (the layer, put over the image at the end, gives the pixels of drawing them after it),
    // when the view shows enough of them to outweigh clearing the layer and putting it over the
    // image; otherwise after the bands of each chunk. Inserts and dimensions count as texts.
    std::size_t texts = 0;
    for (std::size_t i = 0; i < records.size() && texts < kLayerTexts; ++i) {
        const DxfEntityHeader& h = records[i];
        double high = 0.0, low = 0.0;
        if ((h.kind == kDxfText || h.kind == kDxfMText || h.kind == kDxfInsert || h.kind == kDxfDimension)
            && CullRows(paint, d.top, h, high, low) != 0)
            ++texts;
    }
    CDrawingDevice* layer = texts >= kLayerTexts ? image.BeginLayer() : nullptr;
    std::optional<DxfPaint> layerTexts;
    if (layer) {
        layerTexts.emplace(d, *layer);
        layerTexts->part = DxfPaint::Part::Texts;
    }
    // This thread lays out the texts beside the bands: with as many threads as cores, one core
    // fewer draws bands, so that the texts, the longest part of this thread's, keep one of
    // their own.
    if (layer && spareCore && threads > 2)
        --threads;
    const auto workers = static_cast<std::size_t>(threads);
    std::vector<std::exception_ptr> failures(workers);
    // The entities of a slice: kind from CullRows, the rows it reaches, and its recorded calls
    // (the recorder's thread and the range of its calls).
    struct Rows {
        int kind;
        double high, low;
        std::size_t thread, first, last; // runs of the recorder's thread
    };
    // The order in which the threads take the bands, and the time each took in its last slice.
    std::vector<std::size_t> order;
    std::vector<double> cost;
    // Two slices' entities, recorded calls and their runs (per recording thread): the threads
    // record a slice while they play the one before on their bands.
    struct Slice {
        std::vector<Rows> rows;
        std::vector<std::vector<DxfPaintOp>> calls;
        std::vector<std::vector<PlayRun>> runs;
    };
    std::array<Slice, 2> slices;
    for (Slice& s : slices) {
        s.calls.resize(workers);
        s.runs.resize(workers);
    }
    const double runRows = std::max(1.0, height / static_cast<double>(count));
    // Entities and calls each thread has recorded in this paint.
    struct Pace {
        std::size_t entities = 0, calls = 0, runs = 0;
    };
    std::vector<Pace> pace(workers);
    std::vector<DxfPaint> recorders;
    recorders.reserve(workers);
    for (std::size_t t = 0; t < workers; ++t) {
        DxfPaint& r = recorders.emplace_back(d, image);
        r.part = DxfPaint::Part::Geometry;
        r.preCulled = true;
    }
    std::size_t begin = 0;
    bool stop = false;
    while (begin < records.size() && !stop) {
        std::size_t end = records.size();
        if (paint.cancel) {
            end = std::min(records.size(), begin + kBandChunk);
            for (std::size_t i = begin; i < end; ++i)
                if (paint.cancel()) {
                    end = i + 1;
                    stop = true;
                    break;
                }
        }
        const std::vector<CDrawingDevice*> bands = image.BeginBands(count, threads);
        if (paints.empty()) {
            paints.reserve(bands.size());
            for (std::size_t i = 0; i < bands.size(); ++i) {
                DxfPaint& p = paints.emplace_back(d, *bands[i]);
                p.part = DxfPaint::Part::Geometry;
                p.preCulled = true;
                p.bandCull = cull;
                p.lazyPen = true;
                p.thinLines = dynamic_cast<CCairoDevice*>(bands[i]);
                p.bandTop = std::floor(height * static_cast<double>(i) / static_cast<double>(bands.size()));
                p.bandBottom = std::floor(height * static_cast<double>(i + 1) / static_cast<double>(bands.size()));
            }
        }
        for (DxfPaint& p : paints) {
            // The band devices start again from the image's pen.
            p.penColour = -1;
            p.penWidth = -1;
        }
        if (order.size() != paints.size()) {
            order.resize(paints.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            cost.assign(paints.size(), 0.0);
        }
        // The slices of [begin, end): a small first one, so that the bands start soon.
        std::vector<std::size_t> bounds { begin };
        for (std::size_t at = std::min(end, begin + kFirstSlice); bounds.back() < end;
             at = std::min(end, at + kRecordSlice))
            bounds.push_back(at);
        const std::size_t sliceCount = bounds.size() - 1;
        for (Slice& s : slices)
            s.rows.resize(std::min(end - begin, kRecordSlice));
        // Step k: every thread culls and records its share of slice k, then plays slice k - 1
        // on the bands it takes; the barrier between steps keeps a slice's calls while they are
        // played. Past each barrier the bands that took longest go first (so that no thread
        // starts a heavy band when the others are done).
        const auto heavyFirst = [&]() noexcept {
            std::sort(order.begin(), order.end(),
                      [&](std::size_t a, std::size_t b) { return cost[a] != cost[b] ? cost[a] > cost[b] : a < b; });
        };
        std::barrier step(static_cast<std::ptrdiff_t>(workers), heavyFirst);
        std::vector<std::atomic<std::size_t>> claimed(sliceCount);
        std::atomic<bool> failed { false };
        std::vector<std::thread> pool;
        pool.reserve(workers);
        for (std::size_t t = 0; t < workers; ++t)
            pool.emplace_back([&, t] {
                for (std::size_t k = 0; k <= sliceCount; ++k) {
                    if (k < sliceCount && !failed.load())
                        try {
                            const std::size_t from = bounds[k], n = bounds[k + 1] - from;
                            Slice& slice = slices[k % 2];
                            DxfPaint& recorder = recorders[t];
                            std::vector<DxfPaintOp>& own = slice.calls[t];
                            std::vector<PlayRun>& ownRuns = slice.runs[t];
                            recorder.record = &own;
                            own.clear();
                            ownRuns.clear();
                            // A few runs an entity, and calls at the rate of this thread's
                            // entities so far: grown at once rather than doubling up to it.
                            const std::size_t share = n * (t + 1) / workers - n * t / workers;
                            ownRuns.reserve(4 * (n / workers + 1));
                            if (pace[t].entities > 0) {
                                own.reserve(pace[t].calls / pace[t].entities * share * 5 / 4 + 64);
                                ownRuns.reserve(pace[t].runs / pace[t].entities * share * 5 / 4 + 64);
                            } else {
                                own.reserve(32 * share);
                            }
                            for (std::size_t e = n * t / workers; e < n * (t + 1) / workers; ++e) {
                                Rows& r = slice.rows[e];
                                r.kind = 2;
                                r.kind = CullRows(paint, d.top, records[from + e], r.high, r.low);
                                r.thread = t;
                                r.first = ownRuns.size();
                                const std::size_t firstCall = own.size();
                                recorder.recordFrom = firstCall;
                                if (r.kind != 0)
                                    DxfDrawingRender(recorder, d.top, records[from + e], identity, -1);
                                CutIntoRuns(own, firstCall, own.size(), runRows, ownRuns);
                                r.last = ownRuns.size();
                            }
                            pace[t].entities += share;
                            pace[t].calls += own.size();
                            pace[t].runs += ownRuns.size();
                        } catch (...) {
                            failures[t] = std::current_exception();
                            failed = true;
                        }
                    if (k > 0 && !failed.load())
                        try {
                            const std::size_t n = bounds[k] - bounds[k - 1];
                            const Slice& slice = slices[(k - 1) % 2];
                            std::atomic<std::size_t>& next = claimed[k - 1];
                            for (std::size_t i = next++; i < paints.size(); i = next++) {
                                const std::size_t b = order[i];
                                const auto started = std::chrono::steady_clock::now();
                                DxfPaint& p = paints[b];
                                // The last call of the runs passed over since the band last played
                                // one: where the pen has moved on to.
                                const DxfPaintOp* passed = nullptr;
                                for (std::size_t e = 0; e < n; ++e) {
                                    const Rows& r = slice.rows[e];
                                    if (r.kind == 0 || r.first == r.last
                                        || (r.kind == 1 && cull && (r.low < p.bandTop || r.high > p.bandBottom)))
                                        continue;
                                    const DxfPaintOp* ops = slice.calls[r.thread].data();
                                    const PlayRun* run = slice.runs[r.thread].data();
                                    for (std::size_t q = r.first; q < r.last; ++q) {
                                        const PlayRun& u = run[q];
                                        if (cull && (u.bottom + kLineReach < p.bandTop || u.top - kLineReach > p.bandBottom)) {
                                            // Every move and line of it misses the band: the pen moves on.
                                            passed = ops + u.last - 1;
                                            continue;
                                        }
                                        if (passed) {
                                            p.devicePen = { passed->x, passed->y };
                                            p.penStale = true;
                                            passed = nullptr;
                                        }
                                        p.Play(ops + u.first, ops + u.last);
                                    }
                                }
                                if (passed) {
                                    p.devicePen = { passed->x, passed->y };
                                    p.penStale = true;
                                }
                                p.SyncPen();
                                // The band's last lines drawn here rather than by EndBands on the
                                // calling thread, one band after another.
                                if (k == sliceCount)
                                    p.dc.Flush();
                                cost[b] = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                            }
                        } catch (...) {
                            failures[t] = std::current_exception();
                            failed = true;
                        }
                    step.arrive_and_wait();
                    if (failed.load())
                        break;
                }
            });
        // Only this thread lays out glyphs (cairo's font caches deadlock when two threads do).
        // A failure here leaves the workers to finish their slices: they stop together only
        // at their own barriers.
        std::exception_ptr textFailure;
        if (layerTexts)
            try {
                for (std::size_t i = begin; i < end; ++i)
                    DxfDrawingRender(*layerTexts, d.top, records[i], identity, -1);
            } catch (...) {
                textFailure = std::current_exception();
            }
        for (auto& w : pool)
            w.join();
        image.EndBands();
        for (auto& f : failures)
            if (f)
                std::rethrow_exception(f);
        if (textFailure)
            std::rethrow_exception(textFailure);
        if (!layerTexts)
            for (std::size_t i = begin; i < end; ++i)
                DxfDrawingRender(paint, d.top, records[i], identity, -1);
        begin = end;
    }
    if (layerTexts)
        image.EndLayer();
}

}  // namespace

int DxfDrawingPaint(const DxfDrawingData* drawing, CDrawingDevice& dc, const DxfCancel& cancel, int threads)
{
    if (!drawing)
        return 0;
    const DxfViewState& v = drawing->view;
    const int saved = dc.SaveDC();
    CDeviceBrush frame;
    frame.style = BrushStyle::Solid;
    frame.color = v.darkBackground ? CDeviceColor { 0, 0, 0 } : CDeviceColor { 255, 255, 255 };
    dc.SelectBrush(frame);
    dc.Rectangle(v.deviceLeft - 1, v.deviceTop - 1, v.deviceRight + 1, v.deviceBottom + 1);
    DxfPaint paint(*drawing, dc, cancel);
    const CDevicePointD lb = paint.WorldToDevice(std::max(v.clipLeft, -1e15), std::max(v.clipBottom, -1e15));
    const CDevicePointD rt = paint.WorldToDevice(std::min(v.clipRight, 1e15), std::min(v.clipTop, 1e15));
    dc.IntersectClipRect(static_cast<int>(lb.x) - 1, static_cast<int>(rt.y) - 1, static_cast<int>(rt.x) + 1,
                         static_cast<int>(lb.y) + 1);
    CDeviceBrush none;
    none.style = BrushStyle::Null;
    dc.SelectBrush(none);
    const int workers = drawing->view.drawable ? ThreadCount(*drawing, dc, threads) : 1;
    const int height = std::max(1, dc.GetCaps().size.cy);
    const int count = std::min(height, std::max(workers, (height + kBandRows - 1) / kBandRows));
    if (workers > 1 && count > 1) {
        try {
            DrawAllInBands(paint, *dynamic_cast<CCairoDevice*>(&dc), count, std::min(workers, count), threads == 0);
        } catch (...) {
            dc.RestoreDC(saved);
            throw;
        }
    } else {
        DxfDrawingDrawAll(paint);
    }
    dc.RestoreDC(saved);
    return 1;
}

int DxfDrawingDrawAll(const DxfDrawingData* drawing, CDrawingDevice& dc, const DxfCancel& cancel)
{
    if (!drawing)
        return 0;
    DxfPaint paint(*drawing, dc, cancel);
    return DxfDrawingDrawAll(paint);
}

int DxfDrawingDrawAll(DxfPaint& paint)
{
    if (!paint.drawing.view.drawable)
        return 1;
    const DxfMatrix identity;
    for (const auto& h : paint.drawing.top.records) {
        const bool stop = paint.cancel && paint.cancel();
        DxfDrawingRender(paint, paint.drawing.top, h, identity, -1);
        if (stop)
            break;
    }
    return 1;
}

bool DxfPrepareEntity(DxfPaint& paint, const DxfEntityHeader& h, int blockColour, int* colourOut)
{
    const DxfDrawingData& d = paint.drawing;
    const DxfViewState& v = d.view;
    int colour = h.colour;
    if (blockColour >= 0 && colour == 0)
        colour = blockColour;
    const DxfLayerRecord* layer = LayerById(d, h.layerId);
    if (layer) {
        if (LayerHides(layer))
            return false;
        if (colour == 0 || colour == 256)
            colour = layer->colour;
        if (colour < 0)
            return false;
    } else if (colour >= 256) {
        colour = 0;
    }
    if (colour < 0 || colour > 255)
        colour = 0;
    if (colourOut)
        *colourOut = colour;
    CDeviceColor c = CDeviceColor::FromColorRef(DxfPaletteColour(colour));
    const CDeviceColor white { 255, 255, 255 }, black { 0, 0, 0 };
    if (v.blackAndWhite)
        c = v.darkBackground ? white : black;
    else if (!v.darkBackground && c == white)
        c = black;
    else if (v.darkBackground && c == black)
        c = white;
    paint.drawColour = c;
    int width = 0;
    if (v.applyLineweights) {
        int lw = h.lineweight;
        if (lw == -1 && layer)
            lw = layer->lineweight;
        double mm = std::max(lw, 0) * 0.01;
        if (h.constantWidth > 0.0)
            mm = h.constantWidth;
        if (v.lineweightDivisor != 0.0)
            width = std::max(0, TruncInt(mm * v.scale * v.zoom / v.lineweightDivisor));
    }
    paint.SelectPen(width, c);
    return true;
}

void DxfDrawLineTypeTo(DxfPaint& paint, const DxfLineTypeRecord* lt, double x, double y, double k,
                       const DxfMatrix& m, bool move)
{
    const DxfViewState& v = paint.drawing.view;
    if (move) {
        paint.curX = x;
        paint.curY = y;
        paint.phase = 0.0;
        paint.MoveTo(paint.ToDevice(m, x, y));
        paint.dashing = false;
        if (lt && lt->dashCount > 0) {
            const double pattern = k * lt->patternLength;
            double sum = 0.0;
            const int n = std::min<int>(lt->dashCount, kDxfMaxDashes);
            for (int i = 0; i < n; ++i)
                sum += std::fabs(k * lt->dashes[static_cast<std::size_t>(i)]);
            // A pattern whose dashes are all 0 cannot be walked: it draws solid.
            paint.dashing = std::isfinite(pattern) && pattern * v.scale * v.zoom * m.MaxScale() >= 5.0 && sum > 0.0
                && std::isfinite(sum);
        }
        return;
    }
    if (!paint.dashing || !lt) {
        paint.LineTo(paint.ToDevice(m, x, y));
        paint.curX = x;
        paint.curY = y;
        return;
    }
    const double dx = x - paint.curX, dy = y - paint.curY;
    const double length = std::hypot(dx, dy);
    if (length < 0.001)
        return;
    const int n = std::min<int>(lt->dashCount, kDxfMaxDashes);
    double pattern = 0.0;
    for (int i = 0; i < n; ++i)
        pattern += std::fabs(k * lt->dashes[static_cast<std::size_t>(i)]);
    double pos = std::fmod(paint.phase, pattern);
    int idx = 0;
    for (int guard = 0; guard < n && pos >= std::fabs(k * lt->dashes[static_cast<std::size_t>(idx)]); ++guard) {
        pos -= std::fabs(k * lt->dashes[static_cast<std::size_t>(idx)]);
        idx = (idx + 1) % n;
    }
    double left = std::fabs(k * lt->dashes[static_cast<std::size_t>(idx)]) - pos;
    double t = 0.0;
    const double x0 = paint.curX, y0 = paint.curY;
    for (int pieces = 0; t + left < length; ++pieces) {
        if (pieces >= kMaxDashPieces) {
            idx = 0;  // the rest solid
            break;
        }
        t += left;
        const CDevicePointD p = paint.ToDevice(m, x0 + dx * t / length, y0 + dy * t / length);
        const double dash = lt->dashes[static_cast<std::size_t>(idx)];
        if (dash >= 0.0) {
            paint.LineTo(p);
        } else {
            paint.MoveTo(p);
            if (paint.penWidth == 0)
                paint.SetPixel(p, paint.drawColour);
        }
        idx = (idx + 1) % n;
        left = std::fabs(k * lt->dashes[static_cast<std::size_t>(idx)]);
    }
    const CDevicePointD end = paint.ToDevice(m, x, y);
    if (lt->dashes[static_cast<std::size_t>(idx)] >= 0.0)
        paint.LineTo(end);
    else
        paint.MoveTo(end);
    paint.phase = std::fmod(paint.phase + length, pattern);
    paint.curX = x;
    paint.curY = y;
}

int DxfChordCount(const DxfPaint& paint, double circumference, const DxfMatrix& m)
{
    const DxfViewState& v = paint.drawing.view;
    const double n = std::ceil(std::fabs(circumference * m.MaxScale()) * v.scale * v.zoom * 0.2);
    if (!(n >= 8.0))
        return 8;
    return n > 100.0 ? 100 : static_cast<int>(n);
}

void DxfDrawArc(DxfPaint& paint, double cx, double cy, double radius, double start, double end,
                const DxfLineTypeRecord* lt, double k, const DxfMatrix& m, bool move)
{
    const int n = DxfChordCount(paint, radius * kTwoPi, m);
    for (int guard = 0; end < start && guard < 4; ++guard)
        end += kTwoPi;
    if (end < start)
        return;
    const double step = kTwoPi / n;
    DxfDrawLineTypeTo(paint, lt, cx + radius * std::cos(start), cy + radius * std::sin(start), k, m, move);
    for (int i = 1; i <= n && start + i * step < end; ++i) {
        const double a = start + i * step;
        DxfDrawLineTypeTo(paint, lt, cx + radius * std::cos(a), cy + radius * std::sin(a), k, m, false);
    }
    DxfDrawLineTypeTo(paint, lt, cx + radius * std::cos(end), cy + radius * std::sin(end), k, m, false);
}

void DxfDrawBulgeArc(DxfPaint& paint, const DxfRect& sq, double x0, double y0, double x1, double y1,
                     bool ccw, const DxfLineTypeRecord* lt, double k, const DxfMatrix& m)
{
    const double cx = (sq.left + sq.right) / 2.0, cy = (sq.top + sq.bottom) / 2.0;
    const double rx = (sq.right - sq.left) / 2.0, ry = (sq.top - sq.bottom) / 2.0;
    const int n = DxfChordCount(paint, (rx + ry) * kPi, m);
    double a0 = std::atan2(y0 - cy, x0 - cx), a1 = std::atan2(y1 - cy, x1 - cx);
    const double step = kTwoPi / n;
    if (ccw) {
        while (a1 < a0)
            a1 += kTwoPi;
        for (int i = 1; i <= n && a0 + i * step < a1; ++i) {
            const double a = a0 + i * step;
            DxfDrawLineTypeTo(paint, lt, cx + rx * std::cos(a), cy + ry * std::sin(a), k, m, false);
        }
    } else {
        while (a0 < a1)
            a0 += kTwoPi;
        for (int i = 1; i <= n && a0 - i * step > a1; ++i) {
            const double a = a0 - i * step;
            DxfDrawLineTypeTo(paint, lt, cx + rx * std::cos(a), cy + ry * std::sin(a), k, m, false);
        }
    }
    DxfDrawLineTypeTo(paint, lt, x1, y1, k, m, false);
}

void DxfDrawEllipseArc(DxfPaint& paint, double cx, double cy, double a, double b, double phi, double start,
                       double end, const DxfLineTypeRecord* lt, double k, const DxfMatrix& m)
{
    const int n = DxfChordCount(paint, (a + b) * kPi, m);
    const double cp = std::cos(phi), sp = std::sin(phi);
    auto at = [&](double t, bool move) {
        const double ca = a * std::cos(t), sb = b * std::sin(t);
        DxfDrawLineTypeTo(paint, lt, cx + cp * ca - sp * sb, cy + sp * ca + cp * sb, k, m, move);
    };
    at(start, true);
    if (end > start) {
        const double step = kTwoPi / n;
        for (int i = 1; i <= n && start + i * step < end; ++i)
            at(start + i * step, false);
    }
    at(end, false);
}

namespace {

// Whether a box of the entity's own coordinates lies, ink and all, outside the rows of the
// paint's band.
bool OutsideBand(const DxfPaint& paint, const DxfRect& box, const DxfMatrix& m)
{
    double high = 1e300, low = -1e300;
    const double xs[2] = { box.left, box.right }, ys[2] = { box.bottom, box.top };
    for (double x : xs)
        for (double y : ys) {
            const double row = paint.ToDevice(m, x, y).y;
            high = std::min(high, row);
            low = std::max(low, row);
        }
    return low + kBandMargin < paint.bandTop || high - kBandMargin > paint.bandBottom;
}

void DrawPolyline(DxfPaint& paint, const DxfPolylineData& p, const DxfLineTypeRecord* lt, double k, const DxfMatrix& m)
{
    const auto& v = p.vertices;
    const std::size_t first = PolylineFirst(p);
    if (first >= v.size())
        return;
    for (const auto& q : v)
        if (!Finite(q.x) || !Finite(q.y))
            return;
    DxfDrawLineTypeTo(paint, lt, FileVertex(v, first).x, FileVertex(v, first).y, k, m, true);
    for (std::size_t i = first; i + 1 < v.size(); ++i) {
        const auto& a = FileVertex(v, i);
        const auto& b = FileVertex(v, i + 1);
        BulgeArc arc;
        if (BulgeSegment(a.x, a.y, b.x, b.y, a.bulge, arc)) {
            DxfRect sq;
            sq.Add(arc.cx - arc.rho, arc.cy - arc.rho);
            sq.Add(arc.cx + arc.rho, arc.cy + arc.rho);
            // The arc keeps within its bulge's sagitta (|bulge| x half the chord) of the
            // chord's box, whichever its size.
            DxfRect reach;
            const double sagitta = std::fabs(a.bulge) * 0.5 * std::hypot(b.x - a.x, b.y - a.y);
            reach.Add(std::min(a.x, b.x) - sagitta, std::min(a.y, b.y) - sagitta);
            reach.Add(std::max(a.x, b.x) + sagitta, std::max(a.y, b.y) + sagitta);
            if (paint.bandCull && !paint.dashing && OutsideBand(paint, reach, m)) {
                // Its whole circle misses the band: only the pen moves on.
                paint.MoveTo(paint.ToDevice(m, b.x, b.y));
                paint.curX = b.x;
                paint.curY = b.y;
                continue;
            }
            DxfDrawBulgeArc(paint, sq, a.x, a.y, b.x, b.y, a.bulge > 0.0, lt, k, m);
        } else {
            DxfDrawLineTypeTo(paint, lt, b.x, b.y, k, m, false);
        }
    }
    if (p.flags & 1)
        DxfDrawLineTypeTo(paint, lt, FileVertex(v, first).x, FileVertex(v, first).y, k, m, false);
}

void DrawLeader(DxfPaint& paint, const DxfLeaderData& l, const DxfLineTypeRecord* lt, double k, const DxfMatrix& m)
{
    const auto& v = l.points;
    if (v.empty())
        return;
    for (const auto& q : v)
        if (!Finite(q.x) || !Finite(q.y))
            return;
    DxfDrawLineTypeTo(paint, lt, FileVertex(v, 0).x, FileVertex(v, 0).y, k, m, true);
    for (std::size_t i = 1; i < v.size(); ++i)
        DxfDrawLineTypeTo(paint, lt, FileVertex(v, i).x, FileVertex(v, i).y, k, m, false);
    const double size = l.arrowSize > 1e-6 ? l.arrowSize : paint.drawing.arrowSize;
    if (size >= 1e-6 && v.size() >= 2 && Finite(size)) {
        const auto& p0 = FileVertex(v, 0);
        const auto& p1 = FileVertex(v, 1);
        const double th = std::atan2(p1.y - p0.y, p1.x - p0.x);
        const double ten = 10.0 * kPi / 180.0;
        const CDevicePointD tri[3] = { paint.ToDevice(m, p0.x, p0.y),
            paint.ToDevice(m, p0.x + size * std::cos(th + ten), p0.y + size * std::sin(th + ten)),
            paint.ToDevice(m, p0.x + size * std::cos(th - ten), p0.y + size * std::sin(th - ten)) };
        paint.FillPolygon(tri, 3, paint.drawColour);
    }
}

void DrawSpline(DxfPaint& paint, const DxfSplineData& s, const DxfLineTypeRecord* lt, double k, const DxfMatrix& m)
{
    const DxfViewState& v = paint.drawing.view;
    const double perUnit = v.scale * v.zoom * m.MaxScale();
    // Half a device unit in drawing units.
    const double tolerance = perUnit > 0.0 ? 0.5 / perUnit : 1e-3;
    DxfSplinePoints(s, tolerance, paint.scratchX, paint.scratchY);
    const auto& xs = paint.scratchX;
    const auto& ys = paint.scratchY;
    if (xs.size() < 2)
        return;
    DxfDrawLineTypeTo(paint, lt, xs[0], ys[0], k, m, true);
    for (std::size_t i = 1; i < xs.size(); ++i)
        DxfDrawLineTypeTo(paint, lt, xs[i], ys[i], k, m, false);
}

// Whether an entity's culling box surely holds its ink: not so for the arrowhead of a leader,
// the overshoot of a spline through fit points, or the pens inside a block (texts are not
// painted in bands).
bool BandCullable(const DxfEntityHeap& heap, const DxfEntityHeader& h)
{
    switch (h.kind) {
    case kDxfLine:
    case kDxfCircle:
    case kDxfArc:
    case kDxfSolid:
    case kDxfPolyline:
    case kDxfPoint:
        return true;
    case kDxfSpline:
        return !heap.splines.at(static_cast<std::size_t>(h.dataIndex)).controlPoints.empty();
    default:
        return false;
    }
}

}  // namespace

void DxfDrawingRender(DxfPaint& paint, const DxfEntityHeap& heap, const DxfEntityHeader& h, const DxfMatrix& m,
                      int blockColour)
{
    const DxfDrawingData& d = paint.drawing;
    if (h.erased || h.paperSpace)
        return;
    const bool text = h.kind == kDxfText || h.kind == kDxfMText;
    if ((paint.part == DxfPaint::Part::Geometry && text)
        || (paint.part == DxfPaint::Part::Texts && !text && h.kind != kDxfInsert && h.kind != kDxfDimension))
        return;
    if (blockColour < 0 && paint.path.Depth() == 0 && !paint.preCulled) {
        double high = 0.0, low = 0.0;
        if (CullRows(paint, heap, h, high, low) == 0)
            return;
    }
    const auto i = static_cast<std::size_t>(h.dataIndex);
    if (text) {
        if (h.kind == kDxfText)
            DxfDrawText(paint, h, heap.texts.at(i), m, blockColour);
        else
            DxfDrawMText(paint, h, heap.texts.at(i), m, blockColour);
        return;
    }
    int colour = 0;
    if (!DxfPrepareEntity(paint, h, blockColour, &colour))
        return;
    int lineTypeId = h.lineTypeId;
    if (lineTypeId == 0)
        if (const DxfLayerRecord* layer = LayerById(d, h.layerId))
            lineTypeId = layer->lineTypeId;
    const DxfLineTypeRecord* lt = LineTypeById(d, lineTypeId);
    const double k = Finite(h.lineTypeScale) ? h.lineTypeScale : 1.0;
    switch (h.kind) {
    case kDxfLine: {
        const auto& e = heap.lines.at(i);
        if (!Finite(e.start) || !Finite(e.end))
            return;
        DxfDrawLineTypeTo(paint, lt, e.start.x, e.start.y, k, m, true);
        DxfDrawLineTypeTo(paint, lt, e.end.x, e.end.y, k, m, false);
        break;
    }
    case kDxfPoint: {
        const auto& e = heap.points.at(i);
        if (!Finite(e.point))
            return;
        const CDevicePointD p = paint.ToDevice(m, e.point.x, e.point.y);
        paint.SetPixel(p, paint.drawColour);
        break;
    }
    case kDxfCircle: {
        const auto& e = heap.circles.at(i);
        if (!Finite(e.centre) || !Finite(e.radius) || !(e.radius > 0.0))
            return;
        DxfDrawArc(paint, e.centre.x, e.centre.y, e.radius, 0.0, kTwoPi, lt, k, m, true);
        break;
    }
    case kDxfArc: {
        const auto& e = heap.arcs.at(i);
        if (!Finite(e.centre) || !Finite(e.radius) || !(e.radius > 0.0) || !Finite(e.startAngle) || !Finite(e.endAngle))
            return;
        DxfDrawArc(paint, e.centre.x, e.centre.y, e.radius, std::fmod(e.startAngle, 360.0) * kPi / 180.0,
                   std::fmod(e.endAngle, 360.0) * kPi / 180.0, lt, k, m, true);
        break;
    }
    case kDxfEllipse: {
        const auto& e = heap.ellipses.at(i);
        const double a = std::hypot(e.majorAxis.x, e.majorAxis.y);
        if (!Finite(e.centre) || !Finite(a) || !(a > 0.0) || !Finite(e.ratio) || !Finite(e.startParam)
            || !Finite(e.endParam))
            return;
        DxfDrawEllipseArc(paint, e.centre.x, e.centre.y, a, a * e.ratio, std::atan2(e.majorAxis.y, e.majorAxis.x),
                          e.startParam, e.endParam, lt, k, m);
        break;
    }
    case kDxfSolid: {
        const auto& e = heap.solids.at(i);
        for (const auto& c : e.corners)
            if (!Finite(c))
                return;
        const CDevicePointD q[4] = { paint.ToDevice(m, e.corners[0].x, e.corners[0].y),
            paint.ToDevice(m, e.corners[1].x, e.corners[1].y), paint.ToDevice(m, e.corners[3].x, e.corners[3].y),
            paint.ToDevice(m, e.corners[2].x, e.corners[2].y) };
        paint.FillPolygon(q, 4, paint.drawColour);
        break;
    }
    case kDxfPolyline:
        DrawPolyline(paint, heap.polylines.at(i), lt, k, m);
        break;
    case kDxfSpline:
        DrawSpline(paint, heap.splines.at(i), lt, k, m);
        break;
    case kDxfLeader:
        DrawLeader(paint, heap.leaders.at(i), lt, k, m);
        break;
    case kDxfInsert:
        DxfWalkInsert(d, heap.inserts.at(i), m, paint.path,
                      [&](const DxfEntityHeap& bh, const DxfEntityHeader& e, const DxfMatrix& bm) {
                          DxfDrawingRender(paint, bh, e, bm, colour);
                      });
        break;
    case kDxfDimension: {
        const auto& e = heap.dimensions.at(i);
        const int index = DxfDrawingBlockIndexById(d, e.blockId);
        if (index < 0 || index >= static_cast<int>(d.blocks.size()) || !paint.path.Enter(index))
            return;
        const auto& block = d.blocks[static_cast<std::size_t>(index)];
        for (const auto& bh : block.heap.records)
            DxfDrawingRender(paint, block.heap, bh, m, colour);
        paint.path.Leave();
        break;
    }
    default:
        break;
    }
}

}  // namespace velmora
