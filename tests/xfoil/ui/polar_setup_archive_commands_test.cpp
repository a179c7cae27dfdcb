// The polar commands of the archive window: type 2 with up to five of the selected sections
// preset (rows past them unchecked), type 3 with the first selected section, type 4 as it is.
#include "archive/ui/dial_archivio.h"
#include "xfoil/polars/ui/polar_setup_types_dialogs.h"

#include "archive/ui/section_list_ctrl.h"
#include "dialog_test_helpers.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>

namespace velmora {
namespace {

// The settings store is a member, so it exists before the archive window opens and outlives each
// set-up opened from it.
class PolarArchiveCommands : public test::ArchiveTest {
protected:
    test::MemorySettingsStore store;
};

TEST_F(PolarArchiveCommands, SetUpsOpenOnTheSelectedSections)
{
    std::vector<std::string> names;
    // The sections go into the archive before the window is built, since its list is expected to
    // show three rows at once.
    for (const char* f : {"aerosandbox_uiuc/naca2412.dat", "aerosandbox_uiuc/mh32.dat", "xfoil_runs/e387.dat"}) {
        CProfilo s;
        ASSERT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils" / f, false, true, true));
        names.push_back(s.m_name);
    }
    auto* d = new CDialArchivio(nullptr, &m_db);
    d->Show();
    test::Flush();
    CSectionListCtrl* list = d->Browser().List();
    ASSERT_EQ(list->GetItemCount(), 3);
    // Rows 0 and 2 are picked with a gap between them. The names are then read back from the
    // browser, because the list's order need not be the order of import.
    list->Select(0, true);
    list->Select(2, true);
    test::Flush();
    const std::vector<std::string> selected = d->Browser().GetSelectedNames();
    ASSERT_EQ(selected.size(), 2u);

    using T2 = CPolariTipo2Dialog;
    // Each callback is registered before its OnCommand, which opens the modal set-up and returns
    // only when the callback has ended it.
    OnModal<T2>([&](T2* t) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Control<wxComboBox>(t, T2::kIdCombo[i])->GetStringSelection().utf8_string(), selected[i]);
            EXPECT_TRUE(Control<wxCheckBox>(t, T2::kIdFirstCheck + i)->GetValue());
        }
        // Two sections were selected, so rows 3 to 5 must start unchecked or they would be
        // generated too.
        for (int i = 2; i < 5; ++i)
            EXPECT_FALSE(Control<wxCheckBox>(t, T2::kIdFirstCheck + i)->GetValue()) << i;
        t->EndModal(wxID_CANCEL);
    });
    d->OnCommand(32914);

    using T3 = CPolariTipo3Dialog;
    OnModal<T3>([&](T3* t) {
        EXPECT_EQ(Control<wxComboBox>(t, T3::kIdSection)->GetStringSelection().utf8_string(), selected[0]);
        t->EndModal(wxID_CANCEL);
    });
    d->OnCommand(32915);

    // Type 4 takes nothing from the selection, so the flag only proves that the command opened its
    // window.
    bool type4 = false;
    OnModal<CPolariTipo4Dialog>([&](CPolariTipo4Dialog* t) {
        type4 = true;
        t->EndModal(wxID_CANCEL);
    });
    d->OnCommand(32967);
    EXPECT_TRUE(type4);
    // wxWidgets delays the deletion of a top-level window. The flush lets it happen while the
    // archive the window points to is still open.
    d->Destroy();
    test::Flush();
}

}  // namespace
}  // namespace velmora
