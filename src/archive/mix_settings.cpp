/*
 * Keeps a dialog's settings in one section of the settings file and holds back writes that would
 * change nothing. Reads refresh a per-key record of the file's text, and writes compare against
 * that record before they touch the file. Both integer and text writes go through WriteString, so
 * the comparison is always between texts.
 */
#include "archive/mix_settings.h"

#include <utility>

namespace velmora {

namespace {

// A value no key of these sections can hold (a line break never reaches the file): tells a
// missing key from an empty one.
constexpr const char* kMissing = "\n";

}  // namespace

CMixSettingsFile::CMixSettingsFile(std::string section) : CMixSettingsFile(std::move(section), CIniFile()) {}

CMixSettingsFile::CMixSettingsFile(std::string section, CIniFile file)
    : m_section(std::move(section)), m_file(std::move(file))
{
}

std::optional<std::string> CMixSettingsFile::Known(const std::string& key)
{
    // Only the first request for a key reaches the file. A missing key is remembered too, as
    // nullopt, which keeps it distinct from a key with empty text.
    auto it = m_known.find(key);
    if (it == m_known.end()) {
        std::string text = m_file.GetString(m_section, key, kMissing);
        std::optional<std::string> value;
        if (text != kMissing)
            value = std::move(text);
        it = m_known.emplace(key, std::move(value)).first;
    }
    return it->second;
}

int CMixSettingsFile::ReadInt(const std::string& key, int defaultValue)
{
    // Dropping the record first makes Known fetch the file's present text, against which later
    // writes are compared.
    m_known.erase(key);
    Known(key);
    return m_file.GetInt(m_section, key, defaultValue);
}

std::string CMixSettingsFile::ReadString(const std::string& key, const std::string& defaultValue)
{
    m_known.erase(key);
    const std::optional<std::string> value = Known(key);
    return value ? *value : defaultValue;
}

bool CMixSettingsFile::WriteInt(const std::string& key, int value)
{
    return WriteString(key, std::to_string(value));
}

bool CMixSettingsFile::WriteString(const std::string& key, const std::string& value)
{
    const std::optional<std::string> known = Known(key);
    if (known && *known == value)
        return true;
    ++m_writes;
    if (!m_file.WriteString(m_section, key, value))
        return false;
    // Recorded only after a successful write, so a refused value still differs from the record
    // next time.
    m_known[key] = value;
    return true;
}

void MixPreviewSettings::Load(CMixSettingsFile& file)
{
    showA = file.ReadInt("MostraA", 1);
    showB = file.ReadInt("MostraB", 1);
    showMix = file.ReadInt("MostraMix", 1);
    // Colours travel as signed decimal integers: 0xFF0000 is stored as 16711680. Values up to
    // 0xFFFFFF fit an int unchanged.
    colourA = static_cast<std::uint32_t>(file.ReadInt("ColA", 0x000000));
    colourB = static_cast<std::uint32_t>(file.ReadInt("ColB", 0xFF0000));
    colourMix = static_cast<std::uint32_t>(file.ReadInt("ColMix", 0x0000FF));
    nameA = file.ReadString("ProfiloA", std::string());
    nameB = file.ReadString("ProfiloB", std::string());
}

void MixPreviewSettings::Save(CMixSettingsFile& file) const
{
    file.WriteInt("MostraA", showA);
    file.WriteInt("MostraB", showB);
    file.WriteInt("MostraMix", showMix);
    file.WriteInt("ColA", static_cast<int>(colourA));
    file.WriteInt("ColB", static_cast<int>(colourB));
    file.WriteInt("ColMix", static_cast<int>(colourMix));
    file.WriteString("ProfiloA", nameA);
    file.WriteString("ProfiloB", nameB);
}

}  // namespace velmora
