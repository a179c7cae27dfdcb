// An application profile held in memory, for the tests of the shell's logic.
#pragma once

#include "app/core/app_profile_access.h"

#include <map>
#include <string>

namespace velmora::test {

// Keeps values as text under the joined key s + "/" + k, integers included, so a 7 from WriteInt
// reads back through GetString as "7"; an absent key gives the caller's default.
class MemoryProfile : public IAppProfile {
public:
    int GetInt(const std::string& s, const std::string& k, int d) override
    {
        auto it = values.find(s + "/" + k);
        // std::stoi throws when the stored text has no leading number, so integer reads need
        // numeric text.
        return it == values.end() ? d : std::stoi(it->second);
    }
    std::string GetString(const std::string& s, const std::string& k, const std::string& d) override
    {
        auto it = values.find(s + "/" + k);
        return it == values.end() ? d : it->second;
    }
    bool WriteInt(const std::string& s, const std::string& k, int v) override
    {
        values[s + "/" + k] = std::to_string(v);
        return true;
    }
    bool WriteString(const std::string& s, const std::string& k, const std::string& v) override
    {
        values[s + "/" + k] = v;
        return true;
    }
    std::map<std::string, std::string> values;
};

}  // namespace velmora::test
