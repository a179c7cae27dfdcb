// The main window without documents shows the painted workspace; a document window takes its
// place and gives it back when it closes.
#include "app/ui/main_frame.h"
#include "app/ui/mdi_background.h"
#include "shared/settings/ini_file.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "wx_environment.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace velmora {
namespace {

struct Rgb {
    int r, g, b;
};

bool Near(const wxImage& img, int x, int y, Rgb c, int tolerance)
{
    return std::abs(img.GetRed(x, y) - c.r) <= tolerance && std::abs(img.GetGreen(x, y) - c.g) <= tolerance &&
           std::abs(img.GetBlue(x, y) - c.b) <= tolerance;
}

int CountExact(const wxImage& img, const wxRect& r, Rgb c)
{
    int n = 0;
    for (int y = std::max(0, r.y); y < std::min(img.GetHeight(), r.GetBottom() + 1); ++y)
        for (int x = std::max(0, r.x); x < std::min(img.GetWidth(), r.GetRight() + 1); ++x)
            n += Near(img, x, y, c, 0) ? 1 : 0;
    return n;
}

wxImage RenderOf(const CMdiBackground& bg)
{
    const wxSize size = bg.GetClientSize();
    wxBitmap bmp(size, 24);
    {
        wxMemoryDC dc(bmp);
        bg.Render(dc, size);
    }
    return bmp.ConvertToImage();
}

void SavePicture(const std::filesystem::path& file, unsigned char r, unsigned char g, unsigned char b)
{
    wxImage img(40, 20);
    img.SetRGB(wxRect(0, 0, 40, 20), r, g, b);
    ASSERT_TRUE(img.SaveFile(wxString(file.c_str()), wxBITMAP_TYPE_JPEG));
}

class WorkspaceBackground : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::RequireDisplay();
        ASSERT_TRUE(test::EnsureToolkit());
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxImage::AddHandler(new wxJPEGHandler);
        manager = std::make_unique<wxDocManager>();
    }
    void TearDown() override
    {
        if (frame) {
            wxWeakRef<wxWindow> alive(frame);
            frame->Destroy();
            Settle([&] { return !alive; });
        }
        manager.reset();
    }

    // Runs the toolkit's pending work and idle time until `done` or about two seconds pass.
    static bool Settle(const std::function<bool()>& done)
    {
        for (int i = 0; i < 100; ++i) {
            wxYield();
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            if (done())
                return true;
            wxMilliSleep(20);
        }
        return done();
    }

    CMdiBackground* Background() const
    {
        for (wxWindow* w : frame->GetChildren())
            if (auto* bg = dynamic_cast<CMdiBackground*>(w))
                return bg;
        return nullptr;
    }

    test::TempProgramFolder folder;
    std::unique_ptr<wxDocManager> manager;
    CMainFrame* frame = nullptr;
};

TEST_F(WorkspaceBackground, EmptyWorkspaceIsPaintedWithPicturesTitleAndAddress)
{
    SavePicture(folder / "ruzudizu.jpg", 255, 0, 0);
    SavePicture(folder / "Fenvik.jpg", 0, 255, 0);
    ASSERT_TRUE(CIniFile().WriteString("Velmora", "SitoWeb", "https://www.velmora.example/"));
    frame = new CMainFrame(manager.get(), "Velmora");
    frame->SetSize(1200, 800);
    frame->Show();
    CMdiBackground* bg = Background();
    ASSERT_NE(bg, nullptr);
    ASSERT_TRUE(Settle([&] { return bg->IsShown() && bg->GetClientSize().x > 700 && bg->GetClientSize().y > 400; }));
    EXPECT_FALSE(frame->GetClientWindow()->IsShown());

    const wxImage img = RenderOf(*bg);
    const int w = img.GetWidth(), h = img.GetHeight();
    const Rgb fill{0, 64, 128};  // 0x804000 read as blue, green, red
    EXPECT_TRUE(Near(img, w - 5, 5, fill, 0));
    EXPECT_TRUE(Near(img, 45, 5, fill, 0));   // right of the 40-pixel picture at (0, 0)
    EXPECT_TRUE(Near(img, 10, 10, {255, 0, 0}, 24));
    EXPECT_TRUE(Near(img, 550, 10, {0, 255, 0}, 24));  // the logo's corner is at (540, 0)
    EXPECT_TRUE(Near(img, 535, 10, fill, 0));

    // The title: white letters over their dark green shadow, right-aligned to W - 63, cell top at
    // H * 0.66 - 3, cell W / 10 high.
    const int top = static_cast<int>(h * 0.66) - 3;
    const wxRect title(w / 3, top, w - 63 - w / 3, w / 10);
    EXPECT_GT(CountExact(img, title, {255, 255, 255}), 200);
    EXPECT_GT(CountExact(img, wxRect(w / 3, top, w - w / 3, w / 10 + 6), {0, 64, 0}), 50);
    // Nothing of it to the right of the shadow's end or above the cell.
    EXPECT_EQ(CountExact(img, wxRect(w - 55, top, 55, w / 10), {255, 255, 255}), 0);
    EXPECT_EQ(CountExact(img, wxRect(w / 3, top - 20, w - w / 3, 17), {255, 255, 255}), 0);

    // The address in yellow inside the product's link area, the invitation lines near the bottom.
    EXPECT_GT(CountExact(img, wxRect(170, 210, 230, 60), {255, 255, 0}), 100);
    EXPECT_GT(CountExact(img, wxRect(0, h - 40, w, 16), {255, 255, 255}), 20);
    EXPECT_GT(CountExact(img, wxRect(0, h - 25, w, 16), {255, 255, 128}), 20);

    // Without an address nothing is written there.
    ASSERT_TRUE(CIniFile().WriteString("Velmora", "SitoWeb", ""));
    auto* plain = new CMdiBackground(frame);
    plain->SetSize(bg->GetSize());
    const wxImage none = RenderOf(*plain);
    EXPECT_EQ(CountExact(none, wxRect(100, 200, 400, 100), {255, 255, 0}), 0);
    plain->Destroy();
}

TEST_F(WorkspaceBackground, DocumentWindowTakesTheWorkspaceAndGivesItBack)
{
    frame = new CMainFrame(manager.get(), "Velmora");
    frame->SetSize(1000, 700);
    frame->Show();
    CMdiBackground* bg = Background();
    ASSERT_NE(bg, nullptr);
    wxWindow* client = frame->GetClientWindow();
    ASSERT_TRUE(Settle([&] { return bg->IsShown() && !client->IsShown() && bg->GetSize().x > 500; }));

    // A resized frame redraws the background, and the hidden client keeps its size, from which a
    // new document window is sized.
    frame->SetSize(1300, 900);
    ASSERT_TRUE(Settle([&] { return bg->GetSize().x > 1100; }));
    EXPECT_EQ(client->GetSize(), bg->GetSize());

    auto* child = new wxMDIChildFrame(frame, wxID_ANY, "Centine");
    ASSERT_TRUE(Settle([&] { return client->IsShown() && !bg->IsShown(); }));
    child->Destroy();
    EXPECT_TRUE(Settle([&] { return bg->IsShown() && !client->IsShown(); }));
}

}  // namespace
}  // namespace velmora
