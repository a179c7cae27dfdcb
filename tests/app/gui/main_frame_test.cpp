// The main window's bars in-process: every tool has a drawn image at every size, greyed when
// disabled, the status bar shows the prompt of the highlighted menu item or tool, and the bar
// layout is saved and restored whole.
#include "app/core/command_table.h"
#include "app/ui/main_frame.h"
#include "app/ui/menu_builder.h"
#include "app/ui/tool_icons.h"
#include "../memory_profile.h"
#include "platform/string_table.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "wx_environment.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/docview.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include <memory>
#include <set>
#include <string>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Gathers the command ids of seven bars: the main one, bars 1 to 3 from one table and bars 4 to 6
// from another. Entries of 0 stand for no command and are erased, since the image checks would
// otherwise look them up as tools.
std::vector<std::vector<int>> ToolsByBar()
{
    std::vector<std::vector<int>> bars;
    bars.push_back(MainToolbarButtons());
    for (int bar = 1; bar <= 3; ++bar)
        bars.push_back(KindToolbarButtons(bar));
    for (int bar = 4; bar <= 6; ++bar) {
        std::vector<int> ids;
        for (const FlatButton& b : FlatToolbarButtons(bar))
            ids.push_back(b.id);
        bars.push_back(ids);
    }
    for (auto& ids : bars)
        std::erase(ids, 0);
    return bars;
}

// Fixture that runs the main window inside the test process. A test calls MakeFrame, sends events
// or saves and restores the bars, and may call DestroyFrame and MakeFrame again to imitate a
// restart; TearDown destroys whatever frame is left.
class MainFrameBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::RequireDisplay();
        ASSERT_TRUE(test::EnsureToolkit());
        SetToolIconFolder(test::OutputDir() / "icons");
    }
    void TearDown() override
    {
        DestroyFrame();
        // The icon folder is set through a free function and outlives the fixture, so it is reset
        // for later tests.
        SetToolIconFolder({});
    }

    // Destroy on a top-level window only queues the deletion, which happens in idle time. The loop
    // therefore runs events and idle work until the weak reference turns null, for at most 50
    // rounds. The manager goes last because the frame was built with a pointer to it. With no
    // frame the loop is skipped, so TearDown may call this after a test already has.
    void DestroyFrame()
    {
        if (frame) {
            wxWeakRef<wxWindow> alive(frame);
            frame->Destroy();
            for (int i = 0; i < 50 && alive; ++i) {
                wxYield();
                wxTheApp->ProcessIdle();
            }
        }
        frame = nullptr;
        manager.reset();
    }

    CMainFrame* MakeFrame()
    {
        // Assigning here deletes any earlier manager, so an earlier frame must be gone first,
        // through DestroyFrame.
        manager = std::make_unique<wxDocManager>();
        frame = new CMainFrame(manager.get(), "Velmora");
        frame->SetSize(1200, 800);
        frame->Show();
        wxYield();
        return frame;
    }

    wxString Prompt() const { return frame->GetStatusBar()->GetStatusText(0); }

    test::TempProgramFolder folder;
    std::unique_ptr<wxDocManager> manager;
    CMainFrame* frame = nullptr;
};

TEST_F(MainFrameBars, EveryToolHasItsOwnImageAtEverySize)
{
    for (const std::vector<int>& bar : ToolsByBar()) {
        // A new set for each bar: one picture may serve on two bars, but not twice on the same
        // one.
        std::set<std::string> inBar;
        for (int id : bar) {
            ToolIconSource src = ToolIconSourceOf(id);
            ASSERT_TRUE(src.themeName || src.svgName) << id;
            std::string name = src.svgName ? src.svgName : src.themeName;
            EXPECT_TRUE(inBar.insert(name).second) << "two tools of a bar look alike: " << name;
            if (src.svgName) {
                EXPECT_TRUE(fs::is_regular_file(test::OutputDir() / "icons" / (name + ".svg"))) << name;
            }
        }
    }
    // The program's drawings: transparent corners, something drawn, a paler disabled copy.
    for (const std::vector<int>& bar : ToolsByBar())
        for (int id : bar) {
            // Tools that have only a theme name are skipped, so the pixel checks do not depend on
            // how a theme draws them.
            if (!ToolIconSourceOf(id).svgName)
                continue;
            for (int size : {16, 24, 32}) {
                ToolImages images = LoadToolImages(id, size);
                wxImage img = images.normal.GetBitmap(wxSize(size, size)).ConvertToImage();
                wxImage off = images.disabled.GetBitmap(wxSize(size, size)).ConvertToImage();
                ASSERT_EQ(img.GetWidth(), size) << id;
                ASSERT_TRUE(img.HasAlpha()) << id;
                // Ink is the distance from white, 765 being 3 * 255: a black pixel adds 765, a
                // white one 0, a grey of 128 adds 381. The normal image's alpha selects the pixels
                // for both sums, so they cover the same places and a smaller `inkOff` means a
                // paler copy.
                long opaque = 0, ink = 0, inkOff = 0, coloured = 0;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x)
                        if (img.GetAlpha(x, y) > 128) {
                            ++opaque;
                            ink += 765 - img.GetRed(x, y) - img.GetGreen(x, y) - img.GetBlue(x, y);
                            inkOff += 765 - off.GetRed(x, y) - off.GetGreen(x, y) - off.GetBlue(x, y);
                            coloured += off.GetRed(x, y) != off.GetGreen(x, y) || off.GetGreen(x, y) != off.GetBlue(x, y);
                        }
                // More than a twentieth of the square must be drawn: over 12 pixels at size 16,
                // over 28 at 24 and over 51 at 32.
                EXPECT_GT(opaque, size * size / 20) << id << " at " << size;
                EXPECT_LT(inkOff, ink) << id << " at " << size;  // paler
                EXPECT_EQ(coloured, 0) << id << " at " << size;  // and grey only
            }
            wxImage corner = LoadToolImages(id, 24).normal.GetBitmap(wxSize(24, 24)).ConvertToImage();
            // This one drawing is exempt from the corner check. Comparing through std::string
            // compares the text, where two char pointers would compare addresses.
            if (ToolIconSourceOf(id).svgName != std::string("colour-bw")) {
                EXPECT_EQ(corner.GetAlpha(0, 0), 0) << id;
            }
        }
    EXPECT_TRUE(ProgramIcons().GetIcon(wxSize(32, 32)).IsOk());
}

TEST_F(MainFrameBars, StatusBarShowsThePromptOfTheHighlightedItemOrTool)
{
    MakeFrame();
    EXPECT_EQ(Prompt(), "Pronto");
    // The event carries the toolkit's id from ToWxId, while CommandPrompt takes the program's own
    // command number. ProcessWindowEvent runs the handlers before it returns, so the prompt can be
    // read at once.
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, ToWxId(57606));
    frame->ProcessWindowEvent(highlight);
    EXPECT_EQ(Prompt().utf8_string(), CommandPrompt(57606));
    wxMenuEvent close(wxEVT_MENU_CLOSE, 0, frame->GetMenuBar()->GetMenu(0));
    frame->ProcessWindowEvent(close);
    EXPECT_EQ(Prompt(), "Pronto");

    wxAuiToolBar* bar = nullptr;
    for (wxWindow* w : frame->GetChildren())
        if (auto* tb = dynamic_cast<wxAuiToolBar*>(w); tb && tb->IsShown() && tb->FindTool(ToWxId(32771)))
            bar = tb;
    ASSERT_NE(bar, nullptr);
    // An empty rectangle would mean the tool has not been laid out, and the pointer position
    // computed from it would hit nothing.
    wxRect r = bar->GetToolRect(ToWxId(32771));
    ASSERT_FALSE(r.IsEmpty());
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
    move.SetEventObject(bar);
    bar->ProcessWindowEvent(move);
    EXPECT_EQ(Prompt().utf8_string(), CommandPrompt(32771));
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(bar);
    bar->ProcessWindowEvent(leave);
    EXPECT_EQ(Prompt(), "Pronto");
}

// The pane entry of one bar in a saved layout ("name=<bar>;...").
std::string PaneEntry(const std::string& layout, const std::string& bar)
{
    // The closing semicolon makes the whole name match, not just its beginning.
    const size_t at = layout.find("name=" + bar + ";");
    // The entry ends before the next '|' or, for the last one, at the end of the text, as substr
    // cuts an overlong count. From "name=Cp;row=1|name=Dxf;row=2", "Cp" gives "name=Cp;row=1".
    return at == std::string::npos ? std::string() : layout.substr(at, layout.find('|', at) - at);
}

TEST_F(MainFrameBars, KindBarsNeverShownAreSavedAndTakeTheirRestoredPlaceWhenFirstShown)
{
    // The kind bars are made when first shown; the saved layout still names all seven bars.
    MakeFrame();
    EXPECT_FALSE(frame->IsKindBarShown(5));
    test::MemoryProfile saved;
    frame->SaveBarState(saved);
    std::string layout = saved.values["VelmoraToolBarV2.27c/Layout"];
    for (const char* bar : {"Principale", "Centine", "Polari", "Cp", "Tavole", "Dxf", "Raster"})
        EXPECT_NE(PaneEntry(layout, bar), "") << bar << " in " << layout;
    const std::string dxf = PaneEntry(layout, "Dxf");
    // Fatal on failure, because the replacement further down needs this text: replace throws when
    // given the npos of a failed find.
    ASSERT_NE(dxf.find(";row=1;"), std::string::npos) << dxf;
    EXPECT_NE(dxf.find(";bestw="), std::string::npos) << dxf;
    EXPECT_EQ(dxf.find(";bestw=-1;"), std::string::npos) << dxf;  // measured, as a made bar is
    // The user had moved the DXF bar to a row of its own: a new window restores it there, and
    // the bar, made only now, stands there once its document shows it.
    std::string moved = dxf;
    moved.replace(moved.find(";row=1;"), 7, ";row=3;");
    // Swaps the whole Dxf entry, so the rows of the other bars stay as they were saved.
    layout.replace(layout.find(dxf), dxf.size(), moved);
    saved.values["VelmoraToolBarV2.27c/Layout"] = layout;
    saved.values["VelmoraToolBar/Bars"] = "1";
    DestroyFrame();
    MakeFrame();
    frame->RestoreBarState(saved);
    // The flags count from bar 1, so the fifth one shows bar 5, the DXF bar, and leaves bar 4
    // hidden.
    frame->ShowKindToolbars({0, 0, 0, 0, 1, 0});
    EXPECT_TRUE(frame->IsKindBarShown(5));
    EXPECT_FALSE(frame->IsKindBarShown(4));
    // A fresh profile, so that the row read back comes from this save and not from the text edited
    // above.
    test::MemoryProfile again;
    frame->SaveBarState(again);
    const std::string restored = PaneEntry(again.values["VelmoraToolBarV2.27c/Layout"], "Dxf");
    EXPECT_NE(restored.find(";row=3;"), std::string::npos) << restored;
}

}  // namespace
}  // namespace velmora
