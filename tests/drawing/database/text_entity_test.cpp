// Texts: codes, default height and refitting; widths against the advance widths fontTools reads
// from the same Liberation files; the sixteen justifications and the text shapes against expected
// pictures; the pixel hit test; texts along a path and glyph outlines.
#include "database_test_support.h"
#include "render_support.h"
#include "support/test_paths.h"

#include "drawing/database/glyph_outline.h"
#include "drawing/database/text_entity.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/curve_operations.h"

#include <cstdio>
#include <numbers>
#include <set>
#include <sstream>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

CPenPoint At(double x, double y)
{
    CPenPoint p;
    p.x = x;
    p.y = y;
    return p;
}

CTextStyle Face(const char* face, float widthFactor = 1.0f)
{
    CTextStyle s("Prova");
    s.m_strFace = face;
    s.m_fWidthFactor = widthFactor;
    return s;
}

CTextData& Data(CCurveEntity& e)
{
    CTextData* t = TextDataOf(e);
    EXPECT_NE(t, nullptr);
    return *t;
}

TEST(TextEntity, CodesAreReplacedOnMakingAndTheUnderlineCodeStays)
{
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {
        { "%%c20", "\xF8" "20" },
        { "50%%%", "50%" },
        { "%%d%%D %%p%%P %%C", "\xB0\xB0 \xB1\xB1 \xF8" },
        { "%%Usotto%%U", "%%usotto%%u" },
        { "100%", "100%" },
    };
    for (const auto& c : cases) {
        CCurveEntity e;
        e.MakeText(c.given, At(0, 0), 0.0, 0.0, 5.0, 2, Face("Arial"));
        EXPECT_EQ(e.kind, 13);
        EXPECT_EQ(Data(e).text, c.stored) << c.given;
        EXPECT_NE(e.flags & kEntityChanged, 0);
    }
}

TEST(TextEntity, AHeightOfNothingOrBelowTakesTheDefaultTextHeight)
{
    for (double h : { 0.0, -3.0, 5e-8 }) {
        CCurveEntity e;
        e.MakeText("Ala", At(0, 0), 0.0, 0.0, h, 2, Face("Arial"));
        EXPECT_FLOAT_EQ(Data(e).style.m_fHeight, 10.0f) << h;
    }
}

TEST(TextEntity, TheJustificationRefitsWidthHeightOrWidthFactor)
{
    const auto make = [](const char* text, int j, double width) {
        auto e = std::make_unique<CCurveEntity>();
        e->MakeText(text, At(0, 0), 0.0, width, 4.0, j, Face("Arial"));
        return e;
    };
    // Width follows the text: twice the text, twice the width.
    auto one = make("Rib7", 2, 0.0), two = make("Rib7Rib7", 2, 0.0);
    EXPECT_GT(Data(*one).width, 5.0);
    EXPECT_NEAR(Data(*two).width, 2.0 * Data(*one).width, 1e-9 * Data(*one).width);
    // Code 0 keeps the width and halves the height; code 1 halves the width factor.
    auto h1 = make("Rib7", 0, 40.0), h2 = make("Rib7Rib7", 0, 40.0);
    EXPECT_DOUBLE_EQ(Data(*h2).width, 40.0);
    EXPECT_NEAR(Data(*h2).style.m_fHeight, Data(*h1).style.m_fHeight / 2, 1e-5);
    auto w1 = make("Rib7", 1, 40.0), w2 = make("Rib7Rib7", 1, 40.0);
    EXPECT_NEAR(Data(*w2).style.m_fWidthFactor, Data(*w1).style.m_fWidthFactor / 2, 1e-6);
    EXPECT_FLOAT_EQ(Data(*w1).style.m_fHeight, 4.0f);
    // The fitted text measures its width: height x width factor x extent per unit of height.
    const double s = MeasureText(Data(*w1).style, "Rib7", 1.0, nullptr).cx;
    EXPECT_NEAR(Data(*w1).style.m_fWidthFactor * 4.0 * s, 40.0, 1e-4);
    // Code 6 keeps every value; an empty text keeps its height and width factor.
    auto spaced = make("Rib7", 6, 40.0);
    EXPECT_DOUBLE_EQ(Data(*spaced).width, 40.0);
    auto empty = make("", 0, 40.0), emptyWf = make("%%u", 1, 40.0);
    EXPECT_FLOAT_EQ(Data(*empty).style.m_fHeight, 4.0f);
    EXPECT_FLOAT_EQ(Data(*emptyWf).style.m_fWidthFactor, 1.0f);
}

TEST(TextEntity, TheOutlineStandsByTheJustificationAndTheRotation)
{
    CTextMetrics tm;
    MeasureText(Face("Arial"), "", 100.0, &tm);
    const double a = tm.ascent * 0.01, d = tm.descent * 0.01, h = 5.0;
    ASSERT_GT(a, 0.5);
    ASSERT_GT(d, 0.1);
    // Code: the box's lower edge below the insertion point, its left edge as a share of the
    // width.
    const struct {
        int j;
        double lower, left;
    } cases[] = {
        { 2, -d * h, 0.0 }, { 3, -d * h, -0.5 }, { 4, -(d + 0.4 * a) * h, -0.5 }, { 5, -d * h, -1.0 },
        { 9, -(d + a) * h, -1.0 }, { 10, -(d + a / 2) * h, 0.0 }, { 14, 0.0, -0.5 },
    };
    for (const auto& c : cases) {
        CCurveEntity e;
        e.MakeText("Longherone", At(100, 50), 0.0, 0.0, h, c.j, Face("Arial"));
        const CViewExtents box = e.GetExtents();
        const double w = Data(e).width;
        EXPECT_NEAR(box.bottom, 50 + c.lower, 1e-9) << c.j;
        EXPECT_NEAR(box.top - box.bottom, (d + 1) * h, 1e-9) << c.j;
        EXPECT_NEAR(box.left, 100 + c.left * w, 1e-9) << c.j;
        EXPECT_NEAR(box.right - box.left, w, 1e-9) << c.j;
    }
    // Turned a quarter: the centred text's box runs up from below the insertion point.
    CCurveEntity turned;
    turned.MakeText("Longherone", At(0, 0), kPi / 2, 0.0, h, 3, Face("Arial"));
    const CViewExtents box = turned.GetExtents();
    EXPECT_NEAR(box.bottom, -Data(turned).width / 2, 1e-9);
    EXPECT_NEAR(box.right, d * h, 1e-9);
    // A middle text is handed to the device on its baseline, 0.4 of the ascent lower.
    CCurveEntity middle;
    middle.MakeText("Longherone", At(0, 0), 0.0, 0.0, h, 4, Face("Arial"));
    EXPECT_NEAR(Data(middle).alignY, -0.4 * a * h, 1e-12);
    EXPECT_DOUBLE_EQ(Data(middle).alignX, 0.0);
}

// ---- widths against fontTools ----

std::string Hex(const std::string& bytes)
{
    std::string out;
    char b[3];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02x", c);
        out += b;
    }
    return out;
}

std::vector<double> FontToolsAdvances(const char* family, const std::vector<std::string>& texts)
{
    std::string cmd = std::string("'") + VELMORA_PYTHON + "' '" + VELMORA_FONT_ADVANCES + "' '" + family + "'";
    for (const std::string& t : texts)
        cmd += " " + Hex(RemoveUnderlineCodes(t));
    std::vector<double> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char line[256];
    while (std::fgets(line, sizeof line, p))
        out.push_back(std::atof(line));
    pclose(p);
    return out;
}

TEST(TextEntity, MeasuredWidthsAgreeWithTheFontFilesAdvances)
{
    const std::vector<std::string> texts = {
        "Centina 7", "NACA 2412", "WWWiii", "Longherone \xF8" "8 \xB1" "0.1", "12.5\xB0", "Bordo d'uscita",
        "%%uSotto%%u linea",
    };
    const struct {
        const char* face;
        const char* family;
    } faces[] = { { "Arial", "Liberation Sans" }, { "Times New Roman", "Liberation Serif" }, { "Courier", "Liberation Mono" } };
    for (const auto& f : faces) {
        const std::vector<double> advances = FontToolsAdvances(f.family, texts);
        ASSERT_EQ(advances.size(), texts.size()) << f.family;
        const CTextStyle style = Face(f.face);
        const double height = 7.0, em = height * GetFontHeightFactor(f.face);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const double measured = MeasureText(style, texts[i], height, nullptr).cx;
            EXPECT_NEAR(measured, advances[i] * em, 0.005 * advances[i] * em) << f.face << " " << texts[i];
        }
    }
}

// The device lays a text out the same whatever world transformation the text before it had, and
// stretches a text's advances with its glyphs.
TEST(TextDevice, AStretchedTextKeepsItsAdvancesAndLeavesTheNextMeasureAsItWas)
{
    auto dc = CCairoDevice::CreateImage(400, 60);
    dc->SetAntialias(false);
    CDeviceFont font;
    font.face = "Arial";
    font.height = -20;
    dc->SelectFont(font);
    dc->SetTextAlign(CTextAlign { TextHAlign::Left, TextVAlign::Baseline, false });
    const double plain = dc->GetTextExtentD("Largo").cx;
    dc->TextOut(10, 20, "Largo");
    CDeviceTransform stretch;
    stretch.m11 = 1.6;
    stretch.dx = 10;
    stretch.dy = 50;
    dc->SetWorldTransform(stretch);
    dc->TextOut(0, 0, "Largo");
    dc->SetWorldTransform(CDeviceTransform {});
    EXPECT_DOUBLE_EQ(dc->GetTextExtentD("Largo").cx, plain);
    // The ink of the stretched text spans 1.6 times that of the plain one.
    const CDeviceImage image = dc->Snapshot();
    const auto span = [&](int y0, int y1) {
        int first = image.width, last = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.width; ++x)
                if ((image.pixels[static_cast<std::size_t>(y * image.width + x)] & 0xFFFFFF) != 0xFFFFFF) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return last + 1 - first;
    };
    EXPECT_NEAR(span(30, 60), 1.6 * span(0, 30), 2.0);
}

// ---- pictures ----

fs::path ExpectedDir()
{
    return TestDataDir() / "drawing_text";
}

// Draws the drawing, each text's insertion point marked by a red cross (texts along a path have
// none), and compares the picture with its expected one (hard edges: every pixel must agree).
void ExpectPicture(CVGXCurves& d, ImageCanvas& c, const char* name)
{
    c.rc.Begin();
    d.Draw(c.rc);
    c.rc.End();
    c.dc->SelectPen(CDevicePen { PenStyle::Solid, 0, CDeviceColor { 230, 0, 0 } });
    for (int i = 0; i < d.GetSize(); ++i)
        if (const CTextData* t = TextDataOf(*d.GetAt(i)); t && d.GetAt(i)->kind == 13) {
            const int x = c.view.WorldToDeviceX(t->insertX), y = c.view.WorldToDeviceY(t->insertY);
            c.dc->MoveTo(x - 4, y);
            c.dc->LineTo(x + 5, y);
            c.dc->MoveTo(x, y - 4);
            c.dc->LineTo(x, y + 5);
        }
    const CDeviceImage image = c.dc->Snapshot();
    const fs::path file = ExpectedDir() / name;
    if (WriteExpected()) {
        fs::create_directories(ExpectedDir());
        SavePng(image, file);
        return;
    }
    const CDeviceImage expected = LoadPng(file);
    const int differing = Differing(image, expected, 0);
    EXPECT_EQ(differing, 0) << name;
    if (differing != 0) {
        const fs::path got = fs::temp_directory_path() / (std::string("got_") + name);
        SavePng(image, got);
        std::cerr << "rendered picture kept in " << got << "\n";
    }
}

TEST(TextPictures, TheSixteenJustificationsAroundTheirInsertionPoints)
{
    CVGXCurves d;
    for (int j = 0; j < 16; ++j) {
        const double x = 25.0 + 50.0 * (j % 4), y = 87.5 - 25.0 * (j / 4);
        CCurveEntity* e = d.NewEntity();
        e->MakeText("Hg " + std::to_string(j), At(x, y), 0.0, 30.0, 4.0, j, Face("Arial"));
        // The outline beside the text, in grey.
        CCurveEntity* box = d.NewEntity();
        box->SetCurve(kernel::CurveCopy(e->curve), false, 6);
        box->color = 8;
    }
    ImageCanvas c(800, 400, 4.0, 0.0, 100.0);
    ExpectPicture(d, c, "text_justifications.png");
}

TEST(TextPictures, TurnedMirroredSlantedStretchedUnderlinedSpacedAndSelectedTexts)
{
    CVGXCurves d;
    const auto add = [&](const char* text, double x, double y, double rotation, int j, CTextStyle style,
                         double width = 0.0) {
        CCurveEntity* e = d.NewEntity();
        e->MakeText(text, At(x, y), rotation, width, 5.0, j, style);
        return e;
    };
    add("Ruotato 30%%d", 10, 80, kPi / 6, 2, Face("Arial"));
    CTextStyle backwards = Face("Arial");
    backwards.m_bBackwards = 1;
    add("Rovescio", 130, 85, 0.0, 2, backwards);
    CTextStyle upside = Face("Arial");
    upside.m_bUpsideDown = 1;
    add("Capovolto", 140, 70, 0.0, 2, upside);
    CTextStyle oblique = Face("Times New Roman");
    oblique.m_fOblique = 0.35f;
    add("Obliquo", 10, 50, 0.0, 2, oblique);
    add("Largo", 80, 50, 0.0, 2, Face("Courier", 1.6f));
    add("%%usotto%%ulineato e %%Upoi%%u no", 10, 30, 0.0, 2, Face("Arial"));
    add("SPAZIATO", 120, 30, 0.0, 6, Face("Arial"), 70.0);
    add("Selezionato", 10, 8, 0.0, 2, Face("Arial"))->flags |= kEntitySelected;
    add("Centro %%u%%c12%%u", 150, 8, 0.0, 3, Face("Arial"));
    ImageCanvas c(800, 400, 4.0, 0.0, 100.0);
    ExpectPicture(d, c, "text_shapes.png");
}

TEST(TextPictures, TextsAlongACircleAndAPolylineStandAcrossTheirPaths)
{
    CVGXCurves d;
    CCurveEntity circle;
    circle.SetCircle(50, 50, 30);
    circle.kind = 5;
    CCurveEntity wave;
    wave.BeginPolyline(110, 20);
    wave.LineTo(140, 60);
    wave.LineTo(170, 30);
    wave.LineTo(195, 80);
    const struct {
        CCurveEntity* path;
        const char* text;
        int justification;
    } texts[] = {
        { &circle, "Sinistra sul cerchio %%d", 2 }, { &circle, "in mezzo", 4 },
        { &wave, "Distribuito sulla spezzata", 6 }, { &wave, "destra", 5 },
    };
    for (const auto& t : texts) {
        d.NewEntity()->MakeTextOnPath(t.text, 4.0, t.justification, Face("Arial"), *t.path);
        CCurveEntity* shown = d.NewEntity();
        shown->SetCurve(kernel::CurveCopy(d.GetAt(d.GetSize() - 2)->curve), false, 6);
        shown->color = 8;
    }
    ImageCanvas c(800, 400, 4.0, 0.0, 100.0);
    ExpectPicture(d, c, "text_on_path.png");
}

TEST(TextDrawing, SmallTextsShowTheirOutlineAndFontsBeyondTenThousandPixelsAreLeftOut)
{
    CVGXCurves d;
    d.NewEntity()->MakeText("Nervatura", At(1, 1), 0.0, 0.0, 1.0, 2, Face("Arial"));
    const CViewExtents box = d.GetAt(0)->GetExtents();
    // At 4 pixels a unit the text is 4 pixels high: its outline only, every inked pixel on it.
    ImageCanvas small(200, 60, 4.0, 0.0, 15.0);
    small.rc.Begin();
    d.Draw(small.rc);
    small.rc.End();
    EXPECT_GT(small.Inked(), 40);
    const CDeviceImage image = small.dc->Snapshot();
    const int l = small.view.WorldToDeviceX(box.left), r = small.view.WorldToDeviceX(box.right);
    const int t = small.view.WorldToDeviceY(box.top), b = small.view.WorldToDeviceY(box.bottom);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if ((image.pixels[static_cast<std::size_t>(y * image.width + x)] & 0xFFFFFF) != 0xFFFFFF) {
                EXPECT_TRUE(std::abs(x - l) <= 1 || std::abs(x - r) <= 1 || std::abs(y - t) <= 1 || std::abs(y - b) <= 1)
                    << x << "," << y;
            }
    // At 20,000 pixels a unit the font would be far above 10,000 pixels: nothing is drawn.
    ImageCanvas huge(200, 60, 20000.0, 1.0, 1.5);
    huge.rc.Begin();
    d.Draw(huge.rc);
    huge.rc.End();
    EXPECT_EQ(huge.Inked(), 0);
}

TEST(TextHitTest, InkIsHitEmptySpaceAndEmptyTextsAndOtherKindsAreNot)
{
    CCurveEntity text;
    text.MakeText("I      I", At(0, 0), 0.0, 0.0, 10.0, 2, Face("Arial"));
    const CViewExtents box = text.GetExtents();
    const double middle = (box.left + box.right) / 2;
    // The stem of the first I, and the blank between the two.
    const double stem = MeasureText(Face("Arial"), "I", 10.0, nullptr).cx / 2;
    EXPECT_TRUE(text.HitTestByPixels(stem, 4.0, 0.3));
    EXPECT_FALSE(text.HitTestByPixels(middle, 4.0, 0.3));
    EXPECT_FALSE(text.HitTestByPixels(middle, 40.0, 0.3));
    CCurveEntity empty;
    empty.MakeText("", At(0, 0), 0.0, 0.0, 10.0, 2, Face("Arial"));
    EXPECT_FALSE(empty.HitTestByPixels(0.0, 0.0, 0.5));
    CCurveEntity line;
    line.SetLine(0, 0, 10, 0, 1);
    EXPECT_FALSE(line.HitTestByPixels(5.0, 0.0, 0.5));
}

TEST(TextRecord, ATextReadBackRebuildsItsOutline)
{
    CVGXCurves d;
    CCurveEntity* e = d.NewEntity();
    e->MakeText("Centina", At(3, 4), 0.2, 0.0, 5.0, 8, Face("Times New Roman"));
    const CViewExtents made = e->GetExtents();
    // An outline that does not fit the text, as another program may have stored it.
    kernel::CurveFree(e->curve);
    e->curve = kernel::CurvePcurveNew(kernel::CKPoint { 0, 0 });
    kernel::CurvePcurveAppendLine(e->curve, kernel::CKPoint { 1, 1 });
    CVGXCurves back;
    ASSERT_EQ(LoadBytes(back, SaveBytes(d)), 1);
    const CViewExtents read = back.GetAt(0)->GetExtents();
    EXPECT_NEAR(read.left, made.left, 1e-9);
    EXPECT_NEAR(read.top, made.top, 1e-9);
    EXPECT_NEAR(read.right, made.right, 1e-9);
    EXPECT_NEAR(read.bottom, made.bottom, 1e-9);
    EXPECT_EQ(Data(*back.GetAt(0)).text, "Centina");
}

// ---- texts along a path ----

CDrawRecordList& Glyphs(CCurveEntity& e)
{
    e.DrawTextOnPath(nullptr);
    EXPECT_TRUE(e.drawRecords);
    return *e.drawRecords;
}

// A text 2 units high along the circle of radius 10 about the origin.
void OnCircle(CCurveEntity& e, const char* text, int justification)
{
    CCurveEntity circle;
    circle.SetCircle(0, 0, 10);
    circle.kind = 5;
    e.MakeTextOnPath(text, 2.0, justification, Face("Arial"), circle);
}

TEST(TextOnPath, ACircleOfRadiusTenCarriesTheTextFromTenNoughtCounterClockwise)
{
    CCurveEntity e;
    OnCircle(e, "ABCDEFGH", 2);
    EXPECT_EQ(e.kind, 14);
    double x = 0, y = 0;
    ASSERT_EQ(e.GetEndPoint(0, x, y), 1);
    EXPECT_NEAR(x, 10.0, 1e-9);
    EXPECT_NEAR(y, 0.0, 1e-9);
    EXPECT_NEAR(kernel::CurveLength(e.curve), 2 * kPi * 10, 1e-6);
    const CDrawRecordList& list = Glyphs(e);
    ASSERT_EQ(list.GetCount(), 8);
    double previous = 0.0;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CDrawRecord& r = list.GetAt(i);
        EXPECT_EQ(r.kind, 'A' + i);
        const double px = r.x1 + list.OriginX(), py = r.y1 + list.OriginY();
        EXPECT_NEAR(std::hypot(px, py), 10.0, 1e-3);
        const double polar = std::atan2(py, px);
        EXPECT_GT(polar, previous) << i;
        // Each character stands across the path: turned a quarter beyond its polar angle.
        EXPECT_NEAR(std::remainder(r.value - polar - kPi / 2, 2 * kPi), 0.0, 1e-3);
        previous = polar;
    }
    EXPECT_LT(std::atan2(list.GetAt(0).y1 + list.OriginY(), list.GetAt(0).x1 + list.OriginX()), 0.2);
}

TEST(TextOnPath, RightJustifiedTextEndsAtThePathsEndAndSpacedTextFillsThePath)
{
    CCurveEntity line;
    line.SetLine(0, 0, 100, 0, 1);
    CCurveEntity right;
    right.MakeTextOnPath("Fine", 5.0, 5, Face("Arial"), line);
    const CDrawRecordList& list = Glyphs(right);
    ASSERT_EQ(list.GetCount(), 4);
    // Taken last first: the first record is the last character, its right side at 100.
    const CDrawRecord& last = list.GetAt(0);
    EXPECT_EQ(last.kind, 'e');
    const double advance = MeasureText(Face("Arial"), "e", 40.0, nullptr).cx / 8.0;
    EXPECT_NEAR(last.x1 + list.OriginX() + advance / 2, 100.0, 1e-4);
    EXPECT_EQ(list.GetAt(3).kind, 'F');
    CCurveEntity spaced;
    spaced.MakeTextOnPath("Larghezza", 5.0, 6, Face("Arial"), line);
    EXPECT_DOUBLE_EQ(Data(spaced).width, 100.0);
    // The underline code has no place along a path.
    CCurveEntity plain;
    plain.MakeTextOnPath("%%ua%%u", 5.0, 2, Face("Arial"), line);
    EXPECT_EQ(Data(plain).text, "a");
}

TEST(TextOnPath, MiddleJustifiedCharactersSitOneOffsetAcrossThePathAtEveryTurn)
{
    CCurveEntity e;
    OnCircle(e, "ABCDEFGHIJ", 4);
    const double offset = Data(e).alignX;
    ASSERT_LT(offset, -0.1);
    const CDrawRecordList& list = Glyphs(e);
    ASSERT_EQ(list.GetCount(), 10);
    // Each baseline lies below its character, outside the circle of a counter-clockwise text.
    for (int i = 0; i < list.GetCount(); ++i)
        EXPECT_NEAR(std::hypot(list.GetAt(i).x1 + list.OriginX(), list.GetAt(i).y1 + list.OriginY()), 10.0 - offset,
                    1e-3)
            << i;
}

TEST(TextOnPath, SmallTextsShowThePathLargerOnesTheirCharacters)
{
    CCurveEntity line;
    line.SetLine(5, 5, 45, 5, 1);
    CVGXCurves d;
    d.NewEntity()->MakeTextOnPath("Onda", 3.0, 2, Face("Arial"), line);
    // Rows of ink of a picture.
    const auto inkedRows = [](ImageCanvas& c) {
        std::set<int> rows;
        const CDeviceImage image = c.dc->Snapshot();
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if ((image.pixels[static_cast<std::size_t>(y * image.width + x)] & 0xFFFFFF) != 0xFFFFFF)
                    rows.insert(y);
        return rows;
    };
    ImageCanvas small(200, 40, 2.0, 0.0, 20.0);  // 6 pixels high: the path alone, on row 30
    small.rc.Begin();
    d.Draw(small.rc);
    small.rc.End();
    EXPECT_EQ(inkedRows(small), std::set<int> { 30 });
    EXPECT_EQ(small.Inked(), 80);
    ImageCanvas large(400, 80, 4.0, 0.0, 20.0);  // 12 pixels high: the characters over row 60
    large.rc.Begin();
    d.Draw(large.rc);
    large.rc.End();
    const std::set<int> rows = inkedRows(large);
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(*rows.begin(), 52);
    EXPECT_LE(*rows.rbegin(), 60);
}

// ---- glyph outlines ----

TEST(GlyphOutline, EachQuadraticPieceBecomesEightLinesAndABlankGivesNothing)
{
    auto dc = CCairoDevice::CreateImage(10, 10);
    CDeviceFont font;
    font.face = "Arial";
    font.height = -1000;
    CGlyphOutline glyph;
    glyph.scale = 0.01;
    ASSERT_TRUE(glyph.Load('O', *dc, font));
    ASSERT_EQ(glyph.outline.size(), 2u);
    int lines = 0, quadratics = 0;
    for (const COutlineContour& c : glyph.outline)
        for (const COutlineSegment& s : c.segments)
            (s.kind == COutlineSegment::Kind::Quadratic ? quadratics : lines) += 1;
    ASSERT_GT(quadratics, 8);
    CVGXCurves d;
    EXPECT_EQ(glyph.ToEntities(d, 100.0, 50.0), 2);
    int segments = 0;
    for (int i = 0; i < d.GetSize(); ++i) {
        EXPECT_EQ(d.GetAt(i)->kind, 6);
        EXPECT_EQ(d.GetAt(i)->IsClosed(), 1);
        segments += d.GetAt(i)->GetSegmentCount();
    }
    EXPECT_EQ(segments, lines + 8 * quadratics);
    // The O stands on its baseline at (100, 50), 10 units an em: the font file bounds it from
    // -20 to 1430 of its 2048 units.
    const CViewExtents box = d.GetExtents(false);
    EXPECT_NEAR(box.bottom, 50.0 - 10.0 * 20 / 2048, 0.01);
    EXPECT_NEAR(box.top, 50.0 + 10.0 * 1430 / 2048, 0.01);
    EXPECT_EQ(dc->GetFont().height, 0);
    // Turned a quarter counter-clockwise, the O lies left of its origin.
    glyph.rotation = 90.0;
    CVGXCurves turned;
    glyph.ToEntities(turned, 0.0, 0.0);
    EXPECT_LT(turned.GetExtents(false).right, 0.2);

    CGlyphOutline blank;
    ASSERT_TRUE(blank.Load(' ', *dc, font));
    CVGXCurves none;
    EXPECT_EQ(blank.ToEntities(none, 0.0, 0.0), 0);
    EXPECT_EQ(none.GetSize(), 0);
}

}  // namespace
}  // namespace velmora::test
