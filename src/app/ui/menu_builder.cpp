/*
 * Turns the command table's lists into toolkit menus and tool bars. Entries keep the program's own
 * command ids until the moment they are added, when ToWxId maps them into the range the toolkit
 * accepts; labels, prompts and images are looked up by the unmapped id. FromWxId undoes the
 * mapping for ids that come back from the toolkit. Both kinds of tool bar start from NewBar and
 * end with Realize.
 */
#include "app/ui/menu_builder.h"

#include "app/core/command_table.h"
#include "app/ui/tool_icons.h"
#include "platform/string_table.h"

#include <wx/aui/auibar.h>
#include <wx/menu.h>

namespace velmora {

namespace {

wxString W(const std::string& s)
{
    return wxString::FromUTF8(s);
}

void AppendEntries(wxMenu* menu, const std::vector<MenuEntry>& entries)
{
    for (const MenuEntry& e : entries) {
        // A title id is tested first and makes a submenu, whose children are added by recursion;
        // an entry with neither title nor command is a separator.
        if (e.titleId) {
            auto* sub = new wxMenu;
            AppendEntries(sub, e.children);
            menu->AppendSubMenu(sub, W(MenuTitle(e.titleId)));
        } else if (e.commandId == 0) {
            menu->AppendSeparator();
        } else {
            // The prompt goes to the status bar while the item is highlighted.
            wxString help = W(CommandPrompt(e.commandId));
            // These two commands carry a check mark. They are compared as program ids, before
            // mapping: 59392 reaches the toolkit as 23392.
            if (e.commandId == 59392 || e.commandId == 59393)
                menu->AppendCheckItem(ToWxId(e.commandId), W(CommandLabel(e.commandId)), help);
            else
                menu->Append(ToWxId(e.commandId), W(CommandLabel(e.commandId)), help);
        }
    }
}

// The bars' look, but measured without rendering the tools' images: a bar is laid out when it is
// made, and the images wait until it is first drawn.
class CDeferredImagesArt : public wxAuiGenericToolBarArt {
public:
    // A copy has to be of this class too, or it would lose the GetToolSize override.
    wxAuiToolBarArt* Clone() override { return new CDeferredImagesArt(*this); }
    wxSize GetToolSize(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item) override
    {
        // Must live across the base class call, which does the measuring.
        CToolImageMeasure measuring;
        return wxAuiGenericToolBarArt::GetToolSize(dc, wnd, item);
    }
};

wxAuiToolBar* NewBar(wxWindow* parent, long style)
{
    auto* tb = new wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
    // Set before any tool is added, so that Realize already lays out with it. The bar owns the art
    // provider.
    tb->SetArtProvider(new CDeferredImagesArt);
    tb->SetToolBitmapSize(wxSize(kToolIconSize, kToolIconSize));
    return tb;
}

}  // namespace

// For example 32971 becomes 20971 and 62999 becomes 24999. A program id must not itself lie in
// 20000 to 24999: it would pass unchanged and FromWxId would turn it into a different command.
int ToWxId(int id)
{
    if (id >= 32000 && id < 34000) return id - 32000 + 20000;
    if (id >= 57000 && id < 58000) return id - 57000 + 22000;
    if (id >= 59000 && id < 60000) return id - 59000 + 23000;
    if (id >= 62000 && id < 63000) return id - 62000 + 24000;
    return id;
}

// The exact inverse of ToWxId: 20971 gives 32971 again. A range changed in one function must be
// changed in the other.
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

wxAuiToolBar* BuildClassicBar(wxWindow* parent, int bar)
{
    // Bar 0 has its own list; other numbers are passed on as kind bars.
    const std::vector<int>& ids = bar == 0 ? MainToolbarButtons() : KindToolbarButtons(bar);
    wxAuiToolBar* tb = NewBar(parent, wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER);
    for (int id : ids) {
        if (id == 0) {
            tb->AddSeparator();
            continue;
        }
        wxString tip = W(CommandPlainLabel(id));
        ToolImages images = LoadToolImages(id, kToolIconSize);
        tb->AddTool(ToWxId(id), tip, images.normal, images.disabled, wxITEM_NORMAL, tip, W(CommandPrompt(id)), nullptr);
    }
    // Lays the bar out, so it has to follow the last tool added.
    tb->Realize();
    return tb;
}

wxAuiToolBar* BuildFlatBar(wxWindow* parent, int bar)
{
    wxAuiToolBar* tb = NewBar(parent, wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_TEXT | wxAUI_TB_GRIPPER);
    for (const FlatButton& b : FlatToolbarButtons(bar)) {
        // The visible text, used as the tooltip too, has its own string id here instead of coming
        // from the command's label.
        wxString text = W(LoadString(b.textId));
        ToolImages images = LoadToolImages(b.id, kToolIconSize);
        tb->AddTool(ToWxId(b.id), text, images.normal, images.disabled, wxITEM_NORMAL, text, W(CommandPrompt(b.id)),
                    nullptr);
        if (b.dropDown)
            tb->SetToolDropDown(ToWxId(b.id), true);
    }
    tb->Realize();
    return tb;
}

}  // namespace velmora
