// The layers dialog over a real drawing of the public corpus: the list shows the drawing's layers
// in table order, the buttons change only the list until "&Applica" hands it to the drawing and
// redraws; "Nascondi tutti" then "&Applica" leaves nothing to draw.
#include "import/dxf/dxf_drawing.h"
#include "import/dxf/ui/dial_livelli_dxf.h"
#include "platform/device/cairo_device.h"
#include "settings_dialog_driver.h"
#include "support/test_paths.h"

#include <wx/listctrl.h>

namespace velmora::test {
namespace {

using Layers = CDialLivelliDxf;

// The tests compare three views of one drawing: the images in the dialog's list, the layer states
// held by the drawing, and the dark pixels of a fresh rendering. SetUp loads and frames the
// drawing and records its layer names and states as the baseline. The dialog works on the
// fixture's own drawing and calls back to count redraws, so a test can tell a change made only in
// the list from one that has been applied. The last test uses its own drawing, on which Create is
// never called, and passes no callback.
class DxfLayersDialog : public SettingsDialogTest {
protected:
    void SetUp() override
    {
        SettingsDialogTest::SetUp();
        ASSERT_EQ(m_drawing.Create(), 1);
        ASSERT_EQ(m_drawing.Load(SharedTestDataDir() / "dxf" / "qcad" / "projection.dxf"), 1);
        // The viewport has the size of the image made in DarkPixels, and it is set before the
        // zoom, which needs it to fit the drawing.
        ASSERT_EQ(m_drawing.SetViewport(0, 0, 400, 300), 1);
        ASSERT_EQ(m_drawing.ZoomTo(nullptr), 1);
        m_drawing.GetLayers(m_names, m_states);
        // The tests address rows 0 and 1 directly, so a drawing with too few layers has to stop
        // here.
        ASSERT_GE(m_names.size(), 3u);
    }
    Layers* Open()
    {
        // The callback captures the fixture and only counts; nothing is painted. Each test closes
        // the dialog before the fixture goes away.
        return Opened(new Layers(nullptr, m_drawing, [this] { ++m_redraws; }));
    }
    int DarkPixels() const
    {
        // Each call draws on a new image, so no pixels remain from an earlier count and two
        // results can be compared.
        auto device = CCairoDevice::CreateImage(400, 300);
        EXPECT_EQ(m_drawing.Draw(*device), 1);
        int n = 0;
        // A pixel counts as dark when its lowest byte is under 128; the comparison adds 1 or 0.
        for (std::uint32_t px : device->Snapshot().pixels)
            n += (px & 0xFF) < 128;
        return n;
    }
    std::vector<std::int32_t> DrawingStates() const
    {
        // Separate vectors keep m_states as the baseline taken in SetUp.
        std::vector<std::string> names;
        std::vector<std::int32_t> states;
        m_drawing.GetLayers(names, states);
        return states;
    }
    static wxListCtrl* List(wxWindow* d) { return Control<wxListCtrl>(d, Layers::kIdList); }
    static void Select(wxWindow* d, long item)
    {
        List(d)->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // Pending events are handled before returning, so the buttons already reflect the
        // selection when the caller checks them.
        Flush();
    }

    CDxfDrawing m_drawing;
    std::vector<std::string> m_names;
    std::vector<std::int32_t> m_states;
    int m_redraws = 0;
};

TEST_F(DxfLayersDialog, ListsTheLayersAndFlipsTheSelectedOnesOnlyWhenApplied)
{
    Layers* d = Open();
    wxListCtrl* list = List(d);
    ASSERT_EQ(list->GetItemCount(), static_cast<int>(m_names.size()));
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
    ASSERT_TRUE(list->GetColumn(0, column));
    EXPECT_EQ(column.GetText(), "Nome Livello");
    EXPECT_EQ(column.GetWidth(), 300);
    for (int i = 0; i < list->GetItemCount(); ++i) {
        EXPECT_EQ(list->GetItemText(i).utf8_string(), m_names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(d->ItemImage(i), m_states[static_cast<std::size_t>(i)] ? Layers::kImageShown : Layers::kImageHidden);
    }
    EXPECT_FALSE(Enabled(d, Layers::kIdToggle)) << "nothing is selected";

    Select(d, 1);
    EXPECT_TRUE(Enabled(d, Layers::kIdToggle));
    ClickButton(d, Layers::kIdToggle);
    Photograph("import-dxf-layers.png");
    EXPECT_EQ(d->ItemImage(1), Layers::kImageHidden);
    EXPECT_EQ(d->ItemImage(0), Layers::kImageShown);
    EXPECT_EQ(DrawingStates(), m_states) << "the drawing changes only on Applica";
    EXPECT_EQ(m_redraws, 0);

    // Counted after the toggle but before "&Applica", so this is still the drawing with its layers
    // as loaded; the count after applying has to be lower.
    const int all = DarkPixels();
    ClickButton(d, Layers::kIdApply);
    EXPECT_EQ(m_redraws, 1);
    std::vector<std::int32_t> expected = m_states;
    // Only the selected row 1 differs from the baseline, which also shows that list rows and
    // drawing layers share one order.
    expected[1] = 0;
    EXPECT_EQ(DrawingStates(), expected);
    EXPECT_LT(DarkPixels(), all);

    // A double click flips the selection back.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, Layers::kIdList);
    // The event is built by hand, so its source and row must be filled in. It is processed at
    // once, and the image can be checked straight after.
    activated.SetEventObject(list);
    activated.m_itemIndex = 1;
    list->GetEventHandler()->ProcessEvent(activated);
    EXPECT_EQ(d->ItemImage(1), Layers::kImageShown);

    // "&Annulla" keeps what "&Applica" wrote.
    ClickButton(d, wxID_CANCEL);
    EXPECT_EQ(d->GetResult(), wxID_CANCEL);
    // The double click turned row 1 back on in the list only. Cancel drops that, so the drawing
    // still has the layer hidden and no second redraw is counted.
    EXPECT_EQ(DrawingStates(), expected);
    EXPECT_EQ(m_redraws, 1);
    Close(d);
}

TEST_F(DxfLayersDialog, HidingAllThenApplyingLeavesNothingToDraw)
{
    // This makes the later count of 0 meaningful: the drawing does put pixels on the image while
    // its layers are shown.
    ASSERT_GT(DarkPixels(), 100);
    Layers* d = Open();
    ClickButton(d, Layers::kIdHideAll);
    for (int i = 0; i < List(d)->GetItemCount(); ++i)
        EXPECT_EQ(d->ItemImage(i), Layers::kImageHidden);
    ClickButton(d, Layers::kIdApply);
    EXPECT_EQ(DrawingStates(), std::vector<std::int32_t>(m_names.size(), 0));
    EXPECT_EQ(DarkPixels(), 0);
    Close(d);

    // Shown again, confirmed: "&Conferma" applies and closes.
    d = Open();
    for (int i = 0; i < List(d)->GetItemCount(); ++i)
        EXPECT_EQ(d->ItemImage(i), Layers::kImageHidden) << "the list starts from the drawing";
    ClickButton(d, Layers::kIdShowAll);
    ClickButton(d, wxID_OK);
    EXPECT_EQ(d->GetResult(), wxID_OK);
    EXPECT_EQ(DrawingStates(), std::vector<std::int32_t>(m_names.size(), 1));
    EXPECT_GT(DarkPixels(), 100);
    // One redraw came from "&Applica" in the first dialog and one from "&Conferma" in the second.
    EXPECT_EQ(m_redraws, 2);
    Close(d);
}

TEST_F(DxfLayersDialog, ADrawingWithoutAStoreGivesAnEmptyList)
{
    // Without Create the drawing has no layers to list. Hiding all and confirming must still work
    // with no rows and no redraw callback.
    CDxfDrawing empty;
    auto* d = Opened(new Layers(nullptr, empty));
    EXPECT_EQ(List(d)->GetItemCount(), 0);
    ClickButton(d, Layers::kIdHideAll);
    ClickButton(d, wxID_OK);
    EXPECT_EQ(d->GetResult(), wxID_OK);
    Close(d);
}

}  // namespace
}  // namespace velmora::test
