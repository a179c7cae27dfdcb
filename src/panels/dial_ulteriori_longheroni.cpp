/*
 * Keeps a table of spar rows as cells of text plus number and converts it to and from records and
 * settings files. Filling, loading and the whole-column commands replace cells outright, while
 * SetCell takes typed text and derives the number from it. GridValues is the way back to numbers.
 * Lengths are millimetres in records and files and are turned into the display unit only for the
 * cell text.
 */
#include "panels/dial_ulteriori_longheroni.h"

#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/unita_misura.h"

#include <cmath>

namespace velmora {

namespace {

// Shared by every instance and not derived from the cells: a toggle remembers its own last state,
// whatever the rows hold.
int g_drawToggle = 0;
int g_alignToggle = 0;

CShownNumber Flag(int v)
{
    return {static_cast<double>(v), StrFormat("%i", v)};
}

// Rows count from 0 in the file too: Key("XS", 3) is "XS3".
std::string Key(const char* prefix, int row)
{
    return StrFormat("%s%i", prefix, row);
}

}  // namespace

void CDialUlterioriLongheroni::ResetToggles()
{
    g_drawToggle = g_alignToggle = 0;
}

CExtraSparValues CDialUlterioriLongheroni::Defaults()
{
    CExtraSparValues v;
    for (int r = 0; r < kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        v.on[i] = 0;
        // The integer division gives both rows of a pair the same x: rows 0 and 1 get 10, rows 18
        // and 19 get 10 + 7.5 * 9 = 77.5. The even row sits at 100, the odd one at 0.
        v.x[i] = 10.0 + 7.5 * (r / 2);
        v.y[i] = r % 2 == 0 ? 100.0 : 0.0;
        v.w[i] = v.h[i] = 8.0;
        v.type[i] = 0;
        v.align[i] = 1;
    }
    return v;
}

// The unit is held by reference, so it must outlive this object.
CDialUlterioriLongheroni::CDialUlterioriLongheroni(const CDialUnitaMisura& unit) : m_unit(unit)
{
    FillFromValues(Defaults());
}

void CDialUlterioriLongheroni::FillFromValues(const CExtraSparValues& v)
{
    for (int r = 0; r < kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        SetNumber(r, 0, Flag(v.on[i]));
        SetNumber(r, 1, CShownNumber::Plain(v.x[i], 2));
        SetNumber(r, 2, CShownNumber::Plain(v.y[i], 2));
        SetNumber(r, 3, CShownNumber::Length(v.w[i], m_unit));
        SetNumber(r, 4, CShownNumber::Length(v.h[i], m_unit));
        SetNumber(r, 5, Flag(v.type[i]));
        SetNumber(r, 6, Flag(v.align[i]));
    }
}

void CDialUlterioriLongheroni::LoadRows(const CIniFile& ini)
{
    const CExtraSparValues d = Defaults();
    CIniFile::Batch batch(ini);
    for (int r = 0; r < kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        // The texts come back as stored; the value behind each is the number they read as.
        auto text = [&](const char* prefix, const std::string& def) {
            std::string t = ini.GetString(kSection, Key(prefix, r), def);
            return CShownNumber{ReadTypedNumber(t), t};
        };
        SetNumber(r, 0, text("S", "0"));
        SetNumber(r, 1, text("XS", FormatFixed(d.x[i], 2)));
        SetNumber(r, 2, text("YS", FormatFixed(d.y[i], 2)));
        // Width and height are stored in millimetres and need converting, so they are read as
        // numbers and not taken over as text like the other columns.
        SetNumber(r, 3, CShownNumber::Length(ini.GetDouble(kSection, Key("WS", r), d.w[i]), m_unit));
        SetNumber(r, 4, CShownNumber::Length(ini.GetDouble(kSection, Key("HS", r), d.h[i]), m_unit));
        SetNumber(r, 5, text("TS", "0"));
        SetNumber(r, 6, text("AS", "1"));
    }
}

bool CDialUlterioriLongheroni::SaveRows(const CExtraSparValues& v, CIniFile& ini)
{
    CIniFile::Batch batch(ini);
    for (int r = 0; r < kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        ini.WriteInt(kSection, Key("S", r), v.on[i]);
        ini.WriteDouble(kSection, Key("XS", r), v.x[i]);
        ini.WriteDouble(kSection, Key("YS", r), v.y[i]);
        ini.WriteDouble(kSection, Key("WS", r), v.w[i]);
        ini.WriteDouble(kSection, Key("HS", r), v.h[i]);
        ini.WriteInt(kSection, Key("TS", r), v.type[i]);
        ini.WriteInt(kSection, Key("AS", r), v.align[i]);
    }
    return batch.Commit();
}

CExtraSparValues CDialUlterioriLongheroni::GridValues() const
{
    CExtraSparValues v;
    auto number = [&](int r, int c, const CDialUnitaMisura* unit) {
        const CShownNumber& n = m_cells[Index(r, c)];
        // The cell's own text is handed back to it, which counts as unchanged and so yields the
        // remembered value instead of the rounded one.
        return n.Read(n.text, unit);
    };
    auto integer = [&](int r, int c) { return ParseLeadingInt(m_cells[Index(r, c)].text); };
    for (int r = 0; r < kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        v.on[i] = integer(r, 0);
        v.x[i] = number(r, 1, nullptr);
        v.y[i] = number(r, 2, nullptr);
        v.w[i] = number(r, 3, &m_unit);
        v.h[i] = number(r, 4, &m_unit);
        v.type[i] = integer(r, 5);
        v.align[i] = integer(r, 6);
    }
    return v;
}

void CDialUlterioriLongheroni::SetCell(int row, int column, std::string text)
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return;
    CShownNumber& n = m_cells[Index(row, column)];
    // Leaving a cell without a change must not touch its value: 33.333 shown as 33.33 would
    // otherwise become 33.33.
    if (n.text == text)
        return;
    // An edited cell holds what its new text reads as.
    const double typed = ReadTypedNumber(text);
    n.value = column == 3 || column == 4 ? m_unit.ToMm(typed) : typed;
    // Only the number falls back to 0; the text stays as it was typed.
    if (!std::isfinite(n.value))
        n.value = 0.0;
    n.text = std::move(text);
}

std::string CDialUlterioriLongheroni::FormatText(int column, const std::string& value) const
{
    if (value.empty() || column < 1 || column > 4)
        return value;
    const double v = ReadTypedNumber(value);
    if (column == 2) {
        // The tolerance absorbs rounding noise: 49.999995 gets the label for 50, while 49.99 is
        // shown as "49.99%".
        for (auto [level, id] : {std::pair{100.0, 62567}, {50.0, 62568}, {0.0, 62569}})
            if (std::fabs(v - level) < 0.00001)
                return LoadString(id);
    }
    if (column <= 2)
        return FormatFixed(v, 2) + "%";
    // The cell text is already in the display unit, so it is formatted without conversion.
    return m_unit.FormatValue(v) + " " + m_unit.GetUnitName();
}

void CDialUlterioriLongheroni::ToggleCell(int row, int column)
{
    if (row < 0 || row >= kRows || (column != 0 && column != 6))
        return;
    // Any non-zero flag counts as set, so "2" becomes "0" and not "1".
    SetNumber(row, column, Flag(ParseLeadingInt(Cell(row, column)) == 0 ? 1 : 0));
}

void CDialUlterioriLongheroni::SetAll(int column, const CShownNumber& n)
{
    for (int r = 0; r < kRows; ++r)
        SetNumber(r, column, n);
}

void CDialUlterioriLongheroni::ToggleDrawAll()
{
    g_drawToggle = !g_drawToggle;
    SetAll(0, Flag(g_drawToggle));
}

void CDialUlterioriLongheroni::ToggleAlignAll()
{
    // The state flips before it is written, so the first press writes 1. On default rows, which
    // are all aligned already, only the second press changes anything.
    g_alignToggle = !g_alignToggle;
    SetAll(6, Flag(g_alignToggle));
}

void CDialUlterioriLongheroni::SetWidthAll(double mm)
{
    // NaN fails this comparison too and leaves the rows alone.
    if (mm > 0.0)
        SetAll(3, CShownNumber::Length(mm, m_unit));
}

void CDialUlterioriLongheroni::SetHeightAll(double mm)
{
    if (mm > 0.0)
        SetAll(4, CShownNumber::Length(mm, m_unit));
}

void CDialUlterioriLongheroni::SetShapeAll(int shape)
{
    // The shape number is written without a range check; the caller passes a valid one.
    SetAll(5, Flag(shape));
}

}  // namespace velmora
