// The archive window's rib print button on a real archive: the print dialog opens on the selected
// section, its OK opens a kind-1 window carrying every add-on the holders hold, and the archive
// makes way for it.
#include "archive/ui/dial_archivio.h"
#include "archive/ui/section_list_ctrl.h"
#include "cnc/ui/rib_print_dialogs.h"
#include "cnc/ui/rib_view_commands.h"
#include "document/document_request.h"
#include "modal_driver.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"

#include <wx/textctrl.h>

namespace velmora {
namespace {

class ArchiveRibPrint : public test::ArchiveTest {
protected:
    test::TempProgramFolder m_program;
};

TEST_F(ArchiveRibPrint, TheButtonOpensARibWindowWithTheSavedAddOns)
{
    CProfilo s;
    ASSERT_TRUE(s.ReadDatFile(test::SharedTestDataDir() / "airfoils/pyaero/clarky.dat", false, true, true));
    s.m_name = "ClarkY";
    ASSERT_TRUE(s.Save(-1, 0, &m_db));
    // The add-ons the user confirmed last time, in the program's settings.
    m_program.Write(CIniFile::DefaultFileName().filename().string(),
                    "[Alleggerimenti]\nA2=1\nAD2=45\n[CompAggCentina]\nUS3=1\nLE=1\nTipoLE=2\nS4=1\n"
                    "[CompAggDima]\nDima=1\nNumStazioni=6\n[Tab]\nTabDisegna=1\nTabH=7.5\n"
                    "[PreparaStampa]\nCorda=160\n");
    std::vector<std::string> opened;
    CRibPrintServices services;
    services.openDocument = [&] { opened.push_back(RibPartsSummary(GlobalDocumentRequest())); };
    SetRibPrintServices(services);

    auto* archive = new CDialArchivio(nullptr, &m_db);
    archive->Show();
    test::Flush();
    // Nothing selected: nothing opens.
    test::ClickButton(archive, 1006);
    EXPECT_EQ(test::ActiveModal(), nullptr);
    archive->Browser().List()->Select(0, true);
    test::Flush();
    std::string name;
    test::OnModal([&](wxDialog* d) {
        name = static_cast<wxTextCtrl*>(d->FindWindow(1002))->GetValue().utf8_string();
        test::ClickButton(d, wxID_OK);
    });
    test::ClickButton(archive, 1006);
    EXPECT_EQ(name, "ClarkY");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "kind=1 rib=0 slots=0 chord=160.00 parts=2 extra=1 holes=1 template=1 tabs=1 tabh=7.50 le=2 "
                         "alfa=0.00/0.00");
    EXPECT_EQ(GlobalDocumentRequest().SectionName, "ClarkY");
    EXPECT_EQ(GlobalDocumentRequest().HoleDiameter[2], 45.0);
    EXPECT_EQ(GlobalDocumentRequest().TemplateStations, 6);
    test::Flush();
    EXPECT_FALSE(archive->IsShown()) << "the archive closes behind the rib window";
    archive->Destroy();
    test::Flush();
    SetRibPrintServices({});
}

}  // namespace
}  // namespace velmora
