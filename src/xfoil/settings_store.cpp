/*
 * Answers settings calls from an installed store or, while none is installed, from the program's
 * INI file. Outside a batch each call builds a new CIniFile; inside one, all calls share the
 * object kept in m_batchFile, so they work on one file until the outermost EndBatch releases it.
 */
#include "xfoil/settings_store.h"

#include "shared/settings/ini_file.h"

#include <optional>

namespace velmora {

namespace {

// The program's own settings file, named afresh on every call so that it always follows the
// program folder in force; during a batch, the one file the batch was begun on.
class CProgramSettingsStore : public CSettingsStore {
public:
    int GetInt(std::string_view s, std::string_view k, int d) const override { return File().GetInt(s, k, d); }
    double GetDouble(std::string_view s, std::string_view k, double d) const override
    {
        return File().GetDouble(s, k, d);
    }
    std::string GetString(std::string_view s, std::string_view k, std::string_view d) const override
    {
        return File().GetString(s, k, d);
    }
    bool WriteInt(std::string_view s, std::string_view k, int v) override { return File().WriteInt(s, k, v); }
    bool WriteDouble(std::string_view s, std::string_view k, double v) override
    {
        return File().WriteDouble(s, k, v);
    }
    bool WriteString(std::string_view s, std::string_view k, std::string_view v) override
    {
        return File().WriteString(s, k, v);
    }

    void BeginBatch() const override
    {
        // A nested begin keeps the file already chosen. The call still goes on to it, because
        // CIniFile keeps track of the nesting.
        if (!m_batchFile)
            m_batchFile.emplace();
        m_batchFile->BeginBatch();
    }
    // Without an open batch there is nothing to commit and the answer is false.
    bool CommitBatch() override { return m_batchFile && m_batchFile->CommitBatch(); }
    void EndBatch() const override
    {
        if (!m_batchFile)
            return;
        m_batchFile->EndBatch();
        // An inner EndBatch leaves the file in its batch, so the outer one goes on with the same
        // object.
        if (!m_batchFile->InBatch())
            m_batchFile.reset();
    }

private:
    CIniFile& File() const
    {
        if (m_batchFile)
            return *m_batchFile;
        // The returned reference stays the same object, but the next unbatched call replaces its
        // content.
        m_file = CIniFile();
        return m_file;
    }

    mutable std::optional<CIniFile> m_batchFile;
    mutable CIniFile m_file;
};

CProgramSettingsStore g_programStore;
CSettingsStore* g_store = nullptr;

}  // namespace

CSettingsStore* CurrentSettingsStore()
{
    return g_store ? g_store : &g_programStore;
}

CSettingsStore* SetSettingsStore(CSettingsStore* store)
{
    // Null means none was installed; passing it back later restores the program's file.
    CSettingsStore* previous = g_store;
    g_store = store;
    return previous;
}

}  // namespace velmora
