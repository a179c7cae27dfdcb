#include "viewer/ui/companion_profile.h"

#include <wx/filehistory.h>
#include <wx/fileconf.h>
#include <wx/log.h>

#include <system_error>

namespace velmora {

CCompanionProfile::CCompanionProfile(const std::filesystem::path& file) : m_file(file)
{
    std::error_code ec;
    if (!file.empty())
        std::filesystem::create_directories(file.parent_path(), ec);
    if (file.empty() || !std::filesystem::is_directory(file.parent_path(), ec)) {
        // No home folder, or no folder for the profile: it lives for this run only.
        m_config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0);
        return;
    }
    m_config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxString::FromUTF8(file.string()),
                                              wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
}

CCompanionProfile::~CCompanionProfile()
{
    wxLogNull quiet;  // a profile that cannot be written is no reason to stop the exit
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
    wxLogNull quiet;  // the caller learns of a failed write from the result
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
    wxLogNull quiet;
    m_config->Flush();
}

}  // namespace velmora
