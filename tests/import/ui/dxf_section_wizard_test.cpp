// The DXF-to-section wizard under the display: the corpus's wing spline picked in the preview and
// carried into its list by the timer, flipped, repanelled and written; the Finish and Cancel
// questions; photographs of the three pages beside the build.
#include "import/dxf/dxf_drawing.h"
#include "import/dxf/ui/dial_da_drawing_a_profilo.h"
#include "platform/string_table.h"
#include "settings_dialog_driver.h"
#include "support/test_paths.h"

#include <wx/listctrl.h>
#include <wx/statbmp.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

class DxfSectionWizard : public SettingsDialogTest {
protected:
    void SetUp() override
    {
        SettingsDialogTest::SetUp();
        // Page 2's picture of the section's orientation, as the program folder supplies it.
        fs::create_directories(m_program / "icons");
        fs::copy_file(OutputDir() / "icons" / "dxf-section-orientation.svg",
                      m_program / "icons" / "dxf-section-orientation.svg");
        ASSERT_EQ(m_drawing.Create(), 1);
        ASSERT_EQ(m_drawing.Load(SharedTestDataDir() / "dxf" / "foamslicer" / "wing-left-panel4-V1_inside.DXF"), 1);
        m_drawing.SetViewport(0, 0, 1000, 700);
        m_drawing.ZoomTo(nullptr);
        ASSERT_EQ(m_drawing.ToContours(m_input.m_contours), 1);
        CViewExtents extents;
        ASSERT_TRUE(m_drawing.GetExtents(extents));
        m_wizard = new CDialDaDrawingAProfilo(nullptr, &m_input, extents);
        m_wizard->SetPosition(wxPoint(20, 20));
        m_wizard->ShowPage(m_wizard->m_page1);
        m_wizard->m_page1->Enter();
        Opened(m_wizard);
    }
    void TearDown() override
    {
        if (g_pDialDaDrawingAProfilo)
            Close(m_wizard);
        SettingsDialogTest::TearDown();
    }
    wxWizardPage* Page() const { return m_wizard->GetCurrentPage(); }

    CDxfDrawing m_drawing;
    CSheetItem m_input;
    CDialDaDrawingAProfilo* m_wizard = nullptr;
    TempDir m_dir;
};

TEST_F(DxfSectionWizard, PickFlipRepanelAndWriteTheWingSection)
{
    auto* page1 = m_wizard->m_page1;
    ASSERT_EQ(page1->m_lines->GetItemCount(), 1);
    ASSERT_EQ(page1->m_polylines->GetItemCount(), 1);
    const int spline = static_cast<int>(page1->m_polylines->GetItemData(0));

    // Next with nothing selected says so and stays.
    ClickButton(m_wizard, wxID_FORWARD);
    EXPECT_TRUE(m_reporter.HasId(kMsgDxfNothingSelected));
    EXPECT_EQ(Page(), page1);

    // A Ctrl + click on the spline reaches its list row within the timer's 250 ms.
    page1->m_preview->m_nPicked = spline;
    const auto t0 = std::chrono::steady_clock::now();
    while (page1->m_polylines->GetItemState(0, wxLIST_STATE_SELECTED) == 0
           && std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(1000)) {
        Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    EXPECT_NE(page1->m_polylines->GetItemState(0, wxLIST_STATE_SELECTED), 0);
    EXPECT_LE(waited.count(), 350) << "the timer ticks every 250 ms";
    EXPECT_EQ(m_input.m_contours[spline]->m_nColor, kDxfSectionSelected);
    EXPECT_EQ(page1->m_preview->m_nPicked, -1);
    Photograph("dxf_section_wizard_page1.png");

    ClickButton(m_wizard, wxID_FORWARD);
    ASSERT_EQ(Page(), m_wizard->m_page2);
    ClickButton(m_wizard->m_page2, 1721);  // the leading edge of this drawing is on the right
    const wxStaticBitmap* picture = nullptr;
    for (const wxWindow* w : m_wizard->m_page2->GetChildren())
        if (!picture)
            picture = wxDynamicCast(w, wxStaticBitmap);
    ASSERT_NE(picture, nullptr) << "the orientation picture beside the help text";
    EXPECT_TRUE(picture->GetBitmap().IsOk());
    EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(210, 96));
    Photograph("dxf_section_wizard_page2.png");

    ClickButton(m_wizard, wxID_FORWARD);
    auto* page3 = m_wizard->m_page3;
    ASSERT_EQ(Page(), page3);
    Click(page3, 1727);
    Click(page3, 1726);
    page3->m_panels.GetCtrl()->SetValue("160");  // the text event updates the page
    Flush();
    EXPECT_EQ(m_wizard->m_pages.working.GetSize(), 160);
    EXPECT_EQ(page3->m_status->GetLabel().utf8_string(),
              FormatString(kMsgDxfVertexCount, m_wizard->m_pages.source.GetSize(), 160));
    EXPECT_EQ(m_wizard->m_pages.result.m_contours.GetSize(), 161) << "the section and a marker per point";

    // Finish names the missing section name first.
    m_reporter.Clear();
    ClickButton(m_wizard, wxID_FORWARD);
    EXPECT_EQ(m_reporter.Ids(), std::vector<int> { kMsgDxfNoSectionName });
    EXPECT_TRUE(m_wizard->IsShown());
    const fs::path dat = m_dir / "wing.dat";
    Type(page3, 1002, "wing-left-panel4");
    Type(page3, 1003, dat.string().c_str());
    Photograph("dxf_section_wizard_page3.png");
    ClickButton(m_wizard, wxID_FORWARD);
    ASSERT_TRUE(fs::exists(dat));
    const std::string text = ReadFileBytes(dat);
    EXPECT_EQ(text.rfind("wing-left-panel4\r\n", 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 161);
    EXPECT_FALSE(m_wizard->IsShown());
}

TEST_F(DxfSectionWizard, CancelAsksFirstAndNoKeepsTheWizard)
{
    m_reporter.QueueAnswer(Answer::No);
    ClickButton(m_wizard, wxID_CANCEL);
    EXPECT_TRUE(m_reporter.HasId(kMsgDxfSure));
    EXPECT_TRUE(m_wizard->IsShown());
    m_reporter.QueueAnswer(Answer::Yes);
    ClickButton(m_wizard, wxID_CANCEL);
    Flush();
    EXPECT_FALSE(m_wizard->IsShown());
}

}  // namespace
}  // namespace velmora::test
