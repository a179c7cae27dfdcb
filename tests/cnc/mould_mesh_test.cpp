// The mould meshes: full and half moulds with their options, the clean-up and the inches, and
// the mesh operations of the solid list they are built in.
#include "mould_fixture.h"


#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace velmora::test {
namespace {

using Key = std::tuple<double, double, double>;

Key K(const CVector3& v)
{
    return { v.x, v.y, v.z };
}

// Area of the triangles lying in the plane axis = value, and the sum of their unit normals'
// component along that axis times their area.
std::pair<double, double> PlaneArea(const CStlSolid& s, int axis, double value, double tol = 1e-9)
{
    double area = 0.0, signedArea = 0.0;
    auto c = [axis](const CVector3& v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    for (size_t i = 0; i + 2 < s.Vertices.size(); i += 3) {
        const CVector3 &a = s.Vertices[i], &b = s.Vertices[i + 1], &d = s.Vertices[i + 2];
        if (std::fabs(c(a) - value) > tol || std::fabs(c(b) - value) > tol || std::fabs(c(d) - value) > tol)
            continue;
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = d.x - a.x, vy = d.y - a.y, vz = d.z - a.z;
        const double n[3] = { uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx };
        area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2.0;
        signedArea += n[axis] / 2.0;
    }
    return { area, signedArea };
}

TEST(StlSolid, QuadsMirrorsAndTurns)
{
    CStlImporter mesh;
    CStlSolid& s = mesh.AddSolid();
    EXPECT_EQ(mesh.Solids.size(), 1u);
    EXPECT_TRUE(s.Name.empty());
    const CVector3 a { 0, 0, 0 }, b { 1, 0, 0 }, c { 1, 1, 0 }, d { 0, 1, 0 };
    s.AddQuad(a, b, c, d, 0);
    s.AddQuad(a, b, c, d, 1);
    ASSERT_EQ(s.TriangleCount(), 4u);
    EXPECT_EQ(s.Vertices[0], a);
    EXPECT_EQ(s.Vertices[5], d);
    EXPECT_EQ(s.Vertices[6], d);
    EXPECT_EQ(s.Vertices[7], c);
    EXPECT_EQ(s.Vertices[8], b);
    EXPECT_EQ(s.Vertices[11], a);
    // A mirror with winding 1 keeps the faces' sense: the signed area about z stays as it was.
    CStlImporter one;
    CStlSolid& t = one.AddSolid();
    t.AddQuad(a, b, c, d, 0);
    const double before = PlaneArea(t, 2, 0.0).second;
    t.MirrorX(1);
    EXPECT_EQ(t.Vertices[1].x, -1.0);
    EXPECT_DOUBLE_EQ(PlaneArea(t, 2, 0.0).second, before);
    t.AddMirroredCopy(1);
    ASSERT_EQ(t.TriangleCount(), 4u);
    EXPECT_DOUBLE_EQ(PlaneArea(t, 2, 0.0).second, 2 * before);
    t.Rotate180AboutY();
    t.Translate(1, 2, 3);
    EXPECT_EQ(t.Vertices[0], (CVector3 { 1, 2, 3 }));
    EXPECT_TRUE(CStlSolid::IsDegenerate(a, b, CVector3 { 5e-11, 2e-11, 0 }));
    EXPECT_FALSE(CStlSolid::IsDegenerate(a, b, CVector3 { 1e-10, 1e-10, 0 }));
    // The clean-up drops degenerate triangles and moves only axes that reach below 0.
    CStlImporter m;
    CStlSolid& u = m.AddSolid();
    u.AddTriangle({ -2, 5, 0 }, { 1, 6, -3 }, { 0, 7, 1 });
    u.AddTriangle({ 9, 9, 9 }, { 9, 9, 9 }, { 1, 1, 1 });
    m.CleanAndMoveToOrigin();
    ASSERT_EQ(u.TriangleCount(), 1u);
    EXPECT_EQ(u.Vertices[0], (CVector3 { 0, 5, 3 }));
    m.Scale(0.5);
    EXPECT_EQ(u.Vertices[1], (CVector3 { 1.5, 3, 0 }));
}

TEST_F(MouldTest, FullMouldOfOneIntervalHasTwoStripsAndTwoCaps)
{
    auto m = Mould();
    m->NumSezioni = 1;
    m->Incidenza0 = m->Incidenza1 = 0.0;
    StoppingUi ui(false);
    Installed installed(&ui);
    CStlImporter mesh;
    ASSERT_TRUE(m->BuildMouldMesh(mesh, false));
    const CStlSolid& s = *mesh.Solids[0];
    // Root and tip caps: the outline's area each, facing out of the solid (-X at the root).
    CPoint3DArray u, l;
    m->m_ns = 1;
    m->ComputeSection(0.0, u, l);
    const Box b = BoxOf(mesh);
    const auto root = PlaneArea(s, 0, b.lo[0]);
    const auto tip = PlaneArea(s, 0, b.hi[0]);
    EXPECT_NEAR(b.hi[0] - b.lo[0], 800.0, 1e-9);
    EXPECT_GT(root.first, 0.07 * 300 * 300);
    EXPECT_NEAR(root.second, -root.first, 1e-6);
    EXPECT_NEAR(tip.second, tip.first, 1e-6);
    // The rest: one strip of quads on each surface, between the two stations.
    const size_t capTriangles = 2 * (2 * (u.GetSize() - 1) - 2);
    EXPECT_EQ(s.TriangleCount(), capTriangles + 2 * 2 * (u.GetSize() - 1));
    // The clean-up moved the chordwise and span axes that reached 0 (the trailing edge lies at
    // 0, the root at 0), and the height axis, which stays above 0, is left where it was.
    EXPECT_EQ(b.lo[0], 0.0);
    EXPECT_NEAR(b.lo[1], 0.0, 1e-9);
    EXPECT_GT(b.lo[2], 30.0);
    for (long long t : ui.totals)
        EXPECT_GT(t, 0);
    EXPECT_FALSE(ui.totals.empty());
}

TEST_F(MouldTest, DoubleAndInvertedFullMoulds)
{
    auto m = Mould();
    m->Doppio = 1;
    m->m_ns = 4;
    CStlImporter mesh;
    CStlSolid& s = mesh.AddSolid();
    ASSERT_TRUE(m->BuildFullMould(s));
    // Symmetric about the root plane before the clean-up, and no cap in it.
    std::multiset<std::tuple<Key, Key, Key>> tris;
    for (size_t i = 0; i < s.Vertices.size(); i += 3)
        tris.insert({ K(s.Vertices[i]), K(s.Vertices[i + 1]), K(s.Vertices[i + 2]) });
    for (size_t i = 0; i < s.Vertices.size(); i += 3) {
        auto mirror = [](CVector3 v) { v.x = -v.x; return K(v); };
        const size_t found = tris.count({ mirror(s.Vertices[i]), mirror(s.Vertices[i + 2]), mirror(s.Vertices[i + 1]) });
        ASSERT_GE(found, 1u) << i;
    }
    EXPECT_EQ(PlaneArea(s, 0, 0.0).first, 0.0);
    EXPECT_GT(PlaneArea(s, 0, 800.0).first, 0.0);
    EXPECT_GT(PlaneArea(s, 0, -800.0).first, 0.0);

    // Inverted too: the root cap is kept at both ends, the tips meet in the middle uncapped.
    m->Inverti = 1;
    CStlImporter mesh2;
    CStlSolid& t = mesh2.AddSolid();
    ASSERT_TRUE(m->BuildFullMould(t));
    EXPECT_GT(PlaneArea(t, 0, 800.0).first, 0.0);
    EXPECT_GT(PlaneArea(t, 0, -800.0).first, 0.0);
    EXPECT_EQ(PlaneArea(t, 0, 0.0).first, 0.0);
    EXPECT_GT(MeshSignedVolume(mesh2), 0.0);

    // With a dihedral the sections lean onto the dihedral line, but the one where the halves meet
    // stays upright in the mirror plane.
    m->Diedro = 40.0;
    for (int inverted : { 0, 1 }) {
        m->Inverti = inverted;
        CPoint3DArray u, l, u1, l1;
        m->ComputeSection(inverted ? 1.0 : 0.0, u, l);
        m->ComputeSection(0.5, u1, l1);
        for (const CPoint3D& p : u)
            EXPECT_EQ(p.z, inverted ? 800.0 : 0.0);
        EXPECT_NE(u1[5].z, 400.0);
    }
    m->Doppio = 0;
    CPoint3DArray u, l;
    m->ComputeSection(0.0, u, l);
    EXPECT_LT(u[5].z, 0.0);
}

TEST_F(MouldTest, UpperNegativeHalfMouldTurnedUpHasItsBaseAtZero)
{
    auto m = Mould();
    m->TipoStampo = 1;
    m->Parte = 0;
    m->Negativo = 1;
    m->VersoAlto = 1;
    m->NumSezioni = 6;
    CStlImporter mesh;
    ASSERT_TRUE(m->BuildMouldMesh(mesh, false));
    const Box b = BoxOf(mesh);
    EXPECT_EQ(b.lo[2], 0.0);
    EXPECT_NEAR(b.hi[2], 100.0 - 0.0, 60.0);
    // The base: the block's whole footprint, facing down.
    const auto base = PlaneArea(*mesh.Solids[0], 2, 0.0);
    EXPECT_NEAR(base.first, (b.hi[0] - b.lo[0]) * (b.hi[1] - b.lo[1]), 1e-6 * base.first);
    EXPECT_NEAR(base.second, -base.first, 1e-6);
    // The cavity opens upwards: the panel's upper surface, turned over, lies below the flanges.
    EXPECT_GT(MeshSignedVolume(mesh), 0.0);
    // (The flanges follow the edges' heights: the trailing edge, lowered by the root incidence,
    // is now the highest.)
    double leadingFlange = 1e9, highest = -1.0;
    for (const CVector3& v : mesh.Solids[0]->Vertices) {
        if (std::fabs(v.y - b.hi[1]) < 1e-9 && v.z > 0.0)
            leadingFlange = std::min(leadingFlange, v.z);
        if (std::fabs(v.y - b.lo[1]) < 1e-9)
            highest = std::max(highest, v.z);
    }
    double deepest = 1e9;
    for (const CVector3& v : mesh.Solids[0]->Vertices)
        if (v.z > 0.0)
            deepest = std::min(deepest, v.z);
    EXPECT_EQ(highest, b.hi[2]);
    EXPECT_LT(deepest, leadingFlange - 15.0);
}

TEST_F(MouldTest, HalfMouldEndsExtrusionAndInches)
{
    auto m = Mould();
    m->TipoStampo = 1;
    m->BordoRoot = 0.0;
    m->NumSezioni = 5;
    CStlImporter mesh;
    ASSERT_TRUE(m->BuildMouldMesh(mesh, false));
    // No border at the root: the end closes in the plane of the first station, from the
    // surface down to the base, facing out (-X).
    const Box b = BoxOf(mesh);
    EXPECT_EQ(b.lo[0], 0.0);
    const auto end = PlaneArea(*mesh.Solids[0], 0, 0.0);
    EXPECT_NEAR(end.second, -end.first, 1e-6);
    EXPECT_GT(end.first, 50.0 * 300.0);

    // Extrusion: the surface stands 5 mm higher above the flanges (upper part), or lower (lower
    // part); its side walls join it to the edges at every interval (two quads each), and the
    // end faces' first and last quads no longer degenerate.
    for (int part : { 0, 1 }) {
        double extent[2];
        size_t triangles[2];
        for (int e = 0; e < 2; ++e) {
            auto k = Mould();
            k->TipoStampo = 1;
            k->Parte = part;
            k->Estrusione = 5.0 * e;
            k->NumSezioni = 5;
            CStlImporter x;
            ASSERT_TRUE(k->BuildMouldMesh(x, false));
            const Box bx = BoxOf(x);
            extent[e] = bx.hi[2] - bx.lo[2];
            triangles[e] = x.Solids[0]->TriangleCount();
        }
        EXPECT_NEAR(extent[1] - extent[0], 5.0, 1e-9) << part;
        EXPECT_EQ(triangles[1] - triangles[0], 5u * 4u + 4u) << part;
    }

    auto in = Mould();
    in->Units.SetCode(CDialUnitaMisura::kInches);
    in->Lunghezza = in->LunghezzaST = 1000.0;
    CStlImporter mi;
    ASSERT_TRUE(in->BuildMouldMesh(mi, true));
    const Box bi = BoxOf(mi);
    EXPECT_NEAR(bi.hi[0] - bi.lo[0], 39.37, 0.001);
}

TEST_F(MouldTest, StopEndsTheBuildAndPreviewCountsAreCapped)
{
    auto m = Mould();
    m->NumSezioni = 80;
    m->NumAround = 240;
    StoppingUi ui(true);
    Installed installed(&ui);
    CStlImporter mesh;
    EXPECT_FALSE(m->BuildMouldMesh(mesh, true));
    EXPECT_EQ(m->m_ns, 50);
    EXPECT_EQ(m->m_na, 200);
    EXPECT_EQ(mesh.Solids[0]->TriangleCount(), 0u);
}

}  // namespace
}  // namespace velmora::test
