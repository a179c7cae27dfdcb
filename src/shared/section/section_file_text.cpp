#include "shared/section/section_file_text.h"

#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/files/cp1252.h"

#include <cmath>

namespace velmora {
namespace {

constexpr int kTxtName = 63051;
constexpr int kTxtUpperHeader = 63052;
constexpr int kTxtUpperPoint = 63053;
constexpr int kTxtLowerHeader = 63054;
constexpr int kTxtLowerPoint = 63055;

// The first point of a Selig file lies at the trailing edge; one at most this far from the
// nose (in the file's own units) cannot be.
constexpr double kLeastTrailingEdgeX = 0.01;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

size_t SkipBlanks(std::string_view s, size_t i)
{
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return i;
}

// A plain decimal number at `i`; its end in `end`. No "inf", "nan" or hexadecimal forms.
bool ScanNumber(std::string_view s, size_t i, size_t& end, double& value)
{
    const size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j]))
                ++j;
            i = j;
        }
    }
    value = ParseLeadingDouble(s.substr(start, i - start));
    end = i;
    return std::isfinite(value);
}

bool IsEmptyLine(std::string_view line)
{
    return SkipBlanks(line, 0) == line.size();
}

std::string TrimmedName(std::string_view line)
{
    return Cp1252ToUtf8(TrimBlanks(line));
}

// The lines of a name given as comments ("# NACA0012"): the text after the mark.
std::string_view AfterCommentMark(std::string_view line)
{
    const size_t i = SkipBlanks(line, 0);
    return i < line.size() && line[i] == '#' ? line.substr(i + 1) : std::string_view();
}

bool StartsWithCommentMark(std::string_view line)
{
    const size_t i = SkipBlanks(line, 0);
    return i < line.size() && line[i] == '#';
}

// Huge or tiny numbers parse as finite but can overflow once scaled to percent of chord; such a
// file would store NaN rows, so it is refused whole.
SectionTextStatus CheckedPoints(const SectionTextRecord& out)
{
    if (out.upper.empty() || !AllFinite(out.upper) || !AllFinite(out.lower))
        return SectionTextStatus::BadCoordinates;
    return SectionTextStatus::Ok;
}

bool IsWhole(double v)
{
    return v == std::floor(v);
}

// The Selig walk shared by the .dat and .cor readers, from the first point line `first`. The
// upper surface ends where x stops falling (for .dat only once it holds more than three points);
// the lower surface takes the point lines after it, up to the first other line when
// `lowerStopsAtText`, else skipping them. Returns the index after the last line used.
size_t ReadSeligPoints(const std::vector<std::string_view>& lines, size_t first, bool leastFourUpper,
    bool lowerStopsAtText, SectionTextRecord& out)
{
    double x = 0.0;
    double y = 0.0;
    ParsePointLine(lines[first], x, y);
    const double f = 100.0 / x;
    double previous = 100000.0;
    size_t i = first;
    bool ended = false;
    for (; i < lines.size(); ++i) {
        if (!ParsePointLine(lines[i], x, y))
            continue;
        if (x >= previous && (!leastFourUpper || out.upper.size() > 3)) {
            ended = true;
            break;
        }
        out.upper.insert(out.upper.begin(), SectionPoint { x * f, y * f });
        previous = x;
    }
    // A first point at or beyond the start mark ends the upper surface before it holds a point.
    if (!ended || out.upper.empty())
        return i;
    if (x * f != out.upper.front().x)
        out.lower.push_back(out.upper.front());
    for (; i < lines.size(); ++i) {
        if (!ParsePointLine(lines[i], x, y)) {
            if (lowerStopsAtText)
                break;
            continue;
        }
        out.lower.push_back(SectionPoint { x * f, y * f });
    }
    return i;
}

// The first point line from `i`, lines.size() when none.
size_t FindPointLine(const std::vector<std::string_view>& lines, size_t i, bool needPoint)
{
    double x = 0.0;
    double y = 0.0;
    for (; i < lines.size(); ++i)
        if (ParsePointLine(lines[i], x, y) && (!needPoint || lines[i].find('.') != std::string_view::npos))
            return i;
    return lines.size();
}

// A Lednicer file begins with the two counts (whole numbers, "17. 17." or "33.0 33.0") and then
// lists the upper surface from the nose: its next point lies far ahead of the first.
bool LooksLikeLednicerCounts(const std::vector<std::string_view>& lines, size_t first)
{
    double x = 0.0;
    double y = 0.0;
    ParsePointLine(lines[first], x, y);
    if (!(x >= 2.0 && y >= 2.0 && IsWhole(x) && IsWhole(y)))
        return false;
    const size_t next = FindPointLine(lines, first + 1, false);
    if (next == lines.size())
        return false;
    double nx = 0.0;
    double ny = 0.0;
    ParsePointLine(lines[next], nx, ny);
    return nx < x / 2.0;
}

struct OutlinePoint {
    double x;
    double y;
};

std::vector<OutlinePoint> Outline(const SectionTextRecord& s)
{
    std::vector<OutlinePoint> out;
    for (auto it = s.upper.rbegin(); it != s.upper.rend(); ++it)
        out.push_back({ it->x, it->y });
    for (size_t i = 0; i < s.lower.size(); ++i) {
        if (i == 0 && !s.upper.empty() && std::fabs(s.lower[0].y - s.upper[0].y) <= kSharedNoseTolerance)
            continue;
        out.push_back({ s.lower[i].x, s.lower[i].y });
    }
    return out;
}

std::string Crlf(std::string text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string FractionLines(const SectionTextRecord& s)
{
    std::string out;
    for (const OutlinePoint& p : Outline(s))
        out += StrFormat("%10.5f\t%10.5f\n", p.x / 100.0, p.y / 100.0);
    return out;
}

} // namespace

bool ParsePointLine(std::string_view line, double& x, double& y)
{
    size_t i = SkipBlanks(line, 0);
    size_t end = 0;
    double a = 0.0;
    double b = 0.0;
    if (!ScanNumber(line, i, end, a))
        return false;
    i = SkipBlanks(line, end);
    bool separated = i > end;
    if (i < line.size() && line[i] == ',') {
        i = SkipBlanks(line, i + 1);
        separated = true;
    }
    if (!separated && !(i < line.size() && (line[i] == '-' || line[i] == '+')))
        return false;
    if (!ScanNumber(line, i, end, b))
        return false;
    if (SkipBlanks(line, end) != line.size())
        return false;
    x = a;
    y = b;
    return true;
}

bool IsNameLine(std::string_view line)
{
    for (const char c : line)
        if (!(IsDigit(c) || c == '.' || c == '\t' || c == '\n' || c == '\r' || c == ' '))
            return true;
    return false;
}

std::vector<std::string_view> SplitTextLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = next;
    }
    return lines;
}

bool AllFinite(const std::vector<SectionPoint>& points)
{
    for (const SectionPoint& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

SectionTextStatus ParseDatSection(std::string_view bytes, SectionTextRecord& out)
{
    out = SectionTextRecord {};
    const std::vector<std::string_view> lines = SplitTextLines(bytes);
    size_t i = 0;
    while (i < lines.size() && IsEmptyLine(lines[i]))
        ++i;
    double x = 0.0;
    double y = 0.0;
    // The header line, unless the file begins with its first point.
    if (i < lines.size() && !ParsePointLine(lines[i], x, y)) {
        if (StartsWithCommentMark(lines[i])) {
            // "#" comment lines in place of a name line: the first one with text names it.
            for (; i < lines.size() && StartsWithCommentMark(lines[i]); ++i) {
                const std::string name = TrimmedName(AfterCommentMark(lines[i]));
                if (!name.empty() && !out.hasName) {
                    out.name = name;
                    out.hasName = true;
                }
            }
        } else {
            if (IsNameLine(lines[i])) {
                out.name = TrimmedName(lines[i]);
                out.hasName = !out.name.empty();
            }
            ++i;
        }
    }
    const size_t first = FindPointLine(lines, i, false);
    if (first == lines.size())
        return SectionTextStatus::NoCoordinates;
    ParsePointLine(lines[first], x, y);
    if (!(x > kLeastTrailingEdgeX))
        return SectionTextStatus::NotSelig;
    if (LooksLikeLednicerCounts(lines, first))
        return SectionTextStatus::Lednicer;
    ReadSeligPoints(lines, first, true, false, out);
    return CheckedPoints(out);
}

SectionTextStatus ParseCorSection(std::string_view bytes, SectionTextRecord& out)
{
    out = SectionTextRecord {};
    const std::vector<std::string_view> lines = SplitTextLines(bytes);
    const size_t first = FindPointLine(lines, 0, true);
    if (first == lines.size())
        return SectionTextStatus::NoCoordinates;
    double x = 0.0;
    double y = 0.0;
    ParsePointLine(lines[first], x, y);
    if (!(x > kLeastTrailingEdgeX))
        return SectionTextStatus::NotSelig;
    size_t i = ReadSeligPoints(lines, first, false, true, out);
    for (; i < lines.size(); ++i) {
        const std::string name = TrimmedName(lines[i]);
        if (!name.empty()) {
            out.name = name;
            out.hasName = true;
            break;
        }
    }
    return CheckedPoints(out);
}

SectionTextStatus ParseTxtSection(std::string_view bytes, SectionTextRecord& out)
{
    out = SectionTextRecord {};
    const std::vector<std::string_view> lines = SplitTextLines(bytes);
    size_t i = 0;
    while (i < lines.size() && IsEmptyLine(lines[i]))
        ++i;
    if (i < lines.size()) {
        const size_t colon = lines[i].find(':');
        if (colon != std::string_view::npos) {
            out.name = TrimmedName(lines[i].substr(colon + 1));
            out.hasName = !out.name.empty();
        }
        ++i;
    }
    // Two runs of points, each after its own heading.
    std::vector<SectionPoint>* run = nullptr;
    bool inRun = false;
    for (; i < lines.size(); ++i) {
        double x = 0.0;
        double y = 0.0;
        if (ParsePointLine(lines[i], x, y)) {
            if (!inRun) {
                run = run == nullptr ? &out.upper : run == &out.upper ? &out.lower : nullptr;
                inRun = true;
            }
            if (run == nullptr)
                break;
            run->push_back({ x, y });
        } else {
            inRun = false;
        }
    }
    return out.upper.empty() ? SectionTextStatus::NoCoordinates : CheckedPoints(out);
}

std::string BuildDatSection(const SectionTextRecord& section, bool* lossy)
{
    return Crlf(Utf8ToCp1252(section.name, lossy) + "\n" + FractionLines(section));
}

std::string BuildCorSection(const SectionTextRecord& section, bool* lossy)
{
    return Crlf(FractionLines(section) + "\n" + Utf8ToCp1252(section.name, lossy) + "\n");
}

std::string BuildKooSection(const SectionTextRecord& section, bool* lossy)
{
    if (section.upper.empty() || section.lower.empty())
        return std::string();
    const std::vector<OutlinePoint> outline = Outline(section);
    std::string text = Utf8ToCp1252(section.name, lossy);
    text += StrFormat(" ,%5i\n", static_cast<int>(outline.size()) - 1);
    for (const OutlinePoint& p : outline)
        text += StrFormat("%10.3f\t%10.3f\n", p.x, p.y);
    return Crlf(text);
}

std::string BuildTxtSection(const SectionTextRecord& section, bool* lossy)
{
    const std::string name = Utf8ToCp1252(section.name, lossy);
    std::string text = FormatString(kTxtName, name.c_str());
    text += LoadString(kTxtUpperHeader);
    for (const SectionPoint& p : section.upper)
        text += FormatString(kTxtUpperPoint, p.x, p.y);
    text += LoadString(kTxtLowerHeader);
    for (const SectionPoint& p : section.lower)
        text += FormatString(kTxtLowerPoint, p.x, p.y);
    return Crlf(text);
}

} // namespace velmora
