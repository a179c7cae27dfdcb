// Where the settings holders of the XFoil control read and write their INI sections.
//
// The holders talk to this small interface with the calls of the program's settings file
// (integers "%i", reals "%.4lf"). The program installs the store over its INI file at start-up;
// until one is installed the holders read their defaults and saving reports failure. Tests
// install an in-memory store.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

class CSettingsStore {
public:
    virtual ~CSettingsStore() = default;
    virtual int GetInt(std::string_view section, std::string_view key, int defaultValue) const = 0;
    virtual double GetDouble(std::string_view section, std::string_view key, double defaultValue) const = 0;
    virtual std::string GetString(std::string_view section, std::string_view key,
                                  std::string_view defaultValue) const = 0;
    virtual bool WriteInt(std::string_view section, std::string_view key, int value) = 0;
    virtual bool WriteDouble(std::string_view section, std::string_view key, double value) = 0;
    virtual bool WriteString(std::string_view section, std::string_view key, std::string_view value) = 0;

    // Groups many calls: a store over a file reads it once at BeginBatch and writes every change
    // at once at CommitBatch (false when that write failed); EndBatch drops what was not
    // committed. Pairs nest. A store without a file does nothing here.
    virtual void BeginBatch() const {}
    virtual bool CommitBatch() { return true; }
    virtual void EndBatch() const {}
};

// A batch of the store for a scope: begun here, ended (uncommitted changes dropped) at the end.
class CSettingsBatch {
public:
    explicit CSettingsBatch(const CSettingsStore& store) : m_store(store) { m_store.BeginBatch(); }
    explicit CSettingsBatch(CSettingsStore& store) : m_store(store), m_writable(&store) { m_store.BeginBatch(); }
    ~CSettingsBatch() { m_store.EndBatch(); }
    CSettingsBatch(const CSettingsBatch&) = delete;
    CSettingsBatch& operator=(const CSettingsBatch&) = delete;
    // False for a batch begun on a read-only store.
    bool Commit() { return m_writable && m_writable->CommitBatch(); }

private:
    const CSettingsStore& m_store;
    CSettingsStore* m_writable = nullptr;
};

// The program-wide store: the installed one, else the program's settings file. Not owned.
CSettingsStore* CurrentSettingsStore();
// Installs a store; returns the previous one.
CSettingsStore* SetSettingsStore(CSettingsStore* store);

}  // namespace velmora
