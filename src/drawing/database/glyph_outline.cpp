#include "drawing/database/glyph_outline.h"

#include "drawing/model/vgx_curves.h"
#include "shared/files/cp1252.h"

#include <cmath>
#include <numbers>

namespace velmora {

namespace {

// Three halvings: every quadratic piece becomes 8 lines. The depth travels with the recursion,
// so two conversions never share it.
constexpr int kSubdivisionDepth = 3;

void SubdivideQuadratic(CCurveEntity& e, CDevicePointD a, CDevicePointD c, CDevicePointD b, int depth)
{
    if (depth >= kSubdivisionDepth) {
        e.LineTo(b.x, b.y);
        return;
    }
    const CDevicePointD ac { (a.x + c.x) / 2, (a.y + c.y) / 2 };
    const CDevicePointD cb { (c.x + b.x) / 2, (c.y + b.y) / 2 };
    const CDevicePointD mid { (ac.x + cb.x) / 2, (ac.y + cb.y) / 2 };
    SubdivideQuadratic(e, a, ac, mid, depth + 1);
    SubdivideQuadratic(e, mid, cb, b, depth + 1);
}

}  // namespace

bool CGlyphOutline::Load(int code, CDrawingDevice& dc, const CDeviceFont& font)
{
    Free();
    character = code;
    const CDeviceFont old = dc.SelectFont(font);
    const CTextAlign oldAlign = dc.SetTextAlign(CTextAlign { TextHAlign::Left, TextVAlign::Baseline, false });
    const char byte = static_cast<char>(code & 0xFF);
    outline = dc.GetTextOutline(0.0, 0.0, Cp1252ToUtf8(std::string_view(&byte, 1)));
    dc.SetTextAlign(oldAlign);
    dc.SelectFont(old);
    // A blank has an outline of no contours: valid, and it gives no entities.
    valid = 1;
    return true;
}

void CGlyphOutline::Free()
{
    outline.clear();
    valid = 0;
}

int CGlyphOutline::ToEntities(CVGXCurves& drawing, double x, double y) const
{
    if (!valid)
        return 0;
    const double turn = rotation * std::numbers::pi / 180.0;
    const double c = std::cos(turn), s = std::sin(turn);
    // Device units, y down, to drawing units about (x, y), y up, turned by the rotation.
    const auto place = [&](CDevicePointD p) {
        const double u = p.x * scale, v = -p.y * scale;
        return CDevicePointD { x + c * u - s * v, y + s * u + c * v };
    };
    int made = 0;
    for (const COutlineContour& contour : outline) {
        if (contour.segments.empty())
            continue;
        CCurveEntity* e = drawing.NewEntity();
        const CDevicePointD start = place(contour.start);
        e->BeginPolyline(start.x, start.y);
        CDevicePointD at = start;
        for (const COutlineSegment& piece : contour.segments) {
            const CDevicePointD end = place(piece.end);
            switch (piece.kind) {
            case COutlineSegment::Kind::Line:
                e->LineTo(end.x, end.y);
                break;
            case COutlineSegment::Kind::Quadratic:
                SubdivideQuadratic(*e, at, place(piece.c1), end, 0);
                break;
            case COutlineSegment::Kind::Cubic: {
                // Faces other than TrueType ones: 8 lines as well, at even parameters.
                const CDevicePointD p1 = place(piece.c1), p2 = place(piece.c2);
                for (int i = 1; i <= 8; ++i) {
                    const double t = i / 8.0, r = 1.0 - t;
                    e->LineTo(r * r * r * at.x + 3 * r * r * t * p1.x + 3 * r * t * t * p2.x + t * t * t * end.x,
                              r * r * r * at.y + 3 * r * r * t * p1.y + 3 * r * t * t * p2.y + t * t * t * end.y);
                }
                break;
            }
            }
            at = end;
        }
        e->LineTo(start.x, start.y);
        ++made;
    }
    return made;
}

}  // namespace velmora
