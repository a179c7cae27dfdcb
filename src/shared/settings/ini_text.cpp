/*
 * Keeps an INI text as blocks of lines, with block 0 for what precedes the first section and a
 * further block from each section line on. Loading splits the bytes into lines and AddLine files
 * them, recording section names and keys in hash maps as it goes. Lookups and writes go through
 * those maps and parse the found line again, so the lines stay the one source of values and the
 * maps hold positions. Serialise joins the lines again, which is why untouched ones come out as
 * they were read.
 */
#include "shared/settings/ini_text.h"

#include "platform/text_format.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace velmora {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// The length is given because the set includes a NUL, at which a plain literal would end.
constexpr std::string_view kLineBreaks("\r\n\0", 3);
constexpr std::string_view kBlanks = " \t\n\r\v\f";

struct Parsed {
    enum Kind { Other, Section, Key } kind = Other;
    std::string name;
    // Points into the line given to Parse, so it must not outlive that line or a change to it.
    std::string_view value;
};

// Classifies one line. For "  Key = 'a b'  " the result is Key, name "Key" and value "'a b'"; the
// quotes stay on for Find to remove. Blank lines, comments and lines without '=' give Other.
Parsed Parse(std::string_view line)
{
    Parsed p;
    size_t b = line.find_first_not_of(kBlanks);
    if (b == std::string_view::npos)
        return p;
    size_t e = line.find_last_not_of(kBlanks);
    std::string_view t = line.substr(b, e - b + 1);
    if (t[0] == ';')
        return p;
    if (t[0] == '[') {
        p.kind = Parsed::Section;
        // Text after the first ']' is ignored, and without a ']' the rest of the line is the name:
        // "[ab] x" and "[ab" both give "ab".
        size_t close = t.find(']');
        p.name
            = TrimBlanks(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return p;
    }
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return p;
    p.kind = Parsed::Key;
    p.name = TrimBlanks(t.substr(0, eq));
    std::string_view v = t.substr(eq + 1);
    size_t vb = v.find_first_not_of(kBlanks);
    v = vb == std::string_view::npos ? std::string_view() : v.substr(vb);
    p.value = v;
    return p;
}

bool Has(std::string_view text, std::string_view chars)
{
    return text.find_first_of(chars) != std::string_view::npos;
}

// Refuses what Parse would read back differently. Line breaks are looked for in the untrimmed
// names, since trimming would hide one at either end, while the first character is tested on the
// trimmed key, as Parse sees it.
bool CanStore(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string k = TrimBlanks(key);
    if (TrimBlanks(section).empty() || Has(section, kLineBreaks) || Has(section, "]"))
        return false;
    if (k.empty() || Has(key, kLineBreaks) || Has(key, "=") || k[0] == ';' || k[0] == '[')
        return false;
    return !Has(value, kLineBreaks);
}

bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(kBlanks) == std::string_view::npos;
}

} // namespace

void CIniText::AddLine(std::string line)
{
    Parsed p = Parse(line);
    if (p.kind == Parsed::Section) {
        // The size before the block is added is the new block's index. A section name that occurs
        // twice collects both indexes, in file order.
        m_sections[ToLowerAscii(p.name)].push_back(m_blocks.size());
        m_blocks.emplace_back().lines.push_back(std::move(line));
        return;
    }
    Block& b = m_blocks.back();
    if (p.kind == Parsed::Key) {
        // emplace leaves an existing entry alone, so the first of two equal keys stays the one
        // found, while lastKey still moves on to the second.
        b.keys.emplace(ToLowerAscii(p.name), b.lines.size());
        b.lastKey = b.lines.size();
    }
    b.lines.push_back(std::move(line));
}

CIniText::ReadResult CIniText::Load(const fs::path& file)
{
    return LoadFiltered(file, nullptr);
}

CIniText::ReadResult CIniText::LoadSections(const fs::path& file, const std::vector<std::string_view>& sections)
{
    std::vector<std::string> wanted;
    for (std::string_view name : sections)
        wanted.push_back(ToLowerAscii(TrimBlanks(name)));
    return LoadFiltered(file, &wanted);
}

CIniText::ReadResult CIniText::LoadFiltered(const fs::path& file, const std::vector<std::string>* sections)
{
    // Everything is reset before the file is touched, so each early return below leaves an empty
    // text.
    m_partial = sections != nullptr;
    m_bom.clear();
    m_eol = "\n";
    m_blocks.assign(1, Block {});
    m_sections.clear();
    std::error_code ec;
    fs::file_status st = fs::status(file, ec);
    // Tested before ec, because status may set ec for a missing path as well.
    if (st.type() == fs::file_type::not_found)
        return ReadResult::Missing;
    if (ec || st.type() != fs::file_type::regular)
        return ReadResult::Failed;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return ReadResult::Failed;
    std::stringstream ss;
    // For an empty file this sets the fail bit of ss, not of in, so the result is still Read, with
    // no lines.
    ss << in.rdbuf();
    if (in.bad())
        return ReadResult::Failed;
    const std::string bytes = ss.str();
    std::string_view rest(bytes);
    if (rest.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        m_bom = std::string(kUtf8Bom);
        rest.remove_prefix(kUtf8Bom.size());
    }
    // The first line end decides m_eol, which Serialise puts after each line.
    size_t firstLf = rest.find('\n');
    if (firstLf != std::string_view::npos && firstLf > 0 && rest[firstLf - 1] == '\r')
        m_eol = "\r\n";
    // With a filter nothing is kept until a wanted section line appears, so the lines before the
    // first section are dropped.
    bool keep = sections == nullptr;
    while (!rest.empty()) {
        size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (sections) {
            // Only a section line changes what is kept; the others are skipped unparsed.
            const size_t b = line.find_first_not_of(kBlanks);
            if (b != std::string_view::npos && line[b] == '[') {
                const std::string name = ToLowerAscii(Parse(line).name);
                keep = std::find(sections->begin(), sections->end(), name) != sections->end();
            }
        }
        if (keep)
            AddLine(std::string(line));
        if (lf == std::string_view::npos)
            break;
        // A final line feed leaves rest empty and adds no extra line: "a\nb\n" gives two lines, as
        // does "a\nb".
        rest.remove_prefix(lf + 1);
    }
    return ReadResult::Read;
}

std::optional<std::string> CIniText::Find(std::string_view section, std::string_view key) const
{
    auto s = m_sections.find(ToLowerAscii(TrimBlanks(section)));
    if (s == m_sections.end())
        return std::nullopt;
    const std::string k = ToLowerAscii(TrimBlanks(key));
    // Blocks of a repeated section are searched in file order, so a key missing from the first can
    // still be found in a later one.
    for (size_t bi : s->second) {
        const Block& b = m_blocks[bi];
        auto it = b.keys.find(k);
        if (it == b.keys.end())
            continue;
        std::string_view v = Parse(b.lines[it->second]).value;
        const size_t n = v.size();
        // The length test keeps a lone quote as it is; "'a'" has n = 3 and gives "a".
        if (n >= 2 && (v[0] == '"' || v[0] == '\'') && v[n - 1] == v[0])
            v = v.substr(1, n - 2);
        return std::string(v);
    }
    return std::nullopt;
}

int CIniText::GetInt(std::string_view section, std::string_view key, int defaultValue) const
{
    std::optional<std::string> v = Find(section, key);
    return !v || v->empty() ? defaultValue : ParseLeadingInt(*v);
}

std::string CIniText::GetString(
    std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    std::optional<std::string> v = Find(section, key);
    std::string text;
    if (v) {
        text = std::move(*v);
    } else {
        text = std::string(defaultValue);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
    }
    if (text.size() > kMaxValueLength)
        text.resize(kMaxValueLength);
    return text;
}

double CIniText::GetDouble(std::string_view section, std::string_view key, double defaultValue) const
{
    // The default takes the same way through text as a stored value, so 1.23456 comes back as
    // 1.2346. A key with an empty value hands the parser an empty text, not the default.
    return ParseLeadingDouble(GetString(section, key, FormatFixed(defaultValue, 4)));
}

bool CIniText::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    if (!CanStore(section, key, value))
        return false;
    const std::string s = TrimBlanks(section);
    const std::string k = TrimBlanks(key);
    const std::string lk = ToLowerAscii(k);
    auto sec = m_sections.find(ToLowerAscii(s));
    if (sec != m_sections.end()) {
        for (size_t bi : sec->second) {
            Block& b = m_blocks[bi];
            auto it = b.keys.find(lk);
            if (it != b.keys.end()) {
                std::string& line = b.lines[it->second];
                // The key keeps the file's spelling, not the caller's: writing "WIDTH" over
                // "Width=5" gives "Width=" and the new value.
                line = Parse(line).name + "=" + std::string(value);
                return true;
            }
        }
        // A key found in none of the blocks goes into the first one of that name.
        Block& b = m_blocks[sec->second.front()];
        // Only lines that are not keys (blank lines, comments) can follow the section's last key:
        // they stay after the new one, and no indexed line moves.
        const size_t at = b.lastKey + 1;
        b.lines.insert(b.lines.begin() + static_cast<std::ptrdiff_t>(at), k + "=" + std::string(value));
        // The index must follow the insertion: with the header at 0, keys at 1 and 2 and a blank
        // line at 3, the new key takes 3 and becomes lastKey, and the blank line moves to 4.
        b.keys.emplace(lk, at);
        b.lastKey = at;
        return true;
    }
    // Only the block of lines before any section can be empty, and then it is the only block.
    if (!m_blocks.back().lines.empty() && !IsBlank(m_blocks.back().lines.back()))
        m_blocks.back().lines.emplace_back();
    // The section line must come first, as it opens the block that the key line then joins.
    AddLine("[" + s + "]");
    AddLine(k + "=" + std::string(value));
    return true;
}

bool CIniText::WriteInt(std::string_view section, std::string_view key, int value)
{
    return WriteString(section, key, StrFormat("%i", value));
}

bool CIniText::WriteDouble(std::string_view section, std::string_view key, double value)
{
    return WriteString(section, key, FormatFixed(value, 4));
}

std::string CIniText::Serialise() const
{
    std::string out = m_bom;
    for (const Block& b : m_blocks)
        for (const std::string& line : b.lines) {
            out += line;
            out += m_eol;
        }
    return out;
}

bool CIniText::Save(const fs::path& file, const CAtomicFileWriter::FailureHook& hook) const
{
    if (m_partial)
        return false;
    CAtomicFileWriter writer(file);
    if (hook)
        writer.SetFailureHookForTests(hook);
    // Commit is reached only when Open and Write have succeeded, so an incomplete text does not
    // replace the file.
    return writer.Open() && writer.Write(Serialise()) && writer.Commit();
}

} // namespace velmora
