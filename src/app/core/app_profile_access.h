// The application profile as the shell's logic sees it: integer and text values by section and
// key, under the company key "Orvante software" (sections "Impostazioni", "Installazione", "Tip"
// and the tool-bar state). The window layer stores it in the user's configuration folder; tests
// use any implementation.
#pragma once

#include <filesystem>
#include <string>

namespace velmora {

class IAppProfile {
public:
    virtual ~IAppProfile() = default;
    virtual int GetInt(const std::string& section, const std::string& key, int defaultValue) = 0;
    virtual std::string GetString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) = 0;
    virtual bool WriteInt(const std::string& section, const std::string& key, int value) = 0;
    virtual bool WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
    // The file that holds the profile, empty when it lives elsewhere (its folder is cleared of the
    // writer's stale temporary files at start).
    virtual std::filesystem::path ProfileFile() const { return {}; }
};

}  // namespace velmora
