// Turns a text template into a text file by replacing named variables: a variable is a name
// between two "@~@" markers (blanks around the name ignored), and the whole marked span is
// replaced by the variable's text. Used for the XFoil command scripts (XFoil.cmd) and the polar
// HTML page.
//
// Values are inserted as they are and never scanned again, so a value that holds a marker is
// written literally. A marker without its partner, an empty name or a name that is not set ends
// the write with false; so does a template that cannot be read or an output that cannot be
// created. After a failure no output file exists (an older one is removed too), so a caller can
// never run the solver on a partial or stale script. The output is written under a temporary
// name and renamed into place (CAtomicFileWriter). With no variable set at all the template is
// copied unchanged.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace velmora {

class CTemplateFile {
public:
    static constexpr const char* kMarker = "@~@";

    // An empty output path writes "Temp.htm" in the current folder.
    CTemplateFile(std::filesystem::path templatePath, std::filesystem::path outputPath);
    virtual ~CTemplateFile() = default;

    void ClearVariables() { m_variables.clear(); }
    void SetString(const std::string& name, const std::string& text) { m_variables[name] = text; }
    void SetInt(const std::string& name, int value);
    void SetLong(const std::string& name, long value);
    void SetRealDigits(const std::string& name, double value, int decimals);

    // The variable's text, or the marker itself when the name is not set.
    std::string LookupVariable(const std::string& name) const;
    // The text before the next marker, trimmed; empty when there is no marker.
    static std::string ParseVariableName(const std::string& afterOpeningMarker);

    [[nodiscard]] bool Write();

    // One template line with its variables replaced; false on a missing marker, an empty or an
    // unknown name.
    bool SubstituteLine(const std::string& line, std::string* out) const;

    const std::filesystem::path& OutputPath() const { return m_outputPath; }

private:
    std::map<std::string, std::string> m_variables;
    std::filesystem::path m_templatePath;
    std::filesystem::path m_outputPath;
};

}  // namespace velmora
