// STL import: the public corpus against admesh and assimp, the form decision, the text reader's
// rules, refused files and the scene groups.
#include "viewer/stl_importer.h"

#include "platform/string_table.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "viewer/companion.h"
#include "viewer/viewer_messages.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <regex>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so messages and temporary files don't carry over
// from one to the next. The strings are set in SetUp and must be put back in TearDown, or later
// tests would run with the ones applied here.
class StlTest : public ::testing::Test {
protected:
    void SetUp() override { ApplyCompanionStrings(QuarnelValues(), {}, kCompanionEnglish); }
    void TearDown() override { ResetToBuiltinStrings(); }
    RecordingReporter reporter;
    TempDir dir;
};

// Runs the command through the shell and returns its standard output. The exit status is dropped:
// a tool that fails or isn't there shows up only as text in which the callers' patterns find
// nothing.
std::string Capture(const std::string& command)
{
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Single quotes keep the shell from splitting a path at blanks or expanding signs in it. The path
// itself must hold no single quote, which would end the quoting.
std::string Quoted(const fs::path& p)
{
    return "'" + p.string() + "'";
}

struct Reference {
    size_t facets = 0;
    std::array<double, 6> box{};  // xmin xmax ymin ymax zmin zmax
    std::optional<double> volume;  // admesh, on meshes without open edges
};

// Returns nothing unless the facet count and the limits of all three axes are found, so a
// half-read report is never compared. A missing volume is no failure; it just leaves that field
// unset.
std::optional<Reference> Admesh(const fs::path& file)
{
    std::string out = Capture("admesh --exact --normal-values " + Quoted(file) + " 2>/dev/null");
    std::smatch m;
    Reference r;
    if (!std::regex_search(out, m, std::regex(R"(Number of facets\s*:\s*(\d+))")))
        return std::nullopt;
    r.facets = std::stoul(m[1]);
    const char* axes[] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        std::regex re(std::string("Min ") + axes[a] + R"( =\s*(\S+), Max )" + axes[a] + R"( =\s*(\S+))");
        if (!std::regex_search(out, m, re))
            return std::nullopt;
        // Axis a takes slots 2a and 2a + 1, so Y (a = 1) fills 2 and 3. Summary and Assimp fill
        // their boxes in the same order, which ExpectSameBox relies on.
        r.box[2 * a] = std::stod(m[1]);
        r.box[2 * a + 1] = std::stod(m[2]);
    }
    if (std::regex_search(out, m, std::regex(R"(Total disconnected facets\s*:\s*0\s)")) &&
        std::regex_search(out, m, std::regex(R"(Volume\s*:\s*(\S+))")))
        r.volume = std::stod(m[1]);
    return r;
}

// Needs only the face count to give a result. The volume stays unset, so the volume check rests on
// admesh alone.
std::optional<Reference> Assimp(const fs::path& file)
{
    std::string out = Capture("assimp info " + Quoted(file) + " 2>/dev/null");
    std::smatch m;
    Reference r;
    if (!std::regex_search(out, m, std::regex(R"(\nFaces:\s*(\d+))")))
        return std::nullopt;
    r.facets = std::stoul(m[1]);
    std::regex point(R"((Minimum|Maximum) point\s*\((\S+) (\S+) (\S+)\))");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), point); it != std::sregex_iterator(); ++it) {
        // Minimum goes to the even slots and Maximum to the odd ones: the y of the maximum point
        // is capture 3 and lands in box[3].
        int side = (*it)[1] == "Minimum" ? 0 : 1;
        for (int a = 0; a < 3; ++a)
            r.box[2 * a + side] = std::stod((*it)[2 + a]);
    }
    return r;
}

struct Imported {
    size_t triangles = 0;
    // The limits start inside out so that the first corner replaces both ends of each axis.
    // Starting from zero would wrongly take the origin into the box.
    std::array<double, 6> box{1e300, -1e300, 1e300, -1e300, 1e300, -1e300};
    double volume = 0;  // of the triangles as stored in the scene
};

Imported Summary(const CScene3D& scene)
{
    Imported r;
    for (const auto& g : scene.Groups)
        for (const auto& f : g->FacetLists)
            for (size_t i = 0; i + 2 < f->Points.size(); i += 3) {
                const CVector3 &a = f->Points[i], &b = f->Points[i + 1], &c = f->Points[i + 2];
                ++r.triangles;
                // Adds a · (b × c) / 6, the signed volume of the tetrahedron between the triangle
                // and the origin. Over a closed mesh these sum to its volume, and swapping two
                // corners of each triangle flips the sign.
                r.volume += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
                             a.z * (b.x * c.y - b.y * c.x)) / 6;
                for (const CVector3* p : {&a, &b, &c}) {
                    double v[3] = {p->x, p->y, p->z};
                    for (int k = 0; k < 3; ++k) {
                        r.box[2 * k] = std::min(r.box[2 * k], v[k]);
                        r.box[2 * k + 1] = std::max(r.box[2 * k + 1], v[k]);
                    }
                }
            }
    return r;
}

// The tolerance has a fixed part for limits near zero and a part that grows with the coordinate:
// at 100 it is 2e-6 + 1e-4 = 0.000102.
void ExpectSameBox(const std::array<double, 6>& ours, const std::array<double, 6>& theirs, const char* who)
{
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(ours[k], theirs[k], 2e-6 + 1e-6 * std::fabs(theirs[k])) << who << " box " << k;
}

TEST_F(StlTest, EveryPublicFileImportsAsAdmeshAndAssimpReadIt)
{
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(SharedTestDataDir() / "stl")) {
        if (!e.is_regular_file() || e.path().extension() == ".md")
            continue;
        ++files;
        SCOPED_TRACE(e.path().string());
        CStlImporter importer;
        ASSERT_TRUE(importer.Read(e.path()));
        CScene3D scene;
        importer.AddToScene(scene);
        Imported ours = Summary(scene);
        std::optional<Reference> ad = Admesh(e.path()), as = Assimp(e.path());
        if (e.path().filename() == "HalfDonut.stl") {
            // Both tools refuse it for the byte after its last facet.
            EXPECT_FALSE(ad);
            EXPECT_FALSE(as);
            EXPECT_EQ(ours.triangles, 288u);
            continue;
        }
        ASSERT_TRUE(as) << "assimp reads every other file";
        EXPECT_EQ(ours.triangles, as->facets);
        ExpectSameBox(ours.box, as->box, "assimp");
        // admesh stops at the second solid of a file and counts a one-facet ASCII file as empty;
        // it is installed with the tests, so its silence on any other file is a failure.
        const std::string name = e.path().filename().string();
        if (name == "triangle_with_two_solids.stl" || name == "formatDetection") {
            EXPECT_FALSE(ad) << "admesh now reads it: compare it below";
        } else {
            ASSERT_TRUE(ad) << "admesh read nothing";
            EXPECT_EQ(ours.triangles, ad->facets);
            ExpectSameBox(ours.box, ad->box, "admesh");
            // Stored in the order 1, 3, 2: the signed volume turns over (admesh takes its normals
            // from the corner order, --normal-values, not from the files' stored normals).
            if (ad->volume) {
                EXPECT_NEAR(ours.volume, -*ad->volume, 1e-4 * std::fabs(*ad->volume)) << "volume";
            }
        }
        // The reporter isn't cleared between files, so a message from one file fails the check for
        // those after it too. Look at the first trace that fails.
        EXPECT_TRUE(reporter.Empty());
    }
    // Guards against a missing or partly copied corpus, which the loop would pass without
    // comparing much. The number has to change along with the files in the folder.
    EXPECT_EQ(files, 16);
}

TEST_F(StlTest, GroupsAreNamedAfterTheSolidsOrTheFile)
{
    const fs::path stl = SharedTestDataDir() / "stl";
    struct Case {
        fs::path file;
        std::vector<std::string> groups;
    };
    for (const Case& c : std::vector<Case>{
             {stl / "assimp/sphereWithHole.stl", {"tinysphere_withhole"}},
             {stl / "assimp/triangle_with_two_solids.stl", {"testTriangle_1", "testTriangle_2"}},
             {stl / "numpy-stl/stl_binary/rear_case.stl", {"rear_case"}},
             {stl / "assimp/3DSMaxExport.STL", {"3DSMaxExport"}},
         }) {
        SCOPED_TRACE(c.file.string());
        CStlImporter importer;
        ASSERT_TRUE(importer.Read(c.file));
        // A new scene for each file keeps names from colliding; in a shared scene a repeated name
        // would get a number added.
        CScene3D scene;
        importer.AddToScene(scene);
        std::vector<std::string> names;
        for (const auto& g : scene.Groups)
            names.push_back(g->Name);
        EXPECT_EQ(names, c.groups);
    }
    // A UTF-8 name stays UTF-8.
    CStlImporter moon;
    ASSERT_TRUE(moon.Read(stl / "numpy-stl/stl_ascii/Moon_Chinese.stl"));
    ASSERT_EQ(moon.Solids.size(), 1u);
    // Checked on the solid itself, before AddToScene makes a group of it. The expected name is two
    // characters of three bytes each.
    EXPECT_EQ(moon.Solids[0]->Name, "\xe6\x9c\x88\xe7\x90\x83");
}

// Lays out an 80-byte header, a four-byte count and 50 bytes a facet: 12 for the normal, 36 for
// the corners, 2 left zero. Two facets make 84 + 100 = 184 bytes. Passing a count writes that
// number whatever facets follow, which is how the refusal cases lie about the size. Numbers are
// copied in the host's byte order, so the host must be little-endian as the format is.
std::string BinaryStl(const std::string& header, const std::vector<std::array<float, 9>>& facets,
                      std::optional<std::uint32_t> count = std::nullopt)
{
    std::string b = header;
    // Pads a short header with zeros and would cut a longer one, so the count always starts at
    // byte 80.
    b.resize(80, '\0');
    std::uint32_t n = count.value_or(static_cast<std::uint32_t>(facets.size()));
    b.append(reinterpret_cast<const char*>(&n), 4);
    for (const auto& f : facets) {
        float normal[3] = {0, 0, 1};
        b.append(reinterpret_cast<const char*>(normal), 12);
        b.append(reinterpret_cast<const char*>(f.data()), 36);
        b.append(2, '\0');
    }
    return b;
}

// Nine numbers are three corners in x, y, z order. The two triangles differ in size and height so
// that the scene limits and the point order can be told apart in the import test.
const std::array<float, 9> kTri{0, 0, 0, 1, 0, 0, 0, 1, 0};
const std::array<float, 9> kTri2{0, 0, 1, 2, 0, 1, 0, 3, 1};

// Gives a facet without its solid lines, so that cases can repeat it or put other text between
// facets.
std::string Facet(double z = 0)
{
    std::string s = "facet normal 0 0 1\n outer loop\n";
    for (const char* v : {"0 0 ", "1 0 ", "0 1 "})
        s += "  vertex " + std::string(v) + std::to_string(z) + "\n";
    return s + " endloop\nendfacet\n";
}

TEST_F(StlTest, FormIsDecidedByTheContent)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<size_t> triangles;  // per solid
        std::vector<std::string> names;
    };
    // The word "solid" at the start doesn't settle the form, since a binary header may begin with
    // it. Nor does an exact size: the "solid x" file has 136 bytes where one facet needs 134, and
    // is still read as binary. In the last case 109 bytes of blanks come before "solid", more than
    // the 84 a binary header and count take up. Binary files and a bare "solid" take the name "f"
    // from f.stl, and runs of blanks inside a name become one.
    const std::vector<Case> cases = {
        {"binary header starting with solid", BinaryStl("solid exported by a CAD", {kTri, kTri2}), {2}, {"f"}},
        {"text after a blank", " solid a\n" + Facet() + "endsolid a\n", {1}, {"a"}},
        {"upper-case text", "SOLID A\n" + Facet() + "ENDSOLID A\n", {1}, {"A"}},
        {"bare solid takes the file's name", "solid\n" + Facet() + "endsolid\n", {1}, {"f"}},
        {"tab after solid", "solid\tname with  blanks\n" + Facet() + "endsolid\n", {1}, {"name with blanks"}},
        {"text-looking binary with extra bytes", BinaryStl("solid x", {kTri}) + "\n\n", {1}, {"f"}},
        {"binary with extra bytes", BinaryStl("CAD", {kTri, kTri2}) + "xyz", {2}, {"f"}},
        {"leading blank lines", "\n\n\n  \n\t\n" + std::string(100, ' ') + "\nsolid s\n" + Facet() + "endsolid\n",
         {1},
         {"s"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("f.stl", c.bytes);
        CStlImporter importer;
        ASSERT_TRUE(importer.Read(dir / "f.stl"));
        std::vector<size_t> counts;
        std::vector<std::string> names;
        for (const auto& s : importer.Solids) {
            counts.push_back(s->TriangleCount());
            names.push_back(s->Name);
        }
        EXPECT_EQ(counts, c.triangles);
        EXPECT_EQ(names, c.names);
        EXPECT_TRUE(reporter.Empty());
    }
}

TEST_F(StlTest, TextSolidsEndWhereTheirEndLineIs)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<size_t> triangles;
    };
    // An empty solid is kept with a count of 0 as long as another solid has triangles; a file with
    // nothing but empty solids is refused, as the refusal test below checks.
    const std::vector<Case> cases = {
        {"blank line before the end", "solid a\n" + Facet() + "\n\nendsolid a\nsolid b\n" + Facet() + Facet() +
                                          "endsolid b\n",
         {1, 2}},
        {"comments and blank lines between facets",
         "solid a\n\n; a comment\n" + Facet() + "\n   \n" + Facet() + "color 1 2 3\nendsolid\n", {2}},
        {"empty solid then one", "solid a\nendsolid a\nsolid b\n" + Facet() + "endsolid b\n", {0, 1}},
        {"broken facet drops its solid alone",
         "solid a\n" + Facet() + "endsolid a\nsolid b\nfacet normal 0 0 1\nouter loop\nvertex 0 0\nendsolid b\n"
             "solid c\n" + Facet() + "endsolid c\n",
         {1}},
        {"mixed case keywords and CRLF", "solid a\r\nFACET NORMAL 0 0 1\r\nOuter Loop\r\nVERTEX 1 2 3\r\n"
                                         "vertex 4 5 6\r\nvertex +7 8e0 9\r\nENDLOOP\r\nEndFacet\r\nEndSolid\r\n",
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("t.stl", c.text);
        CStlImporter importer;
        ASSERT_TRUE(importer.Read(dir / "t.stl"));
        std::vector<size_t> counts;
        for (const auto& s : importer.Solids)
            counts.push_back(s->TriangleCount());
        EXPECT_EQ(counts, c.triangles);
    }
    // Reads the last case again, so the mixed-case text must stay at the end of the table. Its
    // third vertex, "+7 8e0 9", shows that a plus sign and an exponent are accepted. The solid
    // still has the file's corner order; the swap shows only in the scene.
    dir.Write("v.stl", cases.back().text);
    CStlImporter importer;
    ASSERT_TRUE(importer.Read(dir / "v.stl"));
    EXPECT_EQ(importer.Solids[0]->Vertices[2], (CVector3{7, 8, 9}));
}

TEST_F(StlTest, FilesThatAreNotWhatTheyClaimAreRefusedWithAMessage)
{
    std::array<float, 9> bad = kTri;
    // Index 4 is the y of the second corner, and index 8 below is the z of the third, so a check
    // of the first corner alone would miss both.
    bad[4] = std::nanf("");
    std::array<float, 9> infinite = kTri;
    infinite[8] = INFINITY;
    struct Case {
        const char* what;
        std::string bytes;
        int id;
    };
    // A count of 3 over two facets asks for 234 bytes where there are 184. The count 0x80000000 is
    // the sharpest case: times 50 it is a multiple of 2^32, so a size worked out in 32 bits would
    // wrap to 0 and the 84-byte file would seem to fit exactly. One bad number refuses the whole
    // file, even after a good facet.
    const std::vector<Case> cases = {
        {"count past the end", BinaryStl("CAD", {kTri, kTri2}, 3), kMsgStlCountPastEnd},
        {"huge count", BinaryStl("CAD", {kTri}, 0xfffffff0u), kMsgStlCountPastEnd},
        {"not a number in binary", BinaryStl("CAD", {kTri, bad}), kMsgStlNotANumber},
        {"infinite in binary", BinaryStl("solid", {infinite}), kMsgStlNotANumber},
        {"not a number in text", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 nan\nvertex 1 0 0\n"
                                 "vertex 0 1 0\nendloop\nendfacet\nendsolid\n",
         kMsgStlNotANumber},
        {"no triangle in binary", BinaryStl("CAD", {}), kMsgStlNoTriangle},
        {"negative count", BinaryStl("CAD", {}, 0x80000000u) , kMsgStlCountPastEnd},
        {"no triangle in text", "solid a\nendsolid a\n", kMsgStlNoTriangle},
        {"short garbage", "hello", kMsgStlNoTriangle},
        {"empty file", "", kMsgStlNoTriangle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed because the check below wants exactly one message id, that of this case alone.
        reporter.Clear();
        dir.Write("r.stl", c.bytes);
        CStlImporter importer;
        EXPECT_FALSE(importer.Read(dir / "r.stl"));
        // A refused file leaves no solids behind, not even those read before the fault was met.
        EXPECT_TRUE(importer.Solids.empty());
        ASSERT_EQ(reporter.Ids(), std::vector<int>{c.id});
        EXPECT_NE(reporter.Messages()[0].text.find((dir / "r.stl").string()), std::string::npos);
    }
}

TEST_F(StlTest, FileThatCannotBeOpenedShowsTheFileError)
{
    CStlImporter importer;
    EXPECT_FALSE(importer.Read(dir / "none.stl"));
    // Stops the test here if there is no message, since the lines below index the first one.
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].text, "Failure on " + (dir / "none.stl").string() + "\nFile not found");
    EXPECT_EQ(reporter.Messages()[0].kind, MessageKind::Warning);
}

TEST_F(StlTest, ImportsBecomeGroupsWithSwappedCornersAndNumberedNames)
{
    dir.Write("w.stl", BinaryStl("CAD", {kTri, kTri2}));
    CScene3D scene;
    for (int i = 0; i < 3; ++i) {
        CStlImporter importer;
        ASSERT_TRUE(importer.Read(dir / "w.stl"));
        importer.AddToScene(scene);
        // AddToScene empties the importer, so adding the same file once more takes another Read.
        EXPECT_TRUE(importer.Solids.empty());
    }
    ASSERT_EQ(scene.Groups.size(), 3u);
    EXPECT_EQ(scene.Groups[0]->Name, "w");
    EXPECT_EQ(scene.Groups[1]->Name, "w #1");
    EXPECT_EQ(scene.Groups[2]->Name, "w #2");
    const CSceneFacetList& f = *scene.Groups[0]->FacetLists.at(0);
    EXPECT_EQ(f.Colour, 0x00FFFF00);
    EXPECT_EQ(f.PrimitiveType, 0);
    EXPECT_EQ(f.TwoSided, 1);
    EXPECT_EQ(f.Winding, 1);
    EXPECT_EQ(f.UseFixedNormal, 0);
    // Both facets share one list, three points each, with the second and third corners swapped:
    // (0,0,0), (1,0,0), (0,1,0) in the file becomes (0,0,0), (0,1,0), (1,0,0).
    EXPECT_EQ(f.Points, (std::vector<CVector3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 3, 1}, {2, 0, 1}}));
    EXPECT_EQ(scene.xmax, 2.f);
    EXPECT_EQ(scene.ymax, 3.f);
    // The facets lie at z = 0 and z = 1, so the middle is 0.5. Importing the same file three times
    // doesn't move the limits.
    EXPECT_EQ(scene.cz, 0.5f);
}

}  // namespace
}  // namespace velmora::test
