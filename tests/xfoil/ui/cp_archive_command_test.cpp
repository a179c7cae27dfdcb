// The Cp command of the archive window opens the set-up on the first selected section.
#include "archive/ui/dial_archivio.h"

#include "archive/archive_commands.h"
#include "archive/ui/section_list_ctrl.h"
#include "dialog_test_helpers.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"
#include "shared/ui/dialog_shim.h"
#include "xfoil_test_support.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

class CpArchiveCommand : public test::ArchiveTest {
protected:
    test::MemorySettingsStore store;
};

TEST_F(CpArchiveCommand, SetUpOpensOnTheSelectedSection)
{
    CProfilo s;
    // The section has to be in the archive before the window opens, because the test selects row 0
    // of its list.
    ASSERT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils/aerosandbox_uiuc/naca2412.dat", false, true, true));
    EXPECT_TRUE(IsArchiveCommandEnabled(32986, 0, {}));
    auto* d = new CDialArchivio(nullptr, &m_db);
    d->Show();
    test::Flush();
    d->Browser().List()->Select(0, true);
    test::Flush();
    std::string shown;
    // Registered before the command is sent, since the command does not return while its modal
    // window is open. Cancelling ends that window without starting a job.
    OnModal<CDialogShim>([&](CDialogShim* t) {
        shown = Control<wxTextCtrl>(t, 1129)->GetValue().utf8_string();
        t->EndModal(wxID_CANCEL);
    });
    d->OnCommand(32986);
    // If the set-up never opened, shown would still be empty and the comparison would fail.
    EXPECT_EQ(shown, s.m_name);
    // The window works on the fixture's m_db, so it is destroyed and its pending events handled
    // before the fixture is torn down.
    d->Destroy();
    test::Flush();
}

}  // namespace
}  // namespace velmora
