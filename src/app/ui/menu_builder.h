// Builds the menu bars and tool bars of the main frame from the command table.
#pragma once

class wxMenuBar;
class wxAuiToolBar;
class wxWindow;

namespace velmora {

// Menu bar without (false) or with (true) a document window.
wxMenuBar* BuildMenuBar(bool documentMenu);
// Classic bars: 0 the main bar, 1 sections and ribs, 2 polars, 3 Cp.
wxAuiToolBar* BuildClassicBar(wxWindow* parent, int bar);
// Flat bars with texts and drop-down tools: 4 panel sheets, 5 DXF, 6 raster.
wxAuiToolBar* BuildFlatBar(wxWindow* parent, int bar);
// The toolkit takes menu ids below 32767 only: the program's command ids map onto that range
// one to one (ids below 20000 stay as they are).
int ToWxId(int commandId);
int FromWxId(int wxId);

// The tools' images are this many pixels square (at the screen's normal scale).
constexpr int kToolIconSize = 24;

}  // namespace velmora
