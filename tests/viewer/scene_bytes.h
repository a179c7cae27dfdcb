// Builds scene records byte by byte from the layout, for the reader tests: every level's
// version string can be chosen, so the version rule is tested at each one.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace velmora::test {

class RecordBytes {
public:
    RecordBytes& I32(std::int32_t v)
    {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            m_bytes += char(u >> (8 * i));
        return *this;
    }
    RecordBytes& F32(float v)
    {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return I32(static_cast<std::int32_t>(u));
    }
    RecordBytes& F64(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            m_bytes += char(u >> (8 * i));
        return *this;
    }
    RecordBytes& Str(const std::string& s)
    {
        I32(static_cast<std::int32_t>(s.size()));
        m_bytes += s;
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The versions of the nine levels of a one-group scene with one mesh of one triangle and one
// facet list of two points, in record order.
enum Level { kScene, kGroups, kGroup, kMeshes, kMesh, kTriangles, kFacetLists, kFacetList, kPoints, kLevels };

inline std::string OneGroupScene(const std::string (&versions)[kLevels], const std::string& name = "Ala\xe8")
{
    RecordBytes b;
    b.Str(versions[kScene]);
    for (float v : {-1.f, 2.f, -3.f, 4.f, -5.f, 6.f, 0.5f, 0.5f, 0.5f})
        b.F32(v);
    b.I32(200).I32(3);
    b.Str(versions[kGroups]).I32(1);
    b.Str(versions[kGroup]).Str(name).I32(0);
    b.Str(versions[kMeshes]).I32(1);
    b.Str(versions[kMesh]).I32(0x00123456).I32(0).I32(2);
    b.Str(versions[kTriangles]).I32(1);
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.5})
        b.F64(v);
    b.Str(versions[kFacetLists]).I32(1);
    b.Str(versions[kFacetList]).I32(0x00FFFF00).I32(1).I32(1).I32(0).I32(0).I32(3).I32(1);
    b.F64(0).F64(0).F64(1);
    b.Str(versions[kPoints]).I32(2);
    for (double v : {0.25, 0.5, 0.75, -1.0, -2.0, -3.0})
        b.F64(v);
    return b.Bytes();
}

inline std::string OneGroupScene()
{
    const std::string v[kLevels] = {"v1.00", "v1.00", "v1.00", "v1.00", "v1.00",
                                    "v1.00", "v1.00", "v1.00", "v1.00"};
    return OneGroupScene(v);
}

}  // namespace velmora::test
