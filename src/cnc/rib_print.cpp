/*
 * Stores and restores the print settings of a single rib. SaveGroups and LoadGroups pass one open
 * file through the holder's own values and its four add-on holders, while WriteIniFileWhole
 * supplies the temporary file and swaps it in.
 */
#include "cnc/rib_print.h"

#include "platform/text_format.h"

#include <system_error>
#include <unistd.h>

namespace velmora {

bool WriteIniFileWhole(const std::filesystem::path& path, const std::function<bool(CIniFile&)>& fill)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path temp = path;
    // The process id keeps two running programs from sharing a temporary file. It lies in the
    // target's folder, so the rename stays within one file system.
    temp += StrFormat(".%d.tmp", static_cast<int>(getpid()));
    // Clears a leftover of the same name, whose old keys could otherwise end up in the new file.
    fs::remove(temp, ec);
    bool ok = false;
    {
        // The inner block closes the batch and the file object before the rename. A failed fill
        // skips the commit.
        CIniFile ini(temp);
        CIniFile::Batch batch(ini);
        ok = fill(ini) && batch.Commit();
    }
    if (ok) {
        fs::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok)
        fs::remove(temp, ec);
    return ok;
}

int RibFileKind(const std::filesystem::path& path)
{
    return CIniFile(path).GetInt("Header", "TipoFile", 0);
}

CDialPreparaStampa::CDialPreparaStampa(std::string sectionName, const CDialUnitaMisura& unit,
                                       const CIniFile& settings)
    : SectionName(std::move(sectionName)), centina(unit)
{
    // Only the add-on holders are loaded here; the printing values keep their initial defaults
    // until LoadSettings is called.
    CIniFile::Batch batch(settings);
    centina.Load(settings);
    centina.ExtraSpars().LoadRows(settings);
    dima.Load(settings);
    holes.Load(settings);
    tabs.LoadSettings(settings);
}

void CDialPreparaStampa::LoadSettings(const CIniFile& ini)
{
    CIniFile::Batch batch(ini);
    Copertura = ini.GetInt(kSection, "Copertura", 1);
    EstProfilo = ini.GetInt(kSection, "EstProfilo", 1);
    Interpolazione = ini.GetInt(kSection, "Interpolazione", 1);
    LineaCorda = ini.GetInt(kSection, "LineaCorda", 1);
    MostraTesto = ini.GetInt(kSection, "MostraTesto", 1);
    Corda = ini.GetDouble(kSection, "Corda", 200.0);
    SpessoreCopertura = ini.GetDouble(kSection, "SpessoreCopertura", 1.5);
    SpessoreCopertura2 = ini.GetDouble(kSection, "SpessoreCopertura2", 1.5);
    SpessoreLinea = ini.GetDouble(kSection, "SpessoreLinea", 0.2);
}

bool CDialPreparaStampa::SaveSettings(CIniFile& ini) const
{
    CIniFile::Batch batch(ini);
    ini.WriteInt(kSection, "Copertura", Copertura);
    ini.WriteInt(kSection, "EstProfilo", EstProfilo);
    ini.WriteInt(kSection, "Interpolazione", Interpolazione);
    ini.WriteInt(kSection, "LineaCorda", LineaCorda);
    ini.WriteInt(kSection, "MostraTesto", MostraTesto);
    ini.WriteDouble(kSection, "Corda", Corda);
    ini.WriteDouble(kSection, "SpessoreCopertura", SpessoreCopertura);
    ini.WriteDouble(kSection, "SpessoreCopertura2", SpessoreCopertura2);
    ini.WriteDouble(kSection, "SpessoreLinea", SpessoreLinea);
    return batch.Commit();
}

std::string CDialPreparaStampa::RibFileSection(const std::filesystem::path& path)
{
    return CIniFile(path).GetString("Header", "Profilo", "");
}

bool CDialPreparaStampa::SaveGroups(CIniFile& ini) const
{
    // A name the file format cannot hold (a line break) must not leave a file without it.
    return ini.WriteInt("Header", "TipoFile", kFileKind) && ini.WriteString("Header", "Profilo", SectionName) &&
           SaveSettings(ini) && centina.Save(ini) && dima.Save(ini) && holes.Save(ini) && tabs.SaveSettings(ini);
}

void CDialPreparaStampa::LoadGroups(const CIniFile& ini)
{
    // SectionName is left unchanged; RibFileSection reads the name stored in the file.
    LoadSettings(ini);
    centina.Load(ini);
    dima.Load(ini);
    holes.Load(ini);
    tabs.LoadSettings(ini);
}

}  // namespace velmora
