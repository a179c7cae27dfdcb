// The program-wide settings that the wing panels read, as plain records: each constructor reads
// its section of the program's settings file; nothing here shows a window. The dialogs that edit
// these values are built on top of the records.
#pragma once

#include <string>
#include <vector>

class CComboBoxTarget;

namespace velmora {

// Section "ImpostazionePannelli": sheet arrangement, cutter compensation, perforation breaks and
// the program-wide element tolerance.
class CDialImpostazionePannelli {
public:
    // Reads the section; "TollMillimetri" goes into PanelChordTolerance, never below 0.01 mm.
    CDialImpostazionePannelli();

    // The tolerance rule of the dialog's OK: the magnitude, at least 0.01 mm.
    static double ClampTolerance(double millimetres);
    // What the dialog's OK takes from its edits (mm): gap and cutter as typed, the perforation
    // lengths as magnitudes, the tolerance by ClampTolerance into PanelChordTolerance.
    void ApplyEdits(double gap, double cutter, double cutOn, double cutOff, double tolerance);
    // Writes the eight keys (the tolerance from PanelChordTolerance); false when the settings file
    // could not be written.
    bool SaveSettings() const;

    int ApplicaCorrezioneFresa = 0;
    int ApplicaFustellatura = 0;
    int ApplicaFustellatura2 = 0;
    double BordoFormato = 10.0; // margin and gap between parts on a sheet, mm
    double DiametroFresa = 2.0;
    double LenFustellaturaOn = 30.0;
    double LenFustellaturaOff = 3.0;
};

// Section "ImpostazioniCnc4Assi": the 4-axis hot-wire machine.
class CDialImpostazioniCnc4Assi {
public:
    CDialImpostazioniCnc4Assi();
    // Writes the three values; false when the settings file could not be written.
    bool SaveSettings() const;

    double Lunghezza = 1000.0; // distance between the carriages, mm
    double MaxX = 600.0; // horizontal travel, mm
    double MaxY = 400.0; // vertical travel, mm
};

// Section "OpzioniFiloCaldo": the hot wire and its kerf.
class CDialOpzioniFiloCaldo {
public:
    CDialOpzioniFiloCaldo();
    // What the dialog's OK takes from its edits (mm): the wire's magnitude, each kerf's magnitude
    // but never less than the wire.
    void ApplyEdits(double wire, double kerfRoot, double kerfTip, int applyToPreview);
    // Writes the four keys; false when the settings file could not be written.
    bool SaveSettings() const;

    double DiamFilo = 0.5;
    double Kerf0 = 1.0; // root
    double Kerf1 = 1.0; // tip
    int ApplicaPreview = 1;
};

// The paper formats of the panel sheets, from "Formati.ini" in the program folder; a missing file
// is made from the 25 built-in ISO formats (written once, whole).
class CFormatiStampa {
public:
    // More rows than this in a file is taken as a damaged file: the table stays empty.
    static constexpr int kMaxFormats = 1000;

    CFormatiStampa();

    int GetCount() const { return static_cast<int>(m_rows.size()); }
    const std::string& GetName(int i) const { return m_rows[static_cast<size_t>(i)].name; }
    // Sizes in mm; -1 outside the table.
    double GetXDim(int i) const;
    double GetYDim(int i) const;
    // The name of the fitting row of least X (the first of equal X); empty when none fits.
    std::string GetSmallestFitting(double minX, double minY) const;
    // Appends, in table order, every row at least minX by minY (mm) as "name (X x Y mm)", or in
    // inches when the program-wide unit is inches, each with its row index as item data. The
    // combo box is not emptied first.
    void FillCombo(CComboBoxTarget& combo, double minX, double minY) const;

private:
    struct Row {
        std::string name;
        unsigned x = 0;
        unsigned y = 0;
    };
    std::vector<Row> m_rows;
};

} // namespace velmora
