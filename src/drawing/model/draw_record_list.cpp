/*
 * Stores drawing shapes as compact float records and turns them back into separate entities. The
 * adders here that take a position first fix the list's origin if none is set, then push a record
 * relative to it. Existing records therefore have to be shifted whenever the origin changes, as
 * CopyFrom does. ExplodeInto adds the origin back and walks the records in order, because a line
 * step starts where the record before it ended and a pen change affects what follows.
 */
#include "drawing/model/draw_record_list.h"

#include "drawing/model/curve_entity.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/vgx_curves.h"

#include <cmath>

namespace velmora {

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::int16_t ToAttribute(int a)
{
    // Clamps instead of wrapping: 40000 becomes 32767, where a bare cast would give a negative
    // number, which as an attribute means the entity's own colour.
    return static_cast<std::int16_t>(a < -32768 ? -32768 : a > 32767 ? 32767 : a);
}

}  // namespace

CDrawRecord& CDrawRecordList::Push(std::uint8_t kind, int attribute)
{
    // The reference points into the vector, so the record must be filled before the next Push,
    // which may reallocate.
    CDrawRecord& r = m_records.emplace_back();
    r.kind = kind;
    r.attribute = ToAttribute(attribute);
    return r;
}

void CDrawRecordList::SetOriginFrom(double x, double y)
{
    if (m_originSet)
        return;
    // A NaN or infinite first coordinate is replaced by 0, since it would otherwise spoil the
    // offsets of all later records too.
    m_originX = std::isfinite(x) ? x : 0.0;
    m_originY = std::isfinite(y) ? y : 0.0;
    m_originSet = true;
}

void CDrawRecordList::AddLine(double x1, double y1, double x2, double y2, int attribute, bool boundary)
{
    SetOriginFrom(x1, y1);
    CDrawRecord& r = Push(boundary ? kRecBoundaryLine : kRecLine, attribute);
    r.x1 = RelX(x1);
    r.y1 = RelY(y1);
    r.x2 = RelX(x2);
    r.y2 = RelY(y2);
}

void CDrawRecordList::AddLineTo(double x, double y)
{
    SetOriginFrom(x, y);
    // The attribute of a line step is never read: it continues with the pen in use.
    CDrawRecord& r = Push(kRecLineTo, kRecKeepPen);
    r.x1 = RelX(x);
    r.y1 = RelY(y);
}

void CDrawRecordList::AddLineToIfAny(double x, double y)
{
    if (!m_records.empty())
        AddLineTo(x, y);
}

void CDrawRecordList::AddArc(double cx, double cy, double radius, double startAngle, double sweep, int attribute,
                             bool boundary)
{
    SetOriginFrom(cx, cy);
    CDrawRecord& r = Push(boundary ? kRecBoundaryArc : kRecArc, attribute);
    r.x1 = RelX(cx);
    r.y1 = RelY(cy);
    r.x2 = static_cast<float>(startAngle);
    r.y2 = static_cast<float>(sweep);
    r.value = static_cast<float>(radius);
}

void CDrawRecordList::AddCircle(double cx, double cy, double radius, int attribute)
{
    SetOriginFrom(cx, cy);
    CDrawRecord& r = Push(kRecCircle, attribute);
    r.x1 = RelX(cx);
    r.y1 = RelY(cy);
    r.x2 = 0.0f;
    r.y2 = static_cast<float>(kTwoPi);
    r.value = static_cast<float>(radius);
}

void CDrawRecordList::AddFillSeed(double x, double y, int attribute, double width, double height)
{
    SetOriginFrom(x, y);
    CDrawRecord& r = Push(kRecFillSeed, attribute);
    r.x1 = RelX(x);
    r.y1 = RelY(y);
    r.x2 = static_cast<float>(width);
    r.y2 = static_cast<float>(height);
}

// Leaves the origin unset, because the record has no position to take it from.
void CDrawRecordList::AddPenChange(int attribute, double width)
{
    CDrawRecord& r = Push(kRecPenChange, attribute);
    r.value = static_cast<float>(width);
}

void CDrawRecordList::AddRecord(int kind, double x, double y, double value)
{
    SetOriginFrom(x, y);
    // Glyphs are drawn in the colour of the pen in use (black outside the palette).
    CDrawRecord& r = Push(static_cast<std::uint8_t>(kind), kRecKeepPen);
    r.x1 = RelX(x);
    r.y1 = RelY(y);
    r.value = static_cast<float>(value);
}

void CDrawRecordList::Clear()
{
    m_records.clear();
    m_originSet = false;
    m_originX = m_originY = 0.0;
}

void CDrawRecordList::CopyFrom(const CDrawRecordList& other)
{
    if (&other == this)
        return;
    // The other's records are relative to its origin, which this list takes.
    if (m_originSet && !m_records.empty() && (m_originX != other.m_originX || m_originY != other.m_originY)) {
        // Rebases this list's records so that they stay in place: with origins 100 and 40, dx is
        // 60 and an offset of 5 becomes 65, still 105 in the world.
        const float dx = static_cast<float>(m_originX - other.m_originX);
        const float dy = static_cast<float>(m_originY - other.m_originY);
        for (CDrawRecord& r : m_records) {
            if (r.kind == kRecPenChange)
                continue;
            r.x1 += dx;
            r.y1 += dy;
            // Only lines hold a second point in x2 and y2; in arcs these are angles and in fill
            // seeds a size, which must not shift.
            if (r.kind == kRecLine || r.kind == kRecBoundaryLine) {
                r.x2 += dx;
                r.y2 += dy;
            }
        }
    }
    m_records.insert(m_records.end(), other.m_records.begin(), other.m_records.end());
    m_originX = other.m_originX;
    m_originY = other.m_originY;
    m_originSet = other.m_originSet;
}

void CDrawRecordList::ExplodeInto(CVGXCurves& target, int colorIndex, int layerIndex, int lineWeight)
{
    const double tol = DrawingTolerance();
    int color = colorIndex;
    int weight = lineWeight;
    double cx = m_originX, cy = m_originY;
    // Captures by reference, so each entity takes the colour and weight left by the last pen
    // change before it.
    auto styled = [&](CCurveEntity* e) {
        e->color = ToAttribute(color);
        e->layer = ToAttribute(layerIndex);
        e->lineWeight = ToAttribute(weight);
    };
    for (const CDrawRecord& r : m_records) {
        const double x1 = r.x1 + m_originX, y1 = r.y1 + m_originY;
        switch (r.kind) {
        case kRecLine:
        case kRecBoundaryLine: {
            const double x2 = r.x2 + m_originX, y2 = r.y2 + m_originY;
            // With a tolerance of 0.02, a line of 0.01 by 0.015 gives no entity, yet the current
            // point still moves to its end.
            if (std::fabs(x2 - x1) > tol || std::fabs(y2 - y1) > tol) {
                CCurveEntity* e = target.NewEntity();
                e->SetLine(x1, y1, x2, y2, 1);
                styled(e);
            }
            cx = x2;
            cy = y2;
            break;
        }
        case kRecLineTo:
            if (std::fabs(x1 - cx) > tol || std::fabs(y1 - cy) > tol) {
                CCurveEntity* e = target.NewEntity();
                e->SetLine(cx, cy, x1, y1, 1);
                styled(e);
            }
            cx = x1;
            cy = y1;
            break;
        case kRecArc:
        case kRecBoundaryArc: {
            CCurveEntity* e = target.NewEntity();
            e->SetArcEntity(x1, y1, r.value, r.x2, r.y2, r.y2 < 0 ? -1 : 1);
            styled(e);
            // A following line step starts at the arc's end: centre 0,0, radius 10, start 0 and
            // sweep pi/2 leave the point at 0,10.
            cx = x1 + r.value * std::cos(static_cast<double>(r.x2) + r.y2);
            cy = y1 + r.value * std::sin(static_cast<double>(r.x2) + r.y2);
            break;
        }
        case kRecCircle: {
            CCurveEntity* e = target.NewEntity();
            e->SetCircle(x1, y1, r.value);
            styled(e);
            cx = x1 + r.value;
            cy = y1;
            break;
        }
        case kRecPenChange:
            // A negative attribute or width returns to the caller's value, not to the previous
            // pen.
            color = r.attribute < 0 ? colorIndex : r.attribute;
            weight = r.value < 0 ? lineWeight : static_cast<int>(r.value);
            break;
        default:
            break;
        }
    }
}

}  // namespace velmora
