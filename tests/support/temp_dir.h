// A folder under the system's temporary folder, removed with everything in it at scope end.
#pragma once

#include <filesystem>
#include <string>

namespace velmora::test {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "velmora-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    // Whole-file helpers for fixtures.
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

std::string ReadFileBytes(const std::filesystem::path& p);
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

// Points the program-wide ProgramFolder at a folder for a scope, then puts the old one back.
class ScopedProgramFolder {
public:
    explicit ScopedProgramFolder(const std::filesystem::path& folder);
    ~ScopedProgramFolder();

private:
    std::filesystem::path m_previous;
};

// A fresh temporary program folder for one test: a TempDir that is also the ProgramFolder.
class TempProgramFolder : public TempDir {
public:
    TempProgramFolder() : TempDir("velmora-program"), m_scope(Path()) {}

private:
    ScopedProgramFolder m_scope;
};

}  // namespace velmora::test
