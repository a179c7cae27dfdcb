/*
 * Lends CRasterImage the toolkit's GIF reader and writer. InstallGifCodec registers DecodeGif and
 * EncodeGif, which convert between bytes in memory and a CRasterImage by way of a wxImage; it has
 * to run before a GIF is loaded or saved. Both directions carry a palette over when there is one.
 */
#include "import/raster/ui/gif_codec.h"

#include "import/raster/raster_image.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/palette.h>
#include <wx/quantize.h>

#include <map>

namespace velmora {

namespace {

bool DecodeGif(const std::uint8_t* data, std::size_t size, CRasterImage& out, std::string& error)
{
    wxLogNull quiet;
    wxMemoryInputStream in(data, size);
    wxImage image;
    if (!image.LoadFile(in, wxBITMAP_TYPE_GIF) || !image.IsOk()) {
        error = "damaged GIF file";
        return false;
    }
    const int w = image.GetWidth(), h = image.GetHeight();
    const unsigned char* rgb = image.GetData();
    const wxPalette& palette = image.GetPalette();
    const int entries = palette.IsOk() ? palette.GetColoursCount() : 0;
    // A palette of up to 256 entries gives an indexed picture; otherwise the pixels hold their
    // colours directly.
    if (entries > 0 && entries <= 256) {
        if (!out.Create(w, h, entries, &error))
            return false;
        std::map<std::uint32_t, std::uint32_t> index;
        // Runs downwards so that a colour held twice ends up with its lowest index: with the same
        // colour at 3 and 7, 7 is entered first and 3 replaces it.
        for (int i = entries - 1; i >= 0; --i) {
            unsigned char r = 0, g = 0, b = 0;
            palette.GetRGB(i, &r, &g, &b);
            const std::uint32_t c = (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
            out.SetPaletteColor(i, c);
            index[c] = std::uint32_t(i);
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x, rgb += 3) {
                const std::uint32_t c = (std::uint32_t(rgb[0]) << 16) | (std::uint32_t(rgb[1]) << 8) | rgb[2];
                const auto it = index.find(c);
                // A colour missing from the palette goes through SetPixelColor, whose rows count
                // from the bottom: in a picture 10 high, top row 0 is its row 9.
                if (it != index.end())
                    out.SetRawTop(x, y, it->second);
                else
                    out.SetPixelColor(x, h - 1 - y, c);
            }
        return true;
    }
    if (!out.Create(w, h, 0, &error))
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, rgb += 3)
            out.SetRawTop(x, y, (std::uint32_t(rgb[0]) << 16) | (std::uint32_t(rgb[1]) << 8) | rgb[2]);
    return true;
}

bool EncodeGif(const CRasterImage& picture, std::vector<std::uint8_t>& out, std::string& error)
{
    wxLogNull quiet;
    const int w = picture.GetWidth(), h = picture.GetHeight();
    wxImage image(w, h, false);
    unsigned char* rgb = image.GetData();
    // GetPixelColor counts rows from the bottom, so the loop goes down from h - 1 to fill the top
    // row of the wxImage first.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x, rgb += 3) {
            const std::uint32_t c = picture.GetPixelColor(x, y);
            rgb[0] = (c >> 16) & 255, rgb[1] = (c >> 8) & 255, rgb[2] = c & 255;
        }
    if (picture.GetNumColors() > 0) {
        std::vector<unsigned char> r, g, b;
        for (std::uint32_t c : picture.GetPalette()) {
            r.push_back((c >> 16) & 255);
            g.push_back((c >> 8) & 255);
            b.push_back(c & 255);
        }
        image.SetPalette(wxPalette(int(r.size()), r.data(), g.data(), b.data()));
    }
    wxMemoryOutputStream stream;
    if (!image.SaveFile(stream, wxBITMAP_TYPE_GIF)) {
        error = "the GIF file could not be written";
        return false;
    }
    out.resize(stream.GetLength());
    stream.CopyTo(reinterpret_cast<char*>(out.data()), out.size());
    return true;
}

}  // namespace

void InstallGifCodec()
{
    // A handler already present is kept; AddHandler takes ownership of a new one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF))
        wxImage::AddHandler(new wxGIFHandler);
    SetGifCodec({ DecodeGif, EncodeGif });
}

}  // namespace velmora
