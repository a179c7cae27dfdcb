// The settings of pictures shown as documents, in the program's settings file: how a raster
// document is shown and printed (section "Raster"), the calibration of each picture (section
// "CalibrazioniRaster", one key per picture file), and the steps of the calibration, resolution
// and cleaning commands.
#pragma once

#include "shared/settings/ini_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct RasterDisplaySettings {
    double printScale = 1.0;  // "Scala": printing at 1 : printScale
    int grid = 0;             // "Griglia"
    int fullSize = 0;         // "FullSize"
    int centre = 0;           // "Centra"

    void Load(const CIniFile& ini);
    // A scale below 0.001 (or not a number) becomes 0.001; the resolution is not stored here.
    bool Save(CIniFile& ini);
};

// The resolution (dots per inch) confirmed in the settings dialog: the entered one, or when that
// is not above 0 the number of the picture's own resolution text; none when neither is a
// resolution, and the picture keeps its scale.
std::optional<double> RasterConfirmedResolution(double entered, std::string_view storedText);

// The key of a picture file in "CalibrazioniRaster": its full path, with '%', '=', ';', '[',
// ']', the control characters and a blank at either end written %XX, so that any path can be a
// key and an ordinary path stays as it is.
std::string RasterCalibrationKey(const std::filesystem::path& file);
// The millimetres per pixel of a picture: its calibration, else 25.4 / the resolution the file
// stores, else 1.0.
double RasterPixelSize(const CIniFile& ini, const std::filesystem::path& file, double storedDpi);
// Stores a calibration; refused (false, nothing written) for a size not positive and finite.
bool SetRasterScale(CIniFile& ini, const std::filesystem::path& file, double millimetresPerPixel);

// The calibration dialog's units, in list order.
enum class RasterLengthUnit { Millimetres, Centimetres, Metres, Inches, Feet };
// The unit the dialog starts with: inches under a global unit of inches, else centimetres.
RasterLengthUnit RasterCalibrationStartUnit(bool inches);
// A length in millimetres shown in the unit, and a length entered in the unit in millimetres;
// the latter refuses (none) a length not above 0.
double RasterLengthInUnit(double millimetres, RasterLengthUnit unit);
std::optional<double> RasterLengthToMillimetres(double length, RasterLengthUnit unit);

// The export resolution of the resolution dialog: the text's number held to 8 .. 1200 dots per
// inch (a text without one gives 8).
int RasterExportResolution(std::string_view text);

// The strength of each cleaning command, in menu order: "Debole" 1, "Media" 2, "Forte" 3,
// "Molto forte" 4; 0 for another command.
int RasterCleaningLevel(int command);

}  // namespace velmora
