/*
 * Checks references from one drawing to another document, from opening to saving. The fixture
 * writes small part and host documents into a temporary folder, CDrawingDocument::Open loads a
 * host and resolves its reference, and the tests read the resolved path, the placed drawing and
 * the messages. A RecordingReporter is created before Open in order to catch what it reports.
 */
#include "database_test_support.h"

#include "drawing/database/drawing_document.h"
#include "drawing/database/xref_reference.h"
#include "kernel/curves/curve.h"
#include "support/document_writer.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace velmora {
namespace {

static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

// Builds the reference without loading anything; resolving the path is left to Open or LoadXref.
// The entity takes ownership of the data.
CCurveEntity* AddXref(CVGXCurves& host, const std::string& path, std::int16_t pathKind, double scale, double dx, double dy)
{
    CCurveEntity* e = host.NewEntity();
    e->kind = 27;
    auto data = std::make_unique<CXrefData>();
    data->path = path;
    data->pathKind = pathKind;
    data->scale = scale;
    data->placement.Translate(dx, dy);
    e->kindData = std::move(data);
    return e;
}

struct CXrefFixture : ::testing::Test {
    test::TempDir dir { "velmora-xref" };

    // The load guards outlive a document, so a path refused in one test would still be refused in
    // the next without this reset.
    void SetUp() override { CDrawingDocument::ResetLoadGuards(); }

    // A document of one line from (0, 0) to (10, 0), base point (1, 0).
    fs::path WritePart(const std::string& name)
    {
        CVGXCurves part;
        part.NewEntity()->SetLine(0, 0, 10, 0, 1);
        test::DocumentParts parts;
        // A base point off the origin makes a placement that forgets to subtract it come out
        // wrong.
        parts.baseX = 1.0;
        dir.Write(name, test::WriteDocument(parts, part));
        return dir / name;
    }

    // The circle takes index 0 and the reference index 1, which is where the tests look for it.
    fs::path WriteHost(const std::string& name, const std::string& refPath, std::int16_t pathKind)
    {
        CVGXCurves host;
        host.NewEntity()->SetCircle(0, 0, 1);
        AddXref(host, refPath, pathKind, 2.0, 100.0, 50.0);
        dir.Write(name, test::WriteDocument(test::DocumentParts(), host));
        return dir / name;
    }
};

TEST_F(CXrefFixture, ARelativeReferenceIsFoundBesideItsHostAndPlaced)
{
    WritePart("parte.zq1");
    const fs::path host = WriteHost("ala.zq1", "parte.zq1", 1);
    test::RecordingReporter reporter;
    CDrawingDocument doc;
    ASSERT_EQ(doc.Open(host, true, 0), 1);
    EXPECT_TRUE(reporter.Ids().empty());
    ASSERT_EQ(doc.GetDrawing().GetSize(), 2);
    CCurveEntity& ref = *doc.GetDrawing().GetAt(1);
    const CXrefData& d = *XrefDataOf(ref);
    EXPECT_EQ(d.loaded, 1);
    EXPECT_EQ(fs::path(d.resolvedPath), (dir / "parte.zq1").lexically_normal());
    CVGXCurves& placed = *GetXrefDrawing(ref);
    ASSERT_EQ(placed.GetSize(), 1);
    // Minus the base point (1, 0), scale 2, then (100, 50).
    CPenPoint a, b;
    ASSERT_EQ(placed.GetAt(0)->GetEndPointRec(0, a), 1);
    ASSERT_EQ(placed.GetAt(0)->GetEndPointRec(1, b), 1);
    // The part's x = 0 becomes (0 - 1) * 2 + 100 = 98, and its x = 10 becomes (10 - 1) * 2 + 100 =
    // 118.
    EXPECT_NEAR(a.x, 98.0, 1e-9);
    EXPECT_NEAR(b.x, 118.0, 1e-9);
    EXPECT_NEAR(a.y, 50.0, 1e-9);
    const CViewExtents x = ref.GetExtents();
    EXPECT_NEAR(x.left, 98.0, 1e-9);
    EXPECT_NEAR(x.right, 118.0, 1e-9);

    // A copy refers to the file the source opened, by its full path.
    CCurveEntity copy;
    copy.CopyFrom(ref);
    ASSERT_NE(XrefDataOf(copy), nullptr);
    // The kind changes from 1 to 0 because the path is no longer relative to the host's folder.
    EXPECT_EQ(XrefDataOf(copy)->pathKind, 0);
    EXPECT_EQ(XrefDataOf(copy)->path, d.resolvedPath);
    EXPECT_EQ(GetXrefDrawing(copy)->GetSize(), 1);
}

TEST_F(CXrefFixture, AReferenceWhoseFileIsMissingIsKeptWithItsPath)
{
    const fs::path host = WriteHost("ala.zq1", "assente.zq1", 1);
    test::RecordingReporter reporter;
    CDrawingDocument doc;
    // A missing part does not fail the host: Open still returns 1 and both entities are there.
    ASSERT_EQ(doc.Open(host, true, 0), 1);
    ASSERT_EQ(doc.GetDrawing().GetSize(), 2);
    CCurveEntity& ref = *doc.GetDrawing().GetAt(1);
    EXPECT_EQ(XrefDataOf(ref)->loaded, 0);
    // The placeholder: a square of 10 x scale at the insertion point.
    const CViewExtents x = ref.GetExtents();
    EXPECT_NEAR(x.left, 100.0, 1e-9);
    // The side is 10 * 2 = 20, so the top lies at 50 + 20 = 70.
    EXPECT_NEAR(x.top, 70.0, 1e-9);
    // Saved and read again, the path is still there.
    CVGXCurves back;
    ASSERT_EQ(test::LoadBytes(back, test::SaveBytes(doc.GetDrawing())), 1);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(XrefDataOf(*back.GetAt(1))->path, "assente.zq1");
    EXPECT_EQ(XrefDataOf(*back.GetAt(1))->pathKind, 1);
}

TEST_F(CXrefFixture, ADocumentReferringToItselfIsRefusedOnce)
{
    const fs::path host = WriteHost("se.zq1", "se.zq1", 1);
    test::RecordingReporter reporter;
    CDrawingDocument doc;
    ASSERT_EQ(doc.Open(host, true, 0), 1);
    // The host itself opens; just the reference inside it is refused, with one message.
    EXPECT_EQ(reporter.Ids(), std::vector<int> { kMsgDocumentSelfReference });
    EXPECT_EQ(XrefDataOf(*doc.GetDrawing().GetAt(1))->loaded, 0);
    // Until the guards are reset the path stays refused, without a second message.
    CDrawingDocument again;
    EXPECT_EQ(again.Open(host, false, 0), 0);
    EXPECT_EQ(reporter.Count(), 1u);
    // With true the host is opened again and the self-reference is met afresh, hence the second
    // message.
    ASSERT_EQ(again.Open(host, true, 0), 1);
    EXPECT_EQ(reporter.Count(), 2u);
}

TEST_F(CXrefFixture, ReferencesRoundTripBitExactly)
{
    CVGXCurves d;
    CCurveEntity* ref = AddXref(d, "altrove.zq1", 0, 1.5, 3.0, 4.0);
    XrefDataOf(*ref)->value1 = 0.25;
    XrefDataOf(*ref)->overlay = 1;
    XrefDataOf(*ref)->layerOverrides.AddLayer(CLayer("Fori"));
    // Loading is attempted before the save, so the bytes come from a reference that has already
    // been through LoadXref.
    LoadXref(*ref, std::string());
    test::RecordingReporter reporter;
    const std::string bytes = test::SaveBytes(d);
    CVGXCurves back;
    ASSERT_EQ(test::LoadBytes(back, bytes), 1);
    ASSERT_EQ(back.GetSize(), 1);
    // Comparing a second save with the first covers whatever is written, beyond the two fields
    // checked one by one below.
    EXPECT_EQ(test::SaveBytes(back), bytes);
    EXPECT_EQ(XrefDataOf(*back.GetAt(0))->layerOverrides.GetCount(), XrefDataOf(*ref)->layerOverrides.GetCount());
    EXPECT_DOUBLE_EQ(XrefDataOf(*back.GetAt(0))->value1, 0.25);
}

}  // namespace
}  // namespace velmora
