// The line-style half of the draw-record lists: the dash walker that expands a style's pattern
// into line and arc records as the list is built, and the replay of a list on a rendering
// context.
//
// Patterns come from files, so the walker never trusts them: elements of zero, negative or
// non-finite length are passed over, and a walk that would make more records than any screen
// can show draws the path plainly instead.
#include "drawing/database/color_palette.h"
#include "drawing/database/line_style.h"
#include "drawing/database/render_context.h"
#include "drawing/model/draw_record_list.h"
#include "drawing/model/drawing_settings.h"
#include "shared/files/cp1252.h"

#include <cmath>
#include <functional>
#include <string>

namespace velmora {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kSmall = 1e-7;
// More pattern elements than this on one path are not walked: the path is drawn plainly.
constexpr double kMaxElementsPerPath = 200000.0;

double WalkThreshold()
{
    return 10.0 * DrawingTolerance();
}

}  // namespace

// Scales the style's elements into m_dashes and keeps two pattern lengths, m_stylePatternLength
// before scaling and m_patternLength as drawn. A null style or a pattern of no usable length
// leaves the list empty and the drawn length 0, which Walkable refuses. A negative length means no
// fitting to the path.
void CDrawRecordList::PrepareDashPattern(const CLineStyle* style, double length, double scale)
{
    m_dashes.clear();
    m_patternLength = 0.0;
    m_stylePatternLength = 0.0;
    if (!style)
        return;
    double P = style->m_dPatternLength;
    if (!std::isfinite(P)) {
        // A length that no number gives: the pattern is what its elements of some length make.
        P = 0.0;
        for (int i = 0; i < style->m_aDashes.GetSize(); ++i)
            if (const double x = style->m_aDashes[i]->x; std::isfinite(x) && x > 0.0)
                P += x;
    }
    if (!(P > kSmall))
        return;
    m_stylePatternLength = P;
    const double c = scale * style->m_dScale;
    double factor = c;
    double patternLength = c * P;
    // Fitting puts a whole number of patterns on the path. A path of 100 with a scaled pattern of
    // 30 takes round(3.33) = 3 patterns of 33.33 each; a path of 10 rounds to 0 and is given one
    // pattern shrunk to 10.
    if (style->m_nFlags != 0 && length > kSmall) {
        double n = (c * P > 0.0 && std::isfinite(c * P)) ? std::round(length / (c * P)) : 1.0;
        if (!(n >= 1.0))
            n = 1.0;
        patternLength = length / n;
        factor = patternLength / P;
    }
    if (!std::isfinite(patternLength) || !std::isfinite(factor))
        return;
    m_patternLength = patternLength;
    const int count = style->m_aDashes.GetSize();
    m_dashes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CPenPoint& d = *style->m_aDashes[i];
        CDash dash;
        dash.length = d.x * factor;
        // An unusable element stays in the list with length 0, so indices still match the style's;
        // NextElement steps over it.
        if (!std::isfinite(dash.length) || dash.length < 0.0)
            dash.length = 0.0;
        dash.offset = std::isfinite(d.y) ? d.y * factor : 0.0;
        dash.visible = d.pen != 0;
        m_dashes.push_back(dash);
    }
}

// Needs PrepareDashPattern to have run for this style. The positive total is what lets the walking
// loops end, since each round of the elements then moves them forward.
bool CDrawRecordList::Walkable(const CLineStyle* style) const
{
    // The style's own pattern length decides, as the styled outlines ask; the walk itself is
    // bounded by the number of elements a path may take.
    if (!style || style->m_bContinuous || !(m_stylePatternLength >= WalkThreshold()) || !(m_patternLength > 0.0))
        return false;
    // Only elements of some length make progress along the path.
    double total = 0.0;
    for (const CDash& d : m_dashes)
        total += d.length;
    return total > kSmall;
}

// Resets the walk for a new path. Element -1 means that none has begun; later DashTo and DashArc
// calls carry element and phase on, so the pattern runs around corners instead of starting afresh.
void CDrawRecordList::BeginDashPath(double x, double y, int attribute)
{
    m_curX = x;
    m_curY = y;
    m_element = -1;
    m_phase = 0.0;
    m_startRun = true;
    m_hasLast = false;
    m_previousVisible = false;
    m_attribute = attribute;
}

// Goes to the next element of some length, wrapping at the end, with the phase back at 0. With
// lengths 5, 0, 3 it goes from index 0 to 2 and from 2 to 0. The loop tries each element once, so
// a list of zero lengths still ends.
void CDrawRecordList::NextElement()
{
    const int n = static_cast<int>(m_dashes.size());
    m_phase = 0.0;
    if (n == 0) {
        m_element = -1;
        return;
    }
    for (int k = 0; k < n; ++k) {
        m_element = (m_element + 1) % n;
        if (m_dashes[static_cast<std::size_t>(m_element)].length > 0.0)
            return;
    }
}

void CDrawRecordList::DashTo(double x, double y, bool offsets, bool last)
{
    // The current point stays where it is on a step this small, so a row of tiny steps adds up
    // until it is long enough to draw.
    if (std::fabs(x - m_curX) + std::fabs(y - m_curY) < kSmall)
        return;
    // Estimates the elements the segment would take: a length of 1000 over a pattern of 0.01 with
    // 4 elements gives 400000, above the limit, so one plain line is added.
    if (m_dashes.empty() || m_patternLength <= 0.0
        || std::hypot(x - m_curX, y - m_curY) / m_patternLength * static_cast<double>(m_dashes.size())
            > kMaxElementsPerPath) {
        if (m_startRun)
            AddLine(m_curX, m_curY, x, y, m_attribute, false);
        else
            AddLineTo(x, y);
        m_curX = x;
        m_curY = y;
        return;
    }
    if (offsets)
        DashToOffsets(x, y, last);
    else
        DashToPlain(x, y);
    m_curX = x;
    m_curY = y;
}

void CDrawRecordList::DashToPlain(double x, double y)
{
    const double dx = x - m_curX, dy = y - m_curY;
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    if (m_element < 0) {
        NextElement();
        m_startRun = true;
    }
    double t = 0.0;
    for (;;) {
        // Rounding can leave a remnant that is no real distance; stopping here keeps the freshly
        // chosen element at phase 0 for the next segment.
        if (t > 0.0 && len - t <= 1e-12)
            return;
        const CDash& e = m_dashes[static_cast<std::size_t>(m_element)];
        const double remaining = e.length - m_phase;
        const double fromX = m_curX + ux * t, fromY = m_curY + uy * t;
        if (remaining > len - t) {
            if (e.visible) {
                if (m_startRun)
                    AddLine(fromX, fromY, x, y, m_attribute, false);
                else
                    AddLineTo(x, y);
                m_startRun = false;
            }
            m_phase += len - t;
            return;
        }
        const double toT = t + remaining;
        if (e.visible && remaining > 0.0) {
            const double toX = m_curX + ux * toT, toY = m_curY + uy * toT;
            if (m_startRun)
                AddLine(fromX, fromY, toX, toY, m_attribute, false);
            else
                AddLineTo(toX, toY);
        }
        t = toT;
        m_startRun = true;
        NextElement();
    }
}

// Joins successive element ends by chords. The first point of a path is only remembered, as there
// is nothing to join it to. A chord after an invisible one starts a new line; after a visible one
// it can continue as a line-to.
void CDrawRecordList::RecordChordTo(double x, double y, bool visible)
{
    if (visible && m_hasLast) {
        if (m_startRun || !m_previousVisible)
            AddLine(m_lastX, m_lastY, x, y, m_attribute, false);
        else
            AddLineTo(x, y);
        m_startRun = false;
    }
    m_previousVisible = visible;
    m_lastX = x;
    m_lastY = y;
    m_hasLast = true;
}

// Asks pointAt for the place of each element end within the length. An element that runs past the
// end records no point, and the part used goes into m_phase. With lengths 4 and 6 on a path of 15,
// points fall at 4, 10 and 14 and the phase is left at 1.
void CDrawRecordList::WalkChords(double length,
                                 const std::function<void(double t, double offset, double& x, double& y)>& pointAt)
{
    if (m_element < 0)
        NextElement();
    double t = 0.0;
    for (;;) {
        const CDash& e = m_dashes[static_cast<std::size_t>(m_element)];
        const double remaining = e.length - m_phase;
        if (remaining > length - t) {
            m_phase += length - t;
            return;
        }
        t += remaining;
        double x = 0.0, y = 0.0;
        pointAt(t, e.offset, x, y);
        RecordChordTo(x, y, e.visible);
        NextElement();
    }
}

void CDrawRecordList::DashToOffsets(double x, double y, bool last)
{
    const double dx = x - m_curX, dy = y - m_curY;
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    // The normal points left of travel: along (1, 0) it is (0, 1), so an element end at distance 5
    // with offset 2 lies at (5, 2) from the start.
    const double nx = -uy, ny = ux;
    const double x0 = m_curX, y0 = m_curY;
    WalkChords(len, [&](double t, double offset, double& px, double& py) {
        px = x0 + ux * t + nx * offset;
        py = y0 + uy * t + ny * offset;
    });
    // The walk stops at the last element end, which can be short of the path's end; a visible
    // element in progress is closed with a chord to the end itself. Inner segments skip this, as
    // the element goes on.
    if (last) {
        const CDash& e = m_dashes[static_cast<std::size_t>(m_element)];
        if (e.visible && m_hasLast)
            RecordChordTo(x, y, true);
    }
}

void CDrawRecordList::DashArc(double cx, double cy, double radius, double startAngle, double sweep, double endX,
                              double endY, bool offsets, bool last)
{
    const double arcLen = std::fabs(radius * sweep);
    if (!(arcLen >= kSmall)) {
        m_curX = endX;
        m_curY = endY;
        return;
    }
    m_arcState[0] = m_arcState[1] = 0;
    if (m_dashes.empty() || m_patternLength <= 0.0
        || arcLen / m_patternLength * static_cast<double>(m_dashes.size()) > kMaxElementsPerPath) {
        AddArc(cx, cy, radius, startAngle, sweep, m_attribute, false);
        m_startRun = false;
    } else if (offsets) {
        DashArcOffsets(cx, cy, radius, startAngle, sweep, endX, endY, last);
    } else {
        DashArcPlain(cx, cy, radius, startAngle, sweep);
    }
    // The caller's end point is taken as given, so the next segment starts there without rounding
    // from the angles.
    m_curX = endX;
    m_curY = endY;
}

void CDrawRecordList::DashArcPlain(double cx, double cy, double radius, double startAngle, double sweep)
{
    const double arcLen = std::fabs(radius * sweep);
    // Radians per unit of arc length, with the sweep's sign: radius 10 and a sweep of -pi/2 give a
    // length of 15.708 and k = -0.1, so the angle falls while t grows.
    const double k = sweep / arcLen;
    if (m_element < 0) {
        NextElement();
        m_startRun = true;
    }
    double t = 0.0;
    for (;;) {
        if (t > 0.0 && arcLen - t <= 1e-12)
            return;
        const CDash& e = m_dashes[static_cast<std::size_t>(m_element)];
        const double remaining = e.length - m_phase;
        if (remaining > arcLen - t) {
            if (e.visible) {
                AddArc(cx, cy, radius, startAngle + t * k, (arcLen - t) * k, m_attribute, false);
                m_startRun = false;
            }
            m_phase += arcLen - t;
            return;
        }
        if (e.visible && remaining > 0.0)
            AddArc(cx, cy, radius, startAngle + t * k, remaining * k, m_attribute, false);
        t += remaining;
        m_startRun = true;
        NextElement();
    }
}

void CDrawRecordList::DashArcOffsets(double cx, double cy, double radius, double startAngle, double sweep,
                                     double endX, double endY, bool last)
{
    const double arcLen = std::fabs(radius * sweep);
    const double k = sweep / arcLen;
    // A positive offset goes left of travel, as on straight segments: towards the centre when
    // counterclockwise, away from it when clockwise. Radius 10 with offset 2 gives 8 for a
    // positive sweep and 12 for a negative one.
    const double toward = sweep > 0 ? -1.0 : 1.0;
    WalkChords(arcLen, [&](double t, double offset, double& px, double& py) {
        const double a = startAngle + t * k;
        const double r = radius + toward * offset;
        px = cx + r * std::cos(a);
        py = cy + r * std::sin(a);
    });
    if (last) {
        const CDash& e = m_dashes[static_cast<std::size_t>(m_element)];
        if (e.visible && m_hasLast)
            RecordChordTo(endX, endY, true);
    }
}

void CDrawRecordList::AddStyledLine(double x1, double y1, double x2, double y2, const CLineStyle* style,
                                    double scale, int attribute)
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    PrepareDashPattern(style, style && style->m_nFlags ? length : -1.0, scale);
    // A style not marked continuous but with fewer than two elements adds nothing, not even a
    // plain line.
    if (style && !style->m_bContinuous && style->m_aDashes.GetSize() < 2)
        return;
    if (Walkable(style)) {
        BeginDashPath(x1, y1, attribute);
        DashTo(x2, y2, style->m_bHasOffsets != 0, true);
        return;
    }
    AddLine(x1, y1, x2, y2, attribute, false);
}

// Draws a line that enters the pattern partway, where phase is the distance from the line's start
// to the next start of the pattern. With P = 8, phases 3, 11 and -5 all give r = 3 and o = 5, so
// the walk starts 5 into the pattern.
void CDrawRecordList::AddStyledLineFrom(double x1, double y1, double x2, double y2, const CLineStyle* style,
                                        double scale, int attribute, double phase)
{
    double o = 0.0;
    if (style) {
        PrepareDashPattern(style, style->m_nFlags ? std::hypot(x2 - x1, y2 - y1) : -1.0, scale);
        const double P = m_patternLength;
        if (P > kSmall) {
            // A walk only remembers its first element end, so a pattern with offsets needs a
            // lead-in. Both ends move out by one whole pattern, which leaves the phase valid: 0 to
            // 20 with P = 8 becomes -8 to 28.
            if (style->m_bHasOffsets) {
                const double len = std::hypot(x2 - x1, y2 - y1);
                if (len > kSmall) {
                    const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
                    x1 -= ux * P;
                    y1 -= uy * P;
                    x2 += ux * P;
                    y2 += uy * P;
                }
            }
            double r = std::isfinite(phase) ? phase - P * std::trunc(phase / P) : 0.0;
            if (r < 0)
                r += P;
            o = P - std::fabs(r);
        }
    } else {
        PrepareDashPattern(nullptr, -1.0, scale);
    }
    if (!Walkable(style)) {
        AddLine(x1, y1, x2, y2, attribute, false);
        return;
    }
    BeginDashPath(x1, y1, attribute);
    double running = 0.0;
    // Finds the element that contains o and the distance into it: elements 5 and 3 with o = 6 give
    // index 1 at phase 1. With o = 8 no element ends beyond it, and DashTo begins with the first
    // one.
    for (int i = 0; i < static_cast<int>(m_dashes.size()); ++i) {
        const double end = running + m_dashes[static_cast<std::size_t>(i)].length;
        if (end > o) {
            m_element = i;
            m_phase = o - running;
            // A zero-length record at the start opens the run of the element in progress.
            AddLine(x1, y1, x1, y1, attribute, false);
            m_startRun = !m_dashes[static_cast<std::size_t>(i)].visible;
            break;
        }
        running = end;
    }
    DashTo(x2, y2, style->m_bHasOffsets != 0, true);
}

// Carries on with the elements, phase and current point that the preceding styled line left, so it
// has to follow one begun with the same style. A null, continuous or too fine style gets a plain
// line-to.
void CDrawRecordList::AddStyledLineTo(double x, double y, const CLineStyle* style)
{
    if (style && !style->m_bContinuous && m_stylePatternLength >= WalkThreshold() && !m_dashes.empty())
        DashTo(x, y, style->m_bHasOffsets != 0, true);
    else
        AddLineTo(x, y);
}

void CDrawRecordList::AddStyledCircle(double cx, double cy, double radius, const CLineStyle* style, double scale,
                                      int attribute)
{
    PrepareDashPattern(style, kTwoPi * radius, scale);
    if (style && !style->m_bContinuous && style->m_aDashes.GetSize() < 2)
        return;
    if (Walkable(style)) {
        AddStyledArc(cx, cy, radius, 0.0, kTwoPi, style, scale, attribute);
        return;
    }
    AddCircle(cx, cy, radius, attribute);
}

// Walks with its own index and angle from element 0 and leaves the running element, phase and
// current point alone, so its pattern is not carried on into a following segment.
void CDrawRecordList::AddStyledArc(double cx, double cy, double radius, double startAngle, double sweep,
                                   const CLineStyle* style, double scale, int attribute)
{
    const double arcLen = std::fabs(sweep) * radius;
    PrepareDashPattern(style, arcLen, scale);
    const int n = static_cast<int>(m_dashes.size());
    if (!Walkable(style) || !(arcLen > kSmall) || arcLen / m_patternLength * n > kMaxElementsPerPath) {
        AddArc(cx, cy, radius, startAngle, sweep, attribute, false);
        return;
    }
    m_arcState[0] = m_arcState[1] = 0;
    const double k = sweep / arcLen;
    const double endAngle = startAngle + sweep;
    // The first helper ends the last element exactly at the arc's end; the second takes an angle
    // within 1e-12 of it as arrived, so rounding adds no sliver.
    auto cut = [&](double a) { return sweep > 0 ? std::min(a, endAngle) : std::max(a, endAngle); };
    auto reached = [&](double a) { return sweep > 0 ? a >= endAngle - 1e-12 : a <= endAngle + 1e-12; };
    if (!style->m_bHasOffsets) {
        // Every element in pattern order, element 0 included: passing over the first element
        // would leave a plain dash-and-gap circle without a single dash.
        double a = startAngle;
        int i = 0;
        while (!reached(a)) {
            const CDash& e = m_dashes[static_cast<std::size_t>(i)];
            const double next = cut(a + e.length * k);
            if (e.visible && next != a)
                AddArc(cx, cy, radius, a, next - a, attribute, false);
            a = next;
            if (++i >= n)
                i = 0;
        }
        return;
    }
    double a = startAngle;
    double previousAngle = startAngle;
    bool havePoint = false;
    double px = 0.0, py = 0.0;
    int i = 0;
    while (!reached(a)) {
        const CDash& e = m_dashes[static_cast<std::size_t>(i)];
        a = cut(a + e.length * k);
        // An element that hardly moves the angle does not replace the remembered point, from which
        // the next visible chord starts.
        if (std::fabs(a - previousAngle) > kSmall) {
            const double r = radius + e.offset;
            const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
            if (havePoint && e.visible)
                AddLine(px, py, x, y, attribute, false);
            px = x;
            py = y;
            havePoint = true;
            previousAngle = a;
        }
        if (++i >= n)
            i = 0;
    }
}

// ---- replay ----

namespace {

// Shifts red by one so that a boundary differs from other lines of the same colour and a flood
// fill does not stop at those. Red 255 becomes 254 and red 0 becomes 1; green and blue are kept.
COLORREF BoundaryColour(COLORREF c)
{
    const int red = static_cast<int>(c & 0xFF);
    return (c & 0xFFFF00) | static_cast<COLORREF>(red == 0 ? 1 : red - 1);
}

}  // namespace

struct CDrawRecordList::CReplayState {
    // The pen colour of the last boundary replayed: where fill seeds stop.
    COLORREF boundary = 0;
    // The boundary figures since the last seed, in device points: where pixels cannot be read
    // (PDF, SVG, printers) a seed fills them as one polygon (holes alternate).
    std::vector<std::vector<CDevicePoint>> figures;
    bool inBoundary = false;
};

void CDrawRecordList::Draw(CRenderContext& context, CCurveEntity* entity)
{
    if (!context.m_pDC || !context.m_pView || m_records.empty())
        return;
    m_penStyle = context.m_nPenStyle < 0 ? kPenSolid : context.m_nPenStyle;
    CColorPaletteDlg& palette = context.Palette();
    int previous = 1;
    CReplayState state;
    for (const CDrawRecord& r : m_records) {
        // A line-to goes on with the pen of the record it continues, and a seed fills with a
        // brush, so neither selects a pen.
        if (r.kind != kRecLineTo && r.kind != kRecFillSeed) {
            const bool boundary = r.kind == kRecBoundaryLine || r.kind == kRecBoundaryArc;
            if (context.m_crOverride != -1 || r.attribute != kRecKeepPen) {
                COLORREF colour = 0;
                if (context.m_crOverride != -1)
                    colour = static_cast<COLORREF>(context.m_crOverride);
                else if (r.attribute < 0)
                    colour = entity ? context.ResolveColor(*entity) : palette.GetColor(7);
                else
                    colour = palette.GetColor(r.attribute);
                const int width = context.m_nPenWidth < 0 ? 0 : context.m_nPenWidth;
                // A boundary is drawn solid whatever the context's pen style, since a fill would
                // escape through the gaps of a broken line.
                if (boundary)
                    context.SelectPen(kPenSolid, width, BoundaryColour(colour));
                else if (r.kind != kRecPenChange)
                    context.SelectPen(m_penStyle, width, colour);
            }
        }
        // A result of 0 means the boundary shrank to a dot. It has no inside then, and a fill from
        // this seed would spread over the surroundings.
        if (r.kind == kRecFillSeed && previous == 0)
            continue;
        previous = Replay(context, r, entity, state);
    }
}

int CDrawRecordList::Replay(CRenderContext& context, const CDrawRecord& r, CCurveEntity* entity, CReplayState& state)
{
    // Taken before inBoundary is updated, as it asks about the record before this one. A boundary
    // arc joins the figure in progress, while a boundary line opens a new one.
    const bool continuesBoundary = state.inBoundary && (r.kind == kRecLineTo || r.kind == kRecBoundaryArc);
    if (r.kind != kRecFillSeed)
        state.inBoundary = r.kind == kRecBoundaryLine || r.kind == kRecBoundaryArc || continuesBoundary;
    CDrawingDevice& dc = *context.m_pDC;
    const CViewExtents& view = *context.m_pView;
    const double ox = m_originX, oy = m_originY;
    auto px = [&](double x) { return view.WorldToDeviceX(x + ox); };
    auto py = [&](double y) { return view.WorldToDeviceY(y + oy); };
    const bool thin = context.m_nPenWidth < 2;
    const CDeviceColor penColour = CDeviceColor::FromColorRef(static_cast<COLORREF>(context.m_crPen < 0 ? 0 : context.m_crPen));
    switch (r.kind) {
    case kRecLine:
    case kRecBoundaryLine: {
        const int x1 = px(r.x1), y1 = py(r.y1), x2 = px(r.x2), y2 = py(r.y2);
        if (r.kind == kRecBoundaryLine) {
            state.boundary = static_cast<COLORREF>(context.m_crPen);
            state.figures.push_back({ { x1, y1 }, { x2, y2 } });
        }
        // With a thin pen, differences of 1 and 0 make a dot, while 1 and 1 are drawn as a line.
        // The position is still moved, for a following line-to.
        if (thin && std::abs(x2 - x1) + std::abs(y2 - y1) < 2) {
            dc.SetPixel(x1, y1, penColour);
            dc.MoveTo(x1, y1);
            return r.kind == kRecBoundaryLine ? 0 : 1;
        }
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
        return 1;
    }
    case kRecLineTo:
        dc.LineTo(px(r.x1), py(r.y1));
        if (continuesBoundary && !state.figures.empty())
            state.figures.back().push_back({ px(r.x1), py(r.y1) });
        return 1;
    case kRecArc:
    case kRecCircle:
    case kRecBoundaryArc: {
        std::vector<CDevicePoint>* figure = nullptr;
        if (r.kind == kRecBoundaryArc) {
            state.boundary = static_cast<COLORREF>(context.m_crPen);
            if (!continuesBoundary || state.figures.empty())
                state.figures.emplace_back();
            figure = &state.figures.back();
        }
        const double cx = r.x1 + ox, cy = r.y1 + oy, radius = r.value;
        const double start = r.kind == kRecCircle ? 0.0 : r.x2;
        const double sweep = r.kind == kRecCircle ? kTwoPi : r.y2;
        const double p = std::fabs(radius * view.xScale());
        if ((thin && std::fabs(sweep) < kSmall) || !(p >= 2.0)) {
            const int sx = view.WorldToDeviceX(cx + radius * std::cos(start));
            const int sy = view.WorldToDeviceY(cy + radius * std::sin(start));
            dc.SetPixel(sx, sy, penColour);
            dc.MoveTo(sx, sy);
            return r.kind == kRecBoundaryArc ? 0 : 1;
        }
        const double rp = std::max(1.0, std::floor(p));
        // The step keeps a chord within about half a device unit of the arc: for radius 50, 2 *
        // acos(0.99) is about 0.283, some 22 steps to a circle. Radii of 6 and less reach the cap
        // of 0.785. A thousandth of the sweep is the least step, which bounds the count near 1000.
        double step = std::min(0.785, 2.0 * std::acos(1.0 - 0.5 / rp));
        if (std::fabs(sweep) * 0.001 >= step)
            step = std::fabs(sweep) * 0.001;
        if (sweep < 0)
            step = -step;
        auto to = [&](double a, bool move) {
            const int x = view.WorldToDeviceX(cx + radius * std::cos(a));
            const int y = view.WorldToDeviceY(cy + radius * std::sin(a));
            if (move)
                dc.MoveTo(x, y);
            else
                dc.LineTo(x, y);
            if (figure)
                figure->push_back({ x, y });
        };
        to(start, true);
        const int steps = static_cast<int>(std::fabs(sweep / step));
        for (int i = 1; i <= steps && i <= 1000; ++i)
            if (std::fabs(i * step) < std::fabs(sweep))
                to(start + i * step, false);
        to(start + sweep, false);
        return 1;
    }
    case kRecFillSeed: {
        if (!context.m_bFilling || dc.GetROP2() != RasterOp::CopyPen)
            return 1;
        const int w = std::abs(view.WorldToDeviceLengthX(r.x2));
        const int h = std::abs(view.WorldToDeviceLengthY(r.y2));
        if (w < 4 || h <= 3)
            return 1;
        const COLORREF fill = r.attribute < 0 ? state.boundary : context.PaletteColor(r.attribute);
        const int sx = px(r.x1), sy = py(r.y1);
        const CDeviceBrush old = dc.SelectBrush(CDeviceBrush { BrushStyle::Solid, CDeviceColor::FromColorRef(fill) });
        // The polygons are a second choice, taken only when the flood fill fails and the device is
        // not raster. The null pen keeps them from adding an outline over the boundary.
        if (!dc.FloodFill(sx, sy, CDeviceColor::FromColorRef(state.boundary)) && !dc.GetCaps().raster
            && !state.figures.empty()) {
            const CDevicePen oldPen = dc.SelectPen(CDevicePen { PenStyle::Null, 0, CDeviceColor {} });
            const FillMode oldMode = dc.SetPolyFillMode(FillMode::Alternate);
            dc.BeginPath();
            for (const auto& f : state.figures)
                if (f.size() >= 3)
                    dc.Polygon(std::span<const CDevicePoint>(f));
            dc.EndPath();
            dc.FillPath();
            dc.SetPolyFillMode(oldMode);
            dc.SelectPen(oldPen);
        }
        dc.SelectBrush(old);
        // Cleared so that the next seed fills only figures drawn after this one.
        state.figures.clear();
        return 1;
    }
    case kRecPenChange: {
        COLORREF colour = 0;
        if (context.m_crOverride != -1)
            colour = static_cast<COLORREF>(context.m_crOverride);
        else if (r.attribute < 0)
            colour = entity ? context.ResolveColor(*entity) : context.PaletteColor(7);
        else
            colour = context.PaletteColor(r.attribute);
        int width = 0;
        // A negative value asks for the entity's own width; otherwise the value counts hundredths
        // of a drawing unit, so 25 is a width of 0.25 before conversion to device units.
        if (r.value < 0)
            width = entity ? context.ResolvePenWidth(*entity) : 0;
        else
            width = std::abs(view.WorldToDeviceLengthX(r.value * 0.01));
        context.SelectPen(m_penStyle, width, colour);
        return 1;
    }
    default: {
        if (r.kind < 8 || r.kind == kRecUnset)
            return 1;
        // For a glyph the record's kind is itself the character code: 65 gives "A", and codes
        // above 127 become multi-byte UTF-8.
        const std::string glyph = Cp1252ToUtf8(std::string(1, static_cast<char>(r.kind)));
        if (context.m_pTextTransformStyle) {
            // The glyphs of a text along a path: in the font and colour the text selected, turned
            // by the record's angle with the style's shape.
            context.SetTextTransform(r.x1 + ox, r.y1 + oy, r.value);
            dc.TextOut(0, 0, glyph);
            context.ResetTransform();
            return 1;
        }
        CDeviceFont font = dc.GetFont();
        const CDeviceFont old = font;
        font.height = -std::abs(view.WorldToDeviceLengthY(r.value));
        if (font.height == 0)
            return 1;
        dc.SelectFont(font);
        dc.SetTextColor(penColour);
        dc.TextOut(px(r.x1), py(r.y1), glyph);
        dc.SelectFont(old);
        return 1;
    }
    }
}

}  // namespace velmora
