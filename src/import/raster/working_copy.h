// The private working copy of a picture under edit: a file of its own (mode 0600) in the
// per-user cache folder ($XDG_CACHE_HOME/velmora, else ~/.cache/velmora, made 0700), never in
// the program folder, which may be shared or read-only. The file goes with the object, also
// when the work ends in a failure.
#pragma once

#include <filesystem>

namespace velmora {

class CRasterWorkingCopy {
public:
    CRasterWorkingCopy() = default;
    ~CRasterWorkingCopy();
    CRasterWorkingCopy(const CRasterWorkingCopy&) = delete;
    CRasterWorkingCopy& operator=(const CRasterWorkingCopy&) = delete;

    // Makes the file when there is none yet; false when the cache folder refuses it.
    bool Create();
    void Remove();
    const std::filesystem::path& Path() const { return m_path; }

    static std::filesystem::path CacheFolder();

private:
    std::filesystem::path m_path;
};

}  // namespace velmora
