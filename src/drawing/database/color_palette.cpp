/*
 * Keeps the 256-entry colour table of a drawing and moves it between memory, record streams and
 * palette files. ToBytes and FromBytes are the one place where colours become bytes and back, so
 * the stream form and the file form are the same 1,024 bytes. Construction and Reset start from
 * the factory table, and loading then overwrites entries in place. The maps of used colours are
 * separate from the table: they change only when a drawing is scanned, not when colours are loaded
 * or reset.
 */
#include "drawing/database/color_palette.h"

#include "drawing/database/disk_file.h"
#include "drawing/database/stream_fields.h"
#include "drawing/model/closed_profile.h"
#include "drawing/model/vgx_curves.h"
#include "platform/string_table.h"
#include "shared/files/byte_stream.h"

#include <cstring>

namespace velmora {

namespace {

// Reset copies this over m_aColors by the size of that array, so it must keep 256 entries of the
// same type. The position of a value is its colour index.
constexpr COLORREF kFactory[256] = {
    0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x000000,
    0x808080, 0xC0C0C0, 0x0000FF, 0x7F7FFF, 0x0000CC, 0x6666CC, 0x000099, 0x4C4C99,
    0x00007F, 0x3F3F7F, 0x00004C, 0x26264C, 0x003FFF, 0x7F9FFF, 0x0033CC, 0x667FCC,
    0x002699, 0x4C5F99, 0x001F7F, 0x3F4F7F, 0x00134C, 0x262F4C, 0x007FFF, 0x7FBFFF,
    0x0066CC, 0x6699CC, 0x004C99, 0x4C7299, 0x003F7F, 0x3F5F7F, 0x00264C, 0x26394C,
    0x00BFFF, 0x7FDFFF, 0x0099CC, 0x66B2CC, 0x007299, 0x4C8599, 0x005F7F, 0x3F6F7F,
    0x00394C, 0x26424C, 0x00FFFF, 0x7FFFFF, 0x00CCCC, 0x66CCCC, 0x009999, 0x4C9999,
    0x007F7F, 0x3F7F7F, 0x004C4C, 0x264C4C, 0x00FFBF, 0x7FFFDF, 0x00CC99, 0x66CCB2,
    0x009972, 0x4C9985, 0x007F5F, 0x3F7F6F, 0x004C39, 0x264C42, 0x00FF7F, 0x7FFFBF,
    0x00CC66, 0x66CC99, 0x00994C, 0x4C9972, 0x007F3F, 0x3F7F5F, 0x004C26, 0x264C39,
    0x00FF3F, 0x7FFF9F, 0x00CC33, 0x66CC7F, 0x009926, 0x4C995F, 0x007F1F, 0x3F7F4F,
    0x004C13, 0x264C2F, 0x00FF00, 0x7FFF7F, 0x00CC00, 0x66CC66, 0x009900, 0x4C994C,
    0x007F00, 0x3F7F3F, 0x004C00, 0x264C26, 0x3FFF00, 0x81FF7F, 0x33CC00, 0x7FCC66,
    0x269900, 0x5F994C, 0x1F7F00, 0x4F7F3F, 0x134C00, 0x2F4C26, 0x7FFF00, 0xBFFF7F,
    0x66CC00, 0x99CC66, 0x4C9900, 0x72994C, 0x3F7F00, 0x5F7F3F, 0x264C00, 0x394C26,
    0xBFFF00, 0xDFFF7F, 0x99CC00, 0xB2CC66, 0x729900, 0x85994C, 0x5F7F00, 0x6F7F3F,
    0x394C00, 0x424C26, 0xFFFF00, 0xFFFF7F, 0xCCCC00, 0xCCCC66, 0x999900, 0x99994C,
    0x7F7F00, 0x7F7F3F, 0x4C4C00, 0x4C4C26, 0xFFBF00, 0xFFDF7F, 0xCC9900, 0xCCB266,
    0x997200, 0x99854C, 0x7F5F00, 0x7F6F3F, 0x4C3900, 0x4C4226, 0xFF7F00, 0xFFBF7F,
    0xCC6600, 0xCC9966, 0x994C00, 0x99724C, 0x7F3F00, 0x7F5F3F, 0x4C2600, 0x4C3926,
    0xFF3F00, 0xFF9F7F, 0xCC3300, 0xCC7F66, 0x992600, 0x995F4C, 0x7F1F00, 0x7F4F3F,
    0x4C1300, 0x4C2F26, 0xFF0000, 0xFF7F7F, 0xCC0000, 0xCC6666, 0x990000, 0x994C4C,
    0x7F0000, 0x7F3F3F, 0x4C0000, 0x4C2626, 0xFF003F, 0xFF7F9F, 0xCC0033, 0xCC667F,
    0x990026, 0x994C5F, 0x7F001F, 0x7F3F4F, 0x4C0013, 0x4C262F, 0xFF007F, 0xFF7FBF,
    0xCC0066, 0xCC6699, 0x99004C, 0x994C72, 0x7F003F, 0x7F3F5F, 0x4C0026, 0x4C2639,
    0xFF00BF, 0xFF7FDF, 0xCC0099, 0xCC66B2, 0x990072, 0x994C85, 0x7F005F, 0x7F3F6F,
    0x4C0039, 0x4C2642, 0xFF00FF, 0xFF7FFF, 0xCC00CC, 0xCC66CC, 0x990099, 0x994C99,
    0x7F007F, 0x7F3F7F, 0x4C004C, 0x4C264C, 0xBF00FF, 0xDF7FFF, 0x9900CC, 0xB266CC,
    0x720099, 0x854C99, 0x5F007F, 0x6F3F7F, 0x39004C, 0x42264C, 0x7F00FF, 0xBF7FFF,
    0x6600CC, 0x9966CC, 0x4C0099, 0x724C99, 0x3F007F, 0x5F3F7F, 0x26004C, 0x39264C,
    0x3F00FF, 0x9F7FFF, 0x3300CC, 0x7F66CC, 0x260099, 0x5F4C99, 0x1F007F, 0x4F3F7F,
    0x13004C, 0x2F264C, 0x333333, 0x5B5B5B, 0x848484, 0xADADAD, 0xD6D6D6, 0xFFFFFF,
};

// 256 entries of four bytes each.
constexpr std::size_t kTableBytes = 1024;

// Writes each colour lowest byte first by shifting, so the result does not depend on the machine's
// byte order. Index i starts at byte 4 * i: index 7 fills bytes 28 to 31.
void ToBytes(const COLORREF* colors, std::uint8_t* bytes)
{
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 4; ++k)
            bytes[4 * i + k] = static_cast<std::uint8_t>(colors[i] >> (8 * k));
}

// Fills the entries the bytes cover whole; the rest keep their values.
void FromBytes(const std::uint8_t* bytes, std::size_t n, COLORREF* colors)
{
    // An entry is taken only when all four of its bytes are there. With n = 10, entries 0 and 1
    // are filled; entry 2 would need 12 bytes and keeps its value.
    for (std::size_t i = 0; i < 256 && 4 * i + 4 <= n; ++i) {
        COLORREF c = 0;
        for (int k = 0; k < 4; ++k)
            c |= static_cast<COLORREF>(bytes[4 * i + k]) << (8 * k);
        colors[i] = c;
    }
}

}  // namespace

const COLORREF* FactoryPalette()
{
    return kFactory;
}

std::string ByLayerWord()
{
    return LoadString(kStrByLayer);
}

std::string ByBlockWord()
{
    return LoadString(kStrByBlock);
}

// The colour array and both maps have no initializers in the class, so they are filled here. Reset
// can already rely on m_bAltBackground, which its member initializer has set.
CColorPaletteDlg::CColorPaletteDlg()
{
    std::memset(m_aUsedOutline, 0, sizeof m_aUsedOutline);
    std::memset(m_aUsedFill, 0, sizeof m_aUsedFill);
    Reset();
}

COLORREF CColorPaletteDlg::GetColor(int index) const
{
    // The by-layer and by-block values -1 and -2 also land here and give 0, so they have to be
    // resolved before the call.
    return index < 0 || index > 255 ? 0 : m_aColors[index];
}

void CColorPaletteDlg::SetDarkBackground(bool dark)
{
    // Overwrites the table entries themselves, so the change is saved with the table and is lost
    // at the next Reset or full load.
    m_aColors[0] = m_aColors[7] = dark ? 0xFFFFFF : 0x000000;
}

bool CColorPaletteDlg::ContainsColor(COLORREF c) const
{
    for (COLORREF entry : m_aColors)
        if (entry == c)
            return true;
    return false;
}

// Clears both maps first, so they describe only the drawing scanned last. Entities directly in the
// drawing are examined; those inside referenced blocks are not followed.
void CColorPaletteDlg::MarkUsedColors(CVGXCurves& drawing)
{
    std::memset(m_aUsedOutline, 0, sizeof m_aUsedOutline);
    std::memset(m_aUsedFill, 0, sizeof m_aUsedFill);
    for (int i = 0; i < drawing.GetSize(); ++i) {
        const CCurveEntity& e = *drawing.GetAt(i);
        // Negative colours are not table indexes, and the range test keeps them from writing
        // outside the map.
        if (e.color >= 0 && e.color < 256)
            m_aUsedOutline[e.color] = 1;
        if (const CProfileData* p = e.Profile(); p && p->fillColor >= 0 && p->fillColor < 256)
            m_aUsedFill[p->fillColor] = 1;
    }
}

bool CColorPaletteDlg::ReadTable(CRecordStream* stream)
{
    if (!stream)
        return false;
    // Reading into a local buffer first means a short read cannot leave the table half replaced.
    std::uint8_t bytes[kTableBytes];
    if (ReadRaw(*stream, bytes, kTableBytes))
        FromBytes(bytes, kTableBytes, m_aColors);
    return true;
}

bool CColorPaletteDlg::WriteTable(CRecordStream* stream) const
{
    if (!stream)
        return false;
    std::uint8_t bytes[kTableBytes];
    ToBytes(m_aColors, bytes);
    WriteRaw(*stream, bytes, kTableBytes);
    return true;
}

void CColorPaletteDlg::Reset()
{
    std::memcpy(m_aColors, kFactory, sizeof m_aColors);
    // m_bAltBackground selects which of the two configured backgrounds is taken, so a change to
    // that flag shows in m_crBackground only after another Reset.
    m_crBackground = m_bAltBackground ? DrawingSettings().m_crAltBackground : DrawingSettings().m_crBackground;
}

bool CColorPaletteDlg::LoadFromFile(const std::filesystem::path& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    // Fills entries in place without a Reset first: a 100-byte file replaces entries 0 to 24, and
    // the others keep whatever colours they had.
    FromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() < kTableBytes ? bytes.size() : kTableBytes,
              m_aColors);
    return true;
}

bool CColorPaletteDlg::SaveToFile(const std::filesystem::path& path) const
{
    std::uint8_t bytes[kTableBytes];
    ToBytes(m_aColors, bytes);
    CByteWriter w;
    w.WriteBytes(bytes, kTableBytes);
    return WriteWholeFile(path, w);
}

}  // namespace velmora
