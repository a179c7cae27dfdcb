// The scene record: byte layout, round trips, the version rule at every level, hostile counts,
// bounds, the normalising transform and the smooth normals.
#include "viewer/scene3d.h"

#include "platform/string_table.h"
#include "shared/files/byte_stream.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "viewer/companion.h"
#include "viewer/viewer_messages.h"
#include "scene_bytes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::test {
namespace {

// Checks the scene record by feeding bytes to CScene3D and comparing what it writes back, then
// checks the values computed from a scene in memory. Refusal tests start from FullScene, which has
// two groups, and read a one-group record over it. A partial read would therefore show up as a
// byte difference, and a successful one as a changed group count. The strings set up here are
// global and are reset after each test, since some tests compare whole message texts.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { ApplyCompanionStrings(QuarnelValues(), {}, kCompanionEnglish); }
    void TearDown() override { ResetToBuiltinStrings(); }

    static std::string Bytes(const CScene3D& s)
    {
        CByteWriter w;
        EXPECT_TRUE(s.Write(w));
        return std::string(w.Bytes().begin(), w.Bytes().end());
    }

    RecordingReporter reporter;
    TempDir dir;
};

// A scene with every stored field away from its default.
CScene3D FullScene()
{
    CScene3D s;
    // The values are exact in binary, so float comparisons need no tolerance. The box measures
    // 3.75 by 7 by 11.125, and the centre below is its true middle, for example (-1.5 + 2.25) / 2
    // = 0.375.
    s.xmin = -1.5f, s.xmax = 2.25f, s.ymin = -3, s.ymax = 4, s.zmin = -5, s.zmax = 6.125f;
    s.cx = 0.375f, s.cy = 0.5f, s.cz = 0.5625f;
    s.Transparency = 128;
    s.HighestLayer = 7;
    // The second literal is split because a hex escape takes in every hex digit that follows, and
    // the "a" of "ame" is one.
    for (const char* name : {"Centina \xc3\xa8 \xe2\x82\xac", "\xc3\x91" "ame"}) {
        auto g = std::make_unique<CSceneGroup>();
        g->Name = name;
        g->Visible = 0;
        auto m = std::make_unique<CSceneMesh>();
        m->Colour = 0x00102030, m->TwoSided = 0, m->Layer = 3;
        m->Triangles.push_back({{1, 2, 3}, {4, 5, 6}, {7, 8, 9.125}, {}, {}, {}});
        // These values would be lost in a float. The -0.0 equals 0.0 under ==, so only the byte
        // comparison can notice a lost sign.
        m->Triangles.push_back({{-1e300, 1e-300, 0.1}, {0, -0.0, 3}, {5, 5, 5}, {}, {}, {}});
        g->Meshes.push_back(std::move(m));
        auto f = std::make_unique<CSceneFacetList>();
        f->Colour = 0x00FFFF00, f->PrimitiveType = 3, f->FlipNormals = 1, f->TwoSided = 0, f->Winding = 0;
        f->Layer = 7, f->UseFixedNormal = 1, f->FixedNormal = {0.1, 0.2, 0.3};
        f->Points = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3.5}};
        g->FacetLists.push_back(std::move(f));
        s.Groups.push_back(std::move(g));
    }
    return s;
}

TEST_F(SceneTest, WriteReadWriteIsBitExactWithEveryFieldSet)
{
    CScene3D a = FullScene();
    std::string first = Bytes(a);
    CScene3D b;
    CByteReader in(first);
    ASSERT_TRUE(b.Read(in, "x"));
    // Comparing bytes covers all stored fields at once; the checks below confirm that the fields
    // hold the right values and not merely consistent ones.
    EXPECT_EQ(Bytes(b), first);
    ASSERT_EQ(b.Groups.size(), 2u);
    EXPECT_EQ(b.Groups[0]->Name, "Centina \xc3\xa8 \xe2\x82\xac");
    EXPECT_EQ(b.Groups[0]->Meshes[0]->Triangles[1].V1.x, -1e300);
    EXPECT_EQ(b.Groups[1]->FacetLists[0]->FixedNormal, (CVector3{0.1, 0.2, 0.3}));
    // The names are stored in the single-byte code page: "è" is one byte, "€" is 0x80.
    EXPECT_NE(first.find("Centina \xe8 \x80"), std::string::npos);
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(SceneTest, FileBuiltFromTheLayoutReadsAsExpected)
{
    dir.Write("a.qrn", OneGroupScene());
    CScene3D s;
    ASSERT_TRUE(s.ReadFile(dir / "a.qrn"));
    EXPECT_EQ(s.xmin, -1.f);
    EXPECT_EQ(s.zmax, 6.f);
    EXPECT_EQ(s.Transparency, 200);
    EXPECT_EQ(s.HighestLayer, 3);
    ASSERT_EQ(s.Groups.size(), 1u);
    const CSceneGroup& g = *s.Groups[0];
    // The file holds the last letter as the single byte e8; in memory names are UTF-8, so it
    // becomes two bytes.
    EXPECT_EQ(g.Name, "Ala\xc3\xa8");
    EXPECT_EQ(g.Visible, 0);
    ASSERT_EQ(g.Meshes.size(), 1u);
    EXPECT_EQ(g.Meshes[0]->Colour, 0x00123456);
    EXPECT_EQ(g.Meshes[0]->TwoSided, 0);
    EXPECT_EQ(g.Meshes[0]->Layer, 2);
    ASSERT_EQ(g.Meshes[0]->Triangles.size(), 1u);
    EXPECT_EQ(g.Meshes[0]->Triangles[0].V3, (CVector3{7, 8, 9.5}));
    ASSERT_EQ(g.FacetLists.size(), 1u);
    const CSceneFacetList& f = *g.FacetLists[0];
    EXPECT_EQ(f.PrimitiveType, 1);
    EXPECT_EQ(f.FlipNormals, 1);
    EXPECT_EQ(f.Winding, 0);
    EXPECT_EQ(f.Layer, 3);
    EXPECT_EQ(f.UseFixedNormal, 1);
    EXPECT_EQ(f.FixedNormal, (CVector3{0, 0, 1}));
    EXPECT_EQ(f.Points, (std::vector<CVector3>{{0.25, 0.5, 0.75}, {-1, -2, -3}}));
    // Writing it again gives the same bytes.
    EXPECT_EQ(Bytes(s), OneGroupScene());
}

TEST_F(SceneTest, VersionRuleHoldsAtEveryLevel)
{
    for (int level = 0; level < kLevels; ++level) {
        for (const char* version : {"v1.00", "v0.99", "", "v1.01", "v2"}) {
            SCOPED_TRACE(std::to_string(level) + " " + version);
            std::string v[kLevels] = {"v1.00", "v1.00", "v1.00", "v1.00", "v1.00",
                                      "v1.00", "v1.00", "v1.00", "v1.00"};
            v[level] = version;
            dir.Write("v.qrn", OneGroupScene(v));
            // Rebuilt on each pass, because an accepted read replaces the scene and would spoil
            // the next "before".
            CScene3D s = FullScene();
            std::string before = Bytes(s);
            reporter.Clear();
            // Plain string order gives the expected verdict: "v1.01" differs at the last
            // character, while "v2" is already greater at the second, so a shorter string can
            // still be newer.
            bool newer = std::string(version) > "v1.00";
            EXPECT_EQ(s.ReadFile(dir / "v.qrn"), !newer);
            if (newer) {
                ASSERT_EQ(reporter.Ids(), std::vector<int>{kMsgNewerVersion});
                EXPECT_EQ(reporter.Messages()[0].text,
                          "The file '" + (dir / "v.qrn").string() +
                              "' has an invalid format version, you need to get a newer version of Quarnel to open it.");
                // At the last level, kPoints, everything else has been parsed before the refusal,
                // so this holds only if the scene is replaced after the whole record has been
                // read.
                EXPECT_EQ(Bytes(s), before);
            } else {
                EXPECT_TRUE(reporter.Empty());
                EXPECT_EQ(s.Groups.size(), 1u);
            }
        }
    }
}

TEST_F(SceneTest, EveryCutOfTheRecordIsRefusedAndChangesNothing)
{
    std::string good = OneGroupScene();
    // The record is 341 bytes long, so the cuts run from 0 to 340 bytes and fall inside length
    // prefixes and numbers as well as between fields.
    for (size_t n = 0; n < good.size(); ++n) {
        CScene3D s = FullScene();
        std::string before = Bytes(s);
        std::string cut = good.substr(0, n);
        CByteReader in(cut);
        // Starts as None so that the Damaged check proves that Read set it.
        SceneReadError error = SceneReadError::None;
        EXPECT_FALSE(s.Read(in, "", &error)) << n;
        EXPECT_EQ(error, SceneReadError::Damaged) << n;
        EXPECT_EQ(Bytes(s), before) << n;
    }
    // Bytes after the record are not a scene either.
    dir.Write("long.qrn", good + "x");
    CScene3D s;
    EXPECT_FALSE(s.ReadFile(dir / "long.qrn"));
    // The list was not cleared after the loop, so the single id also shows that the reads given an
    // error pointer reported nothing themselves.
    EXPECT_EQ(reporter.Ids(), std::vector<int>{kMsgDamagedFile});
}

TEST_F(SceneTest, EveryChangedByteEitherReadsWholeOrChangesNothing)
{
    const std::string good = OneGroupScene();
    // A changed version string that still reads is written back as our own.
    auto inVersion = [&](size_t i) {
        // Stepping by one from each match visits all nine version strings. The writer puts its own
        // version there, so an accepted change in one of them comes back as the good record and
        // not as the changed one.
        for (size_t at = good.find("v1.00"); at != std::string::npos; at = good.find("v1.00", at + 1))
            if (i >= at && i < at + 5)
                return true;
        return false;
    };
    for (size_t i = 0; i < good.size(); ++i) {
        // Integers are stored lowest byte first. In the top byte of a count, 0x7f makes it huge,
        // while 0x80 and 0xff make it negative.
        for (unsigned char value : {0x00, 0x7f, 0x80, 0xff}) {
            std::string bad = good;
            bad[i] = char(value);
            CScene3D s = FullScene();
            std::string before = Bytes(s);
            CByteReader in(bad);
            if (s.Read(in, "")) {
                // A record that still parses is taken as it is.
                EXPECT_EQ(Bytes(s), inVersion(i) ? good : bad) << i;
            } else {
                EXPECT_EQ(Bytes(s), before) << i;
            }
        }
    }
}

TEST_F(SceneTest, HostileCountsAndLengthsAreRefusedBeforeAnythingIsAllocated)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Writes everything up to the group count: version, nine box and centre floats, transparency,
    // highest layer and the version of the group table. The next integer a caller adds is that
    // count.
    auto head = [](RecordBytes& b) {
        b.Str("v1.00");
        for (int i = 0; i < 9; ++i)
            b.F32(0);
        b.I32(255).I32(0).Str("v1.00");
    };
    RecordBytes manyGroups, negativeGroups, longName, negativeName, manyTriangles, manyPoints;
    head(manyGroups), manyGroups.I32(0x7fffffff);
    head(negativeGroups), negativeGroups.I32(-1);
    // One group whose name claims nearly 2 GB, with no byte behind the length.
    head(longName), longName.I32(1).Str("v1.00").I32(0x7ffffff0);
    head(negativeName), negativeName.I32(1).Str("v1.00").I32(-5);
    head(manyTriangles), manyTriangles.I32(1).Str("v1.00").Str("g").I32(1).Str("v1.00").I32(1);
    // A triangle takes 72 bytes in the record, so this count claims about 154 GB. Multiplied in 32
    // bits, the size would overflow and could look small.
    manyTriangles.Str("v1.00").I32(0).I32(1).I32(0).Str("v1.00").I32(0x7fffffff);
    head(manyPoints), manyPoints.I32(1).Str("v1.00").Str("g").I32(1).Str("v1.00").I32(0).Str("v1.00").I32(1);
    manyPoints.Str("v1.00");
    // The seven integers of a facet list, from its colour to the fixed-normal flag; the fixed
    // normal follows as three doubles.
    for (int i = 0; i < 7; ++i)
        manyPoints.I32(0);
    // At 24 bytes a point this claims 1.2 GB. The count is a plausible positive integer, so a
    // check for sign or overflow alone would let it through; it has to be held against the bytes
    // that remain.
    manyPoints.F64(0).F64(0).F64(0).Str("v1.00").I32(50000000);
    RecordBytes longVersion;
    // The length of the very first string, so the refusal has to come before any version can be
    // compared.
    longVersion.I32(0x7fffffff);
    for (const Case& c : std::vector<Case>{{"groups", manyGroups.Bytes()},
                                           {"negative groups", negativeGroups.Bytes()},
                                           {"name", longName.Bytes()},
                                           {"negative name", negativeName.Bytes()},
                                           {"triangles", manyTriangles.Bytes()},
                                           {"points", manyPoints.Bytes()},
                                           {"version", longVersion.Bytes()}}) {
        SCOPED_TRACE(c.what);
        CScene3D s = FullScene();
        std::string before = Bytes(s);
        CByteReader in(c.bytes);
        SceneReadError error = SceneReadError::None;
        EXPECT_FALSE(s.Read(in, "", &error));
        EXPECT_EQ(error, SceneReadError::Damaged);
        EXPECT_EQ(Bytes(s), before);
    }
}

TEST_F(SceneTest, FileThatCannotBeOpenedOrWrittenGivesTheFileMessage)
{
    CScene3D s;
    EXPECT_FALSE(s.ReadFile(dir / "none.qrn"));
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].text, (dir / "none.qrn").string() + " was not found.");
    reporter.Clear();
    EXPECT_FALSE(s.WriteFile(dir / "missing" / "a.qrn"));
    EXPECT_EQ(reporter.Count(), 1u);
    // A failed save must not create the missing parent folder as a side effect.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(SceneTest, SaveReplacesTheFileWholeAndKeepsItWhenTheWriteFails)
{
    CScene3D s = FullScene();
    ASSERT_TRUE(s.WriteFile(dir / "s.qrn"));
    EXPECT_EQ(dir.Read("s.qrn"), Bytes(s));
    // A folder where the file should be: the save fails and the folder's content stays.
    std::filesystem::create_directories(dir / "d.qrn");
    dir.Write("d.qrn/keep", "k");
    // A folder that still has content cannot be replaced by a file, which makes the save fail at
    // its target.
    EXPECT_FALSE(s.WriteFile(dir / "d.qrn"));
    EXPECT_EQ(dir.Read("d.qrn/keep"), "k");
    // Nothing but the saved file is left in the folder.
    int files = 0;
    // The iterator does not descend, so d.qrn counts as a folder and its "keep" is not seen. A
    // temporary file left by either save would raise the count to 2.
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(SceneTest, BoundsCoverEveryPointAndRaiseTheHighestLayer)
{
    CScene3D s = FullScene();
    // Removes the corner at -1e300, which would otherwise swamp the box. The facet lists of both
    // groups stay and still count.
    s.Groups[0]->Meshes[0]->Triangles.clear();
    s.Groups[1]->Meshes[0]->Triangles = {{{-2, 0, 1}, {0, 5, 1}, {1, 1, 9}, {}, {}, {}}};
    s.Groups[1]->Meshes[0]->Layer = 9;
    s.ComputeBounds();
    EXPECT_EQ(s.xmin, -2.f);
    // This maximum comes from the facet point (3, 3, 3.5), while the minimum of -2 comes from the
    // mesh, so both kinds of item must be visited. The centre is then (-2 + 3) / 2 = 0.5.
    EXPECT_EQ(s.xmax, 3.f);
    EXPECT_EQ(s.ymax, 5.f);
    EXPECT_EQ(s.zmax, 9.f);
    EXPECT_EQ(s.zmin, 1.f);
    EXPECT_EQ(s.cx, 0.5f);
    EXPECT_EQ(s.HighestLayer, 9);
    // No point at all: the box stays, the centre follows it, the layer goes back to 0.
    CScene3D e;
    e.xmin = 2, e.xmax = 4;
    e.ComputeBounds();
    EXPECT_EQ(e.xmin, 2.f);
    EXPECT_EQ(e.cx, 3.f);
    EXPECT_EQ(e.HighestLayer, 0);
}

TEST_F(SceneTest, TransformNormalisesOnceAndStaysFixedUntilCleared)
{
    CScene3D s = FullScene();
    s.PrepareForView();
    EXPECT_TRUE(s.Transform.fixed);
    // The largest extent, z from -5 to 6.125, is scaled to 1000, and the z offset is the middle of
    // that range.
    EXPECT_DOUBLE_EQ(s.Transform.sx, 1000.0 / 11.125);
    EXPECT_DOUBLE_EQ(s.Transform.tz, 0.5625);
    // A later scene keeps the transform.
    std::string other = OneGroupScene();
    CByteReader in(other);
    ASSERT_TRUE(s.Read(in, ""));
    // The new box is 11 at its largest and would give 1000 / 11, about 90.9; the kept scale is
    // about 89.9.
    s.PrepareForView();
    EXPECT_DOUBLE_EQ(s.Transform.sx, 1000.0 / 11.125);
    s.Clear();
    EXPECT_FALSE(s.Transform.fixed);
    EXPECT_TRUE(s.Groups.empty());
    EXPECT_EQ(s.xmax, 2.f);  // the box stays
    // An empty scene does not fix it; a single point keeps scale 1.
    CScene3D empty;
    empty.xmax = 10;
    // The box has a width here, so it is the lack of groups that leaves the transform open for the
    // first real scene.
    empty.PrepareForView();
    EXPECT_FALSE(empty.Transform.fixed);
    CScene3D point;
    // A group without items is enough for the scene not to count as empty, while its box has no
    // extent to divide by.
    point.FindOrAddGroup("p");
    point.PrepareForView();
    EXPECT_EQ(point.Transform.sx, 1.0);
    EXPECT_EQ(point.Transform.tx, 0.0);
}

TEST_F(SceneTest, GroupsAreFoundByExactName)
{
    CScene3D s;
    CSceneGroup& a = s.FindOrAddGroup("Wing");
    // The address comparison is valid after later additions too, because the vector holds pointers
    // to the groups and growing it does not move them.
    EXPECT_EQ(&s.FindOrAddGroup("Wing"), &a);
    EXPECT_NE(&s.FindOrAddGroup("wing"), &a);
    EXPECT_EQ(s.Groups.size(), 2u);
}

// Two triangles on one edge; the second's copies of the edge's ends are moved by `shift`.
CSceneMesh Hinge(double shift)
{
    CSceneMesh m;
    m.Triangles.push_back({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {}, {}, {}});
    // The second triangle runs through the shared edge in its own corner order, so its first and
    // third corners match the second and third of the first triangle. Each is moved along two axes
    // by the shift.
    m.Triangles.push_back({{1 + shift, 0, shift}, {0, 0, 1}, {shift, 1 - shift, 0}, {}, {}, {}});
    m.ComputeNormals();
    return m;
}

TEST_F(SceneTest, NormalsAreSharedWithinTheToleranceOnly)
{
    // Together with the call further down, this brackets the tolerance: copies moved by 0.000005
    // must be joined, and copies moved by 0.00002 must not.
    CSceneMesh shared = Hinge(0.000005);
    // The corner at (1, 0, 0) is one vertex of both triangles: both carry the same sum of the
    // two unit normals, (0, 0, -1) + (1, 1, 1) / sqrt(3).
    EXPECT_EQ(shared.Triangles[0].N2, shared.Triangles[1].N1);
    // The sum is not scaled back to unit length: x is about 0.577, z about -0.423, and the whole
    // vector about 0.92 long.
    const double third = 1 / std::sqrt(3.0);
    EXPECT_NEAR(shared.Triangles[0].N2.x, third, 1e-6);
    EXPECT_NEAR(shared.Triangles[0].N2.z, third - 1, 1e-6);
    EXPECT_EQ(shared.Triangles[0].N3, shared.Triangles[1].N3);
    // The corner at the origin belongs to the first triangle alone: a unit normal along -z
    // (the left-handed order of the drawing side).
    EXPECT_NEAR(shared.Triangles[0].N1.z, -1.0, 1e-6);

    CSceneMesh apart = Hinge(0.00002);
    // Unjoined corners each keep the unit normal of their own triangle.
    EXPECT_NE(apart.Triangles[0].N2, apart.Triangles[1].N1);
    EXPECT_NEAR(apart.Triangles[0].N2.z, -1.0, 1e-6);
    EXPECT_NEAR(std::hypot(apart.Triangles[1].N1.x, apart.Triangles[1].N1.y, apart.Triangles[1].N1.z), 1.0, 1e-6);
}

TEST_F(SceneTest, NormalsOfALargeMeshMatchTheNeighbourSums)
{
    // A grid of 200 x 200 squares, two triangles each: every inner vertex is shared by six
    // triangles, and the flat grid gives every corner a normal of length 6 (inner), fewer at the
    // border.
    CSceneMesh m;
    // This gives 80,000 triangles with 240,000 corners. Comparing each pair of corners would take
    // about 29 billion steps, so the size also exercises how neighbours are found.
    const int n = 200;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            CVector3 a{double(i), double(j), 0}, b{i + 1.0, double(j), 0}, c{double(i), j + 1.0, 0},
                d{i + 1.0, j + 1.0, 0};
            // Both triangles share the diagonal from a to d and turn the same way, so their
            // normals add up instead of cancelling. An inner vertex is a and d in two squares,
            // with two triangles each, and b and c in two more, with one each: six in all.
            m.Triangles.push_back({a, b, d, {}, {}, {}});
            m.Triangles.push_back({a, d, c, {}, {}, {}});
        }
    m.ComputeNormals();
    // Squares are stored row by row with two triangles each, so this is the first triangle of
    // square (100, 100), and its N1 belongs to the inner vertex (100, 100).
    const CSceneTriangle& inner = m.Triangles[2 * (100 * n + 100)];
    EXPECT_NEAR(inner.N1.z, -6.0, 1e-4);
    EXPECT_NEAR(inner.N1.x, 0.0, 1e-6);
    EXPECT_NEAR(m.Triangles[0].N1.z, -2.0, 1e-5);  // the corner (0, 0) has two triangles
}

}  // namespace
}  // namespace velmora::test
