/*
 * Carries a designed section from the solver to the archive and keeps the dialogs' choices in the
 * settings store. TakeDesignedSection makes the solver write a file and reads it back;
 * StoreDesignedSection then saves the result under the name and row that the mode calls for.
 * Without a current settings store, loading leaves the values as they are and saving returns
 * false.
 */
#include "xfoil/design/design_save.h"

#include "platform/reporter.h"
#include "platform/text_format.h"
#include "shared/section/profilo.h"
#include "xfoil/session/xfoil_console.h"
#include "xfoil/settings_store.h"

namespace velmora {

const char* DesignSection(DesignRoutine r)
{
    switch (r) {
    case DesignRoutine::Gdes: return "GDES";
    case DesignRoutine::Mdes: return "MDES";
    case DesignRoutine::Qdes: return "QDES";
    case DesignRoutine::Ppar: break;
    }
    return "PPAR";
}

const char* DesignSuffix(DesignRoutine r)
{
    switch (r) {
    case DesignRoutine::Gdes: return "_Mod_GDES";
    case DesignRoutine::Mdes: return "_Mod_MDES";
    case DesignRoutine::Qdes: return "_Mod_QDES";
    case DesignRoutine::Ppar: break;
    }
    return "_Mod_PPAR";
}

void GdesStartSettings::Load()
{
    const CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return;
    pane = s->GetInt("GDES", "PANE", 1);
    ppar = s->GetInt("GDES", "PPARN", 1);
    n = s->GetInt("GDES", "PPARN_Value", 80);
}

bool GdesStartSettings::Save() const
{
    CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return false;
    // The writes go through one batch, and its commit alone decides the result.
    CSettingsBatch batch(*s);
    s->WriteInt("GDES", "PANE", pane);
    s->WriteInt("GDES", "PPARN", ppar);
    s->WriteInt("GDES", "PPARN_Value", n);
    return batch.Commit();
}

void DesignSaveSettings::Load(DesignRoutine r)
{
    const CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return;
    mode = s->GetInt(DesignSection(r), "TipoSalvataggio", 0);
    // A stored value outside 0 to 2, say 7, falls back to 0, the mode that adds a new row and
    // replaces nothing.
    if (mode < 0 || mode > 2)
        mode = 0;
    // PPAR has no such setting, so the member keeps the value it had; Save leaves the key out in
    // the same way.
    if (r != DesignRoutine::Ppar)
        interpolate = s->GetInt(DesignSection(r), "Interpola", 1);
}

bool DesignSaveSettings::Save(DesignRoutine r) const
{
    CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return false;
    CSettingsBatch batch(*s);
    s->WriteInt(DesignSection(r), "TipoSalvataggio", mode);
    if (r != DesignRoutine::Ppar)
        s->WriteInt(DesignSection(r), "Interpola", interpolate);
    return batch.Commit();
}

// Each line is sent with Ask, so the next is typed only once the solver is back at its command
// prompt. The first failure skips the remaining lines, and all failures end in the same message.
bool TakeDesignedSection(CXFoilDesignLink& link, DesignRoutine routine, CProfilo* section)
{
    const std::filesystem::path folder = link.Console() ? link.Console()->Folder() : std::filesystem::path();
    std::error_code ec;
    std::filesystem::path file;
    // Takes the first free name from design1.dat to design999.dat; with 1 and 2 present it is
    // design3.dat. If none is free, the path stays empty and the check below fails.
    for (int i = 1; i < 1000 && file.empty(); ++i) {
        std::filesystem::path candidate = folder / StrFormat("design%i.dat", i);
        if (!std::filesystem::exists(candidate, ec))
            file = candidate;
    }
    std::string reply;
    // GDES: the buffer becomes the current airfoil, which SAVE writes; the empty lines climb to
    // the top-level menu from any sub-menu the pages left open.
    bool ok = !folder.empty() && !file.empty() && link.Alive();
    if (ok && routine == DesignRoutine::Gdes)
        ok = link.Ask("EXEC", kXFoilPrompt, true, &reply);
    for (int i = 0; ok && i < 2; ++i)
        ok = link.Ask("", kXFoilPrompt, true, &reply);
    // xfoil keeps an MDES or QDES design in its buffer ("Execute PANE at Top Level to set new
    // current airfoil"): SAVE alone would write the section as it was loaded.
    if (ok && IsInverseDesign(routine))
        ok = link.Ask("PANE", kXFoilPrompt, true, &reply);
    // Only the bare file name is typed while the check below uses the full path, so the solver has
    // to be working in the session's folder.
    if (ok)
        ok = link.Ask("SAVE " + file.filename().string(), kXFoilPrompt, true, &reply);
    // A prompt after SAVE does not prove that a file was written, so its presence is checked
    // separately.
    ok = ok && std::filesystem::is_regular_file(file, ec);
    // Read into a section of its own and moved to the caller's only on success: after a failure
    // the caller still has the old coordinates.
    CProfilo read(0);
    read.m_name = section->m_name;
    read.m_notes = section->m_notes;
    ok = ok && read.ReadDatFile(file, false, false, false);
    if (!ok) {
        ReportMessage(MessageKind::Error, MessageButtons::Ok, 64862);
        return false;
    }
    // Set once more after the reading, so that the name and notes stay the section's own whatever
    // the reader made of them.
    read.m_name = section->m_name;
    read.m_notes = section->m_notes;
    *section = std::move(read);
    return true;
}

// A name of nothing but blanks counts as empty. A name is taken when a section can be loaded by
// it.
int CheckNewSectionName(const std::string& name, CDatabase* database)
{
    if (name.find_first_not_of(' ') == std::string::npos)
        return 64863;
    CProfilo other(0);
    if (other.LoadByName(name, true, database))
        return 64864;
    return 0;
}

bool StoreDesignedSection(CProfilo& designed, const std::string& oldName, int mode, const std::string& newName,
                          bool interpolate, CDatabase* database, std::string* storedName)
{
    CProfilo old(0);
    if (!old.LoadByName(oldName, true, database))
        return false;
    // Checked before resampling, so a refused name leaves the designed section unchanged and the
    // user can try another.
    if (mode == 2) {
        if (int message = CheckNewSectionName(newName, database)) {
            ReportMessage(MessageKind::Information, MessageButtons::Ok, message, newName.c_str());
            return false;
        }
    }
    if (interpolate && !designed.Resample(130, true))
        return false;
    designed.m_notes = old.m_notes;
    // The id decides where the section goes: mode 1 takes over the old row's id and so replaces
    // that row, while -1 asks for a new one. Mode 0 passes on the old name, to which the saving
    // adds "~N".
    if (mode == 1) {
        designed.m_id = old.m_id;
        designed.m_name = old.m_name;
    } else {
        designed.m_id = -1;
        designed.m_name = mode == 2 ? newName : old.m_name;
    }
    // The name is read back only after this call, because the saved one can differ from the one
    // set above.
    if (!designed.Save(-1, 0, database))
        return false;
    *storedName = designed.m_name;
    return true;
}

}  // namespace velmora
