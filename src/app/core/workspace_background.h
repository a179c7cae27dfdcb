// What the empty workspace of the main window shows, in client pixels of the workspace: the fill
// colour, the two pictures of the program folder, the shadowed title, the two lines of the
// mailing-list invitation, the product's web address, and the two link areas.
//
// The web addresses are the maker's to give (settings "Velmora"/"SitoWeb" and "Fenvik"/"SitoWeb"
// of the program's settings file, empty until an installation sets them). Only an http or https
// address counts: any other value is treated as empty, so its text is not drawn and its link
// area does nothing.
#pragma once

#include "platform/device/drawing_device.h"

#include <string>
#include <vector>

namespace velmora {

// One line of text. `font.height` is the cell height (ascent + descent) in pixels; `at` is the
// top of the cell at the text's left end, centre or right end as `align` says.
struct WorkspaceText {
    std::string text;  // UTF-8
    CDeviceFont font;
    CDeviceColor color;
    CDevicePoint at;
    TextHAlign align = TextHAlign::Left;
};

// A picture file of the program folder, drawn at its natural size with its top-left corner at `at`.
struct WorkspacePicture {
    const char* file;
    CDevicePoint at;
};

class CWorkspaceBackground {
public:
    enum class Link { None, Product, Maker };

    static constexpr CDeviceColor kFill = CDeviceColor::FromColorRef(0x804000);
    // Right and bottom edges excluded.
    static constexpr CDeviceRect kProductLinkRect{170, 210, 400, 270};
    static constexpr CDeviceRect kMakerLinkRect{600, 224, 1030, 310};

    CWorkspaceBackground(std::string productPage, std::string makerPage);

    // In drawing order.
    static std::vector<WorkspacePicture> Pictures();
    // In drawing order, for a workspace of width x height pixels.
    std::vector<WorkspaceText> Texts(int width, int height) const;

    // The link whose area holds the point; None outside both and for a link without an address.
    Link LinkAt(int x, int y) const;
    // The address a link opens (empty for None or when there is none).
    const std::string& Address(Link link) const;

private:
    std::string m_productPage;
    std::string m_makerPage;
};

// The product's web site: setting "Velmora"/"SitoWeb" of the program's settings file.
std::string ProductWebPage();

}  // namespace velmora
