// Transformations of a whole drawing, entity by entity.
#include "drawing/model/curve_entity.h"
#include "drawing/model/vgx_curves.h"
#include "drawing/database/database_messages.h"
#include "platform/reporter.h"

#include <cmath>

namespace velmora {

namespace {

// One message for the drawing, not one per entity, when the factors flatten everything.
bool Degenerate(double determinant)
{
    if (std::isfinite(determinant) && std::fabs(determinant) >= 1e-12)
        return false;
    ReportMessage(MessageKind::Error, MessageButtons::Ok, kMsgDegenerateTransform);
    return true;
}

}  // namespace

void CVGXCurves::TranslateAll(double dx, double dy)
{
    for (int i = 0; i < GetSize(); ++i)
        GetAt(i)->Translate(dx, dy);
}

void CVGXCurves::RotateAll(const CPenPoint& centre, double angle)
{
    for (int i = 0; i < GetSize(); ++i)
        GetAt(i)->RotateAbout(centre.x, centre.y, 0, 0, 0, this, angle);
}

void CVGXCurves::ScaleAll(const CPenPoint& centre, double factor)
{
    if (Degenerate(factor))
        return;
    for (int i = 0; i < GetSize(); ++i)
        GetAt(i)->ScaleAbout(centre, factor);
}

// The pieces a split polyline leaves at the end of the drawing are already transformed: the
// loops below stop at the entities that were there when they began.
void CVGXCurves::ScaleXYAll(const CPenPoint& centre, double sx, double sy)
{
    if (Degenerate(sx * sy))
        return;
    const int n = GetSize();
    for (int i = 0; i < n; ++i)
        if (GetAt(i)->mark <= 0)
            GetAt(i)->ScaleXY(centre, sx, sy, this, nullptr, 1);
}

void CVGXCurves::MirrorAll(const CPenPoint& a, const CPenPoint& b)
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i)->mark <= 0)
            GetAt(i)->Mirror(a, b);
}

void CVGXCurves::OutputToRecords(CDrawRecordList& list, double dx, double dy, double s, double c, double n,
                                 double rx, double ry)
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i)->mark <= 0)
            GetAt(i)->OutputToRecords(list, dx, dy, s, c, n, rx, ry);
}

void CVGXCurves::ApplyMatrixAll(const CTransform2D& t)
{
    if (t.IsIdentity())
        return;
    if (t.IsTranslationOnly()) {
        TranslateAll(t.m[2], t.m[5]);
        return;
    }
    if (Degenerate(t.Determinant()))
        return;
    const int n = GetSize();
    for (int i = 0; i < n; ++i)
        if (GetAt(i)->mark <= 0)
            GetAt(i)->ApplyMatrix(t, this, nullptr, 1);
}

}  // namespace velmora
