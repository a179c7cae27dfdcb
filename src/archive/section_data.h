// The section data form without a window: the name, the notes and the two coordinate tables
// (one row per point, x and y as the user typed them, percent of chord) of a new, an archived or
// a just generated NACA section, and the confirmation that turns them into a stored section.
#pragma once

#include <optional>
#include <string>
#include <vector>

class CDatabase;

namespace velmora {

// The points a NACA generator hands over, in fractions of chord, each surface from the leading
// edge to the trailing edge.
struct NacaPointRecord {
    std::vector<double> upperX, upperY, lowerX, lowerY;
};

// A table row: the cells' text and, while a cell holds the text it was opened with, the value
// it stands for. The cells show four decimals; a stored or generated point has more, and a cell
// the user left alone gives its point back unrounded.
struct SectionDataRow {
    std::string x, y;
    std::optional<double> exactX {}, exactY {};
};

enum class SectionDataMode { New, Existing, Naca };

// A typed cell as the table shows it: the comma taken for the decimal point and the number
// written "%.4f". Text that is no number stays as typed, so that the confirmation can name it.
std::string FormatCellText(const std::string& text);
// The number of a cell; false for an empty cell or one that is not a finite number.
bool ParseCell(const std::string& text, double& value);

class CSectionDataForm {
public:
    // `requested`: the name to edit (empty: a new section; NACA: the designation).
    explicit CSectionDataForm(std::string requested);

    // The NACA dialog hands over its points before the form opens.
    void SetNaca(const NacaPointRecord* points);

    // Fills the name, the notes and the tables by mode; an archived section that is not found
    // leaves the tables empty and the id -1.
    void Open(CDatabase* database);

    // Builds the section from the tables (rows with both cells empty are skipped), checks it and
    // stores it. False, nothing stored, when a cell is not a number (a message names its
    // surface and row), when the check finds a fatal fault, or when the store fails; on success
    // m_name holds the stored name.
    bool Confirm(CDatabase* database);

    SectionDataMode Mode() const;

    std::string m_name;
    std::string m_notes;
    long m_sectionId = -1;
    std::string m_requested;
    bool m_new = false;
    std::vector<SectionDataRow> m_upper;
    std::vector<SectionDataRow> m_lower;

private:
    const NacaPointRecord* m_naca = nullptr;
};

}  // namespace velmora
