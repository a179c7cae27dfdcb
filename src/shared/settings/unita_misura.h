// The program-wide unit of measure: how lengths are shown and typed.
//
// Every length of the program is held in millimetres. The user chooses once whether lengths are
// shown and typed in millimetres or in inches; this object holds that choice and converts,
// formats and labels lengths for everything that shows or reads one. Section coordinates in
// percent of chord are not lengths and never pass through it.
//
// The unit code: 1 means inches; any other value (0, and -1 or a stray value read from the
// settings) means millimetres. It lives in the program's settings file, section "UnitaMisura",
// key "Codice" (integer, 0 when missing). The dialog that changes it is a window class of its
// own that works on this object (the radio index is the code; none checked gives -1).
//
// Conversions take and give doubles and never round; FormatValue writes a decimal point
// whatever the user's locale.
#pragma once

#include <string>

namespace velmora {

class CDialUnitaMisura {
public:
    static constexpr int kInches = 1;
    static constexpr int kMillimetres = 0;

    // Code -1, then loaded from the settings file at once, so it is ready for conversions.
    CDialUnitaMisura();
    virtual ~CDialUnitaMisura() = default;

    CDialUnitaMisura(const CDialUnitaMisura&) = delete;
    CDialUnitaMisura& operator=(const CDialUnitaMisura&) = delete;

    // A value typed in the display unit, as millimetres.
    double ToMm(double value) const;
    // Millimetres as a display value.
    double FromMm(double mm) const;
    // A display value (not converted) as text: "%.3lf" for inches, "%.2lf" for millimetres.
    std::string FormatValue(double value) const;
    std::string FormatFromMm(double mm) const { return FormatValue(FromMm(mm)); }
    // "inches" or "mm".
    std::string GetUnitName() const;
    // "in" or "mm": the label put after a length.
    std::string GetUnitAbbrev() const;
    bool IsInches() const { return m_nCodice == kInches; }

    int GetCode() const { return m_nCodice; }
    void SetCode(int code) { m_nCodice = code; }

    // Reads "UnitaMisura"/"Codice" (default 0) from the settings file into the code.
    void Load();
    // Writes the code there; false when the file could not be written.
    bool Save() const;

private:
    int m_nCodice = -1;
};

// The one instance, created by the application at start-up and deleted at shutdown.
extern CDialUnitaMisura* g_pUnitaMisura;

}  // namespace velmora
