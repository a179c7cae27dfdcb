/*
 * Edits a line-weight table that belongs to the caller, in place. The constructor builds the
 * controls, stores a byte image of the table and fills the lists. After that each button or switch
 * handler writes straight into the table. A change that affects names or rows must be followed by
 * BuildNames and then RefreshLists, because the list reads the names by the same index as the
 * weights. OK therefore only has the chosen weight left to record, while Cancel reads the byte
 * image back.
 */
#include "drawing/database/ui/line_weight_window.h"

#include "drawing/model/record_stream.h"
#include "platform/string_table.h"
#include "shared/files/byte_stream.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace velmora {

namespace {

// The strings are UTF-8, so they are converted explicitly instead of through the current locale.
wxString U8(const std::string& s)
{
    return wxString::FromUTF8(s);
}

// A 64 x 16 picture of a line of the weight (3.78 pixels a millimetre, at least one pixel); the
// special weights show a thin grey line.
wxBitmap WeightPicture(int weight)
{
    wxBitmap bmp(64, 16);
    wxMemoryDC dc(bmp);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // Weights count hundredths of a millimetre, hence 0.0378 pixels a unit. A weight of 50 gives
    // 1.89 + 0.5 = 2.39, so 2 pixels; 0 gives 0.5, cut to 0 and raised to 1. The upper bound of 12
    // keeps the bar inside the 16-pixel picture: it then starts at row 2.
    const int px = weight < 0 ? 1 : std::clamp(static_cast<int>(weight * 0.0378 + 0.5), 1, 12);
    // Without a pen no outline adds to the height, so the bar's thickness comes from the brush
    // alone.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(weight < 0 ? *wxGREY_BRUSH : *wxBLACK_BRUSH);
    dc.DrawRectangle(2, 8 - px / 2, 60, px);
    // The bitmap has to leave the device context before it is handed on, since a bitmap still
    // selected into one cannot be used freely elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

// A colour swatch with a black frame and a one-pixel white margin. COLORREF and wxColour's integer
// form both keep red in the lowest byte, so the value passes over without swapping channels.
wxBitmap ColorPicture(COLORREF c)
{
    wxBitmap bmp(16, 16);
    wxMemoryDC dc(bmp);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(wxColour(static_cast<unsigned long>(c))));
    dc.DrawRectangle(1, 1, 14, 14);
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

}  // namespace

// The window keeps a reference to the table and a plain pointer to the palette, so both must
// outlive it.
CLineWeightWindow::CLineWeightWindow(wxWindow* parent, CLineWeightDlg& table, const CColorPaletteDlg* palette,
                                     CContextHelpBook help)
    : CContextHelpDlg(parent, kLineWeightTemplate, wxString::FromUTF8("Spessori di linea"), std::move(help)),
      m_table(table), m_palette(palette)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    // Single selection, because GetSelectedWeight and the two buttons below work on one row. The
    // colour list leaves that style out so that many rows can be selected at once.
    m_weights = new wxListCtrl(this, kIdWeightList, wxDefaultPosition, wxSize(250, 360),
                               wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER);
    m_weights->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, 226);
    // SetImageList leaves ownership with the caller, so this list and the colour one are deleted
    // in the destructor.
    m_weightImages = new wxImageList(64, 16, false);
    m_weights->SetImageList(m_weightImages, wxIMAGE_LIST_SMALL);
    left->Add(m_weights, 1, wxEXPAND | wxBOTTOM, 6);
    auto* weightButtons = new wxBoxSizer(wxHORIZONTAL);
    weightButtons->Add(new wxButton(this, kIdSetDefault, wxString::FromUTF8("&Predefinito")), 0, wxRIGHT, 4);
    weightButtons->Add(new wxButton(this, kIdDeleteWeight, wxString::FromUTF8("&Elimina")), 0);
    left->Add(weightButtons, 0);
    lists->Add(left, 0, wxEXPAND | wxRIGHT, 12);

    auto* right = new wxBoxSizer(wxVERTICAL);
    m_colors = new wxListCtrl(this, kIdColorList, wxDefaultPosition, wxSize(240, 360), wxLC_REPORT);
    m_colors->AppendColumn(U8(LoadString(kStrColorColumn)), wxLIST_FORMAT_LEFT, 100);
    m_colors->AppendColumn(U8(LoadString(kStrWeightColumn)), wxLIST_FORMAT_LEFT, 100);
    m_colorImages = new wxImageList(16, 16, false);
    m_colors->SetImageList(m_colorImages, wxIMAGE_LIST_SMALL);
    right->Add(m_colors, 1, wxEXPAND | wxBOTTOM, 6);
    auto* colorButtons = new wxBoxSizer(wxHORIZONTAL);
    colorButtons->Add(new wxButton(this, kIdSelectAll, wxString::FromUTF8("Seleziona &tutti")), 0, wxRIGHT, 4);
    colorButtons->Add(new wxButton(this, kIdDeselectAll, wxString::FromUTF8("&Deseleziona tutti")), 0);
    right->Add(colorButtons, 0);
    lists->Add(right, 1, wxEXPAND);
    top->Add(lists, 1, wxEXPAND | wxALL, 12);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    options->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Unità:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // wxRB_GROUP starts a group here and the next radio button joins it, which makes the two
    // exclude each other.
    m_mm = new wxRadioButton(this, kIdWeightMm, "mm", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_inch = new wxRadioButton(this, kIdWeightInch, wxString::FromUTF8("pollici"));
    options->Add(m_mm, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    options->Add(m_inch, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 18);
    m_display = new wxCheckBox(this, kIdDisplayWeights, wxString::FromUTF8("Mostra gli spessori"));
    m_byColor = new wxCheckBox(this, kIdByColorOutput, wxString::FromUTF8("Stampa con gli spessori per colore"));
    options->Add(m_display, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    options->Add(m_byColor, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(options, 0, wxLEFT | wxRIGHT, 12);

    auto* files = new wxBoxSizer(wxHORIZONTAL);
    files->Add(new wxButton(this, kIdSaveToFile, wxString::FromUTF8("&Salva...")), 0, wxRIGHT, 4);
    files->Add(new wxButton(this, kIdLoadFromFile, wxString::FromUTF8("C&arica...")), 0);
    top->Add(files, 0, wxALL, 12);
    top->Add(CreateButtonRow(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);

    Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); }, kIdWeightList);
    Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); }, kIdWeightList);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const int w = GetSelectedWeight();
        // -10 means that no row is selected; it must not be stored as the default weight.
        if (w == -10)
            return;
        m_table.m_nDefaultWeight = static_cast<std::int16_t>(w);
        m_table.BuildNames();
        RefreshLists();
    }, kIdSetDefault);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const int i = m_table.IndexOfWeight(GetSelectedWeight());
        // A negative index means the weight is not in the table, and erasing at it would be out of
        // range.
        if (i < 0)
            return;
        m_table.m_aWeights.erase(m_table.m_aWeights.begin() + i);
        m_table.BuildNames();
        RefreshLists();
    }, kIdDeleteWeight);
    // One handler serves both radio buttons. It reads the state of the inch button, so it does not
    // matter which of the two sent the event.
    auto unit = [this](wxCommandEvent&) {
        m_table.m_nUnit = m_inch->GetValue() ? 1 : 0;
        m_table.BuildNames();
        RefreshLists();
    };
    Bind(wxEVT_RADIOBUTTON, unit, kIdWeightMm);
    Bind(wxEVT_RADIOBUTTON, unit, kIdWeightInch);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_table.m_bDisplayWeights = m_display->GetValue() ? 1 : 0; },
         kIdDisplayWeights);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_table.m_bByColorOutput = m_byColor->GetValue() ? 1 : 0; },
         kIdByColorOutput);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SelectAllColors(true); }, kIdSelectAll);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SelectAllColors(false); }, kIdDeselectAll);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const std::string path = ChooseFile(true, kStrWeightFilter, ".lwe");
        if (!path.empty())
            m_table.SaveToFile(path);
    }, kIdSaveToFile);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const std::string path = ChooseFile(false, kStrWeightFilter, ".lwe");
        // A load can change the unit and the switches as well as the weights, so all controls are
        // set again, but only when the load succeeded.
        if (!path.empty() && m_table.LoadFromFile(path))
            UpdateControls();
    }, kIdLoadFromFile);

    // The state at opening, for Cancel.
    CByteWriter saved;
    // Taken once, before the user can change anything, so Cancel also undoes a table loaded from a
    // file in the meantime.
    CRecordStream s(saved, std::string());
    m_table.Write(s);
    m_saved = saved.TakeBytes();

    UpdateControls();
    FinishLayout(top);
}

CLineWeightWindow::~CLineWeightWindow()
{
    // This body runs before the base class destroys the child controls, so the list controls still
    // exist here. They are detached first so that they never point at deleted image lists.
    m_weights->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    m_colors->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    delete m_weightImages;
    delete m_colorImages;
}

int CLineWeightWindow::GetSelectedWeight() const
{
    const long row = m_weights->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // The row data holds the weight as an unsigned 32-bit pattern. Going back through int32
    // restores the sign: -3 is stored as 0xFFFFFFFD and comes back as -3.
    return row < 0 ? -10 : static_cast<int>(static_cast<std::int32_t>(m_weights->GetItemData(row)));
}

// Setting these values from code sends no events, so the handlers do not write back into the table
// meanwhile. A unit other than 1 shows as millimetres.
void CLineWeightWindow::UpdateControls()
{
    m_mm->SetValue(m_table.m_nUnit != 1);
    m_inch->SetValue(m_table.m_nUnit == 1);
    m_display->SetValue(m_table.m_bDisplayWeights != 0);
    m_byColor->SetValue(m_table.m_bByColorOutput != 0);
    m_table.BuildNames();
    RefreshLists();
}

void CLineWeightWindow::RefreshLists()
{
    // The weight is remembered and not the row number, because rows shift when a weight has been
    // deleted. If the weight is gone, nothing is selected again.
    const int selected = GetSelectedWeight();
    m_weights->DeleteAllItems();
    // The pictures go together with the rows; otherwise each refresh would add another set to the
    // image list.
    m_weightImages->RemoveAll();
    for (std::size_t i = 0; i < m_table.m_aWeights.size(); ++i) {
        const int w = m_table.m_aWeights[i];
        const long row = m_weights->InsertItem(static_cast<long>(i), U8(m_table.m_aNames[i]),
                                               m_weightImages->Add(WeightPicture(w)));
        // Converted through 32 unsigned bits, the form GetSelectedWeight turns back into a signed
        // weight.
        m_weights->SetItemPtrData(row, static_cast<wxUIntPtr>(static_cast<std::uint32_t>(w)));
        if (w == selected)
            m_weights->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // Each palette index with its own weight.
    if (m_colors->GetItemCount() != 256) {
        m_colors->DeleteAllItems();
        m_colorImages->RemoveAll();
        const CColorPaletteDlg factory;
        const CColorPaletteDlg& palette = m_palette ? *m_palette : factory;
        for (int i = 0; i < 256; ++i)
            m_colors->InsertItem(i, std::to_string(i), m_colorImages->Add(ColorPicture(palette.GetColor(i))));
    }
    for (int i = 0; i < 256; ++i)
        m_colors->SetItem(i, 1, U8(m_table.NameOfWeight(m_table.GetColorWeight(i))));
    // Called directly because a rebuilt list without a reselected row need not send a selection
    // event.
    UpdateButtons();
}

void CLineWeightWindow::UpdateButtons()
{
    const long row = m_weights->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // The row serves as an index into the weights, which holds because RefreshLists inserts them
    // in table order. With no selection it is -1.
    const CWeightButtons b = WeightButtonsFor(m_table.m_aWeights, m_table.m_nDefaultWeight, static_cast<int>(row));
    FindWindow(kIdDeleteWeight)->Enable(b.remove);
    FindWindow(kIdSetDefault)->Enable(b.setDefault);
}

void CLineWeightWindow::SelectAllColors(bool select)
{
    for (int i = 0; i < m_colors->GetItemCount(); ++i)
        m_colors->SetItemState(i, select ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

void CLineWeightWindow::OnOK()
{
    // Without a selected row the chosen weight becomes -10, which the caller must expect.
    m_table.m_nChosenWeight = static_cast<std::int16_t>(GetSelectedWeight());
    EndDialog(wxID_OK);
}

void CLineWeightWindow::OnCancel()
{
    // The reader works on the bytes of m_saved, and the fields must be read in the order in which
    // Write stored them in the constructor.
    CByteReader reader(std::span<const std::uint8_t>(m_saved.data(), m_saved.size()));
    CRecordStream s(reader, std::string());
    m_table.Read(s);
    EndDialog(wxID_CANCEL);
}

}  // namespace velmora
