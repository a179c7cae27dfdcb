// The section pages of real archive sections drawn headless (PNG for where the ink lands, PDF
// for the texts), and their DXF export read back by ezdxf and by LibreCAD.
#include "render_fixture.h"

#include "platform/string_table.h"
#include "support/program_runner.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Opens archive sections as documents, draws their pages to PNG and PDF, and exports them to DXF
// or DAT to compare the results with the request. Ink positions in the PNG check placement in
// millimetres, and the PDF text checks captions and messages. ReadWithEzdxf runs an external
// script on a DXF file and turns its printed lines into entity records, whose point counts and
// bounding boxes the tests compare with the document's outlines. The last test measures an export
// through LibreCAD instead.
struct EzdxfEntity {
    std::string kind;
    int count = 0;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

struct EzdxfRead {
    // Stays -1 until an AUDIT line is parsed, so script output without one fails the tests' check
    // for 0 errors.
    int errors = -1;
    std::vector<EzdxfEntity> entities;
};

EzdxfRead ReadWithEzdxf(const fs::path& file)
{
    ProgramRun run;
    run.program = VELMORA_PYTHON;
    run.args = {VELMORA_EZDXF_CHECK, file.string()};
    ProgramResult r = RunProgram(run);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EzdxfRead read;
    std::istringstream in(r.out);
    std::string kind;
    while (in >> kind) {
        if (kind == "AUDIT") {
            // Read only to step over the second number; otherwise the loop would take it for the
            // next entity kind.
            int fixes = 0;
            in >> read.errors >> fixes;
        } else if (kind == "POLYLINE") {
            // The numbers must come in this order: point count, then the minimum corner, then the
            // maximum corner.
            EzdxfEntity e{kind};
            in >> e.count >> e.xmin >> e.ymin >> e.xmax >> e.ymax;
            read.entities.push_back(e);
        } else {
            // Other kinds keep a zero count and box but still enter the list, so the size checks
            // in the tests also catch an unexpected entity.
            std::string rest;
            std::getline(in, rest);
            read.entities.push_back({kind});
        }
    }
    return read;
}

class SectionPages : public RenderTest {};

TEST_F(SectionPages, Kind1Page1PutsA180MmRibAtItsPlaceAndExportsWhatItDraws)
{
    auto doc = Open(RibRequest(m_naca, 180.0));
    ASSERT_EQ(doc->SectionLoaded, 1);
    ASSERT_GT(doc->Outline[0].GetSize(), 50);
    auto image = DrawPng(*doc, {});
    image->WritePng(m_dir / "kind1_page1.png");
    double left = 0, right = 0;
    // Below the title block, above the footer: the chord line and the outline.
    ASSERT_TRUE(InkExtent(*image, 4.0, 28.0, 180.0, left, right));
    // The rib is centred on the 287 mm sheet: (287 - 180) / 2 = 53.5.
    EXPECT_NEAR(left, 53.5, 0.5);
    EXPECT_NEAR(right, 53.5 + 180.0, 0.5);

    const std::string text = DrawPdfText(*doc, {});
    EXPECT_NE(text.find("Nome profilo : " + m_naca), std::string::npos) << text;
    EXPECT_NE(text.find("Corda : 180.00 mm - Formato foglio attuale : 287.00 x 200.00 mm."), std::string::npos)
        << text;
    EXPECT_NE(text.find(LoadString(62488)), std::string::npos);

    const fs::path dxf = m_dir / "rib.dxf";
    ASSERT_TRUE(Export(*doc, 1, CDxfExport::Mode::Dxf, dxf));
    const EzdxfRead read = ReadWithEzdxf(dxf);
    EXPECT_EQ(read.errors, 0);
    ASSERT_EQ(read.entities.size(), 2u);  // the chord line, the outline
    EXPECT_EQ(read.entities[0].count, 2);
    EXPECT_EQ(read.entities[1].count, doc->Outline[0].GetSize() + 1);  // closed on its first point
    EXPECT_NEAR(read.entities[1].xmax - read.entities[1].xmin, 180.0, 0.01);
    // One percent of a 180 mm chord is 1.8 mm, so this turns the height into percent of chord:
    // 21.6 mm would give 12.
    const double thickness = (read.entities[1].ymax - read.entities[1].ymin) / 1.8;
    EXPECT_GT(thickness, doc->SlotThickness[0]);  // the camber adds to the height
    EXPECT_LT(thickness, doc->SlotThickness[0] + 2 * doc->SlotCamber[0] + 0.1);
}

TEST_F(SectionPages, A400MmRibPrintsInTwoPiecesAndExportsOnlyTheUpperOne)
{
    auto doc = Open(RibRequest(m_clarky, 400.0));
    auto image = DrawPng(*doc, {});
    image->WritePng(m_dir / "kind1_400.png");
    double left = 0, right = 0;
    // The upper half from (287 - 200) / 2 = 43.5 mm, the lower half 200 mm further left.
    ASSERT_TRUE(InkExtent(*image, 4.0, 40.0, 100.0, left, right));
    EXPECT_NEAR(left, 43.5, 0.5);
    ASSERT_TRUE(InkExtent(*image, 4.0, 110.0, 180.0, left, right));
    // The lower half would begin at 43.5 - 200 = -156.5 mm, off the page, so the first ink found
    // is at the margin.
    EXPECT_NEAR(left, 1.0, 0.5);  // clipped at the page's 1 mm margin
    const fs::path dxf = m_dir / "rib400.dxf";
    ASSERT_TRUE(Export(*doc, 1, CDxfExport::Mode::Dxf, dxf));
    const EzdxfRead read = ReadWithEzdxf(dxf);
    EXPECT_EQ(read.errors, 0);
    ASSERT_EQ(read.entities.size(), 2u);
    // The export is not split: one outline spans the full 400 mm, and the size check above rules
    // out a second, shifted copy.
    EXPECT_NEAR(read.entities[1].xmax - read.entities[1].xmin, 400.0, 0.01);
}

TEST_F(SectionPages, A700MmRibIsShrunkOnTheScreenAndRefusedOnThePrinter)
{
    auto doc = Open(RibRequest(m_e387, 700.0));
    auto image = DrawPng(*doc, {});
    image->WritePng(m_dir / "kind1_700.png");
    double left = 0, right = 0;
    ASSERT_TRUE(InkExtent(*image, 4.0, 60.0, 140.0, left, right));
    // The expected width is about 239.2 mm, which when centred leaves about 23.9 mm on each side.
    const double drawn = 287.0 / 1.2;
    EXPECT_NEAR(left, (287.0 - drawn) / 2.0, 0.5);
    EXPECT_NEAR(right - left, drawn, 0.5);
    const std::string screen = DrawPdfText(*doc, {});
    EXPECT_NE(screen.find("L'attuale formato della carta non e' sufficiente"), std::string::npos) << screen;
    SectionPageOptions printing;
    // The same document is drawn again with only this option changed; the printer message then
    // replaces the screen message, and the rib is left out.
    printing.printing = true;
    const std::string paper = DrawPdfText(*doc, printing);
    EXPECT_NE(paper.find("Corda troppo elevata per essere stampata"), std::string::npos) << paper;
    EXPECT_EQ(paper.find("L'attuale formato"), std::string::npos);
    auto printed = DrawPng(*doc, printing);
    EXPECT_FALSE(InkExtent(*printed, 4.0, 60.0, 140.0, left, right));  // no rib
}

TEST_F(SectionPages, NoseTemplatePageNumbersTheRibOfAnInterpolatedWing)
{
    CDocumentRequest r = RibRequest("", 0);
    r.Kind = 2;
    r.RootName = m_naca;
    r.TipName = m_clarky;
    r.RootChord = 200.0;
    r.TipChord = 120.0;
    r.RibCount = 6;
    // The index counts from zero, so 3 appears on the page as #4.
    r.RibIndex = 3;
    auto doc = Open(r);
    ASSERT_GT(doc->Outline[0].GetSize(), 50);
    SectionPageOptions page3;
    page3.page = 3;
    const std::string text = DrawPdfText(*doc, page3);
    EXPECT_NE(text.find("#4"), std::string::npos) << text;
    auto image = DrawPng(*doc, page3);
    image->WritePng(m_dir / "kind2_page3.png");
    double left = 0, right = 0;
    ASSERT_TRUE(InkExtent(*image, 4.0, 30.0, 180.0, left, right));
    // From 10 % of the chord ahead of the leading edge to 12.5 % behind it, around 287 / 2.
    const double chord = doc->Request().SlotChord[0];
    EXPECT_NEAR(right - 143.5, 0.125 * chord, 0.6);
    // Only an upper limit is checked on the left, so ink further out does not fail the test.
    EXPECT_LT(left, 143.5 - 0.10 * chord + 0.6);
    const fs::path dxf = m_dir / "nose.dxf";
    ASSERT_TRUE(Export(*doc, 3, CDxfExport::Mode::Dxf, dxf));
    const EzdxfRead read = ReadWithEzdxf(dxf);
    EXPECT_EQ(read.errors, 0);
    ASSERT_EQ(read.entities.size(), 1u);
    // 0.225 is the 0.10 ahead of the leading edge plus the 0.125 behind it; a 160 mm chord would
    // give 36 mm.
    EXPECT_NEAR(read.entities[0].xmax - read.entities[0].xmin, 0.225 * chord, 0.01);
}

TEST_F(SectionPages, ZeroChordShowsItsMessageAndExportsAnEmptyDrawing)
{
    CDocumentRequest r = RibRequest(m_naca, 0.0);
    r.DrawTemplate = 1;
    r.TemplateAngle = 2.5;
    auto doc = Open(r);
    const std::string text = DrawPdfText(*doc, {});
    EXPECT_NE(text.find("Corda nulla, profilo non disegnato."), std::string::npos) << text;
    EXPECT_NE(text.find("- Alpha = 2.50\xC2\xB0"), std::string::npos) << text;
    const fs::path dxf = m_dir / "zero.dxf";
    ASSERT_TRUE(Export(*doc, 1, CDxfExport::Mode::Dxf, dxf));
    const std::string written = ReadText(dxf);
    // The comparison is byte for byte: the opening is followed directly by the end of the section
    // and of the file, with no entity between. Formatting can keep the sign of -0.0, so take care
    // before writing it as 0.0.
    EXPECT_EQ(written, CDxfExport::DxfOpening(-10.0, 20.0, -0.0, 0.0) + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
}

TEST_F(SectionPages, ContourPageExportsTheSheetingOutlineAsOneChainInDecimalPoints)
{
    CDocumentRequest r = RibRequest(m_naca, 250.0);
    r.UseSheeting = 1;
    r.UpperSheeting = 1.5;
    r.LowerSheeting = 1.5;
    auto doc = Open(r);
    ASSERT_GT(doc->ReducedOutline[0].GetSize(), 50);
    // The closed reduced outline starts and ends on the same point at the trailing edge.
    const CPointArray& reduced = doc->ReducedOutline[0];
    EXPECT_DOUBLE_EQ(reduced.GetAt(0)->x, reduced.GetLast()->x);
    EXPECT_LT(reduced.GetAt(0)->x, 100.0);
    const char* before = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the returned string, so the name is copied before the
    // locale changes.
    const std::string saved = before ? before : "";
    // Italian uses a decimal comma, so number formatting that follows the locale would write 2,5
    // and be caught by the comma check below.
    ASSERT_NE(std::setlocale(LC_ALL, "it_IT.UTF-8"), nullptr) << "the Italian locale is missing";
    const fs::path dxf = m_dir / "contour.dxf";
    const fs::path dat = m_dir / "contour.dat";
    const bool exported = Export(*doc, 2, CDxfExport::Mode::Dxf, dxf) && Export(*doc, 2, CDxfExport::Mode::DatChord, dat);
    const std::string after = std::setlocale(LC_ALL, nullptr);
    // Restored before the assertions, because a failed ASSERT leaves the test at once and later
    // tests would inherit the Italian locale.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(exported);
    EXPECT_EQ(after, "it_IT.UTF-8");  // the export leaves the process locale alone
    const EzdxfRead read = ReadWithEzdxf(dxf);
    EXPECT_EQ(read.errors, 0);
    ASSERT_EQ(read.entities.size(), 1u);
    // At a 250 mm chord one percent is 2.5 mm. A reduced outline running from 1 to 98 percent
    // would be 97 * 2.5 = 242.5 mm wide.
    EXPECT_NEAR(read.entities[0].xmax - read.entities[0].xmin, 2.5 * (reduced.GetAt(0)->x - doc->ReducedOutline[0].FindMinX()->x), 0.01);
    const std::string text = ReadText(dat);
    EXPECT_EQ(text.find(','), std::string::npos);
    // An empty file would pass the comma check alone; this one requires that decimals were
    // written.
    EXPECT_NE(text.find('.'), std::string::npos);
}

TEST_F(SectionPages, SheetingOutlineOnTheRibPageAndSheetingThickerThanTheSection)
{
    CDocumentRequest r = RibRequest(m_naca, 200.0);
    r.UseSheeting = 1;
    r.DrawSurface = 1;
    r.UpperSheeting = 2.0;
    r.LowerSheeting = 2.0;
    auto doc = Open(r);
    const fs::path dxf = m_dir / "sheeted.dxf";
    ASSERT_TRUE(Export(*doc, 1, CDxfExport::Mode::Dxf, dxf));
    const EzdxfRead read = ReadWithEzdxf(dxf);
    EXPECT_EQ(read.errors, 0);
    // The chord line, the section's surface, the sheeting outline inside it (open at its ends).
    ASSERT_EQ(read.entities.size(), 3u);
    // No extra point is added here, unlike the closed surface outline, which repeats its first
    // point.
    EXPECT_EQ(read.entities[2].count, doc->ReducedOutline[0].GetSize());
    EXPECT_GT(read.entities[2].xmin, read.entities[1].xmin);
    // The height shrinks by both sheets, 2 mm above and 2 mm below, which makes 4.
    EXPECT_NEAR((read.entities[1].ymax - read.entities[1].ymin) - (read.entities[2].ymax - read.entities[2].ymin), 4.0,
                0.5);
    // 12 % of 200 mm is 24 mm: two 12 mm sheets leave nothing.
    r.LowerSheeting = 12.0;
    r.UpperSheeting = 12.0;
    auto thick = Open(r);
    const std::string text = DrawPdfText(*thick, {});
    EXPECT_NE(text.find("Impossibile sottrarre la copertura al profilo"), std::string::npos) << text;
}

TEST_F(SectionPages, LibreCadDrawsTheExportedRibAsWideAsItsChord)
{
    auto doc = Open(RibRequest(m_clarky, 180.0));
    const fs::path dxf = m_dir / "rib.dxf";
    ASSERT_TRUE(Export(*doc, 1, CDxfExport::Mode::Dxf, dxf));
    ProgramRun run;
    run.program = "/usr/bin/librecad";
    // Scale 1 keeps a drawing millimetre a page millimetre, which the width measured at the end
    // depends on.
    run.args = {"dxf2pdf", "-c", "-s", "1", "-o", (m_dir / "rib.pdf").string(), dxf.string()};
    // The offscreen platform lets Qt run without a display, and the temporary HOME keeps the
    // user's own settings out of the result.
    run.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"HOME", m_dir.Path().string()}};
    run.timeout = std::chrono::seconds(60);
    ProgramResult r = RunProgram(run);
    ASSERT_TRUE(fs::exists(m_dir / "rib.pdf")) << r.out << r.err;
    ProgramRun raster;
    raster.program = "/usr/bin/pdftoppm";
    // With -singlefile the output is named rib.png with no page number, the name that is read
    // below.
    raster.args = {"-r", "254", "-png", "-singlefile", (m_dir / "rib.pdf").string(), (m_dir / "rib").string()};
    ASSERT_EQ(RunProgram(raster).exitCode, 0);
    // 254 dpi: 10 pixels per millimetre.
    double width = 0;
    ASSERT_TRUE(InkWidthOfPng(m_dir / "rib.png", width));
    EXPECT_NEAR(width / 10.0, 180.0, 0.5);
}

}  // namespace
}  // namespace velmora::test
