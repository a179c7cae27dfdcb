/*
 * Tests the table of block definitions: its sorted, case-insensitive lookup, its reading and
 * writing, and the import of definitions from one drawing into another. The helpers add
 * definitions and references by name, and a reference finds its block through the tables of the
 * drawing that holds it. The import tests therefore check that layers, line styles, hatch styles
 * and nested references point into the target's tables and no longer into the source's.
 * EnsureDrawingTables has to run on a drawing before its tables are used directly.
 */
#include "database_test_support.h"

#include "drawing/database/block_reference.h"
#include "drawing/database/block_table.h"
#include "support/recording_reporter.h"

#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

// Returns the names in table order, so comparing the result checks the sorting as well as the
// contents.
std::vector<std::string> Names(const CBlockTable& t)
{
    std::vector<std::string> names;
    for (int i = 0; i < t.GetCount(); ++i)
        names.push_back(t.GetAt(i)->name);
    return names;
}

// A block reference entity of `host` to the block `name`.
CCurveEntity* AddReference(CVGXCurves& host, const std::string& name)
{
    CCurveEntity* e = host.NewEntity();
    e->kind = 25;
    // The data is built for the host drawing, whose tables the reference starts out with. Import
    // and append have to switch them to the target's.
    auto data = std::make_unique<CBlockRefData>(host);
    data->blockName = name;
    data->scale = 2.0;
    // The offset (5, 7) is a recognisable value: the round-trip test looks for the 5 in
    // placement.m[2].
    data->placement.Translate(5, 7);
    e->kindData = std::move(data);
    return e;
}

CBlock* AddBlock(CVGXCurves& d, const std::string& name)
{
    EnsureDrawingTables(d);
    // The result is null when the name is already in the table in any casing. The callers use the
    // pointer unchecked, so they have to pass new names.
    return d.blocks->InsertBlock(d, name);
}

TEST(BlockTable, KeepsNamesInCaseInsensitiveOrderAndSearchesThem)
{
    CVGXCurves d;
    EnsureDrawingTables(d);
    // Starts as true so that the search has to clear it; a search that left the flag untouched
    // would be noticed.
    bool found = true;
    EXPECT_EQ(d.blocks->SearchByName("Bolt", found), 0);
    EXPECT_FALSE(found);
    for (const char* name : { "Bolt", "axle", "Cap" })
        ASSERT_NE(d.blocks->InsertBlock(d, name), nullptr);
    EXPECT_EQ(Names(*d.blocks), (std::vector<std::string> { "axle", "Bolt", "Cap" }));
    EXPECT_EQ(d.blocks->InsertBlock(d, "BOLT"), nullptr);
    EXPECT_EQ(d.blocks->SearchByName("Bolt", found), 1);
    EXPECT_TRUE(found);
    // When a name is missing, the returned index is the place where it would be inserted: 3, one
    // past the end, for "zz".
    EXPECT_EQ(d.blocks->SearchByName("zz", found), 3);
    EXPECT_FALSE(found);
    // A prefix is not a match. "b" sorts after "axle" and before "Bolt", so the index is that of
    // "Bolt" while found is false.
    EXPECT_EQ(d.blocks->SearchByName("b", found), 1);
    EXPECT_EQ(d.blocks->FindByName("cAp"), d.blocks->GetAt(2));
    EXPECT_EQ(d.blocks->GetAt(3), nullptr);
    EXPECT_EQ(d.blocks->GetAt(-1), nullptr);
}

TEST(BlockTable, TemporaryDefinitionsStayInMemory)
{
    CVGXCurves d;
    CBlock* kept = AddBlock(d, "Centina");
    kept->definition->NewEntity()->SetLine(0, 0, 10, 0, 1);
    kept->basePoint.x = 2.5;
    kept->text3 = "nota";
    CBlock* temporary = AddBlock(d, "Anteprima");
    // A count above zero marks the definition as temporary, and that decides whether it is written
    // to disk.
    temporary->temporaryCount = 2;

    // A disk file: only the kept definition, without its temporary count.
    CVGXCurves disk;
    ASSERT_EQ(test::LoadBytes(disk, test::SaveBytes(d)), 1);
    ASSERT_EQ(Names(*disk.blocks), std::vector<std::string> { "Centina" });
    const CBlock& back = *disk.blocks->GetAt(0);
    EXPECT_EQ(back.definition->GetSize(), 1);
    EXPECT_DOUBLE_EQ(back.basePoint.x, 2.5);
    EXPECT_EQ(back.text3, "nota");
    // Its definition shares the tables of the drawing that read it.
    EXPECT_EQ(back.definition->layers, disk.layers);

    // A memory file written with the temporaries carries their count.
    CMioMemFile f;
    CRecordStream w(f);
    // The second argument asks for the temporary definitions as well; a plain Write leaves them
    // out.
    ASSERT_TRUE(d.blocks->Write(w, true));
    // The same memory file is read back, so it has to be rewound, and the second stream has to be
    // switched from writing to reading.
    f.SeekToBegin();
    CRecordStream r(f);
    r.SetWriting(false);
    CVGXCurves memory;
    EnsureDrawingTables(memory);
    ASSERT_TRUE(memory.blocks->Read(r, memory));
    ASSERT_EQ(memory.blocks->GetCount(), 2);
    EXPECT_EQ(memory.blocks->FindByName("Anteprima")->temporaryCount, 2);
}

TEST(BlockTable, DrawingsWithBlocksAndReferencesRoundTripBitExactly)
{
    CVGXCurves d;
    CBlock* b = AddBlock(d, "Vite");
    b->definition->NewEntity()->SetCircle(0, 0, 3);
    AddReference(*b->definition, "Dado");
    AddBlock(d, "Dado")->definition->NewEntity()->SetLine(-1, 0, 1, 0, 1);
    AddReference(d, "Vite");
    const std::string bytes = test::SaveBytes(d);
    CVGXCurves back;
    ASSERT_EQ(test::LoadBytes(back, bytes), 1);
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_EQ(GetBlockRefName(*back.GetAt(0)), "Vite");
    // The name has to resolve in the tables of the drawing that was read, not in those of the one
    // that was saved.
    EXPECT_EQ(FindReferencedBlock(*back.GetAt(0)), back.blocks->FindByName("Vite"));
    EXPECT_DOUBLE_EQ(BlockRefDataOf(*back.GetAt(0))->placement.m[2], 5.0);
    // Saving what was read has to give the same bytes again, which also catches fields that the
    // checks above do not name.
    EXPECT_EQ(test::SaveBytes(back), bytes);
    EXPECT_EQ(test::SaveMemoryBytes(back), test::SaveMemoryBytes(d));
}

TEST(BlockTable, ADamagedDefinitionIsNotKept)
{
    CVGXCurves d;
    AddBlock(d, "Intera")->definition->NewEntity()->SetLine(0, 0, 1, 1, 1);
    AddBlock(d, "Tronca")->definition->NewEntity()->SetLine(0, 0, 2, 2, 1);
    CByteWriter w;
    CRecordStream ws(w, "");
    ASSERT_TRUE(d.blocks->Write(ws));
    const std::string bytes(w.Bytes().begin(), w.Bytes().end());
    // Cut inside the second definition's trailing fields.
    const std::string cut = bytes.substr(0, bytes.size() - 20);
    CByteReader r(cut);
    CRecordStream rs(r, "tronco.trw");
    CVGXCurves target;
    EnsureDrawingTables(target);
    // The read fails as a whole, yet the definitions completed before the damage stay in the
    // table. A caller that wants all or nothing has to clear them itself.
    EXPECT_FALSE(target.blocks->Read(rs, target));
    EXPECT_EQ(Names(*target.blocks), std::vector<std::string> { "Intera" });

    // Through the drawing reader nothing of the file is kept.
    std::string file = test::SaveBytes(d);
    file.resize(file.size() - 24);
    test::RecordingReporter reporter;
    CVGXCurves drawing;
    // The drawing reader is stricter than the table: it returns 0, reports the damage once and
    // leaves no block behind, not even the intact one.
    EXPECT_EQ(test::LoadBytes(drawing, file), 0);
    EXPECT_EQ(reporter.Ids(), std::vector<int> { kMsgDamagedDrawingData });
    EXPECT_EQ(drawing.blocks->GetCount(), 0);
}

// Two drawings whose layer tables disagree on purpose. In the source Fori is layer 1 and
// Longheroni layer 2, while in the target Longheroni is layer 1 and Fori is missing. An index
// copied without remapping therefore points to the wrong layer or to none.
struct CImportFixture {
    CVGXCurves source;
    CVGXCurves target;
    CImportFixture()
    {
        EnsureDrawingTables(source);
        EnsureDrawingTables(target);
        source.layers->AddLayer(CLayer("Fori"));
        source.layers->AddLayer(CLayer("Longheroni"));
        target.layers->AddLayer(CLayer("Longheroni"));
    }
};

TEST(BlockImport, EntitiesTakeTheTargetsIndexesAndMissingLayersAndStylesAreAdded)
{
    CImportFixture f;
    CLineStyle dashed("Tratteggio");
    // Another style goes in first, so the index of Tratteggio in the source differs from the one a
    // target without Punto would give it. The blank style record added before Balsa does the same
    // for hatches.
    f.source.lineStyles->AddCopy(CLineStyle("Punto"));
    const int dashIndex = f.source.lineStyles->AddCopy(dashed);
    CStyleRecord hatch;
    hatch.m_strName = "Balsa";
    f.source.styles->AddCopy(CStyleRecord());
    const int hatchIndex = f.source.styles->AddCopy(hatch);

    CBlock* b = AddBlock(f.source, "Centina");
    b->unitFactor = 2.0;
    CCurveEntity* spar = b->definition->NewEntity();
    spar->SetLine(0, 0, 5, 0, 1);
    spar->layer = 2;  // Longheroni
    spar->lineStyle = static_cast<std::int16_t>(dashIndex);
    CCurveEntity* hole = b->definition->NewEntity();
    hole->SetCircle(1, 1, 0.5);
    hole->layer = 1;  // Fori
    CCurveEntity outer;
    outer.SetRectangle(0, 0, 40, 30, 0, 0);
    CCurveEntity* profile = b->definition->NewEntity();
    profile->SetProfile(outer, true, false, false);
    profile->SetHatchPattern(hatchIndex);

    f.target.unitFactor = 4.0;
    EXPECT_EQ(f.target.ImportBlockDefinition(*b, 0, 0), 1);
    const CBlock* imported = f.target.blocks->FindByName("Centina");
    ASSERT_NE(imported, nullptr);
    // The scale is the source block's unit factor divided by the target drawing's: 2.0 / 4.0 =
    // 0.5.
    EXPECT_DOUBLE_EQ(imported->scale, 0.5);
    const CVGXCurves& def = *imported->definition;
    ASSERT_EQ(def.GetSize(), 3);
    EXPECT_EQ(f.target.layers->GetLayer(def.GetAt(0)->layer)->name, "Longheroni");
    // The spar had layer 2 in the source and now has 1, the target's existing Longheroni, so no
    // second layer of that name was needed for it.
    EXPECT_EQ(def.GetAt(0)->layer, 1);
    EXPECT_EQ(f.target.layers->GetLayer(def.GetAt(1)->layer)->name, "Fori");
    EXPECT_EQ(f.target.lineStyles->GetAt(def.GetAt(0)->lineStyle)->m_strName, "Tratteggio");
    EXPECT_EQ(f.target.styles->GetAt(def.GetAt(2)->GetHatchPattern())->m_strName, "Balsa");
    EXPECT_EQ(def.layers, f.target.layers);

    // A name already there stays as it was.
    CBlock* other = AddBlock(f.source, "Altro");
    // The name is changed directly because InsertBlock would refuse "centina" next to "Centina" in
    // the source. The import has to meet the clash in the target: it still returns 1 and keeps the
    // three entities already there.
    other->name = "centina";
    other->definition->NewEntity()->SetLine(0, 0, 1, 0, 1);
    EXPECT_EQ(f.target.ImportBlockDefinition(*other, 0, 0), 1);
    EXPECT_EQ(f.target.blocks->GetCount(), 1);
    EXPECT_EQ(f.target.blocks->GetAt(0)->definition->GetSize(), 3);
}

// Definitions B0 .. Bn, each referencing the next; Bn holds a line and, when `tooDeep`, a
// reference to one more definition.
void BuildChain(CVGXCurves& d, int n, bool tooDeep)
{
    // The loop runs to n + 1, so the definition beyond the chain exists even when nothing refers
    // to it. When B51 is absent from the target, the depth limit is the reason and not a missing
    // source.
    for (int i = 0; i <= n + 1; ++i) {
        CBlock* b = AddBlock(d, "B" + std::to_string(i));
        // The reference is added before the line, so that an entity follows the one that may be
        // dropped. This shows whether the import carries on after a refusal.
        if (i < n || (i == n && tooDeep))
            AddReference(*b->definition, "B" + std::to_string(i + 1));
        CCurveEntity* line = b->definition->NewEntity();
        line->SetLine(0, i, 1, i, 1);
        line->layer = 1;
    }
}

TEST(BlockImport, NestingIsImportedFiftyLevelsDeepAndTheDeeperReferenceAloneIsDropped)
{
    {
        CImportFixture f;
        BuildChain(f.source, 50, false);
        EXPECT_EQ(f.target.ImportBlockDefinition(*f.source.blocks->FindByName("B0"), 0, 0), 1);
        // B0 is the starting level and B50 the fiftieth below it, which makes 51 definitions.
        EXPECT_EQ(f.target.blocks->GetCount(), 51);
        const CBlock* last = f.target.blocks->FindByName("B50");
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->definition->GetSize(), 1);
    }
    {
        CImportFixture f;
        BuildChain(f.source, 50, true);
        // Going one level too deep makes the import return 0, but the 51 definitions within the
        // limit are kept. The result 0 therefore does not mean that the target is unchanged.
        EXPECT_EQ(f.target.ImportBlockDefinition(*f.source.blocks->FindByName("B0"), 0, 0), 0);
        EXPECT_EQ(f.target.blocks->GetCount(), 51);
        EXPECT_EQ(f.target.blocks->FindByName("B51"), nullptr);
        // The line after the refused reference is still remapped onto this drawing's layer.
        const CBlock* last = f.target.blocks->FindByName("B50");
        ASSERT_EQ(last->definition->GetSize(), 1);
        EXPECT_EQ(last->definition->GetAt(0)->kind, 1);
        EXPECT_EQ(f.target.layers->GetLayer(last->definition->GetAt(0)->layer)->name, "Fori");
    }
}

TEST(BlockImport, AReferenceToAMissingDefinitionIsDroppedFromTheImport)
{
    CImportFixture f;
    CBlock* b = AddBlock(f.source, "Pannello");
    AddReference(*b->definition, "Assente");
    b->definition->NewEntity()->SetLine(0, 0, 1, 0, 1);
    // Unlike a chain that is too deep, a missing definition does not count as a failure: the
    // reference is left out, the line is kept and the result is 1.
    EXPECT_EQ(f.target.ImportBlockDefinition(*b, 0, 0), 1);
    const CVGXCurves& def = *f.target.blocks->FindByName("Pannello")->definition;
    ASSERT_EQ(def.GetSize(), 1);
    EXPECT_EQ(def.GetAt(0)->kind, 1);
}

TEST(BlockImport, AppendedReferencesBringTheirDefinitionsAndOutliveTheirSource)
{
    CVGXCurves target;
    EnsureDrawingTables(target);
    {
        // The source lives in this inner scope and is destroyed at its end, so whatever the target
        // still holds must not point into the source's tables.
        auto source = std::make_unique<CVGXCurves>();
        CBlock* b = AddBlock(*source, "Vite");
        b->definition->NewEntity()->SetCircle(0, 0, 3);
        AddReference(*b->definition, "Dado");
        AddBlock(*source, "Dado")->definition->NewEntity()->SetLine(0, 0, 1, 0, 1);
        AddReference(*source, "Vite");
        target.AppendDrawing(*source);
        // The same reference comes in a second time by the other route, a copy of one entity. Its
        // definitions are already there, so Dado and Vite are each expected only once in the
        // table.
        target.AddEntityCopy(*source->GetAt(0), -999);
    }
    ASSERT_EQ(target.GetSize(), 2);
    EXPECT_EQ(Names(*target.blocks), (std::vector<std::string> { "Dado", "Vite" }));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(FindReferencedBlock(*target.GetAt(i)), target.blocks->FindByName("Vite"));
        // The attribute drawing inside the reference has table pointers of its own, and they have
        // to be moved to the target as well.
        EXPECT_EQ(BlockRefDataOf(*target.GetAt(i))->attributes->layers, target.layers);
    }
    // The copies write and read back whole on their new tables.
    CVGXCurves back;
    ASSERT_EQ(test::LoadBytes(back, test::SaveBytes(target)), 1);
    EXPECT_EQ(back.GetSize(), 2);
}

}  // namespace
}  // namespace velmora
