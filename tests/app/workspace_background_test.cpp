// The empty workspace: where its texts go and in which colours, which links are live, and where
// the product's address comes from.
#include "app/core/workspace_background.h"

#include "platform/string_table.h"
#include "shared/settings/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Link = CWorkspaceBackground::Link;

// A point in workspace pixels and the link expected under it.
struct LinkCase {
    int x, y;
    Link expected;
};

// Each point runs as a test of its own, so one wrong edge does not hide the others.
class WorkspaceLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WorkspaceLinks, PointFindsItsLink)
{
    // The product's address comes first and the maker's second. Both must be usable here, since a
    // link without an address is not found at any point.
    const CWorkspaceBackground bg("https://www.velmora.example/", "http://fenvik.example");
    const LinkCase c = GetParam();
    EXPECT_EQ(bg.LinkAt(c.x, c.y), c.expected) << c.x << "," << c.y;
}

// Product (170, 210)-(400, 270), maker (600, 224)-(1030, 310); left and top edges inside, right
// and bottom edges outside.
INSTANTIATE_TEST_SUITE_P(Edges, WorkspaceLinks,
                         ::testing::Values(LinkCase{170, 210, Link::Product}, LinkCase{399, 269, Link::Product},
                                           LinkCase{169, 240, Link::None}, LinkCase{400, 240, Link::None},
                                           LinkCase{300, 209, Link::None}, LinkCase{300, 270, Link::None},
                                           LinkCase{600, 224, Link::Maker}, LinkCase{1029, 309, Link::Maker},
                                           LinkCase{599, 300, Link::None}, LinkCase{1030, 300, Link::None},
                                           LinkCase{800, 223, Link::None}, LinkCase{800, 310, Link::None},
                                           LinkCase{500, 250, Link::None}));

TEST(WorkspaceBackground, LinksOpenTheirOwnAddresses)
{
    const CWorkspaceBackground bg("https://www.velmora.example/", "http://fenvik.example");
    // Goes the way a click does, from point to link to address, so that swapped rectangles or
    // swapped addresses would show.
    EXPECT_EQ(bg.Address(bg.LinkAt(200, 240)), "https://www.velmora.example/");
    EXPECT_EQ(bg.Address(bg.LinkAt(700, 300)), "http://fenvik.example");
    EXPECT_EQ(bg.Address(Link::None), "");
}

// An empty address, or anything the browser hand-off would not take as a web address, leaves the
// link dead and its text undrawn.
class DeadAddress : public ::testing::TestWithParam<const char*> {};

TEST_P(DeadAddress, LeavesTheLinkDeadAndTheTextUndrawn)
{
    const CWorkspaceBackground bg(GetParam(), GetParam());
    EXPECT_EQ(bg.LinkAt(200, 240), Link::None);
    EXPECT_EQ(bg.LinkAt(700, 300), Link::None);
    EXPECT_EQ(bg.Address(Link::Product), "");
    EXPECT_EQ(bg.Texts(1000, 600).size(), 4u);  // title, its shadow and the two invitation lines
}

INSTANTIATE_TEST_SUITE_P(Values, DeadAddress,
                         ::testing::Values("", "www.velmora.example", "https://", "ftp://velmora.example",
                                           "file:///etc/passwd", "javascript:alert(1)"));

// The two addresses are judged separately: an empty product address leaves the maker's link live.
// The maker adds no text, so the count stays at the four lines drawn without any address.
TEST(WorkspaceBackground, OnlyTheProductAddressIsWritten)
{
    const CWorkspaceBackground makerOnly("", "https://fenvik.example");
    EXPECT_EQ(makerOnly.LinkAt(700, 300), Link::Maker);
    EXPECT_EQ(makerOnly.LinkAt(200, 240), Link::None);
    EXPECT_EQ(makerOnly.Texts(1000, 600).size(), 4u);
}

// Compares every property of one drawn text. The text is added to most messages, because a failure
// is reported inside this helper and would not tell which entry was wrong.
void ExpectText(const WorkspaceText& t, const std::string& text, CDeviceColor color, CDevicePoint at, TextHAlign align,
                int height, int weight, bool italic)
{
    EXPECT_EQ(t.text, text);
    EXPECT_EQ(t.color, color) << text;
    EXPECT_EQ(t.at, at) << text << " at " << t.at.x << "," << t.at.y;
    EXPECT_EQ(t.align, align) << text;
    EXPECT_EQ(t.font.face, "Arial");
    EXPECT_EQ(t.font.height, height) << text;
    EXPECT_EQ(t.font.weight, weight) << text;
    EXPECT_EQ(t.font.italic, italic) << text;
}

TEST(WorkspaceBackground, TextsFollowTheWorkspaceSize)
{
    const CWorkspaceBackground bg("https://www.velmora.example/", "");
    // W 1234, H 777: title height 1234/10 = 123; x 1234-60 = 1174 and 1174-3 = 1171; y 777*0.66
    // = 512.82 -> 512 and 509.82 -> 509; invitation centred at 1234/2 = 617, y 777-40 = 737 and
    // 777-25 = 752.
    const auto texts = bg.Texts(1234, 777);
    // An assertion that stops the test, because the lines below index up to texts[5].
    ASSERT_EQ(texts.size(), 6u);
    const CDeviceColor white{255, 255, 255};
    // The dark copy comes before the white one and lies 3 pixels to its right and below, so drawn
    // in this order it becomes the shadow.
    ExpectText(texts[0], "Velmora 2.27c", {0, 64, 0}, {1174, 512}, TextHAlign::Right, 123, 1000, true);
    ExpectText(texts[1], "Velmora 2.27c", white, {1171, 509}, TextHAlign::Right, 123, 1000, true);
    ExpectText(texts[2], LoadString(62531), white, {617, 737}, TextHAlign::Center, 16, 200, false);
    ExpectText(texts[3], LoadString(62532), {255, 255, 128}, {617, 752}, TextHAlign::Center, 16, 200, false);
    // The address as written, without scheme and closing slash, shadow first; fixed place.
    ExpectText(texts[4], "www.velmora.example", {128, 128, 0}, {292, 232}, TextHAlign::Center, 30, 800, false);
    // Neither the place nor the font height of the address depends on the workspace: with its
    // shadow 2 pixels off, it belongs to the fixed link rectangle from (170, 210) to (400, 270).
    ExpectText(texts[5], "www.velmora.example", {255, 255, 0}, {290, 230}, TextHAlign::Center, 30, 800, false);

    // W 800, H 500: 800/10 = 80; 740 and 737; 500*0.66 = 330 and 327; 400; 460 and 475.
    const auto small = bg.Texts(800, 500);
    // A second size shows that the title and the invitation lines are computed from the width and
    // height passed in, not fixed to one layout.
    EXPECT_EQ(small[0].font.height, 80);
    EXPECT_EQ(small[0].at, (CDevicePoint{740, 330}));
    EXPECT_EQ(small[1].at, (CDevicePoint{737, 327}));
    EXPECT_EQ(small[2].at, (CDevicePoint{400, 460}));
    EXPECT_EQ(small[3].at, (CDevicePoint{400, 475}));
}

// Both addresses use the key "SitoWeb", told apart by their section. Writing the maker's must
// leave the product's empty, so there is no falling back from one to the other.
TEST(WorkspaceBackground, ProductAddressIsItsOwnSetting)
{
    test::TempProgramFolder folder;
    EXPECT_EQ(ProductWebPage(), "");
    CIniFile settings;
    ASSERT_TRUE(settings.WriteString("Fenvik", "SitoWeb", "https://fenvik.example"));
    EXPECT_EQ(ProductWebPage(), "");
    ASSERT_TRUE(settings.WriteString("Velmora", "SitoWeb", "https://www.velmora.example"));
    // The value is found without any restart, so an earlier empty answer must not be remembered.
    EXPECT_EQ(ProductWebPage(), "https://www.velmora.example");
}

}  // namespace
}  // namespace velmora
