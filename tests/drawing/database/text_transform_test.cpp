// Texts and boxes under the transformations: texts stay readable when mirrored, take the
// backwards and upside-down flags when a matrix turns them past a quarter turn, keep their
// rotation when scaled; boxes follow a shear through their own transform; the texts' hit test.
#include "database_test_support.h"
#include "render_support.h"
#include "support/test_paths.h"

#include "drawing/database/image_entity.h"
#include "drawing/database/text_entity.h"

#include <functional>
#include <iostream>
#include <numbers>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

static ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new DatabaseEnvironment);

CTextStyle Arial()
{
    CTextStyle s("Prova");
    s.m_strFace = "Arial";
    return s;
}

CTextData& Data(CCurveEntity& e)
{
    CTextData* t = TextDataOf(e);
    EXPECT_NE(t, nullptr);
    return *t;
}

// A copy of the text in grey, left where the text was before it was transformed.
CCurveEntity* Text(CVGXCurves& d, const char* text, double x, double y, double rotation, int j, double height)
{
    CCurveEntity* before = d.NewEntity();
    before->MakeText(text, PenAt(x, y), rotation, 0.0, height, j, Arial());
    before->SetColor(8);
    CCurveEntity* e = d.GetAt(d.AddEntityCopy(*before, -999));
    e->SetColor(5);
    return e;
}

TEST(TextTransform, TextsStayReadableMirroredTurnedAndScaled)
{
    CVGXCurves d;
    // Mirrored about the y axis: angle pi becomes 2 pi, and the left-anchored insertion point
    // moves by the width along pi, so that the text covers the mirrored place.
    CCurveEntity* mirrored = Text(d, "Specchio", 12, 80, 0.0, 2, 6.0);
    const double width = Data(*mirrored).width;
    ASSERT_GT(width, 20.0);
    mirrored->Mirror(PenAt(0, 0), PenAt(0, 1));
    EXPECT_NEAR(Data(*mirrored).rotation, 2 * kPi, 1e-12);
    EXPECT_NEAR(Data(*mirrored).insertX, -12 - width, 1e-9);
    EXPECT_NEAR(Data(*mirrored).insertY, 80, 1e-12);
    EXPECT_NEAR(Data(*mirrored).width, width, 1e-6);
    EXPECT_FALSE(Data(*mirrored).style.m_bBackwards);
    // A right-anchored text keeps its right end where the mirrored left end falls.
    CCurveEntity* right = Text(d, "Destra", 90, 60, 0.0, 5, 6.0);
    const double rightWidth = Data(*right).width;
    right->Mirror(PenAt(0, 0), PenAt(0, 1));
    EXPECT_NEAR(Data(*right).insertX, -90 + rightWidth, 1e-9);

    // Turned by 135 degrees through a matrix: -45 degrees, backwards, and upside down with it, so
    // that the text is the turned one glyph for glyph.
    CCurveEntity* turned = Text(d, "Ruotato", 30, 35, 0.0, 2, 6.0);
    const double turnedWidth = Data(*turned).width;
    CTransform2D turn;
    turn.RotateAbout(PenAt(30, 35), 135 * kPi / 180);
    ASSERT_EQ(turned->ApplyMatrix(turn, &d, nullptr, 1), 1);
    EXPECT_NEAR(Data(*turned).rotation, -kPi / 4, 1e-9);
    EXPECT_TRUE(Data(*turned).style.m_bBackwards);
    EXPECT_TRUE(Data(*turned).style.m_bUpsideDown);
    EXPECT_NEAR(Data(*turned).style.m_fHeight, 6.0, 1e-5);
    EXPECT_NEAR(Data(*turned).width, turnedWidth, 1e-4);
    EXPECT_NEAR(Data(*turned).insertX, 30, 1e-9);
    EXPECT_NEAR(Data(*turned).insertY, 35, 1e-9);

    // Scaled by 0.5: height and width halved, rotation kept.
    CCurveEntity* scaled = Text(d, "Scalato", -90, 20, 0.3, 2, 8.0);
    const double scaledWidth = Data(*scaled).width;
    ASSERT_EQ(scaled->ScaleAbout(PenAt(-90, 10), 0.5), 1);
    EXPECT_NEAR(Data(*scaled).style.m_fHeight, 4.0, 1e-6);
    EXPECT_NEAR(Data(*scaled).width, scaledWidth / 2, 1e-4);
    EXPECT_NEAR(Data(*scaled).rotation, 0.3, 1e-12);
    EXPECT_NEAR(Data(*scaled).insertY, 15, 1e-12);

    ImageCanvas c(800, 400, 4.0, -100.0, 100.0);
    c.rc.Begin();
    d.Draw(c.rc);
    c.rc.End();
    c.dc->SelectPen(CDevicePen { PenStyle::Solid, 0, CDeviceColor { 230, 0, 0 } });
    for (int i = 0; i < d.GetSize(); ++i) {
        const CTextData* t = TextDataOf(*d.GetAt(i));
        const int x = c.view.WorldToDeviceX(t->insertX), y = c.view.WorldToDeviceY(t->insertY);
        c.dc->MoveTo(x - 4, y);
        c.dc->LineTo(x + 5, y);
        c.dc->MoveTo(x, y - 4);
        c.dc->LineTo(x, y + 5);
    }
    ExpectPicture(c.dc->Snapshot(), TestDataDir() / "drawing_text" / "text_transforms.png");
}

// Under a shear the text's baseline and up vector follow the matrix: the rotation the baseline's,
// the width its length, the height the up vector's part across the baseline and the slant the
// rest.
TEST(TextTransform, AShearedTextCarriesTheShearInItsSlantAndWidthFactor)
{
    CCurveEntity e;
    e.MakeText("Taglio", PenAt(2, 3), 0.0, 0.0, 5.0, 2, Arial());
    const double width = Data(e).width;
    CTransform2D shear;
    shear.SetElement(0, 1, 0.5);
    shear.SetElement(0, 0, 2.0);
    ASSERT_EQ(e.ApplyMatrix(shear, nullptr, nullptr, 1), 1);
    const CTextData& t = Data(e);
    EXPECT_NEAR(t.insertX, 4 + 1.5, 1e-12);
    EXPECT_NEAR(t.rotation, 0.0, 1e-12);
    EXPECT_NEAR(t.width, 2 * width, 1e-3);
    EXPECT_NEAR(t.style.m_fHeight, 5.0, 1e-5);
    EXPECT_NEAR(t.style.m_fWidthFactor, 2.0, 1e-3);
    // The up vector (0, 5) goes to (2.5, 5): leaning right by atan(0.5).
    EXPECT_NEAR(t.style.m_fOblique, std::atan(0.5), 1e-6);
    EXPECT_FALSE(t.style.m_bBackwards);
    EXPECT_FALSE(t.style.m_bUpsideDown);
}

// The box's outline corners are the given points, in any order (the outline may start at another
// corner).
void ExpectCorners(CCurveEntity& e, CPointArray& want)
{
    CPointArray corners;
    e.GetGripPoints(corners, true);
    ASSERT_EQ(corners.GetSize(), 4);
    for (int i = 0; i < 4; ++i) {
        double nearest = 1e9;
        for (int k = 0; k < want.GetSize(); ++k)
            nearest = std::min(nearest, std::hypot(corners[i]->x - want[k]->x, corners[i]->y - want[k]->y));
        EXPECT_LT(nearest, 1e-9) << "corner " << i;
    }
}

// A picture under a shear keeps its rectangle in its own transform: the outline's corners are the
// sheared corners.
TEST(TextTransform, APictureUnderAShearIsTheShearedRectangle)
{
    CCurveEntity e;
    e.kind = 16;
    auto data = std::make_unique<CImageEntityData>();
    data->x = 5;
    data->y = 2;
    data->width = 8;
    data->height = 4;
    data->angle = 0.4;
    e.kindData = std::move(data);
    e.RegenerateRectangle();
    CPointArray before;
    e.GetGripPoints(before, true);
    ASSERT_EQ(before.GetSize(), 4);
    CTransform2D shear;
    shear.SetElement(0, 1, 0.7);
    shear.SetElement(1, 2, -3.0);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(e.ApplyMatrix(shear, nullptr, nullptr, 1), 1);
        for (int i = 0; i < before.GetSize(); ++i)
            shear.TransformPoint(before[i]->x, before[i]->y);
        ExpectCorners(e, before);
    }
    // The first shear went into the own transform with the angle turned to the baseline's image;
    // the second, on a transform no longer plain, into the transform alone.
    EXPECT_NEAR(ImageDataOf(e)->angle, 0.0, 1e-12);

    // The similarities on a box with an own transform turn, mirror and scale it once.
    struct Step {
        CTransform2D map;
        std::function<void(CCurveEntity&)> apply;
    };
    CTransform2D turn, mirror, scale;
    turn.RotateAbout(PenAt(1, 2), 0.7);
    mirror.MirrorAbout(PenAt(0, 0), PenAt(1, 2));
    scale.ScaleAbout(PenAt(3, -1), -0.5, -0.5);
    const Step steps[] = {
        { turn, [](CCurveEntity& x) { x.RotateAbout(1, 2, 0, 0, 0, nullptr, 0.7); } },
        { mirror, [](CCurveEntity& x) { x.Mirror(PenAt(0, 0), PenAt(1, 2)); } },
        { scale, [](CCurveEntity& x) { x.ScaleAbout(PenAt(3, -1), -0.5); } },
    };
    for (const Step& step : steps) {
        step.apply(e);
        for (int i = 0; i < before.GetSize(); ++i)
            step.map.TransformPoint(before[i]->x, before[i]->y);
        ExpectCorners(e, before);
    }
}

TEST(TextTransform, ATextIsHitOnItsInkInsideItsOutlineOnly)
{
    CCurveEntity e;
    e.MakeText("I      I", PenAt(0, 0), 0.0, 0.0, 10.0, 2, Arial());
    const double stem = MeasureText(Arial(), "I", 10.0, nullptr).cx / 2;
    const CViewExtents box = e.GetExtents();
    EXPECT_EQ(e.HitTest(stem, 4.0, 0.3, false, nullptr, nullptr), 1);
    // On the outline but in the blank between the two letters: the ink decides.
    EXPECT_EQ(e.HitTest((box.left + box.right) / 2, box.top, 0.3, false, nullptr, nullptr), 0);
    EXPECT_EQ(e.HitTest(stem, 40.0, 0.3, false, nullptr, nullptr), 0);
    // A text along a path: its characters, not its path.
    CCurveEntity path;
    path.SetLine(0, 0, 100, 0, 1);
    CCurveEntity along;
    along.MakeTextOnPath("I", 10.0, 2, Arial(), path);
    along.DrawTextOnPath(nullptr);
    ASSERT_TRUE(along.drawRecords && along.drawRecords->GetCount() == 1);
    const double ix = along.drawRecords->GetAt(0).x1 + along.drawRecords->OriginX();
    EXPECT_EQ(along.HitTest(ix, 4.0, 0.3, false, nullptr, nullptr), 1);
    EXPECT_EQ(along.HitTest(80.0, 0.0, 0.3, false, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace velmora::test
