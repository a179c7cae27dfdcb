/*
 * Tests by doing whether the program folder takes files: five bytes are written, read back into
 * memory, written to a second file and read once more for comparison. CheckStartupRights runs this
 * test and turns its result into a start that goes on or a question to the user. Write failures
 * travel as errno values, so that a full disk can be told from other causes.
 */
#include "app/core/startup_check.h"

#include "platform/reporter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace velmora {

namespace {
constexpr int kMsgFolderNotWritable = 62947;
constexpr int kMsgDiskFull = 64223;
}

namespace {

// Writes the whole text to a new file; the errno of the failure, 0 on success.
int WriteNewFile(const fs::path& file, std::string_view text)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = 0;
    // write may take fewer bytes than offered, so the part written is cut off and the rest tried
    // again. After EINTR the text is unchanged and the same bytes are offered once more.
    while (!text.empty() && error == 0) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n > 0)
            text.remove_prefix(static_cast<size_t>(n));
        else if (n < 0 && errno != EINTR)
            error = errno;
    }
    // Some write errors, a full disk among them, may show only when the data is forced out.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // The descriptor is closed after a failure too, but an earlier error is the one returned.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

bool DiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

}  // namespace

FolderWriteResult CStartupCheck::TestInstallFolderWrite(const fs::path& folder)
{
    std::error_code ec;
    const fs::path first = folder / "testwr.tmp", second = folder / "testwr2.tmp";
    fs::remove(first, ec);
    fs::remove(second, ec);
    // The probes go whatever the outcome: a failed test must not leave them behind.
    const auto result = [&](FolderWriteResult r) {
        std::error_code removeEc;
        fs::remove(first, removeEc);
        fs::remove(second, removeEc);
        return r;
    };
    const int written = WriteNewFile(first, "aaaaa");
    if (written != 0)
        return result(DiskFull(written) ? FolderWriteResult::DiskFull : FolderWriteResult::NotWritable);
    std::string copy;
    {
        // A failed read leaves the copy short or empty; the comparison at the end then gives
        // NotWritable.
        std::ifstream in(first, std::ios::binary);
        copy.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const int copied = WriteNewFile(second, copy);
    if (copied != 0)
        return result(DiskFull(copied) ? FolderWriteResult::DiskFull : FolderWriteResult::NotWritable);
    std::ifstream back(second, std::ios::binary);
    const std::string again((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
    return result(again == "aaaaa" ? FolderWriteResult::Ok : FolderWriteResult::NotWritable);
}

bool CStartupCheck::CheckStartupRights(const fs::path& programFolder)
{
    switch (TestInstallFolderWrite(programFolder)) {
    case FolderWriteResult::Ok:
        return true;
    case FolderWriteResult::DiskFull:
        return AskYesNo(kMsgDiskFull, programFolder.string().c_str());
    case FolderWriteResult::NotWritable:
        break;
    }
    return AskYesNo(kMsgFolderNotWritable, programFolder.string().c_str());
}

}  // namespace velmora
