/*
 * Keeps an ordered list of contours it owns, with one rectangle around them, and a similar list of
 * text labels. Adding an existing contour stores a copy and widens the rectangle from that
 * contour's stored extents; removing a single one leaves the rectangle alone until it is rebuilt.
 * Drawing hands the rectangle to each contour to mirror about, so it must be current before a
 * mirrored draw. Dashing and joining rework the list in place, chaining writes into a separate
 * contour, and the searches return an index or -1. Labels mirror about a rectangle the caller
 * supplies.
 */
#include "drawing/model/contour_list.h"

#include "platform/device/drawing_device.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kSegmentJoin = 1e-6;
constexpr double kChainTouch = 0.001;

double Distance(const CContourPoint& a, const CContourPoint& b) { return a.DistanceTo(b); }

// A dash piece: the source's pens and markers 1 and 4, everything else as a new contour has it.
CContour DashTemplate(const CContour& source)
{
    CContour t;
    t.m_nColor = source.m_nColor;
    t.m_nOutlineColor = source.m_nOutlineColor;
    t.m_nPenStyle = source.m_nPenStyle;
    t.m_nOutlinePenStyle = source.m_nOutlinePenStyle;
    t.m_dWidth = source.m_dWidth;
    t.m_dOutlineWidth = source.m_dOutlineWidth;
    t.m_nMarker1 = source.m_nMarker1;
    t.m_nMarker4 = source.m_nMarker4;
    // A new contour counts as a closed loop, but a dash is an open line, and this flag decides the
    // offset's clean-up.
    t.m_nClosedLoop = 0;
    return t;
}

}  // namespace

CContourList::CContourList(const CContourList& other)
{
    for (const auto& c : other.m_contours)
        AddCopyOf(*c);
    // Copied last, over what the additions built up, because the source's rectangle may be wider
    // than its contours after a RemoveAt.
    m_extents = other.m_extents;
}

void CContourList::RemoveAll()
{
    m_contours.clear();
    m_extents.SetZero();
}

// An index out of range is ignored.
void CContourList::RemoveAt(int index)
{
    if (index >= 0 && index < GetSize())
        m_contours.erase(m_contours.begin() + index);
}

// The new contour is empty, so the rectangle is not widened; call RecalcExtents once the contour
// has its points and its own extents.
int CContourList::AddNew()
{
    m_contours.push_back(std::make_unique<CContour>());
    return GetSize() - 1;
}

int CContourList::AddCopy(const CContour& contour)
{
    m_contours.push_back(std::make_unique<CContour>(contour));
    WidenExtents(contour);
    return GetSize() - 1;
}

void CContourList::InsertCopyAt(int index, const CContour& contour)
{
    index = std::clamp(index, 0, GetSize());
    m_contours.insert(m_contours.begin() + index, std::make_unique<CContour>(contour));
    WidenExtents(contour);
}

// Reads each contour's stored extents, not its points. A contour that was moved with Translate
// needs its own RecalcExtents first, or its old position is counted.
int CContourList::RecalcExtents()
{
    m_extents.SetZero();
    for (const auto& c : m_contours)
        WidenExtents(*c);
    return GetSize();
}

void CContourList::WidenExtents(const CContour& contour)
{
    const CViewExtents& e = contour.m_extents;
    // All-zero extents mean empty; merging them would drag the rectangle out to the origin.
    if (e.IsZero())
        return;
    if (m_extents.IsZero()) {
        m_extents = e;
        return;
    }
    m_extents.left = std::min(m_extents.left, e.left);
    m_extents.right = std::max(m_extents.right, e.right);
    m_extents.bottom = std::min(m_extents.bottom, e.bottom);
    m_extents.top = std::max(m_extents.top, e.top);
}

int CContourList::SetWidth(double width)
{
    for (auto& c : m_contours)
        c->m_dWidth = width;
    return GetSize();
}

void CContourList::Draw(CDrawingDevice& dc, const CViewExtents& mapping, double offsetX, double offsetY, int mirrorX,
                        int mirrorY, int highlight) const
{
    for (const auto& c : m_contours)
        c->Draw(dc, mapping, offsetX, offsetY, mirrorX, mirrorY, m_extents, highlight);
}

// Replaces the contour at index by open pieces about a long with gaps of b, walking its points
// with s as the length used up in the current dash or gap. Lengths below 1, a bad index or fewer
// than 4 points leave the list unchanged.
void CContourList::SplitIntoDashes(int index, double a, double b)
{
    if (a < 1.0 || b < 1.0 || index < 0 || index >= GetSize())
        return;
    const CContour source(*GetAt(index));
    const int n = source.GetSize();
    if (n < 4)
        return;
    const CContour piece = DashTemplate(source);

    int last = index + 1;
    InsertCopyAt(last, piece);
    GetAt(last)->AddPointCopy(*source.GetAt(0));
    // Starting half way through a dash makes the first piece a / 2 long, unless a corner extends
    // it.
    double s = a / 2.0;
    bool inDash = true;
    CContourPoint q = *source.GetAt(0);
    // A dash is not ended when a corner lies closer than a gap plus 3 mm, so that corners are
    // drawn solid.
    const double runOn = b + 3.0;
    for (int k = 1; k < n; ++k) {
        const CContourPoint& p = *source.GetAt(k);
        for (;;) {
            const double len = Distance(q, p);
            s += len;
            if (inDash && s < a) {
                GetAt(last)->AddPointCopy(p);
                q = p;
                break;
            }
            if (inDash) {
                // A corner close ahead (or the end) lets the dash run on through it.
                double ahead = 0.0;
                bool postpone = true;
                for (int j = k; j < n; ++j) {
                    // Whole edges are summed from point k - 1, so the part of the current edge
                    // already behind q counts too.
                    ahead += Distance(*source.GetAt(j - 1), *source.GetAt(j));
                    if (ahead >= runOn) {
                        postpone = false;
                        break;
                    }
                    // Turns of up to 0.5 radians, about 29 degrees, do not count as corners.
                    if (j < n - 1 && source.TurnAngleAt(j) > 0.5)
                        break;
                }
                if (postpone) {
                    GetAt(last)->AddPointCopy(p);
                    q = p;
                    // Leaves b + 3 of dash to draw beyond this point: with a = 10 and b = 4, s
                    // becomes 3 and the dash has 7 to go.
                    s = a - b - 3.0;
                    break;
                }
                // s already includes len, so a - s + len is what the dash still lacked at q. With
                // a = 10, s = 5 before the edge and len = 20, t is 5 / 20 = 0.25. Inside a dash s
                // is below a before each edge, so len cannot be zero here.
                const double t = (a - s + len) / len;
                const CContourPoint cut(q.x + t * (p.x - q.x), q.y + t * (p.y - q.y));
                GetAt(last)->AddPointCopy(cut);
                q = cut;
                s = 0.0;
                inDash = false;
                // Stays on the same edge, since a long edge can hold several dashes and gaps.
                continue;
            }
            if (s > b) {
                const double t = (b - s + len) / len;
                const CContourPoint cut(q.x + t * (p.x - q.x), q.y + t * (p.y - q.y));
                ++last;
                InsertCopyAt(last, piece);
                GetAt(last)->AddPointCopy(cut);
                q = cut;
                s = 0.0;
                inDash = true;
                continue;
            }
            // The gap runs on past this point: s carries over and no point is stored.
            q = p;
            break;
        }
    }
    GetAt(last)->AddPointCopy(*source.GetAt(0));
    // Removed only now, so that the positions in last stay valid during the walk; the first piece
    // then sits at index.
    RemoveAt(index);
}

// Takes out the two-point contours, merges those sharing an end point into polylines, and appends
// the results behind the contours that stayed.
void CContourList::JoinSegments()
{
    std::vector<std::unique_ptr<CContour>> work;
    for (int i = 0; i < GetSize();) {
        if (GetAt(i)->GetSize() == 2) {
            work.push_back(std::move(m_contours[static_cast<size_t>(i)]));
            m_contours.erase(m_contours.begin() + i);
        } else {
            ++i;
        }
    }
    bool joined = true;
    // A merged line has new ends that may fit one already passed over, so passes repeat until one
    // joins nothing. Each join removes an entry, so this ends.
    while (joined) {
        joined = false;
        for (size_t c = 0; c < work.size();) {
            const CContour& base = *work[c];
            const int bn = base.GetSize();
            const CContourPoint s = *base.GetAt(0);
            const CContourPoint e = *base.GetAt(bn - 1);
            bool matched = false;
            for (size_t qi = c + 1; qi < work.size() && !matched; ++qi) {
                CContour& q = *work[qi];
                const CContourPoint qs = *q.GetAt(0);
                const CContourPoint qe = *q.GetAt(q.GetSize() - 1);
                matched = true;
                // The base's points go into q without the shared one, in the order that keeps the
                // line continuous. Base A-B with q A-C gives B, A, C here; with q B-C the next
                // case gives A, B, C.
                if (Distance(s, qs) < kSegmentJoin) {
                    for (int i = 1; i < bn; ++i)
                        q.InsertPointCopyAt(0, *base.GetAt(i));
                } else if (Distance(e, qs) < kSegmentJoin) {
                    for (int i = bn - 2; i >= 0; --i)
                        q.InsertPointCopyAt(0, *base.GetAt(i));
                } else if (Distance(s, qe) < kSegmentJoin) {
                    for (int i = 1; i < bn; ++i)
                        q.AddPointCopy(*base.GetAt(i));
                } else if (Distance(e, qe) < kSegmentJoin) {
                    for (int i = bn - 2; i >= 0; --i)
                        q.AddPointCopy(*base.GetAt(i));
                } else {
                    matched = false;
                }
            }
            if (matched) {
                // q now holds these points, so the base goes; c stays, as the next entry has moved
                // into its place.
                work.erase(work.begin() + static_cast<std::ptrdiff_t>(c));
                joined = true;
            } else {
                ++c;
            }
        }
    }
    for (const auto& w : work)
        AddCopy(*w);
}

// Builds one line by starting with the first contour and repeatedly appending the one whose nearer
// end is closest to the current tail, reversed if that end is its last point. The target must not
// belong to this list, because it is emptied before the contours are read.
void CContourList::ChainInto(CContour& target) const
{
    target.RemoveAll();
    if (m_contours.empty())
        return;
    for (int i = 0; i < GetAt(0)->GetSize(); ++i)
        target.AddPointCopy(*GetAt(0)->GetAt(i));
    std::vector<const CContour*> work;
    for (size_t i = 1; i < m_contours.size(); ++i)
        work.push_back(m_contours[i].get());
    while (!work.empty()) {
        double best = 1e30;
        size_t bestIndex = 0;
        bool reversed = false;
        bool found = false;
        // Fetched again each round, since appending moves the tail.
        const CContourPoint* tail = target.IsEmpty() ? nullptr : target.GetAt(target.GetSize() - 1);
        for (size_t w = 0; w < work.size(); ++w) {
            const CContour& c = *work[w];
            if (c.IsEmpty() || tail == nullptr)
                continue;
            const double ds = Distance(*tail, *c.GetAt(0));
            const double de = Distance(*tail, *c.GetAt(c.GetSize() - 1));
            if (ds < best) {
                best = ds;
                bestIndex = w;
                reversed = false;
                found = true;
            }
            if (de < best) {
                best = de;
                bestIndex = w;
                reversed = true;
                found = true;
            }
        }
        if (!found) {
            // Nothing to measure from (an empty first contour) or only empty contours left: take
            // the next one as it stands.
            bestIndex = 0;
            reversed = false;
            best = 1e30;
        }
        const CContour& c = *work[bestIndex];
        const int n = c.GetSize();
        // An end within 0.001 of the tail is the same point and is not stored twice; a wider gap
        // becomes a connecting segment.
        const bool skipTouch = best < kChainTouch;
        if (reversed) {
            for (int i = n - 1 - (skipTouch ? 1 : 0); i >= 0; --i)
                target.AddPointCopy(*c.GetAt(i));
        } else {
            for (int i = skipTouch ? 1 : 0; i < n; ++i)
                target.AddPointCopy(*c.GetAt(i));
        }
        work.erase(work.begin() + static_cast<std::ptrdiff_t>(bestIndex));
    }
}

int CContourList::FindNearestWithin(const CContourPoint& point, double limit) const
{
    int found = -1;
    double best = 0.0;
    for (int i = 0; i < GetSize(); ++i) {
        const double d = GetAt(i)->DistanceToPoint(point);
        // DistanceToPoint gives -1.0 when no perpendicular foot lies on a segment. A distance
        // equal to limit still counts, and the first contour wins a tie.
        if (d <= -0.9 || d > limit)
            continue;
        if (found < 0 || d < best) {
            found = i;
            best = d;
        }
    }
    return found;
}

// Tests the stored bounding rectangles, not the outlines. The smallest area wins, so a 10 by 10
// hole (100) is picked over the 200 by 40 rib around it (8000).
int CContourList::FindSmallestAt(const CContourPoint& point) const
{
    int found = -1;
    double best = 1e30;
    for (int i = 0; i < GetSize(); ++i) {
        const CContour& c = *GetAt(i);
        if (c.m_extents.ContainsPoint(point.x, point.y) == 0)
            continue;
        const double area = c.ExtentsArea();
        if (area < best) {
            best = area;
            found = i;
        }
    }
    return found;
}

// ---- Labels -----------------------------------------------------------------------------------

CTextLabel::CTextLabel(CTextLabelParams params)
    : m_strText(std::move(params.text)), m_strFace(std::move(params.face)), m_anchor(params.anchor),
      m_nColor(params.color), m_dHeight(params.height), m_nWeight(params.weight), m_nAlignment(params.alignment)
{
}

void CTextLabel::Draw(CDrawingDevice& dc, const CViewExtents& mapping, double offsetX, double offsetY, int mirrorX,
                      int mirrorY, const CViewExtents& mirrorRect, int highlight) const
{
    CDeviceFont font;
    font.face = m_strFace;
    font.height = -mapping.WorldToDeviceLengthY(m_dHeight);
    font.weight = m_nWeight;
    const CDeviceFont previousFont = dc.SelectFont(font);

    double x = m_anchor.x, y = m_anchor.y;
    if (mirrorX != 0)
        x = mirrorRect.right + mirrorRect.left - x;
    if (mirrorY != 0)
        y = mirrorRect.top + mirrorRect.bottom - y + m_dHeight;
    // Mirroring swaps left (0) and right (2) and keeps centre (1), so the text extends to the
    // other side of its anchor.
    const int code = mirrorX != 0 ? 2 - m_nAlignment : m_nAlignment;
    CTextAlign align;
    align.vertical = TextVAlign::Top;
    align.horizontal = code == 1 ? TextHAlign::Center : (code == 2 ? TextHAlign::Right : TextHAlign::Left);
    const CTextAlign previousAlign = dc.SetTextAlign(align);
    dc.SetTextColor(CDeviceColor::FromColorRef(static_cast<std::uint32_t>(highlight != 0 ? kSheetHighlightColor : m_nColor)));
    dc.SetBkColor({ 255, 255, 255 });
    dc.SetBkMode(BackgroundMode::Transparent);
    dc.TextOut(mapping.WorldToDeviceX(x + offsetX), mapping.WorldToDeviceY(y + offsetY), m_strText);
    // Font and alignment are put back for the next user of the device; the colours and background
    // mode stay as set here.
    dc.SetTextAlign(previousAlign);
    dc.SelectFont(previousFont);
}

int CTextLabelList::AddCopy(const CTextLabel& label)
{
    m_labels.push_back(std::make_unique<CTextLabel>(label));
    return GetSize() - 1;
}

// To keep labels in place on mirrored contours, mirrorRect must be the rectangle those contours
// were mirrored about.
void CTextLabelList::Draw(CDrawingDevice& dc, const CViewExtents& mapping, double offsetX, double offsetY,
                          int mirrorX, int mirrorY, const CViewExtents& mirrorRect, int highlight) const
{
    for (const auto& l : m_labels)
        l->Draw(dc, mapping, offsetX, offsetY, mirrorX, mirrorY, mirrorRect, highlight);
}

}  // namespace velmora
