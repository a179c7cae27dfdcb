#include "xfoil/settings_store.h"

#include "shared/settings/ini_file.h"

namespace velmora {

namespace {

// The program's own settings file, named afresh on every call so that it always follows the
// program folder in force.
class CProgramSettingsStore : public CSettingsStore {
public:
    int GetInt(std::string_view s, std::string_view k, int d) const override { return CIniFile().GetInt(s, k, d); }
    double GetDouble(std::string_view s, std::string_view k, double d) const override
    {
        return CIniFile().GetDouble(s, k, d);
    }
    std::string GetString(std::string_view s, std::string_view k, std::string_view d) const override
    {
        return CIniFile().GetString(s, k, d);
    }
    bool WriteInt(std::string_view s, std::string_view k, int v) override { return CIniFile().WriteInt(s, k, v); }
    bool WriteDouble(std::string_view s, std::string_view k, double v) override
    {
        return CIniFile().WriteDouble(s, k, v);
    }
    bool WriteString(std::string_view s, std::string_view k, std::string_view v) override
    {
        return CIniFile().WriteString(s, k, v);
    }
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
    CSettingsStore* previous = g_store;
    g_store = store;
    return previous;
}

}  // namespace velmora
