/*
 * Makes temporary folders with unique names, reads and writes whole files unchanged in binary, and
 * swaps the program folder for the length of a scope.
 */
#include "support/temp_dir.h"

#include "platform/program_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace velmora::test {

TempDir::TempDir(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X in place, so the string itself holds the final path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // The error code overloads keep the destructor from throwing.
    std::error_code ec;
    // Make read-only files and folders removable first.
    for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const
{
    WriteFileBytes(m_path / name, bytes);
}

std::string TempDir::Read(const std::string& name) const
{
    return ReadFileBytes(m_path / name);
}

std::string ReadFileBytes(const fs::path& p)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFileBytes(const fs::path& p, const std::string& bytes)
{
    // Creates missing parent folders, so a name such as languages/x.txt works at once.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The old folder is taken before the new one is set; nested scopes unwind in reverse order.
ScopedProgramFolder::ScopedProgramFolder(const fs::path& folder) : m_previous(ProgramFolder())
{
    SetProgramFolder(folder);
}

ScopedProgramFolder::~ScopedProgramFolder()
{
    SetProgramFolder(m_previous);
}

}  // namespace velmora::test
