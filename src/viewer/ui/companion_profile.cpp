#include "viewer/ui/companion_profile.h"

#include <wx/filehistory.h>
#include <wx/fileconf.h>

#include <system_error>

namespace velmora {

CCompanionProfile::CCompanionProfile(const std::filesystem::path& file) : m_file(file)
{
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    m_config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxString::FromUTF8(file.string()),
                                              wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
}

CCompanionProfile::~CCompanionProfile()
{
    m_config->Flush();
}

int CCompanionProfile::GetProfileInt(const std::string& section, const std::string& key, int defaultValue)
{
    long v = defaultValue;
    m_config->Read("/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key), &v, defaultValue);
    return static_cast<int>(v);
}

bool CCompanionProfile::WriteProfileInt(const std::string& section, const std::string& key, int value)
{
    return m_config->Write("/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key), long(value)) &&
           m_config->Flush();
}

void CCompanionProfile::LoadRecentFiles(wxFileHistory& history)
{
    m_config->SetPath("/Recent File List");
    history.Load(*m_config);
    m_config->SetPath("/");
}

void CCompanionProfile::SaveRecentFiles(wxFileHistory& history)
{
    m_config->SetPath("/Recent File List");
    history.Save(*m_config);
    m_config->SetPath("/");
    m_config->Flush();
}

}  // namespace velmora
