/*
 * Builds and applies 2D affine transformations held as six coefficients, and carries lists of
 * marked points through the same motions. Each builder fills an elementary matrix and hands it to
 * ComposeAfter, which multiplies it in front of the current one, so calls take effect in the order
 * they are made. Changing the coefficients sets two cached answers to 255, meaning unknown, and
 * the similarity and orientation tests work them out again on demand. The point lists either build
 * a transformation and apply it to their records or move the points directly.
 */
#include "drawing/model/transform_2d.h"

#include "drawing/model/record_stream.h"
#include "kernel/curves/transforms.h"
#include "kernel/curves/vector_math.h"
#include "platform/device/drawing_device.h"

#include <cmath>
#include <limits>

namespace velmora {

namespace {
constexpr double kTransformTol = 1e-7;
constexpr double kObliqueLimit = 1.5393804002589986;  // 0.49 pi
}  // namespace

void CTransform2D::SetIdentity()
{
    static constexpr double id[6] = { 1, 0, 0, 0, 1, 0 };
    for (int i = 0; i < 6; ++i)
        m[i] = id[i];
    // Both answers are known to be yes for the identity, so they are set here instead of being
    // left at 255.
    similarityState = orientationState = 1;
}

// All six results are computed before m is written, because m[0], for one, feeds both r0 and r3.
// With a scale by 2 in m and a translation by 5 in e, r0 is 2 and r2 is 5, so x = 1 goes to 7:
// scaled first, then moved.
void CTransform2D::ComposeAfter(const double e[6])
{
    // e . T as 3x3 matrices with the last row 0 0 1.
    const double r0 = e[0] * m[0] + e[1] * m[3];
    const double r1 = e[0] * m[1] + e[1] * m[4];
    const double r2 = e[0] * m[2] + e[1] * m[5] + e[2];
    const double r3 = e[3] * m[0] + e[4] * m[3];
    const double r4 = e[3] * m[1] + e[4] * m[4];
    const double r5 = e[3] * m[2] + e[4] * m[5] + e[5];
    m[0] = r0;
    m[1] = r1;
    m[2] = r2;
    m[3] = r3;
    m[4] = r4;
    m[5] = r5;
    Changed();
}

void CTransform2D::Multiply(const CTransform2D& other)
{
    const double e[6] = { other.m[0], other.m[1], other.m[2], other.m[3], other.m[4], other.m[5] };
    ComposeAfter(e);
}

int CTransform2D::Translate(double dx, double dy)
{
    const double e[6] = { 1, 0, dx, 0, 1, dy };
    ComposeAfter(e);
    return 1;
}

// Turns about the origin, so an earlier translation is turned as well: after Translate(1, 0), a
// quarter turn puts the origin at (0, 1).
int CTransform2D::Rotate(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double e[6] = { c, -s, 0, s, c, 0 };
    ComposeAfter(e);
    return 1;
}

// The last column is p minus the rotated p, which keeps p fixed. For p = (1, 0) and a quarter turn
// it is (1, -1), and (1, 0) maps to itself.
int CTransform2D::RotateAbout(const CPenPoint& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double e[6] = { c, -s, (1 - c) * p.x + s * p.y, s, c, p.y - (s * p.x + c * p.y) };
    ComposeAfter(e);
    return 1;
}

// The offset (1 - s) * p holds p in place: with sx = 2 and p.x = 10 it is -10, so 10 stays 10 and
// 12 becomes 14.
int CTransform2D::ScaleAbout(const CPenPoint& p, double sx, double sy)
{
    const double e[6] = { sx, 0, (1 - sx) * p.x, 0, sy, (1 - sy) * p.y };
    ComposeAfter(e);
    return 1;
}

// Reflects by moving a point back twice its signed distance along the unit normal n of the line.
// For the line through (0, 3) and (1, 3), n is (0, -1) and e0 is -3, which gives y' = 6 - y.
int CTransform2D::MirrorAbout(const CPenPoint& p1, const CPenPoint& p2)
{
    kernel::CKPoint v { p2.y - p1.y, p1.x - p2.x };
    kernel::CKPoint n { 0.0, 0.0 };
    // A zero normal cannot be normalised and stays zero: the identity.
    if (!kernel::VecNormalise(v, &n))
        n = { 0.0, 0.0 };
    const double e0 = n.x * p1.x + n.y * p1.y;
    const double e[6] = { 1 - 2 * n.x * n.x, -2 * n.x * n.y, 2 * e0 * n.x, -2 * n.x * n.y, 1 - 2 * n.y * n.y,
        2 * e0 * n.y };
    ComposeAfter(e);
    return 1;
}

// Shears along x about the height y0, which stays fixed: with y0 = 2 and an angle of pi/4, (0, 5)
// goes to (-3, 5). The angle is clamped because the tangent grows without bound towards pi/2, and
// the caller gets back the angle really used.
double CTransform2D::Oblique(double y0, double angle)
{
    if (angle > kObliqueLimit)
        angle = kObliqueLimit;
    else if (angle < -kObliqueLimit)
        angle = -kObliqueLimit;
    Translate(0, -y0);
    const double e[6] = { 1, -std::tan(angle), 0, 0, 1, 0 };
    ComposeAfter(e);
    Translate(0, y0);
    return angle;
}

// The return value is the flat index of the element written, so row 1, column 2 gives 5. The
// column is checked before the row, and a rejected call leaves m and the cached answers alone.
int CTransform2D::SetElement(int row, int column, double value)
{
    if (column < 0 || column > 2)
        return 0;
    if (row < 0 || row > 1)
        return row;
    m[row * 3 + column] = value;
    Changed();
    return row * 3 + column;
}

double CTransform2D::GetElement(int row, int column) const
{
    if (row < 0 || row > 1 || column < 0 || column > 2)
        return 1.0;
    return m[row * 3 + column];
}

void CTransform2D::TransformPoint(double& x, double& y) const
{
    // Both results are formed before x is overwritten, since y' needs the old x.
    const double nx = m[0] * x + m[1] * y + m[2];
    const double ny = m[3] * x + m[4] * y + m[5];
    x = nx;
    y = ny;
}

void CTransform2D::TransformPointRecord(CPenPoint& p) const
{
    TransformPoint(p.x, p.y);
    p.pen = 1;
}

// Leaves out m[2] and m[5], because a difference between two points does not change under
// translation.
void CTransform2D::TransformVector(double& x, double& y) const
{
    const double nx = m[0] * x + m[1] * y;
    const double ny = m[3] * x + m[4] * y;
    x = nx;
    y = ny;
}

// Maps the origin and a point on the unit circle and measures the direction between the images, so
// the translation cancels out. The result lies between -pi and pi, whatever range the input was
// in.
void CTransform2D::TransformAngle(double& angle) const
{
    double ox = 0, oy = 0, px = std::cos(angle), py = std::sin(angle);
    TransformPoint(ox, oy);
    TransformPoint(px, py);
    angle = std::atan2(py - oy, px - ox);
}

// Works like TransformAngle with the point at the given length, so uneven scaling changes the
// length according to the direction. A negative length comes back positive with the angle turned
// round, and a zero length loses its direction.
void CTransform2D::TransformAngleAndLength(double& angle, double& length) const
{
    double ox = 0, oy = 0, px = length * std::cos(angle), py = length * std::sin(angle);
    TransformPoint(ox, oy);
    TransformPoint(px, py);
    angle = std::atan2(py - oy, px - ox);
    length = std::hypot(px - ox, py - oy);
    if (std::isinf(length))
        length = std::numeric_limits<double>::infinity();
}

kernel::CKCurve* CTransform2D::TransformCurve(kernel::CKCurve* curve) const
{
    if (!curve)
        return nullptr;
    kernel::CKTransform t { m[0], m[1], m[2], m[3], m[4], m[5] };
    return kernel::CurveTransform(curve, &t);
}

// Sums all six deviations, so several small ones can fail together although each is below the
// tolerance. The translation counts too.
bool CTransform2D::IsIdentity() const
{
    return std::fabs(m[0] - 1) + std::fabs(m[4] - 1) + std::fabs(m[1]) + std::fabs(m[2]) + std::fabs(m[3])
        + std::fabs(m[5])
        < kTransformTol;
}

bool CTransform2D::IsTranslationOnly() const
{
    return std::fabs(m[0] - 1) < kTransformTol && std::fabs(m[4] - 1) < kTransformTol
        && std::fabs(m[1]) < kTransformTol && std::fabs(m[3]) < kTransformTol;
}

// Not const, because the answer is cached until the coefficients change. A determinant of zero
// counts as not preserving.
bool CTransform2D::IsOrientationPreserving()
{
    if (orientationState == 255)
        orientationState = Determinant() > 0 ? 1 : 0;
    return orientationState == 1;
}

bool CTransform2D::IsUnrotatedSimilarity()
{
    if (similarityState == 255) {
        // Rows of equal length and columns at right angles: scales of 2 and 2 pass, 2 and 3 fail
        // with 4 against 9.
        std::uint8_t answer = (std::fabs(m[0] * m[0] + m[1] * m[1] - (m[3] * m[3] + m[4] * m[4])) < kTransformTol
                                  && std::fabs(m[0] * m[1] + m[3] * m[4]) < kTransformTol)
            ? 1
            : 0;
        // The x axis must also keep its direction. A flip of y passes this, while a flip of x or a
        // half turn gives the angle pi and fails.
        if (answer) {
            double a = 0.0;
            TransformAngle(a);
            if (std::fabs(a) >= kTransformTol)
                answer = 0;
        }
        similarityState = answer;
    }
    return similarityState == 1;
}

void CTransform2D::ApplyToDeviceContext(CDrawingDevice& device) const
{
    CDeviceTransform t;
    t.m11 = m[0];
    t.m12 = -m[3];
    t.m21 = -m[1];
    t.m22 = m[4];
    t.dx = m[2];
    t.dy = m[5];
    device.SetWorldTransform(t);
}

// A matrix within the tolerance of the identity is stored as the single byte, so its tiny
// deviations are gone after reading.
void CTransform2D::Write(CRecordStream& s) const
{
    if (IsIdentity()) {
        s.WriteUInt8(1);
        return;
    }
    s.WriteUInt8(0);
    for (double v : m)
        s.WriteDouble(v);
}

int CTransform2D::Read(CRecordStream& s)
{
    std::uint8_t identity = 0;
    if (!s.ReadUInt8(identity))
        return 0;
    if (identity == 1) {
        SetIdentity();
        return 1;
    }
    // Read into a local array and checked once after the loop, so a stream cut short leaves the
    // current matrix intact.
    double v[6];
    for (double& x : v)
        s.ReadDouble(x);
    if (s.Failed())
        return 0;
    for (int i = 0; i < 6; ++i)
        m[i] = v[i];
    Changed();
    return 1;
}

// Selection, change flags, the second point and the four values are not stored. The order of the
// fields must match Read.
void CPointPair::Write(CRecordStream& s) const
{
    s.WriteCountedString(GetVersionTag());
    s.WriteDouble(first.x);
    s.WriteDouble(first.y);
    s.WriteDouble(weight);
    s.WriteInt32(index);
    if (s.MemoryFields()) {
        s.WriteDouble(memoryValue);
        s.WriteInt32(memoryInt);
    }
}

int CPointPair::Read(CRecordStream& s)
{
    if (!s.CheckVersionTag(GetVersionTag()))
        return 0;
    double x = 0, y = 0, w = 0, mv = 0;
    std::int32_t i = 0, mi = 0;
    s.ReadDouble(x);
    s.ReadDouble(y);
    s.ReadDouble(w);
    s.ReadInt32(i);
    if (s.MemoryFields()) {
        s.ReadDouble(mv);
        s.ReadInt32(mi);
    }
    if (s.Failed())
        return 0;
    first.x = x;
    first.y = y;
    weight = w;
    index = i;
    // Without memory fields in the stream these two become 0, replacing what the record held.
    memoryValue = mv;
    memoryInt = mi;
    return 1;
}

// The list keeps ownership. The pointer stays valid while the list grows, as the records are
// allocated one by one, and ends with RemoveAll.
CPointPair* CPointPairArray::AddNew()
{
    m_pairs.push_back(std::make_unique<CPointPair>());
    return m_pairs.back().get();
}

int CPointPairArray::AddCopy(const CPointPair& record)
{
    m_pairs.push_back(std::make_unique<CPointPair>(record));
    return GetSize() - 1;
}

void CPointPairArray::CopyFrom(const CPointPairArray& other, bool append)
{
    // Copying a list onto itself would otherwise empty the source first or, with append, grow the
    // vector during the loop over it.
    if (&other == this)
        return;
    if (!append)
        RemoveAll();
    listValue = other.listValue;
    for (const auto& p : other.m_pairs)
        AddCopy(*p);
}

void CPointPairArray::ClearChangeMarks()
{
    for (auto& p : m_pairs)
        p->changed = p->mark = 0;
}

void CPointPairArray::SetAllSelected(std::uint8_t flag)
{
    for (auto& p : m_pairs)
        p->selected = flag;
}

// Moves only the first point of each record; the second point and the weight stay as they are.
void CPointPairArray::Apply(const CTransform2D& t)
{
    for (auto& p : m_pairs) {
        t.TransformPoint(p->first.x, p->first.y);
        p->changed = 0;
    }
}

void CPointPairArray::Translate(double dx, double dy)
{
    for (auto& p : m_pairs) {
        p->first.x += dx;
        p->first.y += dy;
        p->changed = 0;
    }
}

void CPointPairArray::RotateAbout(const CPenPoint& centre, double angle)
{
    CTransform2D t;
    t.RotateAbout(centre, angle);
    Apply(t);
}

void CPointPairArray::ScaleAbout(const CPenPoint& centre, double factor)
{
    for (auto& p : m_pairs) {
        p->first.x = centre.x + factor * (p->first.x - centre.x);
        p->first.y = centre.y + factor * (p->first.y - centre.y);
        p->changed = 0;
    }
}

void CPointPairArray::MirrorAbout(const CPenPoint& p1, const CPenPoint& p2)
{
    CTransform2D t;
    t.MirrorAbout(p1, p2);
    Apply(t);
}

int CPointPairArray::Write(CRecordStream& s) const
{
    s.WriteCountedString(GetVersionTag());
    s.WriteInt32(GetSize());
    for (const auto& p : m_pairs)
        p->Write(s);
    s.WriteDouble(listValue);
    return 1;
}

int CPointPairArray::Read(CRecordStream& s)
{
    // Tag (4 bytes at least), x, y, weight and index.
    constexpr std::size_t kMinRecord = 4 + 8 + 8 + 8 + 4;
    if (!s.CheckVersionTag(GetVersionTag())) {
        s.ReportDamaged();
        return 0;
    }
    RemoveAll();
    std::int32_t n = 0;
    if (!s.ReadCount(n, kMinRecord + (s.MemoryFields() ? 12 : 0))) {
        s.ReportDamaged();
        return 0;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        // The new record is in the list before it is read, so a failure has to clear the list to
        // leave no half-read entry behind.
        if (!AddNew()->Read(s)) {
            RemoveAll();
            s.ReportDamaged();
            return 0;
        }
    }
    double value = 0.0;
    if (!s.ReadDouble(value)) {
        RemoveAll();
        s.ReportDamaged();
        return 0;
    }
    listValue = value;
    return 1;
}

}  // namespace velmora
