// The small records of a drawing document beside its drawing: filter sets, the drawing
// parameters and the named rectangles. Each begins with its version tag ("v1.01" for the
// parameters, "v1.00" for the others); a newer one is refused (64033 with the path). The filter
// values and patterns belong to the drawing tools that use them; here they are read and held.
#pragma once

#include "drawing/model/view_extents.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CRecordStream;

// Filter set names are made from this message's text with a number.
inline constexpr int kMsgFilterSetName = 63853;

class CFilterRecord {
public:
    int Read(CRecordStream* stream);

    std::int32_t value1 = -1;
    std::int32_t value2 = -1;
    std::string pattern1 = "*";
    std::int32_t values3to9[7] = { -1, -1, -1, -1, -1, -1, -1 };
    std::string pattern2 = "*";
    std::int32_t value10 = -1;
    std::string pattern3 = "*";
    std::int32_t value11 = -1;
};

// Owning lists. A list read stops at its first element that fails (the bytes after it are not
// where the next element would be); the elements read before it stay and the read gives 0.
class CFilterRecordList {
public:
    int GetSize() const { return static_cast<int>(m_records.size()); }
    CFilterRecord* GetAt(int i) const { return m_records[static_cast<std::size_t>(i)].get(); }
    CFilterRecord* AddNew();
    int Read(CRecordStream* stream);

private:
    std::vector<std::unique_ptr<CFilterRecord>> m_records;
};

class CFilterSet {
public:
    virtual ~CFilterSet() = default;
    int Read(CRecordStream* stream);

    std::string name;
    std::int32_t value = 0;
    CFilterRecordList records;
};

class CFilterSetList {
public:
    int GetSize() const { return static_cast<int>(m_sets.size()); }
    CFilterSet* GetAt(int i) const { return m_sets[static_cast<std::size_t>(i)].get(); }
    // A new set with a default name, appended.
    CFilterSet* AddNew();
    // The first set of that name, case ignored.
    CFilterSet* FindByName(const std::string& name) const;
    // Message 63853 with count + 1, with "~" appended while a set already has the name.
    std::string MakeDefaultName() const;
    int Read(CRecordStream* stream);

private:
    std::vector<std::unique_ptr<CFilterSet>> m_sets;
};

class CDrawingParams {
public:
    // The resolution starts as the program's drawing resolution.
    CDrawingParams();
    virtual ~CDrawingParams() = default;
    // Two doubles; a record newer than "v1.00" carries the resolution as well.
    int Read(CRecordStream* stream);

    // The document's base point.
    double valueA = 0.0;
    double valueB = 0.0;
    std::uint8_t flag = 1;
    double resolution;
};

class CNamedRectMap {
public:
    int GetCount() const { return static_cast<int>(m_rects.size()); }
    // An existing entry of that name is replaced.
    void SetRect(const std::string& name, const CViewExtents& rect);
    const CViewExtents* Lookup(const std::string& name) const;
    int Read(CRecordStream* stream);

private:
    std::map<std::string, std::unique_ptr<CViewExtents>> m_rects;
};

}  // namespace velmora
