// The table, block and entity readers into the store: names into ids, reverse arrays,
// alignment words, dimension overrides, and object coordinates taken to the world.
#include "dxf_test_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using test::DxfFile;
using test::DxfPairs;
using test::LoadDxfText;
using test::Section;
using test::Table;

// Loads a file that has an ENTITIES section and nothing else, so layers, styles and blocks named
// in it have no table record to be found in. The answers are for questions asked during the load.
test::DxfLoadResult LoadEntities(const DxfPairs& entities, std::vector<Answer> answers = {})
{
    return LoadDxfText(DxfFile({ Section("ENTITIES", entities) }), std::move(answers));
}

// Compares with a tolerance of 1e-12, since points taken through an extrusion are computed and may
// carry rounding; what names the case when a comparison fails.
void ExpectPoint(const DxfPoint3& p, double x, double y, double z, const std::string& what)
{
    EXPECT_NEAR(p.x, x, 1e-12) << what;
    EXPECT_NEAR(p.y, y, 1e-12) << what;
    EXPECT_NEAR(p.z, z, 1e-12) << what;
}

TEST(DxfEntities, LayersNamedOnlyByEntitiesAreCreatedOnce)
{
    // "Ribs" and "RIBS" differ only in case and must end up as one layer, which keeps the spelling
    // met first. The POINT has no group 8: it makes no layer and gets id 0.
    auto res = LoadEntities({ { 0, "LINE" }, { 8, "Ribs" }, { 0, "CIRCLE" }, { 8, "RIBS" }, { 40, "1" }, { 0, "POINT" } });
    ASSERT_EQ(res.drawing->layers.size(), 1u);
    const auto& layer = res.drawing->layers[0];
    EXPECT_EQ(layer.name, "Ribs");
    EXPECT_EQ(layer.colour, 7);
    EXPECT_EQ(layer.visible, 1);
    EXPECT_EQ(layer.lineTypeId, 0);
    const auto& recs = res.drawing->top.records;
    EXPECT_EQ(recs[0].layerId, layer.id);
    EXPECT_EQ(recs[1].layerId, layer.id);
    EXPECT_EQ(recs[2].layerId, 0) << "no group 8";
    EXPECT_EQ(recs[0].colour, 256) << "by layer by default";
}

TEST(DxfEntities, LayerTableRecords)
{
    // DASHED is the second line type, so a layer that finds it by name cannot be mistaken for one
    // that fell back to the first.
    const DxfPairs ltypes = Table("LTYPE", { { { 2, "CONTINUOUS" } }, { { 2, "DASHED" }, { 73, "0" } } });
    auto res = LoadDxfText(DxfFile({ Section("TABLES", test::Concat({ ltypes, Table("LAYER", {
        { { 2, "Hidden" }, { 62, "-5" }, { 6, "dashed" } },
        { { 2, "Shown" }, { 62, "-5" }, { 290, "1" }, { 6, "DASHED" }, { 370, "25" } },
        { { 2, "NoType" }, { 62, "3" } },
    }) })) }));
    ASSERT_EQ(res.result, 1);
    const auto& d = *res.drawing;
    ASSERT_EQ(d.layers.size(), 3u);
    // A group 62 of -5 is split into colour 5 and a hidden layer. The second layer has the same -5
    // but also group 290 with 1, which makes it visible again.
    EXPECT_EQ(d.layers[0].colour, 5);
    EXPECT_EQ(d.layers[0].visible, 0);
    EXPECT_EQ(d.layers[0].lineTypeId, d.lineTypes[1].id);
    EXPECT_EQ(d.layers[1].visible, 1);
    EXPECT_EQ(d.layers[1].lineweight, 25);
    EXPECT_EQ(d.layers[2].lineTypeId, d.lineTypes[0].id) << "no group 6: the first line type";
    EXPECT_TRUE(res.messages.empty());

    // Without any line type, "Continuous" is made before the first layer.
    res = LoadDxfText(DxfFile({ Section("TABLES", Table("LAYER", { { { 2, "0" }, { 6, "Continuous" } } })) }));
    // The file has no LTYPE table, so both the record and its description come from the reader.
    ASSERT_EQ(res.drawing->lineTypes.size(), 1u);
    EXPECT_EQ(res.drawing->lineTypes[0].description, "Solid line");
    EXPECT_EQ(res.drawing->layers[0].lineTypeId, res.drawing->lineTypes[0].id);
}

TEST(DxfEntities, AMissingLineTypeAsks63910)
{
    // Only B names a line type that is not in the store. A finds its own, and C names none, so
    // neither raises the question.
    const std::string text = DxfFile({ Section("TABLES", Table("LAYER", {
        { { 2, "A" }, { 6, "CONTINUOUS" } }, { { 2, "B" }, { 6, "PHANTOM" } }, { { 2, "C" } } })),
        Section("ENTITIES", { { 0, "LINE" }, { 8, "A" } }) });
    auto yes = LoadDxfText(text, { Answer::Yes });
    EXPECT_EQ(yes.result, 1);
    // One question for the one missing name. After Yes the load goes on: B takes the first line
    // type, C is still stored and so is the line.
    ASSERT_EQ(yes.messages, std::vector<int>{ 63910 });
    EXPECT_EQ(yes.drawing->layers.size(), 3u);
    EXPECT_EQ(yes.drawing->layers[1].lineTypeId, yes.drawing->lineTypes[0].id);
    EXPECT_EQ(yes.drawing->top.Count(), 1);

    // The answer has to be queued before the load, because the question comes up in the middle of
    // it. Loading without the helper lets the test look at the buttons and the message text.
    test::RecordingReporter reporter;
    reporter.QueueAnswer(Answer::No);
    auto d = DxfDrawingCreate();
    EXPECT_EQ(DxfLoadDrawingFromMemory(*d, 0, text.data(), text.size()), 0);
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].buttons, MessageButtons::YesNo);
    EXPECT_NE(reporter.Messages()[0].text.find("PHANTOM"), std::string::npos);
    // A was stored before B raised the question. After the No neither B nor C is added, and the
    // ENTITIES section yields nothing.
    EXPECT_EQ(d->layers.size(), 1u) << "what was stored before the No stays";
    EXPECT_EQ(d->top.Count(), 0);
}

TEST(DxfEntities, PolylineVerticesAreStoredLastFirst)
{
    // The vertices in file order are (1, 2) with bulge 0.5, a second one with flags 16, one with
    // only y 4, and (5, 6). Three are kept, in reverse: (5, 6), (3, 4), (1, 2).
    auto res = LoadEntities({ { 0, "POLYLINE" }, { 8, "P" }, { 66, "1" }, { 70, "1" }, { 30, "2.5" },
                              { 0, "VERTEX" }, { 10, "1" }, { 20, "2" }, { 42, "0.5" },
                              { 0, "VERTEX" }, { 10, "3" }, { 70, "16" },
                              { 0, "VERTEX" }, { 20, "4" },
                              { 0, "VERTEX" }, { 10, "5" }, { 20, "6" },
                              { 0, "SEQEND" }, { 0, "LINE" }, { 10, "9" } });
    // The vertices belong to the polyline and are not entities of their own, so the count is the
    // polyline and the line after SEQEND.
    ASSERT_EQ(res.drawing->top.Count(), 2);
    const auto& p = res.drawing->top.polylines[0];
    EXPECT_EQ(p.flags, 1);
    EXPECT_EQ(p.elevation, 2.5);
    ASSERT_EQ(p.vertices.size(), 3u) << "the vertex with flags 16 is left out";
    EXPECT_EQ(p.vertices[0].x, 5);
    // The 3 comes from the vertex that was left out: its coordinates are still read and carry over
    // to the next one.
    EXPECT_EQ(p.vertices[1].x, 3) << "a missing 10 keeps the previous vertex's x";
    EXPECT_EQ(p.vertices[1].y, 4);
    EXPECT_EQ(p.vertices[1].bulge, 0) << "the bulge starts at 0 for each vertex";
    EXPECT_EQ(p.vertices[2].bulge, 0.5);
    EXPECT_EQ(res.drawing->top.lines[0].start.x, 9);
}

TEST(DxfEntities, SplineArraysAreStoredLastFirst)
{
    // A cubic with four control points, hence 4 + 3 + 1 = 8 knots. The values differ from end to
    // end so that a reversed array can be told from one in file order.
    DxfPairs s = { { 0, "SPLINE" }, { 70, "8" }, { 71, "3" } };
    for (int k : { 0, 0, 0, 0, 1, 1, 1, 1 })
        s.push_back({ 40, std::to_string(k) });
    for (int i = 1; i <= 4; ++i) {
        s.push_back({ 10, std::to_string(i) });
        s.push_back({ 20, std::to_string(10 * i) });
    }
    s.push_back({ 41, "2" });
    s.push_back({ 41, "3" });
    auto res = LoadEntities(s);
    const auto& sp = res.drawing->top.splines.at(0);
    ASSERT_EQ(sp.controlPoints.size(), 4u);
    // Point i is (i, 10 i), so the last point, x 4, comes first and the first point, y 10, comes
    // last. The knots run from 1 down to 0 and the weights 2, 3 become 3, 2.
    EXPECT_EQ(sp.controlPoints[0].x, 4);
    EXPECT_EQ(sp.controlPoints[3].y, 10);
    EXPECT_EQ(sp.knots.front(), 1);
    EXPECT_EQ(sp.knots.back(), 0);
    EXPECT_EQ(sp.weights, (std::vector<double>{ 3, 2 }));
    EXPECT_EQ(sp.degree, 3);
    // The file has no group for the tolerance; this is the value a spline gets when none is given.
    EXPECT_EQ(sp.knotTolerance, 1e-7);
}

TEST(DxfEntities, TextAlignmentAndMTextJoin)
{
    // The second MTEXT is 2100 characters long, which is over the limit on stored text, and its 71
    // lies outside the attachment values 1 to 9.
    DxfPairs e = { { 0, "TEXT" }, { 1, "Rib 1" }, { 72, "1" }, { 73, "2" }, { 7, "none" },
                   { 0, "MTEXT" }, { 3, "first " }, { 3, "second " }, { 1, "last" }, { 71, "5" }, { 50, "0.5" },
                   { 0, "MTEXT" }, { 3, std::string(2000, 'a') }, { 1, std::string(100, 'b') }, { 71, "10" } };
    auto res = LoadEntities(e);
    const auto& t = res.drawing->top.texts;
    ASSERT_EQ(t.size(), 3u);
    // The alignment word holds the vertical value in the high byte and the horizontal one in the
    // low byte: 72 is 1 and 73 is 2, so 2 * 256 + 1 = 513. The MTEXT attachment 5, middle centre,
    // gives the same word.
    EXPECT_EQ(t[0].alignment, 513);
    EXPECT_EQ(t[0].styleId, 0) << "an unknown style";
    EXPECT_EQ(t[1].text, "first second last");
    EXPECT_EQ(t[1].alignment, 513);
    EXPECT_EQ(t[1].rotation, 0.5);
    // The joined text is cut at 2047 characters: the 2000 of the group 3 piece and the first 47 of
    // the final group 1.
    EXPECT_EQ(t[2].text, std::string(2000, 'a') + std::string(47, 'b'));
    EXPECT_EQ(t[2].alignment, 0);
    // TEXT and MTEXT share the texts array, so only the kind in the record tells them apart.
    EXPECT_EQ(res.drawing->top.records[1].kind, kDxfMText);
}

TEST(DxfEntities, DimensionStyleOverridesAndStyles)
{
    // The text style has to be there: a dimension style is stored only when the drawing has
    // STANDARD, as the last part of this test shows.
    const DxfPairs tables = test::Concat({
        Table("STYLE", { { { 2, "STANDARD" }, { 3, "txt" }, { 41, "1" } } }),
        Table("DIMSTYLE", { { { 2, "ISO-25" }, { 41, "3.5" }, { 176, "2" } } }),
    });
    // After the group 1000 "dstyle" the overrides come in twos inside the braces: a 1070 with the
    // variable's code, then its value, as in 41 followed by 1040 with 2.5. The last two, 999 and
    // 1, must not make the load fail.
    const DxfPairs dim = { { 0, "DIMENSION" }, { 2, "*D12" }, { 3, "iso-25" }, { 70, "1" }, { 1, "<> mm" },
                           { 10, "1" }, { 13, "2" }, { 14, "3" }, { 1001, "ACAD" }, { 1000, "dstyle" },
                           { 1002, "{" }, { 1070, "41" }, { 1040, "2.5" }, { 1070, "75" }, { 1070, "3" },
                           { 1070, "176" }, { 1070, "70000" }, { 1070, "999" }, { 1070, "1" }, { 1002, "}" } };
    auto res = LoadDxfText(DxfFile({ Section("TABLES", tables), Section("ENTITIES", dim) }));
    ASSERT_EQ(res.result, 1);
    const auto& d = *res.drawing;
    ASSERT_EQ(d.dimStyles.size(), 1u);
    // DxfDimVariableSlot gives the index of a variable inside the array of its own type: asz is
    // used on reals, se1 and clrd on integers.
    int asz = 0, se1 = 0, clrd = 0;
    DxfDimVariableSlot(41, &asz);
    DxfDimVariableSlot(75, &se1);
    DxfDimVariableSlot(176, &clrd);
    EXPECT_EQ(d.dimStyles[0].vars.reals[asz], 3.5);
    EXPECT_EQ(d.dimStyles[0].dimLineColour, 2);
    EXPECT_EQ(d.dimStyles[0].textStyleId, d.textStyles[0].id);
    // No group in the file sets this string, so it is a default the style starts with.
    EXPECT_EQ(d.dimStyles[0].vars.strings[2], "CLOSEDFILLED");

    const auto& dm = d.top.dimensions.at(0);
    EXPECT_EQ(dm.dimStyleId, d.dimStyles[0].id);
    EXPECT_EQ(dm.textOverride, "<> mm");
    EXPECT_EQ(dm.type, 1);
    // Group 10 is the definition point, while 13 and 14 go to points[1] and points[2]; a shift by
    // one would show here.
    EXPECT_EQ(dm.definition.x, 1);
    EXPECT_EQ(dm.points[1].x, 2);
    EXPECT_EQ(dm.points[2].x, 3);
    EXPECT_EQ(dm.overrides.vars.reals[asz], 2.5);
    // One 64-bit mask covers the variables of every type. The bits of the strings come first, so a
    // real's bit is its slot plus kDxfDimStrings. The 1 is widened before the shift because the
    // position may lie beyond the width of an int.
    EXPECT_TRUE(dm.overrides.present & (std::uint64_t(1) << (kDxfDimStrings + asz)));
    EXPECT_EQ(dm.overrides.vars.integers[se1], 1) << "DIMSE1 above 0 is stored as 1";
    // The value is kept in 16 bits, so 70000 is stored as 70000 - 65536 = 4464.
    EXPECT_EQ(dm.overrides.vars.integers[clrd], static_cast<std::int16_t>(70000));
    // The file's "*D12" raised the counter, so the dimension's own block is "*D13".
    ASSERT_EQ(d.blocks.size(), 1u);
    EXPECT_EQ(d.blocks[0].record.name, "*D13");
    EXPECT_EQ(dm.blockId, d.blocks[0].record.id);

    // A dimension whose block the file holds keeps that block, which draws it.
    const DxfPairs blocks = { { 0, "BLOCK" }, { 2, "*D3" }, { 0, "LINE" }, { 0, "ENDBLK" } };
    res = LoadDxfText(DxfFile({ Section("TABLES", tables), Section("BLOCKS", blocks),
                                Section("ENTITIES", { { 0, "DIMENSION" }, { 2, "*d3" }, { 3, "ISO-25" } }) }));
    // "*d3" finds "*D3" whatever the case, so no second block is made. The counter still takes the
    // 3 from that name, which keeps later anonymous names from colliding with it.
    ASSERT_EQ(res.drawing->blocks.size(), 1u);
    EXPECT_EQ(res.drawing->top.dimensions.at(0).blockId, res.drawing->blocks[0].record.id);
    EXPECT_EQ(res.drawing->anonymousDimensions, 3);

    // Without a text style "STANDARD" no dimension style is stored.
    res = LoadDxfText(DxfFile({ Section("TABLES", Table("DIMSTYLE", { { { 2, "ISO-25" } } })) }));
    EXPECT_TRUE(res.drawing->dimStyles.empty());
}

TEST(DxfEntities, UnknownEntitiesArePassedOver)
{
    // The HATCH has a group 10 of its own. Its 77 must not reach the line that follows, and
    // neither skipped entity may take a place in the count.
    auto res = LoadEntities({ { 0, "LINE" }, { 10, "1" }, { 0, "HATCH" }, { 10, "77" }, { 0, "VIEWPORT" },
                              { 0, "LINE" }, { 10, "2" } });
    ASSERT_EQ(res.drawing->top.Count(), 2);
    EXPECT_EQ(res.drawing->top.lines[1].start.x, 2);
}

TEST(DxfEntities, BlocksHoldTheirEntitiesAndInsertsFindThem)
{
    // The group 8 after the last ENDBLK belongs to that ENDBLK; it must neither open another block
    // nor change the finished one.
    const DxfPairs blocks = { { 0, "BLOCK" }, { 2, "EMPTY" }, { 70, "0" }, { 0, "ENDBLK" },
                              { 0, "BLOCK" }, { 2, "Rib" }, { 8, "0" }, { 10, "5" }, { 3, "a rib" },
                              { 0, "LINE" }, { 10, "1" }, { 0, "ENDBLK" }, { 8, "0" } };
    const DxfPairs entities = { { 0, "INSERT" }, { 2, "RIB" }, { 41, "2" },
                                { 0, "INSERT" }, { 2, "later" } };
    auto res = LoadDxfText(DxfFile({ Section("BLOCKS", blocks), Section("ENTITIES", entities) }));
    ASSERT_EQ(res.result, 1);
    const auto& d = *res.drawing;
    ASSERT_EQ(d.blocks.size(), 2u);
    EXPECT_EQ(d.blocks[0].heap.Count(), 0);
    EXPECT_EQ(d.blocks[1].record.base.x, 5);
    EXPECT_EQ(d.blocks[1].record.description, "a rib");
    // Room is set aside in advance, so allocated says nothing about how much a block holds;
    // Count() does.
    EXPECT_EQ(d.blocks[1].heap.allocated, 16384);
    ASSERT_EQ(d.blocks[1].heap.Count(), 1);
    EXPECT_EQ(d.blocks[1].heap.records[0].inBlock, 1);
    // "RIB" finds the block "Rib". The second insert names a block the file does not have: its id
    // is -1 and the name is kept, so it can still be told what was asked for.
    EXPECT_EQ(d.top.inserts.at(0).blockId, d.blocks[1].record.id);
    EXPECT_EQ(d.top.inserts.at(0).scaleX, 2);
    EXPECT_EQ(d.top.inserts.at(1).blockId, -1);
    EXPECT_EQ(d.top.inserts.at(1).blockName, "later");
}

// Extrusions: the object entities go to world coordinates by the arbitrary-axis rule; for
// 0, 0, -1 that is x negated (arc ends 180° - end and 180° - start). World entities stay.
TEST(DxfEntities, ObjectCoordinatesGoToTheWorld)
{
    // With extrusion 1, 0, 0 the plane's x axis is world y, its y axis is world z and its normal
    // is world x. An object point (3, 4, 5) therefore becomes (5, 3, 4).
    const DxfPairs down = { { 210, "0" }, { 220, "0" }, { 230, "-1" } };
    const DxfPairs sideways = { { 210, "1" }, { 220, "0" }, { 230, "0" } };
    auto with = [](DxfPairs e, const DxfPairs& extra) {
        e.insert(e.end(), extra.begin(), extra.end());
        return e;
    };
    auto res = LoadEntities(test::Concat({
        with({ { 0, "CIRCLE" }, { 10, "10" }, { 20, "2" }, { 40, "3" } }, down),
        with({ { 0, "ARC" }, { 10, "10" }, { 40, "1" }, { 50, "10" }, { 51, "80" } }, down),
        with({ { 0, "INSERT" }, { 2, "X" }, { 10, "4" }, { 41, "2" }, { 50, "30" } }, down),
        with({ { 0, "CIRCLE" }, { 10, "3" }, { 20, "4" }, { 30, "5" }, { 40, "1" } }, sideways),
        with({ { 0, "TEXT" }, { 10, "3" }, { 20, "4" }, { 1, "t" } }, sideways),
        with({ { 0, "LWPOLYLINE" }, { 10, "1" }, { 20, "2" }, { 42, "0.5" }, { 10, "3" }, { 20, "4" } }, down),
        with({ { 0, "SOLID" }, { 10, "1" }, { 11, "2" }, { 12, "3" }, { 13, "4" } }, down),
        with({ { 0, "3DFACE" }, { 10, "1" }, { 11, "2" }, { 12, "3" }, { 13, "4" } }, down),
        with({ { 0, "LINE" }, { 10, "1" }, { 11, "2" } }, down),
        with({ { 0, "POLYLINE" }, { 70, "8" } }, down),
        { { 0, "VERTEX" }, { 10, "7" }, { 0, "SEQEND" } },
        with({ { 0, "POLYLINE" }, { 70, "0" } }, sideways),
        { { 0, "VERTEX" }, { 10, "7" }, { 30, "1" }, { 0, "SEQEND" } },
        // A tiny negative x component is still the same plane.
        with({ { 0, "CIRCLE" }, { 10, "10" }, { 40, "1" } }, { { 210, "0.0" }, { 220, "0.0" }, { 230, "1.0" } }),
    }));
    const auto& h = res.drawing->top;
    // Twelve entities: VERTEX and SEQEND do not count. Four of them are in the polylines array, in
    // this order: the LWPOLYLINE, the 3DFACE, the 3-D polyline and the 2-D polyline.
    ASSERT_EQ(h.Count(), 12);
    ExpectPoint(h.circles[0].centre, -10, 2, 0, "circle below");
    EXPECT_EQ(h.circles[0].radius, 3);
    // The arc from 10 to 80 degrees becomes 180 - 80 = 100 to 180 - 10 = 170. Mirroring turns the
    // direction round, so start and end change places.
    EXPECT_NEAR(h.arcs[0].startAngle, 100, 1e-9);
    EXPECT_NEAR(h.arcs[0].endAngle, 170, 1e-9);
    ExpectPoint(h.arcs[0].centre, -10, 0, 0, "arc below");
    // The mirror goes into the insert itself: the x scale and the rotation both change sign, 2 to
    // -2 and 30 to -30.
    EXPECT_EQ(h.inserts[0].scaleX, -2);
    EXPECT_EQ(h.inserts[0].rotation, -30);
    ExpectPoint(h.inserts[0].point, -4, 0, 0, "insert below");
    ExpectPoint(h.circles[1].centre, 5, 3, 4, "a circle on a side plane keeps its x");
    ExpectPoint(h.texts[0].insertion, 0, 3, 4, "text on a side plane");
    // Vertices are stored last first, so index 1 is the first vertex of the file, (1, 2) with
    // bulge 0.5.
    EXPECT_EQ(h.polylines[0].vertices[1].x, -1);
    EXPECT_EQ(h.polylines[0].vertices[1].bulge, -0.5) << "a mirrored plane turns the arc";
    // Solid corners stay in file order, so corners[3] is the one from group 13.
    ExpectPoint(h.solids[0].corners[3], -4, 0, 0, "solid below");
    // The corners are stored as a closed run of vertices, last first, so back() is the first
    // corner, and its x is still 1 in spite of the extrusion.
    EXPECT_EQ(h.polylines[1].vertices.back().x, 1) << "3DFACE corners are world points";
    EXPECT_EQ(h.polylines[1].vertices.size(), 4u);
    ExpectPoint(h.lines[0].start, 1, 0, 0, "line");
    EXPECT_EQ(h.polylines[2].vertices[0].x, 7) << "a 3-D polyline is in the world";
    ExpectPoint({ h.polylines[3].vertices[0].x, h.polylines[3].vertices[0].y, h.polylines[3].vertices[0].z }, 1, 7, 0,
                "2-D polyline on a side plane");
    ExpectPoint(h.circles[2].centre, 10, 0, 0, "up");
    // Once the points are in world coordinates, the record must no longer carry the extrusion from
    // the file, or a later user would turn them a second time. Polylines 1 and 2, the 3DFACE and
    // the 3-D polyline, are left out of the check.
    for (const auto& r : h.records) {
        if (r.kind != kDxfPolyline || r.dataIndex == 0 || r.dataIndex == 3) {
            EXPECT_GT(r.extrusion.z, 0) << "kind " << r.kind;
        }
    }
}

}  // namespace
}  // namespace velmora
