/*
 * Loads and saves two groups of DXF settings that share one section of the settings file but use
 * different keys. Load takes each stored value or its default. Save first corrects the numbers in
 * the struct itself, then writes the keys in a batch and commits it, so the caller's copy matches
 * what was written.
 */
#include "import/dxf/dxf_settings.h"

#include <cmath>

namespace velmora {

namespace {

constexpr const char* kSection = "DXF";

double AtLeastMinimum(double v)
{
    // Zero, negative, infinite and NaN values all end up as the minimum, so -5 becomes 0.001.
    return std::isfinite(v) && v >= kDxfMinimumScale ? v : kDxfMinimumScale;
}

double Magnitude(double v)
{
    // Drops the sign, so -0.2 becomes 0.2; a value that is not finite becomes 0.
    return std::isfinite(v) ? std::fabs(v) : 0.0;
}

}  // namespace

void DxfDisplaySettings::Load(const CIniFile& ini)
{
    CIniFile::Batch batch(ini);
    background = ini.GetInt(kSection, "Sfondo", 0);
    printScale = ini.GetDouble(kSection, "Scala", 1.0);
    unit = ini.GetDouble(kSection, "Unita", 1.0);
    applyLineweights = ini.GetInt(kSection, "ApplyLineweight", 0);
    grid = ini.GetInt(kSection, "Griglia", 0);
    blackAndWhite = ini.GetInt(kSection, "BiancoNero", 0);
    fullSize = ini.GetInt(kSection, "FullSize", 0);
    centre = ini.GetInt(kSection, "Centra", 0);
}

bool DxfDisplaySettings::Save(CIniFile& ini)
{
    printScale = AtLeastMinimum(printScale);
    unit = AtLeastMinimum(unit);
    CIniFile& file = ini;
    CIniFile::Batch batch(file);
    // The chain stops at the first key that fails, and Commit is then not called.
    const bool ok = file.WriteInt(kSection, "Sfondo", background) && file.WriteDouble(kSection, "Scala", printScale)
        && file.WriteDouble(kSection, "Unita", unit) && file.WriteInt(kSection, "ApplyLineweight", applyLineweights)
        && file.WriteInt(kSection, "Griglia", grid) && file.WriteInt(kSection, "BiancoNero", blackAndWhite)
        && file.WriteInt(kSection, "FullSize", fullSize) && file.WriteInt(kSection, "Centra", centre);
    return ok && batch.Commit();
}

void DxfExportOptimisation::Load(const CIniFile& ini)
{
    CIniFile::Batch batch(ini);
    polylines = ini.GetInt(kSection, "TipoPolilinee", 0);
    arcError = ini.GetDouble(kSection, "ErrOttArchi", 0.2);
    vertexError = ini.GetDouble(kSection, "ErrOttVertici", 0.2);
}

bool DxfExportOptimisation::Save(CIniFile& ini)
{
    arcError = Magnitude(arcError);
    vertexError = Magnitude(vertexError);
    CIniFile& file = ini;
    CIniFile::Batch batch(file);
    const bool ok = file.WriteInt(kSection, "TipoPolilinee", polylines)
        && file.WriteDouble(kSection, "ErrOttArchi", arcError) && file.WriteDouble(kSection, "ErrOttVertici", vertexError);
    return ok && batch.Commit();
}

}  // namespace velmora
