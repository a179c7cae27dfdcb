// The scene's drawing side on the in-memory device, worked by hand: vertex contents of every
// item type, colours and materials, the draw order by layer, culling and blending, items the
// device has no memory for, and the transparency rewrite that leaves the geometry alone.
#include "viewer/scene3d.h"

#include "platform/string_table.h"
#include "support/recording_reporter.h"
#include "viewer/companion.h"
#include "viewer/viewer_messages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::test {
namespace {

struct N3 {
    float x, y, z;
};

void ExpectNormal(const CVertex& v, N3 n, const char* what)
{
    EXPECT_NEAR(v.nx, n.x, 1e-6) << what;
    EXPECT_NEAR(v.ny, n.y, 1e-6) << what;
    EXPECT_NEAR(v.nz, n.z, 1e-6) << what;
}

std::unique_ptr<CSceneFacetList> Facets(std::int32_t type, std::vector<CVector3> points, std::int32_t flip = 0)
{
    auto f = std::make_unique<CSceneFacetList>();
    f->PrimitiveType = type;
    f->FlipNormals = flip;
    f->Points = std::move(points);
    return f;
}

const std::vector<CVertex>& Built(const CSceneFacetList& f)
{
    return MemoryVertices(*f.Drawing.buffer);
}

TEST(SceneVertices, ColourIsSevenTenthsOfEachChannelWithTheTransparencyAsAlpha)
{
    std::uint8_t c[4];
    VertexColour(0x000A80FF, 200, c);  // RGB(255, 128, 10)
    EXPECT_EQ(c[0], 178);
    EXPECT_EQ(c[1], 89);
    EXPECT_EQ(c[2], 7);
    EXPECT_EQ(c[3], 200);
    CItemMaterial m = MaterialOf(0x000A80FF);
    EXPECT_FLOAT_EQ(m.emissive[0], 0.3f);
    EXPECT_FLOAT_EQ(m.emissive[1], static_cast<float>(128 * 0.3 / 255));
    EXPECT_FLOAT_EQ(m.diffuse[0], 0);
    EXPECT_FLOAT_EQ(m.diffuse[1], 1);
    EXPECT_FLOAT_EQ(m.specular[2], 0.7f);
}

TEST(SceneVertices, MeshCornersGoThroughTheTransformWithUnitNormals)
{
    CMemorySceneDevice device;
    CSceneMesh mesh;
    mesh.Colour = 0x00FFFF00;
    mesh.Triangles.push_back({{1, 2, 3}, {3, 2, 3}, {1, 4, 3}, {0, 0, 2}, {0, 0, 1}, {3, 4, 0}});
    CSceneTransform t{2, 2, 2, 1, 2, 3, true};
    ASSERT_TRUE(mesh.CreateBuffer(device, t, 128));
    const std::vector<CVertex>& v = MemoryVertices(*mesh.Drawing.buffer);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(mesh.Drawing.count, 1);
    EXPECT_FLOAT_EQ(v[1].x, 4);  // (3 − 1) · 2
    EXPECT_FLOAT_EQ(v[2].y, 4);
    EXPECT_FLOAT_EQ(v[0].z, 0);
    ExpectNormal(v[0], {0, 0, 1}, "N1");
    ExpectNormal(v[2], {0.6f, 0.8f, 0}, "N3");
    EXPECT_EQ(v[2].rgba[0], 0);
    EXPECT_EQ(v[2].rgba[1], 178);
    EXPECT_EQ(v[2].rgba[2], 178);
    EXPECT_EQ(v[2].rgba[3], 128);

    CSceneMesh empty;
    EXPECT_TRUE(empty.CreateBuffer(device, t, 255));
    EXPECT_FALSE(empty.Drawing.buffer);
}

TEST(SceneVertices, FacetNormalsByType)
{
    CMemorySceneDevice device;
    CSceneTransform id;
    // Points in the xy plane, counter-clockwise seen from +z: (V − P) × (Q − P) is +z.
    const std::vector<CVector3> quad = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    struct Case {
        std::int32_t type, flip;
        std::vector<N3> normals;
    };
    const Case cases[] = {
        // list: one normal per triple, (i−1, i−2, i) with flip
        {0, 0, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
        {0, 1, {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}}},
        // strip with a normal per vertex: (i−1, i−2, i), negated at odd i; i = 2 also gives 0, 1
        {3, 0, {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, 1}, {0, 0, 1}}},
        {3, 1, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {0, 0, -1}}},
    };
    for (const Case& c : cases) {
        auto f = Facets(c.type, quad, c.flip);
        ASSERT_TRUE(f->CreateBuffer(device, id, 255));
        const auto& v = Built(*f);
        for (size_t i = 0; i < v.size(); ++i)
            ExpectNormal(v[i], c.normals[i], ("type " + std::to_string(c.type) + " flip " + std::to_string(c.flip) +
                                              " point " + std::to_string(i)).c_str());
    }
}

TEST(SceneVertices, FanAndStripTakeOneNormalFromTheFirstTripleThatIsNotDegenerate)
{
    CMemorySceneDevice device;
    CSceneTransform id;
    // Fan: the first three points are collinear, the next triple turns counter-clockwise.
    auto fan = Facets(2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 2, 0}});
    ASSERT_TRUE(fan->CreateBuffer(device, id, 255));
    for (const CVertex& v : Built(*fan))
        ExpectNormal(v, {0, 0, 1}, "fan");
    // Strip: the first good triple sits at odd i = 3 and is taken as (i−1, i−2, i).
    auto strip = Facets(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, 1);
    ASSERT_TRUE(strip->CreateBuffer(device, id, 255));
    for (const CVertex& v : Built(*strip))
        ExpectNormal(v, {0, 0, 1}, "strip flipped");  // (2,0)-(1,0)-(1,1) is −z, flipped
    // Nothing qualifies: the last one computed (zero here).
    auto line = Facets(2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    ASSERT_TRUE(line->CreateBuffer(device, id, 255));
    ExpectNormal(Built(*line)[0], {0, 0, 0}, "degenerate");
    // A fixed normal is given as it stands, not normalised, and negated by flip.
    auto fixed = Facets(5, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1);
    fixed->UseFixedNormal = 1;
    fixed->FixedNormal = {0, 3, 4};
    ASSERT_TRUE(fixed->CreateBuffer(device, id, 255));
    for (const CVertex& v : Built(*fixed))
        ExpectNormal(v, {0, -3, -4}, "fixed");
}

TEST(SceneDrawPlan, CullingAndBlendingTable)
{
    struct Case {
        bool mesh;
        std::int32_t twoSided, winding, t;
        CullFaces cull;
        bool blend;
    };
    const Case cases[] = {
        {true, 0, 1, 255, CullFaces::CounterClockwise, false},
        {true, 0, 1, 254, CullFaces::CounterClockwise, true},
        {true, 1, 1, 254, CullFaces::None, true},
        {false, 0, 1, 255, CullFaces::None, false},  // opaque facet lists never cull
        {false, 0, 1, 254, CullFaces::CounterClockwise, true},
        {false, 0, 0, 254, CullFaces::Clockwise, true},
        {false, 1, 0, 254, CullFaces::None, true},
        {false, 0, 0, 0, CullFaces::Clockwise, true},
    };
    for (const Case& c : cases) {
        CSceneMesh m;
        m.TwoSided = c.twoSided;
        CSceneFacetList f;
        f.TwoSided = c.twoSided;
        f.Winding = c.winding;
        CDrawState s = c.mesh ? DrawStateOf(m, 4, c.t) : DrawStateOf(f, 7, c.t);
        EXPECT_EQ(s.cull, c.cull) << c.mesh << c.twoSided << c.winding << " " << c.t;
        EXPECT_EQ(s.blend, c.blend) << c.mesh << c.twoSided << c.winding << " " << c.t;
    }
    // Primitive counts: 7 points of a list are 2 triangles, of a fan or strip 5.
    CSceneFacetList f;
    EXPECT_EQ(DrawStateOf(f, 7, 255).triangles, 2);
    EXPECT_EQ(DrawStateOf(f, 7, 255).vertices, 6);
    f.PrimitiveType = 2;
    EXPECT_EQ(DrawStateOf(f, 7, 255).primitive, Primitive::TriangleFan);
    EXPECT_EQ(DrawStateOf(f, 7, 255).triangles, 5);
    f.PrimitiveType = 3;
    EXPECT_EQ(DrawStateOf(f, 7, 255).primitive, Primitive::TriangleStrip);
    f.PrimitiveType = 4;
    EXPECT_EQ(DrawStateOf(f, 7, 255).primitive, Primitive::None);
}

class SceneDraw : public ::testing::Test {
protected:
    void SetUp() override { ApplyCompanionStrings(QuarnelValues(), {}, kCompanionEnglish); }
    void TearDown() override { ResetToBuiltinStrings(); }

    // A group with a mesh of one triangle and a three-point list, both on `layer`.
    static void AddGroup(CScene3D& s, const std::string& name, std::int32_t layer, std::int32_t meshTriangles = 1)
    {
        CSceneGroup& g = s.FindOrAddGroup(name);
        auto m = std::make_unique<CSceneMesh>();
        m->Layer = layer;
        m->Triangles.resize(meshTriangles, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {}, {}, {}});
        g.Meshes.push_back(std::move(m));
        auto f = Facets(0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        f->Layer = layer;
        g.FacetLists.push_back(std::move(f));
    }
    static std::vector<const CDeviceBuffer*> Order(const CMemorySceneDevice& d)
    {
        std::vector<const CDeviceBuffer*> out;
        for (const auto& c : d.calls)
            out.push_back(c.buffer);
        return out;
    }
    static const CDeviceBuffer* B(const CScene3D& s, size_t g, bool mesh)
    {
        return mesh ? s.Groups[g]->Meshes[0]->Drawing.buffer.get() : s.Groups[g]->FacetLists[0]->Drawing.buffer.get();
    }
};

TEST_F(SceneDraw, PassesByLayerGroupByGroupSkippingHiddenGroups)
{
    CScene3D s;
    AddGroup(s, "A", 2);
    AddGroup(s, "B", 0);
    AddGroup(s, "C", 1);
    AddGroup(s, "D", 0);
    s.HighestLayer = 2;
    s.Groups[3]->Visible = 0;
    CMemorySceneDevice d;
    s.Draw(d);
    EXPECT_TRUE(d.calls.empty());  // nothing before the buffers are built
    EXPECT_EQ(s.RestoreBuffers(d), 0);
    s.Draw(d);
    std::vector<const CDeviceBuffer*> want = {B(s, 1, true), B(s, 1, false), B(s, 2, true),
                                              B(s, 2, false), B(s, 0, true), B(s, 0, false)};
    EXPECT_EQ(Order(d), want);
    // A facet list of three points draws one triangle.
    EXPECT_EQ(d.calls[1].state.triangles, 1);
}

TEST_F(SceneDraw, AnItemTheDeviceRefusesIsLeftOutWithOneMessageAndTheRestDrawn)
{
    RecordingReporter reporter;
    CScene3D s;
    AddGroup(s, "small", 0);
    AddGroup(s, "huge", 0, 1000);
    AddGroup(s, "after", 0);
    auto two = Facets(0, {{0, 0, 0}, {1, 0, 0}});  // two points: no buffer, no failure
    s.Groups[0]->FacetLists.insert(s.Groups[0]->FacetLists.begin(), std::move(two));
    s.Groups[1]->Meshes.push_back(std::make_unique<CSceneMesh>());
    s.Groups[1]->Meshes.back()->Triangles.resize(2000);
    CMemorySceneDevice d;
    d.limit = 100;
    EXPECT_EQ(s.RestoreBuffers(d), 2);
    ASSERT_EQ(reporter.Ids(), std::vector<int>{kMsgNoBufferMemory});
    EXPECT_NE(reporter.Messages()[0].text.find("2 part(s)"), std::string::npos) << reporter.Messages()[0].text;
    s.Draw(d);
    // small's mesh and list, huge's list, after's mesh and list.
    EXPECT_EQ(d.calls.size(), 5u);
    EXPECT_FALSE(s.Groups[1]->Meshes[0]->Drawing.buffer);
    EXPECT_TRUE(s.Groups[2]->Meshes[0]->Drawing.buffer);
}

TEST_F(SceneDraw, TransparencyRewritesTheColoursOfTheSameBuffers)
{
    CScene3D s;
    AddGroup(s, "A", 0);
    s.Groups[0]->Meshes[0]->Colour = 0x000000FF;
    CMemorySceneDevice d;
    s.RestoreBuffers(d);
    const CDeviceBuffer* before = B(s, 0, true);
    std::vector<CVertex> geometry = MemoryVertices(*before);
    s.SetTransparency(40);
    EXPECT_EQ(s.Transparency, 40);
    ASSERT_EQ(B(s, 0, true), before);
    const std::vector<CVertex>& after = MemoryVertices(*before);
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].x, geometry[i].x);
        EXPECT_EQ(after[i].nz, geometry[i].nz);
        EXPECT_EQ(after[i].rgba[0], 178);
        EXPECT_EQ(after[i].rgba[3], 40);
    }
    EXPECT_EQ(MemoryVertices(*B(s, 0, false))[2].rgba[3], 40);
    s.Draw(d);
    EXPECT_TRUE(d.calls[0].state.blend);
}

}  // namespace
}  // namespace velmora::test
