// The companions' application profile: <config>/FenvikTeam software/<program>.conf, section
// "Impostazioni" and the recent-file list. Every write is flushed at once.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

class wxFileConfig;
class wxFileHistory;

namespace velmora {

class CCompanionProfile {
public:
    explicit CCompanionProfile(const std::filesystem::path& file);
    ~CCompanionProfile();
    CCompanionProfile(const CCompanionProfile&) = delete;
    CCompanionProfile& operator=(const CCompanionProfile&) = delete;

    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue);
    bool WriteProfileInt(const std::string& section, const std::string& key, int value);
    void LoadRecentFiles(wxFileHistory& history);
    void SaveRecentFiles(wxFileHistory& history);

    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::unique_ptr<wxFileConfig> m_config;
};

}  // namespace velmora
