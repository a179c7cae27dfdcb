// Block and external references: attribute texts of an expansion, the transforms of both kinds
// and their way back, picking, exploding, and drawing in the referenced document's tables.
//
// VELMORA_WRITE_EXPECTED=1 writes the expected picture anew (expected_pictures.h).
#include "database_test_support.h"
#include "reference_test_support.h"
#include "expected_pictures.h"
#include "render_support.h"

#include "drawing/database/annotation_kinds.h"
#include "drawing/database/block_reference.h"
#include "drawing/database/block_table.h"
#include "drawing/database/drawing_document.h"
#include "drawing/database/xref_reference.h"
#include "kernel/curves/curve.h"
#include "shared/settings/ini_file.h"
#include "support/document_writer.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Registered during static initialisation, before the first test runs; googletest owns the object
// and deletes it.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);

using test::AddBlockReference;

// Loads the referenced document at once, after the path, scale and placement are set, so the file
// must exist by then. The scale stays in its own field; the placement here holds just the move by
// (dx, dy).
CCurveEntity* AddXref(CVGXCurves& host, const std::string& path, double scale, double dx, double dy)
{
    CCurveEntity* e = host.NewEntity();
    e->kind = 27;
    auto data = std::make_unique<CXrefData>();
    data->path = path;
    data->scale = scale;
    data->placement.Translate(dx, dy);
    e->kindData = std::move(data);
    LoadXref(*e, std::string());
    return e;
}

// A block "Centina": a circle of radius 10 at the origin, a line across it and a nested "Foro".
void AddRibBlocks(CVGXCurves& d)
{
    EnsureDrawingTables(d);
    CBlock* rib = d.blocks->InsertBlock(d, "Centina");
    rib->definition->NewEntity()->SetCircle(0, 0, 10);
    rib->definition->NewEntity()->SetLine(-10, 0, 10, 0, 1);
    // The nested reference is made before "Foro" is defined: it goes by the name, and the block is
    // found when the reference is expanded.
    AddBlockReference(*rib->definition, "Foro", 1.0, 5.0, 5.0);
    d.blocks->InsertBlock(d, "Foro")->definition->NewEntity()->SetLine(-2, 0, 2, 0, 1);
}

// Puts a kind-26 text into the reference's own list of attributes. showValue is not part of the
// record, so it is set afterwards, once MakeTextKind26 has given the entity its attribute data.
// Callers expand the reference afterwards to get the text generated.
CCurveEntity* AddAttribute(CBlockRefData& data, const std::string& main, const std::string& value,
                           std::uint8_t show, std::uint8_t hidden, std::int16_t format)
{
    CCurveEntity* a = data.attributes->NewEntity();
    CAttributeTextRecord r;
    r.text = main;
    r.valueText = value;
    r.insertion.x = 1.0;
    r.insertion.y = 2.0;
    r.height = 2.5;
    r.hidden = hidden;
    r.valueFormat = format;
    MakeTextKind26(*a, r);
    AttributeOf(*a)->showValue = show;
    return a;
}

// Entities without text data are passed over, so the list holds just the texts, in drawing order.
std::vector<std::string> Texts(const CVGXCurves& d)
{
    std::vector<std::string> out;
    for (int i = 0; i < d.GetSize(); ++i)
        if (const CTextData* t = TextDataOf(*d.GetAt(i)))
            out.push_back(t->text);
    return out;
}

TEST(ReferenceAttributes, ValuesAreFormattedAndHiddenOrEmptyOnesGiveNothing)
{
    // Format 2 drops trailing zeros after a decimal point but keeps the point, so "2.000" gives
    // "2." and "120" stays whole. Format 3 reads month/day/year and writes the day first; 2025 has
    // no February 29 and 17/12/2026 would need a month 17, so both give an empty text.
    struct Case {
        const char* value;
        std::int16_t format;
        const char* shown;
    } cases[] = {
        { "2.500", 2, "2.5" }, { "2.000", 2, "2." }, { "120", 2, "120" }, { "12", 2, "12" },
        { "2.500", 0, "2.500" }, { "12/17/2026", 3, "17/12/2026" }, { "2/29/2024 10:30", 3, "29/02/2024" },
        { "2/29/2025", 3, "" }, { "17/12/2026", 3, "" }, { "domani", 3, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatAttributeValue(c.value, c.format, kDefaultAttributeDateFormat), c.shown) << c.value;

    CVGXCurves d;
    AddRibBlocks(d);
    CCurveEntity& ref = *AddBlockReference(d, "Centina", 2.0, 100.0, 0.0);
    CBlockRefData& data = *BlockRefDataOf(ref);
    // One attribute for each outcome: the first shows its formatted value, the hidden one and the
    // empty one give no text, and the last shows its main text because showValue is 0, whatever
    // its value and format.
    AddAttribute(data, "Corda", "2.500", 1, 0, 2);
    AddAttribute(data, "Segreto", "7", 0, 1, 0);
    AddAttribute(data, "", "", 0, 0, 0);
    AddAttribute(data, "Nome", "ignorato", 0, 0, 2);
    ExpandBlockRef(ref, nullptr, 0, -1, -1, -1, nullptr);
    const CVGXCurves& g = *GetBlockRefDrawing(ref);
    EXPECT_EQ(Texts(g), (std::vector<std::string> { "2.5", "Nome" }));
    // The texts stand where the reference places the attribute: (1, 2) scaled by 2, then moved.
    const CTextData* shown = TextDataOf(*g.GetAt(g.GetSize() - 2));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(g.GetAt(g.GetSize() - 2)->kind, 13);
    EXPECT_NEAR(shown->insertX, 102.0, 1e-9);
    EXPECT_NEAR(shown->insertY, 4.0, 1e-9);

    // Exploded, the attributes come out as attributes showing their main text.
    CVGXCurves target(d);
    // Exploding works from the attributes, not from the generated texts, so the hidden and the
    // empty one come out too: 4 attributes beside the block's circle, line and nested reference.
    EXPECT_EQ(ref.ExplodeInto(target, nullptr, 0), 1);
    int attributes = 0;
    for (int i = 0; i < target.GetSize(); ++i)
        if (const CAttributeData* a = AttributeOf(*target.GetAt(i))) {
            ++attributes;
            EXPECT_EQ(a->showValue, 0);
        }
    EXPECT_EQ(attributes, 4);
    EXPECT_EQ(target.GetSize(), 3 + 4);
}

TEST(ReferenceAttributes, DatesFollowTheFormatOfTheSettingsFile)
{
    // Gives the test its own program folder, so the settings start out without the key and the
    // default format applies.
    test::TempProgramFolder program;
    EXPECT_EQ(AttributeDateFormat(), kDefaultAttributeDateFormat);
    CVGXCurves d;
    AddRibBlocks(d);
    CCurveEntity& ref = *AddBlockReference(d, "Centina", 1.0, 0.0, 0.0);
    AddAttribute(*BlockRefDataOf(ref), "Data", "12/17/2026", 1, 0, 3);
    ExpandBlockRef(ref, nullptr, 0, -1, -1, -1, nullptr);
    EXPECT_EQ(Texts(*GetBlockRefDrawing(ref)), (std::vector<std::string> { "17/12/2026" }));

    ASSERT_TRUE(CIniFile().WriteString(kAttributeSettingsSection, kAttributeDateFormatKey, "%Y-%m-%d (%a)"));
    // The new format takes effect through a new expansion, which makes the texts again.
    ExpandBlockRef(ref, nullptr, 0, -1, -1, -1, nullptr);
    EXPECT_EQ(Texts(*GetBlockRefDrawing(ref)), (std::vector<std::string> { "2026-12-17 (Thu)" }));
}

// The generated geometry, in order: circle centres and radii, line ends.
std::vector<double> Geometry(const CVGXCurves& d)
{
    // A circle adds three numbers and another entity four, so two lists can be compared only if
    // the drawings hold the same kinds of entity in the same order.
    std::vector<double> v;
    for (int i = 0; i < d.GetSize(); ++i) {
        CCurveEntity& e = *d.GetAt(i);
        kernel::CKPoint c { 0, 0 };
        if (e.kind == 5 && kernel::CurveArcCentre(e.curve, &c)) {
            v.insert(v.end(), { c.x, c.y, kernel::CurveArcRadius(e.curve) });
        } else {
            CPenPoint a, b;
            e.GetEndPointRec(0, a);
            e.GetEndPointRec(1, b);
            v.insert(v.end(), { a.x, a.y, b.x, b.y });
        }
    }
    return v;
}

void ExpectNear(const std::vector<double>& a, const std::vector<double>& b, double tol)
{
    // Stops before the loop when the sizes differ, since b is indexed by the size of a.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], tol) << i;
}

struct CReferenceFixture : ::testing::Test {
    // Declared before host, so it is destroyed after it: the folder outlives the references loaded
    // from it.
    test::TempDir dir { "velmora-references" };
    CVGXCurves host;

    // The load guards are static state of the class, so they are cleared before each test.
    void SetUp() override { CDrawingDocument::ResetLoadGuards(); }

    // A document of a line from (0, 0) to (10, 0) and one from (0, 0) to (0, 4), base point
    // (1, 0); its palette makes colour 1 green.
    fs::path WritePart()
    {
        CVGXCurves part;
        part.NewEntity()->SetLine(0, 0, 10, 0, 1);
        part.NewEntity()->SetLine(0, 0, 0, 4, 1);
        part.GetAt(0)->color = 1;
        part.GetAt(1)->color = 1;
        test::DocumentParts parts;
        // With this base point an unscaled reference placed at (0, 0) shows the first line from x
        // = -1 to 9.
        parts.baseX = 1.0;
        parts.palette[1] = 0x0000C000u;
        dir.Write("parte.zq1", test::WriteDocument(parts, part));
        return dir / "parte.zq1";
    }
};

TEST_F(CReferenceFixture, RotateMirrorTranslateAndScaleGoThereAndBack)
{
    std::random_device device;
    // The values differ from run to run. The seed goes to the output and into the failure
    // messages; put in place of device() it repeats a failing run.
    const unsigned seed = device();
    std::cout << "transform round trip seed " << seed << "\n";
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coord(-50.0, 50.0), angle(-3.0, 3.0), factor(0.5, 2.0);

    AddRibBlocks(host);
    CCurveEntity& block = *AddBlockReference(host, "Centina", 1.5, 20.0, 10.0);
    CCurveEntity& xref = *AddXref(host, WritePart().string(), 2.0, -30.0, 5.0);
    // The block must be expanded before its generated drawing is read; the external one was
    // already loaded by AddXref.
    ExpandBlockRef(block, nullptr, 0, -1, -1, -1, nullptr);
    ASSERT_EQ(BlockRefDataOf(block)->generated->GetSize(), 3);
    ASSERT_EQ(GetXrefDrawing(xref)->GetSize(), 2);
    // Taken before either reference moves and compared again after the loop, so a transform of one
    // that disturbed the other would show up.
    const std::vector<double> block0 = Geometry(*GetBlockRefDrawing(block)), xref0 = Geometry(*GetXrefDrawing(xref));

    for (CCurveEntity* e : { &block, &xref }) {
        SCOPED_TRACE(e->kind);
        const auto insert = [&] { return e->kind == 25 ? GetBlockRefInsertPoint(*e) : GetXrefInsertPoint(*e); };
        const auto rotation = [&] { return e->kind == 25 ? GetBlockRefRotation(*e) : GetXrefRotation(*e); };
        // Later steps fetch the drawing again instead of using this reference, so they hold even
        // if a transform replaces the drawing.
        CVGXCurves& drawing = e->kind == 25 ? *GetBlockRefDrawing(*e) : *GetXrefDrawing(*e);
        const std::vector<double> start = Geometry(drawing);
        const CPenPoint p0 = insert();

        // Rotation: the insertion point turns about the centre and the rotation grows by the angle.
        const double cx = coord(rng), cy = coord(rng), a = angle(rng);
        e->RotateAbout(cx, cy, 0, 0, 0, &host, a);
        const CPenPoint p1 = insert();
        EXPECT_NEAR(p1.x, cx + (p0.x - cx) * std::cos(a) - (p0.y - cy) * std::sin(a), 1e-9);
        EXPECT_NEAR(p1.y, cy + (p0.x - cx) * std::sin(a) + (p0.y - cy) * std::cos(a), 1e-9);
        // The remainder folds the difference into -pi..pi, so a rotation reported as 2 pi - 3
        // agrees with an angle of -3.
        EXPECT_NEAR(std::remainder(rotation() - a, 2 * std::numbers::pi), 0.0, 1e-9);

        // Mirror about the x axis: every generated y changes sign.
        const std::vector<double> turned = Geometry(*(e->kind == 25 ? GetBlockRefDrawing(*e) : GetXrefDrawing(*e)));
        CPenPoint m1, m2;
        m2.x = 1.0;
        e->Mirror(m1, m2);
        const std::vector<double> mirrored = Geometry(*(e->kind == 25 ? GetBlockRefDrawing(*e) : GetXrefDrawing(*e)));
        ASSERT_EQ(mirrored.size(), turned.size());
        EXPECT_NEAR(insert().y, -p1.y, 1e-9);

        const double dx = coord(rng), dy = coord(rng), f = factor(rng);
        const CViewExtents before = e->GetExtents();
        e->Translate(dx, dy);
        const CViewExtents moved = e->GetExtents();
        EXPECT_NEAR(moved.left, before.left + dx, 1e-9);
        EXPECT_NEAR(moved.top, before.top + dy, 1e-9);
        CPenPoint centre;
        centre.x = coord(rng);
        centre.y = coord(rng);
        ASSERT_EQ(e->ScaleAbout(centre, f), 1);

        // And back, in reverse order.
        ASSERT_EQ(e->ScaleAbout(centre, 1.0 / f), 1);
        // Undoing the move has to come before the mirror, which would turn dy into -dy. The mirror
        // is its own inverse.
        e->Translate(-dx, -dy);
        e->Mirror(m1, m2);
        e->RotateAbout(cx, cy, 0, 0, 0, &host, -a);
        ExpectNear(Geometry(*(e->kind == 25 ? GetBlockRefDrawing(*e) : GetXrefDrawing(*e))), start, 1e-8);
        EXPECT_NEAR(insert().x, p0.x, 1e-9);
        EXPECT_NEAR(insert().y, p0.y, 1e-9);
    }
    ExpectNear(Geometry(*GetBlockRefDrawing(block)), block0, 1e-8);
    ExpectNear(Geometry(*GetXrefDrawing(xref)), xref0, 1e-8);
}

TEST_F(CReferenceFixture, PickingFindsThePlacedEntitiesAndExplodeCopiesThem)
{
    AddRibBlocks(host);
    CCurveEntity& block = *AddBlockReference(host, "Centina", 1.0, 0.0, 0.0);
    CCurveEntity& xref = *AddXref(host, WritePart().string(), 1.0, 100.0, 0.0);
    const double t = 0.5;
    // A reference made here has no outline until it is first expanded (a read one keeps its own).
    block.GetExtents();
    // On the circle, on the nested line (5 +- 2, 5), inside the box but on nothing, outside.
    EXPECT_EQ(block.HitTest(10.0, 0.2, t, false, nullptr, nullptr), 1);
    EXPECT_EQ(block.HitTest(6.0, 5.3, t, false, nullptr, nullptr), 1);
    // About 7.07 from the centre, this point is 2.9 inside the circle and 5 below the line, well
    // beyond the tolerance of 0.5.
    EXPECT_EQ(block.HitTest(-5.0, -5.0, t, false, nullptr, nullptr), 0);
    EXPECT_EQ(block.HitTest(30.0, 0.0, t, false, nullptr, nullptr), 0);
    // The part's line from (0, 0) to (10, 0) moved by minus its base point (1, 0), then by 100.
    EXPECT_EQ(xref.HitTest(104.0, 0.1, t, false, nullptr, nullptr), 1);
    EXPECT_EQ(xref.HitTest(104.0, 2.0, t, false, nullptr, nullptr), 0);
    EXPECT_EQ(xref.HitTest(130.0, 0.0, t, false, nullptr, nullptr), 0);

    // The grip is the insertion point; the handle lies half the outline's height along the
    // rotation (a quarter turn here: straight up from (3, 4)).
    block.RotateAbout(0.0, 0.0, 0, 0, 0, &host, std::numbers::pi / 2);
    block.Translate(3.0, 4.0);
    CPointArray grips;
    ASSERT_EQ(block.GetGripPoints(grips, true), 1);
    ASSERT_EQ(grips.GetSize(), 1);
    EXPECT_NEAR(grips[0]->x, 3.0, 1e-9);
    EXPECT_NEAR(grips[0]->y, 4.0, 1e-9);
    block.BuildHandlePoints(nullptr);
    ASSERT_EQ(block.points.GetSize(), 1);
    EXPECT_NEAR(block.points[0]->x, 3.0, 1e-9);
    EXPECT_NEAR(block.points[0]->y, 4.0 + 10.0, 1e-9);
    // Brings the block back to the origin, unturned: the turn goes about the present insertion
    // point, then the move is undone.
    block.RotateAbout(3.0, 4.0, 0, 0, 0, &host, -std::numbers::pi / 2);
    block.Translate(-3.0, -4.0);

    CVGXCurves target;
    EnsureDrawingTables(target);
    EXPECT_EQ(block.ExplodeInto(target, nullptr, 0), 1);
    ASSERT_EQ(target.GetSize(), 3);
    // Exploding opens one level, so the nested reference is copied as a reference.
    EXPECT_EQ(target.GetAt(2)->kind, 25);
    // An unloaded external reference is loaded before its entities are copied.
    UnloadXref(xref);
    // After unloading, the getter gives an empty drawing rather than loading the file again.
    ASSERT_EQ(GetXrefDrawing(xref)->GetSize(), 0);
    EXPECT_EQ(xref.ExplodeInto(target, nullptr, 0), 1);
    ASSERT_EQ(target.GetSize(), 5);
    CPenPoint a;
    ASSERT_EQ(target.GetAt(3)->GetEndPointRec(0, a), 1);
    // The line's start at 0, less the base point's 1, plus the placement's 100 gives 99.
    EXPECT_NEAR(a.x, 99.0, 1e-9);
}

// Green pixels (the part's palette) and red ones (the host's colour 1).
void CountColours(const CDeviceImage& image, int& green, int& red)
{
    green = red = 0;
    for (std::uint32_t p : image.pixels) {
        const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        // The shifts above bind tighter than &, so each channel is cut out after shifting. Pixels
        // strongly blended with a light background fall outside both counts, as their weaker
        // channels rise above 80.
        green += g > 150 && r < 80 && b < 80;
        red += r > 150 && g < 80 && b < 80;
    }
}

TEST_F(CReferenceFixture, ReferencesDrawInTheirOwnTablesAndMatchTheExpectedPicture)
{
    AddRibBlocks(host);
    AddBlockReference(host, "Centina", 1.0, 15.0, 15.0);
    CCurveEntity& turned = *AddBlockReference(host, "Centina", 1.0, 45.0, 15.0);
    turned.RotateAbout(45.0, 15.0, 0, 0, 0, &host, std::numbers::pi / 6);
    turned.color = 5;
    CCurveEntity& mirrored = *AddBlockReference(host, "Centina", 0.8, 75.0, 15.0);
    CPenPoint a, b;
    // With a at (75, 0) and b at (75, 1) the axis is vertical through the insertion point, so the
    // block turns over in place.
    a.x = b.x = 75.0;
    b.y = 1.0;
    mirrored.Mirror(a, b);
    CCurveEntity& xref = *AddXref(host, WritePart().string(), 3.0, 20.0, 40.0);
    xref.RotateAbout(20.0, 40.0, 0, 0, 0, &host, -0.3);
    CCurveEntity* own = host.NewEntity();
    own->SetLine(60, 40, 90, 40, 1);
    // The same colour number as the part's lines: red through the host's palette, green through
    // the part's.
    own->color = 1;

    test::ImageCanvas canvas(200, 120, 2.0, 0.0, 60.0);
    CColorPaletteDlg hostPalette;
    canvas.rc.m_pPalette = &hostPalette;
    canvas.rc.m_dPatternScale = 3.0;
    host.Draw(canvas.rc);
    // The part drew in its own palette; the host's tables and scales are back afterwards.
    int green = 0, red = 0;
    CountColours(canvas.dc->Snapshot(), green, red);
    EXPECT_GT(green, 40);
    EXPECT_GT(red, 40);
    EXPECT_EQ(canvas.rc.m_pPalette, &hostPalette);
    EXPECT_EQ(canvas.rc.m_dPatternScale, 3.0);
    EXPECT_EQ(canvas.rc.m_nReferenceDepth, 0);
    test::ExpectPicture(canvas.dc->Snapshot(), test::TestDataDir() / "reference_pictures" / "references.png");
}

}  // namespace
}  // namespace velmora
