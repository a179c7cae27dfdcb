/*
 * Maps command ids to image sources and renders the images only when a tool bar asks for them.
 * LoadToolImages wraps one shared DeferredToolImages in two bundles, normal and disabled; a
 * bundle's GetBitmap leads to its cache, then to RenderToolBitmap, which reads the desktop theme
 * or an SVG file. While a CToolImageMeasure lives, that path stops early with a blank bitmap. The
 * program's own icon skips the cache and is rendered at once from velmora.svg.
 */
#include "app/ui/tool_icons.h"

#include "platform/program_folder.h"

#include <wx/artprov.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/vector.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace velmora {

namespace {

// A function-local static, returned by reference so that SetToolIconFolder can assign through it.
// An empty path means no override.
std::filesystem::path& IconFolderOverride()
{
    static std::filesystem::path folder;
    return folder;
}

// Built once, at the first lookup. Several ids may share one drawing, as 62846 and 33126 do, but
// each id should be listed once: a map keeps a single entry per key and drops the other silently.
const std::unordered_map<int, ToolIconSource>& Sources()
{
    auto theme = [](const char* n) { return ToolIconSource{n, nullptr}; };
    auto svg = [](const char* n) { return ToolIconSource{nullptr, n}; };
    static const std::unordered_map<int, ToolIconSource> sources = {
        // Generic commands: the desktop's own images.
        {57665, theme("application-exit")}, {57609, theme("document-print-preview")},
        {57607, theme("document-print")}, {32807, theme("zoom-in")}, {32808, theme("zoom-out")},
        {32817, theme("zoom-fit-best")}, {32859, theme("window-close")}, {57667, theme("help-browser")},
        {33075, theme("object-flip-horizontal")}, {33104, theme("document-properties")},
        {33113, theme("document-properties")}, {62907, theme("zoom-in")},
        // The program's own commands.
        {32771, svg("archive")}, {32878, svg("libraries")}, {32793, svg("interpolated-ribs")},
        {33061, svg("panel-archive")}, {32796, svg("polars-1")}, {32798, svg("polars-2")},
        {32860, svg("polars-3")}, {32967, svg("polars-4")}, {32984, svg("cp-generation")},
        {32858, svg("polars-precompute")}, {32873, svg("reynolds")}, {32789, svg("dxf-export")},
        {32814, svg("rib-left")}, {32815, svg("rib-right")}, {32976, svg("rib-page-full")},
        {32977, svg("rib-page-contour")}, {32978, svg("rib-page-nose")}, {32866, svg("rib-edges-spars")},
        {32867, svg("rib-lightening")}, {32868, svg("rib-template")}, {32983, svg("rib-tabs")},
        {32816, svg("graph-cl-cd")}, {32818, svg("graph-cl-cd-alpha")}, {32819, svg("graph-eff-cm-alpha")},
        {33047, svg("graph-xtr-alpha")}, {33041, svg("graph-power-alpha")}, {32862, svg("graph-cl-cd-re")},
        {32863, svg("graph-eff-cm-re")}, {33040, svg("graph-xtr-re")}, {33042, svg("graph-power-re")},
        {33037, svg("graph-scale")}, {32929, svg("polar-table")},
        {32988, svg("play")}, {32989, svg("play-reverse")}, {32990, svg("pause")},
        {32991, svg("frame-previous")}, {32992, svg("frame-next")}, {32993, svg("frame-first")},
        {32994, svg("frame-last")}, {32995, svg("faster")}, {32996, svg("slower")},
        {33003, svg("cp-vectors")}, {33004, svg("cp-dstar-shape")}, {33007, svg("cp-theta")},
        {33015, svg("graph-cp-x")}, {33016, svg("graph-dstar-x")}, {33017, svg("graph-theta-x")},
        {33008, svg("graph-h-x")}, {33009, svg("graph-ue-x")}, {33010, svg("graph-cf-x")},
        {33011, svg("graph-cd-x")}, {33012, svg("graph-n-x")}, {33013, svg("graph-ct-x")},
        {33014, svg("graph-rt-x")},
        {62834, svg("sheets")}, {33076, svg("print-grid")}, {62842, svg("line-width")},
        {62846, svg("sheet-export")}, {33126, svg("sheet-export")}, {33105, svg("layers")},
        {62883, svg("print-scale")}, {62884, svg("zone")}, {62893, svg("background")},
        {62894, svg("colour-bw")}, {33109, svg("dxf-to-dat")}, {33111, svg("raster-calibrate")},
    };
    return sources;
}

// Symbolic theme images come in one light grey, to be painted in the text colour as the
// desktop paints them; without that they vanish on a light tool bar.
void PaintSymbolic(wxImage& image, const wxColour& ink)
{
    if (!image.HasAlpha())
        return;
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.GetAlpha();
    size_t n = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        // Nearly transparent pixels are left out of the test, since their stored colour is hardly
        // visible and may be arbitrary.
        if (alpha[i] < 16)
            continue;
        int r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
        // Red stands for all three channels in the brightness test, as they are within a few steps
        // of each other by then. So 200, 204, 199 counts as light grey; 230, 200, 200 is coloured
        // and 120, 120, 120 too dark, and either ends the function before a pixel has been
        // changed.
        if (std::abs(r - g) > 6 || std::abs(g - b) > 6 || r < 150)
            return;  // coloured or dark: a full-colour image, kept as it is
        any = true;
    }
    if (!any)
        return;
    unsigned char* out = image.GetData();
    // Only the colour is replaced, in transparent pixels too; the alpha channel carries the shape
    // and its smooth edges.
    for (size_t i = 0; i < n; ++i) {
        out[3 * i] = ink.Red();
        out[3 * i + 1] = ink.Green();
        out[3 * i + 2] = ink.Blue();
    }
}

// The disabled look: grey only, lighter and fainter, the drawing still readable.
wxBitmap Greyed(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    // An image without transparency gets an alpha channel first, so that it can be made fainter
    // like the others.
    if (!image.HasAlpha())
        image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    size_t n = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    for (size_t i = 0; i < n; ++i) {
        double lum = 0.299 * rgb[3 * i] + 0.587 * rgb[3 * i + 1] + 0.114 * rgb[3 * i + 2];
        // Squeezes brightness into the range 120 to 234: black gives 120, and white gives 120 +
        // 255 * 0.45 = 234.75, cut to 234. The differences that remain keep the drawing readable.
        auto grey = static_cast<unsigned char>(120 + lum * 0.45);
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = grey;
        // Three quarters of the opacity: 255 becomes 191, and fully transparent pixels stay at 0.
        alpha[i] = static_cast<unsigned char>(alpha[i] * 3 / 4);
    }
    return wxBitmap(image);
}

wxBitmap ThemeBitmap(const char* name, int size)
{
    wxBitmap bmp = wxArtProvider::GetBitmap(name, wxART_TOOLBAR, wxSize(size, size));
    // Some themes carry an image only under its symbolic name. If that fails too, the invalid
    // bitmap goes back and RenderToolBitmap substitutes the "missing image".
    if (!bmp.IsOk())
        bmp = wxArtProvider::GetBitmap(wxString(name) + "-symbolic", wxART_TOOLBAR, wxSize(size, size));
    if (!bmp.IsOk())
        return bmp;
    wxImage image = bmp.ConvertToImage();
    // The art provider may answer with another size than the one asked for, while the bar expects
    // exactly this one.
    if (image.GetWidth() != size || image.GetHeight() != size)
        image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
    // Applied whichever name was found, as PaintSymbolic decides from the pixels and not from the
    // name.
    PaintSymbolic(image, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    return wxBitmap(image);
}

// Renders one drawing at several sizes, in the order given. `sizes` must not be empty, as its
// first entry is the bundle's default size. A size that fails is skipped, so the result can be
// shorter than `sizes` and its positions need not match.
std::vector<wxBitmap> SvgBitmaps(const std::filesystem::path& file, const std::vector<int>& sizes)
{
    std::vector<wxBitmap> out;
    std::error_code ec;
    // The error_code overload reports an unreadable path as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec))
        return out;  // the caller falls back to the "missing image"
    wxLogNull quiet;  // a damaged drawing gives the same fallback, not a message box
    wxBitmapBundle bundle = wxBitmapBundle::FromSVGFile(wxString::FromUTF8(file.string()), wxSize(sizes[0], sizes[0]));
    if (!bundle.IsOk())
        return out;
    for (int s : sizes) {
        wxBitmap b = bundle.GetBitmap(wxSize(s, s));
        if (b.IsOk())
            out.push_back(b);
    }
    return out;
}

}  // namespace

ToolIconSource ToolIconSourceOf(int id)
{
    auto it = Sources().find(id);
    return it == Sources().end() ? ToolIconSource{} : it->second;
}

std::filesystem::path ToolIconFolder()
{
    // Looked up again at each rendering, so a changed override affects images not rendered yet;
    // those already cached stay as they are.
    if (!IconFolderOverride().empty())
        return IconFolderOverride();
    std::error_code ec;
    std::filesystem::path own = ProgramFolder() / "icons";
    if (!ProgramFolder().empty() && std::filesystem::is_directory(own, ec))
        return own;
    return SuppliedFolder(ExecutableFolder()) / "icons";
}

void SetToolIconFolder(const std::filesystem::path& folder)
{
    IconFolderOverride() = folder;
}

namespace {

// A counter and not a flag, so that measures may nest: blanks are handed out until the last one
// ends.
int g_measuring = 0;

// One tool's image at one pixel size, the art provider's "missing image" when its source cannot
// be read.
wxBitmap RenderToolBitmap(const ToolIconSource& src, int size)
{
    wxBitmap b;
    if (src.themeName) {
        b = ThemeBitmap(src.themeName, size);
    } else if (src.svgName) {
        std::vector<wxBitmap> made = SvgBitmaps(ToolIconFolder() / (std::string(src.svgName) + ".svg"), {size});
        if (!made.empty())
            b = made[0];
    }
    return b.IsOk() ? b : wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_TOOLBAR, wxSize(size, size));
}

// A tool's images, each size rendered when a bar first draws the tool at that size: six of the
// seven bars start hidden, and a shown bar draws at one scale. Start-up renders none of them.
class DeferredToolImages {
public:
    DeferredToolImages(int id, int size) : m_source(ToolIconSourceOf(id)), m_size(size) {}
    wxBitmap Get(const wxSize& size, bool disabled)
    {
        // Comes before the cache is touched, otherwise a blank would be stored and later drawn as
        // the tool's image.
        if (g_measuring > 0)
            return wxBitmap(size, 32);  // only its size is read
        // The width alone is the key, because the images are square. The lookup creates an empty
        // entry, filled below.
        Made& made = m_made[size.GetWidth()];
        // The "missing image" is cached like any other, so an unreadable source is not tried again
        // at each paint.
        if (!made.normal.IsOk())
            made.normal = RenderToolBitmap(m_source, size.GetWidth());
        // The greyed copy is derived from the normal image, which therefore has to be ready first,
        // even if only the disabled one is asked for.
        if (disabled && !made.disabled.IsOk())
            made.disabled = Greyed(made.normal);
        return disabled ? made.disabled : made.normal;
    }
    int Size() const { return m_size; }

private:
    struct Made {
        wxBitmap normal;
        wxBitmap disabled;
    };
    ToolIconSource m_source;
    int m_size;
    std::map<int, Made> m_made;
};

// Adapts the shared cache to the toolkit's bundle interface. The normal and the disabled bundle
// differ only in m_disabled, and the shared_ptr keeps the cache alive until the last of them is
// gone.
class DeferredToolBundle : public wxBitmapBundleImpl {
public:
    DeferredToolBundle(std::shared_ptr<DeferredToolImages> images, bool disabled)
        : m_images(std::move(images)), m_disabled(disabled)
    {
    }
    wxSize GetDefaultSize() const override { return wxSize(m_images->Size(), m_images->Size()); }
    wxSize GetPreferredBitmapSizeAtScale(double scale) const override { return DoGetPreferredSize(scale); }
    wxBitmap GetBitmap(const wxSize& size) override { return m_images->Get(size, m_disabled); }

protected:
    // Each image comes at its size and at 1.5 and 2 times it.
    double GetNextAvailableScale(size_t& i) const override
    {
        // The base class calls this repeatedly, with `i` as its cursor, until 0.0 ends the list. A
        // tool of size 24 thus offers 24, 36 and 48 pixels, and the preferred size is chosen from
        // these.
        static constexpr double kScales[] = {1.0, 1.5, 2.0};
        return i < 3 ? kScales[i++] : 0.0;
    }

private:
    std::shared_ptr<DeferredToolImages> m_images;
    bool m_disabled;
};

}  // namespace

CToolImageMeasure::CToolImageMeasure()
{
    ++g_measuring;
}

CToolImageMeasure::~CToolImageMeasure()
{
    --g_measuring;
}

ToolImages LoadToolImages(int id, int size)
{
    auto images = std::make_shared<DeferredToolImages>(id, size);
    // FromImpl takes over the reference to the new object, so nothing is deleted here.
    return {wxBitmapBundle::FromImpl(new DeferredToolBundle(images, false)),
            wxBitmapBundle::FromImpl(new DeferredToolBundle(images, true))};
}

wxIconBundle ProgramIcons()
{
    wxIconBundle icons;
    for (int s : {16, 24, 32, 48, 64, 128, 256}) {
        // Each size is rendered from the drawing itself instead of scaled from another. A size
        // that fails is left out, and without the file the bundle stays empty.
        std::vector<wxBitmap> b = SvgBitmaps(ToolIconFolder() / "velmora.svg", {s});
        if (!b.empty()) {
            wxIcon icon;
            icon.CopyFromBitmap(b[0]);
            icons.AddIcon(icon);
        }
    }
    return icons;
}

wxBitmapBundle ProgramIconBundle()
{
    std::vector<wxBitmap> b = SvgBitmaps(ToolIconFolder() / "velmora.svg", {64, 128});
    // FromBitmaps takes the toolkit's own vector type, hence the copy.
    wxVector<wxBitmap> bitmaps(b.begin(), b.end());
    // An empty bundle tells the caller that there is no icon; the About box checks IsOk before
    // using it.
    return bitmaps.empty() ? wxBitmapBundle() : wxBitmapBundle::FromBitmaps(bitmaps);
}

}  // namespace velmora
