/*
 * Turns a panel into the moves of a four-axis hot-wire cutter and sends them through the G-code
 * writer. GenerateCutPath runs one Generation, which checks the settings and placement, samples
 * the root and tip outlines into point sets of equal size and pairs the points by index. Extend
 * lengthens the line through such a pair to the two carriage planes. Holes and spars entered from
 * above are cut first, spars entered from below during the lower surface, edge cuts last. Lengths
 * stay in millimetres until Rapid and Feed convert them.
 */
#include "cnc/cut_path.h"

#include "cnc/gcode_writer.h"
#include "panels/pannello.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "shared/files/atomic_file.h"
#include "shared/settings/unita_misura.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

namespace velmora {

namespace cutpath {

namespace {

double Length(const Contour& c)
{
    double l = 0.0;
    for (size_t i = 1; i < c.size(); ++i)
        l += std::hypot(c[i].x - c[i - 1].x, c[i].y - c[i - 1].y);
    return l;
}

// Closed means that the first point is repeated at the end, within 1e-6. Three points are the
// least that can form such a contour.
bool IsClosed(const Contour& c)
{
    return c.size() > 2 && std::hypot(c.front().x - c.back().x, c.front().y - c.back().y) <= 1e-6;
}

// Forces the points added after `start` to `wanted`: surplus removed before the last one added,
// shortage made up with copies of the last one.
void ForceCount(Contour& out, size_t start, int wanted)
{
    // With 5 points added and 3 wanted, the fourth goes and then the third, so the first two and
    // the fifth remain. If nothing was added there is no point to copy, and the list stays short.
    const size_t want = start + static_cast<size_t>(std::max(wanted, 0));
    while (out.size() > want && out.size() - start >= 2)
        out.erase(out.end() - 2);
    if (out.size() > want)
        out.resize(want);
    while (out.size() < want && out.size() > start)
        out.push_back(out.back());
}

} // namespace

// Adds the n - 1 points strictly between the ends of the outline; the caller puts in the end
// points itself. For n = 4 the outline is divided into points 0 to 4, of which 1, 2 and 3 are
// taken. An outline no longer than 0.1 is filled with copies of its start instead, and one without
// a curve adds nothing.
void AddSampledPoints(CCurveEntity& outline, Contour& out, int n)
{
    const size_t start = out.size();
    if (n < 1)
        return;
    double sx = 0.0, sy = 0.0;
    const bool hasStart = outline.GetCurve(0) && outline.GetEndPoint(0, sx, sy);
    if (hasStart && outline.GetLength() > 0.1) {
        CPointArray division;
        outline.DivideIntoPoints(division, n + 1);
        for (int i = 1; i + 1 < division.GetSize(); ++i)
            out.push_back(Pt { division[i]->x, division[i]->y });
    } else if (hasStart) {
        out.insert(out.end(), static_cast<size_t>(n), Pt { sx, sy });
    }
    ForceCount(out, start, n - 1);
}

// A closed polyline gives n points beginning with its first, an open one the n - 1 inner points.
// The walk goes along the line once: segment and walked carry over from one k to the next, because
// the distance k * step keeps growing. For a closed square of side 1 and n = 4 the step is 1 and
// the result is the four corners.
void AddSampledPoints(const Contour& polyline, Contour& out, int n)
{
    const size_t start = out.size();
    if (n < 1 || polyline.empty())
        return;
    const bool closed = IsClosed(polyline);
    const double total = Length(polyline);
    if (total > 0.1) {
        const double step = total / n;
        if (closed)
            out.push_back(polyline.front());
        size_t segment = 1;
        double walked = 0.0;
        for (int k = 1; k < n; ++k) {
            const double at = k * step;
            while (segment < polyline.size()) {
                const Pt &a = polyline[segment - 1], &b = polyline[segment];
                const double len = std::hypot(b.x - a.x, b.y - a.y);
                // A segment without length is stepped over, which keeps the division by len valid.
                // After a hit the segment is not advanced, since the next point may lie on it too.
                if (walked + len >= at && len > 0.0) {
                    const double f = (at - walked) / len;
                    out.push_back(Pt { a.x + f * (b.x - a.x), a.y + f * (b.y - a.y) });
                    break;
                }
                walked += len;
                ++segment;
            }
        }
    } else {
        out.insert(out.end(), static_cast<size_t>(n), polyline.front());
    }
    // Rounding can let the walk run out before the last point. The count is made up here, so that
    // it does not depend on the geometry.
    ForceCount(out, start, closed ? n : n - 1);
}

// Appending the first point closes the result. A closed contour comes back with n + 1 points, an
// open one with n, because the sampling gives one point fewer for it.
void ResampleContour(Contour& contour, int n)
{
    if (contour.empty())
        return;
    Contour out;
    out.reserve(static_cast<size_t>(n) + 2);
    AddSampledPoints(contour, out, n);
    out.push_back(contour.front());
    contour = std::move(out);
}

// Prepares two contours for pairing by index, so that point i lies at about the same share of the
// way round on both. Equal counts are left untouched. Closed contours of 5 and 9 points are both
// sampled with n = 14 and end with 15. If just one of them was closed the counts differ by one,
// and the longer loses the point before its last. An empty contour gives false.
bool EqualizePointCounts(Contour& a, Contour& b)
{
    if (a.empty() || b.empty())
        return false;
    if (a.size() == b.size())
        return true;
    const int n = static_cast<int>(a.size() + b.size());
    ResampleContour(a, n);
    ResampleContour(b, n);
    while (a.size() != b.size()) {
        Contour& longer = a.size() > b.size() ? a : b;
        if (longer.size() < 2)
            break;
        longer.erase(longer.end() - 2);
    }
    return a.size() == b.size();
}

// Expects a closed contour. The repeated end point is taken off before the rotation and put back
// after it, or it would end up as a duplicate inside: A B C D A with k = 2 becomes C D A B C. The
// values 0 and count - 1 already name the start point, so they change nothing, like values out of
// range.
void RotateContourStart(Contour& contour, int k)
{
    const int count = static_cast<int>(contour.size());
    if (!(k > 0 && k < count - 1))
        return;
    contour.pop_back();
    std::rotate(contour.begin(), contour.begin() + k, contour.end());
    contour.push_back(contour.front());
}

void MirrorContourX(Contour& contour)
{
    for (Pt& p : contour)
        p.x = -p.x;
}

void ReverseContour(Contour& contour)
{
    std::reverse(contour.begin(), contour.end());
}

// The shoelace sum, positive when the contour runs counter-clockwise with y upwards; the unit
// square by way of (0,0), (1,0), (1,1), (0,1) gives +1. The modulo joins the last point to the
// first, so an open list has the same area as its closed form, whose extra term is zero.
double SignedArea(const Contour& c)
{
    double a = 0.0;
    for (size_t i = 0; i < c.size(); ++i) {
        const Pt &p = c[i], &q = c[(i + 1) % c.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2.0;
}

void MakeCounterClockwise(Contour& contour)
{
    if (!(SignedArea(contour) > 0.0))
        ReverseContour(contour);
}

} // namespace cutpath

namespace {

using namespace cutpath;

constexpr int kMsgPanelTooLong = 62951;
constexpr int kMsgLeftTooLong = 62956;
constexpr int kMsgRightTooLong = 62957;
constexpr int kMsgSafeYTooHigh = 62959;
constexpr int kMsgSimulationFile = 62961;
constexpr int kMsgNegativeOffsetX = 62963;
constexpr int kMsgOutsideArea = 62965;
constexpr int kMsgNegativeOffsetY = 62966;
constexpr int kMsgOffsetYTooHigh = 62967;
constexpr int kMsgNegativeY = 62968;
constexpr int kMsgPathTooHigh = 62969;
constexpr int kMsgSparUnderKerf = 62971;
constexpr int kMsgBadSettings = 64988;
constexpr int kMsgNegativeX = 63091;
constexpr int kMsgBeyondY = 63092;
constexpr int kMsgBeyondX = 63093;
constexpr int kMsgCannotWrite = 64407;

constexpr double kDegree = 0.017453292519943295;
// Limits for BadSetting, which keep a hand-edited number from asking for an enormous path.
constexpr int kMaxPoints = 100000;
constexpr double kMaxWarmUpStrokes = 10000.0;

// The state of one run. Panel and writer are borrowed and must outlive it; f is null when the path
// is just being checked. Run fills the members in the order of its steps and the helpers read them
// without testing, so a helper moved to an earlier step would work with zeros: Extend needs L and
// D, while Machine and MoveIntoMachine need X.
class Generation {
public:
    Generation(CPannello_Pol_Cnc& panel, CDialGCode4Assi& writer, std::ostream* file, int quiet)
        : p(panel), w(writer), f(file), m_quiet(quiet), u(writer.Units())
    {
    }
    int Run();

private:
    void AddWarning(int id, bool force, bool info, const std::string& text = {});
    std::string BadSetting() const;
    int CheckPlacement();
    int CheckPathLimits();
    // The value at the left and at the right carriage plane of the line through the root value
    // (at DimaD0) and the tip value (at DimaD0 + Lunghezza).
    void Extend(double root, double tip, double& left, double& right) const;
    double U(double mm) const { return u.FromMm(mm); }
    // Takes millimetres, left carriage first, and converts at this last moment so that callers
    // need not mix units. Run uses x = 0 with noOffsetX and noRotation as the X home position.
    void Rapid(double xL, double yL, double xR, double yR, bool noOffsetX, bool noOffsetY, bool noRotation)
    {
        w.WriteRapidMove(f, U(xL), U(yL), U(xR), U(yR), noOffsetX, noOffsetY, noRotation);
    }
    void Feed(double xL, double yL, double xR, double yR, bool auxiliary, bool noRotation)
    {
        w.WriteFeedMove(f, U(xL), U(yL), U(xR), U(yR), auxiliary, noRotation);
    }
    void Comment(const std::string& text) { w.WriteComment(f, text); }
    static std::string Numbered(const char* format, int number)
    {
        char text[64];
        std::snprintf(text, sizeof text, format, number);
        return text;
    }
    // Section-frame point of an end into its machine frame.
    Pt Machine(int end, const Pt& q) const
    {
        // Machine x runs against section x: X is where section x = 0 of the root comes to lie, and
        // points nearer the trailing edge get smaller values. With X = 221 and Freccia = 40, a tip
        // point at x = 150 lands at 221 - 190 = 31.
        return Pt { X - (q.x + (end == 1 ? p.Freccia : 0.0)), q.y + p.DimaH[end] };
    }
    void BuildPointSets();
    void TrailingEdgeEntry();
    bool BuildSparSlotPaths(int spar, ContourPair& pair);
    bool PrepareSpar(int spar, ContourPair& pair);
    void MoveIntoMachine(ContourPair& pair) const;
    void FindSparEntry(int spar, ContourPair& pair) const;
    bool CutUpperSparsAndHoles();
    void CutLowerSparsAndHoles();
    void CutEdge(double xRoot, double xTip);
    void TurnAboutPivot(int end, Contour& c) const;

    CPannello_Pol_Cnc& p;
    CDialGCode4Assi& w;
    std::ostream* f;
    int m_quiet;
    const CDialUnitaMisura& u;

    // Taken from the panel in step 1 of Run, in millimetres. k holds the kerf at root and tip, and
    // ySafe is the height for travelling above the block.
    double L = 0, D = 0, T = 0, m = 0, ySafe = 0, k[2] = { 0, 0 };
    bool aligned = false;
    double X = 0;
    // Height and sweep offset of the leading-edge line at the left and right carriage planes,
    // which MoveIntoMachine adds to a mirrored pair.
    double hL = 0, hR = 0, xLEL = 0, xLER = 0;
    // The point beyond the trailing edge, per carriage, through which the wire enters and leaves
    // the contour.
    double xEL = 0, yEL = 0, xER = 0, yER = 0;
    Contour set[2]; // root and tip point sets, section frame
    double lowRoot = 0, lowTip = 0;
    // Sorted by falling mean x of the entry, the order in which the lower surface reaches them.
    std::vector<ContourPair> lowerPairs;
};

// The text goes into p.Warnings even in a quiet run, so a caller can still read it there; quiet
// holds back just the message. The failures that end the run in step 1 pass force and are shown
// regardless.
void Generation::AddWarning(int id, bool force, bool info, const std::string& text)
{
    const std::string shown = text.empty() ? LoadString(id) : text;
    p.Warnings.push_back(shown);
    if (!m_quiet || force)
        ReportText(info ? MessageKind::Information : MessageKind::Error, MessageButtons::Ok, shown, id);
}

// The slope is the change per millimetre of span. With root 10, tip 20, L = 100, D = 300 and
// DimaD0 = 50 it is 0.1, so the left plane gets 10 - 5 = 5 and the right one 10 + 250 * 0.1 = 35.
// A span of nearly zero counts as slope 0, which avoids the division.
void Generation::Extend(double root, double tip, double& left, double& right) const
{
    const double s0 = p.DimaD[0];
    const double slope = std::fabs(L) > 1e-12 ? (tip - root) / L : 0.0;
    left = root - s0 * slope;
    right = root + (D - s0) * slope;
}

// Hand-edited settings that would make no path, or one that never ends.
std::string Generation::BadSetting() const
{
    const std::pair<const char*, double> lengths[] = { { "Velocita", w.Velocita },
        { "OffsetRiscaldamento", w.OffsetRiscaldamento }, { "OffsetX", w.OffsetX }, { "OffsetY", w.OffsetY },
        { "DistanzaCarrelli", p.CarriageDistance() }, { "DimaT", p.DimaT }, { "DimaD0", p.DimaD[0] },
        { "DimaD1", p.DimaD[1] }, { "DimaH0", p.DimaH[0] }, { "DimaH1", p.DimaH[1] }, { "m_InOutLen", p.m_InOutLen },
        { "OffsetOverBlock", p.OffsetOverBlock }, { "MaxXCarrello", p.MaxXCarrello },
        { "MaxYCarrello", p.MaxYCarrello } };
    // These tests come first because NaN slips through the range comparisons further down, and an
    // infinite warm-up length would keep the loop in Run going for ever. The key returned is put
    // into the message.
    for (const auto& [key, value] : lengths)
        if (!std::isfinite(value))
            return key;
    if (w.NumPunti < 0 || w.NumPunti > kMaxPoints)
        return "NumPunti";
    // The same stroke as in the warm-up loop of Run, which writes one move per stroke. With DimaT
    // = 12 the stroke is 10, and a warm-up length above 100000 is refused.
    const double stroke = std::max(p.DimaT / 2.0, 10.0);
    if (w.OffsetRiscaldamento / stroke > kMaxWarmUpStrokes)
        return "OffsetRiscaldamento";
    return {};
}

// Goes on after a failure, so that one run lists the placement problems together. A result of 0
// does not stop Run either: the path is still produced, and the 0 comes back through the final
// std::min.
int Generation::CheckPlacement()
{
    int result = 1;
    auto fail = [&](int id) {
        AddWarning(id, false, false);
        result = 0;
    };
    const CPoint3D *TE = p.TrailingEdgeCarriage, *LE = p.LeadingEdgeCarriage, *P = p.PlacedCorners;
    const double maxX = p.MaxXCarrello;
    if (D < L)
        fail(kMsgPanelTooLong);
    if (w.OffsetX < -0.01 && (TE[0].y > 0.01 || TE[1].y > 0.01))
        fail(kMsgNegativeOffsetX);
    if (w.OffsetY < -0.01)
        fail(kMsgNegativeOffsetY);
    if (p.DimaD[0] < 0.0 || p.DimaD[1] < 0.0 || std::max(P[2].y, P[3].y) < -maxX)
        fail(kMsgOutsideArea);
    if (LE[0].y > maxX || TE[0].y > maxX)
        fail(kMsgLeftTooLong);
    if (LE[1].y > maxX || TE[1].y > maxX)
        fail(kMsgRightTooLong);
    // The safe height matters when the wire has to travel over the block, that is for edge cuts,
    // lightening holes or a spar entered from above. The else branch keeps the offset from being
    // blamed when ySafe by itself is already too high.
    bool above = p.TagliaLE || p.TagliaTE || p.Alleggerimenti.GetSize() > 0;
    for (int i = 0; i < p.Spars.GetSize(); ++i)
        above = above || p.Spars.GetAt(i).m_nTipoEntrataFiloCaldo == 0;
    if (above) {
        if (ySafe > p.MaxYCarrello)
            fail(kMsgSafeYTooHigh);
        else if (ySafe + w.OffsetY > p.MaxYCarrello)
            fail(kMsgOffsetYTooHigh);
    }
    return result;
}

// Called after the last move, when the extents cover the whole path. They are in the writer's
// units, hence the converted limits. A path taller than the Y travel is reported alone, because
// shifting it could not make it fit; the four tests after that are independent and can add several
// warnings.
int Generation::CheckPathLimits()
{
    const CViewExtents& e = w.GetPathExtents();
    const double maxX = U(p.MaxXCarrello), maxY = U(p.MaxYCarrello);
    if (e.top - e.bottom > maxY) {
        AddWarning(kMsgPathTooHigh, false, false);
        return 0;
    }
    int result = 1;
    const std::string unit = u.GetUnitAbbrev();
    if (e.bottom < -0.1) {
        AddWarning(kMsgNegativeY, false, true,
            FormatString(kMsgNegativeY, u.FormatValue(std::fabs(e.bottom)).c_str(), unit.c_str()));
        result = 0;
    }
    if (e.left < -0.1) {
        AddWarning(kMsgNegativeX, false, true,
            FormatString(kMsgNegativeX, u.FormatValue(std::fabs(e.left)).c_str(), unit.c_str()));
        result = 0;
    }
    if (e.top > maxY) {
        AddWarning(kMsgBeyondY, false, true);
        result = 0;
    }
    if (e.right > maxX) {
        AddWarning(kMsgBeyondX, false, true);
        result = 0;
    }
    return result;
}

// A set runs from the upper trailing edge round the leading edge to the lower trailing edge. Its
// size is 1 + (n - 1) + 1 + (n - 1) + 1 = 2n + 1, with the leading edge at index n: NumPunti = 100
// gives n = 51 and 103 points. Run checks this size, and its contour loop tells upper from lower
// surface by the index, so the layout and the common n for root and tip must stay.
void Generation::BuildPointSets()
{
    const int n = w.NumPunti / 2 + 1;
    for (int e : { 0, 1 }) {
        CCurveEntity& upper = p.KerfOutlines[CPannello_Pol_Cnc::KerfIndex(e, true)];
        CCurveEntity& lower = p.KerfOutlines[CPannello_Pol_Cnc::KerfIndex(e, false)];
        Contour& s = set[e];
        s.clear();
        Pt ul, ut, ll, lt;
        if (!upper.GetCurve(0) || !lower.GetCurve(0) || !upper.GetEndPoint(0, ul.x, ul.y)
            || !upper.GetEndPoint(1, ut.x, ut.y) || !lower.GetEndPoint(0, ll.x, ll.y)
            || !lower.GetEndPoint(1, lt.x, lt.y))
            continue; // an outline that is not there: no set
        s.reserve(2 * static_cast<size_t>(n) + 1);
        // The upper outline runs from the trailing edge to the leading edge here.
        s.push_back(ut);
        Contour upperPoints;
        AddSampledPoints(upper, upperPoints, n);
        s.insert(s.end(), upperPoints.rbegin(), upperPoints.rend());
        s.push_back(ul);
        // The start of the lower outline is left out, since the upper one's, just added, stands
        // for the leading edge.
        AddSampledPoints(lower, s, n);
        s.push_back(lt);
    }
}

// Places the entry halfway between the upper and lower outlines after both have been lengthened by
// m in their end direction. Root and tip are worked out separately in machine coordinates and then
// extended to the carriage planes. If an end cannot be read, that plane's entry is (0, 0).
void Generation::TrailingEdgeEntry()
{
    Pt entry[2];
    for (int e : { 0, 1 }) {
        CCurveEntity& upper = p.KerfOutlines[CPannello_Pol_Cnc::KerfIndex(e, true)];
        CCurveEntity& lower = p.KerfOutlines[CPannello_Pol_Cnc::KerfIndex(e, false)];
        Pt a, b;
        double ta = 0.0, tb = 0.0;
        // Both ends moved on beyond the trailing edge along their own direction.
        if (upper.GetEndPoint(1, a.x, a.y) && lower.GetEndPoint(1, b.x, b.y) && upper.GetEndAngle(1, ta)
            && lower.GetEndAngle(1, tb)) {
            a.x += m * std::cos(ta);
            a.y += m * std::sin(ta);
            b.x += m * std::cos(tb);
            b.y += m * std::sin(tb);
            entry[e] = Machine(e, Pt { (a.x + b.x) / 2.0, (a.y + b.y) / 2.0 });
        } else {
            entry[e] = Pt {};
        }
    }
    Extend(entry[0].x, entry[1].x, xEL, xER);
    Extend(entry[0].y, entry[1].y, yEL, yER);
}

// Rotates about the point (MaxThicknessX, 0) by minus the incidence, which is in degrees. At an
// incidence of 2, a point 100 beyond the pivot on its axis drops by about 3.49. Slots and holes
// need this so that they stay in place inside the turned outline.
void Generation::TurnAboutPivot(int end, Contour& c) const
{
    const double incidence = end == 0 ? p.Incidenza0 : p.Incidenza1;
    // As the section outlines were turned.
    if (!(std::fabs(incidence) > 0.01))
        return;
    const double a = -incidence * M_PI / 180.0, cs = std::cos(a), sn = std::sin(a), cx = p.MaxThicknessX[end];
    for (Pt& q : c) {
        const double dx = q.x - cx, dy = q.y;
        q.x = cx + dx * cs - dy * sn;
        q.y = dy * cs + dx * sn;
    }
}

// Root points at the root plane and tip points at the tip plane, as wire lines between the
// carriage planes: the left points and the right points.
void ProjectPairs(const Contour& root, const Contour& tip, size_t count,
    const std::function<void(double, double, double&, double&)>& extend, ContourPair& pair)
{
    pair.left.clear();
    pair.right.clear();
    // Points with the same index form one wire line, so count must not exceed the size of either
    // contour.
    for (size_t i = 0; i < count; ++i) {
        Pt l, r;
        extend(root[i].x, tip[i].x, l.x, r.x);
        extend(root[i].y, tip[i].y, l.y, r.y);
        pair.left.push_back(l);
        pair.right.push_back(r);
    }
}

// False means that CutSparSlots failed, which PrepareSpar reports. A slot that is not exactly one
// contour at root and tip leaves the pair empty but still returns true. Stopping at the shorter
// contour gives left and right the same number of points.
bool Generation::BuildSparSlotPaths(int spar, ContourPair& pair)
{
    CSheetItem item[2];
    for (int e : { 0, 1 })
        if (!p.CutSparSlots(e, -1, spar, item[e], k[e]))
            return false;
    pair = ContourPair {};
    pair.index = spar;
    if (item[0].m_contours.GetSize() != 1 || item[1].m_contours.GetSize() != 1)
        return true; // nothing to pair: left out below without a message
    Contour c[2];
    for (int e : { 0, 1 }) {
        const CContour& made = *item[e].m_contours.GetAt(0);
        for (int i = 0; i < made.GetSize(); ++i)
            c[e].push_back(Pt { made[i]->x, made[i]->y });
        TurnAboutPivot(e, c[e]);
    }
    ProjectPairs(c[0], c[1], std::min(c[0].size(), c[1].size()),
        [this](double a, double b, double& l, double& r) { Extend(a, b, l, r); }, pair);
    return true;
}

// With a section type below 2, no angle and entry from above, a fixed index is used: 1 when
// m_dPosX[0] is at least 50, otherwise 2. In other cases the entry is the highest left point from
// above or the lowest from below, the first one on a tie. The right side is turned by the same
// index, even if its own extreme point is another, because the pairing by index would otherwise be
// lost.
void Generation::FindSparEntry(int spar, ContourPair& pair) const
{
    const CSpar& s = p.Spars.GetAt(spar);
    const bool fromAbove = s.m_nTipoEntrataFiloCaldo == 0;
    int entry = 0;
    if (s.m_nTipoSezione < 2 && std::fabs(s.m_dAngolo[0]) < 1e-7 && std::fabs(s.m_dAngolo[1]) < 1e-7 && fromAbove) {
        entry = s.m_dPosX[0] >= 50.0 ? 1 : 2;
    } else {
        for (size_t i = 1; i < pair.left.size(); ++i)
            if (fromAbove ? pair.left[i].y > pair.left[static_cast<size_t>(entry)].y
                          : pair.left[i].y < pair.left[static_cast<size_t>(entry)].y)
                entry = static_cast<int>(i);
    }
    RotateContourStart(pair.left, entry);
    RotateContourStart(pair.right, entry);
}

// The slot pair of a spar mirrored, turned the way the contour runs, matched and restarted at its
// entry; false (reported) when the slot cannot be built with the kerf.
bool Generation::PrepareSpar(int spar, ContourPair& pair)
{
    if (!BuildSparSlotPaths(spar, pair)) {
        const CSpar& s = p.Spars.GetAt(spar);
        AddWarning(kMsgSparUnderKerf, false, false, FormatString(kMsgSparUnderKerf, spar + 1, s.m_strNome.c_str()));
        return false;
    }
    // Mirroring makes x run the machine's way but also flips the direction of travel round the
    // slot; reversing types 0, 1 and 4 gives them back the direction they were built with.
    MirrorContourX(pair.left);
    MirrorContourX(pair.right);
    const int kind = p.Spars.GetAt(spar).m_nTipoSezione;
    if (kind == 0 || kind == 1 || kind == 4) {
        ReverseContour(pair.left);
        ReverseContour(pair.right);
    }
    // ProjectPairs has already made the two counts equal, so what this turns away is the empty
    // pair, without a message.
    if (!EqualizePointCounts(pair.left, pair.right))
        return false;
    FindSparEntry(spar, pair);
    return true;
}

// Completes for mirrored points what Machine does for unmirrored ones. Machine gives X - x and, at
// the tip, subtracts Freccia; since Extend is linear, that sweep can be extended to the carriage
// planes by itself (xLEL, xLER) and added afterwards. The heights hL and hR work the same way.
void Generation::MoveIntoMachine(ContourPair& pair) const
{
    for (Pt& q : pair.left) {
        q.x += X + xLEL;
        q.y += hL;
    }
    for (Pt& q : pair.right) {
        q.x += X + xLER;
        q.y += hR;
    }
}

// Gathers spars and holes in one list, so that they are cut in order of x whatever their kind.
// When the list is empty no move is written and the result is false; after true the wire is at X
// home at the safe height, and Run brings it down to the entry height.
bool Generation::CutUpperSparsAndHoles()
{
    std::vector<ContourPair> pairs;
    for (int i = 0; i < p.Spars.GetSize(); ++i) {
        if (p.Spars.GetAt(i).m_nTipoEntrataFiloCaldo == 1)
            continue;
        ContourPair pair;
        if (!PrepareSpar(i, pair))
            continue;
        MoveIntoMachine(pair);
        pairs.push_back(std::move(pair));
    }
    CSheetItem holes[2];
    for (int e : { 0, 1 })
        p.BuildSectionHoles(e, -1, p.SheetedOutline[e], &holes[e], 0, k[e]);
    // Root and tip holes are partners by index. With different counts there is no telling which
    // belong together, so no hole is cut.
    if (holes[0].m_contours.GetSize() == holes[1].m_contours.GetSize()) {
        for (int h = 0; h < holes[0].m_contours.GetSize(); ++h) {
            Contour c[2];
            for (int e : { 0, 1 }) {
                const CContour& made = *holes[e].m_contours.GetAt(h);
                for (int i = 0; i < made.GetSize(); ++i)
                    c[e].push_back(Pt { made[i]->x, made[i]->y });
                // The contour is closed here because RotateContourStart takes the last point for a
                // repeat of the first and removes it.
                if (!c[e].empty() && std::hypot(c[e].back().x - c[e][0].x, c[e].back().y - c[e][0].y) > 1e-6)
                    c[e].push_back(c[e][0]);
                TurnAboutPivot(e, c[e]);
            }
            if (!EqualizePointCounts(c[0], c[1]))
                continue;
            // Root and tip must run the same way round before they are joined by index, or the
            // wire lines would cross. Deciding by area works whichever way the holes were built.
            for (Contour& one : c) {
                MirrorContourX(one);
                MakeCounterClockwise(one);
            }
            ContourPair pair;
            pair.hole = true;
            pair.index = h;
            ProjectPairs(c[0], c[1], c[0].size(),
                [this](double a, double b, double& l, double& r) { Extend(a, b, l, r); }, pair);
            // The wire comes from above, so the hole is entered at the highest point of its left
            // contour; the right side follows by index.
            int top = 0;
            for (size_t i = 1; i < pair.left.size(); ++i)
                if (pair.left[i].y > pair.left[static_cast<size_t>(top)].y)
                    top = static_cast<int>(i);
            RotateContourStart(pair.left, top);
            RotateContourStart(pair.right, top);
            MoveIntoMachine(pair);
            pairs.push_back(std::move(pair));
        }
    }
    if (pairs.empty())
        return false;
    Comment("Begin upper Spars and Lightening holes");
    Comment("Go to safe Y");
    Rapid(0.0, ySafe, 0.0, ySafe, true, false, true);
    while (!pairs.empty()) {
        // Picks the pair whose left entry has the smallest x, so the wire moves away from X home
        // in one sweep: entries at 180, 60 and 120 are cut as 60, 120, 180.
        size_t next = 0;
        for (size_t i = 1; i < pairs.size(); ++i)
            if (!pairs[i].left.empty()
                && (pairs[next].left.empty() || pairs[i].left[0].x < pairs[next].left[0].x))
                next = i;
        const ContourPair& pair = pairs[next];
        const int number = pair.index + 1;
        Comment(Numbered(pair.hole ? "Begin Lightening hole #%i" : "Begin Spar #%i", number));
        if (pair.left.size() == pair.right.size() && !pair.left.empty()) {
            const Pt &el = pair.left[0], &er = pair.right[0];
            // Rapid moves cross the block at the safe height and go down to T; from there the wire
            // moves at feed. The contour is closed, so it ends at the entry and the wire rises
            // through the slit it made on the way in.
            Rapid(el.x, ySafe, er.x, ySafe, false, false, false);
            Rapid(el.x, T, er.x, T, false, false, false);
            for (size_t i = 0; i < pair.left.size(); ++i)
                Feed(pair.left[i].x, pair.left[i].y, pair.right[i].x, pair.right[i].y, false, false);
            Feed(el.x, T, er.x, T, true, false);
            Rapid(el.x, ySafe, er.x, ySafe, false, false, false);
        }
        Comment(Numbered(pair.hole ? "End Lightening hole #%i" : "End Spar #%i", number));
        pairs.erase(pairs.begin() + static_cast<long>(next));
    }
    Rapid(0.0, ySafe, 0.0, ySafe, true, false, true);
    return true;
}

// Writes no moves. It prepares lowerPairs, which the contour loop in Run cuts while passing along
// the lower surface, and therefore has to run before that loop.
void Generation::CutLowerSparsAndHoles()
{
    lowerPairs.clear();
    auto least = [](const Contour& s, double h) {
        double y = INFINITY;
        for (const Pt& q : s)
            y = std::min(y, q.y + h);
        return y;
    };
    // The lead-in height is three kerfs under the lowest point of the outline: a lowest point at
    // 12 with a kerf of 1.5 gives 7.5. Results below zero are raised to zero, to keep the wire
    // from being sent under the machine's origin.
    lowRoot = least(set[0], p.DimaH[0]) - 3.0 * k[0];
    lowTip = least(set[1], p.DimaH[1]) - 3.0 * k[1];
    if (!(lowRoot > 0.0))
        lowRoot = 0.0;
    if (!(lowTip > 0.0))
        lowTip = 0.0;
    for (int i = 0; i < p.Spars.GetSize(); ++i) {
        if (p.Spars.GetAt(i).m_nTipoEntrataFiloCaldo == 0)
            continue;
        ContourPair pair;
        if (!PrepareSpar(i, pair))
            continue;
        MoveIntoMachine(pair);
        // Puts a point straight below the entry at both ends of the list, so that the wire goes up
        // into the slot and comes back down: with P as the new point, E B C E becomes P E B C E P.
        pair.left.insert(pair.left.begin(), Pt { pair.left[0].x, lowRoot });
        pair.left.push_back(pair.left[0]);
        pair.right.insert(pair.right.begin(), Pt { pair.right[0].x, lowTip });
        pair.right.push_back(pair.right[0]);
        const double mean = (pair.left[0].x + pair.right[0].x) / 2.0;
        // Inserting before the first pair with a smaller mean keeps the list falling: 150 goes
        // between 180 and 120. The contour loop looks at just the next pair in line, so a wrong
        // order would delay the spars behind it.
        auto at = std::find_if(lowerPairs.begin(), lowerPairs.end(),
            [mean](const ContourPair& q) { return (q.left[0].x + q.right[0].x) / 2.0 < mean; });
        lowerPairs.insert(at, std::move(pair));
    }
}

// Takes machine x values in the root and tip planes. The wire cuts straight down from T to 0 and
// comes back up the same slit at feed; rapid moves are kept to heights from T upwards.
void Generation::CutEdge(double xRoot, double xTip)
{
    double xl = 0.0, xr = 0.0;
    Extend(xRoot, xTip, xl, xr);
    Rapid(xl, ySafe, xr, ySafe, false, false, false);
    Rapid(xl, T, xr, T, false, false, false);
    Feed(xl, 0.0, xr, 0.0, false, false);
    Feed(xl, T, xr, T, true, false);
    Rapid(xl, ySafe, xr, ySafe, false, false, false);
}

// Returns -1 when bad settings or a failed Recompute end the run, 0 when the point sets do not fit
// or a placement or limit check failed, and otherwise 1. A 0 from the checks comes with a complete
// path.
int Generation::Run()
{
    // Step 1: preparation.
    p.Warnings.clear();
    const std::string bad = BadSetting();
    if (!bad.empty()) {
        AddWarning(kMsgBadSettings, true, false, FormatString(kMsgBadSettings, bad.c_str()));
        return -1;
    }
    if (!p.Recompute()) {
        AddWarning(kMsgSimulationFile, true, false);
        return -1;
    }
    L = p.Lunghezza;
    D = p.CarriageDistance();
    T = p.DimaT;
    m = p.m_InOutLen;
    ySafe = p.OffsetOverBlock + T;
    k[0] = p.GetKerf(0);
    k[1] = p.GetKerf(1);
    aligned = p.IsAligned();
    if (aligned)
        p.ComputeAlignedPlacement();
    else
        p.ComputeMachinePlacement();
    p.BuildKerfOutlines();
    const int placement = CheckPlacement();

    // Step 2: heights and leading-edge offsets along the span.
    Extend(p.DimaH[0], p.DimaH[1], hL, hR);
    Extend(0.0, -p.Freccia, xLEL, xLER);

    // Step 3: the machine frame.
    {
        CCurveEntity& ru = p.KerfOutlines[CPannello_Pol_Cnc::KerfIndex(0, true)];
        CCurveEntity& tu = p.KerfOutlines[CPannello_Pol_Cnc::KerfIndex(1, true)];
        Pt rl, rt, tl, tt;
        ru.GetEndPoint(0, rl.x, rl.y);
        ru.GetEndPoint(1, rt.x, rt.y);
        tu.GetEndPoint(0, tl.x, tl.y);
        tu.GetEndPoint(1, tt.x, tt.y);
        // An aligned panel has its root trailing edge at machine x = 0. Otherwise the largest
        // section x at either carriage plane decides, so that the outline ends stay at least m
        // away from zero. With L = 1000, D = 1200, DimaD0 = 100, trailing edges at 200 and 190,
        // leading edges at 0 and 40 and m = 20, the four values are 201, 189, -4 and 44, and X
        // becomes 221.
        if (aligned) {
            X = rt.x;
        } else {
            double v[4];
            Extend(rt.x, tt.x + p.Freccia, v[0], v[1]);
            Extend(rl.x, tl.x + p.Freccia, v[2], v[3]);
            X = *std::max_element(v, v + 4) + m;
        }
    }

    // Step 4: the writer's geometry.
    w.SetCarriageDistance(U(D));
    // The writer is handed in from outside and may still hold the rotation of an earlier panel, so
    // both branches set it. Lengths are converted to its units, the angle is passed as it is.
    if (aligned)
        w.SetRotation(true, U(p.DimaD[0]), 0.0, p.AlignAngle, U(-(m + p.PlacementShift)));
    else
        w.SetRotation(false, 0.0, 0.0, 0.0, 0.0);

    // Step 5: the contour point sets.
    BuildPointSets();
    const size_t wanted = 2 * static_cast<size_t>(w.NumPunti / 2 + 1) + 1;
    // A missing outline has left its set empty. No header or move has been written so far, so the
    // run can end here without leaving half a path.
    if (set[0].size() != set[1].size() || set[0].size() != wanted)
        return 0;
    const size_t n = wanted / 2;

    // Step 6: where the wire enters and leaves the airfoil.
    TrailingEdgeEntry();

    // Step 7: start.
    w.WriteHeader(f);
    Comment("Switch On Hot wire");
    w.WriteBlock(f, w.NomeFiloOn);
    Comment("Go Home");
    Rapid(0.0, 0.0, 0.0, 0.0, true, true, true);

    // Step 8: the warm-up stroke.
    if (std::fabs(w.OffsetRiscaldamento) > 1e-6) {
        Comment("Begin Hot Wire warming up path");
        const double stroke = T / 2.0 > 10.0 ? T / 2.0 : 10.0;
        const double x = -w.OffsetX;
        // The length is used up in strokes that go up from zero and down again. A length of 50
        // with T = 40 has strokes of 20: up to 20, down to 0, then up to 10 with what is left.
        double remaining = w.OffsetRiscaldamento;
        while (remaining > 0.0) {
            const double up = std::min(remaining, stroke);
            remaining -= up;
            Feed(x, up, x, up, true, true);
            if (remaining > 0.0) {
                const double down = std::min(remaining, stroke);
                remaining -= down;
                Feed(x, up - down, x, up - down, true, true);
            }
        }
        Comment("End Hot Wire warming up path");
    }

    // Steps 9 and 10: spars and holes from above, the spars from below made ready.
    if (CutUpperSparsAndHoles())
        Rapid(0.0, yEL, 0.0, yER, true, false, true);
    CutLowerSparsAndHoles();

    // Step 11: approach.
    Comment("Go X Home");
    Rapid(0.0, yEL, 0.0, yER, true, false, true);
    if (std::fabs(w.OffsetX) > 1e-6)
        Rapid(0.0, yEL, 0.0, yER, false, false, true);
    Comment("Approaching Airfoil trailing edge");
    Feed(xEL, yEL, xER, yER, true, false);

    // Step 12: the contour.
    Comment("Begin Airfoil contour");
    size_t nextLower = 0;
    for (size_t i = 0; i <= 2 * n; ++i) {
        const Pt r = Machine(0, set[0][i]), t = Machine(1, set[1][i]);
        double xL = 0, xR = 0, yL = 0, yR = 0;
        Extend(r.x, t.x, xL, xR);
        Extend(r.y, t.y, yL, yR);
        if (i == n)
            Comment("The leading Edge!");
        Feed(xL, yL, xR, yR, false, false);
        // Past the leading edge x falls from point to point. As soon as the wire's mean x is below
        // that of the next spar, the contour is left for that spar: with the spar at 120 and
        // points at 130 and 118, this happens at 118.
        if (i > n && nextLower < lowerPairs.size()) {
            const ContourPair& pair = lowerPairs[nextLower];
            if ((xL + xR) / 2.0 < (pair.left[0].x + pair.right[0].x) / 2.0) {
                const int number = pair.index + 1;
                Comment(Numbered("Begin Spar #%i", number));
                const double yl = pair.left[0].y, yr = pair.right[0].y;
                // The wire drops from the contour point to the lead-in height, moves over to the
                // spar and cuts it, then returns by the same corner to the exact point it left, so
                // the contour continues without a gap.
                Feed(xL, yl, xR, yr, true, false);
                for (size_t j = 0; j < pair.left.size(); ++j)
                    Feed(pair.left[j].x, pair.left[j].y, pair.right[j].x, pair.right[j].y, j + 1 == pair.left.size(),
                        false);
                Feed(xL, pair.left.back().y, xR, pair.right.back().y, true, false);
                Feed(xL, yL, xR, yR, true, false);
                Comment(Numbered("End Spar #%i", number));
                ++nextLower;
            }
        }
    }
    Comment("End Airfoil contour");

    // Step 13: exit.
    Comment("Exiting from Trailing edge");
    Feed(xEL, yEL, xER, yER, false, false);
    Feed(0.0, yEL, 0.0, yER, true, true);
    Comment("Go X Home");
    Rapid(0.0, yEL, 0.0, yER, true, false, true);

    // Steps 14 and 15: the edge cuts.
    const double c1 = std::cos(p.Incidenza1 * kDegree), c0 = std::cos(p.Incidenza0 * kDegree);
    if (p.TagliaLE) {
        Comment("Begin Leading edge cutting");
        Rapid(0.0, ySafe, 0.0, ySafe, true, false, true);
        // The wire runs half a kerf on the leading-edge side of the wanted line, so the kerf comes
        // out of the strip cut off. With X = 221, a width of 10 and a kerf of 1.5 it runs at
        // 211.75 and burns from 211 to 212.5, leaving the edge at 211.
        CutEdge(X - p.WidthLE[0] + k[0] / 2.0,
            X - c1 * p.Freccia - std::cos(std::atan2(p.Freccia, L)) * p.WidthLE[1] + k[1] / 2.0);
        // The wire goes to X home here when no trailing-edge cut follows. With both cuts it stays
        // at the safe height and crosses straight to the second one, which is why that one skips
        // its own trip home.
        if (!p.TagliaTE)
            Rapid(0.0, ySafe, 0.0, ySafe, true, false, true);
        Comment("End Leading edge cutting");
    }
    if (p.TagliaTE) {
        Comment("Begin Trailing edge cutting");
        if (!p.TagliaLE)
            Rapid(0.0, ySafe, 0.0, ySafe, true, false, true);
        // Here the half kerf is subtracted, as the strip cut off lies towards smaller x. With X =
        // 221, a chord of 200 at no incidence, a width of 10 and a kerf of 1.5 the wire runs at
        // 30.25 and the edge is left at 31.
        CutEdge(X - c0 * p.Corda0 + p.WidthTE[0] - k[0] / 2.0,
            X - c1 * (p.Corda1 + p.Freccia) + p.WidthTE[1] - k[1] / 2.0);
        Rapid(0.0, ySafe, 0.0, ySafe, true, false, true);
        Comment("End Trailing edge cutting");
    }

    // Step 16: finish.
    Comment("Final Go Home");
    Rapid(0.0, 0.0, 0.0, 0.0, true, true, true);
    Comment("Switch Off Hot wire");
    w.WriteBlock(f, w.NomeFiloOff);
    w.WriteFooter(f);
    const int limits = CheckPathLimits();
    return std::min(placement, limits);
}

} // namespace

// A check-only run gets a null stream, so it goes through the same steps without output. The
// writer outlives the call, so check-only mode is switched off again on both ways out, including
// when Run throws.
int GenerateCutPath(CPannello_Pol_Cnc& panel, CDialGCode4Assi& writer, std::ostream* file, int checkOnly, int quiet)
{
    writer.SetCheckOnly(checkOnly != 0);
    // Nothing of an earlier panel's generation may pass for this one's.
    writer.ClearPath();
    int result = -1;
    try {
        Generation g(panel, writer, checkOnly ? nullptr : file, quiet);
        result = g.Run();
    } catch (...) {
        writer.SetCheckOnly(false);
        throw;
    }
    writer.SetCheckOnly(false);
    return result;
}

// A result of 0 is still exported, provided the writer has a path: placement and limit problems
// have been recorded as warnings and do not hold the file back. Nothing is written for a negative
// result or an empty path.
bool ExportCutPath(CPannello_Pol_Cnc& panel, CDialGCode4Assi& writer, const std::string& fileName, int quiet)
{
    std::ostringstream text;
    // The classic locale keeps the decimal point in the numbers, whatever the user's language; a
    // decimal comma would not be valid G-code.
    text.imbue(std::locale::classic());
    const int result = GenerateCutPath(panel, writer, &text, 0, quiet);
    if (result < 0 || !writer.HasPath())
        return false;
    CAtomicFileWriter out(fileName);
    // The text is complete in memory before the file is opened, and the target is replaced at
    // Commit, so a failure before that leaves an existing file as it was.
    if (!text || !out.Open() || !out.Write(text.str()) || !out.Commit()) {
        ReportError(kMsgCannotWrite, fileName.c_str());
        return false;
    }
    return true;
}

} // namespace velmora
