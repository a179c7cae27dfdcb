// The settings of the dialogs that make a section from two sections, one section of the
// program's settings file each ("ProfiloMix", "ProfiloFormaCamber", "ProfiloUpDown").
//
// The previews store their settings before every drawing, and a slider drag draws many times a
// second; each write of the settings file is a whole atomic replacement flushed to disk. So a
// key is written only when its value differs from what the file holds as this object last read
// or wrote it: the file ends with the same keys and values, and a drag that changes one share
// costs one replacement a step. A key the file lacks is written at the first store.
#pragma once

#include "shared/settings/ini_file.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace velmora {

class CMixSettingsFile {
public:
    // On the program's settings file.
    explicit CMixSettingsFile(std::string section);
    CMixSettingsFile(std::string section, CIniFile file);

    int ReadInt(const std::string& key, int defaultValue);
    std::string ReadString(const std::string& key, const std::string& defaultValue);
    // False when the file refused the write (it is then tried again at the next store).
    bool WriteInt(const std::string& key, int value);
    bool WriteString(const std::string& key, const std::string& value);

    const std::string& Section() const { return m_section; }
    CIniFile& File() { return m_file; }
    // The replacements of the file this object made.
    int Writes() const { return m_writes; }

private:
    std::optional<std::string> Known(const std::string& key);

    std::string m_section;
    CIniFile m_file;
    // The file's text of each key as last read or written; nullopt for a key the file lacks.
    std::map<std::string, std::optional<std::string>> m_known;
    int m_writes = 0;
};

// What every such dialog keeps besides its shares: the show flags, the colours (Windows colour
// values, blue * 65536 + green * 256 + red) and the names selected in the two lists.
struct MixPreviewSettings {
    int showA = 1;
    int showB = 1;
    int showMix = 1;
    std::uint32_t colourA = 0x000000;
    std::uint32_t colourB = 0xFF0000;
    std::uint32_t colourMix = 0x0000FF;
    std::string nameA;
    std::string nameB;

    void Load(CMixSettingsFile& file);
    void Save(CMixSettingsFile& file) const;
};

}  // namespace velmora
