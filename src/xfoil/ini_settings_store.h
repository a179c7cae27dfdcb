// The settings store over the program's settings file: any class with the six calls of the
// settings-file reader and writer (GetInt, GetDouble, GetString, WriteInt, WriteDouble,
// WriteString on section and key; BeginBatch, CommitBatch and EndBatch too when it has them).
// The program installs one over its INI file at start-up:
//     static CIniSettingsStore<CIniFile> store;
//     SetSettingsStore(&store);
#pragma once

#include "xfoil/settings_store.h"

#include <utility>

namespace velmora {

template <class Ini>
class CIniSettingsStore : public CSettingsStore {
public:
    CIniSettingsStore() = default;
    explicit CIniSettingsStore(Ini file) : m_file(std::move(file)) {}

    int GetInt(std::string_view s, std::string_view k, int d) const override { return m_file.GetInt(s, k, d); }
    double GetDouble(std::string_view s, std::string_view k, double d) const override
    {
        return m_file.GetDouble(s, k, d);
    }
    std::string GetString(std::string_view s, std::string_view k, std::string_view d) const override
    {
        return m_file.GetString(s, k, d);
    }
    bool WriteInt(std::string_view s, std::string_view k, int v) override { return m_file.WriteInt(s, k, v); }
    bool WriteDouble(std::string_view s, std::string_view k, double v) override
    {
        return m_file.WriteDouble(s, k, v);
    }
    bool WriteString(std::string_view s, std::string_view k, std::string_view v) override
    {
        return m_file.WriteString(s, k, v);
    }

    void BeginBatch() const override
    {
        if constexpr (requires { m_file.BeginBatch(); })
            m_file.BeginBatch();
    }
    bool CommitBatch() override
    {
        if constexpr (requires { m_file.CommitBatch(); })
            return m_file.CommitBatch();
        return true;
    }
    void EndBatch() const override
    {
        if constexpr (requires { m_file.EndBatch(); })
            m_file.EndBatch();
    }

private:
    mutable Ini m_file;
};

}  // namespace velmora
