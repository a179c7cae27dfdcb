/*
 * Reads and writes the scene record and derives the box, centre and normalising transform. Reading
 * goes through RecordReader, level by level, into a fresh scene whose content is moved into the
 * live one only after the last byte was accepted. Writing goes through the single template
 * WriteRecord, over a byte writer or over a file in chunks, so both give the same bytes. The read
 * functions and WriteRecord must visit the fields in the same order: a change to one needs the
 * same change in the other. PrepareForView relies on the box and centre, which come from the
 * record or from ComputeBounds.
 */
#include "viewer/scene3d.h"

#include "platform/reporter.h"
#include "shared/files/atomic_file.h"
#include "shared/files/byte_stream.h"
#include "shared/files/cp1252.h"
#include "shared/files/file_exception.h"
#include "viewer/viewer_messages.h"

#include <algorithm>
#include <bit>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

void ReportFileOpenError(const std::filesystem::path& path, int error)
{
    int cause = FileCauseFromErrno(error);
    // The cause is an offset from the message base, so a value outside the known range would pick
    // some unrelated message; it becomes the generic cause instead.
    if (cause < kFileNone || cause > kFileEndOfFile)
        cause = kFileGeneric;
    ReportError(kMsgFileExceptionBase + cause, path.string().c_str());
}

bool ReadCString(CByteReader& in, std::string& text)
{
    text.clear();
    std::int32_t n = 0;
    if (!in.ReadInt32(n))
        return false;
    // Checked before the string is allocated: a length of -1, or of 1000 with 20 bytes left, fails
    // the reader and leaves the text empty.
    if (n < 0 || !in.Require(static_cast<std::uint64_t>(n))) {
        in.Fail();
        return false;
    }
    std::string bytes(static_cast<size_t>(n), '\0');
    if (n > 0 && !in.ReadBytes(bytes.data(), bytes.size()))
        return false;
    text = Cp1252ToUtf8(bytes);
    return true;
}

// The stored length counts Windows-1252 bytes, not UTF-8 ones: "é" is two bytes in the program and
// is written as length 1 and one byte.
void WriteCString(CByteWriter& out, std::string_view text)
{
    std::string bytes = Utf8ToCp1252(text);
    out.WriteInt32(static_cast<std::int32_t>(bytes.size()));
    out.WriteBytes(bytes.data(), bytes.size());
}

namespace {

// The smallest number of bytes each element of an array can take, for the count checks.
constexpr size_t kMinVersion = 4;
// A string takes at least its 4 length bytes, so an array without elements takes 4 + 4 = 8.
constexpr size_t kMinArray = kMinVersion + 4;
// Version, name length and visible flag, then two empty arrays: 4 + 4 + 4 + 16 = 28 bytes.
constexpr size_t kMinGroup = kMinVersion + 4 + 4 + 2 * kMinArray;
constexpr size_t kMinMesh = kMinVersion + 3 * 4 + kMinArray;
// 4 + 28 + 24 + 8 = 64 bytes. A field added to the record must be added here too. A minimum set
// too high would refuse good files.
constexpr size_t kMinFacetList = kMinVersion + 7 * 4 + 3 * 8 + kMinArray;
constexpr size_t kTriangleBytes = 9 * 8;
constexpr size_t kPointBytes = 3 * 8;

// Keeps the reason for a refusal beside the byte reader, which knows only that it failed. Its
// methods return false on failure, so calls can be chained with && in record order and stop at the
// first bad field.
class RecordReader {
public:
    explicit RecordReader(CByteReader& in) : m_in(in) {}

    // The version string of one level: ours or older reads on, newer stops the whole record.
    bool Version()
    {
        std::int32_t n = 0;
        if (!m_in.ReadInt32(n))
            return false;
        if (n < 0 || !m_in.Require(static_cast<std::uint64_t>(n)))
            return Damage();
        std::string stored(static_cast<size_t>(n), '\0');
        if (n > 0 && !m_in.ReadBytes(stored.data(), stored.size()))
            return false;
        // The comparison is by bytes: "v1.00" and "v0.90" pass, "v1.01" and "v10.00" are newer,
        // the last because '0' sorts after '.'.
        if (std::string_view(stored) > kSceneVersion) {
            m_error = SceneReadError::NewerVersion;
            m_in.Fail();
            return false;
        }
        return true;
    }

    // Reads an element count and refuses it when that many elements of the smallest size cannot
    // fit in what is left: 4 groups need at least 112 bytes. This bounds the reserve calls that
    // follow.
    bool Count(std::int32_t& count, size_t minBytes)
    {
        if (!m_in.ReadInt32(count))
            return false;
        if (count < 0 || !m_in.Require(static_cast<std::uint64_t>(count), minBytes))
            return Damage();
        return true;
    }

    bool Int(std::int32_t& v) { return m_in.ReadInt32(v); }
    bool Float(float& v) { return m_in.ReadFloat(v); }
    bool Vector(CVector3& v) { return m_in.ReadDouble(v.x) && m_in.ReadDouble(v.y) && m_in.ReadDouble(v.z); }
    bool String(std::string& s) { return ReadCString(m_in, s); }

    bool Damage()
    {
        m_in.Fail();
        return false;
    }
    SceneReadError Error() const
    {
        // A newer version fails the byte reader as well, so the kept reason has to be looked at
        // first or it would be taken for damage.
        if (m_error != SceneReadError::None)
            return m_error;
        return m_in.Failed() ? SceneReadError::Damaged : SceneReadError::None;
    }
    CByteReader& In() { return m_in; }

private:
    CByteReader& m_in;
    SceneReadError m_error = SceneReadError::None;
};

bool ReadMesh(RecordReader& r, CSceneMesh& m)
{
    std::int32_t count = 0;
    // The first Version belongs to the mesh and the second to its triangle array.
    if (!r.Version() || !r.Int(m.Colour) || !r.Int(m.TwoSided) || !r.Int(m.Layer) || !r.Version() ||
        !r.Count(count, kTriangleBytes))
        return false;
    // A mould mesh holds millions of triangles: each is taken as one block of 72 bytes (the count
    // was checked against the bytes left above) rather than through nine checked reads.
    m.Triangles.reserve(static_cast<size_t>(count));
    unsigned char raw[kTriangleBytes];
    for (std::int32_t i = 0; i < count; ++i) {
        if (!r.In().ReadBytes(raw, kTriangleBytes))
            return false;
        double v[9];
        for (int k = 0; k < 9; ++k) {
            std::uint64_t u = 0;
            // The bytes are joined from the highest down, so the result does not depend on the
            // machine's byte order: 00 00 00 00 00 00 F0 3F becomes 0x3FF0000000000000, which is
            // 1.0.
            for (int b = 7; b >= 0; --b)
                u = (u << 8) | raw[8 * k + b];
            v[k] = std::bit_cast<double>(u);
        }
        CSceneTriangle& t = m.Triangles.emplace_back();
        t.V1 = { v[0], v[1], v[2] };
        t.V2 = { v[3], v[4], v[5] };
        t.V3 = { v[6], v[7], v[8] };
    }
    return true;
}

bool ReadFacetList(RecordReader& r, CSceneFacetList& f)
{
    std::int32_t count = 0;
    // The values are taken as they stand: an unknown primitive type does not refuse the record.
    if (!r.Version() || !r.Int(f.Colour) || !r.Int(f.PrimitiveType) || !r.Int(f.FlipNormals) ||
        !r.Int(f.TwoSided) || !r.Int(f.Winding) || !r.Int(f.Layer) || !r.Int(f.UseFixedNormal) ||
        !r.Vector(f.FixedNormal) || !r.Version() || !r.Count(count, kPointBytes))
        return false;
    f.Points.reserve(static_cast<size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        CVector3 p;
        if (!r.Vector(p))
            return false;
        f.Points.push_back(p);
    }
    return true;
}

bool ReadGroup(RecordReader& r, CSceneGroup& g)
{
    std::int32_t count = 0;
    if (!r.Version() || !r.String(g.Name) || !r.Int(g.Visible) || !r.Version() || !r.Count(count, kMinMesh))
        return false;
    g.Meshes.reserve(static_cast<size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto m = std::make_unique<CSceneMesh>();
        if (!ReadMesh(r, *m))
            return false;
        g.Meshes.push_back(std::move(m));
    }
    // The same counter now serves the facet lists, whose array starts right after the last mesh.
    if (!r.Version() || !r.Count(count, kMinFacetList))
        return false;
    g.FacetLists.reserve(static_cast<size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto f = std::make_unique<CSceneFacetList>();
        if (!ReadFacetList(r, *f))
            return false;
        g.FacetLists.push_back(std::move(f));
    }
    return true;
}

// The record writer over any byte sink: a CByteWriter, or the chunks of a file being written.
template <class Sink>
class RecordWriter {
public:
    explicit RecordWriter(Sink& sink) : m_sink(sink) {}

    void Int(std::int32_t v) { Put(&v, 4); }
    void Float(float v) { Put(&v, 4); }
    void Double(double v) { Put(&v, 8); }
    void Vector(const CVector3& v)
    {
        double d[3] = {v.x, v.y, v.z};
        Put(d, sizeof d);
    }
    void String(std::string_view text)
    {
        std::string bytes = Utf8ToCp1252(text);
        Int(static_cast<std::int32_t>(bytes.size()));
        Put(bytes.data(), bytes.size());
    }
    void Version() { String(kSceneVersion); }
    bool Count(size_t n)
    {
        // A larger number does not fit the record's int32 and would be stored as a negative or
        // wrong count, so the whole write is given up.
        if (n > 0x7fffffff)
            return false;
        Int(static_cast<std::int32_t>(n));
        return true;
    }

private:
    // Put hands over values as they lie in memory, so the build must stop on a machine whose byte
    // order is not the record's.
    static_assert(std::endian::native == std::endian::little, "the record is little-endian");
    void Put(const void* p, size_t n) { m_sink.Put(p, n); }
    Sink& m_sink;
};

// Returns false only for a count too large to store, and the sink has by then taken the bytes
// before it, so the caller must discard them. Failures of the sink itself are not seen here; the
// callers ask for them afterwards.
template <class Sink>
bool WriteRecord(const CScene3D& s, Sink& sink)
{
    RecordWriter<Sink> w(sink);
    w.Version();
    for (float v : {s.xmin, s.xmax, s.ymin, s.ymax, s.zmin, s.zmax, s.cx, s.cy, s.cz})
        w.Float(v);
    w.Int(s.Transparency);
    w.Int(s.HighestLayer);
    w.Version();
    if (!w.Count(s.Groups.size()))
        return false;
    for (const auto& g : s.Groups) {
        w.Version();
        w.String(g->Name);
        w.Int(g->Visible);
        w.Version();
        if (!w.Count(g->Meshes.size()))
            return false;
        for (const auto& m : g->Meshes) {
            w.Version();
            w.Int(m->Colour);
            w.Int(m->TwoSided);
            w.Int(m->Layer);
            w.Version();
            if (!w.Count(m->Triangles.size()))
                return false;
            for (const CSceneTriangle& t : m->Triangles) {
                w.Vector(t.V1);
                w.Vector(t.V2);
                w.Vector(t.V3);
            }
        }
        w.Version();
        if (!w.Count(g->FacetLists.size()))
            return false;
        for (const auto& f : g->FacetLists) {
            w.Version();
            for (std::int32_t v : {f->Colour, f->PrimitiveType, f->FlipNormals, f->TwoSided, f->Winding, f->Layer,
                                   f->UseFixedNormal})
                w.Int(v);
            w.Vector(f->FixedNormal);
            w.Version();
            if (!w.Count(f->Points.size()))
                return false;
            for (const CVector3& p : f->Points)
                w.Vector(p);
        }
    }
    return true;
}

struct ByteWriterSink {
    CByteWriter& out;
    void Put(const void* p, size_t n) { out.WriteBytes(p, n); }
};

// Gathers the record in chunks and hands each to the file.
class FileSink {
public:
    explicit FileSink(CAtomicFileWriter& file) : m_file(file) { m_buffer.reserve(kChunk); }
    // Flushes before a piece that would pass the 1 MiB chunk: with 1,048,560 bytes gathered, a
    // 24-byte vector sends those out first. A longer piece is held whole. The end of the record
    // stays in the buffer until the caller flushes.
    void Put(const void* p, size_t n)
    {
        if (m_buffer.size() + n > kChunk)
            Flush();
        m_buffer.append(static_cast<const char*>(p), n);
    }
    bool Flush()
    {
        // Put ignores the result of Flush, so a failed write is remembered in m_ok, and a later
        // good write does not clear it.
        if (!m_buffer.empty() && !m_file.Write(m_buffer))
            m_ok = false;
        m_buffer.clear();
        return m_ok;
    }

private:
    static constexpr size_t kChunk = 1 << 20;
    CAtomicFileWriter& m_file;
    std::string m_buffer;
    bool m_ok = true;
};

}  // namespace

// On false the writer may already hold part of a record.
bool CScene3D::Write(CByteWriter& out) const
{
    ByteWriterSink sink{out};
    return WriteRecord(*this, sink) && !out.Failed();
}

bool CScene3D::Read(CByteReader& in, const std::string& source, SceneReadError* error)
{
    RecordReader r(in);
    // The record is built up here, so a failure at any depth just drops it and the live scene is
    // never half replaced.
    CScene3D fresh;
    std::int32_t count = 0;
    bool ok = r.Version();
    for (float* v : {&fresh.xmin, &fresh.xmax, &fresh.ymin, &fresh.ymax, &fresh.zmin, &fresh.zmax, &fresh.cx,
                     &fresh.cy, &fresh.cz})
        ok = ok && r.Float(*v);
    ok = ok && r.Int(fresh.Transparency) && r.Int(fresh.HighestLayer) && r.Version() && r.Count(count, kMinGroup);
    if (ok) {
        try {
            fresh.Groups.reserve(static_cast<size_t>(count));
            for (std::int32_t i = 0; ok && i < count; ++i) {
                auto g = std::make_unique<CSceneGroup>();
                ok = ReadGroup(r, *g);
                fresh.Groups.push_back(std::move(g));
            }
        } catch (const std::bad_alloc&) {
            // A count can pass the check against the bytes left and still need too much memory,
            // for a triangle takes 72 bytes in the record and twice that in the scene. Running out
            // is treated as damage rather than ending the program.
            ok = r.Damage();
        }
    }
    // Nothing may follow the record.
    if (ok && !in.AtEnd())
        ok = r.Damage();
    SceneReadError e = ok ? SceneReadError::None : r.Error();
    if (!ok && e == SceneReadError::None)
        e = SceneReadError::Damaged;
    if (error)
        *error = e;
    if (e == SceneReadError::NewerVersion)
        ReportError(kMsgNewerVersion, source.c_str());
    if (!ok)
        return false;
    TakeContentOf(fresh);
    return true;
}

// Transform and Restored are left alone. Items just read have no buffer yet, so Draw passes over
// them until RestoreBuffers has run. The other scene must not be this one, since its groups are
// cleared at the end.
void CScene3D::TakeContentOf(CScene3D& other)
{
    xmin = other.xmin, xmax = other.xmax, ymin = other.ymin, ymax = other.ymax, zmin = other.zmin, zmax = other.zmax;
    cx = other.cx, cy = other.cy, cz = other.cz;
    Groups = std::move(other.Groups);
    other.Groups.clear();
    Transparency = other.Transparency;
    HighestLayer = other.HighestLayer;
}

bool CScene3D::ReadFile(const std::filesystem::path& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ReportFileOpenError(path, errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int error = errno ? errno : EINVAL;
        close(fd);
        ReportFileOpenError(path, S_ISDIR(st.st_mode) ? EISDIR : error);
        return false;
    }
    // The file is parsed where it lies: mapped, not copied.
    const size_t size = static_cast<size_t>(st.st_size);
    // mmap refuses a length of 0, so an empty file is not mapped; the reader gets no bytes, fails
    // on the first version string and the file is reported as damaged.
    void* view = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : nullptr;
    // Saved at once, because close may change errno. The mapping stays valid after the descriptor
    // is closed.
    int mapErrno = errno;
    close(fd);
    if (view == MAP_FAILED) {
        ReportFileOpenError(path, mapErrno);
        return false;
    }
    CByteReader in(view, view ? size : 0);
    SceneReadError error = SceneReadError::None;
    // The mapping may go right after this call, since the scene holds its own copies. Read has
    // already reported a newer version, so only damage still needs a message.
    bool ok = Read(in, path.string(), &error);
    if (view)
        munmap(view, size);
    if (!ok && error == SceneReadError::Damaged)
        ReportError(kMsgDamagedFile, path.string().c_str());
    return ok;
}

bool CScene3D::WriteFile(const std::filesystem::path& path) const
{
    CAtomicFileWriter file(path);
    // Cleared so that a failure that sets no errno is reported as EIO and not with a leftover from
    // an earlier call.
    errno = 0;
    if (!file.Open()) {
        ReportFileOpenError(path, errno ? errno : EIO);
        return false;
    }
    FileSink sink(file);
    if (!WriteRecord(*this, sink)) {
        file.Abandon();
        return false;
    }
    errno = 0;
    // The flush must come first, as the last chunk is still in memory, and a failed flush keeps
    // Commit from putting an incomplete file in place.
    if (!sink.Flush() || !file.Commit()) {
        ReportFileOpenError(path, errno ? errno : EIO);
        return false;
    }
    return true;
}

// Scales the longest side of the box to 1000 units about the centre, with one factor for all axes
// to keep the proportions: a box of 200 by 50 by 20 gets 1000 / 200 = 5. Once fixed, later scenes
// keep that scale, but their normals are still computed.
void CScene3D::PrepareForView()
{
    if (!Transform.fixed) {
        double dx = double(xmax) - double(xmin), dy = double(ymax) - double(ymin), dz = double(zmax) - double(zmin);
        double e = std::max({dx, dy, dz});
        // A box that is a single point would divide by zero; the transform then stays as it was.
        if (e >= 1e-7) {
            Transform.sx = Transform.sy = Transform.sz = 1000.0 / e;
            Transform.tx = cx, Transform.ty = cy, Transform.tz = cz;
            // A scene without groups does not fix the transform, so the first one with content can
            // still set its own.
            if (!Groups.empty())
                Transform.fixed = true;
        }
    }
    for (auto& g : Groups)
        for (auto& m : g->Meshes)
            m->ComputeNormals();
}

// Needs only the geometry, and layers below 0 do not count. Without any point the old box stays
// and the centre is taken from it.
void CScene3D::ComputeBounds()
{
    HighestLayer = 0;
    bool first = true;
    auto visit = [&](const CVector3& p) {
        float x = float(p.x), y = float(p.y), z = float(p.z);
        // The first point sets both ends of each range. Starting from 0 would pull the origin in:
        // x values 10 and 30 give 10 to 30 with centre 20, not 0 to 30.
        if (first) {
            xmin = xmax = x, ymin = ymax = y, zmin = zmax = z;
            first = false;
            return;
        }
        xmin = std::min(xmin, x), xmax = std::max(xmax, x);
        ymin = std::min(ymin, y), ymax = std::max(ymax, y);
        zmin = std::min(zmin, z), zmax = std::max(zmax, z);
    };
    for (const auto& g : Groups) {
        for (const auto& m : g->Meshes) {
            HighestLayer = std::max(HighestLayer, m->Layer);
            for (const CSceneTriangle& t : m->Triangles) {
                visit(t.V1);
                visit(t.V2);
                visit(t.V3);
            }
        }
        for (const auto& f : g->FacetLists) {
            HighestLayer = std::max(HighestLayer, f->Layer);
            for (const CVector3& p : f->Points)
                visit(p);
        }
    }
    cx = (xmin + xmax) / 2, cy = (ymin + ymax) / 2, cz = (zmin + zmax) / 2;
}

// The reference stays valid when more groups are added, because the vector holds pointers; it ends
// when the groups are cleared or replaced.
CSceneGroup& CScene3D::FindOrAddGroup(const std::string& name)
{
    for (auto& g : Groups)
        if (g->Name == name)
            return *g;
    Groups.push_back(std::make_unique<CSceneGroup>());
    Groups.back()->Name = name;
    return *Groups.back();
}

bool CScene3D::HasGroup(const std::string& name) const
{
    return std::any_of(Groups.begin(), Groups.end(), [&](const auto& g) { return g->Name == name; });
}

// The scale and offset keep their values; only the next PrepareForView may replace them.
void CScene3D::Clear()
{
    Groups.clear();
    Transform.fixed = false;
}

}  // namespace velmora
