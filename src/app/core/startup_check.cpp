#include "app/core/startup_check.h"

#include "platform/reporter.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace velmora {

namespace {
constexpr int kMsgFolderNotWritable = 62947;
}

bool CStartupCheck::TestInstallFolderWrite(const fs::path& folder)
{
    std::error_code ec;
    const fs::path first = folder / "testwr.tmp", second = folder / "testwr2.tmp";
    fs::remove(first, ec);
    fs::remove(second, ec);
    {
        std::ofstream out(first, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << "aaaaa";
        out.close();
        if (!out)
            return false;
    }
    fs::copy_file(first, second, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return false;
    std::ifstream in(second, std::ios::binary);
    std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (copy != "aaaaa")
        return false;
    in.close();
    fs::remove(first, ec);
    fs::remove(second, ec);
    return true;
}

bool CStartupCheck::CheckStartupRights(const fs::path& programFolder)
{
    if (TestInstallFolderWrite(programFolder))
        return true;
    return AskYesNo(kMsgFolderNotWritable, programFolder.string().c_str());
}

}  // namespace velmora
