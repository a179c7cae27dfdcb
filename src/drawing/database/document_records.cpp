/*
 * Reads the document's side records from a record stream, each behind its tag. The lists share one
 * counted loop that stops at the first element to fail. Plain fields are read in a row and the
 * stream's failure state is asked once afterwards, so the stream has to keep a failure until then.
 */
#include "drawing/database/document_records.h"

#include "drawing/database/block_table.h"
#include "drawing/database/stream_fields.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/record_stream.h"
#include "platform/reporter.h"
#include "platform/string_table.h"

namespace velmora {

namespace {

constexpr const char* kParamsTag = "v1.01";

// The smallest stored filter record: its tag's count, eleven int32 and three string counts.
constexpr std::size_t kMinFilterRecordBytes = 4 + 11 * 4 + 3 * 4;
// Five four-byte fields: the set's tag count, name count and value, then the inner list's tag
// count and element count, 20 bytes in all.
constexpr std::size_t kMinFilterSetBytes = 4 + 4 + 4 + 4 + 4;
constexpr std::size_t kMinNamedRectBytes = 4 + 4 * 8;

bool Same(const std::string& a, const std::string& b)
{
    return CBlockTable::CompareNames(a, b) == 0;
}

// A counted list: its tag, the count, then each element made and read in turn; the first that
// fails ends the list.
template <typename ReadNext>
int ReadCountedList(CRecordStream* s, std::size_t minBytesEach, ReadNext readNext)
{
    if (!s || !ReadTag(*s))
        return 0;
    std::int32_t n = 0;
    if (!s->ReadCount(n, minBytesEach))
        return 0;
    for (std::int32_t i = 0; i < n; ++i)
        if (!readNext())
            return 0;
    return 1;
}

}  // namespace

int CFilterRecord::Read(CRecordStream* s)
{
    if (!s || !ReadTag(*s))
        return 0;
    // The fields go into a local record, so a failure partway leaves this one as it was.
    CFilterRecord r;
    s->ReadInt32(r.value1);
    s->ReadInt32(r.value2);
    s->ReadCountedString(r.pattern1);
    for (std::int32_t& v : r.values3to9)
        s->ReadInt32(v);
    s->ReadCountedString(r.pattern2);
    s->ReadInt32(r.value10);
    s->ReadCountedString(r.pattern3);
    s->ReadInt32(r.value11);
    if (s->Failed())
        return 0;
    *this = r;
    return 1;
}

CFilterRecord* CFilterRecordList::AddNew()
{
    m_records.push_back(std::make_unique<CFilterRecord>());
    return m_records.back().get();
}

int CFilterRecordList::Read(CRecordStream* s)
{
    // The record joins the list before it is read, so one that fails stays at the end with its
    // default values.
    return ReadCountedList(s, kMinFilterRecordBytes, [&] { return AddNew()->Read(s) != 0; });
}

int CFilterSet::Read(CRecordStream* s)
{
    if (!s || !ReadTag(*s))
        return 0;
    // Name and value go straight into the set, so a failed read can leave it partly filled.
    s->ReadCountedString(name);
    s->ReadInt32(value);
    if (s->Failed())
        return 0;
    return records.Read(s);
}

CFilterSet* CFilterSetList::AddNew()
{
    auto set = std::make_unique<CFilterSet>();
    // The new set is not yet counted here: with two sets present the number in its name is 3.
    set->name = MakeDefaultName();
    m_sets.push_back(std::move(set));
    return m_sets.back().get();
}

CFilterSet* CFilterSetList::FindByName(const std::string& name) const
{
    for (const auto& set : m_sets)
        if (Same(set->name, name))
            return set.get();
    return nullptr;
}

std::string CFilterSetList::MakeDefaultName() const
{
    std::string name = FormatString(kMsgFilterSetName, GetSize() + 1);
    while (FindByName(name))
        name += '~';
    return name;
}

int CFilterSetList::Read(CRecordStream* s)
{
    return ReadCountedList(s, kMinFilterSetBytes, [&] { return AddNew()->Read(s) != 0; });
}

CDrawingParams::CDrawingParams() : resolution(DrawingSettings().m_dResolution) {}

int CDrawingParams::Read(CRecordStream* s)
{
    if (!s)
        return 0;
    std::string tag;
    if (!s->ReadCountedString(tag))
        return 0;
    // Comparing "v1.01" with "v1.02" gives a negative result, so a later tag is refused; an equal
    // or earlier one goes on.
    if (std::string_view(kParamsTag).compare(tag) < 0) {
        s->Fail();
        if (!s->Reported()) {
            s->MarkReported();
            ReportError(kMsgNewerVersion, s->FilePath().c_str());
        }
        return 0;
    }
    double a = 0.0, b = 0.0, r = resolution;
    s->ReadDouble(a);
    s->ReadDouble(b);
    // A tag no later than GetVersionTag() brings no resolution, and r then keeps the one this
    // object already has.
    if (std::string_view(GetVersionTag()).compare(tag) < 0)
        s->ReadDouble(r);
    if (s->Failed())
        return 0;
    valueA = a;
    valueB = b;
    resolution = r;
    return 1;
}

void CNamedRectMap::SetRect(const std::string& name, const CViewExtents& rect)
{
    // Replacing an entry destroys the old rectangle, so a pointer from an earlier Lookup of that
    // name ends here.
    m_rects[name] = std::make_unique<CViewExtents>(rect);
}

const CViewExtents* CNamedRectMap::Lookup(const std::string& name) const
{
    const auto it = m_rects.find(name);
    return it == m_rects.end() ? nullptr : it->second.get();
}

int CNamedRectMap::Read(CRecordStream* s)
{
    return ReadCountedList(s, kMinNamedRectBytes, [&] {
        std::string name;
        CViewExtents rect;
        if (!s->ReadCountedString(name) || !rect.Read(*s)) {
            s->Fail();
            return false;
        }
        SetRect(name, rect);
        return true;
    });
}

}  // namespace velmora
