// The private folder of one XFoil run (script run, batch run or session).
//
// Several programs of one user may run the solver at the same time in one program folder; with
// exchange files of fixed names (old.dat, new.dat, XFoil.cmd, XFoil.out) they would read one
// another's results. So every run gets a folder of its own, XFoilRuns/run-XXXXXX under the
// program folder: made atomically with an unguessable name (mkdtemp, mode 0700), the solver's
// current folder, and the only place its exchange files live, under their usual names.
//
// When the run ends well the folder is removed. When it fails the folder is kept for diagnosis,
// renamed XFoilRuns/failed-XXXXXX (the name is in the log); only the newest kKeptFailedRuns of
// those are kept, older ones are removed whenever a run ends. A folder whose program died
// without ending its run (its lock is free, and it is older than a minute) counts as failed.
//
// One object, one thread; the lock of a live run keeps other programs from taking it for dead.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace velmora {

class CXFoilRunFolder {
public:
    static constexpr const char* kRunsFolder = "XFoilRuns";
    static constexpr int kKeptFailedRuns = 5;

    // Makes a new run folder under the program folder; null with the reason in `error` (and the
    // system's error number in `code`) when the folder cannot be made.
    static std::unique_ptr<CXFoilRunFolder> Create(std::string* error, int* code = nullptr);
    // The folder of the runs, <program folder>/XFoilRuns.
    static std::filesystem::path RunsFolder();

    // A run that was never finished counts as failed.
    ~CXFoilRunFolder();
    CXFoilRunFolder(const CXFoilRunFolder&) = delete;
    CXFoilRunFolder& operator=(const CXFoilRunFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    // Ends the run: removes the folder when it succeeded, keeps it (renamed) when it failed, and
    // trims the kept ones. Returns where a failed run's files are (empty after a success).
    // Later calls do nothing.
    std::filesystem::path Finish(bool succeeded);

private:
    CXFoilRunFolder(std::filesystem::path path, int lockFd);

    std::filesystem::path m_path;
    int m_lockFd = -1;
    bool m_finished = false;
};

}  // namespace velmora
