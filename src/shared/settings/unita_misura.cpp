#include "shared/settings/unita_misura.h"

#include "platform/text_format.h"
#include "shared/settings/ini_file.h"

#include <charconv>

namespace velmora {

CDialUnitaMisura* g_pUnitaMisura = nullptr;

namespace {

constexpr char kSection[] = "UnitaMisura";
constexpr char kKey[] = "Codice";

constexpr double kMmPerInch = 25.4;
// The double nearest 1/25.4. Conversions multiply by it rather than divide by 25.4; the two
// can differ in the last bit, and the program has always multiplied.
constexpr double kInchesPerMm = 0.03937007874015748;

}  // namespace

CDialUnitaMisura::CDialUnitaMisura()
{
    Load();
}

double CDialUnitaMisura::ToMm(double value) const
{
    return IsInches() ? value * kMmPerInch : value;
}

double CDialUnitaMisura::FromMm(double mm) const
{
    return IsInches() ? mm * kInchesPerMm : mm;
}

std::string CDialUnitaMisura::FormatValue(double value) const
{
    return FormatFixed(value, IsInches() ? 3 : 2);
}

std::string CDialUnitaMisura::GetUnitName() const
{
    return IsInches() ? "inches" : "mm";
}

std::string CDialUnitaMisura::GetUnitAbbrev() const
{
    return IsInches() ? "in" : "mm";
}

void CDialUnitaMisura::Load()
{
    m_nCodice = CIniFile().GetInt(kSection, kKey, kMillimetres);
}

bool CDialUnitaMisura::Save() const
{
    return CIniFile().WriteInt(kSection, kKey, m_nCodice);
}

}  // namespace velmora
