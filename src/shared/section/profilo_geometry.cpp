// The geometry operations of the section record: normalisation, nose radius and trailing-edge
// gap, the simple shape changes, thickness and camber, point reduction and repanelling through
// the in-process XFoil geometry, and drawing.
#include "shared/section/profilo.h"

#include "platform/device/drawing_device.h"
#include "platform/reporter.h"
#include "shared/database/database.h"
#include "shared/database/database_transaction.h"
#include "shared/database/table_polari_coordinate.h"
#include "shared/database/table_polari_header.h"
#include "shared/util/value_utils.h"
#include "shared/geometry/xfoil_geometry.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kRepanelFailed = 64603;
// Stored polars are corrected only for a tilt above this (degrees).
constexpr double kLeastPolarShift = 0.3;
// Bisectors whose slopes differ by less than this are taken as parallel; chords closer to
// vertical than this are taken as vertical.
constexpr double kBisectorTolerance = 0.00001;
// The repanelled outline leaves out the lower nose point when it repeats the upper one.
constexpr double kXFoilNoseTolerance = 0.000001;
constexpr int kXFoilSurfacePoints = 125;
constexpr double kPi = std::numbers::pi;

bool HasAtLeast(const CPointArray& a, int n)
{
    return a.GetSize() >= n;
}

struct Bisector {
    double k = 0.0;
    double c = 0.0;
};

// Perpendicular bisector of the chord from a to b: through its midpoint, turned 90 degrees from
// its direction. For (0, 0) and (2, 2) the midpoint is (1, 1) and the angle 135 degrees, giving k
// = -1 and c = 2. A chord with hardly any x extent gets the slope 0.
Bisector ChordBisector(const CPenPoint& a, const CPenPoint& b)
{
    const double mx = (a.x + b.x) / 2.0;
    const double my = (a.y + b.y) / 2.0;
    const double angle
        = std::fabs(b.x - a.x) < kBisectorTolerance ? 0.0 : std::atan2(b.y - a.y, b.x - a.x) + kPi / 2.0;
    Bisector l;
    l.k = std::tan(angle);
    l.c = my - l.k * mx;
    return l;
}

double Distance(double x0, double y0, const CPenPoint& p)
{
    return std::hypot(p.x - x0, p.y - y0);
}

// The closed outline in chord fractions: the upper surface from the trailing edge to the nose,
// then the lower one, without its first point when that repeats the upper nose.
void XFoilOutline(const CProfilo& p, std::vector<double>& x, std::vector<double>& y)
{
    x.clear();
    y.clear();
    for (int i = p.m_upper.GetSize() - 1; i >= 0; --i) {
        x.push_back(p.m_upper.GetAt(i)->x / 100.0);
        y.push_back(p.m_upper.GetAt(i)->y / 100.0);
    }
    for (int i = 0; i < p.m_lower.GetSize(); ++i) {
        if (i == 0 && !p.m_upper.IsEmpty()
            && std::fabs(p.m_lower.GetAt(0)->y - p.m_upper.GetAt(0)->y) <= kXFoilNoseTolerance)
            continue;
        x.push_back(p.m_lower.GetAt(i)->x / 100.0);
        y.push_back(p.m_lower.GetAt(i)->y / 100.0);
    }
}

// Splits panel nodes (TE - upper - LE - lower - TE, chord fractions) into the two surfaces: the
// nodes up to the first rise of x go, reversed, to the upper surface; the rest to the lower.
void SplitNodes(const float* x, const float* y, int n, CPointArray& upper, CPointArray& lower)
{
    // The arrays count from 1; element 0 is not read. With x = 1, 0.5, 0, 0.5, 1 the first three
    // nodes go to the upper surface, each inserted in front so that it runs from nose to tail, and
    // the last two to the lower one, which gets no nose point of its own. A later fall in x does
    // not switch back.
    upper.RemoveAll();
    lower.RemoveAll();
    bool onLower = false;
    for (int i = 1; i <= n; ++i) {
        if (i > 1 && x[i] > x[i - 1])
            onLower = true;
        const double px = static_cast<double>(x[i]) * 100.0;
        const double py = static_cast<double>(y[i]) * 100.0;
        if (onLower)
            lower.Add(px, py, 1);
        else
            upper.InsertAt(0, px, py, 1);
    }
}

void SplitNodes(
    const std::vector<double>& x, const std::vector<double>& y, CPointArray& upper, CPointArray& lower)
{
    std::vector<float> fx(x.size() + 1);
    std::vector<float> fy(y.size() + 1);
    for (size_t i = 0; i < x.size(); ++i) {
        fx[i + 1] = static_cast<float>(x[i]);
        fy[i + 1] = static_cast<float>(y[i]);
    }
    SplitNodes(fx.data(), fy.data(), static_cast<int>(x.size()), upper, lower);
}

} // namespace

// Scales by 100 / chord and subtracts the height of the line from leading to trailing edge, so the
// tilt is removed by a shear, not a rotation. With the leading edge (0, 0) and the trailing edge
// (50, 1), the point (25, 3) gets g = 2, x = 50 and y = (3 - 0.5) * 2 = 5. xTE must differ from
// xLE, which Normalize checks first.
void CProfilo::NormalizePoint(double xLE, double yLE, double xTE, double yTE, double& x, double& y)
{
    const double g = 100.0 / (xTE - xLE);
    const double xn = (x - xLE) * g;
    y = (y - (100.0 - xn) * yLE / 100.0 - xn * yTE / 100.0) * g;
    x = xn;
}

double CProfilo::Normalize(bool /*shiftStoredPolars: see the header*/)
{
    if (!HasAtLeast(m_upper, 3) || !HasAtLeast(m_lower, 3))
        return 0.0;
    const CPenPoint u0 = *m_upper.GetAt(0);
    const CPenPoint l0 = *m_lower.GetAt(0);
    const CPenPoint un = *m_upper.GetLast();
    const CPenPoint ln = *m_lower.GetLast();
    const double xLE = std::min(u0.x, l0.x);
    const double yLE = (u0.y + l0.y) / 2.0;
    const double xTE = std::max(un.x, ln.x);
    const double yTE = (un.y + ln.y) / 2.0;
    // Negated so that a NaN is refused along with a zero or reversed chord. The 0 returned here
    // and above is the same answer as for a section without tilt.
    if (!(xTE > xLE))
        return 0.0;
    // Tilt in degrees, positive when the trailing edge lies below the nose: from (0, 0) to (100,
    // -1) it is about 0.57.
    const double angle = std::atan2(yLE - yTE, xTE - xLE) * 180.0 / kPi;
    for (CPointArray* surface : { &m_lower, &m_upper })
        for (int i = 0; i < surface->GetSize(); ++i) {
            CPenPoint* p = surface->GetAt(i);
            NormalizePoint(xLE, yLE, xTE, yTE, p->x, p->y);
        }
    m_upper.DropResampled();
    m_lower.DropResampled();
    // xLE was the smaller of the two first x, so at least one surface now starts at x = 0. If the
    // other starts later, for example at 0.3, it gets a copy of that nose point in front.
    const CPenPoint upperNose = *m_upper.GetAt(0);
    if (std::fabs(m_upper.GetAt(0)->x) > 0.01)
        m_upper.InsertCopyAt(0, *m_lower.GetAt(0));
    if (std::fabs(m_lower.GetAt(0)->x) > 0.01)
        m_lower.InsertCopyAt(0, upperNose);
    return angle;
}

// Rows are edited one by one without a transaction here; a failure halfway returns false with
// earlier rows already changed, and the caller has to roll back, as NormalizeAndSave does.
bool CProfilo::ShiftStoredPolars(double angle, CDatabase* database) const
{
    CTablePolariHeader headers(database);
    headers.m_strFilter = "[Fk_Id_Profilo] = ?";
    headers.m_filterParams = { m_id };
    if (!headers.SafeOpen(CMioRecordset::snapshot))
        return false;
    std::vector<long> polars;
    while (!headers.IsEOF()) {
        polars.push_back(headers.m_Id);
        headers.MoveNext();
    }
    headers.Close();
    for (const long polar : polars) {
        CTablePolariCoordinate points(database);
        points.m_strFilter = "[Fk_Id_Polare] = ?";
        points.m_filterParams = { polar };
        points.m_strSort = "[Alfa]";
        if (!points.SafeOpen(CMioRecordset::dynaset))
            return false;
        while (!points.IsEOF()) {
            const double alpha = velmora::RoundOutward(points.GetAlfa() + angle, 0.5);
            if (!points.SafeEdit() || !points.SetAlfa(alpha) || !points.SafeUpdate())
                return false;
            points.MoveNext();
        }
        points.Close();
    }
    return true;
}

bool CProfilo::NormalizeAndSave(int libraryCode, long idInLibrary, CDatabase* database)
{
    if (database == nullptr)
        return false;
    const CProfilo before = *this;
    const double angle = Normalize(true);
    // RetryWhenBusy may run the block again, so each attempt starts from this normalised copy. The
    // angle is taken once, outside the block: normalising a second time would give about 0.
    const CProfilo normalised = *this;
    const bool ok = RetryWhenBusy(*database, [&] {
        *this = normalised;
        CDatabaseTransaction transaction(*database);
        bool done = transaction.Started();
        // The polars move inside the same transaction as the section, so neither is stored without
        // the other.
        if (done && m_id > 0 && std::fabs(angle) > kLeastPolarShift)
            done = ShiftStoredPolars(angle, database);
        done = done && Save(libraryCode, idInLibrary, database) && transaction.Commit();
        if (!done)
            transaction.Rollback();
        return done;
    });
    if (!ok)
        *this = before;
    return ok;
}

// Point i of each surface forms a chord with its own nose point, and the two bisectors meet in the
// centre of a nose circle. With both noses at (0, 0) and the points (1, 1) and (1, -1) the centre
// is (1, 0) and the radius 1. The result averages the distances over the circles found; -1 stands
// for no result.
double CProfilo::GetLeadingEdgeRadius() const
{
    if (!HasAtLeast(m_upper, 3) || !HasAtLeast(m_lower, 3))
        return -1.0;
    const int n = std::max(1, (m_upper.GetSize() + m_lower.GetSize()) / 30);
    const CPenPoint& u0 = *m_upper.GetAt(0);
    const CPenPoint& l0 = *m_lower.GetAt(0);
    double sum = 0.0;
    int count = 0;
    for (int i = 1; i <= n && i < m_upper.GetSize() && i < m_lower.GetSize(); ++i) {
        const CPenPoint& ui = *m_upper.GetAt(i);
        const CPenPoint& li = *m_lower.GetAt(i);
        const Bisector a = ChordBisector(u0, ui);
        const Bisector b = ChordBisector(l0, li);
        // Parallel bisectors have no common point and would divide by zero; the negated test skips
        // a NaN slope as well.
        if (!(std::fabs(a.k - b.k) > kBisectorTolerance))
            continue;
        const double x0 = (a.c - b.c) / (b.k - a.k);
        const double y0 = (b.k * a.c - a.k * b.c) / (b.k - a.k);
        sum += Distance(x0, y0, ui) + Distance(x0, y0, li) + Distance(x0, y0, u0) + Distance(x0, y0, l0);
        count += 4;
    }
    return count > 0 ? sum / count : -1.0;
}

double CProfilo::GetTrailingEdgeGap() const
{
    if (m_upper.GetSize() <= 2 || m_lower.GetSize() <= 2)
        return -1.0;
    return m_upper.GetLast()->y - m_lower.GetLast()->y;
}

// percent is a change, not a factor: 0 keeps the surface, -100 puts it on the mean line. With y =
// 6, the other surface at -2 and percent 20, m is 2 and the new y is 2 + 120 * 4 * 0.01 = 6.8.
void CProfilo::ScaleSurfaceThickness(int percent, CPointArray& surface, CPointArray otherCopy)
{
    for (int i = 0; i < surface.GetSize(); ++i) {
        CPenPoint* p = surface.GetAt(i);
        const double m = (p->y + otherCopy.YAtX(p->x, false)) / 2.0;
        p->y = m + (percent + 100) * (p->y - m) * 0.01;
    }
    surface.DropResampled();
}

void CProfilo::ScaleThickness(int upperPercent, int lowerPercent)
{
    // Both copies are taken before either surface changes; otherwise the lower one would be
    // measured against an upper surface already scaled.
    const CPointArray upper = m_upper;
    const CPointArray lower = m_lower;
    ScaleSurfaceThickness(upperPercent, m_upper, lower);
    ScaleSurfaceThickness(lowerPercent, m_lower, upper);
}

// s runs from 0 at x = 0 over 1 at the peak to 2 at x = 100, so the added sine rises to height and
// falls back to 0. With peak 40 and height 2, x = 20 gives s = 0.5 and x = 70 gives s = 1.5, each
// adding about 1.41. The end points are left out.
void CProfilo::AddSineCamberToSurface(double peak, double height, CPointArray& surface)
{
    for (int i = 1; i + 1 < surface.GetSize(); ++i) {
        CPenPoint* p = surface.GetAt(i);
        const double s = p->x <= peak ? p->x / peak : (p->x - peak) / (100.0 - peak) + 1.0;
        p->y += height * std::sin(s * kPi / 2.0);
    }
    surface.DropResampled();
}

void CProfilo::AddSineCamber(double peak, double height)
{
    AddSineCamberToSurface(peak, height, m_upper);
    AddSineCamberToSurface(peak, height, m_lower);
}

// Two linear stretches that meet at the moved station, with the end points fixed. From 30 to 40, x
// = 15 becomes 20 and x = 65 becomes 40 + 35 * 60 / 70 = 70.
void CProfilo::MoveSurfaceStation(int from, int to, CPointArray& surface)
{
    const double f = from;
    const double t = to;
    for (int i = 1; i + 1 < surface.GetSize(); ++i) {
        CPenPoint* p = surface.GetAt(i);
        p->x = p->x <= f ? t * p->x / f : t + (p->x - f) * (100.0 - t) / (100.0 - f);
    }
    surface.DropResampled();
}

void CProfilo::MoveStation(int from, int to)
{
    MoveSurfaceStation(from, to, m_upper);
    MoveSurfaceStation(from, to, m_lower);
}

// The stations are those of the upper surface, with the lower one interpolated there; y = 8 above
// and -2 below give a half thickness of 5 and a camber of 3.
void CProfilo::SplitThicknessCamber(CPointArray& halfThickness, CPointArray& camber)
{
    halfThickness.RemoveAll();
    camber.RemoveAll();
    for (int i = 0; i < m_upper.GetSize(); ++i) {
        const CPenPoint& p = *m_upper.GetAt(i);
        const double yl = m_lower.YAtX(p.x, false);
        halfThickness.Add(p.x, (p.y - yl) / 2.0, 1);
        camber.Add(p.x, (p.y + yl) / 2.0, 1);
    }
}

// Both surfaces get the stations of halfThickness, so their point counts become equal. The
// arguments must not be this section's own surfaces, since those are emptied before halfThickness
// is read.
void CProfilo::BuildFromThicknessCamber(const CPointArray& halfThickness, const CPointArray& camber)
{
    CPointArray mean = camber;
    mean.DropResampled();
    m_upper.RemoveAll();
    m_lower.RemoveAll();
    for (int i = 0; i < halfThickness.GetSize(); ++i) {
        const CPenPoint& p = *halfThickness.GetAt(i);
        const double c = mean.YAtX(p.x, false);
        m_upper.Add(p.x, c + p.y, 1);
        m_lower.Add(p.x, c - p.y, 1);
    }
}

// n counts points per surface in both branches, but Repanel takes the node count of the whole
// outline, hence the doubling.
bool CProfilo::Resample(int n, bool repanel)
{
    if (repanel)
        return Repanel(2 * n, 1.0f, 0.15f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f);
    m_lower.ReducePoints(n);
    m_upper.ReducePoints(n);
    return true;
}

bool CProfilo::Repanel(int nodeCount, float cvpar, float cterat, float ctrrat, float xsref1, float xsref2,
    float xpref1, float xpref2)
{
    // The thinning to 125 points a surface is part of the panelling input; it is done on a copy
    // so that a refused panelling leaves the section as it was.
    CProfilo work;
    work.m_upper = m_upper;
    work.m_lower = m_lower;
    work.Resample(kXFoilSurfacePoints, false);
    std::vector<double> x;
    std::vector<double> y;
    XFoilOutline(work, x, y);
    const velmora::XFoilPanelling panelling { nodeCount, cvpar, cterat, ctrrat, xsref1, xsref2, xpref1,
        xpref2 };
    const velmora::XFoilRepanelResult result = velmora::RepanelCoordinates(x, y, panelling);
    if (result.status != velmora::XFoilRepanelResult::Status::Ok) {
        velmora::ReportWarning(kRepanelFailed);
        return false;
    }
    SplitNodes(result.x, result.y, m_upper, m_lower);
    return true;
}

bool CProfilo::CopyToXFoil(velmora::CXFoilGeometry* geometry, bool intoBuffer)
{
    // Unlike Repanel, this thins the section itself, so its surfaces stay reduced even when the
    // outline proves too long.
    Resample(kXFoilSurfacePoints, false);
    std::vector<double> x;
    std::vector<double> y;
    XFoilOutline(*this, x, y);
    const int capacity = intoBuffer ? velmora::CXFoilGeometry::IBX : velmora::CXFoilGeometry::IZX;
    if (static_cast<int>(x.size()) > capacity)
        return false;
    float* gx = intoBuffer ? geometry->XB.data() : geometry->X.data();
    float* gy = intoBuffer ? geometry->YB.data() : geometry->Y.data();
    for (size_t i = 0; i < x.size(); ++i) {
        gx[i + 1] = static_cast<float>(x[i]);
        gy[i + 1] = static_cast<float>(y[i]);
    }
    (intoBuffer ? geometry->NB : geometry->N) = static_cast<int>(x.size());
    return true;
}

bool CProfilo::LoadIntoXFoil(velmora::CXFoilGeometry* geometry)
{
    geometry->INIT();
    if (!CopyToXFoil(geometry, true))
        return false;
    geometry->LBFLAP = false;
    geometry->LFLAP = false;
    geometry->XBF = 1.0f;
    geometry->YBF = 0.0f;
    geometry->SetBufferAirfoil();
    return geometry->CheckCornerAngles();
}

void CProfilo::CopyFromXFoil(const velmora::CXFoilGeometry* geometry, bool fromBuffer)
{
    if (fromBuffer)
        SplitNodes(geometry->XB.data(), geometry->YB.data(), geometry->NB, m_upper, m_lower);
    else
        SplitNodes(geometry->X.data(), geometry->Y.data(), geometry->N, m_upper, m_lower);
}

// One stroke from the nose along the upper surface to the tail, then back along the lower one, so
// an open trailing edge is closed by a line. y is subtracted because device rows grow downwards.
// With an empty upper surface nothing is drawn.
bool CProfilo::Draw(DrawTarget& dc, int originX, int originY, double scale, std::uint32_t colour) const
{
    dc.SelectSolidPen(1, colour);
    const auto px = [&](const CPenPoint& p) { return originX + velmora::TruncToPixel(scale * p.x + 0.499); };
    const auto py = [&](const CPenPoint& p) { return originY - velmora::TruncToPixel(scale * p.y + 0.499); };
    if (!m_upper.IsEmpty()) {
        dc.MoveTo(px(*m_upper.GetAt(0)), py(*m_upper.GetAt(0)));
        for (int i = 1; i < m_upper.GetSize(); ++i)
            dc.LineTo(px(*m_upper.GetAt(i)), py(*m_upper.GetAt(i)));
        for (int i = m_lower.GetSize() - 1; i >= 0; --i)
            dc.LineTo(px(*m_lower.GetAt(i)), py(*m_lower.GetAt(i)));
    }
    return dc.RestorePen();
}
