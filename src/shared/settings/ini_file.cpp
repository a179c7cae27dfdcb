#include "shared/settings/ini_file.h"

#include "shared/files/atomic_file.h"

#include "platform/program_folder.h"
#include "platform/text_format.h"

#include <array>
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

std::optional<std::string> LookUp(const IniText& text, std::string_view section, std::string_view key)
{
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

// What tells one version of the file from another: a replacement makes a new file.
struct FileIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const FileIdentity& o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileIdentity IdentityOf(const fs::path& file)
{
    FileIdentity id;
    struct stat st{};
    if (stat(file.c_str(), &st) == 0) {
        id.exists = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        id.size = st.st_size;
        id.mtime = st.st_mtim;
    }
    return id;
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

// Puts key=value into the text (names trimmed by the caller): in place of the first such key, else after the last key of the
// first section of that name (blank lines and comments before the next section stay with it),
// else in a new section at the end.
void SetValue(IniText& text, std::string_view section, std::string_view key, std::string_view value)
{
    if (std::optional<size_t> line = FindKeyLine(text, section, key)) {
        text.lines[*line] = Classify(text.lines[*line]).name + "=" + std::string(value);
        return;
    }
    std::string newLine = std::string(key) + "=" + std::string(value);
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
    text.lines.push_back("[" + std::string(section) + "]");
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

struct CIniFile::BatchState {
    int depth = 0;
    ReadResult read = ReadResult::Missing;
    FileIdentity identity;
    IniText text;
    // The changes since the last commit, to be made again on a file replaced meanwhile.
    std::vector<std::array<std::string, 3>> changes;
};

CIniFile::CIniFile() : m_file(DefaultFileName()) {}

CIniFile::CIniFile(fs::path file) : m_file(std::move(file)) {}

CIniFile::CIniFile(const CIniFile& other) : m_file(other.m_file), m_failureHook(other.m_failureHook) {}

CIniFile& CIniFile::operator=(const CIniFile& other)
{
    if (this != &other) {
        m_file = other.m_file;
        m_failureHook = other.m_failureHook;
        m_batch.reset();
    }
    return *this;
}

CIniFile::CIniFile(CIniFile&&) noexcept = default;
CIniFile& CIniFile::operator=(CIniFile&&) noexcept = default;
CIniFile::~CIniFile() = default;

fs::path CIniFile::DefaultFileName()
{
    fs::path folder = ProgramFolder();
    if (folder.empty())
        folder = ExecutableFolder();
    return folder / (ExecutableBaseName() + ".INI");
}

void CIniFile::BeginBatch() const
{
    if (m_batch) {
        ++m_batch->depth;
        return;
    }
    auto batch = std::make_unique<BatchState>();
    batch->depth = 1;
    batch->identity = IdentityOf(m_file);
    batch->read = ReadIniText(m_file, batch->text);
    m_batch = std::move(batch);
}

bool CIniFile::CommitBatch() const
{
    if (!m_batch)
        return false;
    BatchState& b = *m_batch;
    if (b.depth > 1 || b.changes.empty())
        return true;
    if (b.read == ReadResult::Failed)
        return false;  // never replace a file that could not be read
    IniText text;
    const FileIdentity now = IdentityOf(m_file);
    if (now == b.identity) {
        text = b.text;
    } else {
        // Another program has replaced the file since the batch read it.
        if (ReadIniText(m_file, text) == ReadResult::Failed)
            return false;
        for (const auto& [section, key, value] : b.changes)
            SetValue(text, section, key, value);
    }
    if (!ReplaceFile(m_file, Serialise(text), m_failureHook))
        return false;
    b.text = std::move(text);
    b.read = ReadResult::Read;
    b.identity = IdentityOf(m_file);
    b.changes.clear();
    return true;
}

void CIniFile::EndBatch() const
{
    if (m_batch && --m_batch->depth <= 0)
        m_batch.reset();
}

std::optional<std::string> CIniFile::Find(std::string_view section, std::string_view key) const
{
    const std::string s = TrimBlanks(section);
    const std::string k = TrimBlanks(key);
    if (m_batch)
        return m_batch->read == ReadResult::Read ? LookUp(m_batch->text, s, k) : std::nullopt;
    IniText text;
    if (ReadIniText(m_file, text) != ReadResult::Read)
        return std::nullopt;
    return LookUp(text, s, k);
}

int CIniFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const
{
    std::optional<std::string> value = Find(section, key);
    if (!value || value->empty())
        return defaultValue;
    return ParseLeadingInt(*value);
}

std::string CIniFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    std::optional<std::string> value = Find(section, key);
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
    const std::string s = TrimBlanks(section);
    const std::string k = TrimBlanks(key);
    if (m_batch) {
        if (m_batch->read == ReadResult::Failed)
            return false;
        SetValue(m_batch->text, s, k, value);
        m_batch->changes.push_back({s, k, std::string(value)});
        return true;
    }
    IniText text;
    if (ReadIniText(m_file, text) == ReadResult::Failed)
        return false;  // never replace a file that could not be read
    SetValue(text, s, k, value);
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
