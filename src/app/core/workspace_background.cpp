/*
 * Filters both web addresses once, in the constructor, so an empty member is the one sign of a
 * missing address. The texts, the hit test and the address lookup all rely on that and never check
 * a scheme again. Pictures and texts come back as lists in which later entries cover earlier ones,
 * and a point is turned into an address by LinkAt followed by Address. Nothing here draws or opens
 * anything.
 */
#include "app/core/workspace_background.h"

#include "platform/string_table.h"
#include "shared/settings/ini_file.h"

#include <string_view>
#include <utility>

namespace velmora {

namespace {

constexpr const char* kTitle = "Velmora 2.27c";

std::string_view WithoutScheme(std::string_view address)
{
    for (std::string_view scheme : {"https://", "http://"})
        if (address.substr(0, scheme.size()) == scheme)
            return address.substr(scheme.size());
    return {};
}

// What the links may open: the addresses the hand-off accepts, and nothing else.
std::string LiveAddress(std::string address)
{
    return WithoutScheme(address).empty() ? std::string() : std::move(address);
}

bool Inside(const CDeviceRect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

CDeviceFont Font(int height, int weight, bool italic)
{
    CDeviceFont f;
    f.face = "Arial";
    f.height = height;
    f.weight = weight;
    f.italic = italic;
    return f;
}

}  // namespace

CWorkspaceBackground::CWorkspaceBackground(std::string productPage, std::string makerPage)
    : m_productPage(LiveAddress(std::move(productPage))), m_makerPage(LiveAddress(std::move(makerPage)))
{
}

std::vector<WorkspacePicture> CWorkspaceBackground::Pictures()
{
    return {{"ruzudizu.jpg", {0, 0}}, {"Fenvik.jpg", {540, 0}}};
}

std::vector<WorkspaceText> CWorkspaceBackground::Texts(int width, int height) const
{
    // At 1000 x 600 the title is 100 pixels high; the dark copy ends at (940, 396) and the white
    // one, drawn over it, at (937, 393), which leaves the dark one as a shadow.
    const int titleY = static_cast<int>(height * 0.66);
    const CDeviceFont title = Font(width / 10, 1000, true);
    const CDeviceFont small = Font(16, 200, false);
    std::vector<WorkspaceText> texts = {
        {kTitle, title, CDeviceColor::FromColorRef(0x4000), {width - 60, titleY}, TextHAlign::Right},
        {kTitle, title, {255, 255, 255}, {width - 63, static_cast<int>(height * 0.66 - 3)}, TextHAlign::Right},
        {LoadString(62531), small, {255, 255, 255}, {width / 2, height - 40}, TextHAlign::Center},
        {LoadString(62532), small, CDeviceColor::FromColorRef(0x80FFFF), {width / 2, height - 25}, TextHAlign::Center},
    };
    if (!m_productPage.empty()) {
        // The address as people write it, without its scheme or a closing slash.
        std::string shown(WithoutScheme(m_productPage));
        if (shown.size() > 1 && shown.back() == '/')
            shown.pop_back();
        const CDeviceFont address = Font(30, 800, false);
        // Fixed coordinates, unlike the title's, because the text has to stay within
        // kProductLinkRect at every window size.
        texts.push_back({shown, address, CDeviceColor::FromColorRef(0x8080), {292, 232}, TextHAlign::Center});
        texts.push_back({shown, address, CDeviceColor::FromColorRef(0xFFFF), {290, 230}, TextHAlign::Center});
    }
    return texts;
}

CWorkspaceBackground::Link CWorkspaceBackground::LinkAt(int x, int y) const
{
    if (!m_productPage.empty() && Inside(kProductLinkRect, x, y))
        return Link::Product;
    if (!m_makerPage.empty() && Inside(kMakerLinkRect, x, y))
        return Link::Maker;
    return Link::None;
}

const std::string& CWorkspaceBackground::Address(Link link) const
{
    // Static, so the reference returned for None stays valid after the call.
    static const std::string none;
    return link == Link::Product ? m_productPage : link == Link::Maker ? m_makerPage : none;
}

std::string ProductWebPage()
{
    return CIniFile().GetString("Velmora", "SitoWeb", "");
}

}  // namespace velmora
