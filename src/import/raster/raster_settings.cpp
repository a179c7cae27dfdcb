/*
 * Reads and writes picture display settings and per-picture calibrations through CIniFile, and
 * turns typed text and lengths into checked numbers. Text, whether typed or stored, goes through
 * one lenient number parser, and each caller picks its own fallback when that finds nothing
 * usable. Reading and storing a calibration build the same key from the picture's path, so a
 * change to the key's escaping orphans the calibrations already stored.
 */
#include "import/raster/raster_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velmora {

namespace {

constexpr const char* kSection = "Raster";
constexpr const char* kCalibrations = "CalibrazioniRaster";

// The leading number of a text, after blanks; none without one.
std::optional<double> LeadingNumber(std::string_view text)
{
    const auto start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    // from_chars accepts a minus sign but no plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double v = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also parses "inf" and "nan", hence the finite check besides the error code.
    if (r.ec != std::errc() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Both tables are indexed by the value of RasterLengthUnit, so their order must follow the enum;
// entries at the same index are reciprocals.
constexpr double kPerMillimetre[] = { 1.0, 0.1, 0.001, 0.03937007874015748, 0.0032808398950131233 };
constexpr double kMillimetresPer[] = { 1.0, 10.0, 1000.0, 25.4, 304.8 };

}  // namespace

void RasterDisplaySettings::Load(const CIniFile& ini)
{
    CIniFile::Batch batch(ini);
    printScale = ini.GetDouble(kSection, "Scala", 1.0);
    grid = ini.GetInt(kSection, "Griglia", 0);
    fullSize = ini.GetInt(kSection, "FullSize", 0);
    centre = ini.GetInt(kSection, "Centra", 0);
}

bool RasterDisplaySettings::Save(CIniFile& ini)
{
    // Written as a negated test so that NaN, which fails every comparison, is replaced too. The
    // member itself changes, not just the stored value.
    if (!(std::isfinite(printScale) && printScale >= 0.001))
        printScale = 0.001;
    CIniFile::Batch batch(ini);
    // The first failed write skips the remaining ones and the commit.
    const bool ok = ini.WriteDouble(kSection, "Scala", printScale) && ini.WriteInt(kSection, "Griglia", grid)
        && ini.WriteInt(kSection, "FullSize", fullSize) && ini.WriteInt(kSection, "Centra", centre);
    return ok && batch.Commit();
}

std::optional<double> RasterConfirmedResolution(double entered, std::string_view storedText)
{
    if (std::isfinite(entered) && entered > 0.0)
        return entered;
    const std::optional<double> stored = LeadingNumber(storedText);
    if (stored && *stored > 0.0)
        return stored;
    return std::nullopt;
}

std::string RasterCalibrationKey(const std::filesystem::path& file)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string path = file.string();
    std::string key;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char ch = path[i];
        // Unsigned, so that a byte above 0x7F neither counts as a control character nor gives a
        // negative index into kHex.
        const auto c = static_cast<unsigned char>(ch);
        // Blanks at the ends would be trimmed off the key.
        const bool endBlank = c == ' ' && (i == 0 || i + 1 == path.size());
        // Escaping '%' itself keeps two different paths from sharing a key. For example,
        // "a[1].bmp" becomes "a%5B1%5D.bmp".
        if (c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == ';' || c == '[' || c == ']' || endBlank) {
            key += '%';
            key += kHex[c >> 4];
            key += kHex[c & 0xF];
        } else {
            key += ch;
        }
    }
    return key;
}

double RasterPixelSize(const CIniFile& ini, const std::filesystem::path& file, double storedDpi)
{
    // At 300 dots per inch this is 25.4 / 300, about 0.085 mm.
    const double fallback = std::isfinite(storedDpi) && storedDpi > 0.0 ? 25.4 / storedDpi : 1.0;
    const std::optional<double> stored = LeadingNumber(ini.GetString(kCalibrations, RasterCalibrationKey(file), ""));
    return stored && *stored > 0.0 ? *stored : fallback;
}

bool SetRasterScale(CIniFile& ini, const std::filesystem::path& file, double millimetresPerPixel)
{
    if (!(std::isfinite(millimetresPerPixel) && millimetresPerPixel > 0.0))
        return false;
    return ini.WriteDouble(kCalibrations, RasterCalibrationKey(file), millimetresPerPixel);
}

RasterLengthUnit RasterCalibrationStartUnit(bool inches)
{
    return inches ? RasterLengthUnit::Inches : RasterLengthUnit::Centimetres;
}

double RasterLengthInUnit(double millimetres, RasterLengthUnit unit)
{
    return millimetres * kPerMillimetre[static_cast<int>(unit)];
}

std::optional<double> RasterLengthToMillimetres(double length, RasterLengthUnit unit)
{
    const double mm = length * kMillimetresPer[static_cast<int>(unit)];
    // Tested after the multiplication, so a length that overflows to infinity is refused as well.
    if (!(std::isfinite(mm) && mm > 0.0))
        return std::nullopt;
    return mm;
}

int RasterExportResolution(std::string_view text)
{
    const std::optional<double> v = LeadingNumber(text);
    if (!v)
        return 8;
    // Clamped while still a double, since converting an out-of-range value to int is undefined:
    // "1e12" gives 1200, "299.9" gives 299.
    return static_cast<int>(std::clamp(std::trunc(*v), 8.0, 1200.0));
}

int RasterCleaningLevel(int command)
{
    switch (command) {
    case 33116: return 1;  // "Pulizia debole"
    case 33117: return 2;  // "Pulizia media"
    case 33118: return 3;  // "Pulizia forte"
    case 33119: return 4;  // "Pulizia molto forte"
    default: return 0;
    }
}

}  // namespace velmora
