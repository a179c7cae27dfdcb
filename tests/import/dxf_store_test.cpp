// The DXF drawing store: ids, capacities, heap growth, cursors and owned arrays.
#include "import/dxf/dxf_store.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Sets the kind alone; the store hands out the id when the entity is added.
DxfEntityHeader Header(std::int16_t kind)
{
    DxfEntityHeader h;
    h.kind = kind;
    return h;
}

// Block 0 means the drawing's top level. The x value is stored in the start point, so a record
// read back later can be told from its neighbours. Returns the new id, or 0 when refused.
int AddLine(DxfDrawingData& d, double x, int block = 0)
{
    DxfEntityHeader h = Header(kDxfLine);
    return DxfDrawingAddEntity(d, block, h, DxfLineData{ { x, 1, 0 }, { x + 1, 2, 0 } });
}

TEST(DxfStore, IdsStartAt16AndAreSharedByRecordsBlocksAndEntities)
{
    auto d = DxfDrawingCreate();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->view.drawable, 1);
    DxfTextStyleRecord style;
    style.name = "STANDARD";
    EXPECT_EQ(DxfDrawingAddTableRecord(*d, style), 16);
    DxfBlockRecord block;
    block.name = "B";
    EXPECT_EQ(DxfDrawingAddBlock(*d, block), 17);
    EXPECT_EQ(AddLine(*d, 0), 18);
    EXPECT_EQ(AddLine(*d, 0, 17), 19);  // into the block
    EXPECT_EQ(AddLine(*d, 0, 99), 0);   // an unknown block stores nothing
    // One counter serves the text style, the block and both lines. The refused line used no
    // number, so the counter stands at the last id given, 19.
    EXPECT_EQ(d->idCounter, 19);
    // Freeing also clears the caller's pointer, which makes a second call harmless: it finds null
    // and returns 0.
    EXPECT_EQ(DxfDrawingFree(d), 1);
    EXPECT_FALSE(d);
    EXPECT_EQ(DxfDrawingFree(d), 0);
}

TEST(DxfStore, FullTablesAndRepeatedBlockNamesAreRefusedWhileTheBlocksGrow)
{
    auto d = DxfDrawingCreate();
    DxfLineTypeRecord lt;
    lt.name = "Continuous";
    const int ltId = DxfDrawingAddTableRecord(*d, lt);
    DxfTextStyleRecord ts;
    ts.name = "STANDARD";
    const int tsId = DxfDrawingAddTableRecord(*d, ts);

    DxfLayerRecord orphan;
    orphan.name = "orphan";
    orphan.lineTypeId = 12345;
    EXPECT_EQ(DxfDrawingAddTableRecord(*d, orphan), 0) << "a layer needs its line type";
    DxfDimStyleRecord lonely;
    lonely.name = "lonely";
    EXPECT_EQ(DxfDrawingAddTableRecord(*d, lonely), 0) << "a dimension style needs its text style";

    struct Case {
        const char* what;
        int capacity;
        // Builds and adds the i-th record under a name of its own, so that a refusal can only come
        // from the table being full and not from a clash of names.
        std::function<int(int)> add;
    };
    const std::vector<Case> cases = {
        { "layers", 128,
          [&](int i) {
              DxfLayerRecord l;
              l.name = "L" + std::to_string(i);
              l.lineTypeId = ltId;
              return DxfDrawingAddTableRecord(*d, l);
          } },
        { "dimension styles", 64,
          [&](int i) {
              DxfDimStyleRecord s;
              s.name = "D" + std::to_string(i);
              s.textStyleId = tsId;
              return DxfDrawingAddTableRecord(*d, s);
          } },
    };
    // The orphan layer and the lonely style refused above must not have taken a slot, or the last
    // add within the capacity would fail.
    for (const auto& c : cases) {
        for (int i = 0; i < c.capacity; ++i)
            ASSERT_NE(c.add(i), 0) << c.what << " " << i;
        EXPECT_EQ(c.add(c.capacity), 0) << "one more than " << c.capacity << " " << c.what;
    }
    // The block table has no such limit: each block keeps its own id and is found by name.
    for (int i = 0; i < 1000; ++i) {
        DxfBlockRecord b;
        b.name = "B" + std::to_string(i);
        ASSERT_NE(DxfDrawingAddBlock(*d, b), 0) << i;
    }
    EXPECT_EQ(d->blocks.size(), 1000u);
    // The lookup ignores case and gives a position in the block list counted from 0, not an id;
    // the id is what finds the block's own heap.
    EXPECT_EQ(DxfDrawingBlockIndexByName(*d, "b999"), 999);
    EXPECT_NE(DxfDrawingHeap(*d, d->blocks[999].record.id), nullptr);

    auto fresh = DxfDrawingCreate();
    DxfBlockRecord b;
    b.name = "Wing";
    EXPECT_NE(DxfDrawingAddBlock(*fresh, b), 0);
    // Names differing only in case count as the same block. The second add is refused and the
    // first stays at index 0.
    b.name = "WING";
    EXPECT_EQ(DxfDrawingAddBlock(*fresh, b), 0);
    EXPECT_EQ(DxfDrawingBlockIndexByName(*fresh, "wInG"), 0);
}

TEST(DxfStore, HeapGrowsInStepsAndKeepsEarlierRecords)
{
    auto d = DxfDrawingCreate();
    EXPECT_EQ(d->top.allocated, 65536);
    std::vector<std::int64_t> sizes;
    for (int i = 0; i < 3000; ++i) {
        ASSERT_NE(AddLine(*d, i), 0);
        // Notes a size only when it changes, so the list holds each step of growth once: 65536,
        // 131072, 196608 and so on. The heap must grow before it is full, as used stays below
        // allocated after every add.
        if (sizes.empty() || sizes.back() != d->top.allocated)
            sizes.push_back(d->top.allocated);
        ASSERT_LT(d->top.used, d->top.allocated);
    }
    ASSERT_GE(sizes.size(), 3u);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], 65536 * static_cast<std::int64_t>(i + 1));

    // The first and a middle record read back as stored, with their record links.
    DxfEntityHeader h;
    DxfEntityData e;
    std::int32_t record = -1;
    EXPECT_EQ(DxfDrawingEntityCursor(*d, nullptr, h, &e, kDxfFirst, &record), 16);
    EXPECT_EQ(record, 0);
    EXPECT_EQ(h.previous, 0);
    // Links are record numbers, not ids. The first record has 0 as its previous link, the same
    // number as its own, so a link of 0 alone does not mark the start.
    EXPECT_EQ(h.next, 1);
    EXPECT_EQ(std::get<DxfLineData>(e).start.x, 0.0);
    // Nothing but lines was added, so ids and records run in step: id 1516 is record 1500, whose
    // start x is 1500.
    h.id = 16 + 1500;
    EXPECT_EQ(DxfDrawingEntityCursor(*d, nullptr, h, &e, kDxfById, &record), 16 + 1500);
    EXPECT_EQ(record, 1500);
    EXPECT_EQ(h.previous, 1499);
    EXPECT_EQ(std::get<DxfLineData>(e).start.x, 1500.0);
}

TEST(DxfStore, EntityCursorFlags)
{
    auto d = DxfDrawingCreate();
    DxfEntityHeader h;
    EXPECT_EQ(DxfDrawingEntityCursor(*d, nullptr, h, nullptr, kDxfFirst, nullptr), 0) << "empty heap";
    AddLine(*d, 1);
    AddLine(*d, 2);
    AddLine(*d, 3);
    // The header is the cursor: each move starts from the record it was last filled with, so the
    // order of these calls matters. Here it has not been filled yet and there is nothing to step
    // back from.
    EXPECT_EQ(DxfDrawingEntityCursor(*d, nullptr, h, nullptr, kDxfPrevious, nullptr), 0);
    EXPECT_EQ(DxfDrawingEntityCursor(*d, nullptr, h, nullptr, kDxfLast, nullptr), 18);
    EXPECT_EQ(DxfDrawingEntityCursor(*d, nullptr, h, nullptr, kDxfNext, nullptr), 0) << "2 then 4";
    EXPECT_EQ(DxfDrawingEntityCursor(*d, nullptr, h, nullptr, kDxfFirst, nullptr), 16);
    EXPECT_EQ(DxfDrawingEntityCursor(*d, nullptr, h, nullptr, kDxfNext, nullptr), 17);
    EXPECT_EQ(DxfDrawingEntityCursor(*d, nullptr, h, nullptr, kDxfNext, nullptr), 18);
    EXPECT_EQ(DxfDrawingEntityCursor(*d, nullptr, h, nullptr, kDxfNext, nullptr), 0);
    EXPECT_EQ(DxfDrawingEntityCursor(*d, "no such block", h, nullptr, kDxfFirst, nullptr), 0);
}

TEST(DxfStore, TableCursorsAndSearches)
{
    auto d = DxfDrawingCreate();
    DxfLineTypeRecord lt;
    lt.name = "Continuous";
    const int ltId = DxfDrawingAddTableRecord(*d, lt);
    for (const char* n : { "Rib", "Spar", "rib" }) {
        DxfLayerRecord l;
        l.name = n;
        l.lineTypeId = ltId;
        // The different colour tells "rib" from "Rib" when a search by name could return either.
        // Layers, unlike blocks, accept names that differ only in case.
        l.colour = static_cast<std::int16_t>(std::string(n) == "rib" ? 3 : 1);
        DxfDrawingAddTableRecord(*d, l);
    }
    DxfLayerRecord buf;
    EXPECT_EQ(DxfDrawingTableRecord(*d, kDxfPrevious, buf), 0);
    EXPECT_EQ(DxfDrawingTableRecord(*d, kDxfFirst, buf), 17);
    EXPECT_EQ(DxfDrawingTableRecord(*d, kDxfNext, buf), 18);
    EXPECT_EQ(DxfDrawingTableRecord(*d, kDxfLast, buf), 19);
    EXPECT_EQ(DxfDrawingTableRecord(*d, kDxfNext, buf), 0) << "next at the last";
    EXPECT_EQ(buf.id, 19) << "a failed move leaves the buffer";
    // The buffer is both the search key and the place for the answer, so only the name is changed
    // before the call and the rest is overwritten by the record found.
    buf.name = "RIB";
    EXPECT_EQ(DxfDrawingTableRecord(*d, kDxfByName, buf), 19) << "the last match wins";
    EXPECT_EQ(buf.colour, 3);

    // Kind 0: dimension styles, layers, line types, text styles in turn, by the buffer's keys.
    DxfLineTypeRecord key;
    key.name = "CONTINUOUS";
    // The record type held in the variant goes in with the key, and the record found comes back in
    // the same variant.
    DxfTableRecordBuffer any = key;
    EXPECT_EQ(DxfDrawingTableRecord(*d, 0, kDxfByName, any), ltId);
    EXPECT_TRUE(std::holds_alternative<DxfLineTypeRecord>(any));
    DxfLayerRecord byId;
    byId.id = 18;
    any = byId;
    EXPECT_EQ(DxfDrawingTableRecord(*d, 0, kDxfById, any), 18);
    EXPECT_EQ(std::get<DxfLayerRecord>(any).name, "Spar");
}

TEST(DxfStore, TopLevelDimensionWithKnownStyleGetsTheNextAnonymousBlock)
{
    auto d = DxfDrawingCreate();
    DxfTextStyleRecord ts;
    ts.name = "STANDARD";
    const int tsId = DxfDrawingAddTableRecord(*d, ts);
    DxfDimStyleRecord ds;
    ds.name = "ISO";
    ds.textStyleId = tsId;
    const int dsId = DxfDrawingAddTableRecord(*d, ds);
    // The counter holds the highest number in use, so the next block is 7 + 1, "*D8", and cannot
    // collide with one already read.
    d->anonymousDimensions = 7;  // the highest "*D7" read from the file

    DxfEntityHeader h = Header(kDxfDimension);
    h.layerId = 0;
    DxfDimensionData dim;
    dim.dimStyleId = dsId;
    ASSERT_NE(DxfDrawingAddEntity(*d, 0, h, dim), 0);
    ASSERT_EQ(d->blocks.size(), 1u);
    EXPECT_EQ(d->blocks[0].record.name, "*D8");
    EXPECT_EQ(d->blocks[0].record.flags, 1);
    // The stored dimension is linked to its new block by id, which is how its drawing is found
    // again.
    EXPECT_EQ(d->top.dimensions[0].blockId, d->blocks[0].record.id);

    // Without a known style no block is made.
    DxfEntityHeader h2 = Header(kDxfDimension);
    // The dimension itself is still stored; only the block is left out.
    ASSERT_NE(DxfDrawingAddEntity(*d, 0, h2, DxfDimensionData{}), 0);
    EXPECT_EQ(d->blocks.size(), 1u);
}

TEST(DxfStore, PointArraysAreCopiedAndOwnedByTheirEntity)
{
    auto d = DxfDrawingCreate();
    DxfPolylineData poly;
    poly.vertices = { { 1, 2, 0, 0 }, { 3, 4, 0, 0.5 } };
    DxfEntityHeader h = Header(kDxfPolyline);
    const DxfEntityData data = poly;
    ASSERT_NE(DxfDrawingAddEntity(*d, 0, h, data), 0);
    poly.vertices.clear();  // the caller's array goes; the stored copy stays
    DxfEntityHeader out;
    DxfEntityData e;
    ASSERT_NE(DxfDrawingEntityCursor(*d, nullptr, out, &e, kDxfFirst, nullptr), 0);
    ASSERT_EQ(std::get<DxfPolylineData>(e).vertices.size(), 2u);
    EXPECT_EQ(std::get<DxfPolylineData>(e).vertices[1].bulge, 0.5);
    // A kind that does not match its data is refused.
    DxfEntityHeader wrong = Header(kDxfCircle);
    EXPECT_EQ(DxfDrawingAddEntity(*d, 0, wrong, data), 0);
    DxfEntityHeader unknown = Header(4);
    EXPECT_EQ(DxfDrawingAddEntity(*d, 0, unknown, data), 0);
    EXPECT_EQ(DxfDrawingFree(d), 1);
}

TEST(DxfStore, CopyStringCutsAtACharacterBoundary)
{
    std::string out = "kept";
    DxfCopyString(out, static_cast<const char*>(nullptr), 512);
    EXPECT_EQ(out, "kept");
    // 510 ASCII bytes and a two-byte character: the character does not fit in 511 bytes.
    const std::string text = std::string(510, 'a') + "\xC3\xA9" + "z";
    // The 512 includes a terminator, leaving 511 bytes of text. After 510 letters the two-byte
    // character would need 512, so the cut falls before it, and the "z" behind it is dropped too
    // instead of moving up. With 509 letters the character ends exactly at 511 and is kept.
    DxfCopyString(out, text, 512);
    EXPECT_EQ(out, std::string(510, 'a'));
    DxfCopyString(out, std::string(509, 'a') + "\xC3\xA9", 512);
    EXPECT_EQ(out.size(), 511u);
    DxfCopyString(out, "short", 512);
    EXPECT_EQ(out, "short");
}

TEST(DxfStore, LimitsRefuseEntitiesPastThem)
{
    auto d = DxfDrawingCreate();
    // The limit covers the whole drawing, not one entity: the first polyline uses 2 of 3 vertices,
    // and the second would make 4. It is refused whole, the count stays at 1, and overLimit
    // records that a limit was the reason.
    d->limits.maxVertices = 3;
    DxfPolylineData poly;
    poly.vertices.resize(2);
    DxfEntityHeader h = Header(kDxfPolyline);
    EXPECT_NE(DxfDrawingAddEntity(*d, 0, h, poly), 0);
    EXPECT_EQ(DxfDrawingAddEntity(*d, 0, h, poly), 0);
    EXPECT_TRUE(d->overLimit);
    EXPECT_EQ(d->top.Count(), 1);
}

}  // namespace
}  // namespace velmora
