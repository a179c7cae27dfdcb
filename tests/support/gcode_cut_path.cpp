/*
 * Reads a G-code file in two passes and builds a cut-path record from it. The first pass splits
 * each line into letter and value words and finds out which letters drive the right carriage; the
 * second replays the words with modal positions and motion, adding a point to both paths at once.
 * The machine's size is then taken from the largest coordinates.
 */
#include "support/gcode_cut_path.h"

#include "platform/text_format.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

namespace velmora::test {

namespace {

// The words of one line, comments removed: letter -> value (the last one of a letter wins).
std::map<char, double> Words(const std::string& line)
{
    std::map<char, double> words;
    std::string clean;
    int depth = 0;
    for (char c : line) {
        if (c == ';')
            break;
        // A closing parenthesis without an opening one is ignored, so the depth never goes
        // negative.
        if (c == '(')
            ++depth;
        else if (c == ')')
            depth = std::max(0, depth - 1);
        else if (depth == 0)
            clean += c;
    }
    for (size_t i = 0; i < clean.size(); ++i) {
        char letter = char(std::toupper(static_cast<unsigned char>(clean[i])));
        if (letter < 'A' || letter > 'Z')
            continue;
        size_t used = 0;
        double v = ParseLeadingDouble(std::string_view(clean).substr(i + 1), &used);
        if (used == 0)
            continue;
        words[letter] = v;
        // Leaves i on the number's last character, and the loop's ++i moves on: in X12.5Y3, used
        // is 4 and the next letter read is Y.
        i += used;
    }
    return words;
}

}  // namespace

std::optional<CPercorsoTaglio> CutPathFromGcode(const std::filesystem::path& file, const GcodeBlock& block)
{
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    std::vector<std::map<char, double>> lines;
    bool uv = false;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(Words(line));
        // One U or V anywhere decides for the whole file, so the lines are kept until all are
        // read.
        uv = uv || lines.back().count('U') || lines.back().count('V');
    }
    const char rightX = uv ? 'U' : 'Z', rightY = uv ? 'V' : 'A';

    CPercorsoTaglio r;
    r.m_computeBounds = 1;
    r.m_resample = 1;
    r.m_step = block.step;
    r.m_length = block.length;
    r.m_leftDistance = block.leftDistance;
    r.m_rightDistance = block.rightDistance;
    double pos[4] = {0, 0, 0, 0};
    bool knownX = false, knownU = false;
    int motion = 0;
    for (const auto& w : lines) {
        // Other G codes, such as G90, leave the motion as it was.
        if (auto g = w.find('G'); g != w.end() && (g->second == 0 || g->second == 1))
            motion = int(g->second);
        if (w.count('G') && w.at('G') == 20)
            r.m_unit = 1;
        bool moved = false;
        const char axes[4] = {'X', 'Y', rightX, rightY};
        for (int a = 0; a < 4; ++a) {
            if (auto it = w.find(axes[a]); it != w.end()) {
                pos[a] = it->second;
                moved = true;
            }
        }
        knownX = knownX || w.count('X');
        knownU = knownU || w.count(rightX);
        if (!moved || !knownX || !knownU)
            continue;
        const std::uint8_t flag = motion == 0 ? kFlagRapid : kFlagFeed;
        // Both paths get a point with the same flag, even if one carriage stands still, so their
        // indices stay paired.
        r.m_left.Add({pos[0], pos[1], flag});
        r.m_right.Add({pos[2], pos[3], flag});
    }
    if (r.m_left.IsEmpty())
        return std::nullopt;
    double xMax = 0, yMax = 0;
    for (const auto* path : {&r.m_left, &r.m_right})
        for (const CPathPoint& p : path->Points())
            xMax = std::max(xMax, p.x), yMax = std::max(yMax, p.y);
    r.m_machineX = float(xMax);
    r.m_machineY = float(yMax);
    return r;
}

}  // namespace velmora::test
