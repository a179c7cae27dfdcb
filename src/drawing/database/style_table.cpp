/*
 * Copies and stores hatch patterns and their rows, and keeps sorted string lists without
 * duplicates. A record handles its own fields, then passes the stream to its two row lists, whose
 * rows in turn pass it to the line style or symbol they own. Stored fields carry no markers, so
 * each Read must take them in exactly the order and width its Write used. The string lists are
 * searched by halving, so every insertion has to keep their order.
 */
#include "drawing/database/style_table.h"

#include "drawing/database/symbol.h"

namespace velmora {

// The line style exists from construction on, so copying, writing and reading use it without a
// null test.
CStyleLineRow::CStyleLineRow() : lineStyle(std::make_unique<CLineStyle>()) {}
CStyleLineRow::~CStyleLineRow() = default;

void CStyleLineRow::CopyFrom(const CStyleLineRow& o)
{
    lineStyle->CopyFrom(*o.lineStyle);
    value1 = o.value1;
    value2 = o.value2;
    angle = o.angle;
    shift = o.shift;
    spacing = o.spacing;
    originX = o.originX;
    originY = o.originY;
}

void CStyleLineRow::Write(CRecordStream& s) const
{
    WriteTag(s);
    lineStyle->Write(s, true);
    s.WriteInt16(value1);
    s.WriteInt16(value2);
    for (double v : { angle, shift, spacing, originX, originY })
        s.WriteDouble(v);
}

bool CStyleLineRow::Read(CRecordStream& s)
{
    // A failed tag or nested line style ends the read at once, while the plain fields below are
    // read unchecked and judged together by the stream's state.
    if (!ReadTag(s) || !lineStyle->Read(s, true))
        return false;
    s.ReadInt16(value1);
    s.ReadInt16(value2);
    for (double* v : { &angle, &shift, &spacing, &originX, &originY })
        s.ReadDouble(*v);
    return !s.Failed();
}

CStyleSymbolRow::CStyleSymbolRow() : symbol(std::make_unique<CSymbol>()) {}
// Defined here because the header only declares CSymbol, and unique_ptr needs the complete type to
// delete it.
CStyleSymbolRow::~CStyleSymbolRow() = default;

void CStyleSymbolRow::CopyFrom(const CStyleSymbolRow& o)
{
    symbol->CopyFrom(*o.symbol);
    color = o.color;
    weight = o.weight;
    for (int i = 0; i < 8; ++i)
        values[i] = o.values[i];
}

namespace {
// The stored order of a symbol row's doubles: the first two swapped.
constexpr int kSymbolRowOrder[8] = { 1, 0, 2, 3, 4, 5, 6, 7 };
}  // namespace

void CStyleSymbolRow::Write(CRecordStream& s) const
{
    WriteTag(s);
    symbol->Write(s, true);
    s.WriteInt16(color);
    s.WriteInt16(weight);
    // A new row's 1.0, 0.0, 0.0, 0.0, 0.0, 20.0, 0.0, 0.0 is stored as 0.0, 1.0, 0.0, 0.0, 0.0,
    // 20.0, 0.0, 0.0; Read puts each double back through the same index table.
    for (int i : kSymbolRowOrder)
        s.WriteDouble(values[i]);
}

bool CStyleSymbolRow::Read(CRecordStream& s)
{
    if (!ReadTag(s) || !symbol->Read(s, true))
        return false;
    s.ReadInt16(color);
    s.ReadInt16(weight);
    for (int i : kSymbolRowOrder)
        s.ReadDouble(values[i]);
    return !s.Failed();
}

void CStyleRecord::CopyFrom(const CStyleRecord& o)
{
    if (&o == this)
        return;
    m_strName = o.m_strName;
    m_strDescription = o.m_strDescription;
    m_strGroup = o.m_strGroup;
    m_dPatternScale = o.m_dPatternScale;
    m_dPatternAngle = o.m_dPatternAngle;
    m_bBackground = o.m_bBackground;
    m_nBackColor = o.m_nBackColor;
    m_nBackTransparency = o.m_nBackTransparency;
    m_aLineRows.CopyFrom(o.m_aLineRows);
    m_aSymbolRows.CopyFrom(o.m_aSymbolRows);
}

bool CStyleRecord::Write(CRecordStream& s, bool withName) const
{
    WriteTag(s);
    // Nothing in the stream tells whether the name is there, so the reader must pass the same
    // withName as the writer.
    if (withName)
        s.WriteCountedString(m_strName);
    s.WriteCountedString(m_strDescription);
    s.WriteCountedString(m_strGroup);
    s.WriteDouble(m_dPatternScale);
    s.WriteDouble(m_dPatternAngle);
    s.WriteInt32(m_bBackground);
    s.WriteInt16(m_nBackColor);
    s.WriteUInt8(m_nBackTransparency);
    m_aLineRows.Write(s);
    m_aSymbolRows.Write(s);
    return !s.Failed();
}

bool CStyleRecord::Read(CRecordStream& s, bool withName)
{
    if (!ReadTag(s))
        return false;
    if (withName)
        s.ReadCountedString(m_strName);
    s.ReadCountedString(m_strDescription);
    s.ReadCountedString(m_strGroup);
    s.ReadDouble(m_dPatternScale);
    s.ReadDouble(m_dPatternAngle);
    s.ReadInt32(m_bBackground);
    s.ReadInt16(m_nBackColor);
    s.ReadUInt8(m_nBackTransparency);
    // After a failure here the record is part old, part new: if the line rows fail, the symbol
    // rows are not touched.
    if (s.Failed() || !m_aLineRows.Read(s) || !m_aSymbolRows.Read(s))
        return false;
    return !s.Failed();
}

int CSortedStringArray::Compare(const std::string& a, const std::string& b) const
{
    return m_ignoreCase ? UpperCase1252(a).compare(UpperCase1252(b)) : a.compare(b);
}

int CSortedStringArray::FindPos(const std::string& text, int& found) const
{
    found = 0;
    int low = 0, high = GetSize() - 1, probe = 0, last = 0;
    while (low <= high) {
        probe = (low + high) / 2;
        last = Compare(text, m_texts[static_cast<std::size_t>(probe)]);
        if (last == 0) {
            found = 1;
            return probe;
        }
        if (last < 0)
            high = probe - 1;
        else
            low = probe + 1;
    }
    // The last probe lies beside the gap, and the sign of the last comparison tells on which side.
    // In A, C, E, the text D ends on E with a negative result and gives 2; F ends on E with a
    // positive one and gives 3.
    return GetSize() == 0 ? 0 : probe + (last > 0 ? 1 : 0);
}

int CSortedStringArray::AddSorted(const std::string& text)
{
    int found = 0;
    const int at = FindPos(text, found);
    // A text equal under the list's case rule is refused and the first spelling stays; the style
    // table relies on this to list a group shared by several records once.
    if (found)
        return -1;
    m_texts.insert(m_texts.begin() + at, text);
    return at;
}

int CSortedStringArray::RemoveText(const std::string& text)
{
    int found = 0;
    const int at = FindPos(text, found);
    if (!found)
        return 0;
    m_texts.erase(m_texts.begin() + at);
    return 1;
}

CSortedStringArray& ProgramNameSet1()
{
    static CSortedStringArray names(true);
    return names;
}

CSortedStringArray& ProgramNameSet2()
{
    static CSortedStringArray names(true);
    return names;
}

}  // namespace velmora
