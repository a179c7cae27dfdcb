// The images of the tools and the program's icon.
//
// Generic commands (open, print, preview, zoom, close, help ...) take the desktop icon theme's
// image through the toolkit's art provider; the program's own commands take their drawing from
// <supplied folder>/icons/<name>.svg. Each image comes at its size and at 1.5 and 2 times it,
// with a greyed copy for the disabled tool.
#pragma once

#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

#include <filesystem>
#include <string>

namespace velmora {

struct ToolIconSource {
    const char* themeName = nullptr;  // an icon of the desktop theme
    const char* svgName = nullptr;    // or one of the program's drawings (file name without .svg)
};
// The source of a tool's image; both null for ids without one.
ToolIconSource ToolIconSourceOf(int id);

struct ToolImages {
    wxBitmapBundle normal;
    wxBitmapBundle disabled;
};
// The images of a tool at `size` pixels (the art provider's "missing image" when its source
// cannot be read), each size rendered when first asked for.
ToolImages LoadToolImages(int id, int size);

// While one lives, the images of LoadToolImages answer with blank bitmaps of the asked size: a bar
// measures its tools as it is laid out without rendering them.
class CToolImageMeasure {
public:
    CToolImageMeasure();
    ~CToolImageMeasure();
    CToolImageMeasure(const CToolImageMeasure&) = delete;
    CToolImageMeasure& operator=(const CToolImageMeasure&) = delete;
};

// The folder of the drawings: the program folder's icons/, else the supplied files' one. Tests
// point it elsewhere.
std::filesystem::path ToolIconFolder();
void SetToolIconFolder(const std::filesystem::path& folder);

// The program's icon at the sizes window managers and the About box ask for.
wxIconBundle ProgramIcons();
wxBitmapBundle ProgramIconBundle();

}  // namespace velmora
