/*
 * Writes, reads and copies text and dimension styles through one list of fields per class,
 * VisitStored, which a field writer or reader walks. The tag goes first and the name last, and a
 * reader must ask for the name exactly when the writer stored it. Copying a dimension style is a
 * write to memory followed by a read.
 */
#include "drawing/database/text_dim_style.h"

#include "shared/files/byte_stream.h"

namespace velmora {

namespace {

// Tag, the stored fields, the name last.
template <typename Style>
bool WriteStyle(const Style& style, CRecordStream& s, bool withName)
{
    WriteTag(s);
    CFieldWriter w { s };
    Style::VisitStored(style, w);
    if (withName)
        s.WriteCountedString(style.m_strName);
    return !s.Failed();
}

}  // namespace

bool CTextStyle::Write(CRecordStream& s, bool withName) const
{
    return WriteStyle(*this, s, withName);
}

bool CTextStyle::Read(CRecordStream& s, bool withName)
{
    if (!ReadTag(s))
        return false;
    // Reading goes into a copy, so damaged data leaves this style untouched.
    CTextStyle r(*this);
    CFieldReader v { s };
    VisitStored(r, v);
    if (withName)
        s.ReadCountedString(r.m_strName);
    if (s.Failed())
        return false;
    *this = r;
    return true;
}

CDimStyle::CDimStyle() = default;

bool CDimStyle::Write(CRecordStream& s, bool withName) const
{
    return WriteStyle(*this, s, withName);
}

bool CDimStyle::Read(CRecordStream& s, bool withName)
{
    if (!ReadTag(s))
        return false;
    CFieldReader v { s };
    VisitStored(*this, v);
    if (withName)
        s.ReadCountedString(m_strName);
    return !s.Failed();
}

void CDimStyle::CopyFrom(const CDimStyle& other)
{
    if (&other == this)
        return;
    // Through the stored form: one list of fields serves writing, reading and copying.
    CByteWriter bytes;
    CRecordStream out(bytes, std::string());
    other.Write(out, true);
    CByteReader in(bytes.Bytes().data(), bytes.Size());
    CRecordStream back(in, std::string());
    Read(back, true);
    // The symbol strings are not in the stored form, so they are copied by hand.
    m_strSymbolBefore = other.m_strSymbolBefore;
    m_strSymbolAfter = other.m_strSymbolAfter;
}

}  // namespace velmora
