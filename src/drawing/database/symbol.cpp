/*
 * Loads, saves and copies symbols, each a drawing with a name, and keeps them in an owning list
 * ordered by upper-cased name. Copies, files and lists all use the drawing's own stored form;
 * lists add the name, while a file leaves it out and lends its own. Both ways of filling a list go
 * through the sorted insertion, on which the binary search depends.
 */
#include "drawing/database/symbol.h"

#include "drawing/database/disk_file.h"
#include "drawing/database/stream_fields.h"
#include "drawing/model/layer_table.h"
#include "shared/files/byte_stream.h"

#include <algorithm>

namespace velmora {

void CSymbol::CopyFrom(const CSymbol& other)
{
    if (&other == this)
        return;
    m_strName = other.m_strName;
    // Through the stored form: the copy holds every table and entity of the original.
    CByteWriter bytes;
    CRecordStream out(bytes, std::string());
    const_cast<CVGXCurves&>(other.m_Drawing).Save(out, false);
    CByteReader in(bytes.Bytes().data(), bytes.Size());
    CRecordStream back(in, std::string());
    m_Drawing.Load(back, true, false, false);
    m_Drawing.RecalcExtents();
}

bool CSymbol::Read(CRecordStream& s, bool withName)
{
    if (!ReadTag(s))
        return false;
    // The old contents go before loading, so a failed read does not bring them back.
    m_Drawing.RemoveAll();
    if (!m_Drawing.Load(s, true, false, false))
        return false;
    // The name follows the drawing here, whereas a style record stores it ahead of its other
    // fields.
    if (withName && !s.ReadCountedString(m_strName))
        return false;
    return !s.Failed();
}

bool CSymbol::Write(CRecordStream& s, bool withName)
{
    WriteTag(s);
    m_Drawing.Save(s, false);
    if (withName)
        s.WriteCountedString(m_strName);
    return !s.Failed();
}

bool CSymbol::LoadFromFile(const std::filesystem::path& path)
{
    // The file holds no name, so its stem supplies it: oak.zqs becomes "oak". It is set even when
    // the load then fails.
    m_strName = path.stem().string();
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    CByteReader reader(bytes);
    CRecordStream s(reader, path.string());
    if (Read(s, false))
        return true;
    s.ReportDamaged();
    return false;
}

bool CSymbol::SaveToFile(const std::filesystem::path& path)
{
    CByteWriter bytes;
    CRecordStream s(bytes, path.string());
    Write(s, false);
    return WriteWholeFile(path, bytes);
}

int CSymbolList::FindPos(const std::string& name, bool& found) const
{
    const std::string key = UpperCase1252(name);
    // Finds the first symbol not below the key: with Ash and Oak listed, "elm" gives 1 and not
    // found, "oak" gives 1 and found. Renaming a listed symbol in place would break the order this
    // needs.
    const auto it = std::lower_bound(m_symbols.begin(), m_symbols.end(), key,
        [](const std::unique_ptr<CSymbol>& s, const std::string& k) { return UpperCase1252(s->m_strName) < k; });
    found = it != m_symbols.end() && UpperCase1252((*it)->m_strName) == key;
    return static_cast<int>(it - m_symbols.begin());
}

CSymbol* CSymbolList::FindByName(const std::string& name) const
{
    bool found = false;
    const int i = FindPos(name, found);
    return found ? GetAt(i) : nullptr;
}

int CSymbolList::InsertSorted(std::unique_ptr<CSymbol> symbol)
{
    if (!symbol)
        return -1;
    bool found = false;
    const int at = FindPos(symbol->m_strName, found);
    // The list takes ownership on entry, so a symbol refused for a duplicate name is destroyed on
    // return, and callers must not keep a pointer to it.
    if (found)
        return -1;
    m_symbols.insert(m_symbols.begin() + at, std::move(symbol));
    return at;
}

bool CSymbolList::LoadFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return false;
    // Cleared only once the folder is known to exist; a wrong path leaves the loaded symbols as
    // they were.
    RemoveAll();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_directory(ec))
            continue;
        // The library folder came from Windows, where the extension's case does not matter.
        std::string ext = entry.path().extension().string();
        if (UpperCase1252(ext) == ".ZQS")
            files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting settles which file wins when two names differ only
    // in case, since the first inserted is kept.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        auto symbol = std::make_unique<CSymbol>();
        if (symbol->LoadFromFile(f))
            InsertSorted(std::move(symbol));
    }
    return true;
}

bool CSymbolList::ReadList(CRecordStream& s)
{
    if (!ReadTag(s))
        return false;
    RemoveAll();
    std::int32_t n = 0;
    if (!s.ReadCount(n, 4 + 9 + 4))
        return false;
    for (std::int32_t i = 0; i < n; ++i) {
        auto symbol = std::make_unique<CSymbol>();
        if (!symbol->Read(s, true)) {
            // Symbols read before the failure stay in the list; failing the stream also stops the
            // caller from reading on at an unknown position.
            s.Fail();
            return false;
        }
        // Stored order does not matter, but a repeated name is dropped, so the list may end up
        // shorter than n.
        InsertSorted(std::move(symbol));
    }
    return true;
}

}  // namespace velmora
