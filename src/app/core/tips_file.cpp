/*
 * Steps through a text file one tip at a time, keeping the place between runs as a byte offset in
 * the profile. The constructor restores that offset and calls NextTip, which moves the stream on;
 * the destructor stores where the stream then stands.
 */
#include "app/core/tips_file.h"

#include "platform/string_table.h"

#include <ctime>
#include <sys/stat.h>

namespace velmora {

namespace {
constexpr int kMsgNoTipsFile = 108;
constexpr int kMsgTipsReadError = 109;

bool IsTipLine(const std::string& line)
{
    return !line.empty() && line[0] != ' ' && line[0] != '\t' && line[0] != ';';
}
}  // namespace

std::string CTipsFile::FileStamp(const std::filesystem::path& file)
{
    struct stat st {};
    if (stat(file.c_str(), &st) != 0)
        return "";
    char buf[64] = {};
    std::time_t t = st.st_mtime;
    ctime_r(&t, buf);
    std::string s = buf;
    // ctime_r ends its text with a newline, which must go before the stamp is stored and compared.
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r' || s.back() == '\t'))
        s.pop_back();
    return s;
}

CTipsFile::CTipsFile(const std::filesystem::path& file, IAppProfile& profile) : m_profile(profile)
{
    // The stored value is inverted: 0, also the default, means show.
    m_showAtStartup = profile.GetInt("Tip", "StartUp", 0) == 0;
    long pos = profile.GetInt("Tip", "FilePos", 0);
    m_file.open(file, std::ios::binary);
    if (!m_file.is_open()) {
        m_tip = LoadString(kMsgNoTipsFile);
        return;
    }
    std::string stamp = FileStamp(file);
    // The offset fits only the contents it was taken from, so another stamp sends reading back to
    // the start.
    if (stamp != profile.GetString("Tip", "TimeStamp", "")) {
        profile.WriteString("Tip", "TimeStamp", stamp);
        pos = 0;
    }
    m_file.seekg(pos < 0 ? 0 : pos);
    if (!m_file) {
        m_file.clear();
        m_file.seekg(0);
        m_tip = LoadString(kMsgTipsReadError);
        return;
    }
    NextTip();
}

CTipsFile::~CTipsFile()
{
    if (!m_file.is_open())
        return;
    // Reading a last line without a newline leaves the end-of-file flag set; tellg would then
    // return -1 and no position would be stored.
    m_file.clear();
    std::streamoff pos = m_file.tellg();
    if (pos >= 0)
        m_profile.WriteInt("Tip", "FilePos", static_cast<int>(pos));
}

void CTipsFile::NextTip()
{
    m_tip.clear();
    if (!m_file.is_open())
        return;
    bool wrapped = false;
    std::string line;
    while (true) {
        if (!std::getline(m_file, line)) {
            // The first end of file rewinds, the second gives up, so the lines before the starting
            // point are tried too.
            if (wrapped)
                break;  // a whole pass without a tip
            wrapped = true;
            m_file.clear();
            m_file.seekg(0);
            if (!m_file) {
                m_tip = LoadString(kMsgTipsReadError);
                return;
            }
            continue;
        }
        // The file is open in binary mode, so the '\r' of a CRLF line end is still there.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kMaxLineLength)
            line.resize(kMaxLineLength);
        if (IsTipLine(line)) {
            m_tip = line;
            return;
        }
    }
    m_file.clear();
    m_file.seekg(0);
}

void CTipsFile::SetShowAtStartup(bool show)
{
    m_showAtStartup = show;
    m_profile.WriteInt("Tip", "StartUp", show ? 0 : 1);
}

}  // namespace velmora
