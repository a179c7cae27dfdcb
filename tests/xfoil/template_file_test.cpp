#include "xfoil/template_file.h"

#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::RecordingReporter;
using test::TempDir;

class TemplateFileTest : public ::testing::Test {
protected:
    // Fills the template text into XFoil.cmd; the output text, or "<none>" when no file is left.
    bool Fill(const std::string& text, std::string* out)
    {
        dir.Write("Script.cmd", text);
        bool ok = writer.Write();
        *out = std::filesystem::exists(dir / "XFoil.cmd") ? dir.Read("XFoil.cmd") : "<none>";
        return ok;
    }

    TempDir dir;
    RecordingReporter reporter;
    CTemplateFile writer{dir / "Script.cmd", dir / "XFoil.cmd"};
};

TEST_F(TemplateFileTest, ReplacesNamesLeftToRightIgnoringBlanksAroundThem)
{
    writer.SetInt("iter", 10);
    writer.SetRealDigits("mach", 0.25, 4);
    writer.SetString("name", "old.dat");
    std::string out;
    ASSERT_TRUE(Fill("LOAD @~@name@~@\nITER @~@ iter @~@\nMACH @~@mach@~@ ITER @~@iter@~@\n", &out));
    EXPECT_EQ(out, "LOAD old.dat\nITER 10\nMACH 0.2500 ITER 10\n");
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(TemplateFileTest, ValueHoldingAMarkerIsWrittenAsItIs)
{
    // Scanned again, this value would open a marker on its own line and never end.
    writer.SetString("a", "@~@a@~@");
    std::string out;
    ASSERT_TRUE(Fill("x @~@a@~@ y\n", &out));
    EXPECT_EQ(out, "x @~@a@~@ y\n");
}

TEST_F(TemplateFileTest, WithoutVariablesTheTemplateIsCopiedWithItsMarkers)
{
    std::string out;
    ASSERT_TRUE(Fill("OPER\r\nITER @~@iter@~@\r\n", &out));
    EXPECT_EQ(out, "OPER\nITER @~@iter@~@\n");
}

// A faulty template leaves no script behind, not even the one of an earlier job.
class TemplateFaultTest : public TemplateFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TemplateFaultTest, StopsAndLeavesNoOutput)
{
    dir.Write("XFoil.cmd", "stale script of the previous job\n");
    writer.SetInt("iter", 10);
    std::string out;
    EXPECT_FALSE(Fill(GetParam(), &out));
    EXPECT_EQ(out, "<none>");
    int files = 0;  // no temporary file either: only the template is left
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(reporter.Empty());
}

INSTANTIATE_TEST_SUITE_P(Templates, TemplateFaultTest,
                         ::testing::Values("OPER\nITER @~@unknown@~@\nQUIT\n",  // name not set
                                           "OPER\nITER @~@  @~@\n",             // empty name
                                           "OPER\nITER @~@iter\n"));            // no closing marker

TEST_F(TemplateFileTest, MissingTemplateIsReportedAndTheOutputUntouched)
{
    dir.Write("XFoil.cmd", "kept\n");
    CTemplateFile missing(dir / "NoSuch.cmd", dir / "XFoil.cmd");
    EXPECT_FALSE(missing.Write());
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].text, "Impossibile leggere il file " + (dir / "NoSuch.cmd").string());
    EXPECT_EQ(dir.Read("XFoil.cmd"), "kept\n");
}

TEST(TemplateFileParse, NameIsTheTrimmedTextBeforeTheNextMarker)
{
    EXPECT_EQ(CTemplateFile::ParseVariableName(" alfa_init @~@ rest"), "alfa_init");
    EXPECT_EQ(CTemplateFile::ParseVariableName("no marker"), "");
    CTemplateFile t("a", "");
    EXPECT_EQ(t.OutputPath(), "Temp.htm");
    EXPECT_EQ(t.LookupVariable("x"), "@~@");
    t.SetLong("x", 123456789L);
    t.SetString("x", "last");
    EXPECT_EQ(t.LookupVariable("x"), "last");
}

}  // namespace
}  // namespace velmora
