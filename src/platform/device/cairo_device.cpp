/*
 * Draws through a device-context style interface (map modes, pens, brushes, text, clips, paths) on
 * cairo surfaces, with Pango laying out the text. Drawing calls map logical coordinates to device
 * units and build a DevicePath, which joins the path being recorded or is filled and stroked at
 * once. LineTo instead gathers segments in a pending list, so calls that change how lines look
 * flush that list first. The clip is kept as a list of steps in the saved state and replayed on
 * cairo whenever it changes. An image can also be drawn in horizontal bands or through a
 * transparent layer, both of which are devices of this same class.
 */
#include "platform/device/cairo_device.h"

#include <algorithm>
#include <array>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <map>
#include <pango/pangocairo.h>
#include <system_error>
#include <type_traits>
#include <utility>

namespace velmora {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Point size of a font whose height is given as 0.
constexpr double kDefaultFontPoints = 12.0;
// Size at which font metrics are taken once and then scaled (the metrics are unhinted, so
// linear in the size).
constexpr double kMetricsEm = 1000.0;
// Far outside any target (beyond the box that geometry is cut to) yet inside cairo's fixed-point
// range of 2^23: the outer edge of a clip that cuts a hole. Beyond that range the edge wraps,
// and a second hole cut from the same clip takes away the wrong region.
constexpr double kFarAway = 4.0e6;
// Pending LineTo segments stroked at once; bounds the path kept between flushes.
constexpr std::size_t kMaxPendingOps = 8192;
// Character heights, in device units, at which texts are laid out: FreeType fails on glyphs far
// larger than any page, and tiny ones are scaled up from this floor.
constexpr double kMinLayoutEm = 1.0;
constexpr double kMaxLayoutEm = 4096.0;
// Grid of glyph outlines: units per character height.
constexpr double kOutlineUnitsPerEm = 2048.0;
// Distance, per unit of character height, below which two outline points are one (they differ
// only by the rounding of the outline grid).
constexpr double kQuadraticMatch = 1e-4;

// One step of a path in device units. Move and Line use p[0] alone, Curve has its controls in p[0]
// and p[1] and its end in p[2], and Close uses none. Code that wants the point a step ends on must
// therefore look at p[2] for a curve and p[0] for a move or a line.
struct PathOp {
    enum class Op { Move, Line, Curve, Close };
    Op op = Op::Move;
    CDevicePointD p[3];
};
using DevicePath = std::vector<PathOp>;

// cairo holds coordinates in 24.8 fixed point: beyond about 8 million device units they wrap
// round and a line far off the page comes back across it (a drawing zoomed in far enough puts
// its distant entities there). Geometry is therefore cut to a box of kSafeExtent around the
// origin, far larger than any target, before it reaches cairo.
constexpr double kSafeExtent = 2097152.0; // 2^21
// Subdivision depth of a curve that leaves the safe box.
constexpr int kMaxSafeDepth = 24;

// The border itself counts as inside. A NaN coordinate fails both comparisons and so counts as
// outside.
bool InsideSafe(CDevicePointD p)
{
    return std::fabs(p.x) <= kSafeExtent && std::fabs(p.y) <= kSafeExtent;
}

// Tests the control points of curves as well as their ends: a Bezier curve stays within the hull
// of its four points, so when they all lie in the box nothing has to be cut. Emit then passes the
// path on without copying it.
bool PathIsSafe(const DevicePath& p)
{
    for (const PathOp& op : p) {
        // How many entries of p this kind of step uses: three for a curve, none for a close, one
        // for a move or a line. The unused entries must not be tested.
        const int n = op.op == PathOp::Op::Curve ? 3 : (op.op == PathOp::Op::Close ? 0 : 1);
        for (int i = 0; i < n; ++i)
            if (!InsideSafe(op.p[i]) || !std::isfinite(op.p[i].x) || !std::isfinite(op.p[i].y))
                return false;
    }
    return true;
}

// A piece of a ring, running from the end of the piece before it (or the ring's start) to `end`.
// c1 and c2 count only when `curve` is set, and a curve is stored only when its whole hull lies in
// the safe box; AddSafeCurve has turned the rest into straight pieces.
struct Segment {
    bool curve = false;
    CDevicePointD c1;
    CDevicePointD c2;
    CDevicePointD end;
};

// One subpath. `closed` records an explicit Close, which matters to a pen; SafeFill closes each
// ring whatever it says.
struct Ring {
    CDevicePointD start;
    std::vector<Segment> segments;
    bool closed = false;
};

CDevicePointD MidPoint(CDevicePointD a, CDevicePointD b)
{
    return { (a.x + b.x) / 2, (a.y + b.y) / 2 };
}

// A curve that leaves the safe box: kept where its hull lies inside, straightened where its
// hull lies wholly outside (the chord stays in the hull, so outside as well), halved otherwise.
void AddSafeCurve(std::vector<Segment>& out, CDevicePointD p0, CDevicePointD c1, CDevicePointD c2,
    CDevicePointD p3, int depth)
{
    const double minX = std::min({ p0.x, c1.x, c2.x, p3.x });
    const double maxX = std::max({ p0.x, c1.x, c2.x, p3.x });
    const double minY = std::min({ p0.y, c1.y, c2.y, p3.y });
    const double maxY = std::max({ p0.y, c1.y, c2.y, p3.y });
    if (minX >= -kSafeExtent && maxX <= kSafeExtent && minY >= -kSafeExtent && maxY <= kSafeExtent) {
        out.push_back({ true, c1, c2, p3 });
        return;
    }
    // Only pieces that still straddle a side of the box go on halving. At depth 24 a piece spans
    // 1/2^24 of the original curve's parameter, so its chord stands in for it and the recursion
    // ends.
    if (depth >= kMaxSafeDepth || maxX < -kSafeExtent || minX > kSafeExtent || maxY < -kSafeExtent
        || minY > kSafeExtent) {
        out.push_back({ false, {}, {}, p3 });
        return;
    }
    // De Casteljau's construction at the middle of the curve: m lies on the curve, and p0, a, ab,
    // m and m, bc, c, p3 are the controls of its two halves. With x values 0, 4, 8, 12 the steps
    // give a = 2, b = 6, c = 10, ab = 4, bc = 8 and m = 6.
    const CDevicePointD a = MidPoint(p0, c1), b = MidPoint(c1, c2), c = MidPoint(c2, p3);
    const CDevicePointD ab = MidPoint(a, b), bc = MidPoint(b, c), m = MidPoint(ab, bc);
    // The first half must go in before the second, since a Segment holds no start of its own and
    // takes it from the piece before.
    AddSafeCurve(out, p0, a, ab, m, depth + 1);
    AddSafeCurve(out, m, bc, c, p3, depth + 1);
}

// Splits a path into subpaths, following the current point the way cairo does. A Move with nothing
// after it yields a ring without segments, which both callers turn into no output.
std::vector<Ring> Rings(const DevicePath& p)
{
    std::vector<Ring> rings;
    CDevicePointD current;
    for (const PathOp& op : p) {
        switch (op.op) {
        case PathOp::Op::Move:
            rings.push_back({ op.p[0], {}, false });
            current = op.p[0];
            break;
        // A line that follows a Close begins a new ring at the closed ring's start, which is where
        // `current` was put. The same holds for a curve below.
        case PathOp::Op::Line:
            if (rings.empty() || rings.back().closed)
                rings.push_back({ current, {}, false });
            rings.back().segments.push_back({ false, {}, {}, op.p[0] });
            current = op.p[0];
            break;
        case PathOp::Op::Curve:
            if (rings.empty() || rings.back().closed)
                rings.push_back({ current, {}, false });
            AddSafeCurve(rings.back().segments, current, op.p[0], op.p[1], op.p[2], 0);
            current = op.p[2];
            break;
        // Close returns the current point to the ring's start, so that what follows without a Move
        // sets off from there. A Close before any ring exists does nothing.
        case PathOp::Op::Close:
            if (!rings.empty()) {
                rings.back().closed = true;
                current = rings.back().start;
            }
            break;
        }
    }
    return rings;
}

// Liang-Barsky: the part of a to b inside the safe box, false when there is none.
bool ClipToSafe(CDevicePointD& a, CDevicePointD& b)
{
    // t0 and t1 bound the part of the segment that is still inside, as fractions of the way from a
    // to b. Each side of the box can only raise t0 or lower t1. Going from x = -4194304 to x = 0,
    // the left side gives t = -2097152 / -4194304 = 0.5, so t0 becomes 0.5 and the cut piece
    // starts at x = -2097152.
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double pv[4] = { -dx, dx, -dy, dy };
    const double qv[4] = { a.x + kSafeExtent, kSafeExtent - a.x, a.y + kSafeExtent, kSafeExtent - a.y };
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so there is no crossing to compute: it is either
        // on the outer side for its whole length and rejected, or this side does not limit it.
        if (pv[i] == 0.0) {
            if (qv[i] < 0.0)
                return false;
            continue;
        }
        const double t = qv[i] / pv[i];
        // A negative pv means the segment enters across this side, which limits the start; a
        // positive one means it leaves, which limits the end.
        if (pv[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both new ends are measured from the original a, so it has to be copied before a is
    // overwritten.
    const CDevicePointD from = a;
    a = { from.x + t0 * dx, from.y + t0 * dy };
    b = { from.x + t1 * dx, from.y + t1 * dy };
    return true;
}

// For a pen: every straight piece cut to the box; a piece that re-enters starts a new subpath.
DevicePath SafeStroke(const DevicePath& p)
{
    DevicePath out;
    for (const Ring& ring : Rings(p)) {
        // `last` is where the pen stands in the output and `open` says whether it stands anywhere
        // yet. A Move is written only when the next visible piece starts elsewhere, so pieces that
        // do connect stay in one subpath and keep their joins.
        bool open = false;
        CDevicePointD last;
        CDevicePointD from = ring.start;
        std::vector<Segment> segments = ring.segments;
        // The closing side becomes an ordinary segment. Once a ring has been cut, a cairo close
        // would run back to the start of the latest subpath and not to the start of the ring.
        if (ring.closed)
            segments.push_back({ false, {}, {}, ring.start });
        for (const Segment& seg : segments) {
            if (seg.curve) { // wholly inside
                if (!open || last.x != from.x || last.y != from.y)
                    out.push_back({ PathOp::Op::Move, { from } });
                out.push_back({ PathOp::Op::Curve, { seg.c1, seg.c2, seg.end } });
                open = true;
                last = seg.end;
            } else {
                CDevicePointD a = from;
                CDevicePointD b = seg.end;
                if (ClipToSafe(a, b)) {
                    if (!open || last.x != a.x || last.y != a.y)
                        out.push_back({ PathOp::Op::Move, { a } });
                    out.push_back({ PathOp::Op::Line, { b } });
                    open = true;
                    last = b;
                }
            }
            // Follows the uncut path even when the piece was dropped or shortened, so that the
            // next piece is cut from its true start.
            from = seg.end;
        }
    }
    return out;
}

// For a fill or a clip: each ring closed and cut to the box (Sutherland-Hodgman, one edge of
// the box at a time), which keeps what either fill rule covers inside the box.
DevicePath SafeFill(const DevicePath& p)
{
    DevicePath out;
    for (const Ring& ring : Rings(p)) {
        // Vertices with the segment that reaches each one.
        std::vector<std::pair<CDevicePointD, Segment>> poly;
        CDevicePointD from = ring.start;
        for (const Segment& seg : ring.segments) {
            poly.push_back({ from, seg });
            from = seg.end;
        }
        // A ring that is only a Move covers no area and is left out.
        if (poly.empty())
            continue;
        // Closing edge back to the start.
        poly.push_back({ from, Segment { false, {}, {}, ring.start } });
        // The sides are taken in the order low x, high x, low y, high y, and each pass works on
        // what the previous one left. The loop stops early once nothing of the ring remains.
        for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
            const auto inside = [edge](CDevicePointD q) {
                switch (edge) {
                case 0:
                    return q.x >= -kSafeExtent;
                case 1:
                    return q.x <= kSafeExtent;
                case 2:
                    return q.y >= -kSafeExtent;
                default:
                    return q.y <= kSafeExtent;
                }
            };
            // The point where a to b meets the line of this side. It is called only when a and b
            // lie on different sides of that line, so the divisor cannot be zero. For side 1, a.x
            // = 0 and b.x = 4194304 give t = 0.5 and a crossing at x = 2097152.
            const auto cross = [edge](CDevicePointD a, CDevicePointD b) {
                const double bound = (edge == 0 || edge == 2) ? -kSafeExtent : kSafeExtent;
                const double t = (edge < 2) ? (bound - a.x) / (b.x - a.x) : (bound - a.y) / (b.y - a.y);
                return CDevicePointD { a.x + t * (b.x - a.x), a.y + t * (b.y - a.y) };
            };
            std::vector<std::pair<CDevicePointD, Segment>> next;
            // A curve always takes the first branch, because Rings keeps curves only where they
            // lie inside the box. The straight pieces are the ones that get shortened, and those
            // with both ends outside are dropped.
            for (const auto& [a, seg] : poly) {
                const CDevicePointD b = seg.end;
                const bool ia = inside(a);
                const bool ib = inside(b);
                if (ia && ib) {
                    next.push_back({ a, seg });
                } else if (ia) {
                    next.push_back({ a, Segment { false, {}, {}, cross(a, b) } });
                } else if (ib) {
                    const CDevicePointD c = cross(a, b);
                    next.push_back({ c, Segment { false, {}, {}, b } });
                }
            }
            // Join the pieces: each segment must start where the previous one ended.
            std::vector<std::pair<CDevicePointD, Segment>> joined;
            // A gap arises between the point where the ring leaves across this side and the point
            // where it comes back. Both points lie on the side, so the added piece runs along the
            // border of the box and the area inside stays enclosed.
            for (std::size_t i = 0; i < next.size(); ++i) {
                if (!joined.empty()) {
                    const CDevicePointD prevEnd = joined.back().second.end;
                    if (prevEnd.x != next[i].first.x || prevEnd.y != next[i].first.y)
                        joined.push_back({ prevEnd, Segment { false, {}, {}, next[i].first } });
                }
                joined.push_back(next[i]);
            }
            // The ring may also have lost the piece that led back to its first point, so the last
            // and first pieces are joined in the same way.
            if (!joined.empty()) {
                const CDevicePointD lastEnd = joined.back().second.end;
                const CDevicePointD first = joined.front().first;
                if (lastEnd.x != first.x || lastEnd.y != first.y)
                    joined.push_back({ lastEnd, Segment { false, {}, {}, first } });
            }
            poly.swap(joined);
        }
        if (poly.empty())
            continue;
        out.push_back({ PathOp::Op::Move, { poly.front().first } });
        for (const auto& [a, seg] : poly) {
            if (seg.curve)
                out.push_back({ PathOp::Op::Curve, { seg.c1, seg.c2, seg.end } });
            else
                out.push_back({ PathOp::Op::Line, { seg.end } });
        }
        out.push_back({ PathOp::Op::Close, {} });
    }
    return out;
}

// One step of the clip, stored in device units so that a later change of mapping does not move it.
// ApplyClip intersects the steps in their order. When `outside` is set, `evenOdd` is not used,
// since cutting a hole needs the even-odd rule anyway.
struct ClipStep {
    DevicePath path;
    bool evenOdd = false;
    bool outside = false; // keep what lies outside the path
};

// What SaveDC stores and RestoreDC brings back. The recorded path, the pending lines and the
// antialias setting are not part of it. Positions and sizes are logical units except for the
// viewport values and the clip, which are device units.
struct State {
    MapMode mapMode = MapMode::Text;
    CDevicePointD windowOrg;
    CDevicePointD viewportOrg;
    CDeviceSizeD windowExt { 1.0, 1.0 };
    CDeviceSizeD viewportExt { 1.0, 1.0 };
    CDeviceTransform world;
    CDevicePen pen;
    CDeviceBrush brush;
    CDeviceFont font;
    CDeviceColor textColor { 0, 0, 0 };
    CDeviceColor bkColor { 255, 255, 255 };
    BackgroundMode bkMode = BackgroundMode::Opaque;
    CTextAlign align;
    int charExtra = 0;
    FillMode fillMode = FillMode::Alternate;
    ArcDirection arcDirection = ArcDirection::CounterClockwise;
    RasterOp rop = RasterOp::CopyPen;
    CDevicePointD currentPosition;
    // Kept as a list because cairo can only narrow a clip: widening it again means starting over
    // and replaying the steps that remain.
    std::vector<ClipStep> clip;
};

// Font metrics per em.
struct EmMetrics {
    // These values stand in when Pango returns no metrics. All four are fractions of the character
    // height, so 0.9 means 90 units at a height of 100.
    double ascent = 0.9;
    double descent = 0.2;
    double lineHeight = 1.15;
    double aveCharWidth = 0.5;
};

// Folds the ASCII letters by hand, which keeps the result independent of the locale. Other bytes
// have to match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char ca = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        const char cb = (b[i] >= 'A' && b[i] <= 'Z') ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (ca != cb)
            return false;
    }
    return true;
}

// The faces of the drawings resolve to their metric-compatible free faces here, whatever the
// machine's fontconfig aliases say (Debian maps "Courier" to a Type 1 face otherwise).
std::string ResolveFace(const std::string& face)
{
    // An empty face counts as Arial. Faces not listed here go to Pango under their own name.
    if (face.empty() || EqualsNoCase(face, "Arial"))
        return "Liberation Sans";
    if (EqualsNoCase(face, "Times New Roman"))
        return "Liberation Serif";
    if (EqualsNoCase(face, "Courier") || EqualsNoCase(face, "Courier New"))
        return "Liberation Mono";
    return face;
}

// Asked before a matrix goes to cairo, because a singular one puts the cairo context into an error
// state that lasts, after which it draws nothing more. The tiny threshold also turns away
// determinants that are not quite zero but cannot be divided by usefully.
bool Invertible(const cairo_matrix_t& m)
{
    const double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(det) && std::fabs(det) > 1e-300 && std::isfinite(m.x0) && std::isfinite(m.y0);
}

// `first` is applied to a point before `second`, the order cairo_matrix_multiply uses. Swapping
// the arguments would change every mapping that has both a scale and an offset.
cairo_matrix_t Multiply(const cairo_matrix_t& first, const cairo_matrix_t& second)
{
    cairo_matrix_t r;
    cairo_matrix_multiply(&r, &first, &second);
    return r;
}

CDevicePointD Transform(const cairo_matrix_t& m, CDevicePointD p)
{
    double x = p.x;
    double y = p.y;
    cairo_matrix_transform_point(&m, &x, &y);
    return { x, y };
}

void SetSource(cairo_t* cr, CDeviceColor c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// cairo's ARGB32 surfaces hold colours already multiplied by their alpha. A channel of 200 at
// alpha 128 becomes (200 * 128 + 127) / 255 = 100; opaque pixels need no change and return at
// once.
std::uint32_t Premultiplied(std::uint32_t argb)
{
    const std::uint32_t a = argb >> 24;
    if (a == 255)
        return argb;
    const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) | mul(argb & 0xFF);
}

std::uint32_t Opaque(CDeviceColor c)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8)
        | c.b;
}

// In the target's own directory, so that the rename in PutInPlace stays within one file system.
// For out/plan.pdf the name is out/.plan.pdf.tmp.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target)
{
    return target.parent_path() / ("." + target.filename().string() + ".tmp");
}

// The rename replaces an existing target only now that the new file is complete. If it fails, the
// temporary file is removed and the target is left as it was.
bool PutInPlace(const std::filesystem::path& temporary, const std::filesystem::path& target)
{
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace

// `colour` over `under` with coverage alpha / 256, for the x8r8g8b8 pixels of an image.
inline std::uint32_t Blend(std::uint32_t under, std::uint32_t colour, std::uint32_t alpha)
{
    // `alpha` runs from 0 to 256, not 255, so that 256 gives the pure colour with a plain shift.
    // Red and blue are 16 bits apart and share one multiplication: a channel sums to at most 255 *
    // 256 = 65280, which fits its 16 bits and never carries into its neighbour. Black under a
    // channel of 200 at alpha 128 gives 100.
    const std::uint32_t keep = 256 - alpha;
    const std::uint32_t rb = (((under & 0xFF00FFu) * keep + (colour & 0xFF00FFu) * alpha) >> 8) & 0xFF00FFu;
    const std::uint32_t g = (((under & 0x00FF00u) * keep + (colour & 0x00FF00u) * alpha) >> 8) & 0x00FF00u;
    return rb | g;
}

#if defined(__SSE2__)
// Blend on two pixels at once, in the low half of `under`: `ink16` the colour's channels and
// `alpha16` each pixel's alpha in 16-bit lanes, the unused byte of each pixel cleared. Exactly
// Blend's pixels: under x keep + colour x alpha stays below 2^16 in every channel.
inline __m128i Blend2(__m128i under, __m128i ink16, __m128i alpha16)
{
    const __m128i zero = _mm_setzero_si128();
    // Widens the two pixels to 16 bits per channel. The mask clears the lane of each pixel's
    // unused byte, so that it comes out as zero just as it does from Blend.
    const __m128i u = _mm_and_si128(_mm_unpacklo_epi8(under, zero), _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), alpha16);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(u, keep), _mm_mullo_epi16(ink16, alpha16));
    // After the shift each lane is at most 255, so the saturating pack changes no value.
    return _mm_packus_epi16(_mm_srli_epi16(sum, 8), zero);
}

// The alphas a and b of two pixels, each in the four lanes of its pixel.
inline __m128i Alphas2(std::uint32_t a, std::uint32_t b)
{
    // The first unpack turns a, b into a, a, b, b and the second into four lanes of a followed by
    // four of b. An alpha may be 256, which needs a 16-bit lane and would not fit a byte.
    const __m128i v = _mm_cvtsi32_si128(static_cast<int>(a | (b << 16)));
    const __m128i twice = _mm_unpacklo_epi16(v, v);
    return _mm_unpacklo_epi32(twice, twice);
}
#endif

// A point under an affine mapping, the same arithmetic wherever lines are mapped.
inline CDevicePointD MapPoint(const cairo_matrix_t& m, CDevicePointD q)
{
    return { m.xx * q.x + m.xy * q.y + m.x0, m.yx * q.x + m.yy * q.y + m.y0 };
}

// Carries the drawing state and does the work of the public methods. It uses the cairo context
// without taking a reference, and its destructor still calls cairo on it, so the owner must
// destroy the Impl before the context.
struct CCairoDevice::Impl {
    cairo_t* cr;
    cairo_matrix_t base; // device units to the target
    CDeviceSize size;
    double dpiX;
    double dpiY;
    bool raster;
    bool printer;
    bool antialias = true;
    bool directThinLines = false; // on an image surface of our own, no matrix on it
    std::vector<std::array<double, 4>> hairlines; // scratch of HairlineStroke

    State s;
    std::vector<State> saved;
    DevicePath pending; // LineTo segments not stroked yet
    // Set between BeginPath and EndPath. While it is set, lines, figures and text are recorded in
    // `path` in place of being drawn.
    bool inPath = false;
    // Set by EndPath: `path` is complete and waits to be stroked, filled or made a clip, which
    // clears this again.
    bool pathReady = false;
    DevicePath path;

    PangoFontMap* ownFonts = nullptr; // a band device's fonts, used by one thread at a time
    PangoContext* pango = nullptr; // follows the context's matrix for drawing
    PangoContext* metricsPango = nullptr; // never transformed
    PangoLayout* layout = nullptr;
    // Keyed by face, weight and slant. The size is left out on purpose, because the stored values
    // are per unit of character height.
    std::map<std::string, EmMetrics> metricsCache;

    Impl(cairo_t* c, CDeviceSize sz, double dx, double dy, bool r, bool p, PangoFontMap* fonts = nullptr)
        : cr(c)
        , size(sz)
        , dpiX(dx)
        , dpiY(dy)
        , raster(r)
        , printer(p)
    {
        // Read before the saves and kept as the starting point of later matrices. A file device
        // has already scaled its context to points by now, so that scale is part of `base`.
        cairo_get_matrix(cr, &base);
        cairo_save(cr); // the owner's state, given back at the end
        cairo_save(cr); // our base state, to which clipping resets
        // The device takes its own reference, which the destructor gives back; the caller may
        // release the font map after construction. Without `fonts`, Pango's default map is used
        // and stays Pango's property.
        if (fonts)
            ownFonts = PANGO_FONT_MAP(g_object_ref(fonts));
        PangoFontMap* map = ownFonts ? ownFonts : pango_cairo_font_map_get_default();
        pango = pango_font_map_create_context(map);
        metricsPango = pango_font_map_create_context(map);
        SetFontOptions();
        layout = pango_layout_new(pango);
        // Line breaks in a text do not start a second line, since a text is drawn as one run along
        // one baseline.
        pango_layout_set_single_paragraph_mode(layout, TRUE);
    }

    ~Impl()
    {
        // The layout and the contexts go first, then the reference to the font map. The two
        // restores at the end match the two saves of the constructor, so the context returns to
        // its owner as it came.
        g_object_unref(layout);
        g_object_unref(pango);
        g_object_unref(metricsPango);
        if (ownFonts)
            g_object_unref(ownFonts);
        cairo_restore(cr);
        cairo_restore(cr);
    }

    void SetFontOptions()
    {
        // The cached layout was shaped with the old options, so it cannot be used again.
        laidOut.valid = false;
        cairo_font_options_t* options = cairo_font_options_create();
        // Hinting would snap widths to pixels and make them depend on the size. With it off,
        // advances grow in proportion to the size, which lets metrics taken at one size serve for
        // others.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        // Both contexts get the same options, so that the metrics and the laid out text agree.
        for (PangoContext* c : { pango, metricsPango }) {
            pango_cairo_context_set_font_options(c, options);
            pango_context_set_round_glyph_positions(c, FALSE);
        }
        cairo_font_options_destroy(options);
    }

    // --- mapping ---------------------------------------------------------------------------

    void Scales(double& sx, double& sy) const
    {
        // The window extents are never zero, because SetWindowExt refuses zero, so these divisions
        // are defined. The signs are kept: a negative scale is how a mapping turns an axis round.
        sx = s.viewportExt.cx / s.windowExt.cx;
        sy = s.viewportExt.cy / s.windowExt.cy;
        // Both axes take the smaller magnitude, so that the picture fits without distortion. A
        // window of 100 x 100 on a viewport of 300 x -200 gives 3 and -2, which become 2 and -2.
        if (s.mapMode == MapMode::Isotropic) {
            const double m = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
    }

    // Stands for device = (logical - windowOrg) * scale + viewportOrg, multiplied out. With a
    // window origin of 10, a scale of 2 and a viewport origin of 5 the offset is 5 - 20 = -15, and
    // logical 10 lands on 20 - 15 = 5, the viewport origin.
    cairo_matrix_t PageToDevice() const
    {
        double sx = 1.0;
        double sy = 1.0;
        Scales(sx, sy);
        cairo_matrix_t m;
        cairo_matrix_init(
            &m, sx, 0.0, 0.0, sy, s.viewportOrg.x - s.windowOrg.x * sx, s.viewportOrg.y - s.windowOrg.y * sy);
        return m;
    }

    // cairo takes the coefficients in the order xx, yx, xy, yy, so x becomes m11 * x + m21 * y +
    // dx and y becomes m12 * x + m22 * y + dy.
    cairo_matrix_t World() const
    {
        cairo_matrix_t w;
        cairo_matrix_init(&w, s.world.m11, s.world.m12, s.world.m21, s.world.m22, s.world.dx, s.world.dy);
        return w;
    }

    // The world transform acts first and the window and viewport mapping second. The product is
    // worked out afresh on each call, so changing the mapping leaves no stale copy behind.
    cairo_matrix_t LogicalToDevice() const { return Multiply(World(), PageToDevice()); }

    CDevicePointD ToDevice(CDevicePointD p) const { return Transform(LogicalToDevice(), p); }

    // Returns a default point when the mapping cannot be inverted.
    CDevicePointD ToLogical(CDevicePointD d) const
    {
        cairo_matrix_t m = LogicalToDevice();
        if (!Invertible(m) || cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS)
            return {};
        return Transform(m, d);
    }

    // Device units per logical unit (geometric mean of the two axes).
    double DeviceScale() const
    {
        // The root of the determinant's magnitude: scales of 4 and 1 give 2. A rotation does not
        // change it.
        const cairo_matrix_t m = LogicalToDevice();
        return std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
    }

    // Compares exactly with zero. A quarter turn also keeps rectangles upright but has nonzero
    // cross terms, so it counts as not aligned and takes the general route through four corners.
    bool AxisAligned() const
    {
        const cairo_matrix_t m = LogicalToDevice();
        return m.xy == 0.0 && m.yx == 0.0;
    }

    // The device box of a logical rectangle, when the mapping keeps it axis-aligned.
    bool DeviceBox(int l, int t, int r, int b, double& x0, double& y0, double& x1, double& y1) const
    {
        if (!AxisAligned())
            return false;
        const CDevicePointD a = ToDevice({ static_cast<double>(l), static_cast<double>(t) });
        const CDevicePointD c = ToDevice({ static_cast<double>(r), static_cast<double>(b) });
        // Sorted, since a mapping with y upwards or a rectangle given backwards swaps the corners.
        x0 = std::min(a.x, c.x);
        x1 = std::max(a.x, c.x);
        y0 = std::min(a.y, c.y);
        y1 = std::max(a.y, c.y);
        return true;
    }

    // --- cairo plumbing ----------------------------------------------------------------------

    void Prepare()
    {
        // Brings the context back to known settings, because the previous drawing may have left a
        // text matrix, a dash or the DIFFERENCE operator behind. The clip stays as it is. Line
        // width, fill rule and source are left to the caller.
        cairo_set_matrix(cr, &base);
        cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_dash(cr, nullptr, 0, 0.0);
        cairo_new_path(cr);
    }

    // Paths hold device coordinates: pixel corners on raster targets, which is where fills and
    // clips go. A pen is centred on pixel centres, half a pixel further (`shift`).
    void Emit(const DevicePath& path, double shift = 0.0, bool stroke = false)
    {
        DevicePath cut;
        const bool safe = PathIsSafe(path);
        // Strokes and fills are cut differently: cutting a pen's path like a fill would close it
        // and draw along the edge of the box. For a fill that lies wholly outside, the cut path is
        // empty.
        if (!safe)
            cut = stroke ? SafeStroke(path) : SafeFill(path);
        const DevicePath& p = safe ? path : cut;
        // The shift is applied before `base`, so it is measured in device units. The matrix stays
        // in force after this method, which is why a line width set by the caller afterwards is in
        // device units too.
        cairo_matrix_t m = base;
        cairo_matrix_translate(&m, shift, shift);
        cairo_set_matrix(cr, &m);
        cairo_new_path(cr);
        for (const PathOp& op : p) {
            switch (op.op) {
            case PathOp::Op::Move:
                cairo_move_to(cr, op.p[0].x, op.p[0].y);
                break;
            case PathOp::Op::Line:
                cairo_line_to(cr, op.p[0].x, op.p[0].y);
                break;
            case PathOp::Op::Curve:
                cairo_curve_to(cr, op.p[0].x, op.p[0].y, op.p[1].x, op.p[1].y, op.p[2].x, op.p[2].y);
                break;
            case PathOp::Op::Close:
                cairo_close_path(cr);
                break;
            }
        }
    }

    // Appends cairo's current path, taken in device units (or in the user space in force).
    void TakeCairoPath(DevicePath& out, bool deviceUnits = true)
    {
        // cairo reports path points in the user space of the moment, so switching to `base` first
        // converts a path built under another matrix into device units.
        if (deviceUnits)
            cairo_set_matrix(cr, &base);
        cairo_path_t* cp = cairo_copy_path(cr);
        // On an error nothing is appended, and the path is destroyed and cleared all the same.
        if (cp->status == CAIRO_STATUS_SUCCESS) {
            // header.length counts the header and its points together, so it leads straight to the
            // next step of the path.
            for (int i = 0; i < cp->num_data; i += cp->data[i].header.length) {
                const cairo_path_data_t* d = &cp->data[i];
                PathOp op;
                switch (d->header.type) {
                case CAIRO_PATH_MOVE_TO:
                    op.op = PathOp::Op::Move;
                    op.p[0] = { d[1].point.x, d[1].point.y };
                    break;
                case CAIRO_PATH_LINE_TO:
                    op.op = PathOp::Op::Line;
                    op.p[0] = { d[1].point.x, d[1].point.y };
                    break;
                case CAIRO_PATH_CURVE_TO:
                    op.op = PathOp::Op::Curve;
                    for (int k = 0; k < 3; ++k)
                        op.p[k] = { d[k + 1].point.x, d[k + 1].point.y };
                    break;
                case CAIRO_PATH_CLOSE_PATH:
                    op.op = PathOp::Op::Close;
                    break;
                }
                out.push_back(op);
            }
        }
        cairo_path_destroy(cp);
        // Clears cairo's own path, so that the copied figure is not drawn a second time along with
        // the next one.
        cairo_new_path(cr);
    }

    // A one-pixel line covers the pixel of its first point and stops before the pixel of its
    // last point: the path runs between pixel centres, so each open end moves back half a pixel
    // along its segment (butt caps then cut exactly at pixel edges).
    static void PixelEnds(DevicePath& p)
    {
        // Moves `end` half a pixel along the line through `other`, outwards for a sign of 1 and
        // inwards for -1. A line from x = 0 to x = 4 becomes -0.5 to 3.5; with the half pixel that
        // Stroke adds it covers 0 to 4, which are pixels 0 to 3.
        const auto back = [](CDevicePointD& end, CDevicePointD other, double sign) {
            const double dx = end.x - other.x;
            const double dy = end.y - other.y;
            const double len = std::hypot(dx, dy);
            if (len > 0.0) {
                end.x += sign * 0.5 * dx / len;
                end.y += sign * 0.5 * dy / len;
            }
        };
        std::size_t i = 0;
        while (i < p.size()) {
            std::size_t j = i + 1;
            while (j < p.size() && p[j].op != PathOp::Op::Move)
                ++j;
            // [i, j) is one subpath starting with a move.
            const bool closed = p[j - 1].op == PathOp::Op::Close;
            // A closed subpath has no open ends, and a lone Move has no segment to move along. An
            // end that belongs to a curve stays where it is.
            if (p[i].op == PathOp::Op::Move && j - i >= 2 && !closed) {
                if (p[i + 1].op == PathOp::Op::Line)
                    back(p[i].p[0], p[i + 1].p[0], 1.0);
                if (p[j - 1].op == PathOp::Op::Line) {
                    // The point before the last one depends on the kind of the step before: a
                    // curve ends at p[2], a move or a line at p[0].
                    const CDevicePointD prev
                        = p[j - 2].op == PathOp::Op::Curve ? p[j - 2].p[2] : p[j - 2].p[0];
                    back(p[j - 1].p[0], prev, -1.0);
                }
            }
            i = j;
        }
    }

    // A pen width of zero or less means one device unit, whatever the mapping. Other widths follow
    // the scale but do not fall below one: width 3 at a scale of 0.1 would be 0.3 and is drawn as
    // 1.
    double PenDeviceWidth() const
    {
        if (s.pen.width <= 0)
            return 1.0;
        return std::max(1.0, s.pen.width * DeviceScale());
    }

    // The clip as one device rectangle when every step of it is an axis-aligned rectangle kept
    // inside, intersected with the target; false otherwise.
    bool ClipBox(int& left, int& top, int& right, int& bottom) const
    {
        // Starts from the whole target, so an empty clip list gives the full image.
        double l = 0.0, t = 0.0, r = size.cx, b = size.cy;
        for (const ClipStep& step : s.clip) {
            const DevicePath& q = step.path;
            // Recognises exactly the five steps that AddRect writes. A clip of any other shape
            // makes the caller leave the lines to cairo.
            if (step.outside || q.size() != 5 || q[0].op != PathOp::Op::Move || q[4].op != PathOp::Op::Close)
                return false;
            const CDevicePointD c[4] = { q[0].p[0], q[1].p[0], q[2].p[0], q[3].p[0] };
            for (int i = 1; i < 4; ++i)
                if (q[static_cast<std::size_t>(i)].op != PathOp::Op::Line)
                    return false;
            // The first side may run along x or along y, depending on how the rectangle was
            // mapped, so both orders of corners are accepted.
            const bool across = c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x;
            const bool down = c[0].x == c[1].x && c[1].y == c[2].y && c[2].x == c[3].x && c[3].y == c[0].y;
            if (!across && !down)
                return false;
            // Intersects the step with what is left so far. When two steps do not overlap, the low
            // bound ends up at or above the high one, which HairlineTarget::Empty reports.
            l = std::max(l, std::min(c[0].x, c[2].x));
            r = std::min(r, std::max(c[0].x, c[2].x));
            t = std::max(t, std::min(c[0].y, c[2].y));
            b = std::min(b, std::max(c[0].y, c[2].y));
        }
        // Pixels whose centres lie inside, as cairo clips on an image.
        left = static_cast<int>(std::ceil(l - 0.5));
        // A top of 2.3 gives ceil(1.8) = 2, as the centre of row 2 at 2.5 lies inside; a top of
        // 2.6 gives 3.
        top = static_cast<int>(std::ceil(t - 0.5));
        right = static_cast<int>(std::ceil(r - 0.5));
        bottom = static_cast<int>(std::ceil(b - 0.5));
        return true;
    }

    // One-pixel solid antialiased lines on an image of our own, drawn straight into its pixels
    // when the owner asks for it:
    // cairo's scan conversion samples a long thin stroke many times in every row it crosses,
    // which a drawing of many thousand lines across the view cannot afford. The same ink as
    // cairo's stroke: the band of width 1 between pixel centres, covering the pixel of a
    // segment's first point and stopping before that of its last, each column (row) of the
    // major direction given the band's coverage of its pixels at the column's centre, times the
    // share of the column the band reaches at its ends. Hard
    // edges stay with cairo, whose pixel choices a hit test on the same device relies on.
    // The pixels direct thin lines write and the clip box [l, r) x [t, b) they keep within.
    struct HairlineTarget {
        // Borrowed from the context for the length of one call. The coordinates of the box count
        // from the top of the whole image, even when the surface holds just one band of it.
        cairo_surface_t* surface = nullptr;
        unsigned char* data = nullptr;
        int stride = 0;
        std::ptrdiff_t rowsBefore = 0; // bytes before the surface's first row
        std::uint32_t colour = 0;
        int l = 0, t = 0, r = 0, b = 0;
        bool Empty() const { return l >= r || t >= b; }
    };

    // Where the pen, the clip and the target in force let thin lines go straight into the
    // pixels; false when cairo is to stroke them.
    bool HairlineReady(HairlineTarget& g)
    {
        // Only a plain pen one device unit wide that simply replaces what lies under it qualifies.
        // Dashes, inverting and wider pens need cairo's stroker.
        if (!directThinLines || !antialias || s.pen.style != PenStyle::Solid || s.rop != RasterOp::CopyPen || PenDeviceWidth() != 1.0)
            return false;
        int cl = 0, ct = 0, cr_ = 0, cb = 0;
        if (!ClipBox(cl, ct, cr_, cb))
            return false;
        cairo_surface_t* target = cairo_get_target(cr);
        // The pixels are written as plain opaque colours, which suits RGB24 alone; a surface with
        // alpha would need premultiplied values.
        if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE
            || cairo_image_surface_get_format(target) != CAIRO_FORMAT_RGB24)
            return false;
        // A band's surface holds the rows from `firstRow` on (its device offset).
        double offsetX = 0.0, offsetY = 0.0;
        cairo_surface_get_device_offset(target, &offsetX, &offsetY);
        // For a band that starts at row 300 the device offset is -300, so firstRow is 300. An
        // ordinary image has no offset and gives 0.
        const int firstRow = -static_cast<int>(offsetY);
        g.surface = target;
        g.l = std::max(cl, 0);
        // Limits the box to rows that the surface really holds, so a band does not write into the
        // rows of its neighbours.
        g.t = std::max(ct, firstRow);
        g.r = std::min(cr_, cairo_image_surface_get_width(target));
        g.b = std::min(cb, firstRow + cairo_image_surface_get_height(target));
        g.stride = cairo_image_surface_get_stride(target);
        g.data = cairo_image_surface_get_data(target);
        // Subtracted from each pixel address, so that row numbers of the whole image can be used:
        // row 300 of a band starting there is found at the first byte of `data`.
        g.rowsBefore = std::ptrdiff_t(firstRow) * g.stride;
        g.colour = (std::uint32_t(s.pen.color.r) << 16) | (std::uint32_t(s.pen.color.g) << 8)
            | std::uint32_t(s.pen.color.b);
        return true;
    }

    // (ax, ay) to (bx, by) in pixel-centre coordinates, inside the target's clip box.
    static void HairlineSegment(const HairlineTarget& g, const std::array<double, 4>& q)
    {
        // The segment must have a length above zero, because the code below divides by it; both
        // callers filter out segments whose ends coincide. They also skip the call when the box is
        // empty.
        unsigned char* const data = g.data;
        const int stride = g.stride;
        const std::ptrdiff_t rowsBefore = g.rowsBefore;
        const std::uint32_t colour = g.colour;
        const int l = g.l, t = g.t, r = g.r, b = g.b;
        // Whole numbers below and above, for values held within the target's reach.
        const auto floorInt = [](double v) {
            // The clamp comes before the conversion, since casting a double beyond the range of
            // int is undefined. The cast drops the fraction towards zero, so -2.5 gives -2 and the
            // correction makes it -3.
            v = std::clamp(v, -1e9, 1e9);
            const int i = static_cast<int>(v);
            return i - (v < i ? 1 : 0);
        };
        const auto ceilInt = [](double v) {
            v = std::clamp(v, -1e9, 1e9);
            const int i = static_cast<int>(v);
            return i + (v > i ? 1 : 0);
        };
        {
            const double ax = q[0], ay = q[1], bx = q[2], by = q[3];
            const double dx = bx - ax, dy = by - ay;
            // The walk goes along the axis on which the line is longer, called major here, and
            // `swap` is set when that is y. dm is therefore not zero and the slope stays between
            // -1 and 1, which bounds how many pixels of a column the band can touch.
            const bool swap = std::fabs(dy) > std::fabs(dx);
            const double ma = swap ? ay : ax, na = swap ? ax : ay;
            const double dm = swap ? dy : dx, dn = swap ? dx : dy;
            const double length = std::hypot(dx, dy);
            // The share of a unit step along the segment that falls on the major axis, signed with
            // its direction. Half of it is how far the ends move back.
            const double um = dm / length;
            const double slope = dn / dm;
            // The band is one pixel wide across the line, which measures more along the minor
            // axis: for a horizontal line half is 0.5, for a diagonal 0.5 * 1.414 = 0.707.
            const double half = 0.5 * length / std::fabs(dm); // half the band across the major axis
            // The band runs from a - u/2 to b - u/2 along the segment.
            const double s0 = ma - 0.5 * um, s1 = ma + dm - 0.5 * um;
            // The clip box, renamed to the axes of the walk.
            const int majorLo = swap ? t : l, majorHi = swap ? b : r;
            const int minorLo = swap ? l : t, minorHi = swap ? r : b;
            // Every column the band reaches along the major axis; the end columns get their share.
            const double from = std::min(s0, s1), to = std::max(s0, s1);
            // From (0.5, 0.5) to (4.5, 0.5) the band runs from 0.0 to 4.0, so the columns are 0 to
            // 3 and the pixel of the last point is left out.
            int first = floorInt(from);
            int last = ceilInt(to) - 1;
            first = std::max(first, majorLo);
            last = std::min(last, majorHi - 1);
            if (first > last)
                return;
            // Cut the columns further to those where the band meets the minor range.
            if (slope != 0.0) {
                // Solves the band's position for the columns at which it touches the low and high
                // limits of the minor axis. Which of the two comes first depends on the sign of
                // the slope, hence the min and max below. A line that is far longer than the image
                // is then walked only near the part that can be seen.
                const double n0 = (minorLo - half - na) / slope + ma - 0.5;
                const double n1 = (minorHi + half - na) / slope + ma - 0.5;
                first = std::max(first, floorInt(std::min(n0, n1)));
                last = std::min(last, ceilInt(std::max(n0, n1)));
                if (first > last)
                    return;
            } else if (na + half <= minorLo || na - half >= minorHi) {
                return;
            }
            // Each column meets at most three pixels of the band (2 x half lies in [1, 1.42]).
            const std::ptrdiff_t majorStep = swap ? stride : 4, minorStep = swap ? 4 : stride;
            const double width = 2.0 * half;
            // Any column: its share of the band's ends, pixels outside the minor range left alone.
            const auto anyColumn = [&](int c) {
                // The lower border of the band at the centre of column c, as a minor coordinate.
                const double lo = na + (c + 0.5 - ma) * slope - half;
                // Adding 16 makes the truncation a floor for the slightly negative values that
                // occur at the border: -0.3 becomes 15.7, then 15, then -1.
                const int r0 = static_cast<int>(lo + 16.0) - 16; // floor: lo stays above -16 here
                const double f = lo - r0;
                // How much of the column lies between the band's two ends: 1 in the middle of the
                // line, less in a column where it starts or stops.
                const double share = std::clamp(std::min(c + 1.0, to) - std::max(double(c), from), 0.0, 1.0);
                // The band's coverage of the three pixels from r0 on. A width of 1 with f = 0.25
                // gives 0.75, 0.25 and 0; a width of 1.41 with f = 0.8 gives 0.2, 1 and 0.21. The
                // parts add up to the width, times the column's share.
                const double cover[3] = { share * std::min(width, 1.0 - f),
                    share * std::clamp(f + width - 1.0, 0.0, 1.0), share * std::max(0.0, f + width - 2.0) };
                const std::ptrdiff_t column = c * majorStep - rowsBefore;
                const int rows = cover[2] > 0.0 ? 3 : 2;
                for (int k = 0; k < rows; ++k) {
                    const int row = r0 + k;
                    if (row < minorLo || row >= minorHi)
                        continue;
                    auto* px = reinterpret_cast<std::uint32_t*>(data + column + row * minorStep);
                    *px = Blend(*px, colour, static_cast<std::uint32_t>(cover[k] * 256.0 + 0.5));
                }
            };
            // The columns the band covers whole along the major axis, stepped in fixed point
            // (2^-32 of a pixel: no drift over any image), coverage in 256ths. The steps count
            // from the segment's own first column, so that a column gets the same ink whatever
            // the clip (a band of the image) that starts the walk elsewhere.
            const int innerFirst = std::max(first, ceilInt(from));
            // The last column whose far side, c + 1, is not beyond the end of the band. Columns
            // from innerFirst to here have a share of exactly 1, which the fast loop takes for
            // granted.
            const int innerLast = std::min(last, floorInt(to) - 1);
            // A very short line may cover no column whole, and then the general routine draws
            // everything.
            if (innerFirst > innerLast) {
                for (int c = first; c <= last; ++c)
                    anyColumn(c);
                return;
            }
            for (int c = first; c < innerFirst; ++c)
                anyColumn(c);
            constexpr double kOne = 4294967296.0; // 2^32
            const int anchor = ceilInt(from);
            // The slope as a whole number of 2^-32 pixels, so adding it once per column gathers no
            // floating point error.
            const std::int64_t step = std::llround(slope * kOne);
            std::int64_t lo = std::llround((na + (anchor + 0.5 - ma) * slope - half) * kOne)
                + static_cast<std::int64_t>(innerFirst - anchor) * step;
            // The band's width in 256ths of a pixel, from 256 for a straight line to 362 for a
            // diagonal one.
            const int w = static_cast<int>(width * 256.0 + 0.5);
            // The highest first pixel for which the two after it still lie inside the box. Beyond
            // it the loop has to test pixels one by one.
            const int highest = minorHi - 3;
            // The steps along and across as constants of the loop where they are (one pixel is
            // 4 bytes): steep lines step rows along, the others columns.
            const auto columns = [&](auto steep) {
                constexpr bool kSteep = decltype(steep)::value;
                const std::ptrdiff_t along = kSteep ? stride : 4, across = kSteep ? 4 : stride;
                const std::uint32_t ink = colour; // held in a register, not read back past the stores
#if defined(__SSE2__)
                const __m128i ink16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(ink & 0xFFFFFFu)), _mm_setzero_si128());
#endif
                std::ptrdiff_t column = innerFirst * along - rowsBefore;
                for (int c = innerFirst; c <= innerLast; ++c, lo += step, column += along) {
                    // The upper half of the fixed point number is the pixel and the next 8 bits
                    // are the position inside it in 256ths. The shift rounds downwards for
                    // negative values too, as the floor in anyColumn does.
                    const int r0 = static_cast<int>(lo >> 32);
                    const int f = static_cast<int>((lo >> 24) & 0xFF);
                    // The whole-number form of the three coverages; together they make w. With w =
                    // 300, f = 100 gives 156, 144 and 0, while f = 230 gives 26, 256 and 18.
                    const auto a0 = static_cast<std::uint32_t>(std::min(w, 256 - f));
                    const auto a1 = static_cast<std::uint32_t>(std::clamp(f + w - 256, 0, 256));
                    const auto a2 = static_cast<std::uint32_t>(std::max(0, f + w - 512));
                    const std::ptrdiff_t at = column + r0 * across;
                    // The fast path below writes two or three pixels without asking whether they
                    // are inside, so this test is what keeps it within the clip.
                    if (r0 < minorLo || r0 > highest) [[unlikely]] {
                        // Near the edge of the clip: the pixels inside it alone.
                        const std::uint32_t alphas[3] = { a0, a1, a2 };
                        for (int k = 0; k < 3; ++k)
                            if (r0 + k >= minorLo && r0 + k < minorHi && alphas[k]) {
                                auto* p = reinterpret_cast<std::uint32_t*>(data + at + k * across);
                                *p = Blend(*p, ink, alphas[k]);
                            }
                        continue;
                    }
                    unsigned char* const p0 = data + at;
                    unsigned char* const p1 = data + at + across;
#if defined(__SSE2__)
                    // The first two pixels are blended together even when the second alpha is 0,
                    // which leaves its colour as it was.
                    const __m128i alphas = Alphas2(a0, a1);
                    if constexpr (kSteep) {
                        // Side by side in one row.
                        const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0));
                        _mm_storel_epi64(reinterpret_cast<__m128i*>(p0), Blend2(pair, ink16, alphas));
                    } else {
                        // On a line nearer to the horizontal the two pixels lie in different rows,
                        // so they are gathered from two addresses and written back to them one at
                        // a time.
                        std::uint32_t u0 = 0, u1 = 0;
                        std::memcpy(&u0, p0, 4);
                        std::memcpy(&u1, p1, 4);
                        const __m128i pair = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(u0)),
                                                                _mm_cvtsi32_si128(static_cast<int>(u1)));
                        const __m128i blended = Blend2(pair, ink16, alphas);
                        u0 = static_cast<std::uint32_t>(_mm_cvtsi128_si32(blended));
                        u1 = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(blended, 4)));
                        std::memcpy(p0, &u0, 4);
                        std::memcpy(p1, &u1, 4);
                    }
#else
                    *reinterpret_cast<std::uint32_t*>(p0) = Blend(*reinterpret_cast<std::uint32_t*>(p0), ink, a0);
                    *reinterpret_cast<std::uint32_t*>(p1) = Blend(*reinterpret_cast<std::uint32_t*>(p1), ink, a1);
#endif
                    // The third pixel is touched only when the band reaches it, which happens for
                    // sloping lines alone since their band is wider than one pixel.
                    if (a2) {
                        auto* p2 = reinterpret_cast<std::uint32_t*>(data + at + 2 * across);
                        *p2 = Blend(*p2, ink, a2);
                    }
                }
            };
            // The direction is passed as a type, so each of the two loops is compiled with its own
            // fixed step.
            if (swap)
                columns(std::true_type {});
            else
                columns(std::false_type {});
            for (int c = innerLast + 1; c <= last; ++c)
                anyColumn(c);
        }
    }

    // Returns true when the path has been dealt with here, which includes the case where nothing
    // of it is visible. False tells Stroke to let cairo draw it. A single curve anywhere in the
    // path sends the whole path to cairo.
    bool HairlineStroke(const DevicePath& p)
    {
        for (const PathOp& op : p)
            if (op.op == PathOp::Op::Curve)
                return false;
        HairlineTarget g;
        if (!HairlineReady(g))
            return false;
        if (g.Empty())
            return true;
        // cairo requires a flush before its pixels are changed directly and mark_dirty afterwards;
        // otherwise it could overwrite the changes or work from old contents.
        cairo_surface_flush(g.surface);
        hairlines.clear();
        const auto add = [&](CDevicePointD a, CDevicePointD b) {
            // Drops segments without a length and those with non-finite coordinates, which
            // HairlineSegment cannot divide by. The half pixel moves device coordinates to pixel
            // centres, like the shift in Stroke.
            const double dx = b.x - a.x, dy = b.y - a.y;
            if (std::isfinite(dx) && std::isfinite(dy) && (dx != 0.0 || dy != 0.0))
                hairlines.push_back({ a.x + 0.5, a.y + 0.5, b.x + 0.5, b.y + 0.5 });
        };
        CDevicePointD start {}, at {};
        bool open = false;
        for (const PathOp& op : p) {
            switch (op.op) {
            case PathOp::Op::Move:
                start = at = op.p[0];
                open = true;
                break;
            case PathOp::Op::Line:
                if (open)
                    add(at, op.p[0]);
                at = op.p[0];
                break;
            // Draws the side back to the start and goes on from there. `open` stays set, so a line
            // after the close is still drawn.
            case PathOp::Op::Close:
                if (open)
                    add(at, start);
                at = start;
                break;
            case PathOp::Op::Curve:
                break;
            }
        }
        for (const auto& q : hairlines)
            HairlineSegment(g, q);
        cairo_surface_mark_dirty(g.surface);
        return true;
    }

    void Stroke(const DevicePath& p)
    {
        // A null pen draws nothing, which is how a figure gets a fill without an outline.
        if (p.empty() || s.pen.style == PenStyle::Null)
            return;
        if (HairlineStroke(p))
            return;
        Prepare();
        const double w = PenDeviceWidth();
        // Up to 1.5 device units a line is treated as a row of pixels with square ends and exact
        // pixel limits. Wider pens get round caps and joins.
        const bool thin = w <= 1.5;
        const double shift = raster ? 0.5 : 0.0;
        if (thin && raster) {
            // Works on a copy, because the path may be stroked or filled again by the caller.
            DevicePath adjusted = p;
            PixelEnds(adjusted);
            Emit(adjusted, shift, true);
        } else {
            Emit(p, shift, true);
        }
        cairo_set_line_width(cr, w);
        if (thin) {
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        } else {
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        }
        // Dash lengths are multiples of the pen's width, alternating between line and gap, so the
        // pattern grows with the pen.
        std::vector<double> dashes;
        switch (s.pen.style) {
        case PenStyle::Dash:
            dashes = { 18, 6 };
            break;
        case PenStyle::Dot:
            dashes = { 3, 3 };
            break;
        case PenStyle::DashDot:
            dashes = { 9, 6, 3, 6 };
            break;
        case PenStyle::DashDotDot:
            dashes = { 9, 3, 3, 3, 3, 3 };
            break;
        default:
            break;
        }
        if (s.rop == RasterOp::Not) {
            // Inverting: drawing the same thing twice gives the target back, so no soft edges.
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            // DIFFERENCE with white turns a channel d into 255 - d, and a second pass gives 255 -
            // (255 - d) = d.
            cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
            cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
        } else {
            // In opaque mode the gaps show the background colour: a solid stroke in that colour
            // goes down first, before the dash is set. The preserving call keeps the path for the
            // stroke in the pen's colour.
            if (!dashes.empty() && s.bkMode == BackgroundMode::Opaque) {
                SetSource(cr, s.bkColor);
                cairo_stroke_preserve(cr);
            }
            SetSource(cr, s.pen.color);
        }
        if (!dashes.empty()) {
            // Round caps add half the width at both ends of every dash: take it off the dash
            // and give it to the gap, so that dashes show their nominal lengths.
            for (std::size_t i = 0; i < dashes.size(); ++i) {
                // A dash of 18 and 6 with a pen of width 3 becomes 54 and 18, then 51 and 21 to
                // make up for the caps, so 54 of line and 18 of gap are seen. Thin lines have butt
                // caps and need no correction.
                dashes[i] *= w;
                if (!thin)
                    dashes[i] = std::max(0.0, dashes[i] + ((i % 2 == 0) ? -w : w));
            }
            cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0.0);
        }
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0.0);
    }

    cairo_pattern_t* BrushPattern(const CDeviceBrush& brush)
    {
        // Builds the 8 x 8 cell that repeats over the filled area. The caller owns the pattern
        // that is returned and must destroy it.
        cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        cairo_surface_flush(cell);
        unsigned char* data = cairo_image_surface_get_data(cell);
        const int stride = cairo_image_surface_get_stride(cell);
        for (int y = 0; y < 8; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            for (int x = 0; x < 8; ++x) {
                std::uint32_t px = 0;
                if (brush.style == BrushStyle::Pattern) {
                    // The highest bit of a pattern byte is the leftmost pixel. A set bit takes the
                    // background colour and a clear bit the text colour, so these brushes change
                    // with both colours.
                    const bool set = (brush.pattern[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
                    px = Opaque(set ? s.bkColor : s.textColor);
                } else {
                    bool on = false;
                    switch (brush.hatch) {
                    case HatchStyle::Horizontal:
                        on = y == 3;
                        break;
                    case HatchStyle::Vertical:
                        on = x == 3;
                        break;
                    case HatchStyle::ForwardDiagonal:
                        on = x == y;
                        break;
                    case HatchStyle::BackwardDiagonal:
                        on = x + y == 7;
                        break;
                    case HatchStyle::Cross:
                        on = x == 3 || y == 3;
                        break;
                    case HatchStyle::DiagonalCross:
                        on = x == y || x + y == 7;
                        break;
                    }
                    // With a transparent background mode the pixels between hatch lines stay 0,
                    // which is fully transparent, and the target shows through.
                    if (on)
                        px = Opaque(brush.color);
                    else if (s.bkMode == BackgroundMode::Opaque)
                        px = Opaque(s.bkColor);
                }
                row[x] = px;
            }
        }
        cairo_surface_mark_dirty(cell);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cell);
        // The pattern holds its own reference to the cell, so this one can go.
        cairo_surface_destroy(cell);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        // Nearest sampling keeps the cell's pixels from blurring into each other.
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        return pattern;
    }

    // Fills cairo's current path (set up by the caller, in device units) with a brush.
    void FillCurrent(const CDeviceBrush& brush, bool useRop)
    {
        // Inverting ignores the brush and uses white, in the same way as Stroke does, with hard
        // edges so that a repeat restores the target. FillRect and PatInvertRect pass false and
        // are not subject to the drawing mode.
        if (useRop && s.rop == RasterOp::Not) {
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
            cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
            cairo_fill(cr);
            return;
        }
        if (brush.style == BrushStyle::Solid) {
            SetSource(cr, brush.color);
            cairo_fill(cr);
        } else {
            cairo_pattern_t* pattern = BrushPattern(brush);
            // cairo ties a pattern to the matrix in force at this call. That is the one Emit left,
            // so the cells are measured in device units and line up between neighbouring figures.
            cairo_set_source(cr, pattern);
            cairo_fill(cr);
            cairo_pattern_destroy(pattern);
        }
    }

    void Fill(const DevicePath& p, const CDeviceBrush& brush)
    {
        if (p.empty() || brush.style == BrushStyle::Null)
            return;
        Prepare();
        Emit(p);
        // Alternate fills by crossing parity, so overlapping rings leave holes; the other mode
        // fills by winding.
        cairo_set_fill_rule(
            cr, s.fillMode == FillMode::Alternate ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        FillCurrent(brush, true);
    }

    // A closed figure: into the path, or filled and outlined.
    void Figure(const DevicePath& p)
    {
        // While a path is recorded the figure is only appended, and the brush and pen in force
        // when the path is used will draw it.
        if (inPath) {
            path.insert(path.end(), p.begin(), p.end());
            return;
        }
        // The outline is drawn second, so that the fill does not cover its inner half.
        Fill(p, s.brush);
        Stroke(p);
    }

    void Open(const DevicePath& p)
    {
        if (inPath)
            path.insert(path.end(), p.begin(), p.end());
        else
            Stroke(p);
    }

    void FlushPending()
    {
        if (pending.empty())
            return;
        // Stroking never adds to the pending lines; they keep their room for the next ones.
        Stroke(pending);
        pending.clear();
    }

    void ApplyClip()
    {
        // The restore drops the clip together with every other context setting, and the save at
        // once puts back the level that the next call will restore. Leaving out the save would
        // make that call pop the owner's state.
        cairo_restore(cr);
        cairo_save(cr);
        cairo_set_matrix(cr, &base);
        for (const ClipStep& step : s.clip) {
            // A path that is empty after cutting clips everything away when the inside is kept.
            // When the outside is kept, the large rectangle alone remains and nothing is cut.
            Emit(step.path);
            if (step.outside) {
                // Under the even-odd rule a point inside both the path and the large rectangle is
                // crossed twice and counts as outside, so the path becomes a hole.
                cairo_rectangle(cr, -kFarAway, -kFarAway, 2 * kFarAway, 2 * kFarAway);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            } else {
                cairo_set_fill_rule(cr, step.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            }
            // Each call intersects with the clip so far and clears the path for the next step.
            cairo_clip(cr);
        }
    }

    // ClipBox recognises a rectangle by this order of steps: a move, three lines, a close.
    // Changing it here would send thin lines in a clipped area back to cairo.
    static void AddRect(DevicePath& p, double x0, double y0, double x1, double y1)
    {
        p.push_back({ PathOp::Op::Move, { { x0, y0 } } });
        p.push_back({ PathOp::Op::Line, { { x1, y0 } } });
        p.push_back({ PathOp::Op::Line, { { x1, y1 } } });
        p.push_back({ PathOp::Op::Line, { { x0, y1 } } });
        p.push_back({ PathOp::Op::Close, {} });
    }

    // The region of a logical rectangle, right and bottom edges excluded, in device units.
    DevicePath RegionPath(const CDeviceRect& r) const
    {
        DevicePath p;
        double x0, y0, x1, y1;
        if (DeviceBox(r.left, r.top, r.right, r.bottom, x0, y0, x1, y1)) {
            // An empty rectangle gives an empty path, which the callers check for.
            if (x1 > x0 && y1 > y0)
                AddRect(p, x0, y0, x1, y1);
            return p;
        }
        // A turned or sheared mapping makes the rectangle a parallelogram, so its four corners are
        // mapped one by one.
        const CDevicePointD a = ToDevice({ double(r.left), double(r.top) });
        const CDevicePointD b = ToDevice({ double(r.right), double(r.top) });
        const CDevicePointD c = ToDevice({ double(r.right), double(r.bottom) });
        const CDevicePointD d = ToDevice({ double(r.left), double(r.bottom) });
        p.push_back({ PathOp::Op::Move, { a } });
        p.push_back({ PathOp::Op::Line, { b } });
        p.push_back({ PathOp::Op::Line, { c } });
        p.push_back({ PathOp::Op::Line, { d } });
        p.push_back({ PathOp::Op::Close, {} });
        return p;
    }

    // Arc stays open. Chord joins the ends with a straight line, Pie joins them through the
    // centre, and Ellipse is the full curve and ignores the two radial points.
    enum class ArcKind { Arc, Chord, Pie, Ellipse };

    DevicePath ArcPath(int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind)
    {
        DevicePath out;
        const double cx = (l + r) * 0.5;
        const double cy = (t + b) * 0.5;
        const double rx = std::fabs(r - l) * 0.5;
        const double ry = std::fabs(b - t) * 0.5;
        // A box without width or height has no curve and yields an empty path, which Fill and
        // Stroke both ignore.
        if (rx <= 0.0 || ry <= 0.0)
            return out;
        const cairo_matrix_t m = LogicalToDevice();
        CDevicePointD c = Transform(m, { cx, cy });
        // The two half axes of the ellipse as vectors on the device. Together with the centre they
        // map a unit circle onto the figure, also when the mapping turns or shears it.
        double ax = m.xx * rx;
        double ay = m.yx * rx;
        double bx = m.xy * ry;
        double by = m.yy * ry;
        if (raster && ay == 0.0 && bx == 0.0) {
            // Box edges excluded at the right and bottom: the pen runs through the centres of
            // the outermost pixels.
            ax = std::copysign(std::max(0.0, std::fabs(ax) - 0.5), ax);
            by = std::copysign(std::max(0.0, std::fabs(by) - 0.5), by);
            // A box from 0 to 10 has its centre at 5 and a radius of 5, reduced to 4.5 each. The
            // curve then runs from 0 to 9, and with the pen's half pixel through the centres of
            // pixels 0 and 9.
            c.x -= 0.5;
            c.y -= 0.5;
        }
        double a0 = 0.0;
        double a1 = 2 * kPi;
        if (kind != ArcKind::Ellipse) {
            // Dividing by the radii turns the point into a direction on the unit circle. The
            // points given therefore need not lie on the ellipse, as only their direction from the
            // centre counts.
            a0 = std::atan2((ys - cy) / ry, (xs - cx) / rx);
            a1 = std::atan2((ye - cy) / ry, (xe - cx) / rx);
        }
        const double det = m.xx * m.yy - m.xy * m.yx;
        // Counter-clockwise on the device is increasing parametric angle when the mapping
        // turns y up (negative determinant), decreasing otherwise.
        const bool increasing = (det < 0.0) == (s.arcDirection == ArcDirection::CounterClockwise);
        // Equal start and end directions mean the whole ellipse. Without this the arc would have
        // no length.
        if (std::fabs(a1 - a0) < 1e-12 || kind == ArcKind::Ellipse)
            a1 = increasing ? a0 + 2 * kPi : a0 - 2 * kPi;
        cairo_matrix_t param;
        cairo_matrix_init(&param, ax, ay, bx, by, c.x, c.y);
        // Happens when the half pixel taken off above leaves one half axis at zero, as for a box
        // one pixel across. cairo could not use such a matrix.
        if (!Invertible(param)) {
            // A flat ellipse: the segment along its long axis.
            out.push_back({ PathOp::Op::Move, { { c.x - ax - bx, c.y - ay - by } } });
            out.push_back({ PathOp::Op::Line, { { c.x + ax + bx, c.y + ay + by } } });
            return out;
        }
        cairo_set_matrix(cr, &base);
        cairo_new_path(cr);
        cairo_transform(cr, &param);
        // With the centre as current point, cairo_arc adds the first radius by itself, and the
        // close below adds the second.
        if (kind == ArcKind::Pie)
            cairo_move_to(cr, 0.0, 0.0);
        // cairo_arc adds full turns to the end angle until it is past the start, and the negative
        // form subtracts them, so the angles from atan2 need no ordering here.
        if (increasing)
            cairo_arc(cr, 0.0, 0.0, 1.0, a0, a1);
        else
            cairo_arc_negative(cr, 0.0, 0.0, 1.0, a0, a1);
        if (kind != ArcKind::Arc)
            cairo_close_path(cr);
        // The unit circle was drawn under the ellipse's matrix; taking the path back under `base`
        // yields curves in device units.
        TakeCairoPath(out);
        return out;
    }

    // --- text --------------------------------------------------------------------------------

    PangoFontDescription* Description(const CDeviceFont& f, double em) const
    {
        PangoFontDescription* d = pango_font_description_new();
        const std::string family = ResolveFace(f.face);
        pango_font_description_set_family(d, family.c_str());
        // A weight of zero or less means normal, 400. Other values are held between 100 and 1000.
        const int weight = f.weight <= 0 ? 400 : std::clamp(f.weight, 100, 1000);
        pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
        pango_font_description_set_style(d, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        // An absolute size is in layout units and not in points, so the resolution that Pango
        // assumes has no effect on it. The caller frees the description.
        pango_font_description_set_absolute_size(d, em * PANGO_SCALE);
        return d;
    }

    EmMetrics Metrics(const CDeviceFont& f)
    {
        const std::string key = f.face + "|" + std::to_string(f.weight) + "|" + (f.italic ? "i" : "n");
        auto it = metricsCache.find(key);
        if (it != metricsCache.end())
            return it->second;
        // If Pango has no metrics, the default values stay and are cached like measured ones.
        EmMetrics e;
        PangoFontDescription* d = Description(f, kMetricsEm);
        PangoFontMetrics* m = pango_context_get_metrics(metricsPango, d, nullptr);
        if (m) {
            // Pango reports in 1/1024 units at a character height of 1000, so this factor turns an
            // ascent of 926720 into 0.905.
            const double scale = 1.0 / (kMetricsEm * PANGO_SCALE);
            e.ascent = pango_font_metrics_get_ascent(m) * scale;
            e.descent = pango_font_metrics_get_descent(m) * scale;
            // Never less than the cell, so that the external leading worked out from it is not
            // negative.
            e.lineHeight = std::max(pango_font_metrics_get_height(m) * scale, e.ascent + e.descent);
            e.aveCharWidth = pango_font_metrics_get_approximate_char_width(m) * scale;
            pango_font_metrics_unref(m);
        }
        pango_font_description_free(d);
        metricsCache.emplace(key, e);
        return e;
    }

    // The character height of the selected font in logical units.
    double EmSize()
    {
        // A negative height is the character height itself. A positive one is the height of the
        // cell, ascent and descent together, so it is divided by their sum: 110 with 0.9 and 0.2
        // gives 100.
        const CDeviceFont& f = s.font;
        if (f.height < 0)
            return -static_cast<double>(f.height);
        if (f.height > 0) {
            const EmMetrics e = Metrics(f);
            return f.height / (e.ascent + e.descent);
        }
        // A height of zero stands for 12 points: at 96 dpi that is 12 / 72 * 96 = 16 device units,
        // or 8 logical units at a scale of 2. A mapping that has collapsed gives 0, and Place then
        // refuses the text.
        const double k = DeviceScale();
        return k > 0.0 ? kDefaultFontPoints / 72.0 * dpiY / k : 0.0;
    }

    // The stretch along the baseline that the font's width asks for at a character height of
    // `em` logical units.
    double Stretch(double em)
    {
        // Zero keeps the face's own proportions. Otherwise the average character decides: at a
        // height of 100 an average of 0.5 is 50 wide, so a requested width of 75 stretches by 1.5.
        if (s.font.width <= 0)
            return 1.0;
        const double natural = Metrics(s.font).aveCharWidth * em;
        const double k = natural > 0.0 ? s.font.width / natural : 1.0;
        return std::isfinite(k) && k > 0.0 ? k : 1.0;
    }

    struct TextBox {
        double width = 0.0;
        double baseline = 0.0; // from the top of the cell
        double height = 0.0;
    };

    // What the layout holds: a text is measured and then drawn (or measured twice), and Pango
    // shapes it again whenever it is set, the text's most expensive step. Dropped whenever the
    // layout's context may have changed.
    struct LaidOut {
        bool valid = false;
        std::string text;
        std::string face;
        int weight = 0;
        bool italic = false, underline = false, strikeOut = false;
        int charExtra = 0;
        double size = 0.0, unit = 0.0;
        TextBox box;
    } laidOut;

    bool SameLayout(std::string_view text, double size, double unit) const
    {
        // Sizes are compared exactly, as a mismatch costs no more than laying the text out again.
        // The text comes last because it takes longest to compare.
        const LaidOut& l = laidOut;
        return l.valid && l.size == size && l.unit == unit && l.charExtra == s.charExtra && l.face == s.font.face
            && l.weight == s.font.weight && l.italic == s.font.italic && l.underline == s.font.underline
            && l.strikeOut == s.font.strikeOut && l.text == text;
    }

    void UpdateLayout()
    {
        laidOut.valid = false;
        pango_cairo_update_layout(cr, layout);
    }

    // Sets up the layout for a text in the selected font at a character height of `size` layout
    // units, `unit` logical units each; the box is in layout units.
    TextBox Layout(std::string_view text, double size, double unit)
    {
        if (SameLayout(text, size, unit))
            return laidOut.box;
        // Marked invalid before the layout is touched, and valid again only once the box and the
        // whole key have been stored.
        laidOut.valid = false;
        PangoFontDescription* d = Description(s.font, size);
        pango_layout_set_font_description(layout, d);
        pango_font_description_free(d);
        PangoAttrList* attrs = pango_attr_list_new();
        if (s.font.underline)
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (s.font.strikeOut)
            pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        // Advances as the fonts give them: no kerning, no ligatures.
        pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
        // The extra space is in logical units and has to be divided by `unit` to reach layout
        // units: 2 with a unit of 0.5 is 4 layout units, or 4096 in Pango's scale.
        if (s.charExtra != 0)
            pango_attr_list_insert(attrs,
                pango_attr_letter_spacing_new(
                    ToPixel(s.charExtra / unit * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
        // Pango expects valid UTF-8. For a text that is not, a corrected copy is set and then
        // freed, with replacement characters for the bad bytes.
        if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
            pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        } else {
            gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
            pango_layout_set_text(layout, valid, -1);
            g_free(valid);
        }
        PangoRectangle logical;
        // The logical extents follow the advances and not the ink, so spaces at the ends count
        // towards the width.
        pango_layout_get_extents(layout, nullptr, &logical);
        TextBox box;
        box.width = static_cast<double>(logical.width) / PANGO_SCALE;
        // Pango puts the extra space between characters only; the drawings count it after the
        // last character as well.
        if (!text.empty())
            box.width += s.charExtra / unit;
        box.baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
        const EmMetrics e = Metrics(s.font);
        // Not less than the cell of the selected face. A text drawn with glyphs from a taller
        // fallback font may make it higher.
        box.height
            = std::max(static_cast<double>(logical.height) / PANGO_SCALE, (e.ascent + e.descent) * size);
        // The key is the text as it was passed in, not the corrected copy, since the next call
        // will be compared with what it passes.
        laidOut.text.assign(text.data(), text.size());
        laidOut.face = s.font.face;
        laidOut.weight = s.font.weight;
        laidOut.italic = s.font.italic;
        laidOut.underline = s.font.underline;
        laidOut.strikeOut = s.font.strikeOut;
        laidOut.charExtra = s.charExtra;
        laidOut.size = size;
        laidOut.unit = unit;
        laidOut.box = box;
        laidOut.valid = true;
        return box;
    }

    // Text space (x along the baseline, y down the glyphs, logical units, origin at the
    // reference point) to device units.
    cairo_matrix_t TextToDevice(CDevicePointD at) const
    {
        // The escapement is in tenths of a degree, so 900 is a quarter turn.
        const double e = s.font.escapement / 10.0 * kPi / 180.0;
        const double c = std::cos(e);
        const double sn = std::sin(e);
        double sx = 1.0;
        double sy = 1.0;
        Scales(sx, sy);
        cairo_matrix_t m;
        if (s.world.IsIdentity()) {
            // Glyphs stay upright and undistorted on the device; their size follows the
            // vertical scale.
            const double k = std::fabs(sy);
            const CDevicePointD p = ToDevice(at);
            // Along the baseline a step goes to (k * c, -k * sn). Device y points down, so a
            // positive angle turns the text counter-clockwise as seen.
            cairo_matrix_init(&m, k * c, -k * sn, k * sn, k * c, p.x, p.y);
            return m;
        }
        // When the mapping has y upwards, the glyphs' downward axis is flipped here and flipped
        // again by LogicalToDevice, so the text is not mirrored on its head. The world transform
        // itself does apply to the glyphs.
        const double ys = sy > 0.0 ? 1.0 : -1.0;
        cairo_matrix_t t;
        cairo_matrix_init(&t, c, -ys * sn, sn, ys * c, at.x, at.y);
        return Multiply(t, LogicalToDevice());
    }

    struct PlacedText {
        cairo_matrix_t toDevice; // layout units to device units
        double unit = 1.0; // logical units per layout unit
        double stretch = 1.0; // along the baseline, from the font's width
        TextBox box; // layout units
        double x = 0.0; // top-left corner of the layout, layout units from the reference point
        double y = 0.0;
        bool ok = false;
    };

    // Pango and FreeType want glyphs near their true size on the target: they are laid out at
    // their device size (within limits FreeType copes with), or at `layoutSize` when given.
    PlacedText Place(CDevicePointD at, std::string_view text, double layoutSize = 0.0)
    {
        PlacedText pt;
        const double em = EmSize();
        // Written with a negation so that NaN is refused as well. The caller sees `ok` still false
        // and draws nothing.
        if (!(em > 0.0) || !std::isfinite(em))
            return pt;
        const cairo_matrix_t textToDevice = TextToDevice(at);
        if (!Invertible(textToDevice))
            return pt;
        double size = layoutSize;
        if (size <= 0.0) {
            const double k
                = std::sqrt(std::fabs(textToDevice.xx * textToDevice.yy - textToDevice.xy * textToDevice.yx));
            // The character height on the device. A size outside the limits is laid out at the
            // nearest limit, and the matrix built below makes up the difference.
            size = std::clamp(em * k, kMinLayoutEm, kMaxLayoutEm);
        }
        // A character height of 10 logical units at a scale of 2 is laid out at 20, so one layout
        // unit is 0.5 logical units.
        pt.unit = em / size;
        pt.stretch = Stretch(em);
        cairo_matrix_t scale;
        cairo_matrix_init_scale(&scale, pt.unit * pt.stretch, pt.unit);
        pt.toDevice = Multiply(scale, textToDevice);
        // The layout gets the unit along the baseline, with the stretch included, because the
        // extra character spacing runs in that direction.
        pt.box = Layout(text, size, pt.unit * pt.stretch);
        // Turns the alignment into the position of the layout's top left corner, since Pango draws
        // from there. A text of width 80 that is centred starts at -40.
        switch (s.align.horizontal) {
        case TextHAlign::Left:
            pt.x = 0.0;
            break;
        case TextHAlign::Center:
            pt.x = -pt.box.width / 2;
            break;
        case TextHAlign::Right:
            pt.x = -pt.box.width;
            break;
        }
        switch (s.align.vertical) {
        case TextVAlign::Top:
            pt.y = 0.0;
            break;
        case TextVAlign::Baseline:
            pt.y = -pt.box.baseline;
            break;
        case TextVAlign::Bottom:
            pt.y = -pt.box.height;
            break;
        }
        pt.ok = true;
        return pt;
    }

    void SetTextMatrix(const PlacedText& pt)
    {
        // Pango measures under the matrix it is given, and Place measured the layout before:
        // it gets the target's own matrix alone, never a world transformation that stretches
        // or turns, so that the layout keeps the advances it was measured with (and the next
        // measure finds them again); cairo draws the glyphs stretched and turned.
        cairo_set_matrix(cr, &base);
        UpdateLayout();
        // From layout units to device units and on to the target. Positions given to cairo after
        // this, such as pt.x and pt.y, are in layout units.
        const cairo_matrix_t m = Multiply(pt.toDevice, base);
        cairo_set_matrix(cr, &m);
    }

    void TextPath(const PlacedText& pt, DevicePath& out)
    {
        Prepare();
        SetTextMatrix(pt);
        // Adds the outlines of the text, placed by Place, to `out` in device units, where they can
        // join other figures of a recorded path.
        cairo_move_to(cr, pt.x, pt.y);
        pango_cairo_layout_path(cr, layout);
        TakeCairoPath(out);
    }
};

// --- construction ------------------------------------------------------------------------------

CCairoDevice::CCairoDevice(cairo_t* cr, CDeviceSize size, double dpiX, double dpiY, bool raster, bool printer)
    : m_kind(Kind::Foreign)
    , m_cr(cairo_reference(cr))
{
    // The device holds its own reference to the context, which its destructor drops. Finish has no
    // file to write for such a device.
    m_impl = std::make_unique<Impl>(m_cr, size, dpiX, dpiY, raster, printer);
}

CCairoDevice::CCairoDevice(Kind kind, cairo_surface_t* surface, CDeviceSize size, double dpiX, double dpiY,
    std::filesystem::path target, std::filesystem::path temporary)
    : m_kind(kind)
    , m_surface(surface)
    , m_target(std::move(target))
    , m_temporary(std::move(temporary))
{
    m_cr = cairo_create(surface);
    // cairo counts PDF and SVG pages in points of 1/72 inch. At 600 dpi one device unit is 0.12
    // points, and with this scale the drawing code can work in device units everywhere.
    if (kind != Kind::Image)
        cairo_scale(m_cr, 72.0 / dpiX, 72.0 / dpiY);
    m_impl = std::make_unique<Impl>(m_cr, size, dpiX, dpiY, kind == Kind::Image, kind != Kind::Image);
}

CCairoDevice::~CCairoDevice()
{
    // The order matters. Bands go first because they still write into this surface's pixels,
    // pending lines need the Impl, and the Impl has to restore the context before that is
    // destroyed.
    m_bands.clear(); // they draw on this device's pixels
    m_layer.reset();
    m_impl->FlushPending();
    m_impl.reset();
    cairo_destroy(m_cr);
    if (m_surface) {
        // A file that Finish has not completed is given up: the surface is finished so that cairo
        // closes the temporary file, which is then removed. The target is not touched.
        if (m_kind != Kind::Image && !m_finished) {
            cairo_surface_finish(m_surface);
            std::error_code ec;
            std::filesystem::remove(m_temporary, ec);
        }
        cairo_surface_destroy(m_surface);
    }
}

std::unique_ptr<CCairoDevice> CCairoDevice::CreateImage(
    int width, int height, CDeviceColor background, double dpi)
{
    // cairo's image surfaces go up to 32767 pixels each way.
    if (width < 1 || height < 1 || width > 32767 || height > 32767)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // cairo returns an error object instead of null, and that too has to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    std::unique_ptr<CCairoDevice> device(
        new CCairoDevice(Kind::Image, surface, { width, height }, dpi, dpi, {}, {}));
    // The background is painted under a save, so that the source colour set for it does not stay
    // on the context.
    cairo_t* cr = device->m_cr;
    cairo_save(cr);
    SetSource(cr, background);
    cairo_paint(cr);
    cairo_restore(cr);
    return device;
}

namespace {

// The largest page a PDF file can hold (14400 points), and a resolution far above any printer's:
// together they keep a page well inside the safe box of the geometry.
constexpr double kMaxPageMm = 5080.0;
// 5080 / 25.4 * 9600 = 1920000 device units, which is below the 2097152 of kSafeExtent.
constexpr double kMaxFileDpi = 9600.0;

// The finite checks come first because an infinite value would pass a test against zero. A page
// that fails makes the create functions return null before any file is opened.
bool ValidPage(double widthMm, double heightMm, double dpi)
{
    return std::isfinite(widthMm) && std::isfinite(heightMm) && std::isfinite(dpi) && widthMm > 0
        && heightMm > 0 && dpi > 0 && widthMm <= kMaxPageMm && heightMm <= kMaxPageMm && dpi <= kMaxFileDpi;
}

// A width of 210 mm at 300 dpi is 210 / 25.4 * 300 = 2480.3 device units before ToPixel makes it
// whole.
CDeviceSize DeviceUnits(double widthMm, double heightMm, double dpi)
{
    return { ToPixel(widthMm / 25.4 * dpi),
        ToPixel(heightMm / 25.4 * dpi) };
}

} // namespace

std::unique_ptr<CCairoDevice> CCairoDevice::CreatePdf(
    const std::filesystem::path& file, double widthMm, double heightMm, double dpi)
{
    if (!ValidPage(widthMm, heightMm, dpi))
        return nullptr;
    // cairo writes to a temporary file, and the name the caller asked for is taken only when
    // Finish succeeds.
    const std::filesystem::path temporary = TemporaryBeside(file);
    cairo_surface_t* surface
        = cairo_pdf_surface_create(temporary.c_str(), widthMm / 25.4 * 72.0, heightMm / 25.4 * 72.0);
    // On failure both the error surface and whatever was created on disk are removed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        return nullptr;
    }
    return std::unique_ptr<CCairoDevice>(
        new CCairoDevice(Kind::Pdf, surface, DeviceUnits(widthMm, heightMm, dpi), dpi, dpi, file, temporary));
}

std::unique_ptr<CCairoDevice> CCairoDevice::CreateSvg(
    const std::filesystem::path& file, double widthMm, double heightMm, double dpi)
{
    if (!ValidPage(widthMm, heightMm, dpi))
        return nullptr;
    // Same course as for a PDF: a temporary file beside the target, replaced in Finish.
    const std::filesystem::path temporary = TemporaryBeside(file);
    cairo_surface_t* surface
        = cairo_svg_surface_create(temporary.c_str(), widthMm / 25.4 * 72.0, heightMm / 25.4 * 72.0);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        return nullptr;
    }
    return std::unique_ptr<CCairoDevice>(
        new CCairoDevice(Kind::Svg, surface, DeviceUnits(widthMm, heightMm, dpi), dpi, dpi, file, temporary));
}

void CCairoDevice::ShowPage()
{
    // Pending lines belong to the page that is ending. Only a PDF starts a new page; for the other
    // kinds this is a plain flush of those lines.
    m_impl->FlushPending();
    if (m_kind == Kind::Pdf)
        cairo_show_page(m_cr);
}

bool CCairoDevice::Finish()
{
    m_impl->FlushPending();
    // Without a file of its own the device just reports whether the drawing went well. A cairo
    // error stays on the context, so one failed call earlier shows up here.
    if (m_kind == Kind::Foreign || m_kind == Kind::Image)
        return cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
    // A file can be finished once; a second call returns false.
    if (m_finished)
        return false;
    // Set before the outcome is known, so that the destructor does not finish the surface again.
    // The failure branch below removes the temporary file itself.
    m_finished = true;
    const bool drawn = cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
    cairo_surface_finish(m_surface);
    // The context and the surface keep separate states: drawing errors show in the first, write
    // errors in the second. The target is replaced only when neither has one.
    if (!drawn || cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
        std::error_code ec;
        std::filesystem::remove(m_temporary, ec);
        return false;
    }
    return PutInPlace(m_temporary, m_target);
}

bool CCairoDevice::WritePng(const std::filesystem::path& file)
{
    if (m_kind != Kind::Image)
        return false;
    // Pending lines must reach the surface before it is encoded. The image itself is unchanged, so
    // drawing can go on and more files can be written.
    Flush();
    const std::filesystem::path temporary = TemporaryBeside(file);
    if (cairo_surface_write_to_png(m_surface, temporary.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return PutInPlace(temporary, file);
}

std::optional<CDeviceColor> CCairoDevice::GetPixel(int x, int y)
{
    // Only images can be read back. Positions are plain device pixels, and the mapping is not
    // applied.
    if (m_kind != Kind::Image || x < 0 || y < 0 || x >= m_impl->size.cx || y >= m_impl->size.cy)
        return std::nullopt;
    Flush();
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    // The stride is in bytes, so it is applied before the cast; x then counts whole 32-bit pixels.
    const std::uint32_t px = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
    return CDeviceColor { static_cast<std::uint8_t>((px >> 16) & 0xFF),
        static_cast<std::uint8_t>((px >> 8) & 0xFF), static_cast<std::uint8_t>(px & 0xFF) };
}

CDeviceImage CCairoDevice::Snapshot()
{
    CDeviceImage image;
    if (m_kind != Kind::Image)
        return image;
    Flush();
    image.width = m_impl->size.cx;
    image.height = m_impl->size.cy;
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    // Copied row by row, because a row of the surface may be longer than its pixels. The top byte
    // is set to 255, as RGB24 leaves it undefined.
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)
                + static_cast<std::size_t>(x)]
                = 0xFF000000u | (row[x] & 0xFFFFFFu);
    }
    return image;
}

bool CCairoDevice::DirectThinLines() const
{
    return m_impl->directThinLines;
}

bool CCairoDevice::ThinLines(std::span<const std::array<double, 4>> lines)
{
    Impl& d = *m_impl;
    Impl::HairlineTarget g;
    // False means that nothing was drawn and the caller has to send the lines another way. This is
    // the case while a path is recorded, and whenever the pen, clip or surface does not allow
    // direct drawing.
    if (d.inPath || !d.HairlineReady(g))
        return false;
    // Lines sent earlier through LineTo are drawn first, so that later ones lie on top.
    d.FlushPending();
    if (g.Empty() || lines.empty())
        return true;
    cairo_surface_flush(g.surface);
    // The mapping is worked out once for the whole list. The current position is neither used nor
    // changed.
    const cairo_matrix_t m = d.LogicalToDevice();
    for (const auto& q : lines) {
        const CDevicePointD a = MapPoint(m, { q[0], q[1] }), b = MapPoint(m, { q[2], q[3] });
        // As the stroke of a move and a line takes them.
        const double dx = b.x - a.x, dy = b.y - a.y;
        if (std::isfinite(dx) && std::isfinite(dy) && (dx != 0.0 || dy != 0.0))
            Impl::HairlineSegment(g, { a.x + 0.5, a.y + 0.5, b.x + 0.5, b.y + 0.5 });
    }
    cairo_surface_mark_dirty(g.surface);
    return true;
}

std::vector<CDrawingDevice*> CCairoDevice::BeginBands(int count, int threads)
{
    std::vector<CDrawingDevice*> out;
    Impl& d = *m_impl;
    // An empty result tells the caller to draw on the device itself.
    if (m_kind != Kind::Image || !m_surface || count < 1)
        return out;
    d.FlushPending();
    cairo_surface_flush(m_surface);
    const int width = cairo_image_surface_get_width(m_surface);
    const int height = cairo_image_surface_get_height(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    // No more bands than rows, so that each has at least one, and no more threads than bands.
    count = std::min(count, height);
    threads = std::clamp(threads, 1, count);
    // The bands of the last call are used again when both numbers match, which saves making the
    // surfaces, fonts and caches anew.
    if (static_cast<int>(m_bands.size()) != count || m_bandThreads != threads) {
        m_bands.clear();
        m_bandThreads = threads;
        std::vector<PangoFontMap*> fonts;
        // One font map per thread. Band i gets map i % threads, so bands that share a remainder
        // share a map and must be drawn by the same thread: with 8 bands and 4 threads, bands 1
        // and 5 belong together.
        for (int i = 0; i < threads; ++i)
            fonts.push_back(pango_cairo_font_map_new());
        for (int i = 0; i < count; ++i) {
            // Consecutive bands meet without gaps or overlap, because the bottom of one is
            // computed like the top of the next. 1000 rows in 3 bands start at 0, 333 and 666.
            const int top = static_cast<int>(static_cast<long>(height) * i / count);
            const int bottom = static_cast<int>(static_cast<long>(height) * (i + 1) / count);
            cairo_surface_t* band = cairo_image_surface_create_for_data(
                data + static_cast<std::ptrdiff_t>(top) * stride, CAIRO_FORMAT_RGB24, width, bottom - top, stride);
            // Drawn in this image's coordinates.
            cairo_surface_set_device_offset(band, 0.0, -top);
            std::unique_ptr<CCairoDevice> device(
                new CCairoDevice(Kind::Image, band, d.size, d.dpiX, d.dpiY, {}, {}));
            // Replaces the Impl that the constructor made, which uses Pango's default fonts, with
            // one tied to the band's own font map.
            device->m_impl = std::make_unique<Impl>(
                device->m_cr, d.size, d.dpiX, d.dpiY, true, false, fonts[static_cast<std::size_t>(i % threads)]);
            m_bands.push_back(std::move(device));
        }
        // Each Impl has taken a reference, so the maps live as long as the bands that use them.
        for (PangoFontMap* f : fonts)
            g_object_unref(f);
    }
    for (int i = 0; i < count; ++i) {
        Impl& b = *m_bands[static_cast<std::size_t>(i)]->m_impl;
        const int top = static_cast<int>(static_cast<long>(height) * i / count);
        const int bottom = static_cast<int>(static_cast<long>(height) * (i + 1) / count);
        // A band starts with this device's pen, mapping, clip and other settings as they are now,
        // also when it is reused. What changes in a band afterwards does not come back here.
        b.s = d.s;
        b.saved.clear();
        b.antialias = d.antialias;
        b.directThinLines = d.directThinLines;
        // Has to follow the copy of `antialias`, which it reads.
        b.SetFontOptions();
        ClipStep step;
        Impl::AddRect(step.path, 0, top, width, bottom);
        // Added to the band's copy of the clip alone. Figures that cross the border are sent to
        // each band whole and show only in the band's rows.
        b.s.clip.push_back(std::move(step));
        b.ApplyClip();
        out.push_back(m_bands[static_cast<std::size_t>(i)].get());
    }
    return out;
}

void CCairoDevice::EndBands()
{
    // The bands write into this image's memory behind the back of its surface. Their pending lines
    // are drawn first, and mark_dirty then tells cairo that the pixels have changed. It has to be
    // called before the image is drawn on or read again.
    for (auto& band : m_bands) {
        band->m_impl->FlushPending();
        cairo_surface_flush(band->m_surface);
    }
    if (m_surface)
        cairo_surface_mark_dirty(m_surface);
}

CDrawingDevice* CCairoDevice::BeginLayer()
{
    Impl& d = *m_impl;
    if (m_kind != Kind::Image || !m_surface)
        return nullptr;
    // What was drawn before has to lie under the layer.
    d.FlushPending();
    const int width = cairo_image_surface_get_width(m_surface);
    const int height = cairo_image_surface_get_height(m_surface);
    // Made at the first use and kept, so that later layers only need clearing. It has an alpha
    // channel, unlike the image, as the untouched parts must stay transparent. The device keeps
    // ownership of the pointer that is returned.
    if (!m_layer) {
        cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(layer) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(layer);
            return nullptr;
        }
        m_layer.reset(new CCairoDevice(Kind::Image, layer, d.size, d.dpiX, d.dpiY, {}, {}));
    }
    Impl& l = *m_layer->m_impl;
    // Lines left over from an earlier use are dropped and not drawn into the new layer.
    l.pending.clear();
    cairo_surface_flush(m_layer->m_surface);
    // All bytes zero is fully transparent in ARGB32. The stride times the height covers the
    // padding of the rows as well.
    std::memset(cairo_image_surface_get_data(m_layer->m_surface), 0,
                static_cast<std::size_t>(cairo_image_surface_get_stride(m_layer->m_surface)) * static_cast<std::size_t>(height));
    cairo_surface_mark_dirty(m_layer->m_surface);
    // The layer takes over the mapping, tools and clip of this device, so that the same calls draw
    // in the same places. ApplyClip then brings the copied clip to the layer's own context.
    l.s = d.s;
    l.saved.clear();
    l.antialias = d.antialias;
    l.directThinLines = false; // they write opaque pixels
    l.SetFontOptions();
    l.ApplyClip();
    return m_layer.get();
}

void CCairoDevice::EndLayer()
{
    if (!m_layer)
        return;
    m_layer->m_impl->FlushPending();
    cairo_surface_flush(m_layer->m_surface);
    // Premultiplied OVER is associative: what the layer's calls drew over the clear layer, put
    // over the image, is what they would have drawn over the image itself.
    cairo_save(m_cr);
    // The layer is as large as the image, and under the identity matrix its pixels fall exactly on
    // the image's. The save and restore around this keep the source and matrix from staying on the
    // context.
    cairo_identity_matrix(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(m_cr, m_layer->m_surface, 0.0, 0.0);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

void CCairoDevice::SetDirectThinLines(bool on)
{
    m_impl->FlushPending();
    // Takes effect for images made by this class only; a context handed in from outside keeps
    // cairo's strokes.
    m_impl->directThinLines = on && m_kind == Kind::Image;
}

void CCairoDevice::SetAntialias(bool on)
{
    // Lines drawn so far keep the old setting. The font options follow, so text changes together
    // with the lines.
    m_impl->FlushPending();
    m_impl->antialias = on;
    m_impl->SetFontOptions();
}

// --- state -------------------------------------------------------------------------------------

CDeviceCaps CCairoDevice::GetCaps() const
{
    CDeviceCaps caps;
    caps.size = m_impl->size;
    // The size in millimetres comes from pixels and resolution: 600 pixels at 300 dpi are 50.8 mm.
    caps.widthMm = m_impl->size.cx / m_impl->dpiX * 25.4;
    caps.heightMm = m_impl->size.cy / m_impl->dpiY * 25.4;
    caps.dpiX = m_impl->dpiX;
    caps.dpiY = m_impl->dpiY;
    caps.printer = m_impl->printer;
    caps.raster = m_impl->raster;
    caps.color = true;
    return caps;
}

void CCairoDevice::Flush()
{
    m_impl->FlushPending();
    // Also brings cairo's own deferred drawing to the surface, which has to happen before its
    // pixels are read.
    cairo_surface_flush(cairo_get_target(m_cr));
}

int CCairoDevice::SaveDC()
{
    // Returns the level of the saved state, counted from 1, which RestoreDC accepts to get back to
    // exactly this point.
    m_impl->FlushPending();
    m_impl->saved.push_back(m_impl->s);
    return static_cast<int>(m_impl->saved.size());
}

bool CCairoDevice::RestoreDC(int level)
{
    m_impl->FlushPending();
    const long count = static_cast<long>(m_impl->saved.size());
    // A positive level names a state from the bottom, a negative one counts from the top. With
    // three saved, level 1 is index 0 and level -1 is index 2. Zero and levels that do not exist
    // are refused and change nothing.
    const long index = level < 0 ? count + level : static_cast<long>(level) - 1;
    if (level == 0 || index < 0 || index >= count)
        return false;
    m_impl->s = m_impl->saved[static_cast<std::size_t>(index)];
    // Drops the restored state and those saved after it, so their levels are no longer valid.
    m_impl->saved.resize(static_cast<std::size_t>(index));
    // The state holds just the list of clip steps, so cairo's own clip has to be rebuilt from it.
    m_impl->ApplyClip();
    return true;
}

MapMode CCairoDevice::SetMapMode(MapMode mode)
{
    m_impl->FlushPending();
    State& s = m_impl->s;
    const MapMode old = s.mapMode;
    s.mapMode = mode;
    const auto fixed = [&](double perInch) {
        // `perInch` logical units span one inch of device pixels. The negative viewport height
        // makes y run upwards. With 254 units to the inch at 300 dpi, 254 units cover 300 pixels.
        s.windowExt = { perInch, perInch };
        s.viewportExt = { m_impl->dpiX, -m_impl->dpiY };
    };
    switch (mode) {
    case MapMode::Text:
        s.windowExt = { 1.0, 1.0 };
        s.viewportExt = { 1.0, 1.0 };
        break;
    case MapMode::LoMetric:
        fixed(254.0);
        break;
    case MapMode::HiMetric:
        fixed(2540.0);
        break;
    case MapMode::LoEnglish:
        fixed(100.0);
        break;
    case MapMode::HiEnglish:
        fixed(1000.0);
        break;
    case MapMode::Twips:
        fixed(1440.0);
        break;
    // These two modes keep the extents that were in force, until SetWindowExt and SetViewportExt
    // change them.
    case MapMode::Isotropic:
    case MapMode::Anisotropic:
        break;
    }
    return old;
}

MapMode CCairoDevice::GetMapMode() const
{
    return m_impl->s.mapMode;
}

namespace {

CDevicePoint Rounded(CDevicePointD p)
{
    return { ToPixel(p.x), ToPixel(p.y) };
}
CDeviceSize Rounded(CDeviceSizeD s)
{
    return { ToPixel(s.cx), ToPixel(s.cy) };
}
// The modes in which the caller sets the extents; in the others they follow from the mode and the
// resolution.
bool Scalable(MapMode m)
{
    return m == MapMode::Isotropic || m == MapMode::Anisotropic;
}

} // namespace

CDevicePoint CCairoDevice::SetWindowOrg(int x, int y)
{
    m_impl->FlushPending();
    const CDevicePoint old = Rounded(m_impl->s.windowOrg);
    m_impl->s.windowOrg = { double(x), double(y) };
    return old;
}

CDevicePoint CCairoDevice::GetWindowOrg() const
{
    return Rounded(m_impl->s.windowOrg);
}

CDeviceSize CCairoDevice::SetWindowExt(int cx, int cy)
{
    m_impl->FlushPending();
    const CDeviceSize old = Rounded(m_impl->s.windowExt);
    // In a fixed mode, or with a zero, the call leaves the extents alone and still returns the old
    // ones. Refusing zero is what keeps the division in Scales defined.
    if (Scalable(m_impl->s.mapMode) && cx != 0 && cy != 0)
        m_impl->s.windowExt = { double(cx), double(cy) };
    return old;
}

CDeviceSize CCairoDevice::GetWindowExt() const
{
    return Rounded(m_impl->s.windowExt);
}

CDevicePoint CCairoDevice::SetViewportOrg(int x, int y)
{
    m_impl->FlushPending();
    const CDevicePoint old = Rounded(m_impl->s.viewportOrg);
    m_impl->s.viewportOrg = { double(x), double(y) };
    return old;
}

CDevicePoint CCairoDevice::GetViewportOrg() const
{
    return Rounded(m_impl->s.viewportOrg);
}

CDeviceSize CCairoDevice::SetViewportExt(int cx, int cy)
{
    m_impl->FlushPending();
    const CDeviceSize old = GetViewportExt();
    if (Scalable(m_impl->s.mapMode) && cx != 0 && cy != 0)
        m_impl->s.viewportExt = { double(cx), double(cy) };
    return old;
}

CDeviceSize CCairoDevice::GetViewportExt() const
{
    // Reports the extent that is in effect, which in isotropic mode may be smaller than the one
    // set: a viewport of 300 x 200 on a window of 100 x 100 gives 200 x 200.
    double sx = 1.0;
    double sy = 1.0;
    m_impl->Scales(sx, sy);
    return Rounded(CDeviceSizeD { sx * m_impl->s.windowExt.cx, sy * m_impl->s.windowExt.cy });
}

CDevicePointD CCairoDevice::LPtoDP(CDevicePointD logical) const
{
    return m_impl->ToDevice(logical);
}
CDevicePointD CCairoDevice::DPtoLP(CDevicePointD device) const
{
    return m_impl->ToLogical(device);
}

void CCairoDevice::SetWorldTransform(const CDeviceTransform& t)
{
    m_impl->FlushPending();
    // The determinant must be finite and nonzero and the offsets finite. Otherwise the call
    // returns quietly and the former transform stays.
    const double det = t.m11 * t.m22 - t.m12 * t.m21;
    if (!std::isfinite(det) || det == 0.0 || !std::isfinite(t.dx) || !std::isfinite(t.dy))
        return; // a singular transform is refused, as a device context does
    m_impl->s.world = t;
}

CDeviceTransform CCairoDevice::GetWorldTransform() const
{
    return m_impl->s.world;
}

CDevicePen CCairoDevice::SelectPen(const CDevicePen& pen)
{
    // The pending lines are still stroked with the old pen. The old pen is returned by value, so
    // that the caller can select it again later.
    m_impl->FlushPending();
    return std::exchange(m_impl->s.pen, pen);
}
CDevicePen CCairoDevice::GetPen() const
{
    return m_impl->s.pen;
}

CDeviceBrush CCairoDevice::SelectBrush(const CDeviceBrush& brush)
{
    m_impl->FlushPending();
    return std::exchange(m_impl->s.brush, brush);
}
CDeviceBrush CCairoDevice::GetBrush() const
{
    return m_impl->s.brush;
}

CDeviceFont CCairoDevice::SelectFont(const CDeviceFont& font)
{
    m_impl->FlushPending();
    return std::exchange(m_impl->s.font, font);
}
CDeviceFont CCairoDevice::GetFont() const
{
    return m_impl->s.font;
}

CDeviceColor CCairoDevice::SetTextColor(CDeviceColor color)
{
    // Apart from text, this colour also shows in pattern brushes, where it paints the clear bits.
    m_impl->FlushPending();
    return std::exchange(m_impl->s.textColor, color);
}

CDeviceColor CCairoDevice::SetBkColor(CDeviceColor color)
{
    m_impl->FlushPending();
    return std::exchange(m_impl->s.bkColor, color);
}

BackgroundMode CCairoDevice::SetBkMode(BackgroundMode mode)
{
    m_impl->FlushPending();
    return std::exchange(m_impl->s.bkMode, mode);
}

CTextAlign CCairoDevice::SetTextAlign(CTextAlign align)
{
    m_impl->FlushPending();
    return std::exchange(m_impl->s.align, align);
}
CTextAlign CCairoDevice::GetTextAlign() const
{
    return m_impl->s.align;
}

int CCairoDevice::SetTextCharacterExtra(int extra)
{
    m_impl->FlushPending();
    return std::exchange(m_impl->s.charExtra, extra);
}

FillMode CCairoDevice::SetPolyFillMode(FillMode mode)
{
    m_impl->FlushPending();
    return std::exchange(m_impl->s.fillMode, mode);
}

ArcDirection CCairoDevice::SetArcDirection(ArcDirection direction)
{
    m_impl->FlushPending();
    return std::exchange(m_impl->s.arcDirection, direction);
}

RasterOp CCairoDevice::SetROP2(RasterOp op)
{
    m_impl->FlushPending();
    return std::exchange(m_impl->s.rop, op);
}
RasterOp CCairoDevice::GetROP2() const
{
    return m_impl->s.rop;
}

// --- lines -------------------------------------------------------------------------------------

CDevicePointD CCairoDevice::MoveTo(CDevicePointD p)
{
    // Outside a path this only notes the position, in logical units, and draws nothing. The
    // pending lines can stay, as LineTo starts a new subpath when its start does not match the
    // last end.
    Impl& d = *m_impl;
    if (d.inPath)
        d.path.push_back({ PathOp::Op::Move, { d.ToDevice(p) } });
    return std::exchange(d.s.currentPosition, p);
}

void CCairoDevice::LineTo(CDevicePointD p)
{
    Impl& d = *m_impl;
    // One mapping for both ends: drawings send this call millions of times.
    const cairo_matrix_t m = d.LogicalToDevice();
    // The current position is kept in logical units and mapped here, so a change of mapping
    // between two calls takes effect.
    const CDevicePointD from = MapPoint(m, d.s.currentPosition);
    const CDevicePointD to = MapPoint(m, p);
    DevicePath& target = d.inPath ? d.path : d.pending;
    bool joined = false;
    // An exact comparison is enough: both points come from MapPoint, and the same input under the
    // same mapping gives the same number. Joined segments form one subpath, which keeps the joins
    // and lets a dash pattern run on across them.
    if (!target.empty()) {
        const PathOp& last = target.back();
        joined = last.op != PathOp::Op::Close && last.op != PathOp::Op::Curve && last.p[0].x == from.x
            && last.p[0].y == from.y;
    }
    if (!joined)
        target.push_back({ PathOp::Op::Move, { from } });
    target.push_back({ PathOp::Op::Line, { to } });
    d.s.currentPosition = p;
    // Limits the memory for long series of lines. The next segment then starts with a Move of its
    // own.
    if (!d.inPath && d.pending.size() > kMaxPendingOps)
        d.FlushPending();
}

CDevicePointD CCairoDevice::GetCurrentPosition() const
{
    return m_impl->s.currentPosition;
}

namespace {

// Fewer than two points give an empty path, for which Stroke and Fill do nothing. The template
// serves both whole and fractional points, which are mapped as doubles.
template <typename Point>
DevicePath PolyPath(const CCairoDevice::Impl& d, std::span<const Point> points, bool closed)
{
    DevicePath p;
    if (points.size() < 2)
        return p;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CDevicePointD dp
            = d.ToDevice({ static_cast<double>(points[i].x), static_cast<double>(points[i].y) });
        p.push_back({ i == 0 ? PathOp::Op::Move : PathOp::Op::Line, { dp } });
    }
    if (closed)
        p.push_back({ PathOp::Op::Close, {} });
    return p;
}

} // namespace

void CCairoDevice::Polyline(std::span<const CDevicePointD> points)
{
    // Lines sent before are drawn first to keep the order. The current position is not changed by
    // this call.
    m_impl->FlushPending();
    m_impl->Open(PolyPath(*m_impl, points, false));
}

void CCairoDevice::Polyline(std::span<const CDevicePoint> points)
{
    m_impl->FlushPending();
    m_impl->Open(PolyPath(*m_impl, points, false));
}

void CCairoDevice::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    m_impl->FlushPending();
    m_impl->Open(m_impl->ArcPath(l, t, r, b, xs, ys, xe, ye, Impl::ArcKind::Arc));
}

// --- figures -----------------------------------------------------------------------------------

void CCairoDevice::Polygon(std::span<const CDevicePointD> points)
{
    m_impl->FlushPending();
    m_impl->Figure(PolyPath(*m_impl, points, true));
}

void CCairoDevice::Polygon(std::span<const CDevicePoint> points)
{
    m_impl->FlushPending();
    m_impl->Figure(PolyPath(*m_impl, points, true));
}

void CCairoDevice::Rectangle(int l, int t, int r, int b)
{
    Impl& d = *m_impl;
    d.FlushPending();
    DevicePath p;
    double x0, y0, x1, y1;
    if (d.DeviceBox(l, t, r, b, x0, y0, x1, y1)) {
        // On an image a rectangle 0, 0, 10, 5 becomes 0 to 9 by 0 to 4; with the pen's half pixel
        // the outline then covers columns 0 to 9 and rows 0 to 4. On a file device the edges stay
        // where they are.
        if (d.raster) {
            // The pen through the centres of the outermost pixels, the right and bottom edges
            // excluded.
            x1 -= 1.0;
            y1 -= 1.0;
        }
        // Taking off the pixel can turn a box narrower than one pixel inside out, and then nothing
        // is drawn.
        if (x1 < x0 || y1 < y0)
            return;
        Impl::AddRect(p, x0, y0, x1, y1);
    } else {
        // Under a turned mapping the rectangle is drawn as a polygon through its four mapped
        // corners, without the pixel taken off.
        const CDevicePoint corners[] = { { l, t }, { r, t }, { r, b }, { l, b } };
        p = PolyPath(d, std::span<const CDevicePoint>(corners), true);
    }
    d.Figure(p);
}

void CCairoDevice::Ellipse(int l, int t, int r, int b)
{
    m_impl->FlushPending();
    // The zeros stand for the radial points, which ArcPath does not look at for an ellipse.
    m_impl->Figure(m_impl->ArcPath(l, t, r, b, 0, 0, 0, 0, Impl::ArcKind::Ellipse));
}

void CCairoDevice::Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    m_impl->FlushPending();
    m_impl->Figure(m_impl->ArcPath(l, t, r, b, xs, ys, xe, ye, Impl::ArcKind::Chord));
}

void CCairoDevice::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    m_impl->FlushPending();
    m_impl->Figure(m_impl->ArcPath(l, t, r, b, xs, ys, xe, ye, Impl::ArcKind::Pie));
}

void CCairoDevice::FillRect(const CDeviceRect& rect, const CDeviceBrush& brush)
{
    Impl& d = *m_impl;
    d.FlushPending();
    // Fills directly with the given brush. The selected brush, the pen and the inverting mode play
    // no part, and the area is drawn at once even while a path is being recorded.
    if (brush.style == BrushStyle::Null)
        return;
    const DevicePath p = d.RegionPath(rect);
    if (p.empty())
        return;
    d.Prepare();
    d.Emit(p);
    d.FillCurrent(brush, false);
}

void CCairoDevice::FillSolidRect(const CDeviceRect& rect, CDeviceColor color)
{
    CDeviceBrush brush;
    brush.style = BrushStyle::Solid;
    brush.color = color;
    FillRect(rect, brush);
}

void CCairoDevice::FillRectAlpha(const CDeviceRect& rect, CDeviceColor color, int alpha)
{
    Impl& d = *m_impl;
    d.FlushPending();
    const DevicePath p = d.RegionPath(rect);
    // An alpha of 0 or less leaves the target alone, and values above 255 count as 255, which is
    // opaque.
    if (p.empty() || alpha <= 0)
        return;
    d.Prepare();
    d.Emit(p);
    SetSource(m_cr, color, std::min(alpha, 255) / 255.0);
    cairo_fill(m_cr);
}

void CCairoDevice::PatInvertRect(const CDeviceRect& rect, const CDeviceBrush& brush)
{
    Impl& d = *m_impl;
    d.FlushPending();
    const DevicePath p = d.RegionPath(rect);
    if (p.empty())
        return;
    d.Prepare();
    d.Emit(p);
    // DIFFERENCE takes the distance between target and brush in each channel: a white pixel of the
    // brush inverts, a black one leaves the target as it is. It has to be set after Prepare, which
    // puts OVER back.
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_DIFFERENCE);
    d.FillCurrent(brush, false);
}

void CCairoDevice::SetPixel(int x, int y, CDeviceColor color)
{
    Impl& d = *m_impl;
    d.FlushPending();
    const CDevicePointD p = d.ToDevice({ double(x), double(y) });
    d.Prepare();
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    // Rounded down to a whole device unit and drawn without soft edges, so one pixel takes the
    // full colour and its neighbours none.
    cairo_rectangle(m_cr, std::floor(p.x), std::floor(p.y), 1.0, 1.0);
    SetSource(m_cr, color);
    cairo_fill(m_cr);
}

bool CCairoDevice::FloodFill(int x, int y, CDeviceColor boundary)
{
    Impl& d = *m_impl;
    d.FlushPending();
    if (d.s.brush.style == BrushStyle::Null)
        return false;
    // Only a bitmap in memory can be read back; the device's pixels must be the bitmap's (no
    // scaling in between).
    cairo_surface_t* target = cairo_get_target(m_cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
        return false;
    // A context from outside may be shifted by whole pixels and no more. With a scale or a
    // fraction, the pixels read back would not match the device units of the seed.
    const cairo_matrix_t& b = d.base;
    if (b.xx != 1.0 || b.yy != 1.0 || b.xy != 0.0 || b.yx != 0.0 || b.x0 != std::floor(b.x0)
        || b.y0 != std::floor(b.y0))
        return false;
    cairo_surface_flush(target);
    const int width = cairo_image_surface_get_width(target);
    const int height = cairo_image_surface_get_height(target);
    const int stride = cairo_image_surface_get_stride(target);
    const unsigned char* data = cairo_image_surface_get_data(target);
    const CDevicePointD seed = d.ToDevice({ double(x), double(y) });
    // The seed is moved from device units to pixels of the target by the offset in `base`. A seed
    // outside the bitmap is refused below.
    const long sx = ToPixel(std::floor(seed.x + b.x0));
    const long sy = ToPixel(std::floor(seed.y + b.y0));
    if (!data || sx < 0 || sy < 0 || sx >= width || sy >= height)
        return false;
    // Only the colour is compared, as the top byte may hold anything.
    const std::uint32_t wall = Opaque(boundary) & 0xFFFFFFu;
    const auto isWall = [&](long px, long py) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + py * stride);
        return (row[px] & 0xFFFFFFu) == wall;
    };
    // Starting on the boundary colour fills nothing and reports false.
    if (isWall(sx, sy))
        return false;
    // Scanline fill into a mask of the reached pixels.
    std::vector<std::uint8_t> reached(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const auto at = [width](long px, long py) {
        return static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px);
    };
    std::vector<std::pair<long, long>> stack { { sx, sy } };
    while (!stack.empty()) {
        auto [px, py] = stack.back();
        stack.pop_back();
        // A pixel may have been reached through another run after it was put on the stack, so it
        // is tested again when it comes off.
        if (reached[at(px, py)] || isWall(px, py))
            continue;
        // The seed grows into the longest run in its row that holds no boundary and no reached
        // pixel.
        long left = px;
        while (left > 0 && !reached[at(left - 1, py)] && !isWall(left - 1, py))
            --left;
        long right = px;
        while (right + 1 < width && !reached[at(right + 1, py)] && !isWall(right + 1, py))
            ++right;
        for (long i = left; i <= right; ++i) {
            reached[at(i, py)] = 1;
            // In the rows above and below, a pixel is put on the stack only where a run begins. If
            // the run spans x = 3 to 9 and the row below has a wall at 6, the seeds are 3 and 7.
            for (long ny : { py - 1, py + 1 }) {
                if (ny < 0 || ny >= height || reached[at(i, ny)] || isWall(i, ny))
                    continue;
                // One seed per run of the neighbouring row.
                if (i == left || reached[at(i - 1, ny)] || isWall(i - 1, ny))
                    stack.push_back({ i, ny });
            }
        }
    }
    // The reached pixels become a mask through which the brush is painted in one go. Painting by
    // way of cairo keeps the device's clip in force.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return false;
    }
    cairo_surface_flush(mask);
    unsigned char* m = cairo_image_surface_get_data(mask);
    const int mstride = cairo_image_surface_get_stride(mask);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
            m[py * mstride + px] = reached[at(px, py)] ? 255 : 0;
    cairo_surface_mark_dirty(mask);
    d.Prepare();
    // The mask has one entry for each pixel of the target, so it is applied without any matrix.
    cairo_identity_matrix(m_cr);
    if (d.s.brush.style == BrushStyle::Solid) {
        SetSource(m_cr, d.s.brush.color);
    } else {
        cairo_pattern_t* pattern = d.BrushPattern(d.s.brush);
        // The cell stays aligned to the device origin.
        cairo_matrix_t shift;
        // A pattern's matrix leads from user space to the pattern. Taking off the offset of `base`
        // gives the cells the same origin that they have in FillCurrent.
        cairo_matrix_init_translate(&shift, -b.x0, -b.y0);
        cairo_pattern_set_matrix(pattern, &shift);
        cairo_set_source(m_cr, pattern);
        cairo_pattern_destroy(pattern);
    }
    cairo_mask_surface(m_cr, mask, 0.0, 0.0);
    cairo_surface_destroy(mask);
    return true;
}

namespace {

void DrawPicture(CCairoDevice::Impl& d, const CDeviceImage& image, const CDeviceRect& dest,
    const std::optional<CDeviceColor>& key)
{
    d.FlushPending();
    // Refuses an image without area or with fewer pixels than its size calls for, since the loop
    // below reads width times height of them.
    if (image.width < 1 || image.height < 1
        || image.pixels.size()
            < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Compared without the alpha byte, so a pixel matches the key by its colour alone. Matching
    // pixels become fully transparent.
    const std::uint32_t keyRgb = key ? (Opaque(*key) & 0xFFFFFFu) : 0;
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t px
                = image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)
                    + static_cast<std::size_t>(x)];
            row[x] = (key && (px & 0xFFFFFFu) == keyRgb) ? 0u : Premultiplied(px);
        }
    }
    cairo_surface_mark_dirty(surface);
    // Three mapped corners fix the matrix from image pixels to the device, so a mirrored or turned
    // destination works as well. 100 pixels across 200 device units give a step of 2 per pixel.
    const CDevicePointD o = d.ToDevice({ double(dest.left), double(dest.top) });
    const CDevicePointD ex = d.ToDevice({ double(dest.right), double(dest.top) });
    const CDevicePointD ey = d.ToDevice({ double(dest.left), double(dest.bottom) });
    cairo_matrix_t m;
    cairo_matrix_init(&m, (ex.x - o.x) / image.width, (ex.y - o.y) / image.width, (ey.x - o.x) / image.height,
        (ey.y - o.y) / image.height, o.x, o.y);
    // A destination without width or height gives a singular matrix, and nothing is drawn.
    if (Invertible(m)) {
        d.Prepare();
        const cairo_matrix_t full = Multiply(m, d.base);
        cairo_set_matrix(d.cr, &full);
        cairo_set_source_surface(d.cr, surface, 0.0, 0.0);
        // With a key colour nearest sampling is used, because smoothing would mix the pixels at
        // the edge with transparent ones and soften the cut.
        cairo_pattern_set_filter(cairo_get_source(d.cr), key ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        // Samples just beyond the edge repeat the border pixels; otherwise a scaled image would
        // fade out towards its sides.
        cairo_pattern_set_extend(cairo_get_source(d.cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(d.cr, 0.0, 0.0, image.width, image.height);
        cairo_fill(d.cr);
    }
    cairo_surface_destroy(surface);
}

} // namespace

void CCairoDevice::DrawImage(const CDeviceImage& image, const CDeviceRect& dest)
{
    DrawPicture(*m_impl, image, dest, std::nullopt);
}

void CCairoDevice::DrawImageKeyed(const CDeviceImage& image, const CDeviceRect& dest, CDeviceColor key)
{
    DrawPicture(*m_impl, image, dest, key);
}

// --- text --------------------------------------------------------------------------------------

void CCairoDevice::TextOut(int x, int y, std::string_view text)
{
    Impl& d = *m_impl;
    d.FlushPending();
    // With updateCurrentPosition set, x and y are ignored and the text continues from the current
    // position.
    const CDevicePointD at
        = d.s.align.updateCurrentPosition ? d.s.currentPosition : CDevicePointD { double(x), double(y) };
    const Impl::PlacedText pt = d.Place(at, text);
    if (!pt.ok)
        return;
    // In a path only the outlines are recorded. Background, colour and inverting do not apply to
    // them.
    if (d.inPath) {
        d.TextPath(pt, d.path);
    } else {
        d.Prepare();
        d.SetTextMatrix(pt);
        if (d.s.bkMode == BackgroundMode::Opaque) {
            // The box is in layout units under the text's matrix, so the background turns and
            // stretches along with the text. It is painted before the glyphs.
            cairo_rectangle(m_cr, pt.x, pt.y, pt.box.width, pt.box.height);
            SetSource(m_cr, d.s.bkColor);
            cairo_fill(m_cr);
        }
        if (d.s.rop == RasterOp::Not) {
            cairo_set_operator(m_cr, CAIRO_OPERATOR_DIFFERENCE);
            cairo_set_source_rgb(m_cr, 1.0, 1.0, 1.0);
        } else {
            SetSource(m_cr, d.s.textColor);
        }
        cairo_move_to(m_cr, pt.x, pt.y);
        pango_cairo_show_layout(m_cr, d.layout);
        cairo_new_path(m_cr);
    }
    // The position moves to the far end of the text, so that the next text can follow on: forwards
    // for left alignment, backwards for right. Centred text leaves it where it was.
    if (d.s.align.updateCurrentPosition && d.s.align.horizontal != TextHAlign::Center) {
        const double along = d.s.align.horizontal == TextHAlign::Left ? pt.box.width : -pt.box.width;
        // The step is taken in layout units and brought back through the device to logical units,
        // so it also follows turned text.
        d.s.currentPosition = d.ToLogical(Transform(pt.toDevice, { along, 0.0 }));
    }
}

CDeviceSizeD CCairoDevice::GetTextExtentD(std::string_view text)
{
    Impl& d = *m_impl;
    d.FlushPending();
    // The place does not matter here, because only the box is used, and alignment does not change
    // the box. Drawing the same text next can use the layout kept from this call.
    const Impl::PlacedText pt = d.Place({}, text);
    if (!pt.ok)
        return {};
    // Back from layout units to logical ones. The stretch applies to the width alone.
    return { pt.box.width * pt.unit * pt.stretch, pt.box.height * pt.unit };
}

CTextMetrics CCairoDevice::GetTextMetrics()
{
    Impl& d = *m_impl;
    d.FlushPending();
    const double em = d.EmSize();
    const EmMetrics e = d.Metrics(d.s.font);
    const auto r = [](double v) { return ToPixel(v); };
    CTextMetrics tm;
    tm.ascent = r(e.ascent * em);
    tm.descent = r(e.descent * em);
    // Added up from the rounded parts, so that height is exactly ascent plus descent for the
    // caller.
    tm.height = tm.ascent + tm.descent;
    // The part of the cell beyond the character height. With 0.9 and 0.2 at a height of 100 it is
    // 10.
    tm.internalLeading = r((e.ascent + e.descent - 1.0) * em);
    tm.externalLeading = r(std::max(0.0, e.lineHeight - e.ascent - e.descent) * em);
    tm.aveCharWidth = d.s.font.width > 0 ? d.s.font.width : r(e.aveCharWidth * em);
    return tm;
}

CTextOutline CCairoDevice::GetTextOutline(double x, double y, std::string_view text)
{
    Impl& d = *m_impl;
    d.FlushPending();
    CTextOutline outline;
    // cairo keeps paths in fixed point on its device grid: take the glyphs at a character height
    // of kOutlineUnitsPerEm on that grid, whatever the target's resolution, and bring them to
    // logical coordinates from there.
    const Impl::PlacedText pt = d.Place({ x, y }, text, kOutlineUnitsPerEm);
    if (!pt.ok)
        return outline;
    const double em = kOutlineUnitsPerEm;
    d.Prepare();
    // With no matrix the path is taken in layout units, at a character height of 2048. For the
    // same reason TakeCairoPath is told below not to switch to `base`.
    cairo_identity_matrix(m_cr);
    d.UpdateLayout();
    cairo_move_to(m_cr, pt.x, pt.y);
    pango_cairo_layout_path(m_cr, d.layout);
    DevicePath p;
    d.TakeCairoPath(p, false);
    // From layout units to the device and back to logical units, so the result is in the
    // coordinates in which the text was placed.
    const cairo_matrix_t toLogical = [&] {
        cairo_matrix_t inverse = d.LogicalToDevice();
        cairo_matrix_invert(&inverse);
        return Multiply(pt.toDevice, inverse);
    }();
    const auto logical = [&](CDevicePointD q) { return Transform(toLogical, q); };
    // Points into `outline`, whose elements may move when a contour is added. It is therefore set
    // anew after each push_back and cleared at a close.
    COutlineContour* contour = nullptr;
    CDevicePointD from; // text space
    for (const PathOp& op : p) {
        switch (op.op) {
        case PathOp::Op::Move:
            outline.push_back({ logical(op.p[0]), {} });
            contour = &outline.back();
            from = op.p[0];
            break;
        case PathOp::Op::Line:
            if (contour)
                contour->segments.push_back({ COutlineSegment::Kind::Line, {}, {}, logical(op.p[0]) });
            from = op.p[0];
            break;
        case PathOp::Op::Curve:
            if (contour) {
                const CDevicePointD c1 = op.p[0];
                const CDevicePointD c2 = op.p[1];
                const CDevicePointD end = op.p[2];
                // cairo hands quadratic pieces over raised to cubics (controls two thirds of the
                // way to the quadratic control); when both controls lead back to one point, the
                // piece is that quadratic.
                const CDevicePointD q1 { (3 * c1.x - from.x) / 2, (3 * c1.y - from.y) / 2 };
                // Undoes the raising of the degree from either end. A quadratic with x values 0,
                // 6, 12 has cubic controls 4 and 8, and (3 * 4 - 0) / 2 and (3 * 8 - 12) / 2 both
                // give 6.
                const CDevicePointD q2 { (3 * c2.x - end.x) / 2, (3 * c2.y - end.y) / 2 };
                // The two results differ by rounding even for a true quadratic, so they may lie up
                // to 0.0001 * 2048 = 0.2 layout units apart, and their middle is taken. Otherwise
                // the piece stays a cubic.
                if (std::hypot(q1.x - q2.x, q1.y - q2.y) <= kQuadraticMatch * em)
                    contour->segments.push_back({ COutlineSegment::Kind::Quadratic,
                        logical({ (q1.x + q2.x) / 2, (q1.y + q2.y) / 2 }), {}, logical(end) });
                else
                    contour->segments.push_back(
                        { COutlineSegment::Kind::Cubic, logical(c1), logical(c2), logical(end) });
            }
            from = op.p[2];
            break;
        case PathOp::Op::Close:
            if (contour && !contour->segments.empty()) {
                // A contour is returned closed in so many words: its last point is set exactly
                // onto the start when it is close by, and a line is added when it is not.
                const CDevicePointD end = contour->segments.back().end;
                if (std::hypot(end.x - contour->start.x, end.y - contour->start.y) > kQuadraticMatch * em)
                    contour->segments.push_back({ COutlineSegment::Kind::Line, {}, {}, contour->start });
                else
                    contour->segments.back().end = contour->start;
            }
            contour = nullptr;
            break;
        }
    }
    // cairo adds a move after each close when a path is copied, which leaves contours without
    // segments.
    std::erase_if(outline, [](const COutlineContour& c) { return c.segments.empty(); });
    return outline;
}

// --- clipping and paths ------------------------------------------------------------------------

void CCairoDevice::IntersectClipRect(int l, int t, int r, int b)
{
    Impl& d = *m_impl;
    d.FlushPending();
    ClipStep step;
    // The rectangle is mapped now and kept in device units, so later changes of the mapping leave
    // the clip where it is.
    step.path = d.RegionPath({ l, t, r, b });
    if (step.path.empty())
        Impl::AddRect(step.path, 0, 0, 0, 0); // an empty rectangle leaves nothing visible
    // The step is added to the earlier ones, so the clip can only get smaller here. Going back
    // takes RestoreDC or ResetClip.
    d.s.clip.push_back(std::move(step));
    d.ApplyClip();
}

bool CCairoDevice::SelectClipPath(ClipCombine combine)
{
    Impl& d = *m_impl;
    d.FlushPending();
    // Needs a path ended with EndPath, and uses it up.
    if (!d.pathReady)
        return false;
    ClipStep step;
    step.path = std::move(d.path);
    // The fill mode of this moment is stored with the step, as a later change must not alter the
    // clip when it is replayed.
    step.evenOdd = d.s.fillMode == FillMode::Alternate;
    step.outside = combine == ClipCombine::Diff;
    // Copy replaces the whole clip. Diff cuts the path out of it, and other values intersect with
    // it.
    if (combine == ClipCombine::Copy)
        d.s.clip.clear();
    d.s.clip.push_back(std::move(step));
    d.path.clear();
    d.pathReady = false;
    d.ApplyClip();
    return true;
}

void CCairoDevice::ResetClip()
{
    m_impl->FlushPending();
    m_impl->s.clip.clear();
    m_impl->ApplyClip();
}

void CCairoDevice::BeginPath()
{
    // Lines sent before belong to the screen and not to the path. A path that was begun or ended
    // earlier and not used is discarded.
    m_impl->FlushPending();
    m_impl->inPath = true;
    m_impl->pathReady = false;
    m_impl->path.clear();
}

void CCairoDevice::EndPath()
{
    // Without a BeginPath the call does nothing, so a path that is already complete stays usable.
    if (!m_impl->inPath)
        return;
    m_impl->inPath = false;
    m_impl->pathReady = true;
}

void CCairoDevice::AbortPath()
{
    // Also serves as the clean-up after a path has been stroked or filled, which is why such a
    // path can be used once.
    m_impl->inPath = false;
    m_impl->pathReady = false;
    m_impl->path.clear();
}

void CCairoDevice::CloseFigure()
{
    // Ignored outside a path, at its very start and right after another close.
    if (m_impl->inPath && !m_impl->path.empty() && m_impl->path.back().op != PathOp::Op::Close)
        m_impl->path.push_back({ PathOp::Op::Close, {} });
}

bool CCairoDevice::StrokePath()
{
    Impl& d = *m_impl;
    if (!d.pathReady)
        return false;
    // The points were mapped when they were recorded, but the pen's width follows the mapping in
    // force now.
    d.Stroke(d.path);
    AbortPath();
    return true;
}

bool CCairoDevice::FillPath()
{
    Impl& d = *m_impl;
    if (!d.pathReady)
        return false;
    // Uses the brush and fill mode selected at this moment, not those from when the path was
    // recorded. Open subpaths are closed by the fill.
    d.Fill(d.path, d.s.brush);
    AbortPath();
    return true;
}

bool CCairoDevice::StrokeAndFillPath()
{
    Impl& d = *m_impl;
    if (!d.pathReady)
        return false;
    // The fill comes first so that the pen lies on top, and the path is dropped only after both
    // have used it.
    d.Fill(d.path, d.s.brush);
    d.Stroke(d.path);
    AbortPath();
    return true;
}

} // namespace velmora
