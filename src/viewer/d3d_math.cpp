/*
 * Builds the view and projection matrices of the 3D views and turns mouse drags into a rotation
 * and a translation. CTrackball keeps the two apart: a left drag recomputes the rotation from the
 * state saved at the press, while pans and zooms pile up step by step in the translation. A press
 * has to reach LeftDown or OtherDown before its moves reach Move, because they store the starting
 * point.
 */
#include "viewer/d3d_math.h"

#include <cmath>
#include <numbers>

namespace velmora {

namespace {

D3DVector Sub(const D3DVector& a, const D3DVector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

D3DVector Cross(const D3DVector& a, const D3DVector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const D3DVector& a, const D3DVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

D3DVector Normalise(const D3DVector& v)
{
    float l = std::sqrt(Dot(v, v));
    // A zero vector comes back unchanged, which avoids a division by zero.
    return l > 0 ? D3DVector{v.x / l, v.y / l, v.z / l} : v;
}

}  // namespace

D3DMatrix D3DMatrix::Identity()
{
    D3DMatrix r;
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1;
    return r;
}

D3DMatrix D3DMatrix::Translation(float x, float y, float z)
{
    D3DMatrix r = Identity();
    r.m[3][0] = x, r.m[3][1] = y, r.m[3][2] = z;
    return r;
}

D3DMatrix D3DMatrix::LookAtLH(const D3DVector& eye, const D3DVector& target, const D3DVector& up)
{
    // The up vector must not be parallel to the line of sight, or the cross product below is zero
    // and the axes collapse. With the eye at (0, 0, -5), the target at the origin and up (0, 1,
    // 0), the axes are the world's own and the origin lands at z = 5.
    D3DVector z = Normalise(Sub(target, eye));
    D3DVector x = Normalise(Cross(up, z));
    // Needs no normalising: z and x are already unit length and perpendicular.
    D3DVector y = Cross(z, x);
    D3DMatrix r = Identity();
    r.m[0][0] = x.x, r.m[0][1] = y.x, r.m[0][2] = z.x;
    r.m[1][0] = x.y, r.m[1][1] = y.y, r.m[1][2] = z.y;
    r.m[2][0] = x.z, r.m[2][1] = y.z, r.m[2][2] = z.z;
    r.m[3][0] = -Dot(x, eye), r.m[3][1] = -Dot(y, eye), r.m[3][2] = -Dot(z, eye);
    return r;
}

D3DMatrix D3DMatrix::Perspective(float aspect, float zNear, float zFar)
{
    // cot(π/8): the cotangent of the half angle of a 45-degree vertical field of view.
    const double half = std::numbers::pi / 8;
    const float c = static_cast<float>(std::cos(half) / std::sin(half));
    D3DMatrix r;
    r.m[0][0] = c / aspect;
    r.m[1][1] = c;
    // With m[2][3] copying z into w, depth after the division runs from 0 to 1. For planes 1 and
    // 101 this is 1.01 and the offset -1.01: z = 1 gives 0, and z = 101 gives 101 / 101 = 1. The
    // planes must differ.
    r.m[2][2] = zFar / (zFar - zNear);
    r.m[2][3] = 1;
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    return r;
}

D3DMatrix D3DMatrix::operator*(const D3DMatrix& o) const
{
    // The product goes into a separate matrix, so m = m * delta is sound.
    D3DMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[i][k] * o.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

std::array<float, 4> Transform(const std::array<float, 4>& p, const D3DMatrix& m)
{
    std::array<float, 4> r{};
    for (int j = 0; j < 4; ++j)
        r[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + p[3] * m.m[3][j];
    return r;
}

D3DQuaternion D3DQuaternion::Then(const D3DQuaternion& a, const D3DQuaternion& b)
{
    // The Hamilton product b·a: a's rotation first.
    return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
            b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

D3DMatrix D3DQuaternion::Matrix() const
{
    // Holds for unit quaternions only; another length would distort the model as well as turn it.
    D3DMatrix r = D3DMatrix::Identity();
    r.m[0][0] = 1 - 2 * (y * y + z * z), r.m[0][1] = 2 * (x * y + z * w), r.m[0][2] = 2 * (x * z - y * w);
    r.m[1][0] = 2 * (x * y - z * w), r.m[1][1] = 1 - 2 * (x * x + z * z), r.m[1][2] = 2 * (y * z + x * w);
    r.m[2][0] = 2 * (x * z + y * w), r.m[2][1] = 2 * (y * z - x * w), r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

D3DMatrix GLProjection(const D3DMatrix& p)
{
    D3DMatrix r = p;
    // Column 2 yields z and column 3 yields w, so this is 2z - w for every point: z = 0 becomes -w
    // and z = w stays w.
    for (int i = 0; i < 4; ++i)
        r.m[i][2] = 2 * p.m[i][2] - p.m[i][3];
    return r;
}

D3DMatrix RenderProjection(float aspect, const D3DVector& eye, const D3DVector& target, float worldZ)
{
    D3DVector e = Sub(eye, target);
    // The absolute value widens the range for zooms either way. An eye 100 from the target with
    // worldZ -50 gives d = 150, planes 1.5 and 1500. d must not be zero.
    float d = std::sqrt(Dot(e, e)) + std::fabs(worldZ);
    float f = static_cast<float>(10.0 * d), n = static_cast<float>(0.01 * d);
    D3DMatrix r = D3DMatrix::Perspective(aspect, n, f);
    // Algebraically what Perspective stored, but taken from the already rounded scale, so that the
    // two terms cancel at z = n.
    r.m[3][2] = -n * r.m[2][2];
    return r;
}

void CTrackball::Reset(int width, int height)
{
    *this = CTrackball();
    // Must follow the assignment above, which put the size back to 1 by 1.
    SetWindowSize(width, height);
}

bool CTrackball::Inside(int x, int y) const
{
    return x >= 2 && y >= 2 && x < m_width - 2 && y < m_height - 2;
}

D3DVector CTrackball::SpherePoint(int x, int y) const
{
    // The window's size must not be zero. In a 200 by 100 window the point (150, 50) gives sx =
    // 0.5, sy = 0 and z = 0.866.
    float sx = (x - m_width / 2.0f) / (m_width * m_radius / 2.0f);
    float sy = (y - m_height / 2.0f) / (m_height * m_radius / 2.0f);
    float mag = sx * sx + sy * sy;
    // Outside the circle the point is pulled to the rim: the corner (200, 100) becomes (0.707,
    // 0.707, 0). The result is thus always a unit vector, as Move needs.
    if (mag > 1) {
        float s = 1 / std::sqrt(mag);
        return {sx * s, sy * s, 0};
    }
    return {sx, sy, std::sqrt(1 - mag)};
}

void CTrackball::LeftDown(int x, int y)
{
    m_dragging = true;
    m_downPoint = SpherePoint(x, y);
    // Each move turns this saved rotation afresh, so rounding does not build up during a drag.
    m_down = m_now;
}

void CTrackball::OtherDown(int x, int y)
{
    m_x0 = x, m_y0 = y;
}

void CTrackball::Move(int x, int y, bool left, bool right, bool middle)
{
    if (left) {
        if (m_dragging) {
            // The shortest rotation from the pressed point to this one: axis from their cross product, angle
            // from their dot product (half-angle quaternion of two unit vectors).
            D3DVector to = SpherePoint(x, y);
            D3DVector axis = Cross(m_downPoint, to);
            D3DQuaternion q{axis.x, axis.y, axis.z, 1 + Dot(m_downPoint, to)};
            float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            // Opposite rim points give a zero quaternion with no defined axis; the identity stands
            // in. For a quarter turn, (0, 0, 1, 1) is scaled to (0, 0, 0.707, 0.707).
            q = l > 1e-12f ? D3DQuaternion{q.x / l, q.y / l, q.z / l, q.w / l} : D3DQuaternion{};
            m_now = D3DQuaternion::Then(m_down, q);
        }
        m_rotationMatrix = m_now.Matrix();
        m_dragging = true;
    }
    if (right || middle) {
        // Right wins when both buttons are held. Dragging 80 pixels across a window 800 wide pans
        // by 100 units.
        D3DMatrix delta = right ? D3DMatrix::Translation(1000.0f * (x - m_x0) / m_width,
                                                         1000.0f * (y - m_y0) / m_height, 0)
                                : D3DMatrix::Translation(0, 0, 500.0f * (y - m_y0) / m_height);
        m_translation = m_translation * delta;
        // The next move measures from here; otherwise the same distance would be added again.
        m_x0 = x, m_y0 = y;
    }
}

void CTrackball::Wheel(int delta)
{
    m_translation = m_translation * D3DMatrix::Translation(0, 0, 0.5f * delta);
}

}  // namespace velmora
