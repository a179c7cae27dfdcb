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
};

// The program-wide store: the installed one, else the program's settings file. Not owned.
CSettingsStore* CurrentSettingsStore();
// Installs a store; returns the previous one.
CSettingsStore* SetSettingsStore(CSettingsStore* store);

}  // namespace velmora
