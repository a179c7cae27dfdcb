// The drawing device over a wxWidgets device context: drawing on a memory bitmap through the
// device and reading the bitmap back.
#include "platform/device/cairo_device.h"
#include "platform/ui/wx_drawing_device.h"
#include "support/program_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/utils.h>

namespace velmora {
namespace {

// Toolkit asserts fail the test instead of opening a dialog.
void ThrowOnAssert(
    const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    throw std::runtime_error(std::string("wx assert: ") + cond.utf8_string() + " " + msg.utf8_string()
        + " at " + file.utf8_string() + ":" + std::to_string(line) + " " + func.utf8_string());
}

// Starts the toolkit once before the first test and shuts it down after the last, so the tests
// share one running application.
class WxEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        test::RequireDisplay();
        // Static, so the argument count and strings outlive SetUp for as long as the toolkit may
        // refer to them.
        static int argc = 1;
        static char name[] = "velmora_platform_ui_tests";
        static char* argv[] = { name, nullptr };
        // Set before wxEntryStart, which then uses this object as the application.
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        wxSetAssertHandler(ThrowOnAssert);
        m_started = true;
    }
    void TearDown() override
    {
        // A failed ASSERT in SetUp returns before m_started is set, and a toolkit that never
        // started must not be cleaned up.
        if (m_started)
            wxEntryCleanup();
    }

private:
    bool m_started = false;
};

// Registered during static initialization, ahead of RUN_ALL_TESTS. GoogleTest takes ownership and
// deletes the object.
testing::Environment* const g_wx = testing::AddGlobalTestEnvironment(new WxEnvironment);

TEST(WxDrawingDevice, DrawsOnAMemoryBitmap)
{
    wxBitmap bitmap(60, 40, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        std::unique_ptr<CCairoDevice> device = CreateDrawingDevice(dc);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetCaps().size, (CDeviceSize { 60, 40 }));
        // Smoothing off gives edge pixels the full colour or none, so exact values can be
        // compared.
        device->SetAntialias(false);
        device->FillSolidRect({ 10, 10, 20, 20 }, { 255, 0, 0 });
        device->MoveTo(0, 30);
        device->LineTo(50, 30);
        device->Flush();
        // The device goes first because it draws through dc; then the bitmap is deselected, so
        // that it can be read once the context is gone.
        device.reset();
        dc.SelectObject(wxNullBitmap);
    }
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(image.GetRed(15, 15), 255);
    EXPECT_EQ(image.GetGreen(15, 15), 0);
    EXPECT_EQ(image.GetRed(20, 15), 255); // right edge of the fill excluded: white
    EXPECT_EQ(image.GetGreen(20, 15), 255);
    // The line reaches column 49 on row 30 and leaves row 29 white.
    EXPECT_EQ(image.GetRed(49, 30), 0);
    EXPECT_EQ(image.GetRed(25, 29), 255);
}

TEST(WxDrawingDevice, FollowsTheOriginOfTheDeviceContext)
{
    // A scrolled view moves the device origin of its paint context; the device draws with it.
    wxBitmap bitmap(40, 40, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // The 10 by 10 fill at 0, 0 now covers columns 5 to 14 and rows 8 to 17, so 14, 17 is its
        // last pixel and 15, 17 lies outside.
        dc.SetDeviceOrigin(5, 8);
        std::unique_ptr<CCairoDevice> device = CreateDrawingDevice(dc);
        ASSERT_NE(device, nullptr);
        device->FillSolidRect({ 0, 0, 10, 10 }, { 0, 0, 255 });
        device.reset();
        dc.SelectObject(wxNullBitmap);
    }
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(image.GetBlue(5, 8), 255);
    EXPECT_EQ(image.GetRed(5, 8), 0);
    EXPECT_EQ(image.GetRed(14, 17), 0);
    EXPECT_EQ(image.GetRed(4, 8), 255); // left of the moved origin: untouched
    EXPECT_EQ(image.GetRed(15, 17), 255);
}

TEST(WxDrawingDevice, PaintsAShownWindow)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "device", wxDefaultPosition, wxSize(200, 150));
    wxWindow* canvas = new wxWindow(frame, wxID_ANY);
    bool painted = false;
    CDeviceSize painting;
    // The handler captures locals by reference, so the frame must not be painted after this test
    // returns.
    canvas->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(canvas);
        std::unique_ptr<CCairoDevice> device = CreateDrawingDevice(dc);
        if (!device)
            return;
        painting = device->GetCaps().size;
        // Far larger than the window; the part outside it is cut off.
        device->FillSolidRect({ 0, 0, 2000, 2000 }, { 0, 0, 255 });
        painted = true;
    });
    frame->Show();
    // The window system decides when the window appears, so painting is requested up to 200 times
    // with 10 ms pauses, about two seconds, before giving up.
    for (int i = 0; i < 200 && !painted; ++i) {
        canvas->Refresh();
        canvas->Update();
        wxYield();
        wxMilliSleep(10);
    }
    ASSERT_TRUE(painted);
    const wxSize client = canvas->GetClientSize();
    EXPECT_EQ(painting, (CDeviceSize { client.x, client.y }));
    // Destroy may only queue the frame for deletion; the yield lets the toolkit process what is
    // pending. The canvas is a child and goes with its frame.
    frame->Destroy();
    wxYield();
}

} // namespace
} // namespace velmora
