/*
 * Makes and removes the temporary file behind a picture being edited. Create does nothing when the
 * object already has a file, m_path is set only once there is one, and the destructor calls
 * Remove, which may be called repeatedly.
 */
#include "import/raster/working_copy.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velmora {

fs::path CRasterWorkingCopy::CacheFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache == '/')
        return fs::path(cache) / "velmora";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".cache" / "velmora";
}

CRasterWorkingCopy::~CRasterWorkingCopy() { Remove(); }

bool CRasterWorkingCopy::Create()
{
    if (!m_path.empty())
        return true;
    const fs::path folder = CacheFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
    std::string name = (folder / "raster-XXXXXX").string();
    // mkstemp replaces the six X in the string itself, so name holds the real path afterwards.
    const int fd = ::mkstemp(name.data());  // 0600, a name no one else has
    if (fd < 0)
        return false;
    ::close(fd);
    m_path = name;
    return true;
}

void CRasterWorkingCopy::Remove()
{
    if (m_path.empty())
        return;
    std::error_code ec;
    // The error_code form reports failure without throwing, which matters as the destructor runs
    // this.
    fs::remove(m_path, ec);
    m_path.clear();
}

}  // namespace velmora
