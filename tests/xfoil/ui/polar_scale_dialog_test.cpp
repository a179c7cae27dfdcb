// The window "Scalatura grafici polari" over a window's graph limits.
#include "xfoil/polars/ui/polar_scale_dialog.h"

#include "dialog_test_helpers.h"
#include "support/temp_dir.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>

namespace velmora {
namespace {

using D = CDialScalaGraficiPolariWindow;

// Typing goes through the window and RunPolarScaleDialog carries the result back to the record.
// The callback is registered first, because the run call blocks until the window closes.
TEST(PolarScaleWindow, ShowsTheLimitsTidiesThemAndStoresThemAsDefaults)
{
    test::TempProgramFolder folder;
    test::MemorySettingsStore store;
    CScalaGraficiPolari scale;
    scale.CdMax = 0.06;
    CDialScalaGraficiPolari holder(&scale);
    holder.m_clip = 1;
    OnModal<D>([](D* d) {
        EXPECT_EQ(d->GetTitle(), "Scalatura grafici polari");
        EXPECT_EQ(Control<wxTextCtrl>(d, 1326)->GetValue(), "-8.0");
        EXPECT_EQ(Control<wxTextCtrl>(d, 1331)->GetValue(), "0.06");
        EXPECT_EQ(Control<wxTextCtrl>(d, 1339)->GetValue(), "150.0");
        EXPECT_TRUE(Control<wxCheckBox>(d, D::kIdClip)->GetValue());
        Shot("polar-scale-dialog");
        Type(d, 1326, "-7");
        Type(d, 1327, "12");
        Type(d, 1328, "1.5");  // the wrong way round
        Type(d, 1329, "-1");
        Control<wxCheckBox>(d, D::kIdClip)->SetValue(false);
        Control<wxCheckBox>(d, D::kIdSetDefault)->SetValue(true);
        test::ClickButton(d, wxID_OK);
    });
    ASSERT_TRUE(RunPolarScaleDialog(nullptr, holder));
    // Angle limits are widened outward, here to multiples of 5: the typed -7 becomes -10 and 12
    // becomes 15.
    EXPECT_DOUBLE_EQ(scale.AlfaMin, -10);
    EXPECT_DOUBLE_EQ(scale.AlfaMax, 15);
    // The pair typed as 1.5 and -1 comes back in ascending order, so the minimum ends below the
    // maximum.
    EXPECT_DOUBLE_EQ(scale.ClMin, -1);
    EXPECT_DOUBLE_EQ(scale.ClMax, 1.5);
    EXPECT_EQ(holder.m_clip, 0);
    EXPECT_EQ(*store.Find("ScalaGraficiPolari", "AlfaMin"), "-10.0000");
    // CdMax was never edited, yet it is stored too: ticking the default box writes untouched
    // limits as well, as text with four decimals.
    EXPECT_EQ(*store.Find("ScalaGraficiPolari", "CdMax"), "0.0600");
}

TEST(PolarScaleWindow, ResetShowsTheDefaultsAndCancelKeepsTheRecord)
{
    test::TempProgramFolder folder;
    test::MemorySettingsStore store;
    CScalaGraficiPolari scale;
    scale.ClMax = 3;
    CDialScalaGraficiPolari holder(&scale);
    OnModal<D>([](D* d) {
        test::ClickButton(d, D::kIdReset);
        // The default 1.5 replaces the record's 3 in the field only; the record changes on OK, so
        // Cancel after a reset still leaves 3.
        EXPECT_EQ(Control<wxTextCtrl>(d, 1329)->GetValue(), "1.5");
        test::ClickButton(d, wxID_CANCEL);
    });
    EXPECT_FALSE(RunPolarScaleDialog(nullptr, holder));
    EXPECT_EQ(scale.ClMax, 3);
    // Cancel writes no setting at all, not even after a reset.
    EXPECT_EQ(store.Count(), 0u);
}

}  // namespace
}  // namespace velmora
