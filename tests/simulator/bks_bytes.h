// .bks streams built byte by byte from the format's table, for the tests of the reader (written
// here without the program's own writer, so that a fault in it cannot hide in both).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace velmora::test {

class BksBytes {
public:
    BksBytes& Raw(const void* p, size_t n)
    {
        bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    BksBytes& I32(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes += char((std::uint32_t(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    BksBytes& F32(float v)
    {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return I32(std::int32_t(u));
    }
    BksBytes& F64(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            bytes += char((u >> (8 * i)) & 0xFF);
        return *this;
    }
    BksBytes& U8(std::uint8_t v)
    {
        bytes += char(v);
        return *this;
    }
    BksBytes& Version(const std::string& v) { return I32(std::int32_t(v.size())).Raw(v.data(), v.size()); }
    struct Pt {
        double x, y;
        std::uint8_t flag;
    };
    BksBytes& Path(const std::vector<Pt>& pts)
    {
        I32(std::int32_t(pts.size()));
        for (const Pt& p : pts)
            F64(p.x).F64(p.y).U8(p.flag);
        return *this;
    }
    std::string bytes;
};

// The rows 1 to 16 of a record: compute-bounds, unit, length 100, width 40, thickness 25, the
// three scene offsets as the int32 0, L 10, R 30, offset x 3, dy 5, machine travel 300 x 200,
// resample, step 1.
inline BksBytes& Rows(BksBytes& b, std::int32_t computeBounds, std::int32_t resample, std::int32_t unit = 0)
{
    b.I32(computeBounds).I32(unit).F32(100).F32(40).F32(25);
    b.I32(0).I32(0).I32(0);
    b.F32(10).F32(30).F32(3).F32(5).F32(300).F32(200);
    b.I32(resample).F32(1);
    return b;
}

}  // namespace velmora::test
