// The viewer's camera in Direct3D's conventions, worked by hand: projection, look-at, the
// matrices OpenGL is given, and the trackball.
#include "viewer/d3d_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace velmora::test {
namespace {

const D3DVector kEye{0, 0, 1000}, kTarget{0, 0, 0}, kUp{0, -1, 0};

std::array<float, 4> Project(const std::array<float, 4>& p, const D3DMatrix& m)
{
    std::array<float, 4> r = Transform(p, m);
    return {r[0] / r[3], r[1] / r[3], r[2] / r[3], r[3]};
}

TEST(D3DProjection, RestoreMatrixHoldsTheHalfAngleCotangentAndD3DDepth)
{
    const float a = 1600.0f / 1000.0f;
    D3DMatrix p = D3DMatrix::Perspective(a, 2, 10000);
    const double c = 1 / std::tan(std::numbers::pi / 8);  // 2.41421...
    EXPECT_NEAR(p.m[0][0], c / a, 1e-5);
    EXPECT_NEAR(p.m[1][1], 2.4142136, 1e-5);
    EXPECT_FLOAT_EQ(p.m[2][2], 10000.0f / 9998.0f);
    EXPECT_FLOAT_EQ(p.m[2][3], 1);
    EXPECT_FLOAT_EQ(p.m[3][2], -2 * 10000.0f / 9998.0f);
    EXPECT_EQ(p.m[3][3], 0);
    // c = cot(π/8) makes the full vertical field 45 degrees: a point 22.5 degrees above the axis
    // lands on the top edge.
    float z = 500, y = z * std::tan(std::numbers::pi_v<float> / 8);
    EXPECT_NEAR(Project({0, y, z, 1}, p)[1], 1, 1e-5);
    // Direct3D depth: 0 at the near plane, 1 at the far one; OpenGL's copy gives −1 and 1.
    EXPECT_NEAR(Project({0, 0, 2, 1}, p)[2], 0, 1e-6);
    EXPECT_NEAR(Project({0, 0, 10000, 1}, p)[2], 1, 1e-6);
    D3DMatrix gl = GLProjection(p);
    EXPECT_NEAR(Project({0, 0, 2, 1}, gl)[2], -1, 1e-6);
    EXPECT_NEAR(Project({0, 0, 10000, 1}, gl)[2], 1, 1e-5);
    EXPECT_NEAR(Project({0, y, z, 1}, gl)[1], 1, 1e-5);  // x, y and w stay
}

TEST(D3DProjection, RenderPlanesFollowTheZoomDistance)
{
    // A wheel notch forward leaves the world's z translation at 60: d = 1000 + 60.
    D3DMatrix p = RenderProjection(1.0f, kEye, kTarget, 60);
    float f = 10600.0f, n = 10.6f;
    EXPECT_FLOAT_EQ(p.m[2][2], f / (f - n));
    EXPECT_FLOAT_EQ(p.m[3][2], -n * p.m[2][2]);
    D3DMatrix far = RenderProjection(1.0f, kEye, kTarget, -5000);
    EXPECT_NEAR(Project({0, 0, 59000, 1}, far)[2], 1, 1e-3);  // d = 6000: the far plane at 60000
    EXPECT_LT(Project({0, 0, 59000, 1}, far)[2], 1);
}

TEST(D3DView, PositiveXAndYLandLowerRightWithUpMinusY)
{
    D3DMatrix view = D3DMatrix::LookAtLH(kEye, kTarget, kUp);
    D3DMatrix vp = view * GLProjection(D3DMatrix::Perspective(1, 2, 10000));
    auto ndc = Project({100, 100, 0, 1}, vp);
    EXPECT_GT(ndc[0], 0);  // right
    EXPECT_LT(ndc[1], 0);  // down (device y points up in both libraries)
    EXPECT_GT(ndc[2], -1);
    EXPECT_LT(ndc[2], 1);
    // The eye on +z looks at the origin: a point 1000 in front of it has view depth 1000.
    EXPECT_NEAR(Transform({0, 0, 0, 1}, view)[2], 1000, 1e-3);
}

TEST(D3DMatrixLayout, GLTakesTheFloatsAsTheyStand)
{
    // OpenGL's column-major translation sits at elements 12, 13 and 14: exactly where the D3D
    // row-vector matrix keeps it in its own row-major memory.
    D3DMatrix t = D3DMatrix::Translation(1, 2, 3);
    const float* gl = GLMatrix(t);
    EXPECT_EQ(gl[12], 1);
    EXPECT_EQ(gl[13], 2);
    EXPECT_EQ(gl[14], 3);
    EXPECT_EQ(gl[3], 0);
    // Row vectors: M1 · M2 applies M1 first.
    D3DMatrix rot = D3DQuaternion{0, 0, std::sin(std::numbers::pi_v<float> / 4), std::cos(std::numbers::pi_v<float> / 4)}
                        .Matrix();  // 90 degrees about z
    auto p = Transform({1, 0, 0, 1}, t * rot);
    EXPECT_NEAR(p[0], -2, 1e-5);
    EXPECT_NEAR(p[1], 2, 1e-5);
}

TEST(Trackball, SpherePointsInsideAndOutsideTheBall)
{
    CTrackball b;
    b.Reset(400, 200);
    D3DVector c = b.SpherePoint(200, 100);
    EXPECT_FLOAT_EQ(c.z, 1);
    D3DVector half = b.SpherePoint(300, 100);  // half way to the right edge
    EXPECT_FLOAT_EQ(half.x, 0.5f);
    EXPECT_NEAR(half.z, std::sqrt(0.75f), 1e-6);
    D3DVector out = b.SpherePoint(400, 200);  // a corner: scaled onto the rim
    EXPECT_NEAR(out.x, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(out.y, std::sqrt(0.5f), 1e-6);
    EXPECT_EQ(out.z, 0);
    EXPECT_TRUE(b.Inside(2, 2));
    EXPECT_FALSE(b.Inside(1, 100));
    EXPECT_FALSE(b.Inside(398, 100));
    EXPECT_TRUE(b.Inside(397, 197));
}

TEST(Trackball, LeftDragTurnsThePressedPointOntoThePointer)
{
    CTrackball b;
    b.Reset(400, 400);
    b.LeftDown(200, 200);
    b.Move(300, 200, true, false, false);
    D3DVector to = b.SpherePoint(300, 200);
    auto p = Transform({0, 0, 1, 0}, b.Rotation());
    EXPECT_NEAR(p[0], to.x, 1e-5);
    EXPECT_NEAR(p[1], to.y, 1e-5);
    EXPECT_NEAR(p[2], to.z, 1e-5);
    // A second drag continues from the rotation the first one left.
    b.LeftUp();
    b.LeftDown(200, 200);
    b.Move(300, 200, true, false, false);
    p = Transform({0, 0, 1, 0}, b.Rotation());
    EXPECT_NEAR(p[0], 2 * to.x * to.z, 1e-5);  // twice the angle
    // A move without a press keeps the rotation.
    CTrackball idle;
    idle.Reset(400, 400);
    idle.Move(10, 10, true, false, false);
    EXPECT_EQ(idle.Rotation(), D3DMatrix::Identity());
}

TEST(Trackball, PanMiddleZoomAndWheel)
{
    CTrackball b;
    b.Reset(500, 400);
    b.OtherDown(100, 100);
    b.Move(150, 140, false, true, false);  // right drag: 1000·50/500, 1000·40/400
    EXPECT_FLOAT_EQ(b.Translation().m[3][0], 100);
    EXPECT_FLOAT_EQ(b.Translation().m[3][1], 100);
    b.Move(150, 180, false, false, true);  // middle alone, 40 down: 500·40/400
    EXPECT_FLOAT_EQ(b.Translation().m[3][2], 50);
    EXPECT_FLOAT_EQ(b.Translation().m[3][0], 100);

    CTrackball w;
    w.Reset(500, 400);
    w.Wheel(120);
    EXPECT_FLOAT_EQ(w.Translation().m[3][2], 60);
    // One notch forward moves the model 60 units towards the eye.
    D3DMatrix view = D3DMatrix::LookAtLH(kEye, kTarget, kUp);
    EXPECT_NEAR(Transform({0, 0, 0, 1}, w.Translation() * view)[2], 940, 1e-3);
}

}  // namespace
}  // namespace velmora::test
