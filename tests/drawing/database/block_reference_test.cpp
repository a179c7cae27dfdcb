/*
 * Tests how a block reference is expanded into the entities it stands for, and how it is drawn.
 * Each test fills a drawing's block table, places references by name and expands them, either into
 * the reference's own generated drawing or, for explode, into a separate target. The results are
 * then compared with coordinates worked out by hand, with the reported message ids, or with the
 * pixels of equivalent plain entities. A RecordingReporter has to exist before the expansion whose
 * messages it is to collect.
 */
#include "database_test_support.h"
#include "reference_test_support.h"

#include "drawing/database/block_reference.h"
#include "drawing/database/block_table.h"
#include "kernel/curves/curve.h"
#include "render_support.h"
#include "support/recording_reporter.h"

#include <memory>
#include <string>

namespace velmora {
namespace {

static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

using test::AddBlockReference;

CBlock* AddBlock(CVGXCurves& d, const std::string& name)
{
    // The tables have to exist first, because the next line goes through d.blocks.
    EnsureDrawingTables(d);
    return d.blocks->InsertBlock(d, name);
}

kernel::CKPoint Centre(const CCurveEntity& e)
{
    kernel::CKPoint c { 0, 0 };
    // EXPECT_TRUE does not stop the test, so the point starts at (0, 0) and has a defined value
    // even when the entity has no arc centre.
    EXPECT_TRUE(kernel::CurveArcCentre(e.curve, &c));
    return c;
}

TEST(BlockReference, ExpandsItsDefinitionUnderItsTransformWithNestedReferencesInPlace)
{
    CVGXCurves d;
    CBlock* bolt = AddBlock(d, "Vite");
    bolt->basePoint.x = 1.0;
    bolt->definition->NewEntity()->SetCircle(2, 0, 1);
    // The reference to Dado is added before the block exists. A reference stores a name that is
    // looked up on expansion, so the order of definition does not matter.
    AddBlockReference(*bolt->definition, "Dado", 1.0, 10.0, 0.0);
    AddBlock(d, "Dado")->definition->NewEntity()->SetLine(0, 0, 1, 0, 1);
    CCurveEntity& ref = *AddBlockReference(d, "Vite", 2.0, 5.0, 7.0);

    // Asking for the extents is what expands the reference here, so it has to come before the
    // generated drawing is read.
    const CViewExtents x = ref.GetExtents();
    CVGXCurves& generated = *GetBlockRefDrawing(ref);
    ASSERT_EQ(generated.GetSize(), 2);
    // Base point to the origin, scale 2, then the placement: (2, 0) goes to (2 + 5, 0 + 7).
    EXPECT_NEAR(Centre(*generated.GetAt(0)).x, 7.0, 1e-9);
    EXPECT_NEAR(Centre(*generated.GetAt(0)).y, 7.0, 1e-9);
    EXPECT_NEAR(kernel::CurveArcRadius(generated.GetAt(0)->curve), 2.0, 1e-9);
    // The nested line: placed by its own reference, then by the outer transform.
    CPenPoint a, b;
    ASSERT_EQ(generated.GetAt(1)->GetEndPointRec(0, a), 1);
    ASSERT_EQ(generated.GetAt(1)->GetEndPointRec(1, b), 1);
    // The nested reference moves the line's ends to x = 10 and 11. Subtracting the base point 1,
    // doubling and adding 5 gives 23 and 25.
    EXPECT_NEAR(a.x, (10 - 1) * 2 + 5, 1e-9);
    EXPECT_NEAR(b.x, (11 - 1) * 2 + 5, 1e-9);
    EXPECT_NEAR(a.y, 7.0, 1e-9);
    // The outline is the box of what was generated.
    EXPECT_NEAR(x.left, 5.0, 1e-9);
    EXPECT_NEAR(x.right, 25.0, 1e-9);
    EXPECT_NEAR(x.top, 9.0, 1e-9);

    // A matrix moves the placement and expands again.
    CTransform2D t;
    t.Translate(0, 100);
    ASSERT_EQ(ref.ApplyMatrix(t, &d, nullptr, 1), 1);
    // The generated drawing is fetched again, since the matrix has caused a new expansion: y goes
    // from 7 to 107.
    EXPECT_NEAR(Centre(*GetBlockRefDrawing(ref)->GetAt(0)).y, 107.0, 1e-9);
}

TEST(BlockReference, ABlockInsideItsOwnExpansionIsRefusedOnce)
{
    CVGXCurves d;
    CBlock* loop = AddBlock(d, "Anello");
    loop->definition->NewEntity()->SetLine(0, 0, 1, 0, 1);
    AddBlockReference(*loop->definition, "Anello", 0.5);
    // The second self-reference is spelled in lower case, so the check for a loop has to ignore
    // case as the table's lookup does. Both references are refused, which leaves one line and a
    // single message.
    AddBlockReference(*loop->definition, "anello", 0.5);
    CCurveEntity& ref = *AddBlockReference(d, "Anello");
    test::RecordingReporter reporter;
    ExpandBlockRef(ref, nullptr, 0, -1, -1, -1, nullptr);
    EXPECT_EQ(GetBlockRefDrawing(ref)->GetSize(), 1);
    EXPECT_EQ(reporter.Ids(), std::vector<int> { kMsgBlockExpansionRefused });
    EXPECT_NE(reporter.Messages()[0].text.find("Anello"), std::string::npos);
}

TEST(BlockReference, AnExpansionStopsAtTheEntityCap)
{
    // Twenty levels, each placing the next twice: 2^20 lines unless capped.
    CVGXCurves d;
    // L0 to L19 each hold two references to the next level, the second shifted by one unit, and
    // L20 holds the only line. The line count doubles at each level: 2^20 = 1048576.
    for (int i = 0; i < 20; ++i) {
        CBlock* b = AddBlock(d, "L" + std::to_string(i));
        AddBlockReference(*b->definition, "L" + std::to_string(i + 1));
        AddBlockReference(*b->definition, "L" + std::to_string(i + 1), 1.0, 1.0, 0.0);
    }
    AddBlock(d, "L20")->definition->NewEntity()->SetLine(0, 0, 1, 0, 1);
    CCurveEntity& ref = *AddBlockReference(d, "L0");
    test::RecordingReporter reporter;
    ExpandBlockRef(ref, nullptr, 0, -1, -1, -1, nullptr);
    // The result is filled exactly up to the cap, and the refusal is reported once however many
    // branches were still open.
    EXPECT_EQ(GetBlockRefDrawing(ref)->GetSize(), kMaxBlockExpansionEntities);
    EXPECT_EQ(reporter.Ids(), std::vector<int> { kMsgBlockExpansionRefused });
}

TEST(BlockReference, ExplodeCopiesReferencesAndResolvesByBlockValues)
{
    CVGXCurves d;
    CBlock* b = AddBlock(d, "Pezzo");
    CCurveEntity* line = b->definition->NewEntity();
    line->SetLine(0, 0, 1, 0, 1);
    // -2 in the colour and the line weight stands for the value of the reference, so exploding has
    // to replace both with 3 and 50.
    line->color = -2;
    line->lineWeight = -2;
    AddBlockReference(*b->definition, "Altro");
    CCurveEntity& ref = *AddBlockReference(d, "Pezzo", 1.0, 3.0, 0.0);
    ref.color = 3;
    ref.lineWeight = 50;
    CVGXCurves target(d);
    // With a target given, the entities go there and a nested reference is copied as a reference,
    // kind 25. It is not expanded, so it does not matter that no block Altro exists.
    ExpandBlockRef(ref, &target, -1, -1, -1, -1, nullptr);
    ASSERT_EQ(target.GetSize(), 2);
    EXPECT_EQ(target.GetAt(0)->color, 3);
    EXPECT_EQ(target.GetAt(0)->lineWeight, 50);
    EXPECT_EQ(target.GetAt(1)->kind, 25);
    EXPECT_EQ(GetBlockRefName(*target.GetAt(1)), "Altro");
    // Explode mode leaves the reference's own outline alone.
    EXPECT_EQ(ref.curve, nullptr);
}

TEST(BlockReference, AReferenceToAMissingBlockGeneratesNothing)
{
    CVGXCurves d;
    EnsureDrawingTables(d);
    CCurveEntity& ref = *AddBlockReference(d, "Nessuno");
    ExpandBlockRef(ref, nullptr, 0, -1, -1, -1, nullptr);
    // The generated drawing exists even here and is empty, so it can be read without a null check,
    // while the outline stays null.
    EXPECT_EQ(GetBlockRefDrawing(ref)->GetSize(), 0);
    EXPECT_EQ(ref.curve, nullptr);
}

// Drawn, a reference looks exactly like its expansion drawn as plain entities.
TEST(BlockReference, DrawsLikeItsExpandedEntities)
{
    CVGXCurves d;
    CBlock* b = AddBlock(d, "Centina");
    b->definition->NewEntity()->SetCircle(0, 0, 10);
    b->definition->NewEntity()->SetLine(-10, 0, 10, 0, 1);
    AddBlockReference(*b->definition, "Foro", 1.0, 5.0, 5.0);
    AddBlock(d, "Foro")->definition->NewEntity()->SetCircle(0, 0, 2);
    AddBlockReference(d, "Centina", 1.0, 20.0, 20.0);
    AddBlockReference(d, "Centina", 2.0, 60.0, 30.0)->color = 1;
    test::ImageCanvas refs(200, 120, 2.0, 0.0, 60.0);
    d.Draw(refs.rc);

    CVGXCurves plain;
    EnsureDrawingTables(plain);
    // The first three entities are the reference at (20, 20) with scale 1, the last three the one
    // at (60, 30) with scale 2. There the nested hole goes from (5, 5) to (60 + 10, 30 + 10) with
    // radius 4.
    plain.NewEntity()->SetCircle(20, 20, 10);
    plain.NewEntity()->SetLine(10, 20, 30, 20, 1);
    plain.NewEntity()->SetCircle(25, 25, 2);
    plain.NewEntity()->SetCircle(60, 30, 20);
    plain.NewEntity()->SetLine(40, 30, 80, 30, 1);
    plain.NewEntity()->SetCircle(70, 40, 4);
    // The second reference has colour 1, which its contents are drawn in, so its three plain
    // counterparts get that colour.
    for (int i = 3; i < 6; ++i)
        plain.GetAt(i)->color = 1;
    test::ImageCanvas direct(200, 120, 2.0, 0.0, 60.0);
    plain.Draw(direct.rc);
    // Two blank images would also be equal, so the test first makes sure that something was drawn.
    EXPECT_GT(refs.Inked(), 500);
    EXPECT_EQ(refs.dc->Snapshot().pixels, direct.dc->Snapshot().pixels);
    // Writes the picture for viewing when the variable is set; the outcome of the test does not
    // depend on it.
    if (const char* out = std::getenv("VELMORA_PICTURE_OUT"))
        refs.dc->WritePng(std::string(out) + "/block_references.png");
}

}  // namespace
}  // namespace velmora
