// The scene's vertex contents from hand-worked records.
#include "simulator/simulation_scene.h"

#include "simulator/percorso_taglio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

// Length 160, L = R = 20: S = 200, faces at -80 and 80. Cutting x 0..100 on both paths: block
// 0..100, scene offset y -50. Machine -100..100 by 0..100: s = 4 / 200 = 0.02, so oy = -1.
CPercorsoTaglio Record(int alignment = 0, double angle = 0, double xStart = 0)
{
    CPercorsoTaglio r;
    r.m_length = 160, r.m_width = 100, r.m_thickness = 25;
    r.m_leftDistance = 20, r.m_rightDistance = 20;
    r.m_offsetY = 5, r.m_machineX = 300, r.m_machineY = 200;
    r.m_alignment = alignment, r.m_alignmentAngle = angle, r.m_blockXStart = xStart;
    r.m_left.Points() = {{0, 0, 1}, {0, 10, 0}, {100, 10, 0}, {100, 0, 2}};
    r.m_right.Points() = {{0, 0, 1}, {0, 20, 0}, {100, 20, 0}, {100, 0, 2}};
    r.ComputeBounds();
    r.m_loaded = 1;
    return r;
}

void ExpectAt(const CSimVertex& v, double x, double y, double z, double tol = 1e-5)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

void ExpectAt(const CSimLitVertex& v, double x, double y, double z, double tol = 1e-5)
{
    ExpectAt(CSimVertex{v.x, v.y, v.z}, x, y, z, tol);
}

TEST(SimulationSceneTest, ScaleAndEye)
{
    CPercorsoTaglio r = Record();
    EXPECT_DOUBLE_EQ(CSimulationScene::GetScale(r), 0.02);
    EXPECT_NEAR(CSimulationScene::EyeZ(r), 0.02 * 25 - 5, 1e-12);
    // A wider machine: still four scene units across.
    r.m_right.Points()[2].x = 300;
    r.ComputeBounds();
    EXPECT_DOUBLE_EQ(CSimulationScene::GetScale(r) * r.m_machine.Height(), 4.0);
    // A machine rectangle of no size: scale 1, not a division by zero.
    CPercorsoTaglio point;
    point.m_left.Points() = {{5, 5, 0}};
    point.m_right.Points() = {{5, 5, 0}};
    point.ComputeBounds();
    EXPECT_EQ(CSimulationScene::GetScale(point), 1.0);
}

TEST(SimulationSceneTest, PathsTracksAndCutSurfaces)
{
    CPercorsoTaglio r = Record();
    CSimulationScene scene;
    scene.BuildPaths(r);
    ASSERT_EQ(scene.leftPath.size(), 4u);
    // Point 2: left (100, 10), right (100, 20).
    ExpectAt(scene.leftPath[2], -2, 0.02 * 100 - 1, -0.2);
    ExpectAt(scene.rightPath[2], 2, 1, -0.4);
    // Tracks at fL = L = 20 and fR = S - R = 180: pL = a + 0.1 (b - a) = (100, 11),
    // pR = (100, 19); x = 0.02 (20 - 100) - 0.002 and 0.02 (180 - 100) + 0.002.
    ExpectAt(scene.leftTrack[2], -1.602, 1, -0.22);
    ExpectAt(scene.rightTrack[2], 1.602, 1, -0.38);

    ASSERT_EQ(scene.surfaceA.size(), 18u);
    ASSERT_EQ(scene.surfaceB.size(), 18u);
    // Segment 2 (the second pair of triangles): A = (FL1, FR2, FL2), (FL1, FR1, FR2).
    const CSimLitVertex* a = &scene.surfaceA[6];
    ExpectAt(a[0], -1.602, -1, -0.22);
    ExpectAt(a[1], 1.602, 1, -0.38);
    ExpectAt(a[2], -1.602, 1, -0.22);
    ExpectAt(a[4], 1.602, -1, -0.38);
    // (FR2 - FL1) x (FL2 - FL1) = (3.204, 2, -0.16) x (0, 2, 0) = (0.32, 0, 6.408).
    const double len = std::sqrt(0.32 * 0.32 + 6.408 * 6.408);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(a[i].nx, 0.32 / len, 1e-5);
        EXPECT_NEAR(a[i].ny, 0, 1e-6);
        EXPECT_NEAR(a[i].nz, 6.408 / len, 1e-5);
        EXPECT_EQ(a[i].colour, kSurfaceAColour);
    }
    // B is the same quadrilateral wound the other way: (FL1, FL2, FR2), normal reversed.
    const CSimLitVertex* b = &scene.surfaceB[6];
    ExpectAt(b[1], -1.602, 1, -0.22);
    ExpectAt(b[2], 1.602, 1, -0.38);
    EXPECT_NEAR(b[0].nz, -6.408 / len, 1e-5);
    EXPECT_EQ(b[0].colour, kSurfaceBColour);
    // Segment 3 ends on a flag-2 point: drawn red, but no surface (a degenerate pair at 0).
    for (int i = 12; i < 18; ++i) {
        EXPECT_EQ(scene.surfaceA[i], CSimLitVertex{});
        EXPECT_EQ(scene.surfaceB[i], CSimLitVertex{});
    }
    // The wire is at the last pair once built, and follows the index.
    ExpectAt(scene.wire[0], -2, 1, 0);
    scene.UpdateWire(r, 1);
    ExpectAt(scene.wire[0], -2, -1, -0.2);
    ExpectAt(scene.wire[1], 2, -1, -0.4);

    // Path areas: (oy, oz), (oy, oz - s Ymax), (oy + s Xmax, oz), (oy + s Xmax, oz - s Ymax).
    ASSERT_EQ(scene.areas.size(), 8u);
    ExpectAt(scene.areas[0], -2.001, -1, 0);
    ExpectAt(scene.areas[1], -2.001, -1, -4);
    ExpectAt(scene.areas[2], -2.001, 5, 0);
    ExpectAt(scene.areas[7], 2.001, 5, -4);
    EXPECT_EQ(scene.areas[3].colour, kAreaColour);
    EXPECT_EQ(scene.areas[3].nx, 1.0f);
}

TEST(SimulationSceneTest, AlignmentAtAngleZeroCrossesTheFacesAsWithout)
{
    CSimulationScene square, aligned;
    square.BuildPaths(Record());
    CPercorsoTaglio skew = Record(1, 0.0, -1000);
    skew.m_sceneOffsetY = Record().m_sceneOffsetY;  // the same placement as the square block
    aligned.BuildPaths(skew);
    ASSERT_EQ(aligned.leftTrack.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        ExpectAt(aligned.leftTrack[i], square.leftTrack[i].x, square.leftTrack[i].y, square.leftTrack[i].z, 1e-5);
        ExpectAt(aligned.rightTrack[i], square.rightTrack[i].x, square.rightTrack[i].y, square.rightTrack[i].z,
                 1e-5);
    }
    // A block starting past the wire's crossing: nothing of it is cut.
    CSimulationScene past;
    past.BuildPaths(Record(1, 0.0, 1000));
    for (const CSimLitVertex& v : past.surfaceA)
        EXPECT_EQ(v, CSimLitVertex{});
}

TEST(SimulationSceneTest, TheBlockIsTranslucentTowardsTheLeft)
{
    CSimulationScene scene;
    scene.BuildBlock(Record(), 0xFF0000);
    ASSERT_EQ(scene.block.size(), 24u);
    // XL = 0.02 (-80), XR = 1.6; YB = 0.02 * 0 - 1, YT = 0.02 * 100 - 1; Zb = -0.02 * 5,
    // Zt = Zb - 0.02 * 25. Bottom face: far-left, far-right, near-left, near-right.
    ExpectAt(scene.block[0], -1.6, 1, -0.1);
    ExpectAt(scene.block[1], 1.6, 1, -0.1);
    ExpectAt(scene.block[3], 1.6, -1, -0.1);
    ExpectAt(scene.block[4], -1.6, 1, -0.6);
    EXPECT_EQ(scene.block[0].colour, 0x40FF0000u);
    EXPECT_EQ(scene.block[1].colour, 0xA0FF0000u);
    EXPECT_EQ(scene.block[0].nz, -1.0f);
    // The right end all at alpha 0xA0, the left end all at 0x40.
    for (int i = 16; i < 20; ++i)
        EXPECT_EQ(scene.block[i].colour, 0xA0FF0000u) << i;
    for (int i = 20; i < 24; ++i)
        EXPECT_EQ(scene.block[i].colour, 0x40FF0000u) << i;
    EXPECT_EQ(scene.block[20].nx, -1.0f);

    // Skewed by 30 degrees, width 100 kept: far-left = (XL + 2 sin 30, YB + 2 cos 30),
    // far-right 0.02 * 160 further along the wire.
    CSimulationScene skewed;
    skewed.BuildBlock(Record(1, M_PI / 6, 0), 0x00FF8000);
    ExpectAt(skewed.block[0], -1.6 + 1.0, -1 + 2 * std::cos(M_PI / 6), -0.1);
    ExpectAt(skewed.block[1], -0.6 + 3.2, -1 + 2 * std::cos(M_PI / 6), -0.1);
    ExpectAt(skewed.block[2], -1.6, -1, -0.1);
    EXPECT_EQ(skewed.block[2].colour, 0x40FF8000u);
}

TEST(SimulationSceneTest, AxesRunsAndWhatIsNotBuilt)
{
    CSimulationScene scene;
    CPercorsoTaglio empty;
    scene.Rebuild(empty, 0xFFFF00);
    EXPECT_TRUE(scene.axes.empty());
    EXPECT_TRUE(scene.block.empty());
    EXPECT_TRUE(scene.leftPath.empty());
    EXPECT_FALSE(scene.wireBuilt);

    CPercorsoTaglio r = Record();
    scene.Rebuild(r, 0xFFFF00);
    ASSERT_EQ(scene.axes.size(), 40u);
    ExpectAt(scene.axes[0], -2, -1, 0);
    ExpectAt(scene.axes[1], -2, -0.5, 0);
    ExpectAt(scene.axes[10], 2, -1, 0);   // the right x axis
    ExpectAt(scene.axes[21], -2, -1, -0.5);  // the left y axis, up is -z

    // Unequal paths: block and axes, no paths.
    r.m_right.Points().pop_back();
    scene.Rebuild(r, 0xFFFF00);
    EXPECT_EQ(scene.block.size(), 24u);
    EXPECT_TRUE(scene.leftPath.empty());
    EXPECT_TRUE(scene.surfaceA.empty());

    // Flags 1 1 0 0 1: runs rapid 1..1, feed 2..3, rapid 4..4.
    CPathPointArray path;
    path.Points() = {{0, 0, 1}, {1, 0, 1}, {2, 0, 0}, {3, 0, 0}, {4, 0, 1}};
    CPercorsoTaglio runs = Record();
    runs.m_left = path;
    runs.m_right = path;
    scene.BuildPaths(runs);
    ASSERT_EQ(scene.leftRuns.size(), 3u);
    EXPECT_TRUE(scene.leftRuns[0].rapid);
    EXPECT_EQ(scene.leftRuns[1].first, 2);
    EXPECT_EQ(scene.leftRuns[1].last, 3);
    EXPECT_FALSE(scene.leftRuns[1].rapid);
    const size_t expected[] = {0, 1, 2, 2, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CSimulationScene::RunsThrough(scene.leftRuns, i), expected[i]) << i;
}

}  // namespace
}  // namespace velmora
