/*
 * Asks what to do with a file just written and carries out the choice on OK. RunForFile stores the
 * file and looks up the CAD program; showing the dialog then calls TransferDataToWindow, which
 * derives the enabled choices and the visibility of the advertisement from that path. OnOK reads
 * the radio buttons and starts the chosen program. m_nChoice works both ways: it preselects a
 * button and holds the answer afterwards.
 */
#include "shared/ui/dial_opzioni_apertura.h"

#include "platform/reporter.h"
#include "shared/settings/file_hand_off.h"
#include "shared/settings/ini_file.h"
#include "shared/ui/hyperlink_static.h"

#include <wx/artprov.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace velmora {

std::string MakerWebPage()
{
    // The address is the maker's to give: a setting, empty until an installation sets it, and
    // then the link stays hidden.
    return CIniFile().GetString("Fenvik", "SitoWeb", "");
}

namespace {
constexpr int kCannotStart = 64406;
}

CDialOpzioniApertura::CDialOpzioniApertura(wxWindow* parent)
    : CDialogShim(parent, wxString::FromUTF8("Opzioni di apertura file :"))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Scegli se aprire o meno il file appena creato:")), 0,
             wxALL, 8);
    const char* labels[4] = {"Non aprire il file appena creato",
                             "Apri il file usando l'applicazione di default per questo tipo",
                             "Apri il file in Fenvik (nuova istanza del programma)",
                             "Apri il file nella istanza corrente di Fenvik "};
    // Only the first button has wxRB_GROUP, which joins all four into one exclusive group. The ids
    // run from 1755 to 1758 in choice order.
    for (int i = 0; i < 4; ++i) {
        m_rb[i] = new wxRadioButton(this, 1755 + i, wxString::FromUTF8(labels[i]), wxDefaultPosition, wxDefaultSize,
                                    i == 0 ? wxRB_GROUP : 0);
        top->Add(m_rb[i], 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    }
    top->Add(CreateOkCancelRow(), 0, wxALIGN_CENTRE | wxALL, 4);
    m_stSeparator = new wxStaticLine(this, 1759);
    top->Add(m_stSeparator, 0, wxEXPAND | wxALL, 4);
    auto* strip = new wxBoxSizer(wxHORIZONTAL);
    m_stPicture = new wxStaticBitmap(this, 1760, wxArtProvider::GetBitmap(wxART_TIP, wxART_OTHER, wxSize(48, 48)));
    m_stPicture->SetCursor(wxCursor(wxCURSOR_HAND));
    const std::string page = MakerWebPage();
    // The address is captured by value, because the handler outlives this constructor's local
    // variable.
    m_stPicture->Bind(wxEVT_LEFT_DOWN, [page](wxMouseEvent&) {
        if (!page.empty())
            CFileHandOff::OpenUrl(page);
    });
    auto* words = new wxBoxSizer(wxVERTICAL);
    m_stAdvert = new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Fenvik"));
    m_link = new CHyperlinkStatic(this, 1761, wxString::FromUTF8(page), page);
    m_link->SetTextColor(wxColour(0, 0, 255)).SetUnderline(true).SetLinkCursor(wxCursor(wxCURSOR_HAND));
    words->Add(m_stAdvert, 0, wxBOTTOM, 4);
    words->Add(m_link, 0);
    strip->Add(m_stPicture, 0, wxALL, 4);
    strip->Add(words, 1, wxALIGN_CENTRE_VERTICAL | wxALL, 4);
    top->Add(strip, 0, wxEXPAND);
    FinishLayout(top);
}

bool CDialOpzioniApertura::RunForFile(const std::filesystem::path& path)
{
    // Both members must be set before ShowModal, since TransferDataToWindow reads the CAD path
    // while the dialog opens.
    m_strFile = path;
    m_strCadPath = CFileHandOff::CadProgramPath();
    return ShowModal() == wxID_OK;
}

bool CDialOpzioniApertura::TransferDataToWindow()
{
    // A choice outside 0 to 3 falls back to the first button.
    m_rb[m_nChoice >= 0 && m_nChoice < 4 ? m_nChoice : 0]->SetValue(true);
    m_rb[2]->Enable(!m_strCadPath.empty());
    m_rb[3]->Enable(false);
    // With the CAD program installed, the advertisement is not needed.
    const bool advert = m_strCadPath.empty();
    // The casts give the list a single element type, which the compiler needs to deduce it.
    for (wxWindow* w : {static_cast<wxWindow*>(m_stSeparator), m_stPicture, static_cast<wxWindow*>(m_link), m_stAdvert})
        w->Show(advert);
    // Overrides the loop for the link alone: with no page set its label is empty, and it stays
    // hidden even when the rest of the strip shows.
    m_link->Show(advert && !m_link->GetLabel().empty());
    // Sizers skip hidden controls, so fitting again cuts the strip off. Centring follows because
    // it depends on the new size.
    Fit();
    CentreOnParent();
    return true;
}

bool CDialOpzioniApertura::IsAdvertShown() const
{
    // The caption stands for the whole strip, as its visibility depends only on the CAD path; the
    // link's also depends on the address.
    return m_stAdvert->IsShown();
}

// Replaces the base OnOK without calling it, so the buttons are read here by hand.
void CDialOpzioniApertura::OnOK()
{
    m_nChoice = 0;
    for (int i = 0; i < 4; ++i)
        if (m_rb[i]->GetValue())
            m_nChoice = i;
    bool started = true;
    if (m_nChoice == 1)
        started = CFileHandOff::OpenWithDefaultApplication(m_strFile);
    else if (m_nChoice == 2)
        started = CFileHandOff::StartCadProgram(m_strCadPath, m_strFile);
    // Choices 0 and 3 start nothing and leave started true. A failure names the program that did
    // not start, and the dialog still ends with OK, so RunForFile returns true.
    if (!started)
        ReportError(kCannotStart, (m_nChoice == 1 ? std::string("xdg-open") : m_strCadPath.string()).c_str());
    EndDialog(wxID_OK);
}

}  // namespace velmora
