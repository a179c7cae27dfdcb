// The mould's hand-off to the viewer: the scene built from the mesh, the block written with the
// scene record's own bytes, a stopped build or a failed write starting nothing.
#include "mould_fixture.h"

#include "platform/shared_block.h"
#include "platform/shared_block_writer.h"
#include "shared/files/byte_stream.h"
#include "support/shared_block_writer.h"
#include "viewer/scene3d.h"

namespace velmora::test {
namespace {

TEST_F(MouldTest, SceneHoldsOneGroupOfTheNegatedTriangles)
{
    auto m = Mould();
    m->TipoStampo = 1;
    CStlImporter mesh;
    ASSERT_TRUE(m->BuildMouldMesh(mesh, true));
    CScene3D scene;
    ASSERT_TRUE(BuildViewerScene(mesh, scene));
    ASSERT_EQ(scene.Groups.size(), 1u);
    const CSceneGroup& g = *scene.Groups[0];
    EXPECT_EQ(g.Name, "");
    EXPECT_EQ(g.Visible, 1);
    EXPECT_TRUE(g.Meshes.empty());
    ASSERT_EQ(g.FacetLists.size(), 1u);
    const CSceneFacetList& f = *g.FacetLists[0];
    EXPECT_EQ(f.Colour, 0x00FFFF00);
    EXPECT_EQ(f.PrimitiveType, 0);
    EXPECT_EQ(f.FlipNormals, 0);
    EXPECT_EQ(f.TwoSided, 1);
    EXPECT_EQ(f.Winding, 1);
    EXPECT_EQ(f.UseFixedNormal, 0);
    const std::vector<CVector3>& v = mesh.Solids[0]->Vertices;
    ASSERT_EQ(f.Points.size(), v.size());
    float lo = 1e30f, hi = -1e30f;
    for (size_t i = 0; i < v.size(); ++i) {
        ASSERT_EQ(f.Points[i], (CVector3 { v[i].x, -v[i].y, v[i].z })) << i;
        lo = std::min(lo, static_cast<float>(-v[i].y));
        hi = std::max(hi, static_cast<float>(-v[i].y));
    }
    EXPECT_FLOAT_EQ(scene.ymin, lo);
    EXPECT_FLOAT_EQ(scene.ymax, hi);
    EXPECT_LT(scene.ymax, 1e-6f);  // every chordwise coordinate was at least 0

    // The block carries the scene record byte for byte, behind its length prefix.
    const std::string name = UniqueBlockName();
    ASSERT_TRUE(WriteSceneToSharedMemory(scene, name));
    const SharedBlockResult r = ReadSharedBlock(name);
    RemoveSharedBlock(name);
    ASSERT_EQ(r.status, SharedBlockStatus::Read) << r.reason;
    CByteWriter out;
    ASSERT_TRUE(scene.Write(out));
    EXPECT_EQ(r.payload, out.Bytes());
}

TEST_F(MouldTest, StoppedSceneOrFailedBlockStartsNothing)
{
    auto m = Mould();
    CStlImporter mesh;
    ASSERT_TRUE(m->BuildMouldMesh(mesh, true));
    {
        StoppingUi ui(true);
        Installed installed(&ui);
        const std::string name = UniqueBlockName();
        int stop = 0;
        EXPECT_FALSE(ExportMeshToViewer(mesh, &stop, name));
        EXPECT_EQ(stop, 1);
        EXPECT_EQ(ReadSharedBlock(name).status, SharedBlockStatus::Missing);
        EXPECT_TRUE(m_reporter.Empty());
    }
    // A block name the system refuses: reported, and the viewer is not started on an empty scene.
    m_reporter.Clear();
    EXPECT_FALSE(ExportMeshToViewer(mesh, nullptr, "/no/such/block"));
    EXPECT_TRUE(m_reporter.HasId(62961));
}

}  // namespace
}  // namespace velmora::test
