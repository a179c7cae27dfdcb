#include "import/raster/raster_trace.h"

#include "shared/section/profilo.h"

#include <cmath>
#include <limits>

namespace velmora {

namespace {

// What the tracing needs of each column, gathered in one pass over the rows (bottom-up rows).
struct ColumnInk {
    std::vector<int> count;      // ink pixels in rows 1 .. height - 2
    std::vector<double> sum;     // of their rows
    std::vector<int> lowest;     // lowest ink row in rows 1 .. height - 2, -1 when none
    std::vector<int> highest;    // highest ink row in rows 2 .. height - 1, -1 when none
};

ColumnInk GatherInk(const CRasterImage& image)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    ColumnInk ink;
    ink.count.assign(std::size_t(w), 0);
    ink.sum.assign(std::size_t(w), 0.0);
    ink.lowest.assign(std::size_t(w), -1);
    ink.highest.assign(std::size_t(w), -1);
    const auto& palette = image.GetPalette();
    std::vector<std::uint8_t> entryInk(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i)
        entryInk[i] = (palette[i] & 255) < kRasterInkBlue;
    for (int y = 1; y < h; ++y) {
        const std::uint32_t* row = image.RowTop(h - 1 - y);
        const bool inner = y <= h - 2;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t raw = row[x];
            const bool isInk = palette.empty() ? (raw & 255) < kRasterInkBlue : (raw < entryInk.size() && entryInk[raw]);
            if (!isInk)
                continue;
            const auto c = std::size_t(x);
            if (inner) {
                ++ink.count[c];
                ink.sum[c] += y;
                if (ink.lowest[c] < 0)
                    ink.lowest[c] = y;
            }
            if (y >= 2)
                ink.highest[c] = y;
        }
    }
    return ink;
}

void AddSurfacePoint(CPointArray& surface, double& previous, int column, int row)
{
    if (std::fabs(row - previous) > 0.5) {
        surface.Add(column, row);
        previous = row;
    }
}

void AverageX(CPointArray& surface)
{
    const int n = surface.GetSize();
    for (int k = 1; k <= n - 2; ++k)
        surface[k]->x = (surface[k]->x + surface[k + 1]->x - 1) / 2;
}

void MapToChord(CPointArray& surface, int L, double yL, int T, double yT)
{
    const int n = surface.GetSize();
    const double chord = T - L;
    for (int k = 0; k < n; ++k) {
        CPenPoint& p = *surface[k];
        if (k == 0) {
            p.x = 0, p.y = 0;
        } else if (k == n - 1) {
            p.x = 100, p.y = 0;
        } else {
            const double x = 100.0 * (p.x - L) / chord;
            p.y = 100.0 / chord * (p.y - ((100.0 - x) * yL + x * yT) / 100.0);
            p.x = x;
        }
    }
}

// Whether traced surfaces in percent of chord make a wing section; pixel is one pixel in
// percent of chord. A picture whose outline is not drawn in ink (a coloured outline above the
// ink threshold, only a dark chord line between two marks) traces the chord line itself: the
// surfaces lie on each other and weave across, with a spike where a mark stands.
bool IsWingSection(const CPointArray& upper, const CPointArray& lower, double pixel)
{
    constexpr int kStations = 200;
    int touching = 0;
    for (int k = 1; k < kStations; ++k) {
        const double x = 100.0 * k / kStations;
        const double thickness = upper.InterpolateYAtX(x) - lower.InterpolateYAtX(x);
        // Rounding to whole rows and the x averaging move a surface by up to a pixel.
        if (thickness < -1.5 * pixel || thickness > 50.0)
            return false;
        if (thickness < pixel)
            ++touching;
    }
    return touching < kStations / 2;
}

}  // namespace

RasterTraceResult TraceSection(const CRasterImage& picture, CProfilo& section)
{
    const int w = picture.GetWidth(), h = picture.GetHeight();
    if (w < 3 || h < 3)
        return RasterTraceResult::NoClosedOutline;
    CRasterImage blackWhite;
    const CRasterImage* image = &picture;
    if (picture.GetNumColors() > 2) {
        blackWhite = picture;
        blackWhite.Threshold(kRasterInkBlue);
        image = &blackWhite;
    }
    const ColumnInk ink = GatherInk(*image);
    auto inked = [&](int c) { return ink.count[std::size_t(c)] > 0; };
    const int middle = w / 2;
    if (!inked(middle))
        return RasterTraceResult::NoClosedOutline;
    // The outline must end inside the picture on both sides: an ink-free column must be found.
    int L = -1, T = -1;
    for (int c = middle - 1; c >= 0 && L < 0; --c)
        if (!inked(c))
            L = c + 1;
    for (int c = middle + 1; c < w && T < 0; ++c)
        if (!inked(c))
            T = c - 1;
    if (L < 0 || T < 0 || T - L < 2)
        return RasterTraceResult::NoClosedOutline;
    if (10 * (T - L) < w)
        return RasterTraceResult::NotASection;
    const double yL = std::round(ink.sum[std::size_t(L)] / ink.count[std::size_t(L)]);
    const double yT = std::round(ink.sum[std::size_t(T)] / ink.count[std::size_t(T)]);

    CPointArray upper, lower;
    upper.Add(L, yL);
    lower.Add(L, yL);
    double previousLower = -1, previousUpper = -1;
    for (int c = L + 1; c <= T - 1; ++c) {
        // Every column between the edges has ink (the edges are the first ink-free columns);
        // a column whose only ink is on row 1 has no upper row and adds no upper point.
        AddSurfacePoint(lower, previousLower, c, ink.lowest[std::size_t(c)]);
        if (ink.highest[std::size_t(c)] >= 0)
            AddSurfacePoint(upper, previousUpper, c, ink.highest[std::size_t(c)]);
    }
    upper.Add(T, yT);
    lower.Add(T, yT);

    CProfilo traced;
    traced.m_upper = std::move(upper);
    traced.m_lower = std::move(lower);
    // Each point starts a run of columns on one row; the x averaging puts it in the middle of
    // its run, so it must see the runs before any point is thinned away: averaged after the
    // thinning, a point moves half a thinning step off its row.
    AverageX(traced.m_upper);
    AverageX(traced.m_lower);
    traced.Resample(130, false);
    MapToChord(traced.m_upper, L, yL, T, yT);
    MapToChord(traced.m_lower, L, yL, T, yT);
    if (!IsWingSection(traced.m_upper, traced.m_lower, 100.0 / (T - L)))
        return RasterTraceResult::NotASection;
    section.m_upper = std::move(traced.m_upper);
    section.m_lower = std::move(traced.m_lower);
    return RasterTraceResult::Ok;
}

}  // namespace velmora
