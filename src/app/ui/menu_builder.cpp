#include "app/ui/menu_builder.h"

#include "app/core/command_table.h"
#include "platform/string_table.h"

#include <wx/aui/auibar.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

#include <cctype>

namespace velmora {

namespace {

wxString W(const std::string& s)
{
    return wxString::FromUTF8(s);
}

void AppendEntries(wxMenu* menu, const std::vector<MenuEntry>& entries)
{
    for (const MenuEntry& e : entries) {
        if (e.titleId) {
            auto* sub = new wxMenu;
            AppendEntries(sub, e.children);
            menu->AppendSubMenu(sub, W(MenuTitle(e.titleId)));
        } else if (e.commandId == 0) {
            menu->AppendSeparator();
        } else {
            if (e.commandId == 59392 || e.commandId == 59393)
                menu->AppendCheckItem(ToWxId(e.commandId), W(CommandLabel(e.commandId)));
            else
                menu->Append(ToWxId(e.commandId), W(CommandLabel(e.commandId)));
        }
    }
}

// Label without mnemonics, accelerator or trailing dots.
std::string PlainLabel(int id)
{
    std::string label = LoadString(kCommandLabelBase + id), out;
    for (char c : label) {
        if (c == '\t')
            break;
        if (c != '&')
            out += c;
    }
    return out;
}

std::string Initials(int id)
{
    // Words every label of a group shares say nothing on a tool: they are left out.
    static const char* const skip[] = {"Mostra", "il", "i", "grafico", "grafici", "Generazione", "Polari:",
                                       "Pagina", "Aggiungi/modifica", "Centina/dima", "e", "di", "del",
                                       "la", "sul", "verso", "Zoom", "documento"};
    std::string label = PlainLabel(id), kept, out;
    size_t pos = 0;
    while (pos < label.size()) {
        size_t end = label.find(' ', pos);
        std::string word = label.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? label.size() : end + 1;
        bool drop = false;
        for (const char* s : skip)
            drop = drop || word == s;
        if (!drop && !word.empty())
            kept += (kept.empty() ? "" : " ") + word;
    }
    if (kept.find(' ') == std::string::npos && !kept.empty())
        return kept.substr(0, 3);  // one word left: its first letters ("Cl(", "Arc")
    label = kept.empty() ? label : kept;
    bool start = true;
    for (char c : label) {
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            if (start && out.size() < 3)
                out += static_cast<char>(std::toupper(u));
            start = false;
        } else {
            start = true;
        }
    }
    return out.empty() ? "?" : out;
}

}  // namespace

int ToWxId(int id)
{
    if (id >= 32000 && id < 34000) return id - 32000 + 20000;
    if (id >= 57000 && id < 58000) return id - 57000 + 22000;
    if (id >= 59000 && id < 60000) return id - 59000 + 23000;
    if (id >= 62000 && id < 63000) return id - 62000 + 24000;
    return id;
}

int FromWxId(int id)
{
    if (id >= 20000 && id < 22000) return id - 20000 + 32000;
    if (id >= 22000 && id < 23000) return id - 22000 + 57000;
    if (id >= 23000 && id < 24000) return id - 23000 + 59000;
    if (id >= 24000 && id < 25000) return id - 24000 + 62000;
    return id;
}

wxMenuBar* BuildMenuBar(bool documentMenu)
{
    auto* bar = new wxMenuBar;
    for (const MenuEntry& top : MainMenu(documentMenu)) {
        auto* menu = new wxMenu;
        AppendEntries(menu, top.children);
        bar->Append(menu, W(MenuTitle(top.titleId)));
    }
    return bar;
}

wxBitmap ToolBitmap(int id, int width, int height)
{
    wxBitmap bmp(width, height, 24);
    wxMemoryDC dc(bmp);
    // A colour per group of commands, so neighbouring tools read apart.
    static const wxColour palette[] = {wxColour(32, 80, 160), wxColour(0, 120, 90), wxColour(150, 60, 20),
                                       wxColour(110, 40, 130), wxColour(40, 110, 140), wxColour(120, 100, 0)};
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetBrush(wxBrush(palette[(id / 7) % 6]));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRoundedRectangle(1, 1, width - 2, height - 2, 4);
    dc.SetTextForeground(*wxWHITE);
    wxFont font(wxFontInfo(height >= 32 ? 10 : 8).Bold().Family(wxFONTFAMILY_SWISS));
    dc.SetFont(font);
    wxString text = Initials(id);
    wxSize ext = dc.GetTextExtent(text);
    dc.DrawText(text, (width - ext.x) / 2, (height - ext.y) / 2);
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

wxAuiToolBar* BuildClassicBar(wxWindow* parent, int bar)
{
    const std::vector<int>& ids = bar == 0 ? MainToolbarButtons() : KindToolbarButtons(bar);
    int w = (bar == 1 || bar == 2) ? 48 : 32, h = 32;
    auto* tb = new wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER);
    tb->SetToolBitmapSize(wxSize(w, h));
    for (int id : ids) {
        if (id == 0) {
            tb->AddSeparator();
            continue;
        }
        wxString tip = W(PlainLabel(id));
        tb->AddTool(ToWxId(id), tip, ToolBitmap(id, w, h), tip);
    }
    tb->Realize();
    return tb;
}

wxAuiToolBar* BuildFlatBar(wxWindow* parent, int bar)
{
    auto* tb = new wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_TEXT | wxAUI_TB_GRIPPER);
    tb->SetToolBitmapSize(wxSize(40, 25));
    for (const FlatButton& b : FlatToolbarButtons(bar)) {
        wxString text = W(LoadString(b.textId));
        tb->AddTool(ToWxId(b.id), text, ToolBitmap(b.id, 40, 25), text);
        if (b.dropDown)
            tb->SetToolDropDown(ToWxId(b.id), true);
    }
    tb->Realize();
    return tb;
}

}  // namespace velmora
