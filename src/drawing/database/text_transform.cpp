// Transformations of the texts, the texts along a path, the text boxes and the pictures.
//
// A text is placed by its insertion point, its rotation, its width and the height, width factor,
// slant and mirror flags of its style; it is made again from the transformed values, so that its
// outline and fit follow. A box (kinds 15 and 16) is a rectangle turned by its angle, then by its
// own transform, then moved to its position: a matrix that the angle cannot express goes into the
// own transform.
#include "drawing/database/image_entity.h"
#include "drawing/database/text_box_entity.h"
#include "drawing/database/text_entity.h"
#include "kernel/curves/curve.h"

#include <cmath>

namespace velmora {

namespace {

constexpr double kPi = M_PI;
constexpr double kZero = 1e-7;

double IntoHalfTurns(double a)
{
    return WrapAngleIntoRange(a, -kPi, kPi);
}

// The linear part of a transformation (its translation dropped).
CTransform2D LinearPart(const CTransform2D& t)
{
    CTransform2D l(t);
    l.SetElement(0, 2, 0.0);
    l.SetElement(1, 2, 0.0);
    return l;
}

void TransformVectorBy(const CTransform2D& t, double& x, double& y)
{
    const double vx = t.m[0] * x + t.m[1] * y, vy = t.m[3] * x + t.m[4] * y;
    x = vx;
    y = vy;
}

// The box fields shared by kinds 15 and 16.
struct CBoxFields {
    double* x = nullptr;
    double* y = nullptr;
    double* width = nullptr;
    double* height = nullptr;
    double* angle = nullptr;
    CTransform2D* transform = nullptr;
};

bool BoxFieldsOf(CCurveEntity& e, CBoxFields& f)
{
    if (CImageEntityData* d = ImageDataOf(e)) {
        f = CBoxFields { &d->x, &d->y, &d->width, &d->height, &d->angle, &d->transform };
        return true;
    }
    if (CTextBoxEntityData* d = TextBoxDataOf(e)) {
        f = CBoxFields { &d->x, &d->y, &d->width, &d->height, &d->angle, &d->transform };
        return true;
    }
    return false;
}

void RegenerateBox(CCurveEntity& e)
{
    if (e.kind == 16)
        e.RegenerateRectangle();
    else
        e.RegenerateRectangle2();
}

// The own transform's move (the box centre is the position plus that move) follows the linear
// part of the transformation.
void MoveOwnTranslation(CTransform2D& own, const CTransform2D& t)
{
    double tx = own.m[2], ty = own.m[5];
    TransformVectorBy(t, tx, ty);
    own.SetElement(0, 2, tx);
    own.SetElement(1, 2, ty);
}

// The box under a matrix that its angle does not express: the corners' map L T R(angle) becomes
// the own transform, turned so that the angle keeps what it can.
void BoxIntoOwnTransform(CBoxFields& f, const CTransform2D& t)
{
    const CTransform2D l = LinearPart(t);
    CTransform2D own;
    if (f.transform->IsIdentity()) {
        double turned = *f.angle;
        t.TransformAngle(turned);
        own.Rotate(*f.angle - turned);
        own.Multiply(l);
        *f.angle = turned;
    } else {
        own.Rotate(*f.angle);
        own.Multiply(*f.transform);
        own.Multiply(l);
        *f.angle = 0.0;
    }
    *f.transform = own;
    t.TransformPoint(*f.x, *f.y);
}

// ---- texts ----

void RebuildText(CCurveEntity& e, const CTextData& old, double x, double y, double rotation, double width,
                 double height, const CTextStyle& style)
{
    const std::string text = old.text;
    const int justification = old.justification;
    const CTextStyleCopy kept(style);
    CPenPoint p;
    p.x = x;
    p.y = y;
    e.MakeText(text, p, rotation, width, height, justification, kept);
}

// The text rule of a general matrix: the baseline and the up vector are transformed, the
// rotation kept within a quarter turn of the baseline's image by the backwards flag and the slant
// within a quarter turn of the up vector's by the upside-down flag.
void TransformText(CCurveEntity& e, const CTransform2D& t)
{
    CTextData* d = TextDataOf(e);
    if (!d)
        return;
    const double theta = d->rotation;
    double x = d->insertX, y = d->insertY;
    t.TransformPoint(x, y);
    double up = theta + kPi / 2, h = d->style.m_fHeight;
    t.TransformAngleAndLength(up, h);
    double rotation = theta, width = d->width;
    if (width > kZero) {
        t.TransformAngleAndLength(rotation, width);
    } else {
        t.TransformAngle(rotation);
        width = 0.0;
    }
    CTextStyleCopy style(d->style);
    rotation = IntoHalfTurns(rotation);
    if (rotation < -(kPi / 2 + kZero) || rotation > kPi / 2 + kZero) {
        style.m_bBackwards = style.m_bBackwards ? 0 : 1;
        rotation = IntoHalfTurns(rotation + kPi);
    }
    const double height = h * std::fabs(std::cos(up - (rotation + kPi / 2)));
    double slant = theta + kPi / 2 - d->style.m_fOblique;
    t.TransformAngle(slant);
    double off = IntoHalfTurns(slant - rotation - kPi / 2);
    if (off < -kPi / 2 || off > kPi / 2) {
        style.m_bUpsideDown = style.m_bUpsideDown ? 0 : 1;
        off = IntoHalfTurns(off - kPi);
    }
    style.m_fOblique = static_cast<float>(-off);
    const int j = d->justification;
    if (j != 0 && j != 1 && j != 6 && width > kZero) {
        // The text keeps filling the transformed width: its width factor takes the stretch.
        const double natural = MeasureText(style, d->text, height, nullptr).cx;
        if (natural > 0.0 && std::isfinite(width / natural))
            style.m_fWidthFactor = static_cast<float>(width / natural);
    }
    RebuildText(e, *d, x, y, rotation, width, height, style);
}

// A similarity of the text: a turn and a scale keep everything but the place, the size and the
// rotation; a reflection keeps the text readable, turned half round where it would read upside
// down, its insertion point moved so that it covers the mirrored place.
void TransformTextSimilar(CCurveEntity& e, const CTransform2D& t)
{
    CTextData* d = TextDataOf(e);
    if (!d)
        return;
    double k = 1.0, turn = 0.0;
    t.TransformAngleAndLength(turn, k);
    double x = d->insertX, y = d->insertY;
    t.TransformPoint(x, y);
    const double width = d->width * k, height = d->style.m_fHeight * k;
    double rotation = d->rotation;
    if (t.Determinant() > 0) {
        // The angle increases by the turn (half a turn for a negative scale).
        rotation += turn;
    } else {
        // The image of direction r under a reflection in a line at angle a is 2a - r, and the
        // image of direction 0 is 2a.
        rotation = IntoHalfTurns(turn - rotation);
        if (rotation < -kPi / 2 || rotation > kPi / 2) {
            const int h = [](int j) {
                switch (j) {
                case 0: case 1: case 2: case 6: case 7: case 10: case 13:
                    return 0;
                case 5: case 9: case 12: case 15:
                    return 2;
                default:
                    return 1;
                }
            }(d->justification);
            if (h == 0) {
                x += width * std::cos(rotation);
                y += width * std::sin(rotation);
            } else if (h == 2) {
                x += width * std::cos(rotation + kPi);
                y += width * std::sin(rotation + kPi);
            }
            rotation += kPi;
        }
    }
    RebuildText(e, *d, x, y, rotation, width, height, d->style);
}

// ---- texts along a path ----

void TransformPathText(CCurveEntity& e, const CTransform2D& t, double heightFactor, bool approximate)
{
    CTextData* d = TextDataOf(e);
    if (!d || !e.curve)
        return;
    if (approximate && !e.IsStraightPolyline(e.curve))
        e.curve = CCurveEntity::ApproximateByPolyline(e.curve);
    if (e.curve)
        t.TransformCurve(e.curve);
    d->style.m_fHeight = static_cast<float>(d->style.m_fHeight * heightFactor);
    e.FreeDisplayCurve();
    e.ComputePathTextOffset();
}

// The box rule of a similarity: a turn and a scale keep the box's shape in its angle and sizes;
// a reflection mirrors the angle (a text box also turned half round so that its text reads).
void BoxSimilar(CBoxFields& f, const CTransform2D& t, int kind)
{
    double k = 1.0, turn = 0.0;
    t.TransformAngleAndLength(turn, k);
    if (t.Determinant() > 0) {
        // The own transform is turned with the box, so that the box is not turned twice.
        if (!f.transform->IsIdentity()) {
            CTransform2D own;
            own.Rotate(-turn);
            own.Multiply(LinearPart(*f.transform));
            own.Rotate(turn);
            double tx = f.transform->m[2], ty = f.transform->m[5];
            TransformVectorBy(t, tx, ty);
            own.SetElement(0, 2, tx);
            own.SetElement(1, 2, ty);
            *f.transform = own;
        }
        *f.angle += turn;
    } else if (f.transform->IsIdentity()) {
        *f.angle = WrapAngleIntoRange(turn - *f.angle + (kind == 15 ? kPi : 0.0), 0.0, 2 * kPi);
    } else {
        BoxIntoOwnTransform(f, t);
        return;
    }
    *f.width *= k;
    *f.height *= k;
    t.TransformPoint(*f.x, *f.y);
}

// The box rule of a general matrix; `similar`: only the sizes along the box's axes change.
void BoxGeneral(CBoxFields& f, const CTransform2D& t, bool similar)
{
    if (!similar) {
        BoxIntoOwnTransform(f, t);
        return;
    }
    double along = *f.angle, w = *f.width;
    t.TransformAngleAndLength(along, w);
    double across = *f.angle + kPi / 2, h = *f.height;
    t.TransformAngleAndLength(across, h);
    *f.width = w;
    *f.height = h;
    MoveOwnTranslation(*f.transform, t);
    t.TransformPoint(*f.x, *f.y);
}

template <typename F>
void WithBox(CCurveEntity& e, F rule)
{
    CBoxFields f;
    if (!BoxFieldsOf(e, f))
        return;
    rule(f);
    RegenerateBox(e);
}

}  // namespace

void TransformTextOrBoxSimilar(CCurveEntity& e, const CTransform2D& t)
{
    if (e.kind == 13) {
        TransformTextSimilar(e, t);
    } else if (e.kind == 14) {
        double k = 1.0, turn = 0.0;
        t.TransformAngleAndLength(turn, k);
        TransformPathText(e, t, k, false);
        // The mirrored path runs the other way, so that the text along it reads forwards.
        if (t.Determinant() < 0)
            e.ReverseEntity();
    } else {
        WithBox(e, [&](CBoxFields& f) { BoxSimilar(f, t, e.kind); });
    }
}

void TransformTextOrBoxGeneral(CCurveEntity& e, const CTransform2D& t, bool boxSimilar)
{
    if (e.kind == 13)
        TransformText(e, t);
    else if (e.kind == 14)
        // The glyphs keep their proportions: their height follows the change of area.
        TransformPathText(e, t, std::sqrt(std::fabs(t.Determinant())), true);
    else
        WithBox(e, [&](CBoxFields& f) { BoxGeneral(f, t, boxSimilar); });
}

void TranslateTextOrBox(CCurveEntity& e, double dx, double dy)
{
    if (CTextData* d = TextDataOf(e); d && e.kind == 13) {
        d->insertX += dx;
        d->insertY += dy;
        d->alignX += dx;
        d->alignY += dy;
        return;
    }
    CBoxFields f;
    if (BoxFieldsOf(e, f)) {
        *f.x += dx;
        *f.y += dy;
    }
}

}  // namespace velmora
