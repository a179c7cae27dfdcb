// The renderer of a DXF drawing: the view state, the extents, zooming, and the painting of every
// entity kind on a drawing device (texts in dxf_text.cpp).
//
// World to device: X = device left + trunc((x - view left) x scale x zoom), Y = device bottom -
// trunc((y - view bottom) x scale x zoom). Inside blocks every point goes first through the full
// 2-D affine matrix of the insert chain, so that a nested insert's insertion point turns with its
// parent. The insert walk (matrix, depth limit and the blocks on the current path) is shared with
// the contour conversion.
//
// The pen cache and the dash phase belong to one paint (DxfPaint), never to the program. A paint
// asks its cancel callback before each top-level entity; when it answers true that entity is still
// drawn and the paint stops.
#pragma once

#include "import/dxf/dxf_store.h"
#include "platform/device/drawing_device.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class CCairoDevice;

// x' = a x + b y + e, y' = c x + d y + f.
struct DxfMatrix {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

    void Apply(double x, double y, double& ox, double& oy) const
    {
        ox = a * x + b * y + e;
        oy = c * x + d * y + f;
    }
    // This matrix after `inner` (inner applied first).
    DxfMatrix Times(const DxfMatrix& inner) const;
    // The largest stretch of a unit length, for chord counts.
    double MaxScale() const;
    double Rotation() const;  // radians, of the x axis
};

// The rectangle of extents: top (largest y), left, bottom, right; inverted when empty.
struct DxfRect {
    double top = -1e9, left = 1e9, bottom = 1e9, right = -1e9;
    bool Empty() const { return left > right || bottom > top; }
    void Add(double x, double y);
    void Add(const DxfRect& r);
};

// The blocks on the path of one insert chain, at most 32 deep.
constexpr int kDxfMaxInsertDepth = 32;
class DxfInsertPath {
public:
    // False (nothing entered) for a block already on the path or past the depth limit.
    bool Enter(int blockIndex);
    void Leave() { --m_depth; }
    int Depth() const { return m_depth; }

private:
    std::array<int, kDxfMaxInsertDepth> m_blocks {};
    int m_depth = 0;
};

// The block an insert names (by id, or by the stored name when the id is -1), or null.
const DxfStoredBlock* DxfInsertBlock(const DxfDrawingData& drawing, const DxfInsertData& insert);
// The matrix an insert gives its block's entities: parent x translate(P) x rotate x scale x
// translate(-base).
DxfMatrix DxfInsertMatrix(const DxfMatrix& parent, const DxfInsertData& insert, const DxfBlockRecord& block);
// Walks the block of an insert: `visit` (header, data, matrix) for each entity in heap order,
// after the path check; false when the block is missing, on the path or too deep.
using DxfEntityVisit = std::function<void(const DxfEntityHeap&, const DxfEntityHeader&, const DxfMatrix&)>;
bool DxfWalkInsert(const DxfDrawingData& drawing, const DxfInsertData& insert, const DxfMatrix& parent,
                   DxfInsertPath& path, const DxfEntityVisit& visit);

// A table record by id (0: none), or null.
template <class Record>
const Record* DxfRecordById(const std::vector<Record>& table, int id)
{
    if (id == 0)
        return nullptr;
    for (const auto& r : table)
        if (r.id == id)
            return &r;
    return nullptr;
}

// A coordinate, length or angle a drawing can use: finite and below 1e12 in magnitude.
bool DxfUsable(double v);
// Truncation toward zero, bounded to +-1e9 so that a far point cannot overflow an int.
double DxfTrunc(double v);

// The 256-colour palette as COLORREF values.
std::uint32_t DxfPaletteColour(int index);

// View.
int DxfDrawingSetViewport(DxfDrawingData* drawing, int x, int y, int width, int height);
int DxfDrawingGetView(const DxfDrawingData* drawing, DxfViewState& out);
int DxfDrawingSetView(DxfDrawingData* drawing, const DxfViewState& view);
int DxfDrawingGetExtents(const DxfDrawingData* drawing, DxfRect& out);
// Fits the rectangle (the drawing's extents when null); an empty or zero-size rectangle is shown
// at zoom 1, centred.
int DxfDrawingZoomTo(DxfDrawingData* drawing, const DxfRect* rect);

// The extents of one entity in its own coordinates; 1 when the kind has extents.
int DxfEntityExtents(const DxfDrawingData& drawing, const DxfEntityHeap& heap, const DxfEntityHeader& header,
                     DxfRect& out);

using DxfCancel = std::function<bool()>;

// One device call of an entity's geometry, recorded by a paint to be played on the bands of a
// banded paint: the geometry is worked out once however many bands the entity crosses.
struct DxfPaintOp {
    enum class Kind : std::uint8_t { Move, Line, Pen, Pixel, FillPoint, Fill };
    Kind kind = Kind::Move;
    std::uint32_t colour = 0; // Pen, Pixel, Fill: COLORREF
    double x = 0.0, y = 0.0;  // Pen: y is the width; Fill: x is the point count
};

// The state of one paint.
struct DxfPaint {
    const DxfDrawingData& drawing;
    CDrawingDevice& dc;
    DxfCancel cancel;
    // Pen cache.
    int penColour = -1;
    int penWidth = -1;
    CDeviceColor drawColour {};
    // Dash phase.
    double curX = 0.0, curY = 0.0;
    double phase = 0.0;
    bool dashing = false;
    DxfInsertPath path;
    // Scratch of the spline and text steps, reused from entity to entity.
    std::vector<double> scratchX, scratchY, scratchA, scratchB;
    std::vector<CDevicePointD> scratchPoints;
    double dpiY = 96.0;

    // The device pen's position and the device rectangle a line is cut to.
    CDevicePointD devicePen {};
    double cutLeft = -1e9, cutTop = -1e9, cutRight = 1e9, cutBottom = 1e9;
    // Painting one band of the device's rows: top-level entities whose ink surely stays outside
    // the rows [bandTop, bandBottom) are skipped (when bandCull is set).
    bool bandCull = false;
    double bandTop = -1e9, bandBottom = 1e9;
    // The caller has culled the top-level entities already.
    bool preCulled = false;
    // What this paint draws: a banded paint draws the geometry in its bands and the texts
    // (inside inserts too) after them.
    enum class Part { All, Geometry, Texts };
    Part part = Part::All;
    // When set, the geometry goes here instead of to the device, every pen asked for.
    std::vector<DxfPaintOp>* record = nullptr;
    std::size_t recordFrom = 0; // the first call of the entity being recorded
    // Playing on a band: the device's pen follows only where it draws next (most of the calls
    // played on a band miss it); `penStale` while the device has not been moved to devicePen.
    bool lazyPen = false;
    bool penStale = false;
    // Playing on a band of an image drawing thin lines straight into its pixels: its lines are
    // gathered here and handed over together (SyncPen), drawn through LineTo where the device
    // declines them.
    CCairoDevice* thinLines = nullptr;
    std::array<std::array<double, 4>, 256> thin {};
    std::size_t thinCount = 0;

    DxfPaint(const DxfDrawingData& d, CDrawingDevice& device, DxfCancel c = {});
    void MoveTo(CDevicePointD p);
    // A device line from the pen to p, cut to the device rectangle so that a line far longer
    // than the view costs the device no more than its visible part.
    void LineTo(CDevicePointD p);
    void SelectPen(int width, CDeviceColor colour);
    void SetPixel(CDevicePointD p, CDeviceColor colour);
    void FillPolygon(const CDevicePointD* points, std::size_t count, CDeviceColor colour);
    // Plays recorded calls on this paint's device as the entity's own drawing would make them.
    void Play(const DxfPaintOp* first, const DxfPaintOp* last);
    void SyncPen();
    void DrawLine(CDevicePointD a, CDevicePointD b);
    void FlushLines();
    CDevicePointD ToDevice(const DxfMatrix& m, double x, double y) const;
    CDevicePointD WorldToDevice(double x, double y) const;
};

// On an image device drawing thin lines straight into its pixels, a large drawing is painted in
// horizontal bands on several threads (`threads` of them, 0: as many as the machine has, for
// drawings large enough to gain by it, one fewer while this thread lays out many texts beside
// them; 1: one thread, no bands). The bands paint the geometry
// while the calling thread draws the texts on a layer put over it at the end (after the bands
// when the view shows few of them): a pixel differs from a one-thread paint only where a text
// and a later entity's ink meet. Whatever the number of threads, the bands give the same pixels. The cancel callback is asked on the calling thread
// alone, before each top-level entity, and the paint stops after that entity in every band.
int DxfDrawingPaint(const DxfDrawingData* drawing, CDrawingDevice& dc, const DxfCancel& cancel = {},
                    int threads = 0);
int DxfDrawingDrawAll(const DxfDrawingData* drawing, CDrawingDevice& dc, const DxfCancel& cancel = {});
int DxfDrawingDrawAll(DxfPaint& paint);
// One entity; blockColour is the resolved colour index of the insert around it (-1 at top level).
void DxfDrawingRender(DxfPaint& paint, const DxfEntityHeap& heap, const DxfEntityHeader& header,
                      const DxfMatrix& m, int blockColour);

// Primitives, in the entity's own coordinates under the matrix.
void DxfDrawLineTypeTo(DxfPaint& paint, const DxfLineTypeRecord* lineType, double x, double y, double k,
                       const DxfMatrix& m, bool move);
void DxfDrawArc(DxfPaint& paint, double cx, double cy, double radius, double start, double end,
                const DxfLineTypeRecord* lineType, double k, const DxfMatrix& m, bool move);
void DxfDrawBulgeArc(DxfPaint& paint, const DxfRect& square, double x0, double y0, double x1, double y1,
                     bool counterClockwise, const DxfLineTypeRecord* lineType, double k, const DxfMatrix& m);
void DxfDrawEllipseArc(DxfPaint& paint, double cx, double cy, double a, double b, double phi, double start,
                       double end, const DxfLineTypeRecord* lineType, double k, const DxfMatrix& m);
// Chord count of a circle of this radius under the matrix: one per 5 device units, 8 to 100.
int DxfChordCount(const DxfPaint& paint, double circumference, const DxfMatrix& m);

// The points of a spline in its own coordinates (empty when nothing is drawn): fit-point splines
// through the interpolating cubic, control-point splines evaluated from degree, knots, control
// points and weights within `tolerance` drawing units.
void DxfSplinePoints(const DxfSplineData& spline, double tolerance, std::vector<double>& xs,
                     std::vector<double>& ys);

// Texts.
struct DxfFontSpec {
    int height = 0;      // negative: character height in device units
    int width = 0;       // average character width, 0: natural
    int escapement = 0;  // tenths of a degree
};
// Whether a TEXT with this alignment word is anchored on its second point.
bool DxfTextAnchorsOnSecond(int alignment);
// The font height of a text entity (0 when it would be below 2 device units).
int DxfTextFontHeight(const DxfPaint& paint, const DxfTextData& text, double sy);
// The font of a TEXT entity under the matrix.
DxfFontSpec DxfTextFont(const DxfPaint& paint, const DxfTextData& text, const DxfMatrix& m);
void DxfDrawText(DxfPaint& paint, const DxfEntityHeader& header, const DxfTextData& text, const DxfMatrix& m,
                 int blockColour);
void DxfDrawMText(DxfPaint& paint, const DxfEntityHeader& header, const DxfTextData& text, const DxfMatrix& m,
                  int blockColour);
int DxfDecodeTextCodes(std::string_view source, std::string& destination);
void DxfSplitParagraphs(std::string_view text, std::vector<std::string>& out);
void DxfSplitWords(std::string_view text, std::vector<std::string>& out);

// Steps 3 to 6 of an entity's paint: layer visibility, colour and pen. False when it is hidden.
bool DxfPrepareEntity(DxfPaint& paint, const DxfEntityHeader& header, int blockColour, int* colourOut = nullptr);

}  // namespace velmora
