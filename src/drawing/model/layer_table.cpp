/*
 * Keeps layers in an ordered list with a name index beside it, and reads and writes them as tagged
 * records. Layers are addressed by position, and the index maps each upper-cased name to its
 * position, so list and index must change together. AddLayer refuses a name already present in any
 * case; nameless layers stay out of the index. Reading replaces the whole table, and a damaged
 * record leaves it empty.
 */
#include "drawing/model/layer_table.h"

#include "drawing/model/record_stream.h"

#include <cstdio>

namespace velmora {

namespace {
// Tag, name and description counts (4 each), 28 bytes of switches, 2 + 2 + 4.
constexpr std::size_t kMinLayerRecordBytes = 4 + 4 + 28 + 2 + 2 + 4 + 4;
}  // namespace

std::string UpperCase1252(std::string_view text)
{
    std::string out(text);
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        unsigned char u = c;
        // Lower-case letters here lie 32 above their capitals, so 0xE9 becomes 0xC9; 0xF7 is the
        // division sign, which would turn into the multiplication sign 0xD7.
        if (c >= 'a' && c <= 'z')
            u = static_cast<unsigned char>(c - 32);
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
            u = static_cast<unsigned char>(c - 32);
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            u = static_cast<unsigned char>(c - 16);
        else if (c == 0xFF)
            u = 0x9F;
        ch = static_cast<char>(u);
    }
    return out;
}

void CLayer::Write(CRecordStream& s) const
{
    s.WriteCountedString(GetVersionTag());
    s.WriteCountedString(name);
    for (std::int32_t v : { on, transferable, thirdSwitch, selectable, collected, printable, colour })
        s.WriteInt32(v);
    s.WriteInt16(lineStyle);
    s.WriteInt16(lineWeight);
    s.WriteInt32(id);
    s.WriteCountedString(description);
}

int CLayer::Read(CRecordStream& s)
{
    if (!s.CheckVersionTag(GetVersionTag()))
        return 0;
    // The fields go into a scratch layer in the order Write puts them out, and are copied over
    // only after the stream check, so a failed read leaves this layer unchanged.
    CLayer r;
    s.ReadCountedString(r.name);
    for (std::int32_t* v : { &r.on, &r.transferable, &r.thirdSwitch, &r.selectable, &r.collected, &r.printable,
             &r.colour })
        s.ReadInt32(*v);
    s.ReadInt16(r.lineStyle);
    s.ReadInt16(r.lineWeight);
    s.ReadInt32(r.id);
    s.ReadCountedString(r.description);
    if (s.Failed())
        return 0;
    name = r.name;
    on = r.on;
    transferable = r.transferable;
    thirdSwitch = r.thirdSwitch;
    selectable = r.selectable;
    collected = r.collected;
    printable = r.printable;
    colour = r.colour;
    lineStyle = r.lineStyle;
    lineWeight = r.lineWeight;
    id = r.id;
    description = r.description;
    return 1;
}

CLayerTable::CLayerTable()
{
    AddLayer(CLayer("0"));
    m_current = 0;
}

// Never returns null: a negative index gives the default layer, one past the end gives the first
// layer, which is created when the table is empty.
CLayer* CLayerTable::GetLayer(int index)
{
    if (index < 0)
        return &m_default;
    if (index < GetCount())
        return m_layers[static_cast<std::size_t>(index)].get();
    if (m_layers.empty())
        AddLayer(CLayer("0"));
    return m_layers.front().get();
}

int CLayerTable::FindByName(std::string_view name, bool& found) const
{
    const auto it = m_nameIndex.find(UpperCase1252(name));
    found = it != m_nameIndex.end();
    return found ? it->second : -1;
}

CLayer* CLayerTable::FindLayerByName(std::string_view name)
{
    bool found = false;
    const int i = FindByName(name, found);
    return found ? m_layers[static_cast<std::size_t>(i)].get() : nullptr;
}

int CLayerTable::AddLayer(const CLayer& layer, bool keepId)
{
    bool found = false;
    if (!layer.name.empty()) {
        FindByName(layer.name, found);
        if (found)
            return -1;
    }
    auto copy = std::make_unique<CLayer>(layer);
    // Taken before the push below, while the last layer is still the previous one; an empty table
    // starts at id 1.
    if (!keepId)
        copy->id = GetLastId() + 1;
    const int index = GetCount();
    if (!copy->name.empty())
        m_nameIndex[UpperCase1252(copy->name)] = index;
    m_layers.push_back(std::move(copy));
    return index;
}

void CLayerTable::CopyFrom(const CLayerTable& other)
{
    if (&other == this)
        return;
    RemoveAll();
    for (const auto& l : other.m_layers)
        AddLayer(*l);
}

void CLayerTable::RemoveAll()
{
    m_layers.clear();
    m_nameIndex.clear();
}

const std::string* CLayerTable::SetCurrent(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    const CLayer& l = *m_layers[static_cast<std::size_t>(index)];
    // A nameless layer does not become current, yet its empty name is returned; null means only an
    // index out of range.
    if (!l.name.empty())
        m_current = index;
    return &l.name;
}

CLayer* CLayerTable::GetCurrentLayer()
{
    // The index can point past the list: RemoveAll leaves m_current as it was, and Read takes it
    // from the stream.
    if (m_current < 0 || m_current >= GetCount())
        return nullptr;
    return m_layers[static_cast<std::size_t>(m_current)].get();
}

std::int32_t CLayerTable::GetLastId() const
{
    return m_layers.empty() ? 0 : m_layers.back()->id;
}

int CLayerTable::Write(CRecordStream& s) const
{
    s.WriteCountedString(GetVersionTag());
    s.WriteInt32(m_current);
    s.WriteInt32(GetCount());
    for (const auto& l : m_layers)
        l->Write(s);
    return 1;
}

int CLayerTable::Read(CRecordStream& s)
{
    RemoveAll();
    if (!s.CheckVersionTag(GetVersionTag())) {
        s.ReportDamaged();
        return 0;
    }
    std::int32_t current = 0, n = 0;
    if (!s.ReadInt32(current) || !s.ReadCount(n, kMinLayerRecordBytes)) {
        s.ReportDamaged();
        return 0;
    }
    m_current = current;
    for (std::int32_t i = 0; i < n; ++i) {
        CLayer layer;
        // A record refused for its tag or cut short leaves the stream inside it: nothing after
        // it can be trusted, so the whole table is refused.
        if (!layer.Read(s)) {
            RemoveAll();
            s.ReportDamaged();
            return 0;
        }
        const std::string asRead = layer.name;
        bool found = false;
        // The comma runs the lookup before each test. Suffixes go on the name as read, so three
        // layers "Wall" become "Wall", "Wall_1" and "Wall_2".
        for (int k = 1; FindByName(layer.name, found), found; ++k) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "_%i", k);
            layer.name = asRead + suffix;
        }
        if (layer.name.empty()) {
            // Pushed directly, a nameless layer keeps its stored id, while AddLayer renumbers
            // named ones. Both append exactly one layer per record, so the stored current index
            // still matches.
            m_layers.push_back(std::make_unique<CLayer>(layer));
        } else {
            AddLayer(layer, false);
        }
    }
    return 1;
}

}  // namespace velmora
