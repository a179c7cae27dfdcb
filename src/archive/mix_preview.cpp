/*
 * Draws the sections of a mix over one another in a frame, each with a caption of its thickness
 * and camber figures in the section's own colour, and builds the share labels. RenderMixPreview
 * lets each section draw itself through DeviceTarget, which passes its pen and line calls on to
 * the device, and then writes the text from MixCaptionText. The wording comes from the string
 * table.
 */
#include "archive/mix_preview.h"

#include "platform/string_table.h"
#include "shared/section/profilo.h"

namespace velmora {

namespace {

constexpr int kShareA = 62536;
constexpr int kShareB = 62537;
constexpr int kCaption = 62538;

int LabelId(MixCaption caption)
{
    switch (caption) {
    case MixCaption::A: return 62533;
    case MixCaption::B: return 62534;
    // Result leaves the switch and takes the return below, which also gives every path a value.
    case MixCaption::Result: break;
    }
    return 62535;
}

// The section record draws through a pen and a polyline; this hands that to the device.
class DeviceTarget : public CProfilo::DrawTarget {
public:
    explicit DeviceTarget(CDrawingDevice& device) : m_device(device) {}
    void SelectSolidPen(int width, std::uint32_t colour) override
    {
        CDevicePen pen;
        pen.width = width;
        pen.color = CDeviceColor::FromColorRef(colour);
        // Only one earlier pen is kept, so each selection needs its RestorePen before the next.
        m_previous = m_device.SelectPen(pen);
    }
    void MoveTo(int x, int y) override { m_device.MoveTo(CDevicePointD{double(x), double(y)}); }
    void LineTo(int x, int y) override { m_device.LineTo(CDevicePointD{double(x), double(y)}); }
    bool RestorePen() override
    {
        m_device.SelectPen(m_previous);
        return true;
    }

private:
    CDrawingDevice& m_device;
    CDevicePen m_previous;
};

}  // namespace

std::string ShareLabelA(int share)
{
    // `share` is B's percentage: 30 gives 70 here and 30 in ShareLabelB.
    return FormatString(kShareA, 100 - share);
}

std::string ShareLabelB(int share)
{
    return FormatString(kShareB, share);
}

std::string MixCaptionText(MixCaption caption, const CProfilo& s)
{
    const std::string label = LoadString(LabelId(caption));
    return FormatString(kCaption, label.c_str(), s.m_maxThickness, s.m_maxThicknessPosition, s.m_maxCamber,
                        s.m_maxCamberPosition);
}

void RenderMixPreview(CDrawingDevice& device, const PreviewFrame& frame, const std::vector<MixPreviewItem>& items)
{
    // The clip, font, text colour and background mode set below are undone by the RestoreDC at the
    // end.
    const int saved = device.SaveDC();
    device.IntersectClipRect(frame.left, frame.top, frame.right, frame.bottom);
    device.FillSolidRect({frame.left, frame.top, frame.right, frame.bottom}, {255, 255, 255});
    CDeviceFont font;
    font.face = "Arial";
    font.height = -12;
    font.weight = 100;
    device.SelectFont(font);
    device.SetBkMode(BackgroundMode::Transparent);
    // Leaves a margin of 5 on each side: a frame 210 wide gives a scale of 2.0.
    const double scale = (frame.right - frame.left - 10) * 0.01;
    const int originX = frame.left + 5;
    const int originY = frame.top + (frame.bottom - frame.top) / 2;
    DeviceTarget target(device);
    for (const MixPreviewItem& item : items) {
        // An item without a section is skipped along with its caption, which needs the section's
        // figures.
        if (item.section == nullptr)
            continue;
        item.section->Draw(target, originX, originY, scale, item.colour);
        int y = frame.top + 8;
        if (item.place == MixCaptionPlace::AboveBottom35)
            y = frame.bottom - 35;
        else if (item.place == MixCaptionPlace::AboveBottom20)
            y = frame.bottom - 20;
        device.SetTextColor(CDeviceColor::FromColorRef(item.colour));
        device.TextOut(originX, y, MixCaptionText(item.caption, *item.section));
    }
    device.RestoreDC(saved);
}

}  // namespace velmora
