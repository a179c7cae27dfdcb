#include "shared/settings/ini_file.h"

#include "shared/files/atomic_file.h"

#include "platform/program_folder.h"
#include "platform/text_format.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace velmora {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string FormatInt(int value)
{
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// The file as lines without their line ends, with what is needed to write it back as it was.
struct IniText {
    std::string bom;
    std::string eol = "\n";
    std::vector<std::string> lines;
};

enum class ReadResult { Read, Missing, Failed };

ReadResult ReadIniText(const fs::path& file, IniText& out)
{
    std::error_code ec;
    fs::file_status st = fs::status(file, ec);
    if (st.type() == fs::file_type::not_found)
        return ReadResult::Missing;
    if (ec || st.type() != fs::file_type::regular)
        return ReadResult::Failed;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return ReadResult::Failed;
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad())
        return ReadResult::Failed;
    std::string bytes = ss.str();

    std::string_view rest(bytes);
    if (rest.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        out.bom = std::string(kUtf8Bom);
        rest.remove_prefix(kUtf8Bom.size());
    }
    size_t firstLf = rest.find('\n');
    if (firstLf != std::string_view::npos && firstLf > 0 && rest[firstLf - 1] == '\r')
        out.eol = "\r\n";
    while (!rest.empty()) {
        size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out.lines.emplace_back(line);
        if (lf == std::string_view::npos)
            break;
        rest.remove_prefix(lf + 1);
    }
    return ReadResult::Read;
}

// What one line of the file is.
struct LineInfo {
    enum Kind { Other, Section, Key } kind = Other;
    std::string name;   // section or key name, blanks trimmed
    std::string value;  // key value, blanks trimmed
};

LineInfo Classify(std::string_view line)
{
    LineInfo info;
    std::string t = TrimBlanks(line);
    if (t.empty() || t[0] == ';')
        return info;
    if (t[0] == '[') {
        size_t close = t.find(']');
        info.kind = LineInfo::Section;
        info.name = TrimBlanks(std::string_view(t).substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return info;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return info;
    info.kind = LineInfo::Key;
    info.name = TrimBlanks(std::string_view(t).substr(0, eq));
    info.value = TrimBlanks(std::string_view(t).substr(eq + 1));
    return info;
}

// Index of the first line holding the key inside a section of that name.
std::optional<size_t> FindKeyLine(const IniText& text, std::string_view section, std::string_view key)
{
    bool inSection = false;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        LineInfo info = Classify(text.lines[i]);
        if (info.kind == LineInfo::Section)
            inSection = EqualsNoCase(info.name, section);
        else if (inSection && info.kind == LineInfo::Key && EqualsNoCase(info.name, key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> LookUp(const fs::path& file, std::string_view section, std::string_view key)
{
    IniText text;
    if (ReadIniText(file, text) != ReadResult::Read)
        return std::nullopt;
    std::optional<size_t> line = FindKeyLine(text, section, key);
    if (!line)
        return std::nullopt;
    const LineInfo info = Classify(text.lines[*line]);
    std::string_view value(info.value);
    const size_t n = value.size();
    if (n >= 2 && (value[0] == '"' || value[0] == '\'') && value[n - 1] == value[0])
        value = value.substr(1, n - 2);
    return std::string(value);
}

bool HasAny(std::string_view text, std::string_view chars)
{
    return text.find_first_of(chars) != std::string_view::npos;
}

constexpr std::string_view kLineBreaks("\r\n\0", 3);

// Names and values that would change the file's structure if written as they are.
bool CanStore(std::string_view section, std::string_view key, std::string_view value)
{
    if (TrimBlanks(section).empty() || HasAny(section, kLineBreaks) || HasAny(section, "]"))
        return false;
    if (TrimBlanks(key).empty() || HasAny(key, kLineBreaks) || HasAny(key, "=") || TrimBlanks(key)[0] == ';' ||
        TrimBlanks(key)[0] == '[')
        return false;
    return !HasAny(value, kLineBreaks);
}

bool IsBlankLine(std::string_view line)
{
    return TrimBlanks(line).empty();
}

// Puts key=value into the text: in place of the first such key, else after the last key of the
// first section of that name (blank lines and comments before the next section stay with it),
// else in a new section at the end.
void SetValue(IniText& text, std::string_view section, std::string_view key, std::string_view value)
{
    if (std::optional<size_t> line = FindKeyLine(text, section, key)) {
        text.lines[*line] = Classify(text.lines[*line]).name + "=" + std::string(value);
        return;
    }
    std::string newLine = std::string(TrimBlanks(key)) + "=" + std::string(value);
    std::optional<size_t> lastOfSection;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        LineInfo info = Classify(text.lines[i]);
        if (info.kind == LineInfo::Section) {
            if (lastOfSection)
                break;
            if (EqualsNoCase(info.name, section))
                lastOfSection = i;
        } else if (lastOfSection && info.kind == LineInfo::Key) {
            lastOfSection = i;
        }
    }
    if (lastOfSection) {
        text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(*lastOfSection + 1), newLine);
        return;
    }
    if (!text.lines.empty() && !IsBlankLine(text.lines.back()))
        text.lines.emplace_back();
    text.lines.push_back("[" + std::string(TrimBlanks(section)) + "]");
    text.lines.push_back(newLine);
}

std::string Serialise(const IniText& text)
{
    std::string out = text.bom;
    for (const std::string& line : text.lines) {
        out += line;
        out += text.eol;
    }
    return out;
}

// The settings file is replaced whole through the program's atomic writer; the test hook of the
// settings file speaks of the same four steps.
bool ReplaceFile(const fs::path& target, std::string_view bytes, const CIniFile::FailureHook& hook)
{
    CAtomicFileWriter writer(target);
    if (hook) {
        writer.SetFailureHookForTests([&hook](CAtomicFileWriter::Step step) {
            switch (step) {
            case CAtomicFileWriter::Step::CreateTemporary: return hook(CIniFile::WriteStep::CreateTemporary);
            case CAtomicFileWriter::Step::Write: return hook(CIniFile::WriteStep::WriteContent);
            case CAtomicFileWriter::Step::Flush: return hook(CIniFile::WriteStep::Flush);
            case CAtomicFileWriter::Step::Rename: return hook(CIniFile::WriteStep::Rename);
            }
            return false;
        });
    }
    return writer.Open() && writer.Write(bytes) && writer.Commit();
}

}  // namespace

CIniFile::CIniFile() : m_file(DefaultFileName()) {}

CIniFile::CIniFile(fs::path file) : m_file(std::move(file)) {}

fs::path CIniFile::DefaultFileName()
{
    fs::path folder = ProgramFolder();
    if (folder.empty())
        folder = ExecutableFolder();
    return folder / (ExecutableBaseName() + ".INI");
}

int CIniFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const
{
    std::optional<std::string> value = LookUp(m_file, section, key);
    if (!value || value->empty())
        return defaultValue;
    return ParseLeadingInt(*value);
}

std::string CIniFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    std::optional<std::string> value = LookUp(m_file, section, key);
    std::string text;
    if (value) {
        text = std::move(*value);
    } else {
        // The profile functions drop a default's trailing blanks.
        text = std::string(defaultValue);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
    }
    if (text.size() > kMaxValueLength)
        text.resize(kMaxValueLength);
    return text;
}

double CIniFile::GetDouble(std::string_view section, std::string_view key, double defaultValue) const
{
    return ParseLeadingDouble(GetString(section, key, FormatFixed(defaultValue, 4)));
}

bool CIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    if (!CanStore(section, key, value))
        return false;
    IniText text;
    if (ReadIniText(m_file, text) == ReadResult::Failed)
        return false;  // never replace a file that could not be read
    SetValue(text, section, key, value);
    return ReplaceFile(m_file, Serialise(text), m_failureHook);
}

bool CIniFile::WriteInt(std::string_view section, std::string_view key, int value)
{
    return WriteString(section, key, FormatInt(value));
}

bool CIniFile::WriteDouble(std::string_view section, std::string_view key, double value)
{
    return WriteString(section, key, FormatFixed(value, 4));
}

}  // namespace velmora
