// The preview drawing rendered headless: NACA 2412 from the public files drawn into an image
// and checked pixel by pixel against the positions the drawing rule gives; the figures text;
// a section that cannot be drawn leaves the frame white.
#include "archive/section_preview.h"
#include "platform/device/cairo_device.h"
#include "shared/section/profilo.h"
#include "support/recording_reporter.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include "platform/text_format.h"

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

constexpr CDeviceColor kWhite{255, 255, 255};
constexpr CDeviceColor kBlack{0, 0, 0};
constexpr CDeviceColor kGrey{128, 128, 128};

CProfilo Naca2412()
{
    test::RecordingReporter reporter;
    CProfilo p;
    EXPECT_TRUE(p.ReadDatFile(test::SharedTestDataDir() / "airfoils" / "aerosandbox_uiuc" / "naca2412.dat", false,
                              false, false));
    p.ComputeGeometryParameters();
    return p;
}

// Distance from pixel centre (px, py) to the segment a-b in pixel units (pixel centres at +0.5).
double Distance(int px, int py, CDevicePoint a, CDevicePoint b)
{
    const double x = px, y = py;
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

TEST(SectionPreview, Naca2412IsDrawnOnThePixelsTheRuleGives)
{
    const CProfilo naca = Naca2412();
    ASSERT_GT(naca.m_upper.GetSize(), 30);
    // The frame of a 252 x 102 area at (20, 30), as a window rectangle.
    const PreviewFrame frame = ShrinkPreviewFrame(20, 30, 272, 132);
    EXPECT_EQ(frame.left, 21);
    EXPECT_EQ(frame.bottom, 131);
    auto device = CCairoDevice::CreateImage(300, 160, kGrey);
    ASSERT_NE(device, nullptr);
    device->SetAntialias(false);
    RenderPreview(*device, frame, &naca);

    // The positions, computed here from the rule.
    const double s = (frame.right - frame.left - 10) * 0.01;
    const int mid = frame.top + (frame.bottom - frame.top) / 2;
    std::vector<CDevicePoint> expected;
    auto add = [&](const CPenPoint& p) {
        expected.push_back({frame.left + 5 + static_cast<int>(std::trunc(s * p.x + 0.499)),
                            mid - static_cast<int>(std::trunc(s * p.y + 0.499))});
    };
    for (int i = 0; i < naca.m_upper.GetSize(); ++i)
        add(*naca.m_upper.GetAt(i));
    for (int i = naca.m_lower.GetSize() - 1; i >= 0; --i)
        add(*naca.m_lower.GetAt(i));
    EXPECT_EQ(PreviewOutline(frame, naca), expected);
    EXPECT_EQ(expected.front(), (CDevicePoint{26, 81}));  // the nose at 5 pixels from the left, mid height

    int black = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 300; ++x) {
            const CDeviceColor c = *device->GetPixel(x, y);
            const bool inside = x >= frame.left && x < frame.right && y >= frame.top && y < frame.bottom;
            if (!inside) {
                ASSERT_EQ(c, kGrey) << x << "," << y;  // nothing outside the frame
                continue;
            }
            double nearest = 1e9;
            for (size_t i = 0; i + 1 < expected.size(); ++i)
                nearest = std::min(nearest, Distance(x, y, expected[i], expected[i + 1]));
            if (c == kBlack) {
                ++black;
                ASSERT_LE(nearest, 1.0) << x << "," << y;  // black only on the outline
            } else {
                ASSERT_EQ(c, kWhite) << x << "," << y;
            }
        }
    }
    // Every vertex is black, but the last (the pen stops short of it, as a polyline does) and
    // those that repeat a neighbour's pixel (a segment of no length draws nothing).
    for (size_t i = 0; i + 1 < expected.size(); ++i)
        if (expected[i] != expected[i + 1] && (i == 0 || expected[i] != expected[i - 1])) {
            EXPECT_EQ(*device->GetPixel(expected[i].x, expected[i].y), kBlack)
                << i << " at " << expected[i].x << "," << expected[i].y;
        }
    EXPECT_GT(black, 400);
}

TEST(SectionPreview, FiguresAndTheWhiteFrameOfASectionThatCannotBeDrawn)
{
    const CProfilo naca = Naca2412();
    EXPECT_EQ(PreviewFigures(naca), "Spessore max " + FormatFixed(naca.m_maxThickness, 2) + "% al " +
                                        FormatFixed(naca.m_maxThicknessPosition, 1) +
                                        "% della corda\nCamber max " + FormatFixed(naca.m_maxCamber, 2) +
                                        "% al " + FormatFixed(naca.m_maxCamberPosition, 1) +
                                        "% della corda");
    EXPECT_NEAR(naca.m_maxThickness, 12.0, 0.1);
    EXPECT_NEAR(naca.m_maxCamber, 2.0, 0.1);

    CProfilo one;
    one.m_upper.Add(0, 0, 1);
    one.m_lower.Add(0, 0, 1);
    one.m_lower.Add(100, 0, 1);
    const PreviewFrame frame = ShrinkPreviewFrame(0, 0, 60, 40);
    EXPECT_TRUE(PreviewOutline(frame, one).empty());
    for (const CProfilo* section : {static_cast<const CProfilo*>(&one), static_cast<const CProfilo*>(nullptr)}) {
        auto device = CCairoDevice::CreateImage(60, 40, kGrey);
        RenderPreview(*device, frame, section);
        for (int y = 1; y < 39; ++y)
            for (int x = 1; x < 59; ++x)
                ASSERT_EQ(*device->GetPixel(x, y), kWhite) << x << "," << y;
        EXPECT_EQ(*device->GetPixel(0, 0), kGrey);
    }
}

}  // namespace
}  // namespace velmora
