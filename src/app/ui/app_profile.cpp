/*
 * Keeps integer and text settings in one wxFileConfig that lives as long as the object. Reads fall
 * back to the caller's default, while both kinds of write pass through Flushed, which forces them
 * to disk and reports a failure through the program's own reporter. The toolkit's messages are
 * silenced while the file is loaded, flushed and closed.
 */
#include "app/ui/app_profile.h"

#include "platform/reporter.h"

#include <wx/fileconf.h>
#include <wx/log.h>

#include <cstdlib>
#include <system_error>

namespace velmora {

namespace {
constexpr int kCannotWriteProfile = 64224;

wxString Key(const std::string& section, const std::string& key)
{
    // The leading slash makes the path absolute, whatever group is current: section "A" and key
    // "B" give "/A/B".
    return "/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key);
}
}  // namespace

std::filesystem::path CAppProfile::DefaultPath(const std::string& company, const std::string& program)
{
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative value is ignored just like an unset or empty one.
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
    // The error_code overload does not throw, so a folder that cannot be made does not stop
    // construction.
    std::filesystem::create_directories(file.parent_path(), ec);
    // A profile that cannot be read starts from the defaults; the first write says what failed.
    wxLogNull quiet;
    m_config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxString::FromUTF8(file.string()),
                                              wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
}

CAppProfile::~CAppProfile()
{
    wxLogNull quiet;  // what failed was said at the write
    m_config->Flush();
    // Reset here, not left to member destruction, which runs after the body, when quiet is gone
    // and the toolkit could show messages again.
    m_config.reset();  // its own destructor writes once more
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

bool CAppProfile::Flushed(bool written)
{
    bool ok = false;
    {
        // The toolkit would show its own box for a failed write, outside the program's reporter.
        wxLogNull quiet;
        // A write the configuration refused skips the flush and counts as failed. The block ends
        // before the report, so logging is back on by then.
        ok = written && m_config->Flush();
    }
    if (!ok)
        ReportError(kCannotWriteProfile, m_file.string().c_str());
    return ok;
}

bool CAppProfile::WriteInt(const std::string& section, const std::string& key, int value)
{
    return Flushed(m_config->Write(Key(section, key), static_cast<long>(value)));
}

bool CAppProfile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    return Flushed(m_config->Write(Key(section, key), wxString::FromUTF8(value)));
}

}  // namespace velmora
