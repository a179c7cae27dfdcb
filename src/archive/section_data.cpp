/*
 * Holds a section as editable text rows and turns them back into a stored section. Open fills the
 * rows from generated points, an archived section or a single starting row, as Mode decides;
 * Confirm parses them, validates the result and saves it. Rows filled from points carry the exact
 * values beside the rounded text, so unedited cells lose no precision. SetNaca has to come before
 * Open.
 */
#include "archive/section_data.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/section/profilo.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace velmora {

namespace {

constexpr int kNacaNotes = 62483;
constexpr int kBadCell = 64741;  // "Parte %s, riga %i: ..."

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string Fixed(double v)
{
    return StrFormat("%.4f", v);
}

void FillRows(std::vector<SectionDataRow>& rows, const CPointArray& points)
{
    rows.clear();
    for (int i = 0; i < points.GetSize(); ++i)
        rows.push_back({Fixed(points.GetAt(i)->x), Fixed(points.GetAt(i)->y), points.GetAt(i)->x, points.GetAt(i)->y});
}

// Fractions become percent of chord: 0.1234567 is shown as "12.3457" while 12.34567 is kept as the
// exact value. The shorter vector sets the row count, so unequal lengths are not read past their
// end.
void FillNacaRows(std::vector<SectionDataRow>& rows, const std::vector<double>& x, const std::vector<double>& y)
{
    rows.clear();
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i)
        rows.push_back({Fixed(x[i] * 100.0), Fixed(y[i] * 100.0), x[i] * 100.0, y[i] * 100.0});
}

// The number of a cell: the value it was opened with while its text is unchanged.
bool CellValue(const std::string& text, const std::optional<double>& exact, double& value)
{
    // The comparison is by text, so typing the same four decimals again also gives back the exact
    // value; "12.35" in place of "12.3457" is parsed as typed.
    if (exact && text == Fixed(*exact)) {
        value = *exact;
        return true;
    }
    return ParseCell(text, value);
}

// Appends the rows' points; false (reported) at the first cell that is not a number.
bool ReadRows(const std::vector<SectionDataRow>& rows, bool upper, CPointArray& points)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const SectionDataRow& row = rows[i];
        if (Trimmed(row.x).empty() && Trimmed(row.y).empty())
            continue;  // an empty row is no point (never a (0, 0) after the trailing edge)
        double x = 0.0;
        double y = 0.0;
        const bool xOk = CellValue(row.x, row.exactX, x);
        // Y is read only once X is good, so the message names the first bad cell. A row with just
        // one empty cell fails here, and row numbers count from 1 with skipped rows included.
        if (!xOk || !CellValue(row.y, row.exactY, y)) {
            ReportError(kBadCell, upper ? "superiore" : "inferiore", static_cast<int>(i + 1),
                        xOk ? "Y" : "X", Trimmed(xOk ? row.y : row.x).c_str());
            return false;
        }
        points.Add(x, y, 1);
    }
    return true;
}

}  // namespace

std::string FormatCellText(const std::string& text)
{
    double v = 0.0;
    if (!ParseCell(text, v))
        return text;
    return Fixed(v);
}

bool ParseCell(const std::string& text, double& value)
{
    std::string t = Trimmed(text);
    if (t.empty())
        return false;
    // "1,5" reads as 1.5, but "1,234.5" turns into "1.234.5" and is refused below because strtod
    // stops at the second point.
    for (char& c : t)
        if (c == ',')
            c = '.';
    // Plain decimal numbers only: no hexadecimal, no "inf" or "nan".
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
              c == 'E'))
            return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The whole text must be used up, which refuses "1-2", and an overflow such as "1e999" is
    // refused as not finite. On failure value is left untouched.
    if (end != t.c_str() + t.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// m_new tests the member because the parameter has been moved from by then; this relies on
// m_requested being declared before m_new.
CSectionDataForm::CSectionDataForm(std::string requested)
    : m_requested(std::move(requested)), m_new(m_requested.empty())
{
}

// Only the pointer is kept, so the record must live until Open has copied its points.
void CSectionDataForm::SetNaca(const NacaPointRecord* points)
{
    m_naca = points;
}

SectionDataMode CSectionDataForm::Mode() const
{
    // The points are tested first: a NACA designation is not empty, so m_new alone would make it
    // an existing section.
    if (m_naca != nullptr)
        return SectionDataMode::Naca;
    return m_new ? SectionDataMode::New : SectionDataMode::Existing;
}

void CSectionDataForm::Open(CDatabase* database)
{
    switch (Mode()) {
    case SectionDataMode::Naca:
        m_name = "NACA " + m_requested;
        m_notes = LoadString(kNacaNotes);
        FillNacaRows(m_upper, m_naca->upperX, m_naca->upperY);
        FillNacaRows(m_lower, m_naca->lowerX, m_naca->lowerY);
        break;
    case SectionDataMode::New:
        m_upper = {{"0.0", "0.0"}};
        m_lower = {{"0.0", "0.0"}};
        break;
    case SectionDataMode::Existing: {
        CProfilo p(0);
        m_upper.clear();
        m_lower.clear();
        if (p.LoadByName(m_requested, false, database)) {
            m_name = p.m_name;
            m_notes = p.m_notes;
            m_sectionId = p.m_id;
            FillRows(m_upper, p.m_upper);
            FillRows(m_lower, p.m_lower);
        }
        break;
    }
    }
}

bool CSectionDataForm::Confirm(CDatabase* database)
{
    CProfilo p(Mode() == SectionDataMode::Existing ? 0 : 1);
    p.m_name = m_name;
    p.m_notes = m_notes;
    p.m_id = m_sectionId;
    // A bad cell in the upper table stops the reading before the lower one, so a single message
    // appears.
    if (!ReadRows(m_upper, true, p.m_upper) || !ReadRows(m_lower, false, p.m_lower))
        return false;
    int fatal = 0;
    p.Validate(fatal, true);
    if (fatal != 0)
        return false;
    if (!p.Save(-1, 0, database))
        return false;
    // The store may have changed the name, so it is read back; the id is kept for a further
    // Confirm on this form.
    m_name = p.m_name;
    m_sectionId = p.m_id;
    return true;
}

}  // namespace velmora
