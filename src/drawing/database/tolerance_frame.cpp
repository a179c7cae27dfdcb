// Geometric tolerance frames (kind 22): the cells of up to four rows laid out left to right, the
// outline, the cell separators and drawing.
#include "drawing/database/annotation_geometry.h"
#include "drawing/database/render_context.h"
#include "kernel/curves/curve.h"

#include <cmath>

namespace velmora {

namespace {

// One item of a cell: a text, or a symbol code of the symbol face (0: none).
struct CCellItem {
    // A non-null text wins over the symbol even when the string is empty; the symbol counts only
    // when text is null.
    const std::string* text = nullptr;
    std::uint8_t symbol = 0;
};

struct CFrameSizes {
    double h = 0.0, pitch = 0.0, pad = 0.0, unit = 0.0;
};

// With a text height of 2.5 and a scale of 1, h is 2.5, pitch 4.25, pad 1.25 and unit 0.025. Text
// is measured at size 100, so unit turns a measured width of 300 into 7.5 drawing units.
CFrameSizes SizesOf(const CDimStyle& s)
{
    CFrameSizes z;
    z.h = static_cast<double>(s.m_fTextHeight) * s.m_fOverallScale;
    z.pitch = 1.7 * z.h;
    z.pad = 0.5 * z.h;
    z.unit = std::fabs(0.01 * z.h);
    return z;
}

// Places the cells or just measures them: with create false no entity is added, but the width
// arithmetic is the same, so both passes agree. It holds a reference to the frame data and must
// not outlive them.
class CCellWriter {
public:
    CCellWriter(CToleranceFrameData& d, bool create)
        : m_d(d)
        , m_create(create)
        , m_sizes(SizesOf(*d.style))
        , m_symbols(d.style->m_TextStyle)
    {
        m_symbols.m_strFace = kToleranceSymbolFace;
    }

    // The cell's width; the running x advanced past it.
    double Cell(double& x, double y, std::initializer_list<CCellItem> items)
    {
        const double start = x;
        bool content = false;
        for (const CCellItem& item : items) {
            std::string text;
            const CTextStyle* style = &m_d.style->m_TextStyle;
            if (item.text) {
                text = *item.text;
            } else if (item.symbol != 0) {
                text.assign(1, static_cast<char>(item.symbol));
                style = &m_symbols;
            }
            if (text.empty())
                continue;
            // Padding goes before the first non-empty item and after the last, so an empty cell
            // has width 0 and leaves x where it was. One text 7.5 wide with a pad of 1.25 gives
            // 1.25 + 7.5 + 1.25 = 10.
            if (!content)
                x += m_sizes.pad;
            content = true;
            if (m_create) {
                CPenPoint at;
                at.x = x;
                at.y = y;
                m_d.generated->NewEntity()->MakeText(text, at, 0.0, 0.0, m_sizes.h, 10, *style);
            }
            const CDeviceSizeD size = MeasureText(*style, text, 100.0, nullptr);
            const double w = style->m_fWidthFactor * size.cx * m_sizes.unit;
            // A width that is not finite counts as 0; otherwise it would spoil x for the rest of
            // the row.
            x += std::isfinite(w) ? w : 0.0;
        }
        if (content)
            x += m_sizes.pad;
        return x - start;
    }

    const CFrameSizes& Sizes() const { return m_sizes; }

private:
    CToleranceFrameData& m_d;
    bool m_create;
    CFrameSizes m_sizes;
    CTextStyle m_symbols;
};

} // namespace

// Works without rotation; callers turn the result about the frame's position. For an entity
// without frame data, out is left in its default state. With create true each call adds texts, so
// the old ones must be removed first.
void LayoutToleranceFrame(CCurveEntity& e, CToleranceLayout& out, bool create)
{
    out = CToleranceLayout();
    CToleranceFrameData* d = ToleranceFrameOf(e);
    if (!d)
        return;
    const CToleranceRecord& t = d->tolerance;
    CCellWriter cells(*d, create);
    const double r = cells.Sizes().pitch;
    const double x0 = d->position.x;
    double y = d->position.y;
    for (int row = 0; row < 2; ++row) {
        double x = x0;
        int n = 0;
        double* w = out.cells[row];
        // Rows 0 and 1 have six cells each: the symbol, two values, three datums. Empty cells are
        // stored with width 0, so a cell's index does not depend on the content.
        w[n++] = cells.Cell(x, y, { { nullptr, t.symbol[row] } });
        for (int k = 0; k < 2; ++k)
            w[n++] = cells.Cell(x, y,
                { { nullptr, t.leading[row][k] }, { &t.values[row][k], 0 },
                    { nullptr, t.trailing[row][k] } });
        for (int k = 0; k < 3; ++k)
            w[n++] = cells.Cell(x, y, { { &t.datums[row][k], 0 }, { nullptr, t.datumSymbols[row][k] } });
        out.cellCount[row] = n;
        out.rowWidth[row] = x - x0;
        // An empty row gets no height and does not move y, so the next filled row takes its place.
        if (out.rowWidth[row] > kAnnotationZero) {
            out.rowHeight[row] = r;
            y -= r;
        }
    }
    {
        double x = x0;
        out.cells[2][0] = cells.Cell(x, y, { { &t.heightText, 0 }, { nullptr, t.heightSymbol } });
        out.cellCount[2] = 1;
        out.rowWidth[2] = x - x0;
        if (out.rowWidth[2] > kAnnotationZero) {
            out.rowHeight[2] = r;
            y -= r;
        }
    }
    {
        double x = x0;
        out.cells[3][0] = cells.Cell(x, y, { { &t.identifier, 0 } });
        out.cellCount[3] = 1;
        out.rowWidth[3] = x - x0;
        if (out.rowWidth[3] > kAnnotationZero)
            out.rowHeight[3] = r;
    }
    out.totalHeight = out.rowHeight[0] + out.rowHeight[1] + out.rowHeight[2];
}

// Rebuilds the texts and the outline from the record. The cached line records are cleared too,
// because BuildToleranceFrameLines reuses a list that is not empty.
void RegenerateToleranceFrame(CCurveEntity& e)
{
    CToleranceFrameData* d = ToleranceFrameOf(e);
    if (!d)
        return;
    d->generated->RemoveAll();
    if (d->dimRecords)
        d->dimRecords->Clear();
    CToleranceLayout layout;
    LayoutToleranceFrame(e, layout, true);
    PropagateDimTextColor(e);
    const CPenPoint p = d->position;
    // The layout is unrotated, so the finished texts are turned here, before the extents are
    // taken.
    if (d->rotation != 0.0)
        d->generated->RotateAll(p, d->rotation);
    d->generated->RecalcExtents();
    e.FreeGeometry();
    auto to = [&](double x, double y) {
        CPenPoint q;
        q.x = x;
        q.y = y;
        const CPenPoint r = RotatedAbout(q, p, d->rotation);
        e.LineTo(r.x, r.y);
    };
    // The outline starts at the position, halfway up the first filled row's left edge, and runs
    // clockwise. Rows 20 and 12 wide and 4 high at (0,0) give (0,0), (0,2), (20,2), (20,-2),
    // (12,-2), (12,-6), (0,-6), (0,0).
    to(p.x, p.y);
    double y = p.y;
    bool first = true;
    for (int i = 0; i < 4; ++i) {
        const double w = layout.rowWidth[i], h = layout.rowHeight[i];
        if (!(w > kAnnotationZero))
            continue;
        if (first) {
            y += h / 2;
            to(p.x, y);
            first = false;
        }
        to(p.x + w, y);
        y -= h;
        to(p.x + w, y);
    }
    to(p.x, y);
    to(p.x, p.y);
}

// Returns 0 without frame data, otherwise 1 with the line records ready. The outline in e.curve is
// already rotated, while the separators are computed straight and turned in the lambda below. A
// null rc is allowed and gives a null line style.
int BuildToleranceFrameLines(CCurveEntity& e, CRenderContext* rc)
{
    CToleranceFrameData* d = ToleranceFrameOf(e);
    if (!d)
        return 0;
    CDrawRecordList& list = d->DimRecords();
    if (!list.IsEmpty())
        return 1;
    const CLineStyle* style = rc ? rc->GetEntityLineStyle(e) : nullptr;
    const double scale = RecordScale(e, rc);
    AddCurveRecords(e, e.curve, list, style, scale, -1);
    CToleranceLayout layout;
    // Measures only; creating here would add the texts a second time.
    LayoutToleranceFrame(e, layout, false);
    const CPenPoint p = d->position;
    auto line = [&](double x1, double y1, double x2, double y2) {
        CPenPoint a, b;
        a.x = x1;
        a.y = y1;
        b.x = x2;
        b.y = y2;
        a = RotatedAbout(a, p, d->rotation);
        b = RotatedAbout(b, p, d->rotation);
        list.AddStyledLine(a.x, a.y, b.x, b.y, style, scale, -1);
    };
    double cy = p.y;
    for (int row = 0; row < 4; ++row) {
        const double w = layout.rowWidth[row], h = layout.rowHeight[row];
        if (!(w > kAnnotationZero))
            continue;
        const double end = p.x + w;
        double x = p.x;
        for (int c = 0; c < layout.cellCount[row]; ++c) {
            const double cw = layout.cells[row][c];
            if (!(cw > kAnnotationZero))
                continue;
            x += cw;
            // Inside the row a cell ends in a vertical separator. Cells 10, 0, 8 and 6 wide give
            // separators at 10 and 18; at 24 the outline already has the right edge. The margin
            // absorbs rounding in the summed widths.
            if (x < end - kAnnotationZero) {
                line(x, cy - h / 2, x, cy + h / 2);
            } else if (layout.totalHeight + p.y > cy) {
                line(x, cy - h / 2, p.x, cy - h / 2);
            }
        }
        cy -= h;
    }
    return 1;
}

void MakeToleranceFrame(CCurveEntity& e, const CPenPoint& position, double rotation,
    const CToleranceRecord& record, const CDimStyle& style)
{
    e.FreeGeometry();
    CToleranceFrameData* d = dynamic_cast<CToleranceFrameData*>(e.kindData.get());
    // Data of another kind are replaced, while existing frame data are reused. Either way they
    // must be in place before RegenerateToleranceFrame, which looks them up and returns early
    // without them.
    if (!d) {
        auto made = std::make_unique<CToleranceFrameData>();
        d = made.get();
        e.kindData = std::move(made);
    }
    d->position = position;
    d->rotation = rotation;
    d->tolerance.CopyFrom(record);
    d->style->CopyFrom(style);
    e.kind = 22;
    RegenerateToleranceFrame(e);
    e.flags |= kEntityChanged;
    e.Invalidate();
}

int DrawToleranceFrame(CCurveEntity& e, CRenderContext& rc)
{
    CToleranceFrameData* d = ToleranceFrameOf(e);
    if (!d || !rc.m_pDC || !rc.m_pView)
        return 0;
    // Texts are created on first need; this also clears the line records, so it has to come before
    // they are built.
    if (d->generated->GetSize() == 0)
        RegenerateToleranceFrame(e);
    BuildToleranceFrameLines(e, &rc);
    {
        // The block ends the pen's scope before the text is drawn.
        CDimPenScope pen(e, rc);
        pen.UseWeight(d->style->m_nDimLineWeight);
        d->DimRecords().Draw(rc, &e);
    }
    DrawDimText(e, rc);
    return 1;
}

} // namespace velmora
