#include "drawing/database/arc_length_dimension.h"
#include "drawing/database/dimension_kinds.h"
#include "drawing/database/linear_dimension.h"
#include "drawing/model/transform_2d.h"

#include <cmath>
#include <numbers>

namespace velmora {

namespace {

constexpr double kPi = std::numbers::pi;

void Move(const CTransform2D& t, CDimPoint& p)
{
    t.TransformPoint(p.x, p.y);
}

// The factor sizes follow: the square root of the area scale, so that a rotation keeps them
// (the product of the diagonal alone is cos^2 under a rotation, and 0 at a quarter turn).
double ScaleOf(const CTransform2D& t)
{
    return std::sqrt(std::fabs(t.Determinant()));
}

void ScaleStyle(CDimensionData& d, double k)
{
    if (std::isfinite(k) && k > 0.0)
        d.style->m_fOverallScale = static_cast<float>(d.style->m_fOverallScale * k);
}

void TransformLinear(CCurveEntity& e, const CTransform2D& t, bool place)
{
    CLinearDimData* d = LinearDimDataOf(e);
    if (!d)
        return;
    for (std::int32_t& w : d->words)
        w = 0;
    for (CDimPoint* p : { &d->p1, &d->p2, &d->p3, &d->p4, &d->textPos })
        Move(t, *p);
    ScaleStyle(*d, ScaleOf(t));
    if (place) {
        CDimLocation at;
        at.x = d->textPos.x;
        at.y = d->textPos.y;
        d->dimAngle = std::atan2(d->p4.y - d->p3.y, d->p4.x - d->p3.x);
        PlaceLinearDim(e, at);
        return;
    }
    if (e.curve)
        t.TransformCurve(e.curve);
    t.TransformAngle(d->dimAngle);
    t.TransformAngle(d->textAngle);
    d->dimAngle = WrapAngleIntoRange(d->dimAngle, 0.0, 2 * kPi);
    d->textAngle = WrapAngleIntoRange(d->textAngle, 0.0, 2 * kPi);
    d->measured = std::hypot(d->p4.x - d->p3.x, d->p4.y - d->p3.y);
    RegenerateLinearDim(e);
}

// Centre, arc ends and the dimension arc's middle through the transformation: the radius from the
// moved ends, the angles from them (exchanged when the orientation turns), the dimension arc
// through its moved middle. Under any transformation the dimension follows its arc.
void TransformArcLength(CCurveEntity& e, const CTransform2D& t)
{
    CArcLengthDimData* d = ArcLengthDimDataOf(e);
    if (!d)
        return;
    for (std::int32_t& w : d->words)
        w = 0;
    CDimPoint a = ArcDimStartPoint(e), b = ArcDimEndPoint(e);
    CDimPoint m;
    const double mid = (d->startAngle + d->endAngle) / 2;
    m.x = d->centre.x + d->dimRadius * std::cos(mid);
    m.y = d->centre.y + d->dimRadius * std::sin(mid);
    for (CDimPoint* p : { &d->centre, &d->textPos, &a, &b, &m })
        Move(t, *p);
    const bool turned = t.Determinant() < 0.0;
    if (turned)
        std::swap(a, b);
    const double ra = std::hypot(a.x - d->centre.x, a.y - d->centre.y);
    const double rb = std::hypot(b.x - d->centre.x, b.y - d->centre.y);
    const double sweep = d->endAngle - d->startAngle;
    d->radius = (ra + rb) / 2;
    d->startAngle = WrapAngleIntoRange(std::atan2(a.y - d->centre.y, a.x - d->centre.x), 0.0, 2 * kPi);
    // A whole turn stays a whole turn; any other sweep runs from the moved start to the moved end.
    d->endAngle = std::fabs(sweep) >= 2 * kPi - 1e-12
        ? d->startAngle + sweep
        : WrapAngleIntoRange(std::atan2(b.y - d->centre.y, b.x - d->centre.x), d->startAngle, d->startAngle + 2 * kPi);
    t.TransformAngle(d->textAngle);
    d->textAngle = WrapAngleIntoRange(d->textAngle, 0.0, 2 * kPi);
    ScaleStyle(*d, ScaleOf(t));
    CDimLocation at;
    at.x = m.x;
    at.y = m.y;
    PlaceArcLengthDim(e, at);
}

}  // namespace

int TransformDimensionKind(CCurveEntity& e, const CTransform2D& t, bool general)
{
    switch (e.kind) {
    case 17:
        TransformLinear(e, t, general);
        return 1;
    case 18:
        TransformArcLength(e, t);
        return 1;
    default:
        return 0;
    }
}

int TranslateDimensionKind(CCurveEntity& e, double dx, double dy)
{
    if (CLinearDimData* d = LinearDimDataOf(e)) {
        for (std::int32_t& w : d->words)
            w = 0;
        for (CDimPoint* p : { &d->p1, &d->p2, &d->p3, &d->p4, &d->textPos }) {
            p->x += dx;
            p->y += dy;
        }
        RegenerateLinearDim(e);
        return 1;
    }
    if (CArcLengthDimData* d = ArcLengthDimDataOf(e)) {
        for (std::int32_t& w : d->words)
            w = 0;
        for (CDimPoint* p : { &d->centre, &d->textPos }) {
            p->x += dx;
            p->y += dy;
        }
        RegenerateArcLengthDim(e);
        return 1;
    }
    return 0;
}

}  // namespace velmora
