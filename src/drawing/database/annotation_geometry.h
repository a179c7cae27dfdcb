// Small plane geometry of the annotation kinds: the corners of a text box, crossings of a
// segment or an arc with it, the record scale of a context and the pen of dimension pieces.
#pragma once

#include "drawing/database/annotation_kinds.h"

#include "drawing/model/drawing_settings.h"

#include <array>
#include <vector>

namespace velmora {

class CLineStyle;

struct CPlanePoint {
    double x = 0.0, y = 0.0;
};

// The four corners (counter-clockwise from the lower left) of the box of half sizes (w, h)
// about (cx, cy) turned by the angle.
std::array<CPlanePoint, 4> BoxCorners(double cx, double cy, double w, double h, double angle);
// Crossings of the segment a-b with the closed polygon, ordered from a; duplicates at corners
// removed.
std::vector<CPlanePoint> SegmentPolygonCrossings(
    CPlanePoint a, CPlanePoint b, const std::array<CPlanePoint, 4>& box);
// Crossings of the circle (c, r) with the polygon's edges.
std::vector<CPlanePoint> CirclePolygonCrossings(
    CPlanePoint c, double r, const std::array<CPlanePoint, 4>& box);
// The box of the text block around the text position (half sizes g + W/2, g + H/2).
std::array<CPlanePoint, 4> DimTextBoxCorners(
    const CDimStyle& style, const CDimTextBlock& block, const CPenPoint& at, double textAngle);
// The line-style scale of an entity's records on the context: its own scale x the context's
// pattern scale over its weight scale x its weight zoom.
double RecordScale(const CCurveEntity& e, const CRenderContext* context);
// The colour a colour index of the dimension pen stands for (negative: the entity's resolved
// colour).
COLORREF DimPenColour(CCurveEntity& e, CRenderContext& context, int colourIndex);
// The pen state of a dimension's drawing, restored by the destructor: dotted when selected, the
// entity's resolved colour.
class CDimPenScope {
public:
    CDimPenScope(CCurveEntity& e, CRenderContext& context);
    ~CDimPenScope();
    // The width override for pieces of this weight (when the context has none of its own and
    // the weight is 0 or more), and the entity's pen selected again.
    void UseWeight(int weight);

private:
    CCurveEntity& m_e;
    CRenderContext& m_rc;
    int m_dotted;
    int m_width;
    COLORREF m_locked;
};
// The text frame of a dimension: a copy of the cached one, else made around the given block or
// the one formatted from the override and the value.
kernel::CKCurve* DimTextBoxOf(CDimensionData& d, const CDimTextBlock* given, const std::string& override,
    double value, bool linear, const CPenPoint& at, double textAngle);
// The text block formatted, its frame cached and its texts laid out in the generated drawing in
// the text colour; false (nothing done) when a frame is cached already.
bool LayOutDimTexts(CCurveEntity& e, CDimensionData& d, const std::string& override, double value,
    bool linear, const CPenPoint& at, double textAngle, const CDimTextBlock* known);
// The leader end: the first crossing of the line from the leader start to the text position with
// the text box, else the start itself.
void EndLeaderAtBox(
    const CPenPoint& start, CPenPoint& end, const CPenPoint& text, const std::array<CPlanePoint, 4>& box);
// The generated texts and the record lists emptied (made again at the next drawing).
void DropDimGeometry(CDimensionData& d);
// The text block the last regeneration kept, or null.
template <typename T> const CDimTextBlock* KnownBlock(const T& d)
{
    return d.blockKnown ? &d.block : nullptr;
}
// A closed pcurve through the corners (first corner again at the end).
kernel::CKCurve* ClosedPolygonCurve(const std::array<CPlanePoint, 4>& box);

inline constexpr double kAnnotationZero = 1e-7;
inline constexpr double kPi = 3.14159265358979323846;

} // namespace velmora

namespace velmora {

// The segments of the curve (a polyline, or any curve flattened first) added to the list in the
// line style.
void AddCurveRecords(CCurveEntity& e, const kernel::CKCurve* c, CDrawRecordList& list,
    const CLineStyle* style, double scale, int attribute);
// The point turned about the centre.
CPenPoint RotatedAbout(const CPenPoint& p, const CPenPoint& centre, double angle);

} // namespace velmora
