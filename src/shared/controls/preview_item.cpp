/*
 * Splits an item's flat point list into contours, measures and places them, and finds the contour
 * at or near a point. Everything is recomputed from the points on each call, so edits to them need
 * no refresh. Both searches work on the unplaced contours, so a point on the page must first have
 * the item's offsets and mirroring undone. Contour indices are the same in the placed and unplaced
 * lists.
 */
#include "shared/controls/preview_item.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

constexpr double kClosedTolerance = 1e-6;

bool IsClosed(const std::vector<PreviewPoint>& c)
{
    // Four points are the least: a triangle plus its repeated first point.
    return c.size() >= 4 && std::fabs(c.front().x - c.back().x) < kClosedTolerance &&
           std::fabs(c.front().y - c.back().y) < kClosedTolerance;
}

// Shoelace sum, which relies on the last point repeating the first. A square of side 2 sums to 8
// and gives 4; fabs makes the drawing direction irrelevant.
double Area(const std::vector<PreviewPoint>& c)
{
    double a = 0;
    for (size_t i = 0; i + 1 < c.size(); ++i)
        a += c[i].x * c[i + 1].y - c[i + 1].x * c[i].y;
    return std::fabs(a) / 2;
}

bool Inside(const std::vector<PreviewPoint>& c, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
        // Counts the edges crossed to the right of the point; an odd count means inside. Taking
        // one end as above and the other as not above counts a shared corner once and keeps the
        // divisor from being zero.
        if ((c[i].y > y) != (c[j].y > y) &&
            x < (c[j].x - c[i].x) * (y - c[i].y) / (c[j].y - c[i].y) + c[i].x)
            in = !in;
    }
    return in;
}

double SegmentDistance(const PreviewPoint& a, const PreviewPoint& b, double x, double y)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
}

}  // namespace

PreviewRect CPreviewItem::Extents() const
{
    PreviewRect r;
    if (m_points.empty())
        return r;
    // Starts from a real point, since starting from zeros would stretch the rectangle to the
    // origin.
    r = {m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y};
    for (const auto& p : m_points) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.bottom = std::min(r.bottom, p.y);
        r.top = std::max(r.top, p.y);
    }
    return r;
}

std::vector<std::vector<PreviewPoint>> CPreviewItem::Contours() const
{
    std::vector<std::vector<PreviewPoint>> out;
    for (const auto& p : m_points) {
        // The first point opens a stroke even when its pen flag is 1; otherwise back() would be
        // called on an empty list.
        if (p.pen == 0 || out.empty())
            out.emplace_back();
        out.back().push_back(p);
    }
    return out;
}

std::vector<std::vector<PreviewPoint>> CPreviewItem::PlacedContours() const
{
    const PreviewRect e = Extents();
    const double cx = (e.left + e.right) / 2, cy = (e.bottom + e.top) / 2;
    auto out = Contours();
    for (auto& c : out)
        for (auto& p : c) {
            // Mirroring precedes the offset because the centre is in item coordinates. With
            // extents 0 to 10 and offset 100, x = 2 becomes 8, then 108.
            if (m_bMirrorX)
                p.x = 2 * cx - p.x;
            if (m_bMirrorY)
                p.y = 2 * cy - p.y;
            p.x += m_dOffsetX;
            p.y += m_dOffsetY;
        }
    return out;
}

int CPreviewItem::FindSmallestAt(double x, double y) const
{
    const auto contours = Contours();
    int best = -1;
    double bestArea = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < contours.size(); ++i) {
        if (!IsClosed(contours[i]) || !Inside(contours[i], x, y))
            continue;
        const double a = Area(contours[i]);
        if (a < bestArea) {
            bestArea = a;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int CPreviewItem::FindNearestWithin(double x, double y, double limit) const
{
    const auto contours = Contours();
    int best = -1;
    double bestD = limit;
    for (size_t i = 0; i < contours.size(); ++i) {
        const auto& c = contours[i];
        double d = c.size() == 1 ? std::hypot(c[0].x - x, c[0].y - y) : std::numeric_limits<double>::infinity();
        for (size_t k = 0; k + 1 < c.size(); ++k)
            d = std::min(d, SegmentDistance(c[k], c[k + 1], x, y));
        if (d <= bestD) {
            // The first match may lie exactly at the limit; later ones must be strictly nearer, so
            // ties keep the lower index.
            if (best < 0 || d < bestD) {
                best = static_cast<int>(i);
                bestD = d;
            }
        }
    }
    return best;
}

}  // namespace velmora
