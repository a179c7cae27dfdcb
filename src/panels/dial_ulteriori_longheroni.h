// The twenty extra spars of a rib printed from a section, besides the eight fixed spar places of
// the rib add-ons: the holder of the rows that the extra-spars dialog edits.
//
// The rows live as the texts of a 20 x 7 table, the cells the dialog's grid shows and edits:
// 0 draw flag "0"/"1", 1 x (percent of chord), 2 y (percent of the local thickness from the
// lower surface), 3 width and 4 height (display unit), 5 shape "0" square / "1" elliptic,
// 6 follow-the-surface flag. A record (the document request: any type with the ExtraSpar arrays)
// holds them as numbers, widths and heights in millimetres; settings files keep them in section
// "CompAggCentina" under the keys S, XS, YS, WS, HS, TS, AS followed by the row number.
//
// A number cell remembers the exact value it was filled with, so that reading back a cell the
// user did not change gives that value and not its rounded text.
#pragma once

#include "panels/shown_number.h"

#include <array>
#include <string>

namespace velmora {

class CDialUnitaMisura;
class CIniFile;

struct CExtraSparValues {
    static constexpr int kRows = 20;
    std::array<int, kRows> on{};
    std::array<double, kRows> x{}, y{}, w{}, h{};
    std::array<int, kRows> type{}, align{};

    template <class R> static CExtraSparValues From(const R& r)
    {
        CExtraSparValues v;
        v.on = r.ExtraSparOn, v.x = r.ExtraSparX, v.y = r.ExtraSparY, v.w = r.ExtraSparW, v.h = r.ExtraSparH;
        v.type = r.ExtraSparType, v.align = r.ExtraSparAlign;
        return v;
    }
    template <class R> void To(R& r) const
    {
        r.ExtraSparOn = on, r.ExtraSparX = x, r.ExtraSparY = y, r.ExtraSparW = w, r.ExtraSparH = h;
        r.ExtraSparType = type, r.ExtraSparAlign = align;
    }
};

class CDialUlterioriLongheroni {
public:
    static constexpr int kRows = CExtraSparValues::kRows;
    static constexpr int kColumns = 7;
    static constexpr const char* kSection = "CompAggCentina";

    // The cells start as the rows of a first run (ten default pairs, none drawn).
    explicit CDialUlterioriLongheroni(const CDialUnitaMisura& unit);

    // The cells from a record's rows.
    void FillFromValues(const CExtraSparValues& v);
    template <class R> void FillFromRecord(const R& r) { FillFromValues(CExtraSparValues::From(r)); }
    // The cells from the rows of a settings file (each missing key its first-run default).
    void LoadRows(const CIniFile& ini);
    // Writes a record's rows (not the cells) to a settings file; false when it could not be written.
    static bool SaveRows(const CExtraSparValues& v, CIniFile& ini);
    template <class R> static bool SaveRecordRows(const R& r, CIniFile& ini)
    {
        return SaveRows(CExtraSparValues::From(r), ini);
    }
    // The rows the cells hold.
    CExtraSparValues GridValues() const;
    template <class R> void GridToRecord(R& r) const { GridValues().To(r); }

    const std::string& Cell(int row, int column) const { return m_cells[Index(row, column)].text; }
    void SetCell(int row, int column, std::string text);

    // What the grid shows for a cell's text (percent, unit name, the three y labels).
    std::string FormatText(int column, const std::string& value) const;

    // Enter on a cell of column 0 or 6: the flag becomes its logical not.
    void ToggleCell(int row, int column);
    // The two program-wide toggles: inverted at each press, written into every row.
    void ToggleDrawAll();
    void ToggleAlignAll();
    // A width or height (mm) into every row; nothing when it is 0 or below. The shape likewise.
    void SetWidthAll(double mm);
    void SetHeightAll(double mm);
    void SetShapeAll(int shape);

    // The toggles start at 0 with the program; tests reset them.
    static void ResetToggles();

    static CExtraSparValues Defaults();

private:
    static int Index(int row, int column) { return row * kColumns + column; }
    void SetNumber(int row, int column, CShownNumber n) { m_cells[Index(row, column)] = std::move(n); }
    void SetAll(int column, const CShownNumber& n);

    const CDialUnitaMisura& m_unit;
    std::array<CShownNumber, kRows * kColumns> m_cells;
};

}  // namespace velmora
