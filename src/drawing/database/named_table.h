// The shape every style table of a drawing shares: an ordered array of owned styles and a map
// from the upper-cased names (Windows-1252, as layer names) to their indices. Styles with an
// empty name are kept but not mapped.
//
// Stored section: tag "v1.00", int32 count, the styles in their form with name. A style that
// cannot be read ends the read with 0: the stream stands inside it, so nothing after it can be
// read as a style (the table is then left empty).
#pragma once

#include "drawing/database/stream_fields.h"
#include "drawing/model/layer_table.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

template <typename T>
class CNamedStyleTable {
public:
    CNamedStyleTable() = default;
    virtual ~CNamedStyleTable() = default;
    CNamedStyleTable(const CNamedStyleTable&) = delete;
    CNamedStyleTable& operator=(const CNamedStyleTable&) = delete;

    int GetCount() const { return static_cast<int>(m_styles.size()); }
    T* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_styles[static_cast<std::size_t>(index)].get() : nullptr;
    }

    int Find(const std::string& name, bool& found) const
    {
        const auto it = m_map.find(UpperCase1252(name));
        found = it != m_map.end();
        return found ? it->second : -1;
    }
    int Find(const std::string& name) const
    {
        bool found = false;
        return Find(name, found);
    }

    // Takes the style; -1 (and the style is freed) when its non-empty name is present.
    int Add(std::unique_ptr<T> style)
    {
        if (!style)
            return -1;
        bool found = false;
        if (!style->m_strName.empty()) {
            Find(style->m_strName, found);
            if (found)
                return -1;
        }
        const int index = GetCount();
        if (!style->m_strName.empty())
            m_map[UpperCase1252(style->m_strName)] = index;
        m_styles.push_back(std::move(style));
        return index;
    }
    int Add(T* style) { return Add(std::unique_ptr<T>(style)); }

    int AddCopy(const T& style)
    {
        bool found = false;
        if (!style.m_strName.empty()) {
            Find(style.m_strName, found);
            if (found)
                return -1;
        }
        auto copy = std::make_unique<T>();
        copy->CopyFrom(style);
        return Add(std::move(copy));
    }

    // Appends "_1", "_2", ... to the name the style came with until no style has it.
    void MakeUniqueName(T& style) const
    {
        const std::string entry = style.m_strName;
        bool found = false;
        for (int k = 1; Find(style.m_strName, found), found; ++k) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "_%i", k);
            style.m_strName = entry + suffix;
        }
    }

    void CopyFrom(const CNamedStyleTable& other)
    {
        if (&other == this)
            return;
        RemoveAll();
        for (const auto& style : other.m_styles)
            AddCopy(*style);
    }

    virtual void RemoveAll()
    {
        m_styles.clear();
        m_map.clear();
    }

    bool Write(CRecordStream& s) const
    {
        WriteTag(s);
        s.WriteInt32(GetCount());
        for (const auto& style : m_styles)
            style->Write(s, true);
        return !s.Failed();
    }

    bool Read(CRecordStream& s)
    {
        RemoveAll();
        if (!(m_checkTag ? ReadTag(s) : ReadAnyTag(s)))
            return false;
        std::int32_t n = 0;
        // Every style holds at least its tag count and its name count.
        if (!s.ReadCount(n, 8))
            return false;
        for (std::int32_t i = 0; i < n; ++i) {
            auto style = std::make_unique<T>();
            if (!style->Read(s, true) || s.Failed()) {
                s.Fail();
                RemoveAll();
                return false;
            }
            MakeUniqueName(*style);
            T& added = *style;
            Add(std::move(style));
            AfterRead(added);
        }
        return true;
    }

protected:
    // The hatch-pattern section reads its tag without comparing it.
    bool m_checkTag = true;
    virtual void AfterRead(T&) {}

private:
    static bool ReadAnyTag(CRecordStream& s)
    {
        std::string tag;
        return s.ReadCountedString(tag);
    }

    std::vector<std::unique_ptr<T>> m_styles;
    std::map<std::string, int> m_map;
};

}  // namespace velmora
