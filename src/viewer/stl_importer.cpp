/*
 * Reads an STL file into a list of named solids and hands those solids to a scene as facet lists.
 * Read measures the file and its first 84 bytes, picks the binary or the text reader, and falls
 * back from text to binary when the text holds no triangle. Both readers append to Solids and
 * return 0 or a message id; Read turns an id into a report and empties the list, so a refused file
 * leaves nothing behind. AddToScene then consumes the list, so it needs a successful Read or a
 * mesh built by hand before it.
 */
#include "viewer/stl_importer.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "shared/files/cp1252.h"
#include "shared/files/file_exception.h"
#include "viewer/viewer_messages.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <sys/stat.h>

namespace velmora {

// ReadBinary and the facet count copy file bytes straight into floats and integers, which gives
// the right values only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "binary STL is read as little-endian");

// Builds one warning from the path and, where the cause has a string, the text of that cause. A
// cause outside the known ones leaves causeId at 0 and the message ends after the path.
void ShowFileError(const std::filesystem::path& path, int cause)
{
    int causeId = 0;
    switch (cause) {
    case kFileGeneric:
    case kFileTooManyOpen: causeId = 62457; break;
    case kFileNotFound: causeId = 61458; break;
    case kFileBadPath: causeId = 61459; break;
    case kFileAccessDenied: causeId = 61461; break;
    default:
        // These causes map by offset: kFileInvalid gives 61462, the next value 61463, and so on.
        // The enumerators up to kFileEndOfFile must therefore stay in the order of the strings.
        if (cause >= kFileInvalid && cause <= kFileEndOfFile)
            causeId = 61462 + (cause - kFileInvalid);
        break;
    }
    std::string text = FormatString(kMsgFailureOn, path.string().c_str());
    if (causeId)
        text += LoadString(causeId);
    ReportText(MessageKind::Warning, MessageButtons::Ok, text, kMsgFailureOn);
}

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Only the line is folded to lower case, so the keyword must be given in lower case. The folding
// covers A to Z alone and does not depend on the locale.
bool StartsNoCase(std::string_view line, std::string_view keyword)
{
    if (line.size() < keyword.size())
        return false;
    for (size_t i = 0; i < keyword.size(); ++i) {
        char a = line[i], b = keyword[i];
        if (a >= 'A' && a <= 'Z')
            a = char(a - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

// Advances by the length DecodeUtf8 returns and stops at the first invalid sequence. Plain ASCII
// and the empty string pass.
bool IsValidUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        bool valid = true;
        i += DecodeUtf8(s, i, cp, &valid);
        if (!valid)
            return false;
    }
    return true;
}

// Lines of a text STL, each trimmed, with tabs made blanks and runs of blanks made one.
class LineReader {
public:
    // Keeps a reference, not a copy: the text must outlive the reader and stay unchanged while
    // lines are taken.
    explicit LineReader(const std::string& text) : m_text(text) {}

    bool Next(std::string& line)
    {
        if (m_pos >= m_text.size())
            return false;
        // A last line without a newline still counts. m_pos then ends one past the size, which the
        // test at the top treats as the end.
        size_t end = m_text.find('\n', m_pos);
        if (end == std::string::npos)
            end = m_text.size();
        std::string_view raw(m_text.data() + m_pos, end - m_pos);
        m_pos = end + 1;
        line.clear();
        size_t a = 0, b = raw.size();
        while (a < b && IsBlank(raw[a]))
            ++a;
        while (b > a && IsBlank(raw[b - 1]))
            --b;
        // A blank is dropped when the output already ends in one, so "vertex \t 1  2" becomes
        // "vertex 1 2" and keywords with a single blank inside match by plain prefix.
        for (size_t i = a; i < b; ++i) {
            char c = raw[i] == '\t' ? ' ' : raw[i];
            if (c == ' ' && !line.empty() && line.back() == ' ')
                continue;
            line += c;
        }
        return true;
    }

private:
    const std::string& m_text;
    size_t m_pos = 0;
};

// Three numbers as "%lf %lf %lf" reads them, in the C locale whatever the user's.
bool ParseThree(std::string_view s, CVector3& v)
{
    double* out[3] = {&v.x, &v.y, &v.z};
    size_t i = 0;
    for (double* d : out) {
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        // from_chars skips no leading blanks and takes no plus sign, both of which scanf accepts,
        // so they are stepped over by hand.
        if (i < s.size() && s[i] == '+')
            ++i;
        auto [p, ec] = std::from_chars(s.data() + i, s.data() + s.size(), *d);
        if (ec != std::errc() && ec != std::errc::result_out_of_range)
            return false;
        i = static_cast<size_t>(p - s.data());
    }
    return true;
}

bool Finite(const CVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

enum class SolidResult { Complete, Broken };

enum class Refusal { None, NotANumber, TooLarge };

// Walks the text once, line by line, moving each finished solid into the caller's list. Running
// into a broken solid and refusing the file are different outcomes: the first merely ends the
// parse, the second is kept in m_refusal and returned by Run.
class TextParser {
public:
    TextParser(const std::string& text, std::vector<std::unique_ptr<CStlSolid>>& solids)
        : m_lines(text), m_solids(solids)
    {
    }

    Refusal Run(const std::string& title)
    {
        while (m_refusal == Refusal::None) {
            auto solid = std::make_unique<CStlSolid>();
            if (!FindSolidStart(solid->Name))
                break;
            // A nameless solid takes the title. A name that is not valid UTF-8 is converted from
            // code page 1252, since Name is held as UTF-8.
            if (solid->Name.empty())
                solid->Name = title;
            else if (!IsValidUtf8(solid->Name))
                solid->Name = Cp1252ToUtf8(solid->Name);
            // An incomplete solid is dropped whole and ends the parse, while the solids completed
            // before it stay in the list.
            if (ReadSolid(*solid) != SolidResult::Complete)
                break;
            m_solids.push_back(std::move(solid));
        }
        return m_refusal;
    }

private:
    // "solid", alone or with a name after a blank.
    bool FindSolidStart(std::string& name)
    {
        while (m_lines.Next(m_line)) {
            // Lines arrive trimmed, so a bare keyword has exactly five characters and "solid " is
            // followed by a name. A line such as "solidity" matches neither test.
            if (m_line.size() == 5 && StartsNoCase(m_line, "solid")) {
                name.clear();
                return true;
            }
            if (StartsNoCase(m_line, "solid ")) {
                name = m_line.substr(6);
                return true;
            }
        }
        return false;
    }

    // The rest of the next line that begins with the keyword. A line that ends the solid stops
    // the search, so that a broken facet never reaches into the next solid.
    bool Find(std::string_view keyword, std::string_view& rest)
    {
        while (m_lines.Next(m_line)) {
            if (StartsNoCase(m_line, keyword)) {
                // The view points into m_line and is valid only until the next line is read, so
                // callers must parse it before they search again.
                rest = std::string_view(m_line).substr(keyword.size());
                return true;
            }
            if (StartsNoCase(m_line, "endsolid"))
                return false;
        }
        return false;
    }

    SolidResult ReadSolid(CStlSolid& solid)
    {
        for (;;) {
            // The next facet, or the end of the solid; blank and foreign lines between are skipped.
            bool facet = false;
            while (m_lines.Next(m_line)) {
                if (StartsNoCase(m_line, "endsolid"))
                    return SolidResult::Complete;
                if (StartsNoCase(m_line, "facet normal ")) {
                    facet = true;
                    break;
                }
            }
            if (!facet)
                return SolidResult::Broken;
            CVector3 normal;
            // 13 is the length of "facet normal ". The normal must parse as three numbers but is
            // then ignored.
            if (!ParseThree(std::string_view(m_line).substr(13), normal))
                return SolidResult::Broken;
            std::string_view rest;
            if (!Find("outer loop", rest))
                return SolidResult::Broken;
            CVector3 t[3];
            for (CVector3* v : {&t[0], &t[1], &t[2]}) {
                if (!Find("vertex ", rest) || !ParseThree(rest, *v))
                    return SolidResult::Broken;
                // from_chars reads "nan" and "inf" as numbers, so parsing alone does not keep them
                // out. The refusal stops Run as well as this solid.
                if (!Finite(*v)) {
                    m_refusal = Refusal::NotANumber;
                    return SolidResult::Broken;
                }
            }
            if (!Find("endloop", rest) || !Find("endfacet", rest))
                return SolidResult::Broken;
            // The count runs across all solids of the file, so the limit cannot be passed by
            // splitting the triangles. Number 16,000,000 is still accepted, the next one refused.
            if (++m_triangles > CStlImporter::kMaxTriangles) {
                m_refusal = Refusal::TooLarge;
                return SolidResult::Broken;
            }
            solid.AddTriangle(t[0], t[1], t[2]);
        }
    }

    LineReader m_lines;
    std::vector<std::unique_ptr<CStlSolid>>& m_solids;
    std::string m_line;
    size_t m_triangles = 0;
    Refusal m_refusal = Refusal::None;
};

size_t TriangleCount(const std::vector<std::unique_ptr<CStlSolid>>& solids)
{
    size_t n = 0;
    for (const auto& s : solids)
        n += s->TriangleCount();
    return n;
}

// Closes the file on every way out of Read. The handle must not be null, and copying is disabled
// because two owners would close it twice.
class FileCloser {
public:
    explicit FileCloser(std::FILE* f) : m_f(f) {}
    ~FileCloser() { std::fclose(m_f); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    std::FILE* m_f;
};

}  // namespace

int CStlImporter::ReadText(const std::string& text, const std::string& title)
{
    TextParser parser(text, Solids);
    switch (parser.Run(title)) {
    case Refusal::None: return 0;
    case Refusal::NotANumber: return kMsgStlNotANumber;
    case Refusal::TooLarge: return kMsgStlTooLarge;
    }
    return 0;
}

bool CStlImporter::Read(const std::filesystem::path& path)
{
    Solids.clear();
    const std::string name = path.string();
    const std::string title = path.stem().string();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowFileError(path, FileCauseFromErrno(errno));
        return false;
    }
    FileCloser closer(file);
    struct stat st {};
    // Opening can succeed on a directory or a device, whose size says nothing about its content.
    // The size comparisons below need a regular file.
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        ShowFileError(path, kFileInvalid);
        return false;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    unsigned char head[84] = {};
    size_t headBytes = std::fread(head, 1, sizeof head, file);
    std::uint32_t count = 0;
    if (headBytes == 84)
        std::memcpy(&count, head + 80, 4);
    const bool hasCount = headBytes == 84;
    // Computed in 64 bits, as 50 times a large count overflows 32. With 12 facets this is 684: a
    // file of 684 bytes is exactly binary, one of 700 only has a count that fits.
    const std::uint64_t binaryBytes = 84 + 50 * std::uint64_t(count);
    const bool exactBinary = hasCount && binaryBytes == size;
    const bool countFits = hasCount && binaryBytes <= size;

    auto refuse = [&](int id) {
        Solids.clear();
        ReportError(id, name.c_str());
        return false;
    };
    // Used only where the count fits in the file. The seek skips the header and count, since the
    // file position depends on what was read before.
    auto binary = [&]() {
        if (count > kMaxTriangles)
            return refuse(kMsgStlTooLarge);
        if (std::fseek(file, 84, SEEK_SET) != 0)
            return refuse(kMsgStlCountPastEnd);
        int id = ReadBinary(file, count, title);
        return id == 0 ? true : refuse(id);
    };

    bool ok = false;
    if (exactBinary) {
        ok = binary();
    } else {
        size_t first = 0;
        while (first < headBytes && IsBlank(char(head[first])))
            ++first;
        // A text file may begin with many blank lines: look further when the head is all blank.
        std::string text;
        bool looksText = false;
        // With 81 blanks in the head only three bytes remain, too few to compare with the keyword,
        // so the whole text has to decide.
        if (first + 5 <= headBytes) {
            looksText = StartsNoCase(std::string_view(reinterpret_cast<char*>(head) + first, 5), "solid");
        } else {
            looksText = true;  // decided on the whole text below
        }
        if (looksText) {
            if (size > (std::uint64_t(1) << 32))
                return refuse(kMsgStlTooLarge);
            try {
                text.resize(static_cast<size_t>(size));
                std::rewind(file);
                // Shortened to the bytes really read, so a short read leaves no run of zero bytes
                // at the end.
                text.resize(std::fread(text.data(), 1, text.size(), file));
            } catch (const std::bad_alloc&) {
                return refuse(kMsgStlTooLarge);
            }
            size_t i = text.find_first_not_of(" \t\r\n\v\f");
            looksText = i != std::string::npos && StartsNoCase(std::string_view(text).substr(i), "solid");
        }
        if (looksText) {
            if (int id = ReadText(text, title))
                return refuse(id);
            // A binary file whose header begins with "solid" and which has extra bytes after its
            // facets gets here. Empty solids found by the text pass are cleared before the binary
            // pass adds its own.
            if (TriangleCount(Solids) == 0 && countFits) {
                Solids.clear();
                ok = binary();
            } else {
                ok = true;
            }
        } else if (countFits) {
            ok = binary();
        } else {
            // With a full 84-byte head the count was readable but too large for the file; a
            // shorter file has no count to blame.
            return refuse(hasCount ? kMsgStlCountPastEnd : kMsgStlNoTriangle);
        }
    }
    if (!ok)
        return false;
    // Catches what the readers accept without error: a binary count of zero, or text whose solids
    // hold no facets.
    if (TriangleCount(Solids) == 0)
        return refuse(kMsgStlNoTriangle);
    return true;
}

// Expects the file positioned at the first facet. The solid joins the list only after the last
// facet is read, so an early return adds nothing.
int CStlImporter::ReadBinary(std::FILE* file, std::uint32_t count, const std::string& title)
{
    auto solid = std::make_unique<CStlSolid>();
    solid->Name = title;
    // The count is read as the signed value it was written as: zero or less is an empty solid.
    const auto signedCount = static_cast<std::int32_t>(count);
    if (signedCount > 0) {
        try {
            solid->Vertices.reserve(3 * static_cast<size_t>(signedCount));
        } catch (const std::bad_alloc&) {
            return kMsgStlTooLarge;
        }
        // Facets are read in batches to keep the buffer small: 10,000 of them come as 4096, 4096
        // and 1808.
        constexpr size_t kBatch = 4096;
        std::vector<unsigned char> buffer(kBatch * 50);
        size_t left = static_cast<size_t>(signedCount);
        while (left > 0) {
            size_t n = std::min(left, kBatch);
            if (std::fread(buffer.data(), 50, n, file) != n)
                return kMsgStlCountPastEnd;
            for (size_t i = 0; i < n; ++i) {
                // A facet takes 50 bytes: 12 of normal, skipped here, 36 of vertices and 2 that
                // are not used. The copy through memcpy is needed because the floats are not
                // aligned in the buffer.
                const unsigned char* f = buffer.data() + 50 * i + 12;
                float v[9];
                std::memcpy(v, f, sizeof v);
                for (float c : v)
                    if (!std::isfinite(c))
                        return kMsgStlNotANumber;
                solid->AddTriangle({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]});
            }
            left -= n;
        }
    }
    Solids.push_back(std::move(solid));
    return 0;
}

// Each solid gets a group of its own. If "Part" is taken the names "Part #1", "Part #2" are tried
// in turn, which also separates two solids of one file that share a name.
void CStlImporter::AddToScene(CScene3D& scene)
{
    for (auto& solid : Solids) {
        std::string groupName = solid->Name;
        for (int counter = 1; scene.HasGroup(groupName); ++counter)
            groupName = solid->Name + " #" + std::to_string(counter);
        CSceneGroup& group = scene.FindOrAddGroup(groupName);
        auto list = std::make_unique<CSceneFacetList>();
        list->Colour = kStlImportColour;
        list->PrimitiveType = CSceneFacetList::TriangleList;
        // The points are the solid's vertices with the second and third of every triangle
        // swapped: turned in place and handed over, never copied.
        std::vector<CVector3>& points = solid->Vertices;
        for (size_t i = 0; i + 2 < points.size(); i += 3)
            std::swap(points[i + 1], points[i + 2]);
        list->Points = std::move(points);
        // Leaves a null entry in Solids until the clear after the loop, so nothing may walk the
        // list in between.
        solid.reset();
        group.FacetLists.push_back(std::move(list));
    }
    Solids.clear();
    scene.ComputeBounds();
}

}  // namespace velmora
