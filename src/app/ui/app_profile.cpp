#include "app/ui/app_profile.h"

#include <wx/fileconf.h>

#include <cstdlib>
#include <system_error>

namespace velmora {

namespace {
wxString Key(const std::string& section, const std::string& key)
{
    return "/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key);
}
}  // namespace

std::filesystem::path CAppProfile::DefaultPath(const std::string& company, const std::string& program)
{
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : "/tmp") / ".config";
    }
    return base / company / (program + ".conf");
}

CAppProfile::CAppProfile(const std::filesystem::path& file) : m_file(file)
{
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    m_config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxString::FromUTF8(file.string()),
                                              wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
}

CAppProfile::~CAppProfile()
{
    m_config->Flush();
}

int CAppProfile::GetInt(const std::string& section, const std::string& key, int defaultValue)
{
    long v = defaultValue;
    m_config->Read(Key(section, key), &v, defaultValue);
    return static_cast<int>(v);
}

std::string CAppProfile::GetString(const std::string& section, const std::string& key, const std::string& defaultValue)
{
    wxString v;
    if (!m_config->Read(Key(section, key), &v))
        return defaultValue;
    return v.utf8_string();
}

bool CAppProfile::WriteInt(const std::string& section, const std::string& key, int value)
{
    return m_config->Write(Key(section, key), static_cast<long>(value)) && m_config->Flush();
}

bool CAppProfile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    return m_config->Write(Key(section, key), wxString::FromUTF8(value)) && m_config->Flush();
}

}  // namespace velmora
