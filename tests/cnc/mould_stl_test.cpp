// Mould meshes written as binary STL files, checked by admesh (closed, one part, nothing to fix,
// facets facing outwards) and assimp (triangle count and box), and the full mould's volume
// against the volume its station outlines enclose by the trapezoid rule.
#include "mould_fixture.h"

#include "shared/files/atomic_file.h"

#include <cmath>
#include <fstream>
#include <unistd.h>

namespace velmora::test {
namespace {

// One row of the table: its name and the settings copied onto the mould before it is built. Rows
// are filled by position, so a field added or moved here shifts the meaning of every value after
// it in all rows.
struct Case {
    const char* name;
    int type, part, negative, doubled, inverted, upside, elliptic;
    double extrusion, rootBorder, dihedral;
    // Trailing switches default to 0, so a row that stops after the dihedral leaves them off. A
    // row that needs the last one has to spell out the zeros before it.
    int advanced = 0, concentrate = 0, ellipticDihedral = 0, oneInterval = 0, vertical = 0;
};

// The name serves as both the test's suffix and the STL file's name, so it must be unique and hold
// only letters, digits and underscores, as GoogleTest demands of parameter names.
const Case kCases[] = {
    { "full", 0, 0, 0, 0, 0, 0, 0, 0.0, 10.0, 0.0 },
    { "full_double", 0, 0, 0, 1, 0, 0, 0, 0.0, 10.0, 0.0 },
    { "full_double_inverted", 0, 0, 0, 1, 1, 0, 0, 0.0, 10.0, 0.0 },
    { "full_inverted", 0, 0, 0, 0, 1, 0, 0, 0.0, 10.0, 0.0 },
    { "full_elliptic_tip", 0, 0, 0, 0, 0, 0, 1, 0.0, 10.0, 0.0 },
    { "half_upper_positive", 1, 0, 0, 0, 0, 0, 0, 0.0, 10.0, 0.0 },
    { "half_upper_negative_up", 1, 0, 1, 0, 0, 1, 0, 0.0, 10.0, 0.0 },
    { "half_lower_positive", 1, 1, 0, 0, 0, 0, 0, 0.0, 10.0, 0.0 },
    { "half_lower_negative", 1, 1, 1, 0, 0, 0, 0, 0.0, 10.0, 0.0 },
    { "half_extruded", 1, 0, 0, 0, 0, 0, 0, 5.0, 10.0, 0.0 },
    { "half_lower_extruded", 1, 1, 0, 0, 0, 0, 0, 5.0, 10.0, 0.0 },
    { "half_no_root_border", 1, 0, 0, 0, 0, 0, 0, 0.0, 0.0, 0.0 },
    { "half_double", 1, 0, 0, 1, 0, 0, 0, 0.0, 10.0, 0.0 },
    { "half_double_inverted", 1, 0, 1, 1, 1, 1, 0, 0.0, 10.0, 0.0 },
    { "half_elliptic_tip", 1, 0, 0, 0, 0, 0, 1, 0.0, 10.0, 0.0 },
    { "full_dihedral", 0, 0, 0, 0, 0, 0, 0, 0.0, 10.0, 40.0 },
    { "half_dihedral", 1, 0, 0, 0, 0, 0, 0, 0.0, 10.0, 40.0 },
    { "full_crest_aligned", 0, 0, 0, 0, 0, 0, 0, 0.0, 10.0, 0.0, 1, 0, 0 },
    { "half_crest_aligned_concentrated", 1, 0, 0, 0, 0, 0, 0, 0.0, 10.0, 0.0, 1, 1, 0 },
    { "full_elliptic_dihedral_refined", 0, 0, 0, 0, 0, 0, 0, 0.0, 10.0, 40.0, 0, 1, 1 },
    { "half_elliptic_dihedral_refined", 1, 1, 1, 0, 0, 0, 0, 3.0, 10.0, 40.0, 0, 0, 1 },
    { "half_no_borders_one_interval", 1, 1, 0, 0, 0, 0, 0, 2.0, 0.0, 0.0, 0, 0, 0, 1 },
    { "half_double_vertical_dihedral", 1, 0, 0, 1, 0, 0, 0, 0.0, 10.0, 40.0, 0, 0, 0, 0, 1 },
    { "full_double_dihedral", 0, 0, 0, 1, 0, 0, 0, 0.0, 10.0, 40.0 },
    { "half_double_inverted_dihedral", 1, 0, 0, 1, 1, 0, 0, 0.0, 10.0, 40.0 },
};

class MouldStlTest : public MouldTest, public ::testing::WithParamInterface<Case> { };

// Builds one mould, writes it and lets two separate programs read the file back. The ASSERT steps
// stop the test where the later checks would have no mesh, file or report to work on.
TEST_P(MouldStlTest, PassesAdmeshAndAssimp)
{
    const Case& c = GetParam();
    auto m = Mould();
    m->TipoStampo = c.type;
    m->Parte = c.part;
    m->Negativo = c.negative;
    m->Doppio = c.doubled;
    m->Inverti = c.inverted;
    m->VersoAlto = c.upside;
    m->Estrusione = c.extrusion;
    m->BordoRoot = c.rootBorder;
    m->Diedro = c.dihedral;
    m->AltezzaTotale = 120.0;
    m->InterpolazioneAvanzata = c.advanced;
    m->ConcentraSuBE = c.concentrate;
    m->ProfiloVerticale = c.vertical;
    // One interval between two stations is the smallest mould along the span. The tip border goes
    // to 0 here and the row's root border is 0 too, so neither end has a border.
    if (c.oneInterval) {
        m->NumSezioni = 1;
        m->BordoTip = 0.0;
    }
    // The dihedral angle itself comes from the row. The two rows that set this switch use 40, here
    // combined with a negative curvature.
    if (c.ellipticDihedral) {
        m->TipoDiedro = 1;
        m->CurvaturaDiedro = -60;
    }
    if (c.elliptic) {
        m->TipoPianta = 1;
        m->TerminaleEllittico = 1;
    }
    CStlImporter mesh;
    ASSERT_TRUE(m->BuildMouldMesh(mesh, false));
    const std::filesystem::path file = m_dir.Path() / (std::string(c.name) + ".stl");
    ASSERT_TRUE(WriteMeshStl(mesh, file));
    // A binary STL has an 80-byte header, a 4-byte count and 50 bytes a triangle, so 12 triangles
    // would make 84 + 600 = 684 bytes. A wrong size means a cut file or stray bytes.
    EXPECT_EQ(std::filesystem::file_size(file), 84 + 50 * mesh.TotalTriangleCount());

    const AdmeshReport a = RunAdmesh(file);
    ASSERT_TRUE(a.ran) << a.text;
    EXPECT_EQ(a.facets, static_cast<int>(mesh.TotalTriangleCount())) << a.text;
    EXPECT_EQ(a.parts, 1) << a.text;
    EXPECT_EQ(a.disconnected, 0) << a.text;
    EXPECT_EQ(a.degenerate, 0) << a.text;
    // Admesh repairs what it reads and counts each repair. The zeros from here to the normals show
    // that the file was already sound as written, not that it could be mended.
    EXPECT_EQ(a.edgesFixed, 0) << a.text;
    EXPECT_EQ(a.facetsRemoved, 0) << a.text;
    EXPECT_EQ(a.facetsAdded, 0) << a.text;
    EXPECT_EQ(a.facetsReversed, 0) << a.text;
    EXPECT_EQ(a.backwardsEdges, 0) << a.text;
    EXPECT_EQ(a.normalsFixed, 0) << a.text;
    EXPECT_GT(a.volume, 0.0) << a.text;
    // The writer turns a mesh that is wound inwards, so a positive volume in the file does not
    // prove the builder's own winding. A negative volume of the mesh in memory would fail here.
    EXPECT_NEAR(a.volume, MeshSignedVolume(mesh), 1e-3 * a.volume);

    const AssimpReport s = RunAssimpInfo(file);
    ASSERT_TRUE(s.ran) << s.text;
    EXPECT_EQ(s.faces, static_cast<long>(mesh.TotalTriangleCount())) << s.text;
    const Box b = BoxOf(mesh);
    for (int k = 0; k < 3; ++k) {
        // The margin has a fixed part and a part that grows with the coordinate, as float rounding
        // does: at 500 it is 0.001 + 0.005 = 0.006.
        EXPECT_NEAR(s.min[k], b.lo[k], 1e-3 + 1e-5 * std::fabs(b.lo[k])) << k << s.text;
        EXPECT_NEAR(s.max[k], b.hi[k], 1e-3 + 1e-5 * std::fabs(b.hi[k])) << k << s.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Moulds, MouldStlTest, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Shoelace area of a section (upper from the leading edge, lower back to it), in its own plane.
double OutlineArea(const CPoint3DArray& u, const CPoint3DArray& l)
{
    std::vector<std::pair<double, double>> ring;
    for (const CPoint3D& p : u)
        ring.emplace_back(p.x, p.y);
    // Both ends of the lower line are skipped because the upper line already holds those corners.
    // With five lower points this adds l[3], l[2] and l[1]; with two or fewer it adds none.
    for (int i = l.GetSize() - 2; i > 0; --i)
        ring.emplace_back(l[i].x, l[i].y);
    double a = 0.0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const auto& p = ring[i];
        // The modulo joins the last point to the first and so closes the ring.
        const auto& q = ring[(i + 1) % ring.size()];
        a += p.first * q.second - q.first * p.second;
    }
    // The sign only tells which way round the ring runs, so it is dropped. A unit square sums to 2
    // and gives 1.
    return std::fabs(a) / 2.0;
}

// Compares two independent routes to one volume: the facets of the written file, and the section
// areas added up along the span.
TEST_F(MouldTest, FullMouldVolumeIsTheStationsTrapezoidVolume)
{
    auto m = Mould();
    m->NumSezioni = 40;
    // Different incidences at the two ends twist the mould, so the sections are not merely scaled
    // copies of each other.
    m->Incidenza0 = 2.0;
    m->Incidenza1 = -1.0;
    CStlImporter mesh;
    ASSERT_TRUE(m->BuildMouldMesh(mesh, false));
    const std::filesystem::path file = m_dir.Path() / "volume.stl";
    ASSERT_TRUE(WriteMeshStl(mesh, file));
    const AdmeshReport a = RunAdmesh(file);
    ASSERT_TRUE(a.ran) << a.text;
    CPointArray stations;
    m->ComputeStations(stations);
    double volume = 0.0, previous = 0.0;
    for (int i = 0; i < stations.GetSize(); ++i) {
        CPoint3DArray u, l;
        m->ComputeSection(stations[i]->x, u, l);
        const double area = OutlineArea(u, l);
        // The first station has no interval before it and only supplies the first area. Station x
        // is a fraction of the length, hence the factor Lunghezza. Areas of 100 and 80 lying 10
        // apart add 900.
        if (i > 0)
            volume += (stations[i]->x - stations[i - 1]->x) * m->Lunghezza * (area + previous) / 2.0;
        previous = area;
    }
    // Between stations joined by straight lines the area varies quadratically, so the trapezoid
    // rule is only close. Half a percent allows for that.
    EXPECT_NEAR(a.volume, volume, 0.005 * volume);
}

TEST_F(MouldTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneKept)
{
    auto m = Mould();
    CStlImporter mesh;
    ASSERT_TRUE(m->BuildMouldMesh(mesh, true));
    // Cleared so that a message found later can only come from the write.
    m_reporter.Clear();
    const std::filesystem::path folder = m_dir.Path() / "locked";
    std::filesystem::create_directory(folder);
    // A folder of the name: refused and reported, the folder left as it was.
    std::filesystem::create_directory(folder / "taken.stl");
    EXPECT_FALSE(WriteMeshStl(mesh, folder / "taken.stl"));
    EXPECT_FALSE(m_reporter.Empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.stl"));
    // A folder that cannot be written in: the old file stays.
    const std::filesystem::path file = folder / "kept.stl";
    { std::ofstream(file) << "old"; }
    // Without the write bit no file can be created or renamed in the folder, though kept.stl
    // itself stays writable. The refusal expected below therefore relies on the writer making a
    // new file instead of overwriting in place.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    m_reporter.Clear();
    const bool written = WriteMeshStl(mesh, file);
    // Restored before any check or skip can leave the test, since otherwise the temporary folder
    // could not be emptied.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    EXPECT_FALSE(written);
    EXPECT_FALSE(m_reporter.Empty());
    std::ifstream in(file);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
}

// A mesh wound inwards is written reversed, so that the file's facets still face outwards.
TEST(MouldStl, InwardWindingIsReversedOnWriting)
{
    CStlImporter mesh;
    CStlSolid& s = mesh.AddSolid();
    const CVector3 p[4] = { { 0, 0, 0 }, { 10, 0, 0 }, { 0, 10, 0 }, { 0, 0, 10 } };
    // A tetrahedron with every face wound clockwise seen from outside.
    s.AddTriangle(p[0], p[1], p[2]);
    // The edges (0,0,10) and (10,0,0) have the cross product (0,100,0), which points into the body
    // because the third corner lies at y = 10.
    s.AddTriangle(p[0], p[3], p[1]);
    s.AddTriangle(p[0], p[2], p[3]);
    s.AddTriangle(p[1], p[3], p[2]);
    EXPECT_FALSE(MeshFacesOutwards(mesh));
    TempDir dir;
    const std::filesystem::path file = dir.Path() / "tetra.stl";
    ASSERT_TRUE(WriteMeshStl(mesh, file));
    const AdmeshReport a = RunAdmesh(file);
    EXPECT_EQ(a.facetsReversed, 0) << a.text;
    // The stored normals have to turn along with the corner order, or admesh would count them as
    // fixed.
    EXPECT_EQ(a.normalsFixed, 0) << a.text;
    // The volume is 10 * 10 * 10 / 6 = 166.667, and its positive sign shows that the facets now
    // face outwards.
    EXPECT_NEAR(a.volume, 1000.0 / 6.0, 1e-3) << a.text;
}

}  // namespace
}  // namespace velmora::test
