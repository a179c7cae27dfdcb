// Helpers of the stored forms of the drawing database over CRecordStream: floats, raw bytes,
// and the field visitors that read, write and copy a record's stored fields in one order.
//
// A record that lists its stored fields once (VisitStored) is written, read and copied by the
// visitors below, so its three forms can never disagree on order or width.
#pragma once

#include "drawing/model/record_stream.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace velmora {

inline void WriteFloat(CRecordStream& s, float v)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    s.WriteInt32(static_cast<std::int32_t>(u));
}

inline bool ReadFloat(CRecordStream& s, float& v)
{
    std::int32_t i = 0;
    const bool ok = s.ReadInt32(i);
    const auto u = static_cast<std::uint32_t>(i);
    std::memcpy(&v, &u, 4);
    return ok;
}

inline void WriteRaw(CRecordStream& s, const void* data, std::size_t n)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < n; ++i)
        s.WriteUInt8(p[i]);
}

inline bool ReadRaw(CRecordStream& s, void* data, std::size_t n)
{
    auto* p = static_cast<std::uint8_t*>(data);
    for (std::size_t i = 0; i < n; ++i)
        if (!s.ReadUInt8(p[i]))
            return false;
    return true;
}

// The version tag every record of the database begins with.
inline void WriteTag(CRecordStream& s)
{
    s.WriteCountedString(GetVersionTag());
}

// 1 when the tag read is not newer than the program's own; a newer one is reported (64033) and
// fails the stream, since the rest of its record cannot be read.
inline bool ReadTag(CRecordStream& s)
{
    return s.CheckVersionTag(GetVersionTag()) != 0;
}

// Visitors of stored fields. A record's VisitStored(v) calls v(field) for each stored field in
// file order; a nested record is visited as v.Record(object), which writes or reads it in its
// own form with name.
struct CFieldWriter {
    CRecordStream& s;
    void operator()(std::int16_t v) { s.WriteInt16(v); }
    void operator()(std::int32_t v) { s.WriteInt32(v); }
    void operator()(std::uint8_t v) { s.WriteUInt8(v); }
    void operator()(char v) { s.WriteUInt8(static_cast<std::uint8_t>(v)); }
    void operator()(float v) { WriteFloat(s, v); }
    void operator()(double v) { s.WriteDouble(v); }
    void operator()(const std::string& v) { s.WriteCountedString(v); }
    template <typename R>
    void Record(const R& r)
    {
        r.Write(s, true);
    }
};

struct CFieldReader {
    CRecordStream& s;
    void operator()(std::int16_t& v) { s.ReadInt16(v); }
    void operator()(std::int32_t& v) { s.ReadInt32(v); }
    void operator()(std::uint8_t& v) { s.ReadUInt8(v); }
    void operator()(char& v)
    {
        std::uint8_t b = 0;
        s.ReadUInt8(b);
        v = static_cast<char>(b);
    }
    void operator()(float& v) { ReadFloat(s, v); }
    void operator()(double& v) { s.ReadDouble(v); }
    void operator()(std::string& v) { s.ReadCountedString(v); }
    template <typename R>
    void Record(R& r)
    {
        if (!s.Failed() && !r.Read(s, true))
            s.Fail();
    }
};

}  // namespace velmora
