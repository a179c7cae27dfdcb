// The loaders of the documents that show archive sections as geometry (one rib, an interpolated
// rib, a sheet of interpolated ribs, the comparison, the two edit kinds), the reduction of a rib
// outline by its sheeting, the smoothing of an outline, and the store of an edited section.
//
// Sections are normalised for display only: opening a window never moves the stored polars.
#include "document/document_content.h"

#include "platform/reporter.h"
#include "shared/database/database.h"
#include "shared/geometry/spline_resampler.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace velmora {

namespace {

constexpr int kMsgSaveChanges = 62642;
constexpr int kMsgEllipticTipTooLong = 64760;
constexpr int kMsgTooFewRibs = 64761;
constexpr int kMsgChangesNotSaved = 64762;

constexpr double kSameEnd = 0.00001;        // equal points, leading and trailing-edge stations
// Serves as the least extent of a segment along an axis, as the least difference of two slopes,
// and as the length by which an end is moved inwards.
constexpr double kSegmentTolerance = 0.00001;
// Widens the box of a segment on every side. A horizontal or vertical segment has a box without
// height or width, and a rounded meeting point would otherwise fall outside it.
constexpr double kRangeWidening = 0.000001;
constexpr int kSmoothedRibPoints = 200;
// The non-touching test moves an end off a meeting point and tries again; a meeting point that
// stays on an end after this many moves does not count.
constexpr int kMaxEndMoves = 64;

bool Near(const CPenPoint& a, const CPenPoint& b)
{
    return std::fabs(a.x - b.x) < kSameEnd && std::fabs(a.y - b.y) < kSameEnd;
}

}  // namespace

bool CDocumentContent::LoadSection(const std::string& name, CProfilo& section)
{
    // SectionLoaded describes the latest call only. A caller that loads two sections must keep
    // each returned value.
    SectionLoaded = section.LoadByName(name, false, g_pDatabase) ? 1 : 0;
    if (SectionLoaded)
        section.Normalize(false);
    return SectionLoaded != 0;
}

// Empties the outlines and figures of one slot. The thickness factor and the lowest point are not
// touched here; the interpolating loaders set the factor to 1 themselves.
void CDocumentContent::ClearSlot(int slot)
{
    const auto s = static_cast<size_t>(slot);
    Outline[s].RemoveAll();
    ReducedOutline[s].RemoveAll();
    LeadingEdgeY[s] = TrailingEdgeY[s] = 0.0;
    SlotThickness[s] = SlotThicknessPos[s] = SlotCamber[s] = SlotCamberPos[s] = SlotNoseY[s] = 0.0;
}

// Joins the two surfaces into one line that runs from the trailing edge along the upper surface to
// the nose and back along the lower one. InsetBySheeting depends on this direction to find the
// inner side. With either surface empty the outline stays empty and the edge heights keep their
// values.
void CDocumentContent::BuildSectionOutline(const CProfilo& section, CPointArray& outline)
{
    outline.RemoveAll();
    const CPointArray& up = section.m_upper;
    const CPointArray& lo = section.m_lower;
    if (up.IsEmpty() || lo.IsEmpty())
        return;
    for (int i = up.GetSize() - 1; i >= 0; --i)
        outline.AddCopy(*up.GetAt(i));
    // When both surfaces start at the same nose point, it is added once; a doubled point would
    // give a segment of no length.
    const bool skipFirst = Near(*lo.GetAt(0), *up.GetAt(0));
    for (int i = skipFirst ? 1 : 0; i < lo.GetSize(); ++i)
        outline.AddCopy(*lo.GetAt(i));
    TrailingEdgeY[0] = (up.GetLast()->y + lo.GetLast()->y) / 2.0;
    LeadingEdgeY[0] = skipFirst ? up.GetAt(0)->y : (up.GetAt(0)->y + lo.GetAt(0)->y) / 2.0;
}

// Last step of a slot, once its outline and thickness are set. Smoothing comes first so that the
// sheeting is taken off the smoothed line, and the lowest point is searched last, on the line that
// remains after the sheeting.
void CDocumentContent::FinishSlot(int slot)
{
    const auto s = static_cast<size_t>(slot);
    if (m_request.SmoothCoordinates)
        Outline[s].Resample(kSmoothedRibPoints);
    if (m_request.UseSheeting)
        InsetBySheeting(slot);
    const CPointArray& lowest = m_request.UseSheeting ? ReducedOutline[s] : Outline[s];
    // With no points the lowest position is left as it was.
    if (const CPenPoint* p = lowest.FindMinY()) {
        SlotLowX[s] = p->x;
        SlotLowY[s] = p->y;
    }
}

bool CDocumentContent::LoadRib()
{
    m_title = m_request.SectionName;
    ClearSlot(0);
    CProfilo section;
    if (!LoadSection(m_request.SectionName, section))
        return true;  // an empty window: nothing is drawn for a missing section
    m_request.SlotIncidence[0] = m_request.TabAlfa1;
    // The thickness has to be stored before FinishSlot, because InsetBySheeting divides by it to
    // decide how much of the nose to drop.
    SlotThickness[0] = section.m_maxThickness;
    SlotThicknessPos[0] = section.m_maxThicknessPosition;
    SlotCamber[0] = section.m_maxCamber;
    SlotCamberPos[0] = section.m_maxCamberPosition;
    SlotNoseY[0] = section.m_upper.IsEmpty() ? 0.0 : section.m_upper.GetAt(0)->y;
    BuildSectionOutline(section, Outline[0]);
    FinishSlot(0);
    return true;
}

bool CDocumentContent::CheckRibCount()
{
    if (m_request.RibCount >= 2)
        return true;
    // t = r / (n - 1) has no meaning for fewer than two ribs.
    ReportError(kMsgTooFewRibs, m_request.RibCount);
    return false;
}

bool CDocumentContent::InterpolatedChord(int rib, double& chord)
{
    const CDocumentRequest& r = m_request;
    // RibCount must be at least 2 here, so the callers run CheckRibCount first. Rib 0 gives the
    // root chord and rib RibCount - 1 the tip chord.
    const double t = static_cast<double>(rib) / (r.RibCount - 1);
    if (!r.EllipticPlanform) {
        chord = r.RootChord * (1.0 - t) + r.TipChord * t;
        return true;
    }
    // The ellipse reaches the tip chord at span fraction e = sqrt(1 - (tip / root)^2): a tip
    // longer than the root (or no root) has no such point.
    if (!(r.RootChord > 0.0) || r.TipChord < 0.0 || r.TipChord > r.RootChord) {
        ReportError(kMsgEllipticTipTooLong, r.TipChord, r.RootChord);
        return false;
    }
    // Root 200 and tip 120 give a ratio of 0.6 and e = 0.8. The middle rib has eta 0.4 and a chord
    // of 200 x sqrt(1 - 0.16), about 183.3; the last has eta 0.8 and a chord of 120.
    const double e = std::cos(std::asin(r.TipChord / r.RootChord));
    // Keeps the argument of acos from going above 1.
    const double eta = std::min(1.0, e * t);
    chord = r.RootChord * std::sin(std::acos(eta));
    return true;
}

// Blends root and tip at the x stations of the root: each root point is paired with the tip's
// height at the same x, the two are weighted by u and t, and the result is scaled by the thickness
// factor f. The slot stays empty when either section is missing.
void CDocumentContent::BuildInterpolatedSlot(int slot, int rib, double chord, const CProfilo& rootIn,
                                             const CProfilo& tipIn, bool rootLoaded, bool tipLoaded)
{
    const auto s = static_cast<size_t>(slot);
    ClearSlot(slot);
    SlotThicknessFactor[s] = 1.0;
    if (!rootLoaded || !tipLoaded)
        return;
    const CDocumentRequest& r = m_request;
    const double t = static_cast<double>(rib) / (r.RibCount - 1);
    const double u = 1.0 - t;
    const double thR = rootIn.m_maxThickness, thT = tipIn.m_maxThickness;
    double f = 1.0;
    if (!r.EllipticPlanform) {
        // The rib's thickness in millimetres runs linearly from root to tip, not its percentage.
        const double denominator = (thR * u + thT * t) * chord;
        // Root 200 at 12 %, tip 100 at 8 %, middle rib of chord 150: (1200 + 400) / (10 x 150) =
        // 1.067. The rib becomes 10.67 % thick, which is 16 mm, halfway between 24 and 8 mm. A
        // zero denominator leaves the factor at 1.
        if (std::fabs(denominator) > 0.0)
            f = (r.RootChord * thR * u + r.TipChord * thT * t) / denominator;
    }
    SlotThicknessFactor[s] = f;
    SlotThickness[s] = (thR * u + thT * t) * f;
    SlotThicknessPos[s] = rootIn.m_maxThicknessPosition * u + tipIn.m_maxThicknessPosition * t;
    SlotCamber[s] = (rootIn.m_maxCamber * u + tipIn.m_maxCamber * t) * f;
    SlotCamberPos[s] = rootIn.m_maxCamberPosition * u + tipIn.m_maxCamberPosition * t;
    if (rootIn.m_upper.IsEmpty() || rootIn.m_lower.IsEmpty() || tipIn.m_upper.IsEmpty() || tipIn.m_lower.IsEmpty())
        return;
    SlotNoseY[s] = (rootIn.m_upper.GetAt(0)->y * u + tipIn.m_upper.GetAt(0)->y * t) * f;

    // The y-at-x look-ups build their resampled copies on the tip's surfaces.
    CPointArray tipUpper = tipIn.m_upper, tipLower = tipIn.m_lower;
    CPointArray& out = Outline[s];
    double leSum = 0.0, teSum = 0.0;
    int leCount = 0, teCount = 0;
    // Adds one blended point and collects the heights at x = 0 and x = 100. Several points may lie
    // at either station, so the edge heights are averages, and 0 when no point lies there.
    auto add = [&](const CPenPoint& p, double yTip) {
        const double y = (p.y * u + yTip * t) * f;
        out.Add(p.x, y, 1);
        if (std::fabs(p.x) < kSameEnd) {
            leSum += y;
            ++leCount;
        }
        if (std::fabs(p.x - 100.0) < kSameEnd) {
            teSum += y;
            ++teCount;
        }
    };
    for (int i = rootIn.m_upper.GetSize() - 1; i >= 0; --i) {
        const CPenPoint& p = *rootIn.m_upper.GetAt(i);
        add(p, tipUpper.YAtX(p.x, false));
    }
    // Starts at 1, since the upper surface has already supplied the nose point.
    for (int i = 1; i < rootIn.m_lower.GetSize(); ++i) {
        const CPenPoint& p = *rootIn.m_lower.GetAt(i);
        add(p, tipLower.YAtX(p.x, false));
    }
    LeadingEdgeY[s] = leCount ? leSum / leCount : 0.0;
    TrailingEdgeY[s] = teCount ? teSum / teCount : 0.0;
    FinishSlot(slot);
}

bool CDocumentContent::LoadInterpolatedRib()
{
    ClearSlot(0);
    SlotThicknessFactor[0] = 1.0;
    // Returning true after a reported error still opens the window, with slot 0 empty.
    if (!CheckRibCount())
        return true;
    const int rib = m_request.RibIndex;
    double chord = 0.0;
    if (!InterpolatedChord(rib, chord))
        return true;
    const double t = static_cast<double>(rib) / (m_request.RibCount - 1);
    // Must precede BuildInterpolatedSlot: InsetBySheeting takes the chord from the request to turn
    // the sheeting into percent.
    m_request.SlotChord[0] = chord;
    m_request.SlotIncidence[0] = (1.0 - t) * m_request.TabAlfa1 + t * m_request.TabAlfa2;
    CProfilo root, tip;
    // Both results are kept, because the second call overwrites SectionLoaded.
    const bool rootLoaded = LoadSection(m_request.RootName, root);
    const bool tipLoaded = LoadSection(m_request.TipName, tip);
    BuildInterpolatedSlot(0, rib, chord, root, tip, rootLoaded, tipLoaded);
    return true;
}

bool CDocumentContent::LoadRibSheet()
{
    const int count = m_request.ClampedSheetRibCount();
    // Clears every slot, not just the first `count`, so that ribs of an earlier, longer sheet do
    // not remain, even if the rib count is then refused.
    for (int i = 0; i < kSlots; ++i) {
        ClearSlot(i);
        SlotThicknessFactor[static_cast<size_t>(i)] = 1.0;
    }
    if (!CheckRibCount())
        return true;
    CProfilo root, tip;
    const bool rootLoaded = LoadSection(m_request.RootName, root);
    const bool tipLoaded = LoadSection(m_request.TipName, tip);
    for (int i = 0; i < count; ++i) {
        const auto s = static_cast<size_t>(i);
        // Rib numbers and chords come ready in the request here, so InterpolatedChord is not used.
        // The two sections are loaded once and shared by all the ribs.
        BuildInterpolatedSlot(i, m_request.SlotRib[s], m_request.SlotChord[s], root, tip, rootLoaded, tipLoaded);
    }
    return true;
}

bool CDocumentContent::LoadComparison()
{
    for (size_t i = 0; i < CompareOutline.size(); ++i) {
        CompareOutline[i].RemoveAll();
        if (!m_request.CompareShow[i])
            continue;
        // A fresh record per row: a missing row must not show the row loaded before it.
        CProfilo section;
        if (!LoadSection(m_request.SeriesNames[i], section))
            continue;
        BuildSectionOutline(section, CompareOutline[i]);
        if (m_request.SmoothCoordinates)
            SmoothOutline(CompareOutline[i]);
    }
    return true;
}

bool CDocumentContent::LoadEditSection()
{
    m_title = m_request.SectionName;
    // Starts from a fresh record, so a section that can't be loaded doesn't leave the previous one
    // in the editor.
    EditSection = CProfilo();
    LoadSection(m_request.SectionName, EditSection);
    EditModified = 0;
    EditDrag = CSectionEditDrag();
    return true;
}

bool CDocumentContent::LoadShapeCamber()
{
    LoadEditSection();
    ShapePoints.RemoveAll();
    CamberPoints.RemoveAll();
    // A missing section leaves both curves empty. Otherwise they become the edited data, and
    // SaveEditedProfile builds the section back from them for kind 9.
    if (SectionLoaded)
        EditSection.SplitThicknessCamber(ShapePoints, CamberPoints);
    EditSplitDone = 1;
    EditRebuild = 1;
    return true;
}

// ---- Geometry helpers ------------------------------------------------------------------------

void CDocumentContent::ShortenSegmentEnd(const CPenPoint& start, CPenPoint& end, double distance)
{
    // Moves the end along the line from start to end. A positive distance lengthens the segment; a
    // negative one, as SegmentIntersection passes, pulls the end towards the start.
    const double a = std::atan2(end.y - start.y, end.x - start.x);
    end.x += distance * std::cos(a);
    end.y += distance * std::sin(a);
}

// Returns 1 and the meeting point when the segments cross, else 0. With `touching` set, a meeting
// on an end counts and the first pass decides. Without it, such an end is moved inwards and the
// test repeated, so only a crossing away from the ends is accepted. The points are taken by value,
// so these moves never reach the caller's outline.
int CDocumentContent::SegmentIntersection(CPenPoint a0, CPenPoint a1, CPenPoint b0, CPenPoint b1, CPenPoint& out,
                                          bool touching)
{
    for (int attempt = 0; attempt <= kMaxEndMoves; ++attempt) {
        // A segment with no length has no direction, whether it came in that way or shrank through
        // the moves.
        if (Near(a0, a1) || Near(b0, b1))
            return 0;
        const double axA = std::fabs(a1.x - a0.x), axB = std::fabs(b1.x - b0.x);
        const double ayA = std::fabs(a1.y - a0.y), ayB = std::fabs(b1.y - b0.y);
        double x = 0.0, y = 0.0;
        if (axA > kSegmentTolerance && axB > kSegmentTolerance) {
            const double d = (a1.y - a0.y) / (a1.x - a0.x), m = (b1.y - b0.y) / (b1.x - b0.x);
            const double lA = a0.y - d * a0.x, lB = b0.y - m * b0.x;
            // Lines y = d x + lA and y = m x + lB. Nearly equal slopes would divide by almost
            // zero, so parallel segments are handled apart and count only as overlapping parts of
            // one line, and only with `touching`.
            if (std::fabs(d - m) >= kSegmentTolerance) {
                x = (lB - lA) / (d - m);
                y = (d * lB - lA * m) / (d - m);
            } else {
                if (!touching || std::fabs(lA - lB) >= kSegmentTolerance)
                    return 0;
                const double minA = std::min(a0.x, a1.x), maxA = std::max(a0.x, a1.x);
                const double minB = std::min(b0.x, b1.x), maxB = std::max(b0.x, b1.x);
                if (maxA < minB - kSegmentTolerance || maxB < minA - kSegmentTolerance)
                    return 0;
                x = (minA + maxB) / 2.0;
                y = d * x + lA;
            }
        } else if (ayA > kSegmentTolerance && ayB > kSegmentTolerance) {
            // Reached when one segment is vertical, so x is written as a function of y. A vertical
            // at x = 3 against the diagonal from (0, 0) to (6, 6) has d = 0, lA = 3, m = 1, lB =
            // 0, giving y = 3 and x = 3.
            const double d = (a1.x - a0.x) / (a1.y - a0.y), m = (b1.x - b0.x) / (b1.y - b0.y);
            const double lA = a0.x - d * a0.y, lB = b0.x - m * b0.y;
            if (std::fabs(d - m) < kSegmentTolerance)
                return 0;
            y = (lB - lA) / (d - m);
            x = (d * lB - lA * m) / (d - m);
        } else {
            // One segment is vertical and the other horizontal: x comes from the vertical one and
            // y from the horizontal one. (0, 2)-(4, 2) and (1, 0)-(1, 5) meet at (1, 2).
            x = axA >= kSegmentTolerance ? b0.x : a0.x;
            y = ayA >= kSegmentTolerance ? b0.y : a0.y;
        }
        auto inside = [&](const CPenPoint& p, const CPenPoint& q) {
            return x >= std::min(p.x, q.x) - kRangeWidening && x <= std::max(p.x, q.x) + kRangeWidening &&
                   y >= std::min(p.y, q.y) - kRangeWidening && y <= std::max(p.y, q.y) + kRangeWidening;
        };
        if (!inside(a0, a1) || !inside(b0, b1))
            return 0;
        // Written before the end test, so `out` may hold a rejected point when the result is 0;
        // callers must look at the result first.
        out.x = x;
        out.y = y;
        if (touching)
            return 1;
        CPenPoint hit;
        hit.x = x;
        hit.y = y;
        bool moved = false;
        // A meeting on an end does not count: that end moves inwards and the test runs again.
        if (Near(hit, a0)) { ShortenSegmentEnd(a1, a0, -kSegmentTolerance); moved = true; }
        if (Near(hit, a1)) { ShortenSegmentEnd(a0, a1, -kSegmentTolerance); moved = true; }
        if (Near(hit, b0)) { ShortenSegmentEnd(b1, b0, -kSegmentTolerance); moved = true; }
        if (Near(hit, b1)) { ShortenSegmentEnd(b0, b1, -kSegmentTolerance); moved = true; }
        if (!moved)
            return 1;
    }
    return 0;
}

// Builds the rib outline left under the sheeting: every inner point of the outline moves inwards
// by the sheeting thickness, points near the nose or out of order are dropped, and the two offset
// surfaces are then cut where they cross at the tail. Outline itself is not changed.
void CDocumentContent::InsetBySheeting(int slot)
{
    const auto s = static_cast<size_t>(slot);
    CPointArray& reduced = ReducedOutline[s];
    reduced.RemoveAll();
    const CPointArray& outline = Outline[s];
    const double c = m_request.SlotChord[s];
    if (!(c > 0.0))
        return;  // no chord, no offset in percent of it
    // Outline coordinates are percent of chord: 2 mm on a chord of 200 is 1. With 1 on both sides
    // and a thickness of 12, points up to x = 6 x 2 / 12 = 1 are dropped; without a thickness all
    // of them are.
    const double du = m_request.UpperSheeting / c * 100.0;
    const double dl = m_request.LowerSheeting / c * 100.0;
    // Points nearer the leading edge than this are dropped: there the offset curves cross.
    const double minX = SlotThickness[s] > 0.0 ? 6.0 * (du + dl) / SlotThickness[s] : HUGE_VAL;
    bool upper = true;
    double previousX = 1000.0, lastX = 1000.0;
    for (int i = 1; i + 1 < outline.GetSize(); ++i) {
        const CPenPoint& p0 = *outline.GetAt(i - 1);
        const CPenPoint& p = *outline.GetAt(i);
        const CPenPoint& p1 = *outline.GetAt(i + 1);
        // The outline starts at the trailing edge, so x falls along the upper surface; its first
        // rise marks the lower one, and the flag never turns back.
        if (upper && p.x > previousX)
            upper = false;
        previousX = p.x;
        // A quarter turn to the left of the direction of travel points inwards on both surfaces:
        // going towards the nose on top it points down, coming back below it points up. Where the
        // neighbours share the same x, as at a blunt nose, the angle 0 moves the point straight
        // back.
        const double angle = std::fabs(p1.x - p0.x) >= kSegmentTolerance
                                 ? std::atan2(p1.y - p0.y, p1.x - p0.x) + std::numbers::pi / 2.0
                                 : 0.0;
        const double offset = p0.x >= p.x ? du : dl;
        const double qx = p.x + offset * std::cos(angle);
        const double qy = p.y + offset * std::sin(angle);
        // The offset can make x run backwards in tight curves. Such points would fold the line
        // over itself, so only those that continue in the surface's direction are kept.
        const bool ordered = upper ? qx <= lastX : qx >= lastX;
        if (ordered && qx > minX) {
            reduced.Add(qx, qy, 1);
            lastX = qx;
        }
    }
    // Close at the trailing edge where the two offset surfaces cross.
    const int h = reduced.GetSize();
    // Only the first and last thirds are compared, which keeps the nose out of the search. With
    // fewer than six points there is no pair to test and the line stays open.
    const int m = h / 3;
    for (int l = 0; l < m; ++l) {
        for (int j = h - 1; j >= h - m + 1; --j) {
            CPenPoint hit;
            if (!SegmentIntersection(*reduced.GetAt(l), *reduced.GetAt(l + 1), *reduced.GetAt(j), *reduced.GetAt(j - 1),
                                     hit, true))
                continue;
            // The tail goes first, while j is still a valid index. With 30 points and a crossing
            // at l = 2, j = 27, points 27 to 29 and 0 to 2 go, 24 remain, and the meeting point at
            // both ends makes a closed line of 26.
            while (reduced.GetSize() > j)
                reduced.RemoveAt(reduced.GetSize() - 1);
            for (int k = 0; k <= l; ++k)
                reduced.RemoveAt(0);
            reduced.InsertAt(0, hit.x, hit.y, 1);
            reduced.Add(hit.x, hit.y, 1);
            // Has to leave both loops here: h, l and j no longer fit the shortened line.
            return;
        }
    }
}

// Thins crowded points, takes a direction at each remaining one and replaces the outline with
// samples of a spline through them. Outlines of fewer than three points are left alone.
void CDocumentContent::SmoothOutline(CPointArray& outline)
{
    if (outline.GetSize() < 3)
        return;
    std::vector<double> tx, ty, t;
    auto unit = [](const CPenPoint& a, const CPenPoint& b, double& ux, double& uy) {
        const double d = std::hypot(b.x - a.x, b.y - a.y);
        ux = d > 0.0 ? (b.x - a.x) / d : 0.0;
        uy = d > 0.0 ? (b.y - a.y) / d : 0.0;
        return d;
    };
    double ux = 0.0, uy = 0.0;
    double running = unit(*outline.GetAt(0), *outline.GetAt(1), ux, uy);
    tx.push_back(ux);
    ty.push_back(uy);
    t.push_back(0.0);
    int i = 1;
    while (i + 1 < outline.GetSize()) {
        const CPenPoint& a = *outline.GetAt(i - 1);
        const CPenPoint& b = *outline.GetAt(i + 1);
        const double d = std::hypot(b.x - a.x, b.y - a.y);
        // A point whose neighbours are less than 0.5 apart is removed, as with neighbours at (10,
        // 2) and (10.3, 2). The index stays, so the next point is tested against the same
        // predecessor. The first and last points are never removed.
        if (d < 0.5) {
            outline.RemoveAt(i);
            continue;
        }
        // The direction at an inner point is that of the line joining its neighbours; the two ends
        // use their single adjoining segment.
        tx.push_back((b.x - a.x) / d);
        ty.push_back((b.y - a.y) / d);
        t.push_back(running);
        running += d;
        ++i;
    }
    const int n = outline.GetSize();
    unit(*outline.GetAt(n - 2), *outline.GetAt(n - 1), ux, uy);
    tx.push_back(ux);
    ty.push_back(uy);
    t.push_back(running);
    // The curve is flat, so one row of zeros serves both as z coordinates and as z directions.
    std::vector<double> x, y, z(static_cast<size_t>(n), 0.0);
    for (int k = 0; k < n; ++k) {
        x.push_back(outline.GetAt(k)->x);
        y.push_back(outline.GetAt(k)->y);
    }
    SplineSamples samples;
    if (!SplineInterpolate(t, x, y, z, tx, ty, z, 0.001, samples))
        return;  // keeps the thinned outline
    outline.RemoveAll();
    for (int k = 0; k < samples.Count(); ++k)
        outline.Add(samples.x[static_cast<size_t>(k)], samples.y[static_cast<size_t>(k)], 1);
}

// ---- Saving an edited section ------------------------------------------------------------------

bool CDocumentContent::SaveEditedProfile()
{
    const int kind = Kind();
    // Other kinds have no section to store; they clear the mark and report success.
    if (kind != 8 && kind != 9) {
        EditModified = 0;
        return true;
    }
    if (kind == 9) {
        // Kind 9 keeps its edits in the two curves, so the section must be rebuilt from them
        // before Save, or the old shape would be stored.
        EditSection.BuildFromThicknessCamber(ShapePoints, CamberPoints);
        EditSplitDone = 1;
    }
    const bool stored = EditSection.Save(-1, 0, g_pDatabase);
    // A failed store keeps the edits marked, so that the close asks again.
    if (stored)
        EditModified = 0;
    return stored;
}

bool CDocumentContent::SaveModified()
{
    if ((Kind() != 8 && Kind() != 9) || !EditModified)
        return true;
    // False tells the caller not to go on: the user cancelled, or chose Yes and the store failed.
    // No returns true without storing and leaves EditModified set.
    const Answer a = ReportMessage(MessageKind::Question, MessageButtons::YesNoCancel, kMsgSaveChanges);
    if (a == Answer::Cancel)
        return false;
    if (a == Answer::Yes && !SaveEditedProfile()) {
        ReportError(kMsgChangesNotSaved);
        return false;
    }
    return true;
}

}  // namespace velmora
