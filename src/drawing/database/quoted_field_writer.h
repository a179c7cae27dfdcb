// A line of quoted fields for comma-separated files: each field in double quotes and followed
// by a comma; a double quote inside a field becomes an apostrophe, so that no field can end early.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

class CQuotedFieldWriter {
public:
    virtual ~CQuotedFieldWriter() = default;

    void AppendField(std::string& line, std::string_view value) const;
    // The line's last separator becomes a line feed; a line without one gets a line feed.
    void EndLine(std::string& line) const;

    char separator = ',';
    char quote = '"';
};

}  // namespace velmora
