// The application profile in the user's configuration folder: one file per company key and
// program, <config>/<company>/<program>.conf, where <config> is $XDG_CONFIG_HOME or ~/.config.
// Every write is flushed at once, so a crash never loses a setting written before it.
#pragma once

#include "app/core/app_profile_access.h"

#include <filesystem>
#include <memory>
#include <string>

class wxFileConfig;

namespace velmora {

class CAppProfile : public IAppProfile {
public:
    static constexpr const char* kCompany = "Orvante software";

    explicit CAppProfile(const std::filesystem::path& file);
    ~CAppProfile() override;

    // The profile file of a program under a company key.
    static std::filesystem::path DefaultPath(const std::string& company, const std::string& program);

    int GetInt(const std::string& section, const std::string& key, int defaultValue) override;
    std::string GetString(const std::string& section, const std::string& key, const std::string& defaultValue) override;
    bool WriteInt(const std::string& section, const std::string& key, int value) override;
    bool WriteString(const std::string& section, const std::string& key, const std::string& value) override;

    const std::filesystem::path& File() const { return m_file; }
    std::filesystem::path ProfileFile() const override { return m_file; }

private:
    // Flushes a write that the configuration took; a failure is reported (64224).
    bool Flushed(bool written);

    std::filesystem::path m_file;
    std::unique_ptr<wxFileConfig> m_config;
};

}  // namespace velmora
