/*
 * Measures how uneven a section's outline is, smooths or roughens it, and stores the outcome. Both
 * smoothings take the same path: the split lines are smoothed and rescaled one by one, and Rebuild
 * writes camber plus and minus half thickness back over the surfaces. The frame returned by
 * NormalizeInMemory is what StoreSmoothed needs later to overwrite the loaded row.
 */
#include "archive/roughness.h"

#include "shared/geometry/point_array.h"
#include "shared/section/profilo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

namespace {

constexpr int kSmoothingPoints = 135;

// Every y multiplied by a / b.
void Scale(CPointArray& line, double a, double b)
{
    for (int i = 0; i < line.GetSize(); ++i)
        line[i]->y *= a / b;
}

// The half-thickness line sets the stations and the camber is looked up at each x, because
// smoothing can leave the two lines with different points. Both surfaces end with the same x
// values.
void Rebuild(CProfilo& section, CPointArray& halfThickness, CPointArray& camber)
{
    section.m_upper.RemoveAll();
    section.m_lower.RemoveAll();
    bool first = true;
    for (int i = 0; i < halfThickness.GetSize(); ++i) {
        const double x = halfThickness[i]->x;
        const double t = halfThickness[i]->y;
        const double c = camber.YAtX(x, first);
        first = false;
        section.m_upper.Add(x, t + c, 1);
        section.m_lower.Add(x, c - t, 1);
    }
}

} // namespace

std::optional<double> MeasureRoughness(const CProfilo& section)
{
    std::vector<double> y;
    for (int i = section.m_upper.GetSize(); i-- > 0;)
        y.push_back(section.m_upper[i]->y);
    for (int i = 0; i < section.m_lower.GetSize(); ++i)
        y.push_back(section.m_lower[i]->y);
    const int n = static_cast<int>(y.size());
    // Four points would leave the loop below without a pass and divide by zero; five give exactly
    // one term, i = 2.
    if (n <= 4)
        return std::nullopt;
    double sum = 0;
    int count = 0;
    for (int i = 2; i <= n - 3; ++i) {
        // Only y enters, not the x spacing. A point at 0.13 between neighbours at 0.10 and 0.12
        // gives |0.13 - 0.11| * 100 = 2.
        sum += std::fabs(y[i] - (y[i - 1] + y[i + 1]) * 0.5) * 100;
        ++count;
    }
    return sum / count;
}

void SmoothHalfThicknessLine(const CPointArray& T, CPointArray& out)
{
    out.RemoveAll();
    const int n = T.GetSize();
    auto y = [&](int i) { return T[i]->y; };
    for (int i = 0; i <= n - 4; ++i) {
        // The weighted mean reaches from i - 2 to i + 3, so the first two and last three points
        // are copied. The weights add up to 77, which leaves a constant stretch unchanged.
        if (i < 2)
            out.Add(T[i]->x, y(i), 1);
        else
            out.Add(T[i]->x,
                (8 * y(i - 2) + 16 * y(i - 1) + 32 * y(i) + 12 * y(i + 1) + 6 * y(i + 2) + 3 * y(i + 3)) / 77,
                1);
    }
    for (int i = std::max(0, n - 3); i < n; ++i)
        out.Add(T[i]->x, y(i), 1);
    // With x fixed the area is proportional to y, so multiplying by a / b restores the area of T.
    const double a = T.SignedArea();
    const double b = out.SignedArea();
    // A line of zero area (no thickness) has nothing to keep.
    if (std::fabs(b) > 1e-6)
        Scale(out, a, b);
}

void SmoothCamberLine(const CPointArray& M, CPointArray& out)
{
    out.RemoveAll();
    const int n = M.GetSize();
    auto y = [&](int i) { return M[i]->y; };
    out.Add(0, 0, 1);
    for (int i = 1; i <= n - 2; ++i) {
        const double x = M[i]->x;
        // These points are dropped, not copied: the line runs straight from the fixed zero at each
        // end to the nearest kept point.
        if (x < 5 || x > 95 || i - 2 < 0 || i + 3 > n - 1)
            continue;
        out.Add(x,
            (6 * y(i - 2) + 14 * y(i - 1) + 32 * y(i) + 16 * y(i + 1) + 4 * y(i + 2) + 2 * y(i + 3)) / 74, 1);
    }
    out.Add(100, 0, 1);
    const double a = M.SignedArea();
    const double b = out.SignedArea();
    if (std::fabs(b) > 1e-6)
        Scale(out, a, b);
}

void SmoothCatmullRomLine(const CPointArray& P, CPointArray& out)
{
    out.RemoveAll();
    const int n = P.GetSize();
    if (n < 5) {
        out.CopyFrom(P, 0);
        return;
    }
    out.Add(P[0]->x, P[0]->y, 1);
    out.Add(P[1]->x, P[1]->y, 1);
    for (int j = 2; j <= n - 3; ++j) {
        const CPenPoint& q = *P[j - 1];
        const CPenPoint& r = *P[j];
        const CPenPoint& s = *P[j + 1];
        const double g = std::hypot(s.x - q.x, s.y - q.y);
        if (g <= 1e-8)
            continue; // the neighbours coincide: no segment to lay the point on
        // The point's share of the distance between its neighbours places it on the spline, which
        // passes through q at t = 0 and s at t = 1. The point itself is no control point, so a
        // lone bump is halved: 2.4 among neighbours at 2 becomes 2.2 before the rescaling.
        const double t = std::hypot(r.x - q.x, r.y - q.y) / g;
        auto spline = [t](double p0, double p1, double p2, double p3) {
            return 0.5
                * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t
                    + (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
        };
        const double xs = spline(P[j - 2]->x, q.x, s.x, P[j + 2]->x);
        const double ys = spline(P[j - 2]->y, q.y, s.y, P[j + 2]->y);
        out.Add((xs + r.x) * 0.5, (ys + r.y) * 0.5, 1);
    }
    out.Add(P[n - 2]->x, P[n - 2]->y, 1);
    out.Add(P[n - 1]->x, P[n - 1]->y, 1);
    const double a = P.SignedArea();
    const double b = out.SignedArea();
    if (b > 1e-6)
        Scale(out, a, b);
}

void SmoothWeighted(CProfilo& section)
{
    auto inRange = [](int n) { return n >= kSmoothingPoints - 1 && n <= kSmoothingPoints + 1; };
    // The weights go by index and not by x, so the strength of the smoothing depends on how
    // densely the points lie.
    if (!inRange(section.m_upper.GetSize()) || !inRange(section.m_lower.GetSize()))
        section.Resample(kSmoothingPoints, true);
    CPointArray T, M, T2, M2;
    section.SplitThicknessCamber(T, M);
    SmoothHalfThicknessLine(T, T2);
    SmoothCamberLine(M, M2);
    Rebuild(section, T2, M2);
}

void SmoothCatmullRom(CProfilo& section)
{
    CPointArray T, M, T2, M2;
    section.SplitThicknessCamber(T, M);
    SmoothCatmullRomLine(T, T2);
    SmoothCatmullRomLine(M, M2);
    Rebuild(section, T2, M2);
}

void Roughen(CProfilo& section, CRandom15& random)
{
    // The quotient runs from 0 to 32767 / 65534 = 0.5, so subtracting 0.25 centres the noise on
    // zero.
    for (CPointArray* surface : { &section.m_upper, &section.m_lower })
        for (int i = 0; i < surface->GetSize(); ++i)
            (*surface)[i]->y += random.Next() / 65534.0 - 0.25;
    section.m_upper.DropResampled();
    section.m_lower.DropResampled();
}

NormalFrame NormalizeInMemory(CProfilo& section)
{
    NormalFrame frame;
    if (section.m_upper.GetSize() < 3 || section.m_lower.GetSize() < 3)
        return frame;
    // The chord ends as the record's normalisation takes them.
    const CPenPoint& u0 = *section.m_upper[0];
    const CPenPoint& l0 = *section.m_lower[0];
    const CPenPoint& un = *section.m_upper.GetLast();
    const CPenPoint& ln = *section.m_lower.GetLast();
    // The ends must be read before Normalize changes the points.
    frame.xLE = std::min(u0.x, l0.x);
    frame.yLE = (u0.y + l0.y) / 2.0;
    frame.xTE = std::max(un.x, ln.x);
    frame.yTE = (un.y + ln.y) / 2.0;
    frame.set = frame.xTE > frame.xLE;
    section.Normalize(false);
    return frame;
}

// Undoes the normalisation by scaling, then adding the line between the stored chord ends. With
// xLE = 10, xTE = 60, yLE = 1 and yTE = 3, g is 0.5 and the point (50, 4) goes to x = 10 + 25 =
// 35, y = 2 + 0.5 + 1.5 = 4. An unset frame changes nothing.
void RestoreFrame(CProfilo& section, const NormalFrame& frame)
{
    if (!frame.set)
        return;
    const double g = (frame.xTE - frame.xLE) / 100.0;
    for (CPointArray* surface : { &section.m_upper, &section.m_lower }) {
        for (int i = 0; i < surface->GetSize(); ++i) {
            CPenPoint* p = (*surface)[i];
            const double xn = p->x;
            p->x = frame.xLE + xn * g;
            p->y = p->y * g + (100.0 - xn) * frame.yLE / 100.0 + xn * frame.yTE / 100.0;
        }
        surface->DropResampled();
    }
}

bool StoreSmoothed(const CProfilo& working, const NormalFrame& frame, int mode,
    const std::string& sectionName, long loadedId, const std::string& saveAsName, CDatabase* database,
    std::string& storedName)
{
    // A copy takes the new name, id and frame, so the caller's section stays as it was.
    CProfilo record = working;
    record.m_name = mode == 2 ? saveAsName : sectionName;
    int fatal = 0;
    record.Validate(fatal, false);
    if (fatal != 0)
        return false;
    bool ok;
    if (mode == 1) {
        // Over the loaded row: back in the stored frame, so that the store's normalisation
        // removes the stored tilt and moves the stored polars with it.
        if (loadedId <= 0)
            return false;
        record.m_id = loadedId;
        RestoreFrame(record, frame);
        ok = record.NormalizeAndSave(-1, 0, database);
    } else {
        // A new row; a name already taken gets "~1", "~2" ... from the store.
        record.m_id = -1;
        ok = record.Save(-1, 0, database);
    }
    if (ok)
        storedName = record.m_name;
    return ok;
}

} // namespace velmora
