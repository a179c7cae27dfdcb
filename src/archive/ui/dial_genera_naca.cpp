/*
 * Turns a NACA code into section points and passes them to the section data dialog for checking
 * and storing. The controls and the m_ members are two copies of one state: the handlers pull the
 * controls into the members with TransferDataFromWindow before they use them, and
 * TransferDataToWindow pushes them back. A 250 ms timer shows or hides the mean-line buttons to
 * suit the current series and code. OnOK generates the points, runs CDialDatiProfilo on top of
 * this dialog and closes only when that one ends with OK.
 */
#include "archive/ui/dial_genera_naca.h"

#include "archive/naca_generator.h"
#include "archive/section_data.h"
#include "archive/ui/dial_dati_profilo.h"
#include "platform/reporter.h"
#include "platform/string_table.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cctype>

namespace velmora {

namespace {

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

// The notes have consecutive string ids in the order of the series list: series 5 uses 62477 + 5 =
// 62482.
constexpr int kFirstSeriesNote = 62477;

// The notes are written with Windows line ends; the edit shows one line break for each.
std::string SeriesNote(int series)
{
    std::string text = LoadString(kFirstSeriesNote + series);
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

} // namespace

std::string RunGeneraNaca(wxWindow* parent, CDatabase* database)
{
    CDialGeneraNaca dialog(parent, database);
    // The dialog's answer decides, not the name: m_strResultName is also set when the data dialog
    // was cancelled.
    return dialog.ShowModal() == wxID_OK ? dialog.m_strResultName : std::string();
}

CDialGeneraNaca::CDialGeneraNaca(wxWindow* parent, CDatabase* database)
    : CDialogShim(parent, U8("Genera nuovo profilo NACA"))
    , m_database(database)
    , m_timer(this, 1)
{
    m_series = new wxChoice(this, kIdSeries);
    // The position in this list is the series number used for the notes, for GenerateFromCode and
    // for the test against 5 in UpdateMeanLineButtons. Inserting or moving an entry shifts them
    // all.
    for (const char* entry : { "NACA a 4 cifre", "NACA a 5 cifre", "NACA a 4 cifre modificato",
             "NACA a 5 cifre modificato", "NACA serie 16", "NACA serie 6" })
        m_series->Append(U8(entry));
    m_edCode = new wxTextCtrl(this, kIdCode, wxString(), wxDefaultPosition, wxSize(150, -1));
    m_edCode->SetMinSize(wxSize(150, -1));
    m_edNote = new wxTextCtrl(
        this, kIdNote, wxString(), wxDefaultPosition, wxSize(420, 190), wxTE_MULTILINE | wxTE_READONLY);
    m_meanLine0 = new wxRadioButton(
        this, kIdMeanLine0, U8("Camberline = 0"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_meanLine1 = new wxRadioButton(this, kIdMeanLine1, U8("Camberline = 1"));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, U8("Scegli la serie del profilo da generare :")), 0,
        wxLEFT | wxTOP, 8);
    top->Add(m_series, 0, wxEXPAND | wxALL, 8);
    auto* codeRow = new wxBoxSizer(wxHORIZONTAL);
    codeRow->Add(
        new wxStaticText(this, wxID_ANY, U8("Codice profilo :")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    codeRow->Add(m_edCode, 1, wxRIGHT, 12);
    // The buttons come and go with the code; their room stays.
    codeRow->Add(m_meanLine0, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 6);
    codeRow->Add(m_meanLine1, 0, wxALIGN_CENTER_VERTICAL | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    top->Add(codeRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(new wxStaticText(this, wxID_ANY, U8("Note per la serie selezionata :")), 0, wxLEFT | wxTOP, 8);
    top->Add(m_edNote, 1, wxEXPAND | wxALL, 8);
    top->Add(CreateOkCancelRow(), 0, wxALIGN_RIGHT | wxALL, 8);

    m_edCode->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCodeChanged(); });
    m_series->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSeriesChanged(); });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdateMeanLineButtons(); });
    m_timer.Start(250);
    FinishLayout(top);
    // Sets the member only; TransferDataToWindow copies it into the edit.
    m_strNote = SeriesNote(m_nSeries);
}

CDialGeneraNaca::~CDialGeneraNaca()
{
    m_timer.Stop();
}

bool CDialGeneraNaca::TransferDataToWindow()
{
    // ChangeValue sends no text event. SetValue would run OnCodeChanged here, which would read the
    // series and mean line back from controls not yet filled and overwrite the members.
    m_edCode->ChangeValue(U8(m_strCode));
    m_edNote->ChangeValue(U8(m_strNote));
    m_series->SetSelection(m_nSeries);
    m_meanLine0->SetValue(m_nMeanLine == 0);
    m_meanLine1->SetValue(m_nMeanLine != 0);
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Enable(!m_strCode.empty());
    UpdateMeanLineButtons();
    return true;
}

bool CDialGeneraNaca::TransferDataFromWindow()
{
    m_strCode = m_edCode->GetValue().utf8_string();
    // With nothing selected GetSelection returns -1, which becomes the first series.
    m_nSeries = std::max(0, m_series->GetSelection());
    m_nMeanLine = m_meanLine0->GetValue() ? 0 : 1;
    return true;
}

void CDialGeneraNaca::OnCodeChanged()
{
    // Typed letters become capitals, where the caret was.
    const wxString value = m_edCode->GetValue();
    const wxString upper = value.Upper();
    if (upper != value) {
        // Taken before the text is replaced, since that moves the caret.
        const long at = m_edCode->GetInsertionPoint();
        m_edCode->ChangeValue(upper);
        m_edCode->SetInsertionPoint(at);
    }
    TransferDataFromWindow();
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Enable(!m_strCode.empty());
}

void CDialGeneraNaca::OnSeriesChanged()
{
    TransferDataFromWindow();
    m_strNote = SeriesNote(m_nSeries);
    m_edNote->ChangeValue(U8(m_strNote));
}

void CDialGeneraNaca::UpdateMeanLineButtons()
{
    const std::string code = m_edCode->GetValue().utf8_string();
    // Entry 5 is the 6 series, and the fourth character of the code decides: "63-215" has '2'
    // there and shows the buttons, "63-015" has '0' and hides them. The length test keeps the
    // index inside the string.
    const bool show = m_series->GetSelection() == 5 && code.size() >= 4 && code[3] > '0';
    // Acts on a change only, so the layout is not redone four times a second.
    if (m_meanLine0->IsShown() != show) {
        m_meanLine0->Show(show);
        m_meanLine1->Show(show);
        Layout();
    }
}

void CDialGeneraNaca::OnOK()
{
    TransferDataFromWindow();
    CGeneratoreNaca generator;
    const NacaCodeResult r = GenerateFromCode(m_nSeries, m_strCode, m_nMeanLine, generator);
    // This status returns before the normalised code is taken over, so the typed text stays as it
    // is. Other errors first put the normalised code in the edit and are then reported.
    if (r.status == 62484) {
        ReportError(62484);
        return;
    }
    m_strCode = r.normalisedCode;
    TransferDataToWindow();
    if (r.status != 0) {
        ReportError(r.status);
        return;
    }
    // SetNaca keeps only the pointer, so the points must outlive the data dialog; declared before
    // it, they are destroyed after it.
    NacaPointRecord points;
    points.upperX = generator.UpperX();
    points.upperY = generator.UpperY();
    points.lowerX = generator.LowerX();
    points.lowerY = generator.LowerY();
    CDialDatiProfilo data(r.nameText, this, m_database);
    data.SetNaca(&points);
    const int answer = data.ShowModal();
    m_strResultName = data.m_strName;
    if (answer == wxID_OK)
        EndDialog(wxID_OK);
}

} // namespace velmora
