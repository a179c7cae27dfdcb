// The polar windows' tables page (Polari.htm from the supplied template) and the Cp window's
// joined result files (Data.txt).
#include "app/core/polar_tables.h"

#include "support/program_runner.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace velmora {
namespace {

// Counts the places where the text occurs. The search moves on by one character, so overlapping
// matches count too: a run of 66 stars would count twice for a separator of 65.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class PolarTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The page is made from a template in the target folder, so each test gets its own copy
        // and may remove it.
        std::filesystem::copy_file(test::OutputDir() / "Polari.thtm", dir / "Polari.thtm");
        doc.PolarSeries.assign(20, {});
        // Each series has its own Reynolds number, so a title shows which one was written: index 4
        // gives 90000 and index 17 gives 220000.
        for (int i = 0; i < 20; ++i)
            doc.PolarSeries[static_cast<size_t>(i)].SeriesRe = 50000 + 10000 * i;
    }
    test::TempDir dir;
    test::RecordingReporter reporter;
    CPolarDocument doc;
    CDocumentRequest request;
};

TEST_F(PolarTables, TwoCheckedSeriesGiveTwoTablesInOrder)
{
    request.Kind = 3;
    // The name holds all the characters that HTML needs escaped, in both kinds of quotes.
    request.SectionName = "E387 <b>&\"'";
    doc.PolarSeries[4].SeriesChecked = 1;
    // The first row has a Cd of zero to reach the guarded division; the second has an ordinary
    // quotient.
    doc.PolarSeries[4].SeriesRows = {{-1.5, 0.1, 0.0, -0.05, 0, 0}, {-1.0, 0.15, 0.012, -0.049, 0, 0}};
    doc.PolarSeries[17].SeriesChecked = 1;
    doc.PolarSeries[17].SeriesRows = {{2.0, 0.5, 0.01, -0.04, 0, 0}};
    doc.PolarSeries[9].SeriesRows = {{2.0, 0.5, 0.01, -0.04, 0, 0}};  // rows, but not checked

    ASSERT_TRUE(WritePolarTablesPage(dir.Path(), "Polari di " + request.SectionName + " (tipo 1)", doc, request));
    const std::string page = dir.Read("Polari.htm");
    EXPECT_EQ(Count(page, "<table class='T1'"), 2u);
    const size_t first = page.find("E387 &lt;b&gt;&amp;&quot;&#39; - Re = 90000");
    const size_t second = page.find("E387 &lt;b&gt;&amp;&quot;&#39; - Re = 220000");
    // Both must be found before they are compared: npos is the largest value, so a missing second
    // title would pass the order check.
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_EQ(page.find("<b>&"), std::string::npos);
    // CD 0: Cl/Cd 0.0000; rows alternate their classes.
    EXPECT_NE(page.find("<tr class='TR0' align='right'><td><font class='value'>-1.5</font></td><td><font "
                        "class='value'>0.1000</font></td><td><font class='value'>0.0000</font></td><td><font "
                        "class='value'>0.0000</font></td><td><font class='value'>-0.0500</font></td></tr>\r"),
              std::string::npos);
    // 0.15 / 0.012 = 12.5, printed with four decimals.
    EXPECT_NE(page.find("<tr class='TR1' align='right'><td><font class='value'>-1.0</font></td><td><font "
                        "class='value'>0.1500</font></td><td><font class='value'>0.0120</font></td><td><font "
                        "class='value'>12.5000</font></td>"),
              std::string::npos);

    // An HTML parser reads the page, and the section name comes out as typed.
    test::ProgramRun run;
    run.program = "/usr/bin/xmllint";
    // The XPath takes the title of the first table as text, so the parser has turned the entities
    // back into characters. The line break in the expected output is added by the tool.
    run.args = {"--html", "--xpath", "string(//table[1]//font[@class='intest1'])", (dir / "Polari.htm").string()};
    const test::ProgramResult r = test::RunProgram(run);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "E387 <b>&\"' - Re = 90000\n");

    // A second run overwrites the page.
    doc.PolarSeries[17].SeriesChecked = 0;
    // Only series 4 is still checked, so a count of one also shows that nothing of the earlier
    // page remains.
    ASSERT_TRUE(WritePolarTablesPage(dir.Path(), "t", doc, request));
    EXPECT_EQ(Count(dir.Read("Polari.htm"), "<table class='T1'"), 1u);
}

TEST_F(PolarTables, EachKindTitlesItsTables)
{
    doc.PolarSeries[1].SeriesChecked = 1;  // a checked series without rows: its header alone
    doc.SeriesLabels[1] = "mh32 a 100000 <NCrit>";
    request.SeriesNames[1] = "S&1";
    request.SectionName = "mh32";
    request.Kind = 4;
    // Kind four builds the title from the row's section name and its Re, here 50000 + 10000 * 1.
    EXPECT_NE(BuildPolarTables(doc, request).find("S&amp;1 - Re = 60000</font>"), std::string::npos);
    // Kind seven takes the ready-made label whole, and escapes it as well.
    request.Kind = 7;
    EXPECT_NE(BuildPolarTables(doc, request).find(">mh32 a 100000 &lt;NCrit&gt;</font>"), std::string::npos);
    request.Kind = 5;
    doc.AlphaSeries.assign(22, {});
    doc.AlphaSeries[3].Checked = 1;
    doc.AlphaSeries[3].Alpha = -5.0;
    // The two Reynolds numbers show both number formats: 100000 prints without decimals, 999.0
    // with one.
    doc.AlphaSeries[3].Rows = {{100000, 0.2, 0.02, -0.05, 0, 0}, {999.0, 0.2, 0.02, -0.05, 0, 0}};
    const std::string five = BuildPolarTables(doc, request);
    // Kind five goes by the checks of the angle series, so the polar series still checked above
    // adds no table.
    EXPECT_EQ(Count(five, "<table"), 1u);
    EXPECT_NE(five.find(">mh32 - Alfa = -5.0</font>"), std::string::npos);
    EXPECT_NE(five.find(">Re</font>"), std::string::npos);
    EXPECT_NE(five.find("'value'>100000</font>"), std::string::npos);
    EXPECT_NE(five.find("'value'>999.0</font>"), std::string::npos);
    // Kind six has no tables, and its result is empty text even with checked series present.
    request.Kind = 6;
    EXPECT_EQ(BuildPolarTables(doc, request), "");
}

TEST_F(PolarTables, MissingTemplateIsReportedAndWritesNothing)
{
    std::filesystem::remove(dir / "Polari.thtm");
    EXPECT_FALSE(WritePolarTablesPage(dir.Path(), "t", doc, request));
    EXPECT_FALSE(std::filesystem::exists(dir / "Polari.htm"));
}

TEST_F(PolarTables, CpDataJoinsTheCasesFiles)
{
    request.SectionName = "naca2412";
    request.Reynolds = 200000;
    request.ConditionsText = " - Mach=0.0000 - NCrit=9.00";
    request.CpCaseCount = 3;
    for (int i = 0; i < 3; ++i) {
        request.CpAlpha[static_cast<size_t>(i)] = i * 2.5;
        const std::string cp = "cp" + std::to_string(i) + ".txt";
        // The first line ends in CR LF and the second in LF alone; the joined file is expected
        // with LF only.
        dir.Write(cp, "#  x  Cp\r\n 1.0  0." + std::to_string(i) + "\n");
        // The first index is the list and the second is the case. List 0 gets real files, list 1
        // gets paths that do not exist.
        request.CpFiles[0][static_cast<size_t>(i)] = (dir / cp).string();
        request.CpFiles[1][static_cast<size_t>(i)] = (dir / ("d" + std::to_string(i))).string();  // missing
    }
    const std::string stars(65, '*');
    ASSERT_TRUE(WriteCpData(dir.Path(), request, 4));
    const std::string data = dir.Read("Data.txt");
    EXPECT_EQ(Count(data, "naca2412\nDistribuzione Cp per Alfa = "), 3u);
    // The conditions lose their leading separator of three characters when they become a line of
    // their own.
    EXPECT_NE(data.find("naca2412\nDistribuzione Cp per Alfa = 2.5 gradi\nRe = 200000\nMach=0.0000 - NCrit=9.00\n\n"
                        "#  x  Cp\n 1.0  0.1\n\n" + stars + "\n\n"),
              std::string::npos);
    EXPECT_EQ(Count(data, stars), 3u);

    // Lists without headers, files that are missing passed over; a short conditions text.
    request.CpFiles[2][1] = (dir / "cp1.txt").string();
    request.ConditionsText = "ab";
    ASSERT_TRUE(WriteCpData(dir.Path(), request, 2));
    EXPECT_EQ(dir.Read("Data.txt"), "#  x  Cp\n 1.0  0.1\n\n" + stars + "\n\n");
    // Kind 14 still succeeds, and the content of the run before is gone.
    ASSERT_TRUE(WriteCpData(dir.Path(), request, 14));
    EXPECT_EQ(dir.Read("Data.txt"), "");
}

TEST_F(PolarTables, CpDataThatCannotBeCreatedIsReported)
{
    EXPECT_FALSE(WriteCpData(dir / "no-such-folder", request, 1));
    // Exactly one message is expected, so the failure is neither silent nor reported twice.
    ASSERT_EQ(reporter.Messages().size(), 1u);
    EXPECT_NE(reporter.Messages()[0].text.find("Data.txt"), std::string::npos);
}

}  // namespace
}  // namespace velmora
