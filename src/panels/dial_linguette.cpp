/*
 * Moves the tab values between the object and one settings section, and brings them into range.
 * Loading takes numbers as stored and does not call Limit(), so an out-of-range value stays until
 * the caller applies it. Both transfers run inside a CIniFile::Batch, and saving reports only the
 * result of its commit.
 */
#include "panels/dial_linguette.h"

#include "shared/settings/ini_file.h"

#include <algorithm>

namespace velmora {

void CDialLinguette::LoadSettings(const CIniFile& ini)
{
    CIniFile::Batch batch(ini);
    // A fresh object supplies the defaults, so a missing key resets its member instead of keeping
    // the current value.
    const CDialLinguette d;
    TabTipo = ini.GetInt(kSection, "TabTipo", d.TabTipo);
    TabDisegna = ini.GetInt(kSection, "TabDisegna", d.TabDisegna);
    TabWT = ini.GetDouble(kSection, "TabWT", d.TabWT);
    TabWL = ini.GetDouble(kSection, "TabWL", d.TabWL);
    TabDT = ini.GetDouble(kSection, "TabDT", d.TabDT);
    TabDL = ini.GetDouble(kSection, "TabDL", d.TabDL);
    TabAlfa1 = ini.GetDouble(kSection, "TabAlfa1", d.TabAlfa1);
    TabAlfa2 = ini.GetDouble(kSection, "TabAlfa2", d.TabAlfa2);
    TabH = ini.GetDouble(kSection, "TabH", d.TabH);
}

bool CDialLinguette::SaveSettings(CIniFile& ini) const
{
    CIniFile::Batch batch(ini);
    ini.WriteDouble(kSection, "TabWT", TabWT);
    ini.WriteDouble(kSection, "TabWL", TabWL);
    ini.WriteDouble(kSection, "TabDT", TabDT);
    ini.WriteDouble(kSection, "TabDL", TabDL);
    ini.WriteDouble(kSection, "TabAlfa2", TabAlfa2);
    ini.WriteDouble(kSection, "TabAlfa1", TabAlfa1);
    ini.WriteInt(kSection, "TabTipo", TabTipo);
    ini.WriteInt(kSection, "TabDisegna", TabDisegna);
    ini.WriteDouble(kSection, "TabH", TabH);
    return batch.Commit();
}

// TabTipo, TabDisegna and TabH pass unchanged; a TabWT of 25 becomes 20 and one of 0 becomes 1.
void CDialLinguette::Limit()
{
    TabWT = std::clamp(TabWT, 1.0, 20.0);
    TabDT = std::clamp(TabDT, 0.0, 30.0);
    TabWL = std::clamp(TabWL, 1.0, 20.0);
    TabDL = std::clamp(TabDL, 0.0, 30.0);
    TabAlfa1 = std::clamp(TabAlfa1, -20.0, 20.0);
    TabAlfa2 = std::clamp(TabAlfa2, -20.0, 20.0);
}

}  // namespace velmora
