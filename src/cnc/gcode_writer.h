// The program's one G-code writer for 4-axis hot-wire foam cutters, and the record of its
// settings (section "GCode4Assi" of the settings file).
//
// The cut path hands every wire position as a pair of carriage points, the root-side point at
// span 0 and the tip-side point at the carriage distance D, already in the display unit. A move
// is turned with the trailing-edge alignment, its sides exchanged when the root sits on the
// right carriage, moved by the offsets, and then either written as one G-code line or, in
// check-only mode, only recorded: one point a move on each carriage, with the move's flag
// (1 rapid, 0 cutting feed, 2 auxiliary feed). Both modes measure the path's extents.
//
// Numbers are written in the "C" form whatever the user's locale, with 6 decimals in inches and
// 4 in millimetres. In relative mode each axis value is the rounded absolute coordinate minus the
// rounded coordinate written before it, worked out on the written digits, so the deltas of a
// file add up exactly to the absolute positions and a path that ends at home ends at 0.
#pragma once

#include "drawing/model/view_extents.h"
#include "shared/geometry/point_array.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace velmora {

class CIniFile;
class CDialUnitaMisura;

// Multi-line texts of the settings file: "<CR>" stands for each line break.
std::string StoredToMultiline(const std::string& stored);
std::string MultilineToStored(const std::string& text);

// The keys both G-code sections hold alike (lengths in millimetres).
struct CGCodeCommonSettings {
    std::string Header;
    std::string Footer;
    int AbilitaNumBlocchi = 0;
    int NumBloccoIniziale = 100;
    int NumBloccoPasso = 5;
    double Velocita = 200.0;
    int CoordRelative = 1;
    int AddSpazio = 0;
    int AddSpazioDopoG = 0;
    int UsaGXX = 0;

    void LoadCommon(const CIniFile& ini, const char* section);
    bool SaveCommon(CIniFile& ini, const char* section) const;
};

class CDialGCode4Assi : public CGCodeCommonSettings {
public:
    static constexpr const char* kSection = "GCode4Assi";
    enum : std::uint8_t { kRapid = 1, kFeed = 0, kAuxiliary = 2 };

    // Loads the section.
    CDialGCode4Assi();
    virtual ~CDialGCode4Assi() = default;
    CDialGCode4Assi(const CDialGCode4Assi&) = delete;
    CDialGCode4Assi& operator=(const CDialGCode4Assi&) = delete;

    // The whole section; missing keys take the defaults. The derived blanks are rebuilt.
    void LoadSettings();
    // False when the settings file could not be written.
    bool SaveSettings() const;
    // S, B and Z from AddSpazio, AddSpazioDopoG and UsaGXX.
    void RebuildWordStrings();

    // The file is only appended to; it may be null in check-only mode.
    void WriteHeader(std::ostream* file);
    void WriteFooter(std::ostream* file);
    void WriteBlock(std::ostream* file, const std::string& text);
    void WriteComment(std::ostream* file, const std::string& text);
    void WriteRapidMove(std::ostream* file, double xRoot, double yRoot, double xTip, double yTip, bool noOffsetX,
        bool noOffsetY, bool noRotation);
    void WriteFeedMove(std::ostream* file, double xRoot, double yRoot, double xTip, double yTip, bool auxiliary,
        bool noRotation);

    // {least x, greatest y, greatest x, least y} over both carriages since the header.
    const CViewExtents& GetPathExtents() const { return m_extents; }
    int GetDecimals() const;

    // The alignment turn the cut path sets: the points (0, a) and (D, c) of the planform are
    // turned about (s0, x0) by minus the angle, moved back by the x offset, and the wire through
    // them is extended to the carriage planes again.
    void RotatePointPair(double& a, double& b, double& c, double& d) const;
    void SetRotation(bool on, double s0, double x0, double angle, double xOffset)
    {
        m_rotate = on;
        m_centreS = s0;
        m_centreX = x0;
        m_angle = angle;
        m_xOffset = xOffset;
    }
    bool IsRotationOn() const { return m_rotate; }
    void SetCarriageDistance(double d) { m_distance = d; }
    double GetCarriageDistance() const { return m_distance; }

    void SetCheckOnly(bool on) { m_checkOnly = on; }
    bool IsCheckOnly() const { return m_checkOnly; }
    // Whether a header was written (or recorded) since the recorders were last emptied.
    bool HasPath() const { return m_hasPath; }
    // Empties the recorders and the extents: a generation that stops before its header leaves
    // nothing of an earlier panel behind.
    void ClearPath();

    // The unit the moves are given in: the program's, or this one (tests, the cut-path sheets).
    // Returns the unit given before (null: the program's).
    const CDialUnitaMisura* SetUnits(const CDialUnitaMisura* units)
    {
        const CDialUnitaMisura* previous = m_units;
        m_units = units;
        return previous;
    }
    const CDialUnitaMisura& Units() const;

    // Settings of its own (section GCode4Assi; lengths in millimetres).
    int UsaUnSoloF = 1;
    std::string NomeAsseHL = "X";
    std::string NomeAsseHR = "A";
    std::string NomeAsseVL = "Y";
    std::string NomeAsseVR = "Z";
    int RootSX = 0;
    int NumPunti = 1000;
    std::string NomeFiloOn = "M3";
    std::string NomeFiloOff = "M5";
    double OffsetRiscaldamento = 100.0;
    double OffsetLEOut = 20.0;
    double OffsetTEOut = 20.0;
    double OffsetX = 0.0;
    double OffsetY = 0.0;
    int AddCommenti = 0;
    std::string PrefissoCommento = ";";

    // The recorders: the machine's left and right carriage.
    CPointArray LeftPath;
    CPointArray RightPath;

    // Tests: the settings file this record reads and writes (empty: the program's).
    void SetSettingsFile(const std::string& file) { m_settingsFile = file; }

private:
    CIniFile SettingsFile() const;
    void Move(std::ostream* file, double a, double b, double c, double d, bool rapid, std::uint8_t flag);
    void WriteMultiline(std::ostream* file, const std::string& text);
    // Appends the axis word: blanks, letter, value (relative when set), and keeps the position.
    void AppendAxis(std::string& line, const std::string& letter, double value, int axis);

    std::string m_S, m_B, m_Z;
    bool m_checkOnly = false;
    bool m_hasPath = false;
    int m_counter = 0;
    std::int64_t m_previous[4] = { 0, 0, 0, 0 }; // written values, in units of the last decimal
    bool m_feedWritten = false;
    CViewExtents m_extents;
    bool m_rotate = false;
    double m_centreS = 0.0, m_centreX = 0.0, m_angle = 0.0, m_xOffset = 0.0;
    double m_distance = 1000.0;
    const CDialUnitaMisura* m_units = nullptr;
    std::string m_settingsFile;
};

} // namespace velmora
