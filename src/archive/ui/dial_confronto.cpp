/*
 * Sets up a comparison of up to five sections and opens the document for it. The constructor loads
 * the saved settings, RunCompare may replace names and ticks with the archive's selection,
 * TransferDataToWindow writes them to the controls and OnOK reads them back. OnOK then saves them,
 * fills the global document request and opens the document, in that order. Row colours do not pass
 * through a control: they change directly in m_crRowColor, which the swatches read when they
 * paint.
 */
#include "archive/ui/dial_confronto.h"

#include "document/document_request.h"
#include "archive/archive_management.h"
#include "archive/ui/archive_trace.h"
#include "archive/ui/dial_scegli_profilo.h"
#include "platform/text_format.h"
#include "shared/database/combo_box_target.h"
#include "shared/section/profilo.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace velmora {

namespace {

wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s.c_str());
}

// The lowest byte is red, then green, then blue: 0xFF8000 gives red 0, green 128 and blue 255.
wxColour ToColour(std::uint32_t c)
{
    return wxColour(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

// Lets CProfilo::FillCombosByName fill a wxChoice it knows nothing about. The item data is
// dropped, as this dialog finds its rows by their text. The combo is not owned.
class ComboTarget : public CComboBoxTarget {
public:
    explicit ComboTarget(wxChoice* combo) : m_combo(combo) {}
    void ResetContent() override { m_combo->Clear(); }
    int AddString(const std::string& text) override { return m_combo->Append(U8(text)); }
    void SetItemData(int, long) override {}

private:
    wxChoice* m_combo;
};

// The clickable colour swatch of a row.
class Swatch : public wxWindow {
public:
    Swatch(wxWindow* parent, int id, const std::uint32_t& colour)
        : wxWindow(parent, id, wxDefaultPosition, wxSize(40, 22), wxBORDER_SIMPLE), m_colour(colour)
    {
        // With this style the toolkit does not erase the background, so the paint handler has to
        // cover the whole client area.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.SetBrush(wxBrush(ToColour(m_colour)));
            dc.SetPen(*wxTRANSPARENT_PEN);
            const wxSize s = GetClientSize();
            dc.DrawRectangle(0, 0, s.x, s.y);
        });
    }

private:
    // A reference to the dialog's own colour, not a copy: a repaint is enough to show a new value.
    // The number must stay in place as long as the swatch can paint.
    const std::uint32_t& m_colour;
};

}  // namespace

void RunCompare(wxWindow* parent, const std::vector<std::string>& selected, CDatabase* database)
{
    CDialConfronto dialog(parent, database);
    const size_t n = selected.size();
    // The selection takes the first rows, and names beyond the fifth are ignored. With two
    // selected, rows 0 and 1 are replaced and ticked, while rows 2 to 4 lose their tick but keep
    // their saved names. With none selected the saved rows stand as they were.
    for (size_t i = 0; i < 5 && i < n; ++i) {
        dialog.m_strRowName[i] = selected[i];
        dialog.m_bRowOn[i] = 1;
    }
    if (n > 0 && n < 5)
        for (size_t i = n; i < 5; ++i)
            dialog.m_bRowOn[i] = 0;
    dialog.ShowModal();
}

CDialConfronto::CDialConfronto(wxWindow* parent, CDatabase* database)
    : CDialogShim(parent, U8("Confronto di velmora :")), m_database(database)
{
    // The colours must be in m_crRowColor before the swatches are made, since each one is bound to
    // its element there.
    const CConfrontoSettings s = CConfrontoSettings::Load();
    m_bRowOn = s.rowOn;
    m_strRowName = s.rowName;
    m_crRowColor = s.rowColor;
    m_dLineWidth = s.lineWidth;
    m_bInterpolate = s.interpolate;

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, U8(" Velmora da confrontare : "));
    auto* rows = new wxFlexGridSizer(4, 6, 8);
    rows->AddGrowableCol(1);
    for (size_t i = 0; i < 5; ++i) {
        m_check[i] = new wxCheckBox(box->GetStaticBox(), kIdCheck[i], U8(StrFormat("Nome Profilo %i:", int(i) + 1)));
        m_cbName[i] = new wxChoice(box->GetStaticBox(), kIdName[i], wxDefaultPosition, wxSize(260, -1),
                                   0, nullptr);
        auto* pick = new wxButton(box->GetStaticBox(), kIdPick[i], U8("<- Scegli profilo"));
        m_stSwatch[i] = new Swatch(box->GetStaticBox(), kIdSwatch[i], m_crRowColor[i]);
        rows->Add(m_check[i], 0, wxALIGN_CENTER_VERTICAL);
        rows->Add(m_cbName[i], 1, wxEXPAND);
        rows->Add(pick, 0);
        rows->Add(m_stSwatch[i], 0, wxALIGN_CENTER_VERTICAL);
        const int row = static_cast<int>(i);
        pick->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { OnPick(row); });
        m_stSwatch[i]->Bind(wxEVT_LEFT_UP, [this, row](wxMouseEvent&) { OnSwatchClick(row); });
    }
    box->Add(rows, 1, wxEXPAND | wxALL, 6);
    m_interpolate =
        new wxCheckBox(this, kIdInterpolate, U8("Applica interpolazione ai velmora selezionati"));
    auto* width = new wxBoxSizer(wxHORIZONTAL);
    width->Add(new wxStaticText(this, wxID_ANY, U8("Spessore del tratto delle linee mm. :")), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    width->Add(m_edLineWidth.Create(this, kIdLineWidth), 0);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(box, 0, wxEXPAND | wxALL, 8);
    top->Add(m_interpolate, 0, wxLEFT | wxRIGHT, 8);
    top->Add(width, 0, wxALL, 8);
    top->Add(CreateOkCancelRow(U8("&Confronta"), U8("&Esci")), 0, wxALIGN_RIGHT | wxALL, 8);
    FinishLayout(top);
}

bool CDialConfronto::TransferDataToWindow()
{
    wxBusyCursor wait;
    std::vector<CComboBoxTarget*> targets;
    std::vector<ComboTarget> combos;
    // The pointers collected below point into this vector. Reserving room for all five, and taking
    // the addresses only after the last one is added, keeps them valid.
    combos.reserve(5);
    for (wxChoice* c : m_cbName)
        combos.emplace_back(c);
    for (ComboTarget& t : combos)
        targets.push_back(&t);
    CProfilo::FillCombosByName(targets, std::string());
    for (int i = 0; i < 5; ++i) {
        const size_t k = static_cast<size_t>(i);
        // A row without a name starts on the first section, if the list has one.
        if (m_strRowName[k].empty()) {
            if (m_cbName[k]->GetCount() > 0)
                m_cbName[k]->SetSelection(0);
        } else {
            SelectByPrefix(i, m_strRowName[k]);
        }
        m_check[k]->SetValue(m_bRowOn[k] != 0);
        m_stSwatch[k]->Refresh();
    }
    m_interpolate->SetValue(m_bInterpolate != 0);
    m_edLineWidth.SetValue(m_dLineWidth, 2);
    return true;
}

// Selects the first entry that begins with the name, ignoring ASCII case: "naca 00" picks "NACA
// 0009" if that comes before "NACA 0012". Without a match nothing stays selected, and OnOK then
// treats the row as empty. An empty name matches the first entry.
void CDialConfronto::SelectByPrefix(int row, const std::string& name)
{
    wxChoice* combo = m_cbName[static_cast<size_t>(row)];
    const std::string prefix = ToLowerAscii(name);
    combo->SetSelection(wxNOT_FOUND);
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        if (ToLowerAscii(combo->GetString(i).utf8_string()).rfind(prefix, 0) == 0) {
            combo->SetSelection(static_cast<int>(i));
            return;
        }
}

void CDialConfronto::SetRowColor(int row, std::uint32_t color)
{
    m_crRowColor[static_cast<size_t>(row)] = color;
    m_stSwatch[static_cast<size_t>(row)]->Refresh();
    // Refresh() only marks the swatch for repainting; Update() paints it at once.
    m_stSwatch[static_cast<size_t>(row)]->Update();
}

void CDialConfronto::OnSwatchClick(int row)
{
    wxColourData data;
    data.SetColour(ToColour(m_crRowColor[static_cast<size_t>(row)]));
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxColour c = dialog.GetColourData().GetColour();
    // Packs the chosen colour back into the number that ToColour takes apart. Cancelling has
    // already returned, with the old colour kept.
    SetRowColor(row, CConfrontoSettings::Rgb(c.Red(), c.Green(), c.Blue()));
}

void CDialConfronto::OnPick(int row)
{
    CDialScegliProfilo picker(this, m_database);
    if (picker.ShowModal() == wxID_OK)
        SelectByPrefix(row, picker.m_strSelectedName);
}

// The settings are saved here only, so leaving with "&Esci" drops the changes made in the dialog.
void CDialConfronto::OnOK()
{
    m_dLineWidth = m_edLineWidth.GetValue();
    m_bInterpolate = m_interpolate->GetValue() ? 1 : 0;
    CConfrontoSettings s;
    for (size_t i = 0; i < 5; ++i) {
        m_bRowOn[i] = m_check[i]->GetValue() ? 1 : 0;
        const int sel = m_cbName[i]->GetSelection();
        m_strRowName[i] = sel == wxNOT_FOUND ? std::string() : m_cbName[i]->GetString(sel).utf8_string();
        // A ticked row with nothing selected is switched off, so a row that is on always has a
        // name.
        if (m_strRowName[i].empty())
            m_bRowOn[i] = 0;
    }
    s.rowOn = m_bRowOn;
    s.rowName = m_strRowName;
    s.rowColor = m_crRowColor;
    s.lineWidth = m_dLineWidth;
    s.interpolate = m_bInterpolate;
    s.Save();
    CDocumentRequest& request = GlobalDocumentRequest();
    // The request has to be complete before OpenRequestedDocument() is called, since that call
    // takes no arguments.
    FillCompareRequest(request, s, m_database);
    // Traces one pair per row, the series id and its show flag, as they stand in the request.
    if (ArchiveTraceOn()) {
        std::string line = "velmora-compare";
        for (size_t i = 0; i < 5; ++i)
            line += " " + std::to_string(request.SeriesIds[i]) + ":" + std::to_string(request.CompareShow[i]);
        ArchiveTrace(line);
    }
    OpenRequestedDocument();
    EndDialog(wxID_OK);
}

}  // namespace velmora
