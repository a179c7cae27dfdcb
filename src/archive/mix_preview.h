// The preview of the dialogs that make a section from two sections: A, B and the result drawn
// over one another in their colours, each with its caption ("Profilo A: spessore max ...").
//
// The frame is filled white and clipped; the scale is (width - 10) * 0.01 pixels per percent of
// chord, the origin 5 pixels from the left edge at mid-height. Captions in Arial, 12 pixels:
// A's 35 pixels above the bottom edge, B's 20 above it, the result's 8 below the top edge.
#pragma once

#include "archive/section_preview.h"
#include "platform/device/drawing_device.h"

#include <cstdint>
#include <string>
#include <vector>

class CProfilo;

namespace velmora {

// The caption's label ("Profilo A", "Profilo B", "Nuovo profilo") and where it stands.
enum class MixCaption { A, B, Result };
enum class MixCaptionPlace { AboveBottom35, AboveBottom20, BelowTop8 };

struct MixPreviewItem {
    const CProfilo* section = nullptr;
    std::uint32_t colour = 0;  // Windows colour value
    MixCaption caption = MixCaption::Result;
    MixCaptionPlace place = MixCaptionPlace::BelowTop8;
};

// "Profilo A al 70%" style labels of a share slider (share = B's percent).
std::string ShareLabelA(int share);
std::string ShareLabelB(int share);
// The caption of a drawn section.
std::string MixCaptionText(MixCaption caption, const CProfilo& section);

// Draws the frame and the items in order (null sections are skipped).
void RenderMixPreview(CDrawingDevice& device, const PreviewFrame& frame, const std::vector<MixPreviewItem>& items);

}  // namespace velmora
