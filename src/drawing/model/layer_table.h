// Layers and the layer table of a drawing.
//
// Entities name their layer by its index in the table. Names are unique in a table when not
// empty, compared upper-cased with the Windows-1252 upper case (the names are the bytes of the
// stored files). Negative indexes give the default layer; indexes past the end the first layer.
//
// Stored form (little-endian): tag "v1.00", current index int32, count int32, then per layer:
// tag, name, on, transferable, third switch, selectable, collected, printable, colour (7 x
// int32), line style int16, line weight int16, id int32, description. Reading renumbers ids and
// makes names unique with "_%i"; a newer tag (64033) or damaged data (64034) refuses the whole
// table, which is left empty.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class CRecordStream;

// Upper case of Windows-1252 bytes (a-z, and the accented letters 0xE0-0xFE but 0xF7; 0x9A, 0x9C,
// 0x9E and 0xFF to their capitals).
std::string UpperCase1252(std::string_view text);

class CLayer {
public:
    explicit CLayer(std::string layerName = {}) : name(std::move(layerName)) {}
    virtual ~CLayer() = default;
    CLayer(const CLayer&) = default;
    CLayer& operator=(const CLayer&) = default;

    std::string name;
    std::int32_t on = 1;
    std::int32_t transferable = 1;
    std::int32_t thirdSwitch = 0;
    std::int32_t selectable = 1;
    std::int32_t collected = 1;
    std::int32_t printable = 1;
    std::int32_t colour = 7;
    std::int16_t lineStyle = -3;
    std::int16_t lineWeight = 0;
    std::int32_t id = 0;
    std::string description;
    std::string extraText1;
    std::string extraText2;
    std::int32_t extraValue = 0;

    bool IsOnAndCollected() const { return on != 0 && collected != 0; }
    bool IsOnAndSelectable() const { return on != 0 && selectable != 0; }

    void Write(CRecordStream& stream) const;
    // 1 read; 0 refused for its tag or damaged (the stream is then failed).
    int Read(CRecordStream& stream);
};

class CLayerTable {
public:
    CLayerTable();
    virtual ~CLayerTable() = default;
    CLayerTable(CLayerTable&&) = default;
    CLayerTable& operator=(CLayerTable&&) = default;

    int GetCount() const { return static_cast<int>(m_layers.size()); }
    CLayer* GetLayer(int index);
    int FindByName(std::string_view name, bool& found) const;
    CLayer* FindLayerByName(std::string_view name);
    int AddLayer(const CLayer& layer, bool keepId = false);
    void CopyFrom(const CLayerTable& other);
    void RemoveAll();
    int GetCurrentIndex() const { return m_current; }
    const std::string* SetCurrent(int index);
    CLayer* GetCurrentLayer();
    std::int32_t GetLastId() const;
    const CLayer& DefaultLayer() const { return m_default; }

    int Write(CRecordStream& stream) const;
    int Read(CRecordStream& stream);

private:
    std::vector<std::unique_ptr<CLayer>> m_layers;
    std::map<std::string, int> m_nameIndex;
    int m_current = 0;
    CLayer m_default;
};

}  // namespace velmora
