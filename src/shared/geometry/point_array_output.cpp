// The three output forms of a point array: DXF polylines, coordinate text and the binary point
// list (with its reader).

#include "shared/geometry/point_array.h"

#include "platform/text_format.h"
#include "shared/files/atomic_file.h"
#include "shared/files/byte_stream.h"
#include "shared/settings/unita_misura.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Text files of the program end their lines in CR LF, as the Windows text mode wrote them.
constexpr std::string_view kPolylineHeader = "  0\r\nPOLYLINE\r\n  8\r\n7\r\n  6\r\nCONTINUOUS\r\n 66\r\n  1\r\n";
constexpr std::string_view kClosedFlag = " 70\r\n     1\r\n";
constexpr std::string_view kSequenceEnd = "  0\r\nSEQEND\r\n";
constexpr std::size_t kBytesPerPoint = 16;

// "%<width>.<decimals>f": right-aligned in at least `width` characters.
std::string Fixed(double value, int width, int decimals)
{
    std::string text = velmora::FormatFixed(value, decimals);
    if (text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

// Millimetres in the program's unit; millimetres when no units holder exists (tools and tests
// that run without the application).
double FromMm(double mm)
{
    return velmora::g_pUnitaMisura != nullptr ? velmora::g_pUnitaMisura->FromMm(mm) : mm;
}

// Whether points [begin, end) close within `distance` (as CPointArray::IsClosedWithin).
bool RunClosesWithin(const std::vector<std::unique_ptr<CPenPoint>>& points, std::size_t begin, std::size_t end,
                     double distance)
{
    if (!(distance > 0.0) || end < begin + 3)
        return false;
    const CPenPoint& first = *points[begin];
    const auto away = [&](const CPenPoint& p) { return std::hypot(p.x - first.x, p.y - first.y); };
    if (!(away(*points[end - 1]) < distance))
        return false;
    for (std::size_t i = begin + 1; i + 1 < end; ++i)
        if (away(*points[i]) > distance)
            return true;
    return false;
}

}  // namespace

bool CPointArray::IsClosedWithin(double distance) const
{
    return RunClosesWithin(m_points, 0, m_points.size(), distance);
}

bool CPointArray::WriteDxfPolyline(velmora::CAtomicFileWriter& file, double closeWithin) const
{
    // Each entity runs from its start up to the next pen-up point; its header waits for its end
    // to be known, since the closed flag comes before the vertices.
    const auto nextBreak = [&](std::size_t from) {
        while (from < m_points.size() && m_points[from]->pen != 0)
            ++from;
        return from;
    };
    const auto header = [&](std::size_t begin, std::size_t end) {
        file.Write(kPolylineHeader);
        if (RunClosesWithin(m_points, begin, end, closeWithin))
            file.Write(kClosedFlag);
    };
    header(0, nextBreak(0));
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const auto& p = m_points[i];
        if (p->pen == 0) {
            file.Write(kSequenceEnd);
            header(i, nextBreak(i + 1));
        }
        std::string vertex = "  0\r\nVERTEX\r\n  8\r\n7\r\n  10\r\n";
        vertex += velmora::FormatFixed(FromMm(p->x), 3);
        vertex += "\r\n  20\r\n";
        vertex += velmora::FormatFixed(FromMm(p->y), 3);
        vertex += "\r\n";
        file.Write(vertex);
    }
    file.Write(kSequenceEnd);
    return !file.Failed() && file.IsOpen();
}

bool CPointArray::WriteCoordinates(velmora::CAtomicFileWriter& file, double chord) const
{
    // Points in percent of chord, the chord in millimetres.
    const double f = chord * 0.01;
    for (const auto& p : m_points) {
        std::string line = Fixed(FromMm(f * p->x), 10, 5);
        line += '\t';
        line += Fixed(FromMm(f * p->y), 10, 5);
        line += "\r\n";
        file.Write(line);
    }
    return !file.Failed() && file.IsOpen();
}

void CPointArray::SaveToFile(velmora::CByteWriter& stream) const
{
    stream.WriteInt32(static_cast<std::int32_t>(m_points.size()));
    for (const auto& p : m_points) {
        stream.WriteDouble(p->x);
        stream.WriteDouble(p->y);
    }
}

bool CPointArray::SaveToFile(velmora::CAtomicFileWriter& file) const
{
    velmora::CByteWriter stream;
    SaveToFile(stream);
    return file.Write(stream.Bytes().data(), stream.Size());
}

bool CPointArray::LoadFromFile(velmora::CByteReader& stream)
{
    RemoveAll();
    std::int32_t count = 0;
    if (!stream.ReadInt32(count))
        return false;
    if (count < 0) {
        stream.Fail();
        return false;
    }
    if (!stream.Require(static_cast<std::uint64_t>(count), kBytesPerPoint))
        return false;
    m_points.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        double x = 0.0;
        double y = 0.0;
        stream.ReadDouble(x);
        stream.ReadDouble(y);
        if (!std::isfinite(x) || !std::isfinite(y)) {
            RemoveAll();
            stream.Fail();
            return false;
        }
        Add(x, y, 1);
    }
    return !stream.Failed();
}
