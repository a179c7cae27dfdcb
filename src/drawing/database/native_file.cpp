// The native drawing form: signature, units, the six tables and the entity records.
#include "drawing/database/block_reference.h"
#include "drawing/database/block_table.h"
#include "drawing/database/database_messages.h"
#include "drawing/database/drawing_database.h"
#include "drawing/database/line_style.h"
#include "drawing/database/stream_fields.h"
#include "drawing/database/style_table.h"
#include "drawing/database/text_dim_style.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"
#include "platform/reporter.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace velmora {

namespace {

constexpr char kSignature[] = "trwV0.03";
constexpr const char* kCurrentVersion = "V0.03";
// The shortest entity record: an 18-byte header.
constexpr std::size_t kMinRecordBytes = 18;
// Drawings nest inside symbols, line styles, hatch patterns and extra records; a file cannot
// nest them deeper than this (a deeper one is damaged or hostile and would exhaust the stack).
constexpr int kMaxNesting = 32;
thread_local int g_nesting = 0;

class CNestingScope {
public:
    CNestingScope() { ++g_nesting; }
    ~CNestingScope() { --g_nesting; }
    bool TooDeep() const { return g_nesting > kMaxNesting; }
};

void SwapTables(CVGXCurves& a, CVGXCurves& b)
{
    std::swap(a.layers, b.layers);
    std::swap(a.lineStyles, b.lineStyles);
    std::swap(a.styles, b.styles);
    std::swap(a.textStyles, b.textStyles);
    std::swap(a.dimStyles, b.dimStyles);
    std::swap(a.blocks, b.blocks);
}

// A table the drawing lacks (one shared from a drawing made before the database was
// registered) is written as a new one.
template <typename Table>
void WriteTable(const Table* table, CRecordStream& s)
{
    if (table) {
        table->Write(s);
    } else {
        const Table fresh;
        fresh.Write(s);
    }
}

void WriteTables(const CVGXCurves& d, CRecordStream& s)
{
    WriteTable(d.lineStyles, s);
    WriteTable(d.styles, s);
    WriteTable(d.textStyles, s);
    WriteTable(d.dimStyles, s);
    WriteTable(d.layers, s);
    WriteTable(d.blocks, s);
}

bool ReadTables(CVGXCurves& d, CRecordStream& s)
{
    return d.lineStyles->Read(s) && d.styles->Read(s) && d.textStyles->Read(s) && d.dimStyles->Read(s) &&
           d.layers->Read(s) && d.blocks->Read(s, d) && !s.Failed();
}

void WriteHeader(const CVGXCurves& d, CRecordStream& s)
{
    d.WriteSignature(s);
    s.WriteDouble(d.drawingScale);
    s.WriteCountedString(d.unitName);
    s.WriteCountedString(d.unitAbbreviation);
    s.WriteDouble(d.unitFactor);
    s.WriteDouble(d.unitDivisor);
}

bool Fails(CRecordStream& s)
{
    if (!s.Failed())
        return false;
    s.ReportDamaged();
    return true;
}

}  // namespace

void CVGXCurves::WriteSignature(CRecordStream& s) const
{
    WriteRaw(s, kSignature, 9);
}

int CVGXCurves::CheckSignature(CRecordStream& s, std::string& versionOut) const
{
    char buffer[10] = {};
    std::size_t got = 0;
    while (got < 9 && s.ReadUInt8(reinterpret_cast<std::uint8_t&>(buffer[got])))
        ++got;
    // The family mark decides as far as it was read; a stream that ends inside the signature of
    // a drawing nested in another one is a damaged file, not another kind of file.
    const bool otherFamily = std::memcmp(buffer, kSignature, got < 3 ? got : 3) != 0;
    if (otherFamily || (got == 0 && g_nesting <= 1)) {
        s.Fail();
        if (!s.Reported()) {
            s.MarkReported();
            ReportError(kMsgNotADrawing, s.FilePath().c_str());
        }
        return 0;
    }
    if (got < 9) {
        s.ReportDamaged();
        return 0;
    }
    versionOut.assign(buffer + 3, strnlen(buffer + 3, 6));
    if (std::string_view(kCurrentVersion).compare(versionOut) < 0) {
        s.Fail();
        if (!s.Reported()) {
            s.MarkReported();
            ReportError(kMsgNewerVersion, s.FilePath().c_str());
        }
        return 0;
    }
    return 1;
}

int CVGXCurves::Save(CRecordStream& s, bool selectedOnly)
{
    EnsureDrawingTables(*this);
    WriteHeader(*this, s);
    if (!sharedTables)
        WriteTables(*this, s);
    const auto written = [selectedOnly](const CCurveEntity& e) {
        return !e.HasMark() && e.kind >= 1 && (!selectedOnly || (e.flags & kEntitySelected));
    };
    std::int32_t n = 0;
    for (const CCurveEntity* e : m_entities)
        n += written(*e) ? 1 : 0;
    s.WriteInt32(n);
    int result = 1;
    CBusyScope busyScope(*this);
    for (const CCurveEntity* e : m_entities)
        if (written(*e) && !(result = e->WriteRecord(s)))
            break;
    return s.Failed() ? 0 : result;
}

int CVGXCurves::SaveAppended(CRecordStream& s, std::int32_t lastIdBefore)
{
    EnsureDrawingTables(*this);
    WriteHeader(*this, s);
    WriteTables(*this, s);
    const int i = IndexOfId(lastIdBefore + 1);
    s.WriteInt32(i >= 0 ? GetSize() - i : 0);
    if (i < 0)
        return 0;
    CBusyScope busyScope(*this);
    for (int k = i; k < GetSize(); ++k)
        if (!m_entities[static_cast<std::size_t>(k)]->WriteRecord(s))
            return 0;
    return s.Failed() ? 0 : 1;
}

int CVGXCurves::Load(CRecordStream& s, bool clearFirst, bool tablesOnly, bool resolveRelative)
{
    CNestingScope nesting;
    if (nesting.TooDeep()) {
        s.Fail();
        s.ReportDamaged();
        return 0;
    }
    std::string fileVersion;
    if (!CheckSignature(s, fileVersion))
        return 0;
    double scale = 1.0, factor = 1.0, divisor = 1.0;
    std::string name, abbreviation;
    s.ReadDouble(scale);
    s.ReadCountedString(name);
    s.ReadCountedString(abbreviation);
    s.ReadDouble(factor);
    s.ReadDouble(divisor);
    if (Fails(s))
        return 0;

    // Everything is read into a drawing of its own and taken over only when all of it was read:
    // a refused table or a damaged record leaves this drawing as it was.
    EnsureDrawingTables(*this);
    std::unique_ptr<CVGXCurves> work = sharedTables ? std::make_unique<CVGXCurves>(*this) : std::make_unique<CVGXCurves>();
    EnsureDrawingTables(*work);
    if (!sharedTables && !ReadTables(*work, s)) {
        s.ReportDamaged();
        return 0;
    }
    if (!tablesOnly) {
        std::int32_t n = 0;
        if (!s.ReadCount(n, kMinRecordBytes)) {
            s.ReportDamaged();
            return 0;
        }
        work->version = fileVersion;
        for (std::int32_t i = 0; i < n; ++i) {
            CCurveEntity* e = work->NewEntity();
            const int read = e->ReadRecord(s, *work, resolveRelative);
            if (Fails(s))
                return 0;
            const CViewExtents x = e->kind == 27 ? e->GetExtents() : CViewExtents();
            const bool unloaded = e->kind == 27 && std::fabs(x.left) < 1e-7 && std::fabs(x.right) < 1e-7 &&
                                  std::fabs(x.top) < 1e-7 && std::fabs(x.bottom) < 1e-7;
            if (!read || e->kind <= 0 || unloaded)
                work->RemoveLast();
        }
    }
    if (clearFirst)
        RemoveAll();
    if (!sharedTables) {
        SwapTables(*this, *work);
        // References kept from before share the tables just replaced.
        for (int i = 0; i < GetSize(); ++i)
            RehostBlockRef(*GetAt(i), *this);
    }
    drawingScale = scale;
    unitName = name;
    unitAbbreviation = abbreviation;
    unitFactor = factor;
    unitDivisor = divisor;
    if (tablesOnly)
        return 1;
    MoveEntitiesFrom(*work);
    version = kCurrentVersion;
    RecalcExtents();
    ResetLastId();
    return 1;
}

}  // namespace velmora
