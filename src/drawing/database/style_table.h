// Hatch patterns (the style table of a drawing) and the sorted string lists.
//
// A pattern record holds a scale and angle (radians), an optional background fill, line families
// (each an owned line style and its placement values) and symbol elements (each an owned symbol
// and its lattice values). Stored form: tag, name (second, when written with name), description,
// group, scale, angle, background int32, back colour int16, transparency byte, the line rows
// (tag, int32 count, rows) and the symbol rows likewise. A symbol row stores its first two
// doubles swapped, in both directions.
#pragma once

#include "drawing/database/line_style.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CSymbol;

class CStyleLineRow {
public:
    CStyleLineRow();
    virtual ~CStyleLineRow();
    void CopyFrom(const CStyleLineRow& other);
    void Write(CRecordStream& s) const;
    bool Read(CRecordStream& s);

    std::unique_ptr<CLineStyle> lineStyle;
    std::int16_t value1 = 0;
    std::int16_t value2 = 0;
    double angle = 0.0;
    double shift = 0.0;
    double spacing = 10.0;
    double originX = 0.0;
    double originY = 0.0;
};

class CStyleSymbolRow {
public:
    CStyleSymbolRow();
    virtual ~CStyleSymbolRow();
    void CopyFrom(const CStyleSymbolRow& other);
    void Write(CRecordStream& s) const;
    bool Read(CRecordStream& s);

    std::unique_ptr<CSymbol> symbol;
    std::int16_t color = 0;
    std::int16_t weight = 0;
    // The size, then the lattice values.
    double values[8] = { 1.0, 0.0, 0.0, 0.0, 0.0, 20.0, 0.0, 0.0 };
};

// An owning list of rows; a row that cannot be read ends the read and is not kept.
template <typename Row>
class CStyleRowList {
public:
    int GetSize() const { return static_cast<int>(m_rows.size()); }
    Row* GetAt(int i) const { return m_rows[static_cast<std::size_t>(i)].get(); }
    int AddCopy(const Row& row)
    {
        AddNew()->CopyFrom(row);
        return GetSize() - 1;
    }
    Row* AddNew()
    {
        m_rows.push_back(std::make_unique<Row>());
        return m_rows.back().get();
    }
    void CopyFrom(const CStyleRowList& other)
    {
        if (&other == this)
            return;
        RemoveAll();
        for (const auto& r : other.m_rows)
            AddCopy(*r);
    }
    void RemoveAll() { m_rows.clear(); }
    bool Write(CRecordStream& s) const
    {
        WriteTag(s);
        s.WriteInt32(GetSize());
        for (const auto& r : m_rows)
            r->Write(s);
        return !s.Failed();
    }
    bool Read(CRecordStream& s)
    {
        RemoveAll();
        if (!ReadTag(s))
            return false;
        std::int32_t n = 0;
        // A row holds at least its tag count, a nested tag count and its two shorts.
        if (!s.ReadCount(n, 12))
            return false;
        for (std::int32_t i = 0; i < n; ++i) {
            auto row = std::make_unique<Row>();
            if (!row->Read(s) || s.Failed()) {
                s.Fail();
                return false;
            }
            m_rows.push_back(std::move(row));
        }
        return true;
    }

private:
    std::vector<std::unique_ptr<Row>> m_rows;
};

class CStyleRecord {
public:
    CStyleRecord() = default;
    virtual ~CStyleRecord() = default;
    CStyleRecord(const CStyleRecord&) = delete;
    CStyleRecord& operator=(const CStyleRecord&) = delete;

    void CopyFrom(const CStyleRecord& other);
    bool Write(CRecordStream& s, bool withName) const;
    bool Read(CRecordStream& s, bool withName);

    std::string m_strName;
    std::string m_strDescription;
    std::string m_strGroup;
    double m_dPatternScale = 1.0;
    double m_dPatternAngle = 0.0;
    std::int32_t m_bBackground = 0;
    std::int16_t m_nBackColor = 1;
    std::uint8_t m_nBackTransparency = 50;
    CStyleRowList<CStyleLineRow> m_aLineRows;
    CStyleRowList<CStyleSymbolRow> m_aSymbolRows;
};

// Strings in ascending order, compared byte by byte or with the Windows-1252 case ignored.
class CSortedStringArray {
public:
    explicit CSortedStringArray(bool ignoreCase = true) : m_ignoreCase(ignoreCase) {}
    virtual ~CSortedStringArray() = default;

    int GetSize() const { return static_cast<int>(m_texts.size()); }
    const std::string& GetAt(int i) const { return m_texts[static_cast<std::size_t>(i)]; }
    int FindPos(const std::string& text, int& found) const;
    int AddSorted(const std::string& text);
    int RemoveText(const std::string& text);
    void RemoveAll() { m_texts.clear(); }

private:
    int Compare(const std::string& a, const std::string& b) const;
    bool m_ignoreCase;
    std::vector<std::string> m_texts;
};

// The two program-wide name sets of the drawing document loader (case ignored).
CSortedStringArray& ProgramNameSet1();
CSortedStringArray& ProgramNameSet2();

class CStyleTable : public CNamedStyleTable<CStyleRecord> {
public:
    CStyleTable() { m_checkTag = false; }
    void RemoveAll() override
    {
        CNamedStyleTable<CStyleRecord>::RemoveAll();
        m_groups.RemoveAll();
    }
    const CSortedStringArray& Groups() const { return m_groups; }

protected:
    void AfterRead(CStyleRecord& record) override { m_groups.AddSorted(record.m_strGroup); }

private:
    CSortedStringArray m_groups { true };
};

}  // namespace velmora
