// Rotation, mirror, translation, matrix and scale of one entity, kind by kind.
//
// Rotations, mirrors and uniform scales are similarities: every simple kind keeps its kind under
// them (a four-corner shape excepted, which rotation and mirror turn into its polyline). A
// general matrix or separate factors keep a kind only when its shape class survives and convert
// it otherwise (circle to ellipse, arc to elliptical arc, polyline with arcs to pieces).
// Rebuilding a kind through its builder would reset the entity's record (style, flags, mark,
// extra record): CKeepRecord carries them over the rebuild.
#include "drawing/database/annotation_kinds.h"
#include "drawing/database/block_reference.h"
#include "drawing/database/database_messages.h"
#include "drawing/database/dimension_kinds.h"
#include "drawing/database/print_sheet.h"
#include "drawing/database/text_entity.h"
#include "drawing/database/undo_history.h"
#include "drawing/database/xref_reference.h"
#include "drawing/model/closed_profile.h"
#include "drawing/model/curve_entity.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/ellipse_axes.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/transforms.h"
#include "platform/reporter.h"

#include <cmath>
#include <utility>

namespace velmora {

using kernel::CKCurve;
using kernel::CKPoint;

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
constexpr double kZero = 1e-7;
// Below this determinant (or factor) a transformation flattens the drawing.
constexpr double kSingular = 1e-12;

// The record of an entity that its builders reset: kept aside over a rebuild.
class CKeepRecord {
public:
    explicit CKeepRecord(CCurveEntity& e)
        : m_e(e), m_flags(e.flags), m_mark(e.mark), m_layer(e.layer), m_lineStyle(e.lineStyle),
          m_lineWeight(e.lineWeight), m_color(e.color), m_scale(e.scale), m_extra(std::move(e.extra))
    {
    }
    ~CKeepRecord()
    {
        m_e.flags = m_flags;
        m_e.mark = m_mark;
        m_e.layer = m_layer;
        m_e.lineStyle = m_lineStyle;
        m_e.lineWeight = m_lineWeight;
        m_e.color = m_color;
        m_e.scale = m_scale;
        m_e.extra = std::move(m_extra);
    }
    CKeepRecord(const CKeepRecord&) = delete;
    CKeepRecord& operator=(const CKeepRecord&) = delete;

private:
    CCurveEntity& m_e;
    std::int16_t m_flags, m_mark, m_layer, m_lineStyle, m_lineWeight, m_color;
    float m_scale;
    std::unique_ptr<CEntityExtra> m_extra;
};

CTransform2D RotationAbout(double cx, double cy, double angle)
{
    CTransform2D t;
    CPenPoint c;
    c.x = cx;
    c.y = cy;
    t.RotateAbout(c, angle);
    return t;
}

CTransform2D MirrorTransform(const CPenPoint& a, const CPenPoint& b)
{
    CTransform2D t;
    t.MirrorAbout(a, b);
    return t;
}

CTransform2D UniformScale(const CPenPoint& c, double f)
{
    CTransform2D t;
    t.ScaleAbout(c, f, f);
    return t;
}

// The length a transformation gives a vector of the length along angle 0.
double TransformedLength(const CTransform2D& t, double length)
{
    double angle = 0.0;
    t.TransformAngleAndLength(angle, length);
    return std::fabs(length);
}

struct CEllipseValues {
    CKPoint centre { 0, 0 };
    double a = 0, b = 0, rotation = 0;
};

bool EllipseValues(const CKCurve* c, CEllipseValues& out)
{
    return c && kernel::CurveEllipseData(c, &out.centre, &out.a, &out.b, &out.rotation);
}

void ReportDegenerate() { ReportMessage(MessageKind::Error, MessageButtons::Ok, kMsgDegenerateTransform); }

}  // namespace

// ---- point helpers ----

void MirrorPointAboutLine(const CPenPoint& a, const CPenPoint& b, CPenPoint& p)
{
    CCurveEntity::MirrorPoint(a, b, p.x, p.y);
}

void ScalePointXY(const CPenPoint& c, double sx, double sy, double& x, double& y)
{
    x = c.x + (x - c.x) * sx;
    y = c.y + (y - c.y) * sy;
}

double ScaleDirection(double sx, double sy, double angle)
{
    return std::atan2(std::sin(angle) * sy, std::cos(angle) * sx);
}

void ScaleVector(double sx, double sy, double& angle, double& length)
{
    const double vx = length * std::cos(angle) * sx, vy = length * std::sin(angle) * sy;
    length = std::hypot(vx, vy);
    angle = std::atan2(vy, vx);
}

void ScalePoint(const CPenPoint& c, double f, double& x, double& y)
{
    x = c.x + f * (x - c.x);
    y = c.y + f * (y - c.y);
}

void CCurveEntity::RotatePoint(double cx, double cy, double angle, CPenPoint& p) const
{
    RotatePointPair(cx, cy, angle, p.x, p.y);
}

void CCurveEntity::RotatePointPair(double cx, double cy, double angle, double& x, double& y) const
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double dx = x - cx, dy = y - cy;
    x = cx + dx * c - dy * s;
    y = cy + dx * s + dy * c;
}

void CCurveEntity::RotateVector(double angle, double& vx, double& vy)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double x = vx * c - vy * s;
    vy = vx * s + vy * c;
    vx = x;
}

void CCurveEntity::RotateCurve(double cx, double cy, double angle, CKCurve* c)
{
    if (!c)
        c = curve;
    if (c)
        kernel::CurveRotate(c, CKPoint { cx, cy }, angle);
}

void CCurveEntity::MirrorPoint(const CPenPoint& a, const CPenPoint& b, double& x, double& y)
{
    const double L = std::hypot(b.x - a.x, b.y - a.y);
    if (L < kZero)
        return;
    const double nx = (b.y - a.y) / L, ny = (a.x - b.x) / L;
    const double d = (x - a.x) * nx + (y - a.y) * ny;
    x -= 2.0 * d * nx;
    y -= 2.0 * d * ny;
}

void CCurveEntity::MirrorAngle(const CPenPoint& a, const CPenPoint& b, double& angle)
{
    angle = 2.0 * std::atan2(b.y - a.y, b.x - a.x) - angle;
}

void CCurveEntity::MirrorVector(const CPenPoint& a, const CPenPoint& b, double& vx, double& vy)
{
    const double L = std::hypot(b.x - a.x, b.y - a.y);
    if (L < kZero)
        return;
    const double nx = (b.y - a.y) / L, ny = (a.x - b.x) / L;
    const double d = vx * nx + vy * ny;
    vx -= 2.0 * d * nx;
    vy -= 2.0 * d * ny;
}

void CCurveEntity::MirrorCurve(const CPenPoint& a, const CPenPoint& b, CKCurve* c)
{
    if (!c)
        c = curve;
    if (c)
        kernel::CurveMirror(c, CKPoint { a.x, a.y }, CKPoint { b.x, b.y });
}

void CCurveEntity::ScaleCurve(const CPenPoint& c, double f, CKCurve* target)
{
    if (!target)
        target = curve;
    if (target)
        kernel::CurveScale(target, CKPoint { c.x, c.y }, f);
}

// ---- the shared kind steps ----

namespace {

// Rebuilds a spline from transformed fit points and end vectors by the method it was built with.
void RebuildSpline(CCurveEntity& e, const CTransform2D& t)
{
    const CSplineData* d = e.Spline();
    if (!d)
        return;
    CPointArray pts;
    pts.CopyFrom(d->fitPoints, 0);
    for (int i = 0; i < pts.GetSize(); ++i)
        t.TransformPoint(pts[i]->x, pts[i]->y);
    double tx0 = d->startTx, ty0 = d->startTy, tx1 = d->endTx, ty1 = d->endTy;
    const bool ends = d->hasEndTangents != 0, closed = d->closed != 0;
    CKeepRecord keep(e);
    if (ends) {
        t.TransformVector(tx0, ty0);
        t.TransformVector(tx1, ty1);
        e.SetSplineWithEnds(&pts, tx0, ty0, tx1, ty1);
    } else if (closed) {
        e.SetClosedSpline(&pts);
    } else {
        e.SetSpline(&pts);
    }
}

void TransformLine(CCurveEntity& e, const CTransform2D& t)
{
    if (!e.curve || e.curve->type != kernel::kCurveLine)
        return;
    // The line record moved in place is the line SetLine would build from the moved points.
    t.TransformCurve(e.curve);
    e.storedDefinition.reset();
}

void TransformLabel(CCurveEntity& e, const CTransform2D& t)
{
    if (CProfileData* p = e.Profile())
        t.TransformPoint(p->labelPoint.x, p->labelPoint.y);
}

// The four-corner shape's corners under a transformation without rotation, its setbacks along x
// and along y multiplied by the magnitudes given.
void RebuildCornerShape(CCurveEntity& e, const CTransform2D& t, double fx, double fy)
{
    const CCornerShapeData* d = e.CornerShape();
    if (!d)
        return;
    CCornerShapeRecord r;
    r.corners.CopyFrom(d->corners, 0);
    for (int i = 0; i < r.corners.GetSize(); ++i)
        t.TransformPoint(r.corners[i]->x, r.corners[i]->y);
    r.value = d->value;
    for (int i = 0; i < 4; ++i) {
        r.setbacks[i] = d->setbacks[i] * fx;
        r.setbacks[4 + i] = d->setbacks[4 + i] * fy;
    }
    CKeepRecord keep(e);
    e.SetCornerShape(r);
}

// The four-corner shape becomes the polyline of its outline.
void CornerShapeToPolyline(CCurveEntity& e)
{
    if (e.kind != 11)
        return;
    e.GetCurve(0);
    e.kindData.reset();
    e.kind = 6;
}

// The image of an ellipse (centre, semi-axes, rotation) and of an arc of it between the
// parametric angles t0 < t1, worked out from the singular values of the linear part: the image
// of c + A (cos u, sin u) is c' + R(beta) diag(s1, s2) (cos(u + gamma), sin(u + gamma)), so that
// no curve has to be made and measured. With s2 < 0 the image runs the other way round: the
// angles are negated and exchanged, and the arc still runs counter-clockwise over the same points.
CEllipticalArcRecord MapEllipse(const CTransform2D& t, const CEllipseValues& v, double t0, double t1)
{
    const double co = std::cos(v.rotation), si = std::sin(v.rotation);
    // A = L R(rotation) diag(a, b).
    const double p = (t.m[0] * co + t.m[1] * si) * v.a, q = (-t.m[0] * si + t.m[1] * co) * v.b;
    const double r = (t.m[3] * co + t.m[4] * si) * v.a, s = (-t.m[3] * si + t.m[4] * co) * v.b;
    const double E = (p + s) / 2, F = (p - s) / 2, G = (r + q) / 2, H = (r - q) / 2;
    const double Q = std::hypot(E, H), R = std::hypot(F, G);
    const double a1 = std::atan2(G, F), a2 = std::atan2(H, E);
    const double beta = (a2 + a1) / 2, gamma = (a2 - a1) / 2;
    CEllipticalArcRecord out;
    out.cx = v.centre.x;
    out.cy = v.centre.y;
    t.TransformPoint(out.cx, out.cy);
    out.a = Q + R;
    out.b = std::fabs(Q - R);
    out.rotation = beta;
    if (Q - R >= 0) {
        out.startAngle = t0 + gamma;
        out.endAngle = t1 + gamma;
    } else {
        out.startAngle = -(t1 + gamma);
        out.endAngle = -(t0 + gamma);
    }
    out.startIsParametric = out.endIsParametric = true;
    return out;
}

void RebuildEllipticalArc(CCurveEntity& e, const CTransform2D& t)
{
    const CEllipticalArcData* d = e.EllipticalArc();
    CEllipseValues v;
    if (!d || !EllipseValues(e.curve, v))
        return;
    const CEllipticalArcRecord r = MapEllipse(t, v, d->startAngle, d->endAngle);
    CKeepRecord keep(e);
    e.SetEllipticalArc(r);
}

// The ellipse of a circle or an ellipse under the transformation, as kind 8.
void RebuildEllipse(CCurveEntity& e, const CTransform2D& t, const CEllipseValues& v)
{
    const CEllipticalArcRecord r = MapEllipse(t, v, 0.0, 0.0);
    CKeepRecord keep(e);
    e.SetEllipse(r.cx, r.cy, r.a, r.b, r.rotation);
}

// The arc of a kind-4 entity as the elliptical arc it becomes under a general transformation.
void ArcToEllipticalArc(CCurveEntity& e, const CTransform2D& t)
{
    CSegment s;
    if (!e.GetSegment(s, 0, false) || !s.arcFlag)
        return;
    CEllipseValues v;
    v.centre = CKPoint { s.centreX, s.centreY };
    v.a = v.b = s.radius;
    // On a circle the parametric angle is the polar one; a clockwise arc runs counter-clockwise
    // from its end.
    const double t0 = s.sweep < 0 ? s.startAngle + s.sweep : s.startAngle;
    const CEllipticalArcRecord r = MapEllipse(t, v, t0, t0 + std::fabs(s.sweep));
    CKeepRecord keep(e);
    e.kind = 9;
    e.SetEllipticalArc(r);
}

void TransformPoint10(CCurveEntity& e, const CTransform2D& t)
{
    const CPointData* d = e.Point();
    CKPoint c { 0, 0 };
    if (!d || !e.curve || !kernel::CurveArcCentre(e.curve, &c))
        return;
    double x = c.x, y = c.y;
    t.TransformPoint(x, y);
    double angle = d->symbolAngle;
    t.TransformAngle(angle);
    double size = d->size;
    if (d->showSymbol != 0 && d->fixedSize == 1)
        size = TransformedLength(t, size);
    const int show = d->showSymbol, fixed = d->fixedSize;
    const std::string name = d->symbolName;
    CKeepRecord keep(e);
    e.SetPoint(x, y, show, fixed, size, name, angle);
}

// Kind step of a similarity (rotation, mirror, uniform scale): nothing changes its kind but the
// four-corner shape when `cornerToPolyline` is set.
void SimilarityByKind(CCurveEntity& e, const CTransform2D& t, bool cornerToPolyline)
{
    const double k = TransformedLength(t, 1.0);
    switch (e.kind) {
    case 2:
    case 3:
        TransformLine(e, t);
        break;
    case 5: {
        CKPoint c { 0, 0 };
        const double r = e.curve ? kernel::CurveArcRadius(e.curve) : 0.0;
        if (!e.curve || !kernel::CurveArcCentre(e.curve, &c))
            break;
        t.TransformPoint(c.x, c.y);
        CKeepRecord keep(e);
        e.SetCircle(c.x, c.y, r * k);
        break;
    }
    case 7:
        RebuildSpline(e, t);
        break;
    case 8: {
        CEllipseValues v;
        if (!EllipseValues(e.curve, v))
            break;
        t.TransformPoint(v.centre.x, v.centre.y);
        t.TransformAngle(v.rotation);
        CKeepRecord keep(e);
        e.SetEllipse(v.centre.x, v.centre.y, v.a * k, v.b * k, v.rotation);
        break;
    }
    case 9: {
        const CEllipticalArcData* d = e.EllipticalArc();
        CEllipseValues v;
        if (!d || !EllipseValues(e.curve, v))
            break;
        CEllipticalArcRecord r;
        double cx = v.centre.x, cy = v.centre.y, rotation = v.rotation;
        t.TransformPoint(cx, cy);
        t.TransformAngle(rotation);
        r.cx = cx;
        r.cy = cy;
        r.a = v.a * k;
        r.b = v.b * k;
        r.rotation = rotation;
        // Angles relative to the axis stay under a turn; a reflection negates them, and then the
        // arc runs from the image of its end to the image of its start.
        r.startAngle = d->startAngle;
        r.endAngle = d->endAngle;
        if (t.Determinant() < 0) {
            r.startAngle = -d->endAngle;
            r.endAngle = -d->startAngle;
        }
        r.startIsParametric = r.endIsParametric = true;
        CKeepRecord keep(e);
        e.SetEllipticalArc(r);
        break;
    }
    case 11:
        if (cornerToPolyline) {
            CornerShapeToPolyline(e);
            if (e.curve)
                t.TransformCurve(e.curve);
        } else {
            RebuildCornerShape(e, t, k, k);
        }
        break;
    case 12:
        if (e.curve)
            t.TransformCurve(e.curve);
        for (int i = 0; i < e.GetProfileMemberCount(); ++i) {
            CCurveEntity* m = e.GetProfileMember(i);
            if (m && m->curve) {
                t.TransformCurve(m->curve);
                m->FreeDisplayCurve();
                m->Invalidate();
            }
        }
        TransformLabel(e, t);
        break;
    case 13:
    case 14:
    case 15:
    case 16:
        TransformTextOrBoxSimilar(e, t);
        break;
    case 28:
        break;
    case 19: case 20: case 21: case 22: case 23: case 26:
        AnnotationSimilarity(e, t);
        break;
    case 25:
        SimilarityBlockRef(e, t);
        break;
    case 27:
        SimilarityXref(e, t);
        break;
    case 1:
    case 4:
    case 6:
    case 10:
        if (e.curve)
            t.TransformCurve(e.curve);
        break;
    case 17:
    case 18:
        TransformDimensionKind(e, t, false);
        break;
    default:
        // The annotation and reference kinds transform their own data; until their routines
        // exist they are left as they are rather than half moved.
        break;
    }
}

// The three drawings of an extra record, each that exists.
template <typename F>
void ForExtraDrawings(CEntityExtra& x, F f)
{
    for (CVGXCurves* d : { x.drawing1.get(), x.drawing2.get(), x.drawing3.get() })
        if (d)
            f(*d);
}

void EndChange(CCurveEntity& e)
{
    e.FreeDisplayCurve();
    e.Invalidate();
    e.SetChanged(true);
}

}  // namespace

// ---- rotation ----

void CCurveEntity::RotateAbout(double cx, double cy, int a1, int a2, int a3, CVGXCurves* owner, double angle)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)owner;
    SimilarityByKind(*this, RotationAbout(cx, cy, angle), true);
    if (extra) {
        CPenPoint c;
        c.x = cx;
        c.y = cy;
        extra->pointPairs.RotateAbout(c, angle);
        ForExtraDrawings(*extra, [&](CVGXCurves& d) { d.RotateAll(c, angle); });
    }
    EndChange(*this);
}

// ---- mirror ----

void CCurveEntity::Mirror(CPenPoint a, CPenPoint b)
{
    if (std::hypot(b.x - a.x, b.y - a.y) < DrawingTolerance())
        return;
    SimilarityByKind(*this, MirrorTransform(a, b), true);
    if (extra) {
        extra->pointPairs.MirrorAbout(a, b);
        ForExtraDrawings(*extra, [&](CVGXCurves& d) { d.MirrorAll(a, b); });
    }
    EndChange(*this);
}

// ---- translation ----

void CCurveEntity::Translate(double dx, double dy)
{
    if (!curve)
        return;
    const CKPoint v { dx, dy };
    kernel::CurveTranslate(curve, v);
    if (displayCurve)
        kernel::CurveTranslate(displayCurve, v);
    switch (kind) {
    case 7:
        if (CSplineData* d = Spline())
            for (int i = 0; i < d->fitPoints.GetSize(); ++i) {
                d->fitPoints[i]->x += dx;
                d->fitPoints[i]->y += dy;
            }
        break;
    case 11:
        if (CCornerShapeData* d = CornerShape())
            for (int i = 0; i < d->corners.GetSize(); ++i) {
                d->corners[i]->x += dx;
                d->corners[i]->y += dy;
            }
        break;
    case 12:
        if (CProfileData* p = Profile()) {
            for (int i = 0; i < p->GetMemberCount(); ++i)
                if (CCurveEntity* m = p->GetMember(i))
                    m->Translate(dx, dy);
            p->labelPoint.x += dx;
            p->labelPoint.y += dy;
        }
        break;
    case 13:
    case 15:
    case 16:
        TranslateTextOrBox(*this, dx, dy);
        break;
    case 17:
    case 18:
        TranslateDimensionKind(*this, dx, dy);
        break;
    case 28:
        if (CPrintSheetData* d = GetPrintSheetData(); d && d->fit == 0) {
            d->centre.x += dx;
            d->centre.y += dy;
            RebuildPrintSheet(nullptr, nullptr);
        }
        break;
    case 19: case 20: case 21: case 22: case 23: case 26:
        AnnotationTranslate(*this, dx, dy);
        break;
    case 25:
        TranslateBlockRef(*this, dx, dy);
        break;
    case 27:
        TranslateXref(*this, dx, dy);
        break;
    default:
        break;
    }
    if (extra) {
        extra->pointPairs.Translate(dx, dy);
        ForExtraDrawings(*extra, [&](CVGXCurves& d) { d.TranslateAll(dx, dy); });
    }
    SetChanged(true);
    // The moved display curve stays valid; only the derived records are dropped.
    FreeCachedObjects();
    points.RemoveAll();
    points2.RemoveAll();
}

// ---- matrix and scale ----

namespace {

// The kind step of a general transformation. `keepClass`: the transformation keeps circles
// circles (an unrotated similarity, or a uniform scale); `axisScale`: a scale along the axes,
// under which a four-corner shape always stays one.
int GeneralByKind(CCurveEntity& e, CTransform2D& t, bool keepClass, bool axisScale, CVGXCurves* drawing,
                  void* snapshot, int n)
{
    switch (e.kind) {
    case 1:
    case 2:
    case 3:
        TransformLine(e, t);
        break;
    case 4:
        if (keepClass && e.curve && t.TransformCurve(e.curve))
            break;
        ArcToEllipticalArc(e, t);
        break;
    case 5: {
        CKPoint c { 0, 0 };
        if (!e.curve || !kernel::CurveArcCentre(e.curve, &c))
            break;
        const double r = kernel::CurveArcRadius(e.curve);
        if (keepClass) {
            t.TransformPoint(c.x, c.y);
            CKeepRecord keep(e);
            e.SetCircle(c.x, c.y, TransformedLength(t, r));
        } else {
            CEllipseValues v;
            v.centre = c;
            v.a = v.b = r;
            RebuildEllipse(e, t, v);
        }
        break;
    }
    case 6:
        return e.ApplyMatrixToPolyline(t, drawing, snapshot, n, nullptr);
    case 7:
        RebuildSpline(e, t);
        break;
    case 8: {
        CEllipseValues v;
        if (EllipseValues(e.curve, v))
            RebuildEllipse(e, t, v);
        break;
    }
    case 9:
        RebuildEllipticalArc(e, t);
        break;
    case 10:
        TransformPoint10(e, t);
        break;
    case 11:
        if (axisScale || (keepClass && std::fabs(t.m[1]) < kZero && std::fabs(t.m[3]) < kZero)) {
            RebuildCornerShape(e, t, std::fabs(t.m[0]), std::fabs(t.m[4]));
        } else {
            CornerShapeToPolyline(e);
            return e.ApplyMatrixToPolyline(t, drawing, snapshot, n, nullptr);
        }
        break;
    case 12: {
        auto straighten = [&](CCurveEntity& m, bool member) {
            if (!m.curve)
                return;
            if (!m.IsStraightPolyline(m.curve)) {
                m.curve = CCurveEntity::ApproximateByPolyline(m.curve);
                if (member)
                    m.kind = 6;
            }
            if (m.curve)
                t.TransformCurve(m.curve);
            m.FreeDisplayCurve();
            m.Invalidate();
        };
        straighten(e, false);
        for (int i = 0; i < e.GetProfileMemberCount(); ++i)
            if (CCurveEntity* m = e.GetProfileMember(i))
                straighten(*m, true);
        TransformLabel(e, t);
        break;
    }
    case 13:
    case 14:
    case 15:
    case 16:
        TransformTextOrBoxGeneral(e, t, keepClass || axisScale);
        break;
    case 25:
        TransformBlockRef(e, t);
        break;
    case 27:
        TransformXref(e, t);
        break;
    case 17:
    case 18:
        TransformDimensionKind(e, t, true);
        break;
    case 19: case 20: case 21: case 22: case 23: case 26:
        AnnotationGeneral(e, t);
        break;
    default:
        break;
    }
    return 1;
}

}  // namespace

int CCurveEntity::ApplyMatrix(const CTransform2D& matrix, CVGXCurves* drawing, void* snapshot, int n)
{
    CTransform2D t(matrix);
    if (!std::isfinite(t.Determinant()) || std::fabs(t.Determinant()) < kSingular) {
        ReportDegenerate();
        return 0;
    }
    RecordEntityForUndo(snapshot, *this, n);
    const int r = GeneralByKind(*this, t, t.IsUnrotatedSimilarity(), false, drawing, snapshot, n);
    EndChange(*this);
    return r;
}

int CCurveEntity::ScaleXY(const CPenPoint& centre, double sx, double sy, CVGXCurves* drawing, void* snapshot, int n)
{
    if (!std::isfinite(sx) || !std::isfinite(sy) || std::fabs(sx) < kSingular || std::fabs(sy) < kSingular) {
        ReportDegenerate();
        return 0;
    }
    RecordEntityForUndo(snapshot, *this, n);
    CTransform2D t;
    t.ScaleAbout(centre, sx, sy);
    const bool uniform = std::fabs(std::fabs(sx) - std::fabs(sy)) < kZero;
    int r = 1;
    if (kind == 6)
        r = ScaleXYPolyline(centre, sx, sy, drawing, snapshot, n);
    else
        r = GeneralByKind(*this, t, uniform, true, drawing, snapshot, n);
    EndChange(*this);
    return r;
}

int CCurveEntity::ScaleAbout(const CPenPoint& centre, double f)
{
    if (!std::isfinite(f) || std::fabs(f) < kSingular) {
        ReportDegenerate();
        return 0;
    }
    SimilarityByKind(*this, UniformScale(centre, f), false);
    if (extra) {
        extra->pointPairs.ScaleAbout(centre, f);
        ForExtraDrawings(*extra, [&](CVGXCurves& d) { d.RemoveAll(); });
    }
    EndChange(*this);
    return 1;
}

int CCurveEntity::ApplyMatrixToPolyline(const CTransform2D& matrix, CVGXCurves* drawing, void* snapshot, int n,
                                        CKCurve* c)
{
    CTransform2D t(matrix);
    if (!c)
        c = curve;
    if (!c)
        return 0;
    if (IsStraightPolyline(c) || t.IsUnrotatedSimilarity()) {
        if (t.TransformCurve(c))
            return 1;
    }
    if (!drawing || c != curve) {
        // Nowhere to put the pieces: the polyline's chords within the drawing tolerance.
        CKCurve* poly = CurveToPolyline(c, DrawingTolerance());
        if (!poly || !t.TransformCurve(poly)) {
            if (poly)
                kernel::CurveFree(poly);
            return 0;
        }
        if (c == curve) {
            kernel::CurveFree(curve);
            curve = poly;
        } else {
            kernel::CurveFree(poly);
        }
        return 1;
    }
    // Lines in runs of one polyline each, every arc an entity of its own; each piece takes the
    // transformation itself (its arcs become elliptical arcs), and this entity is marked.
    (void)snapshot;
    CSegmentArray segments;
    GetSegments(segments, false, c);
    int run = -1;
    auto piece = [&]() {
        const int index = drawing->NewEntityWithStyle(layer, color, lineStyle, lineWeight, scale, nullptr);
        return index;
    };
    std::vector<int> made;
    for (int i = 0; i < segments.GetSize(); ++i) {
        const CSegment& s = *segments[i];
        if (s.arcFlag) {
            run = -1;
            const int index = piece();
            CCurveEntity* a = drawing->GetAt(index);
            CKeepRecord keep(*a);
            a->SetArcEntity(s.centreX, s.centreY, s.radius, s.startAngle, s.sweep, s.sweep < 0 ? -1 : 1);
            made.push_back(index);
        } else if (run < 0) {
            run = piece();
            CCurveEntity* p = drawing->GetAt(run);
            CKeepRecord keep(*p);
            p->BeginPolyline(s.startX, s.startY);
            p->LineTo(s.endX, s.endY);
            made.push_back(run);
        } else {
            drawing->GetAt(run)->LineTo(s.endX, s.endY);
        }
    }
    // The pieces are new: the step's incremental image holds them, not its former records.
    for (int index : made)
        drawing->GetAt(index)->ApplyMatrix(t, drawing, nullptr, n);
    mark = 1;
    return 1;
}

int CCurveEntity::ScaleXYPolyline(const CPenPoint& centre, double sx, double sy, CVGXCurves* drawing, void* snapshot,
                                  int n)
{
    CTransform2D t;
    t.ScaleAbout(centre, sx, sy);
    if (!curve)
        return 0;
    const bool uniform = std::fabs(std::fabs(sx) - std::fabs(sy)) < kZero;
    if (uniform && t.TransformCurve(curve))
        return 1;
    return ApplyMatrixToPolyline(t, drawing, snapshot, n, nullptr);
}

}  // namespace velmora
