/*
 * Turns pairs of carriage points into numbered G-code lines, or into recorded points when only
 * checking. A program starts with WriteHeader, which empties the path, zeroes the positions the
 * relative moves count from and, when writing, reloads the settings and restarts the block
 * counter. Moves are then turned, swapped and offset, and end in Move, which grows the extents and
 * builds the line through AppendAxis and WriteBlock. Relative values depend on the positions kept
 * from the move before, so moves must come in cutting order. WriteFooter closes the program.
 */
#include "cnc/gcode_writer.h"

#include "shared/settings/ini_file.h"
#include "shared/settings/unita_misura.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace velmora {

namespace {

constexpr const char* kLineBreakMark = "<CR>";
constexpr double kEmptyExtent = 1e-5;

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The value with `decimals` decimals, correctly rounded, always with a decimal point.
void AppendFixed(std::string& out, double value, int decimals)
{
    // std::to_chars ignores the locale, so the decimal point stays a point. If the text does not
    // fit in 64 characters, nothing is appended.
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        r.ptr = buffer; // a value no carriage can reach: nothing sensible to write
    out.append(buffer, r.ptr);
}

// The digits of a fixed text read back as an integer in units of its last decimal.
std::int64_t ScaledFromText(const char* begin, const char* end)
{
    // The point is skipped, which scales by the decimals: "-12.3456" gives -123456. "-0.0000"
    // gives plain 0, so no negative zero reaches the relative values.
    std::int64_t v = 0;
    bool negative = false;
    for (const char* p = begin; p < end; ++p) {
        if (*p == '-')
            negative = true;
        else if (*p >= '0' && *p <= '9')
            v = v * 10 + (*p - '0');
    }
    return negative ? -v : v;
}

// Writes the integer with its point put back, without going through a double. With 4 decimals, -5
// becomes "5", is padded to "00005" and comes out as "-0.0005".
void AppendScaled(std::string& out, std::int64_t scaled, int decimals)
{
    if (scaled < 0)
        out += '-';
    // Adding 1 before the negation and again after it keeps the least 64-bit value from
    // overflowing.
    std::uint64_t magnitude = scaled < 0 ? static_cast<std::uint64_t>(-(scaled + 1)) + 1 : static_cast<std::uint64_t>(scaled);
    char digits[32];
    auto r = std::to_chars(digits, digits + sizeof digits, magnitude);
    std::string text(digits, r.ptr);
    // Pads to decimals + 1 digits, so at least one digit stands before the point.
    if (static_cast<int>(text.size()) <= decimals)
        text.insert(0, static_cast<size_t>(decimals + 1) - text.size(), '0');
    out.append(text, 0, text.size() - static_cast<size_t>(decimals));
    out += '.';
    out.append(text, text.size() - static_cast<size_t>(decimals), std::string::npos);
}

} // namespace

std::string StoredToMultiline(const std::string& stored)
{
    std::string text = stored;
    ReplaceAll(text, kLineBreakMark, "\r\n");
    return text;
}

std::string MultilineToStored(const std::string& text)
{
    std::string stored = text;
    // The pairs must go first: replacing "\n" or "\r" before them would turn one CR LF into two
    // marks.
    ReplaceAll(stored, "\r\n", kLineBreakMark);
    // A line break the toolkit gave without its CR, or a lone CR, is a line break all the same.
    ReplaceAll(stored, "\n", kLineBreakMark);
    ReplaceAll(stored, "\r", kLineBreakMark);
    return stored;
}

void CGCodeCommonSettings::LoadCommon(const CIniFile& ini, const char* s)
{
    Header = StoredToMultiline(ini.GetString(s, "Header", ""));
    Footer = StoredToMultiline(ini.GetString(s, "Footer", ""));
    AbilitaNumBlocchi = ini.GetInt(s, "AbilitaNumBlocchi", 0);
    NumBloccoIniziale = ini.GetInt(s, "NumBloccoIniziale", 100);
    NumBloccoPasso = ini.GetInt(s, "NumBloccoPasso", 5);
    Velocita = ini.GetDouble(s, "Velocita", 200.0);
    CoordRelative = ini.GetInt(s, "CoordRelative", 1);
    AddSpazio = ini.GetInt(s, "AddSpazio", 0);
    AddSpazioDopoG = ini.GetInt(s, "AddSpazioDopoG", 0);
    UsaGXX = ini.GetInt(s, "UsaGXX", 0);
}

bool CGCodeCommonSettings::SaveCommon(CIniFile& ini, const char* s) const
{
    bool ok = ini.WriteString(s, "Header", MultilineToStored(Header));
    // The write comes before && ok, so the remaining keys are still written after a failure and ok
    // remembers it.
    ok = ini.WriteString(s, "Footer", MultilineToStored(Footer)) && ok;
    ok = ini.WriteInt(s, "AbilitaNumBlocchi", AbilitaNumBlocchi) && ok;
    ok = ini.WriteInt(s, "NumBloccoIniziale", NumBloccoIniziale) && ok;
    ok = ini.WriteInt(s, "NumBloccoPasso", NumBloccoPasso) && ok;
    ok = ini.WriteDouble(s, "Velocita", Velocita) && ok;
    ok = ini.WriteInt(s, "CoordRelative", CoordRelative) && ok;
    ok = ini.WriteInt(s, "AddSpazio", AddSpazio) && ok;
    ok = ini.WriteInt(s, "AddSpazioDopoG", AddSpazioDopoG) && ok;
    ok = ini.WriteInt(s, "UsaGXX", UsaGXX) && ok;
    return ok;
}

CDialGCode4Assi::CDialGCode4Assi()
{
    LoadSettings();
}

// Loading and saving both open the file through here, so a name given to SetSettingsFile applies
// to both.
CIniFile CDialGCode4Assi::SettingsFile() const
{
    return m_settingsFile.empty() ? CIniFile() : CIniFile(m_settingsFile);
}

// Takes the first unit available: the one set on this writer, then the program's, then a default
// one.
const CDialUnitaMisura& CDialGCode4Assi::Units() const
{
    if (m_units)
        return *m_units;
    if (g_pUnitaMisura)
        return *g_pUnitaMisura;
    // Static, because the reference handed out must outlive the call.
    static const CDialUnitaMisura fallback;
    return fallback;
}

void CDialGCode4Assi::LoadSettings()
{
    const CIniFile ini = SettingsFile();
    CIniFile::Batch batch(ini);
    const char* s = kSection;
    LoadCommon(ini, s);
    UsaUnSoloF = ini.GetInt(s, "UsaUnSoloF", 1);
    NomeAsseHL = ini.GetString(s, "NomeAsseHL", "X");
    NomeAsseHR = ini.GetString(s, "NomeAsseHR", "A");
    NomeAsseVL = ini.GetString(s, "NomeAsseVL", "Y");
    NomeAsseVR = ini.GetString(s, "NomeAsseVR", "Z");
    RootSX = ini.GetInt(s, "RootSX", 0);
    NumPunti = ini.GetInt(s, "NumPunti", 1000);
    NomeFiloOn = ini.GetString(s, "NomeFiloOn", "M3");
    NomeFiloOff = ini.GetString(s, "NomeFiloOff", "M5");
    OffsetRiscaldamento = ini.GetDouble(s, "OffsetRiscaldamento", 100.0);
    OffsetLEOut = ini.GetDouble(s, "OffsetLEOut", 20.0);
    OffsetTEOut = ini.GetDouble(s, "OffsetTEOut", 20.0);
    OffsetX = ini.GetDouble(s, "OffsetX", 0.0);
    OffsetY = ini.GetDouble(s, "OffsetY", 0.0);
    AddCommenti = ini.GetInt(s, "AddCommenti", 0);
    PrefissoCommento = ini.GetString(s, "PrefissoCommento", ";");
    // The blanks derive from AddSpazio, AddSpazioDopoG and UsaGXX; without this call the lines
    // would keep the spacing of the settings held before.
    RebuildWordStrings();
}

bool CDialGCode4Assi::SaveSettings() const
{
    CIniFile ini = SettingsFile();
    CIniFile::Batch batch(ini);
    const char* s = kSection;
    bool ok = SaveCommon(ini, s);
    ok = ini.WriteInt(s, "UsaUnSoloF", UsaUnSoloF) && ok;
    ok = ini.WriteString(s, "NomeAsseHL", NomeAsseHL) && ok;
    ok = ini.WriteString(s, "NomeAsseHR", NomeAsseHR) && ok;
    ok = ini.WriteString(s, "NomeAsseVL", NomeAsseVL) && ok;
    ok = ini.WriteString(s, "NomeAsseVR", NomeAsseVR) && ok;
    ok = ini.WriteInt(s, "RootSX", RootSX) && ok;
    ok = ini.WriteInt(s, "NumPunti", NumPunti) && ok;
    ok = ini.WriteString(s, "NomeFiloOn", NomeFiloOn) && ok;
    ok = ini.WriteString(s, "NomeFiloOff", NomeFiloOff) && ok;
    ok = ini.WriteDouble(s, "OffsetRiscaldamento", OffsetRiscaldamento) && ok;
    ok = ini.WriteDouble(s, "OffsetLEOut", OffsetLEOut) && ok;
    ok = ini.WriteDouble(s, "OffsetTEOut", OffsetTEOut) && ok;
    ok = ini.WriteDouble(s, "OffsetX", OffsetX) && ok;
    ok = ini.WriteDouble(s, "OffsetY", OffsetY) && ok;
    ok = ini.WriteInt(s, "AddCommenti", AddCommenti) && ok;
    ok = ini.WriteString(s, "PrefissoCommento", PrefissoCommento) && ok;
    // Commit stands first so that it runs even when one of the writes failed.
    return batch.Commit() && ok;
}

void CDialGCode4Assi::RebuildWordStrings()
{
    m_S = AddSpazio ? " " : "";
    m_B = AddSpazioDopoG ? " " : "";
    m_Z = UsaGXX ? "0" : "";
}

// Also fixes the unit of m_previous, one step of the last decimal, so the display unit must not
// change between a header and the last move after it.
int CDialGCode4Assi::GetDecimals() const
{
    return Units().IsInches() ? 6 : 4;
}

void CDialGCode4Assi::ClearPath()
{
    LeftPath.RemoveAll();
    RightPath.RemoveAll();
    m_extents = CViewExtents();
    m_hasPath = false;
}

// Writes a user's text with plain line feeds and a closing one, so that the next block starts on
// its own line. These lines bypass WriteBlock: they get no block number and do not advance the
// counter.
void CDialGCode4Assi::WriteMultiline(std::ostream* file, const std::string& text)
{
    if (text.empty() || !file)
        return;
    std::string lines = text;
    ReplaceAll(lines, "\r\n", "\n");
    if (lines.back() != '\n')
        lines += '\n';
    *file << lines;
}

void CDialGCode4Assi::WriteHeader(std::ostream* file)
{
    ClearPath();
    // Must follow ClearPath, which sets the flag to false.
    m_hasPath = true;
    // The first relative move is thus measured from 0 on all four axes.
    for (std::int64_t& p : m_previous)
        p = 0;
    m_feedWritten = false;
    // A check-only run stops here and works with the settings in memory, without reading the file.
    if (m_checkOnly)
        return;
    WriteComment(file, "Begin Header section");
    // Replaces the values in memory with the stored ones, so changes must be saved before a
    // program is written.
    LoadSettings();
    m_counter = 0;
    WriteMultiline(file, Header);
    // The blanks follow the word here: with both options on, G21 is written with two spaces after
    // it.
    const std::string words = m_S + m_B;
    WriteBlock(file, (Units().IsInches() ? "G20" : "G21") + words);
    WriteBlock(file, "G17" + words);
    WriteBlock(file, (CoordRelative ? "G91" : "G90") + words);
    // m_feedWritten stays false here, so the first cutting move carries the F word once more.
    if (UsaUnSoloF) {
        std::string f = "F" + m_S;
        AppendFixed(f, Units().FromMm(Velocita), GetDecimals());
        WriteBlock(file, f);
    }
    WriteComment(file, "End Header section");
}

void CDialGCode4Assi::WriteFooter(std::ostream* file)
{
    // An empty footer leaves out its two comment lines as well.
    if (m_checkOnly || Footer.empty())
        return;
    WriteComment(file, "Begin Footer section");
    WriteMultiline(file, Footer);
    WriteComment(file, "End Footer section");
}

void CDialGCode4Assi::WriteBlock(std::ostream* file, const std::string& text)
{
    if (m_checkOnly)
        return;
    if (file) {
        if (AbilitaNumBlocchi) {
            std::string line = "N" + m_S;
            char number[16];
            // With start 100 and step 5 the blocks are numbered 100, 105, 110. The 16 characters
            // hold any 32-bit integer.
            auto r = std::to_chars(number, number + sizeof number, NumBloccoIniziale + m_counter * NumBloccoPasso);
            line.append(number, r.ptr);
            line += m_B;
            line += text;
            line += '\n';
            *file << line;
        } else {
            file->write(text.data(), static_cast<std::streamsize>(text.size()));
            file->put('\n');
        }
    }
    // Counts the block even with numbering off or without a file.
    ++m_counter;
}

void CDialGCode4Assi::WriteComment(std::ostream* file, const std::string& text)
{
    if (m_checkOnly || !AddCommenti || !file)
        return;
    *file << PrefissoCommento << ' ' << text << '\n';
}

// Turns the two wire points in the planform, then finds where the line through them meets the
// carriage planes at span 0 and D. The heights b and d are not turned but follow the same line.
// With angle 0 and an x offset of 10, a and c just drop by 10 while b and d stay.
void CDialGCode4Assi::RotatePointPair(double& a, double& b, double& c, double& d) const
{
    if (!m_rotate)
        return;
    const double D = m_distance;
    const double cs = std::cos(-m_angle), sn = std::sin(-m_angle);
    // The results go to separate variables because each of them needs both original coordinates.
    auto turn = [&](double s, double x, double& so, double& xo) {
        so = m_centreS + (s - m_centreS) * cs - (x - m_centreX) * sn;
        xo = m_centreX + (s - m_centreS) * sn + (x - m_centreX) * cs - m_xOffset;
    };
    double s1 = 0, x1 = 0, s2 = 0, x2 = 0;
    turn(0.0, a, s1, x1);
    turn(D, c, s2, x2);
    const double span = s2 - s1;
    // The turned wire runs parallel to the carriage planes and meets neither at a definite point;
    // the four values are left as they came.
    if (std::fabs(span) < 1e-12)
        return;
    const double kx = (x2 - x1) / span, ky = (d - b) / span;
    // b is overwritten before d is worked out, so its old value is kept.
    const double b0 = b;
    a = x1 - s1 * kx;
    b = b0 - s1 * ky;
    c = x1 + (D - s1) * kx;
    d = b0 + (D - s1) * ky;
}

void CDialGCode4Assi::WriteRapidMove(std::ostream* file, double xRoot, double yRoot, double xTip, double yTip,
    bool noOffsetX, bool noOffsetY, bool noRotation)
{
    // The turn takes its first point at span 0 as the root, so it has to come before the sides are
    // exchanged.
    if (!noRotation)
        RotatePointPair(xRoot, yRoot, xTip, yTip);
    if (RootSX == 1) {
        std::swap(xRoot, xTip);
        std::swap(yRoot, yTip);
    }
    if (!noOffsetX) {
        // Offsets are stored in millimetres while the points are in the display unit, hence the
        // conversion.
        const double ox = Units().FromMm(OffsetX);
        xRoot += ox;
        xTip += ox;
    }
    if (!noOffsetY) {
        const double oy = Units().FromMm(OffsetY);
        yRoot += oy;
        yTip += oy;
    }
    Move(file, xRoot, yRoot, xTip, yTip, true, kRapid);
}

// Unlike a rapid move, a feed move takes both offsets without a choice. The auxiliary flag changes
// the recorded point, not the G-code line.
void CDialGCode4Assi::WriteFeedMove(std::ostream* file, double xRoot, double yRoot, double xTip, double yTip,
    bool auxiliary, bool noRotation)
{
    if (!noRotation)
        RotatePointPair(xRoot, yRoot, xTip, yTip);
    if (RootSX == 1) {
        std::swap(xRoot, xTip);
        std::swap(yRoot, yTip);
    }
    const double ox = Units().FromMm(OffsetX), oy = Units().FromMm(OffsetY);
    Move(file, xRoot + ox, yRoot + oy, xTip + ox, yTip + oy, false, auxiliary ? kAuxiliary : kFeed);
}

void CDialGCode4Assi::AppendAxis(std::string& line, const std::string& letter, double value, int axis)
{
    line += m_B;
    line += m_S;
    line += letter;
    line += m_S;
    const int decimals = GetDecimals();
    if (!CoordRelative) {
        AppendFixed(line, value, decimals);
        return;
    }
    // Rounds the position first and subtracts afterwards. Positions 1/3, 2/3 and 1 are written as
    // 0.3333, 0.6667 and 1.0000, giving the steps 0.3333, 0.3334 and 0.3333, which add up to
    // 1.0000; rounding each step by itself would end at 0.9999.
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // A value that cannot be converted counts as no movement: the step is 0 and the position
    // stays.
    const std::int64_t written = r.ec == std::errc() ? ScaledFromText(buffer, r.ptr) : m_previous[axis];
    AppendScaled(line, written - m_previous[axis], decimals);
    m_previous[axis] = written;
}

void CDialGCode4Assi::Move(std::ostream* file, double a, double b, double c, double d, bool rapid, std::uint8_t flag)
{
    CViewExtents& e = m_extents;
    // Extents with all four sides near 0 count as empty, so the first move replaces them instead
    // of stretching a box from the origin.
    if (std::fabs(e.left) < kEmptyExtent && std::fabs(e.right) < kEmptyExtent && std::fabs(e.top) < kEmptyExtent
        && std::fabs(e.bottom) < kEmptyExtent) {
        e = CViewExtents(std::min(a, c), std::max(b, d), std::max(a, c), std::min(b, d));
    } else {
        e.left = std::min({ e.left, a, c });
        e.right = std::max({ e.right, a, c });
        e.top = std::max({ e.top, b, d });
        e.bottom = std::min({ e.bottom, b, d });
    }
    // Points are recorded unrounded and just in this mode; when writing, both recorders stay as
    // the header emptied them.
    if (m_checkOnly) {
        LeftPath.Add(a, b, flag);
        RightPath.Add(c, d, flag);
        return;
    }
    std::string line;
    line.reserve(96);
    line += 'G';
    line += m_Z;
    line += rapid ? '0' : '1';
    // The last argument is the axis's slot in m_previous and must stay paired with its coordinate.
    // With the default letters and absolute millimetres, a first cut to 10, 5 and 12, 6 starts
    // "G1X10.0000Y5.0000A12.0000Z6.0000".
    AppendAxis(line, NomeAsseHL, a, 0);
    AppendAxis(line, NomeAsseVL, b, 1);
    AppendAxis(line, NomeAsseHR, c, 2);
    AppendAxis(line, NomeAsseVR, d, 3);
    // With UsaUnSoloF set, just the first cutting move after the header gets an F word; otherwise
    // each one does. Rapid moves carry none.
    if (!rapid && !(UsaUnSoloF && m_feedWritten)) {
        line += m_B;
        line += m_S;
        line += 'F';
        line += m_S;
        AppendFixed(line, Units().FromMm(Velocita), GetDecimals());
        m_feedWritten = true;
    }
    WriteBlock(file, line);
}

} // namespace velmora
