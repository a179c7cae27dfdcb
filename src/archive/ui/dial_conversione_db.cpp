/*
 * Runs the conversion from inside the start button's handler, with the dialog passed to
 * CDbConversion as its progress sink. The conversion reports back through Status, Position and
 * Pump, and a cancel only raises m_bCancel, which it can read through Cancelled(). m_running
 * decides who ends the dialog: the abort and cancel handlers when idle, OnStart once a run has
 * returned.
 */
#include "archive/ui/dial_conversione_db.h"

#include "shared/ui/message_pump.h"

#include "platform/string_table.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace velmora {
namespace {

constexpr int kNotice = 62609;

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

}  // namespace

CDialConversioneDb::CDialConversioneDb(wxWindow* parent, const std::filesystem::path& archive,
                                       std::function<void()> closeArchive)
    : CDialogShim(parent, U8("Conversione del Db ad un nuovo formato.....")),
      m_archive(archive),
      m_closeArchive(std::move(closeArchive))
{
    auto* icon = new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX));
    auto* notice = new wxStaticText(this, kIdNotice, U8(LoadString(kNotice)));
    notice->Wrap(520);
    m_backup = new wxCheckBox(this, kIdBackup, U8("Fai una copia di Backup del vecchio Db in 'VelmoraBackup.mdb'"));
    m_backup->SetValue(m_bBackup != 0);
    m_start = new wxButton(this, kIdStart, U8("&Avvia la conversione del Db...."));
    m_progress = new wxGauge(this, kIdProgress, 100, wxDefaultPosition, wxSize(520, 18));
    m_status = new wxStaticText(this, kIdStatus, U8("In attesa di convertire il Db...."), wxDefaultPosition,
                                wxSize(520, -1), wxST_NO_AUTORESIZE);
    auto* abort = new wxButton(this, kIdAbort, U8("A&nnulla la conversione ed esci da Velmora..."));

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(icon, 0, wxRIGHT, 10);
    head->Add(notice, 1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_start, 0, wxRIGHT, 8);
    buttons->AddStretchSpacer();
    buttons->Add(abort);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(head, 0, wxEXPAND | wxALL, 10);
    top->Add(m_backup, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(m_progress, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(m_status, 0, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);

    m_start->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStart(); });
    abort->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAbort(); });
    FinishLayout(top);
    m_progress->SetValue(0);
}

std::string CDialConversioneDb::StatusText() const
{
    return m_status->GetLabel().utf8_string();
}

int CDialConversioneDb::ProgressPosition() const
{
    return m_progress->GetValue();
}

void CDialConversioneDb::Status(const std::string& text)
{
    // OnStart blocks the normal event loop, so Update repaints the label at once instead of
    // leaving it to a later paint message.
    m_status->SetLabel(U8(text));
    m_status->Update();
}

void CDialConversioneDb::Position(int percent)
{
    m_progress->SetValue(std::clamp(percent, 0, 100));
}

// Handling messages in mid-run lets the abort click arrive while OnStart is still on the stack, so
// the handlers reached from here must check m_running.
void CDialConversioneDb::Pump()
{
    if (!PumpMessages())
        m_bCancel = 1;  // the program is quitting
}

void CDialConversioneDb::OnStart()
{
    if (m_running)
        return;
    m_bBackup = m_backup->GetValue() ? 1 : 0;
    m_start->Disable();
    m_running = true;
    CDbConversion conversion(ConversionFilesFor(m_archive), *this);
    conversion.backup = m_bBackup != 0;
    conversion.closeArchive = m_closeArchive;
    conversion.replaceFile = m_replaceFile;
    conversion.replaceAttempts = m_replaceAttempts;
    const ConversionResult result = conversion.Run();
    m_running = false;
    // m_running is already false here, so either cancel path can now end the dialog; m_start stays
    // disabled and m_nSuccess keeps its 0.
    if (result == ConversionResult::CopyFailed)
        return;  // stays open: only the cancel is left
    // wxID_OK means only that the run ended. The caller must read m_nSuccess, which is 1 for
    // Converted and 0 for the other results that reach this line.
    m_nSuccess = result == ConversionResult::Converted ? 1 : 0;
    EndDialog(wxID_OK);
}

void CDialConversioneDb::OnAbort()
{
    m_bCancel = 1;
    // A conversion under way sees the flag at its next step and ends the dialog itself.
    if (!m_running)
        EndDialog(wxID_OK);
}

// Closing the window during a run only raises the flag, because ending the dialog here would pull
// it from under OnStart.
void CDialConversioneDb::OnCancel()
{
    m_bCancel = 1;
    if (!m_running) {
        m_nSuccess = 0;
        EndDialog(wxID_CANCEL);
    }
}

}  // namespace velmora
