/*
 * Loads, limits and stores the program-wide values that wing panels read. Each settings record
 * fills its members from one section of the settings file when constructed, ApplyEdits brings
 * typed values into range in memory only, and SaveSettings writes the members back. The element
 * tolerance is the exception: it goes through PanelChordTolerance, which lies outside the record,
 * so constructing a second record reads it again over the current value. The paper table reads its
 * own file when there is one, and otherwise fills itself from built-in rows and tries to write
 * them out.
 */
#include "panels/panel_settings.h"

#include "platform/program_folder.h"
#include "platform/text_format.h"
#include "shared/geometry/panel_tolerance.h"
#include "shared/settings/ini_file.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace velmora {

namespace {

// Section names exactly as they stand in the file; a changed spelling would leave stored values
// unread and bring back the defaults.
constexpr const char* kPanels = "ImpostazionePannelli";
constexpr const char* kCnc = "ImpostazioniCnc4Assi";
constexpr const char* kWire = "OpzioniFiloCaldo";

} // namespace

CDialImpostazionePannelli::CDialImpostazionePannelli()
{
    CIniFile ini;
    // Declared after ini, so it is destroyed before the file object it works on.
    CIniFile::Batch batch(ini);
    ApplicaCorrezioneFresa = ini.GetInt(kPanels, "ApplicaCorrezioneFresa", 0);
    ApplicaFustellatura = ini.GetInt(kPanels, "ApplicaFustellatura", 0);
    ApplicaFustellatura2 = ini.GetInt(kPanels, "ApplicaFustellatura2", 0);
    BordoFormato = ini.GetDouble(kPanels, "BordoFormato", 10.0);
    DiametroFresa = ini.GetDouble(kPanels, "DiametroFresa", 2.0);
    LenFustellaturaOn = ini.GetDouble(kPanels, "LenFustellaturaOn", 30.0);
    LenFustellaturaOff = ini.GetDouble(kPanels, "LenFustellaturaOff", 3.0);
    // A hand-edited 0 would make every arc flattening loop without end.
    PanelChordTolerance = ClampTolerance(ini.GetDouble(kPanels, "TollMillimetri", 0.05));
}

double CDialImpostazionePannelli::ClampTolerance(double millimetres)
{
    // The sign is dropped first: -0.2 gives 0.2, 0.004 gives 0.01. Infinity would pass the
    // comparison, hence the finite test; NaN also ends at 0.01.
    const double t = std::fabs(millimetres);
    return std::isfinite(t) && t >= 0.01 ? t : 0.01;
}

void CDialImpostazionePannelli::ApplyEdits(double gap, double cutter, double cutOn, double cutOff, double tolerance)
{
    // Gap and cutter keep their sign, unlike the lengths below. The three Applica flags are not
    // parameters here, so the caller sets them on the record itself.
    BordoFormato = gap;
    DiametroFresa = cutter;
    LenFustellaturaOn = std::fabs(cutOn);
    LenFustellaturaOff = std::fabs(cutOff);
    PanelChordTolerance = ClampTolerance(tolerance);
}

bool CDialImpostazionePannelli::SaveSettings() const
{
    CIniFile ini;
    CIniFile::Batch batch(ini);
    // The first write that fails ends the chain, and Commit is then not reached.
    const bool written = ini.WriteDouble(kPanels, "BordoFormato", BordoFormato)
        && ini.WriteInt(kPanels, "ApplicaCorrezioneFresa", ApplicaCorrezioneFresa)
        && ini.WriteDouble(kPanels, "DiametroFresa", DiametroFresa)
        && ini.WriteInt(kPanels, "ApplicaFustellatura", ApplicaFustellatura)
        && ini.WriteInt(kPanels, "ApplicaFustellatura2", ApplicaFustellatura2)
        && ini.WriteDouble(kPanels, "LenFustellaturaOn", LenFustellaturaOn)
        && ini.WriteDouble(kPanels, "LenFustellaturaOff", LenFustellaturaOff)
        && ini.WriteDouble(kPanels, "TollMillimetri", PanelChordTolerance);
    return written && batch.Commit();
}

CDialImpostazioniCnc4Assi::CDialImpostazioniCnc4Assi()
{
    CIniFile ini;
    CIniFile::Batch batch(ini);
    Lunghezza = ini.GetDouble(kCnc, "Lunghezza", 1000.0);
    MaxX = ini.GetDouble(kCnc, "MaxX", 600.0);
    MaxY = ini.GetDouble(kCnc, "MaxY", 400.0);
}

bool CDialImpostazioniCnc4Assi::SaveSettings() const
{
    CIniFile ini;
    CIniFile::Batch batch(ini);
    const bool written = ini.WriteDouble(kCnc, "Lunghezza", Lunghezza) && ini.WriteDouble(kCnc, "MaxX", MaxX)
        && ini.WriteDouble(kCnc, "MaxY", MaxY);
    return written && batch.Commit();
}

CDialOpzioniFiloCaldo::CDialOpzioniFiloCaldo()
{
    CIniFile ini;
    CIniFile::Batch batch(ini);
    // Values are taken as read: the rule that a kerf is at least the wire is applied in
    // ApplyEdits, not here.
    DiamFilo = ini.GetDouble(kWire, "DiamFilo", 0.5);
    Kerf0 = ini.GetDouble(kWire, "Kerf0", 1.0);
    Kerf1 = ini.GetDouble(kWire, "Kerf1", 1.0);
    ApplicaPreview = ini.GetInt(kWire, "ApplicaPreview", 1);
}

void CDialOpzioniFiloCaldo::ApplyEdits(double wire, double kerfRoot, double kerfTip, int applyToPreview)
{
    // Must be set before the kerfs, which are compared with the new diameter: wire 0.8 with kerfs
    // 0.5 and 1.2 stores 0.8 and 1.2.
    DiamFilo = std::fabs(wire);
    Kerf0 = std::max(std::fabs(kerfRoot), DiamFilo);
    Kerf1 = std::max(std::fabs(kerfTip), DiamFilo);
    ApplicaPreview = applyToPreview != 0 ? 1 : 0;
}

bool CDialOpzioniFiloCaldo::SaveSettings() const
{
    CIniFile ini;
    CIniFile::Batch batch(ini);
    const bool written = ini.WriteDouble(kWire, "DiamFilo", DiamFilo) && ini.WriteDouble(kWire, "Kerf0", Kerf0)
        && ini.WriteDouble(kWire, "Kerf1", Kerf1) && ini.WriteInt(kWire, "ApplicaPreview", ApplicaPreview);
    return written && batch.Commit();
}

CFormatiStampa::CFormatiStampa()
{
    // Sizes in mm with the long side as x. The order here is the row order that indexes, item data
    // and the numbered sections of the file follow.
    static const struct {
        const char* name;
        unsigned x, y;
    } kBuiltIn[] = {
        { "A6", 148, 105 },
        { "A5", 210, 148 },
        { "A4", 297, 210 },
        { "A3", 420, 297 },
        { "A2", 594, 420 },
        { "A1", 841, 594 },
        { "A0", 1189, 841 },
        { "2A0", 1682, 1189 },
        { "4A0", 2378, 1682 },
        { "8A0", 3364, 2378 },
        { "16A0", 4756, 3364 },
        { "B6", 176, 125 },
        { "B5", 250, 176 },
        { "B4", 353, 250 },
        { "B3", 500, 353 },
        { "B2", 707, 500 },
        { "B1", 1000, 707 },
        { "B0", 1414, 1000 },
        { "C6", 162, 114 },
        { "C5", 229, 162 },
        { "C4", 324, 229 },
        { "C3", 458, 324 },
        { "C2", 648, 458 },
        { "C1", 917, 648 },
        { "C0", 1297, 917 },
    };
    CIniFile ini(ProgramFolder() / "Formati.ini");
    std::error_code ec;
    // With the error code an unreadable path counts as a missing file instead of throwing.
    if (std::filesystem::exists(ini.GetFileName(), ec)) {
        CIniFile::Batch batch(ini);
        const int n = ini.GetInt("Indice", "NumFormati", 0);
        // Leaves before a row is added and without touching the file. A count of 0 or less also
        // ends with an empty table, since the built-in rows serve only when the file does not
        // exist.
        if (n > kMaxFormats)
            return;
        for (int i = 1; i <= n; ++i) {
            // Sections count from 1 and rows from 0: "Formato#1" is row 0.
            const std::string section = StrFormat("Formato#%i", i);
            const int x = ini.GetInt(section, "XDim", 0);
            const int y = ini.GetInt(section, "YDim", 0);
            // A negative size becomes 0; cast straight to unsigned it would turn into a huge sheet
            // that fits everything.
            m_rows.push_back({ ini.GetString(section, "Nome", ""), static_cast<unsigned>(x < 0 ? 0 : x),
                static_cast<unsigned>(y < 0 ? 0 : y) });
        }
        return;
    }
    for (const auto& row : kBuiltIn)
        m_rows.push_back({ row.name, row.x, row.y });
    // A folder that refuses the file leaves the table in memory only.
    CIniFile::Batch batch(ini);
    bool written = ini.WriteInt("Indice", "NumFormati", GetCount());
    for (int i = 0; written && i < GetCount(); ++i) {
        const std::string section = StrFormat("Formato#%i", i + 1);
        const Row& r = m_rows[static_cast<size_t>(i)];
        written = ini.WriteString(section, "Nome", r.name)
            && ini.WriteInt(section, "XDim", static_cast<int>(r.x))
            && ini.WriteInt(section, "YDim", static_cast<int>(r.y));
    }
    // Committed only when the count and every row were accepted, so a partly written table is not
    // confirmed as a whole one.
    if (written)
        batch.Commit();
}

double CFormatiStampa::GetXDim(int i) const
{
    // Both arms convert to double, so -1.0 stays negative although x is unsigned.
    return i >= 0 && i < GetCount() ? m_rows[static_cast<size_t>(i)].x : -1.0;
}

double CFormatiStampa::GetYDim(int i) const
{
    return i >= 0 && i < GetCount() ? m_rows[static_cast<size_t>(i)].y : -1.0;
}

std::string CFormatiStampa::GetSmallestFitting(double minX, double minY) const
{
    // Width alone ranks the rows that fit, and sheets are not turned. With the built-in rows 200 x
    // 150 gives C5 (229 x 162) ahead of B5 and A4, while 105 x 148 gives A5, because A6 is only
    // 105 high.
    const Row* best = nullptr;
    for (const Row& r : m_rows)
        if (r.x >= minX && r.y >= minY && (!best || r.x < best->x))
            best = &r;
    return best ? best->name : std::string();
}

} // namespace velmora
